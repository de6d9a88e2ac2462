// Rendering a document's song into an audio file through a built-in sound device. Each device kind has its own
// renderer, made by the device's CreatePlaybackWriter. The SoundFont devices' renderer saves the document as a
// Standard MIDI File and renders that offline, faster than it plays, through the synthesiser library's file
// renderer.
//
// The export is driven by the score view: OnStart, then ThreadProc on a progress task's worker thread, and OnEnd
// when the export does not succeed.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacOthers/System/AudioComponentLayer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QFile;
class QString;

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
    // Why the export cannot be made, for the user; empty when there is nothing to tell.
    virtual CString GetFailureText() const { return CString(); }
};

class CFluidSynthFileWriter : public CAudioFileWriter {
public:
    // The file type the library writes for a path: "aiff" for ".aiff" and ".aif", otherwise headerless "raw".
    static const char* FileTypeFor(const CString& path);

    CFluidSynthFileWriter(unsigned settingsPropertyId, unsigned soundfontsPropertyId, const CString& rawPath);
    // Removes the temporary MIDI file.
    ~CFluidSynthFileWriter() override;

    // Saves the document as a temporary Standard MIDI File, made exclusively in the program's private temporary
    // folder, and loads the synthesiser that renders it. False when there is no folder, no document, nothing was
    // saved (there would be nothing to render), or no SoundFont loads (the file would hold silence).
    bool OnStart(CNotavia4Doc* doc) override;
    // Nothing to stop: the render does not play.
    bool OnEnd(CNotavia4Doc* doc) override;
    // Renders the MIDI file into the audio file; cancels the task when the render cannot start.
    void ThreadProc(CProgressInterface* progress) override;

    // The factor a render of that peak (1.0 full scale) is scaled by: down to 1 dB below full scale when louder,
    // else none, so a quiet piece keeps its level.
    static double GainForPeak(double peak);
    // Writes the render's blocks to the target, scaled by GainForPeak of their peak, as 16-bit AIFF or as
    // headerless 16-bit samples in the host's order; false when a file cannot be read or written.
    static bool WriteScaledRender(QFile& blocks, double peak, const QString& target, bool aiff, double rate);

    void SetMidFilePath(const CString& path) { m_strMidPath = path; }
    const CString& GetMidFilePath() const { return m_strMidPath; }
    CString GetFailureText() const override { return m_strFailure; }

private:
    void ConvertMidToRawFile(CProgressInterface* progress);
    std::unique_ptr<fluid::MidiPlayer> CreateMidiPlayer() const;
    // The player with its SoundFont, made by OnStart (or by the render itself); none and the reason told when no
    // SoundFont loads.
    bool PrepareMidiPlayer();

    unsigned m_nSettingsPropertyId;
    unsigned m_nSoundfontsPropertyId;
    CString m_strRawPath;
    CString m_strMidPath;
    // Whether m_strMidPath is our own temporary file, to remove.
    bool m_bOwnsMidFile = false;
    std::unique_ptr<fluid::MidiPlayer> m_player;
    CString m_strFailure;
};

// Converts interleaved buffers between two linear PCM formats, into an output buffer of its own that grows to the
// largest buffer seen and is reused after.
class CMacAudioConverter {
public:
    CMacAudioConverter(const au::AudioStreamBasicDescription* from, const au::AudioStreamBasicDescription* to);
    ~CMacAudioConverter();
    CMacAudioConverter(const CMacAudioConverter&) = delete;
    CMacAudioConverter& operator=(const CMacAudioConverter&) = delete;

    bool GetProperty(std::uint32_t id, std::uint32_t* size, void* data) const;
    bool ConvertBuffer(std::uint32_t inSize, const void* in, std::uint32_t* outSize, void* out) const;
    // The converted list; an input of other than one buffer is returned unchanged.
    const au::AudioBufferList& ConvertBuffer(const au::AudioBufferList& in);
    std::uint32_t GetCapacity() const { return m_nCapacity; }
    bool IsValid() const { return m_converter != nullptr; }

private:
    au::AudioConverterRef m_converter = nullptr;
    au::AudioBufferList m_output;
    std::vector<unsigned char> m_buffer;
    std::uint32_t m_nCapacity = 2048;
    std::uint8_t m_nSourceBytesPerFrame = 0;
    std::uint8_t m_nDestinationBytesPerFrame = 0;
    std::uint8_t m_nDestinationChannels = 0;
};

// Records in real time what the Audio Units chain renders while the document plays: each buffer converted to
// 16-bit big-endian samples and written to an AIFF file, from the first buffer that is not silent.
class CAiffFileWriter : public CAudioFileWriter {
public:
    // Deletes any file at the path and opens a new one; without a folder for it no file is made.
    explicit CAiffFileWriter(const CString& path);
    // Stops the progress loop, waits for it, and completes the file.
    ~CAiffFileWriter() override;

    // False when there is no file to record into.
    bool OnStart(CNotavia4Doc* doc) override;
    // Follows the playing model until playback ends; a cancel removes the partial file.
    void ThreadProc(CProgressInterface* progress) override;

    // The Audio Unit render notification: writes post-render buffers.
    static au::OSStatus AURenderProc(void* refCon, au::AudioUnitRenderActionFlags* actionFlags,
                                     const au::AudioTimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
                                     au::AudioBufferList* data);
    void OnAUPostRender(const au::AudioTimeStamp* timeStamp, std::uint32_t bus, std::uint32_t frames,
                        const au::AudioBufferList* data);

    bool isFinished();
    bool isProgressThreadRunning();
    bool HasFile() const { return m_audioFile != nullptr; }
    // Frames queued for the disk but not yet written, and buffers that did not fit.
    std::uint64_t QueuedFrames() const;
    std::uint64_t DroppedBuffers() const;

private:
    void DisposeFile(bool remove);

    CString m_strPath;
    au::ExtAudioFileRef m_audioFile = nullptr;
    std::unique_ptr<CMacAudioConverter> m_pConverter;
    std::atomic<bool> m_bSoundStarted{false};
    bool m_bFinished = false;
    bool m_bProgressThreadRunning = false;
    std::recursive_mutex m_mutex;
    // Held while a buffer is written or the file closes: a cancel never closes the file under the render thread.
    std::mutex m_fileLock;
    CProgressInterface* m_pProgress = nullptr;
    int m_nLastProgressPos = 0;
    long long m_nPlayEndTime = 1;
};

} // namespace nv
