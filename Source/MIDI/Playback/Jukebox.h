// The jukebox: plays a list of score and MIDI files one after another. Each file opens as a document of its own
// without a window; the next one is opened while the current one plays, and a set number of seconds passes
// between two files. Listeners (the jukebox windows) hear when the next file starts and when loading begins and
// ends. There is one jukebox in the process.
//
// Documents belong to the user interface above this library: it installs the opener that makes one for a path.
#pragma once

#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/Mac/MacMFC/CWnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {

// What the jukebox does with a document it opened.
class IJukeboxDocument {
public:
    virtual ~IJukeboxDocument() = default;
    virtual void OnCloseDocument() = 0;
    virtual void OnPlay() = 0;
    virtual void OnPlayOnOff() = 0;
    virtual void OnStop() = 0;
};

// Opens the file at the path as a document without a window; null when it does not open (or there is no
// application to open it with).
using JukeboxDocumentOpener = std::function<std::unique_ptr<IJukeboxDocument>(const std::string& path)>;

class CJukeboxListener {
public:
    static constexpr unsigned kStarted = 1026;
    static constexpr unsigned kStopped = 1027;
    static constexpr unsigned kPaused = 1028;
    static constexpr unsigned kNextFile = 1029;
    static constexpr unsigned kLoadingStarted = 1030;
    static constexpr unsigned kLoadingStopped = 1031;

    CJukeboxListener() = default;
    // A listener that goes leaves the jukebox: notifications still on their way to it are dropped.
    virtual ~CJukeboxListener();
    CJukeboxListener(const CJukeboxListener&) = delete;
    CJukeboxListener& operator=(const CJukeboxListener&) = delete;

    virtual void OnJukeboxStarted() = 0;
    virtual void OnJukeboxStopped() = 0;
    virtual void OnJukeboxPaused() = 0;
    virtual void OnJukeboxNextFile() = 0;
    virtual void OnJukeboxLoadingStarted() = 0;
    virtual void OnJukeboxLoadingStopped() = 0;
};

class CJukebox : public CWnd, public CMidiPlaybackListener {
public:
    static constexpr unsigned kWaitTimer = 23;

    // The single jukebox, made on the first call that asks for it; null otherwise.
    static CJukebox* GetInstance(bool create);
    // A jukebox exists, it has a document and playback runs.
    static bool IsPlaying();
    static void SetDocumentOpener(JukeboxDocumentOpener opener);
    // Deletes the single jukebox (the end of the process; tests).
    static void Destroy();

    ~CJukebox() override;

    void StartPlaying(CJukeboxListener* listener);
    void StopPlaying(CJukeboxListener* listener);
    // Whether the jukebox will be paused once the posted pause has run.
    bool PauseResume();
    bool IsPaused() const { return m_pWaitFlag && *m_pWaitFlag; }
    // The file name of entry index (after its last "/").
    std::string GetFileName(int index) const;
    static void CloseDocument(std::unique_ptr<IJukeboxDocument>& document);
    void NotifyJukeboxListeners(unsigned code, bool posted);
    // The listener leaves without its notifications still on their way (a listener being destroyed).
    void ForgetListener(CJukeboxListener* listener);

    void OnMidiPlaybackStarted(bool started) override;
    void OnMidiPlaybackStopped() override;
    virtual void OnJukeboxStart();
    virtual void OnJukeboxStop();
    virtual void OnJukeboxPause();
    virtual void OnPlaybackStart(bool started, long long time);
    virtual void OnPlaybackStop();
    void OnTimer(std::uintptr_t id) override;

    // The play list and the pause, edited by the play-list dialog.
    std::vector<std::string> m_files;
    int m_nCurrentIndex = 0;
    int m_nNextIndex = 0;
    int m_nPauseSeconds = 2;
    bool IsLoading() const { return m_bLoading; }
    bool HasCurrentDocument() const { return m_pCurrentDoc != nullptr; }

private:
    CJukebox();
    std::unique_ptr<IJukeboxDocument> OpenDocument();
    void PlayFirstFile();
    void PlayNextFile();
    void Register();
    void Unregister();

    struct ListenerEntry {
        CJukeboxListener* listener;
    };

    std::unique_ptr<IJukeboxDocument> m_pCurrentDoc;
    std::unique_ptr<IJukeboxDocument> m_pNextDoc;
    std::vector<std::shared_ptr<ListenerEntry>> m_listeners;
    bool m_bLoading = false;
    bool m_bRegistered = false;
    std::unique_ptr<bool> m_pWaitFlag;
    // Posted member calls hold a weak reference from this one: they do nothing once the jukebox is gone.
    std::shared_ptr<CJukebox> m_self;
};

} // namespace nv
