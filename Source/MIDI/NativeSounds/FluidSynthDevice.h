// The SoundFont synthesiser devices ("Soundfont A" to "Soundfont D"): each a FluidSynth synthesiser with its own
// stored settings and soundfont list, playing the engine's short messages through the computer's audio output.
//
// Beside the device, three small wrappers of the library: MidiEvent turns a packed short message or a byte
// sequence into a library event; MidiPlayer is a self-contained synthesiser with the library's MIDI file player,
// which renders a Standard MIDI File into an audio file faster than it plays; and two functions list the
// library's setting names and a setting's allowed values.
#pragma once

#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/NativeSounds/NativeSoundsDevice.h"
#include "Source/Mac/MacMFC/CString.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;
typedef struct _fluid_midi_event_t fluid_midi_event_t;
typedef struct _fluid_player_t fluid_player_t;
typedef struct _fluid_file_renderer_t fluid_file_renderer_t;

namespace nv {

class CFluidSynthFileWriter;

namespace fluid {

// Fills a library MIDI event made and deleted by its user.
class MidiEvent {
public:
    explicit MidiEvent(fluid_midi_event_t* event) : m_event(event) {}

    // A packed short message, status in the low byte. Data bytes, 0xF0 and the undefined 0xF4 and 0xF5 are
    // refused at once.
    bool Parse(unsigned message);
    // The bytes of one message; refused when the length is not the one its status byte calls for.
    bool Parse(const unsigned char* bytes, size_t length);
    // Throws std::out_of_range for an empty vector.
    bool Parse(const std::vector<unsigned char>& bytes);
    // The length of a message with that status byte: 0 for data bytes and messages of no fixed length.
    static size_t GetMessageSize(unsigned char status);
    int GetType() const;
    fluid_midi_event_t* Get() const { return m_event; }

private:
    fluid_midi_event_t* m_event;
};

// A synthesiser of its own over the library's MIDI file player.
class MidiPlayer {
public:
    // Loads the SoundFont (presets reset) and adds the MIDI file to the play list; HasSoundFont tells whether the
    // SoundFont loaded, since without one the render is silence.
    MidiPlayer(const char* midiPath, const char* soundfontPath);
    ~MidiPlayer();
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    // The library's type of the setting: 0 number, 1 integer, 2 string, -1 unknown.
    int GetType(const char* key) const;
    // Set only when the setting has that type; true when the library accepted the value.
    bool Set(const char* key, int value);
    bool Set(const char* key, double value);
    bool Set(const char* key, const std::string& value);

    // Starts rendering the file into fileName through the library's file renderer, timed by samples, not by
    // the clock. The caller then alternates IsPlaying and ProcessBlock, and ends with Stop and Join.
    bool Render(const char* fileName, const char* fileType);
    // Starts the player for a render the caller drives itself, timed by samples: RenderFloat while IsPlaying,
    // then Stop and Join.
    bool StartOfflineRender();
    // The next frames of the render as interleaved stereo samples (2 x frames values, 1.0 full scale).
    bool RenderFloat(float* interleaved, int frames);
    bool IsPlaying() const;
    // (current tick, total ticks).
    std::pair<int, int> GetTicks() const;
    bool ProcessBlock();
    // Frames per rendered block ("audio.period-size"); 0 when unreadable.
    int GetBlockSize() const;
    // Frames per second of the render ("synth.sample-rate"); 0 when unreadable.
    double GetSampleRate() const;
    void Stop();
    // Waits for the player, then lets go of the audio driver and the file renderer.
    void Join();
    bool Play(const char* driver);
    bool Play(const char* driver, const char* fileName, const char* fileType);
    bool StartPlayer();
    bool HasSoundFont() const { return m_soundFontId != -1; }

private:
    bool StartDriver();

    fluid_settings_t* m_settings;
    fluid_synth_t* m_synth;
    fluid_player_t* m_player;
    fluid_audio_driver_t* m_audioDriver = nullptr;
    fluid_file_renderer_t* m_fileRenderer = nullptr;
    int m_soundFontId = -1;
};

// The allowed values of a string setting, in the library's order; empty for a setting without options.
std::vector<std::string> GetAvailableSettingsValues(fluid_settings_t* settings, const char* key);
// Every setting name the library knows, in its order.
std::vector<std::string> GetAvailableSettingsKeys(fluid_settings_t* settings);

// Applies stored "name:value" settings to the library's settings by each name's type there: numbers and integers
// read from the text, strings as they stand; names the library does not know are skipped.
void ApplySettings(fluid_settings_t* settings, const CFluidSynthSettingsManager& stored);

} // namespace fluid

class CFluidSynthDevice : public CNativeSoundsDevice {
public:
    CFluidSynthDevice(Device type, unsigned settingsPropertyId, unsigned soundfontPropertyId);
    ~CFluidSynthDevice() override;

    unsigned GetSettingsPropertyId() const { return m_settingsPropertyId; }
    unsigned GetSoundfontPropertyId() const { return m_soundfontPropertyId; }

    // The SoundFont of that name in the resource folder when it is there, else the first one in "sounds/sf2" of
    // the system's data folders (where the distribution's SoundFont packages put theirs); when neither has it,
    // the path in the resource folder, which names where it was looked for.
    static CString GetDefaultSoundfontPath(const CString& name);
    // What the user is told when a device of this kind has no SoundFont to play with: it would play silence.
    static CString NoSoundFontText(Device type, const std::vector<std::string>& paths);
    // Why a device whose audio driver found no output device plays nothing, for the user.
    static CString NoAudioOutputText(const std::string& driver);

    // Builds settings, synthesiser and audio driver afresh from the stored settings and soundfont list; true when
    // all three exist and at least one SoundFont loaded. SoundFonts that fail to load are skipped.
    bool Initialize() override;
    bool Finalize() override;
    bool Reset() override;
    // The device has no volume of its own: its loudness is the stored gain.
    std::pair<bool, unsigned> GetVolume() const override;
    bool SetVolume(unsigned volume) override;
    // Note-ons go to the synthesiser as they are: it has a velocity curve of its own.
    bool SendShortMessage(unsigned message) override;
    void CreatePlaybackWriter(const CString& path) override;
    void DeletePlaybackWriter() override;
    CAudioFileWriter* GetPlaybackWriter() override;
    bool OnMidiMessage(unsigned message) override;
    bool HandleEvent(fluid::MidiEvent& event);

    bool LoadSoundFont(const char* path, int resetPresets);
    void UnloadSoundFont(const char* path);

    const SoundFontManager& GetSoundFonts() const { return *m_soundFonts; }
    // The library settings of the running synthesiser, for reading them back; none while closed.
    fluid_settings_t* GetLibrarySettings() const { return m_settings; }
    // Why the last Initialize failed, for the user; empty when it succeeded or the audio output failed.
    const CString& GetFailureText() const { return m_strFailure; }

private:
    void DeleteLibraryObjects();

    unsigned m_settingsPropertyId;
    unsigned m_soundfontPropertyId;
    std::unique_ptr<SoundFontManager> m_soundFonts;
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_audio_driver_t* m_audioDriver = nullptr;
    std::unique_ptr<CFluidSynthFileWriter> m_playbackWriter;
    CString m_strFailure;
};

} // namespace nv
