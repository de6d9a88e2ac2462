// The jukebox's documents: each file of the play list opens as an application document without a window,
// in the background, and the jukebox plays, pauses, stops and closes it through its playback commands.
#pragma once

#include "Source/MIDI/Playback/Jukebox.h"

#include <memory>
#include <string>

namespace nv {

class CNotavia4Doc;

class CJukeboxDocument : public IJukeboxDocument {
public:
    // The document of the file at the path; null when it does not open or there is no application.
    static std::unique_ptr<IJukeboxDocument> Open(const std::string& path);
    // The jukebox opens its files through Open from now on.
    static void Install();

    explicit CJukeboxDocument(std::unique_ptr<CNotavia4Doc> document);
    ~CJukeboxDocument() override;

    void OnCloseDocument() override;
    void OnPlay() override;
    void OnPlayOnOff() override;
    void OnStop() override;
    CNotavia4Doc* GetDocument() const { return m_pDocument.get(); }

private:
    std::unique_ptr<CNotavia4Doc> m_pDocument;
    bool m_bClosed = false;
};

} // namespace nv
