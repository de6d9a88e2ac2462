// Rendering a document's song into an audio file through a built-in sound device. Each device kind has its own
// renderer, made by the device's CreatePlaybackWriter. The SoundFont devices' renderer saves the document as a
// Standard MIDI File and renders that offline, faster than it plays, through the synthesiser library's file
// renderer.
//
// The export is driven by the score view: OnStart, then ThreadProc on a progress task's worker thread, and OnEnd
// when the export does not succeed.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <functional>
#include <memory>

namespace nv {

class CNotavia4Doc;
class CProgressInterface;

namespace fluid {
class MidiPlayer;
}

// What the renderers need of a document, which lives in the user interface above them; installed at start-up.
struct AudioWriterDocumentHooks {
    // Starts or pauses the document's playback.
    std::function<void(CNotavia4Doc*)> playOnOff;
    std::function<void(CNotavia4Doc*)> stop;
    // Saves the document as a Standard MIDI File at the path; false when nothing was written.
    std::function<bool(CNotavia4Doc*, const CString&)> saveMidiFile;
};
void SetAudioWriterDocumentHooks(AudioWriterDocumentHooks hooks);
const AudioWriterDocumentHooks& GetAudioWriterDocumentHooks();

class CAudioFileWriter {
public:
    CAudioFileWriter() = default;
    virtual ~CAudioFileWriter() = default;
    CAudioFileWriter(const CAudioFileWriter&) = delete;
    CAudioFileWriter& operator=(const CAudioFileWriter&) = delete;

    // Starts the document's playback; false when there is no document to play.
    virtual bool OnStart(CNotavia4Doc* doc);
    // Stops it.
    virtual bool OnEnd(CNotavia4Doc* doc);
    virtual void ThreadProc(CProgressInterface* progress) = 0;
};

class CFluidSynthFileWriter : public CAudioFileWriter {
public:
    // The file type the library writes for a path: "aiff" for ".aiff" and ".aif", otherwise headerless "raw".
    static const char* FileTypeFor(const CString& path);

    CFluidSynthFileWriter(unsigned settingsPropertyId, unsigned soundfontsPropertyId, const CString& rawPath);
    // Removes the temporary MIDI file.
    ~CFluidSynthFileWriter() override;

    // Saves the document as a temporary Standard MIDI File, made exclusively in the program's private temporary
    // folder. False when there is no folder, no document, or nothing was saved: there would be nothing to render.
    bool OnStart(CNotavia4Doc* doc) override;
    // Nothing to stop: the render does not play.
    bool OnEnd(CNotavia4Doc* doc) override;
    // Renders the MIDI file into the audio file; cancels the task when the render cannot start.
    void ThreadProc(CProgressInterface* progress) override;

    void SetMidFilePath(const CString& path) { m_strMidPath = path; }
    const CString& GetMidFilePath() const { return m_strMidPath; }

private:
    void ConvertMidToRawFile(CProgressInterface* progress);
    std::unique_ptr<fluid::MidiPlayer> CreateMidiPlayer() const;

    unsigned m_nSettingsPropertyId;
    unsigned m_nSoundfontsPropertyId;
    CString m_strRawPath;
    CString m_strMidPath;
    // Whether m_strMidPath is our own temporary file, to remove.
    bool m_bOwnsMidFile = false;
};

} // namespace nv
