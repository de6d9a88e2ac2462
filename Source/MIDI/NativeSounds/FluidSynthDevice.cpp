/*
 * Plays packed MIDI messages through a FluidSynth synthesiser and can also render a MIDI file to
 * audio offline. Initialize builds the library objects in dependency order (settings, stored
 * values, synthesiser, SoundFonts, audio driver), and DeleteLibraryObjects takes them down in
 * reverse. A sent message goes from OnMidiMessage through MidiEvent::Parse into HandleEvent, which
 * refuses it while no synthesiser exists. The engine lock guards the rebuild against sends from
 * the timer thread. MidiPlayer shares none of this state: it owns its own settings, synthesiser
 * and file player, and its renders run from a start call through repeated rendering to Stop and
 * Join.
 */
#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"

#include "Source/MIDI/AudioFileWriter.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/Mac/MacOthers/System/AppPaths.h"
#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"
#include "Source/UI/Strings/StringIds.h"

#include <fluidsynth.h>

#include <QFileInfo>
#include <QStandardPaths>

#include <cstdlib>
#include <stdexcept>

namespace nv {

namespace fluid {

namespace {

// Channel message kinds with the channel nibble zero, to be compared with status & 0xF0. Note-on
// has no name of its own and appears below as kNoteOff + 0x10.
constexpr unsigned char kNoteOff = 0x80;
constexpr unsigned char kKeyPressure = 0xA0;
constexpr unsigned char kController = 0xB0;
constexpr unsigned char kProgram = 0xC0;
constexpr unsigned char kChannelPressure = 0xD0;
constexpr unsigned char kPitchBend = 0xE0;

// Of the statuses from 0xF0 up, 0xF1 to 0xF3, 0xF6, 0xF7 and 0xFD also end in the default and are
// refused.
bool IsRealTimeAccepted(unsigned char status) {
    switch (status) {
    case 0xF8:
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return true;
    default:
        return false;
    }
}

} // namespace

size_t MidiEvent::GetMessageSize(unsigned char status) {
    // The lengths MIDI gives every status byte, as the port manager reads them.
    return CMacMIDIMgr::GetMsgSize(status);
}

// Unpacks from the low byte up: 0x00643C90 gives status 0x90, key 0x3C (60) and velocity 0x64
// (100).
bool MidiEvent::Parse(unsigned message) {
    const unsigned char status = message & 0xFF;
    if (status < 0x80 || status == 0xF0 || status == 0xF4 || status == 0xF5)
        return false;
    // Three bytes are unpacked whatever the message; the size passed on decides how many count. A
    // program change uses two, so whatever sits in the third byte is ignored.
    const unsigned char bytes[3] = {status, static_cast<unsigned char>((message >> 8) & 0xFF),
                                    static_cast<unsigned char>((message >> 16) & 0xFF)};
    return Parse(bytes, GetMessageSize(status));
}

bool MidiEvent::Parse(const std::vector<unsigned char>& bytes) {
    return Parse(&bytes.at(0), bytes.size());
}

// Every refusal comes before the first setter, so a false return leaves the library event as it
// was.
bool MidiEvent::Parse(const unsigned char* bytes, size_t length) {
    // The length check also protects the reads of bytes[1] and bytes[2] below, which are made
    // without further tests. A data byte as status is refused here too, because its message size
    // is 0 and a length of 0 is not accepted.
    if (!bytes || length == 0 || length != GetMessageSize(bytes[0]))
        return false;
    const unsigned char status = bytes[0];
    if (status >= 0xF0) {
        if (!IsRealTimeAccepted(status))
            return false;
        fluid_midi_event_set_type(m_event, status);
        // For these messages the low nibble is part of the message number, not a channel: 0xFA
        // stores 10.
        fluid_midi_event_set_channel(m_event, status & 0x0F);
        return true;
    }
    // Splits the status into kind and channel: 0x93 becomes kind 0x90 on channel 3, counted from
    // 0.
    const unsigned char kind = status & 0xF0;
    fluid_midi_event_set_type(m_event, kind);
    fluid_midi_event_set_channel(m_event, status & 0x0F);
    switch (kind) {
    case kNoteOff:
    // A note-on with velocity 0 passes unchanged; the synthesiser itself treats it as a note-off.
    case kNoteOff + 0x10:
        fluid_midi_event_set_key(m_event, bytes[1]);
        fluid_midi_event_set_velocity(m_event, bytes[2]);
        break;
    case kKeyPressure:
        fluid_midi_event_set_key(m_event, bytes[1]);
        fluid_midi_event_set_value(m_event, bytes[2]);
        break;
    case kController:
        fluid_midi_event_set_control(m_event, bytes[1]);
        fluid_midi_event_set_value(m_event, bytes[2]);
        break;
    case kProgram:
    // Channel pressure has a single data byte, and the library reads it from the same event field
    // as a program number, so both kinds share this setter.
    case kChannelPressure:
        fluid_midi_event_set_program(m_event, bytes[1]);
        break;
    case kPitchBend:
        // Joins two 7-bit halves, low half first, into 0 to 16383. The bytes 0x00 0x40 give 0 +
        // 128 * 64 = 8192, the centre position.
        fluid_midi_event_set_pitch(m_event, bytes[1] + 128 * bytes[2]);
        break;
    }
    return true;
}

int MidiEvent::GetType() const {
    return fluid_midi_event_get_type(m_event);
}

// The three objects are created in the order the members are declared, each from the one before.
// Reordering the declarations would hand an uninitialised pointer to the next constructor call.
MidiPlayer::MidiPlayer(const char* midiPath, const char* soundfontPath)
    : m_settings(new_fluid_settings()), m_synth(new_fluid_synth(m_settings)), m_player(new_fluid_player(m_synth)) {
    m_soundFontId = fluid_synth_sfload(m_synth, soundfontPath, 1);
    fluid_player_add(m_player, midiPath);
}

// Renderer, driver and player all use the synthesiser, and the synthesiser uses the settings, so
// the users go first.
MidiPlayer::~MidiPlayer() {
    if (m_fileRenderer)
        delete_fluid_file_renderer(m_fileRenderer);
    if (m_audioDriver)
        delete_fluid_audio_driver(m_audioDriver);
    delete_fluid_player(m_player);
    delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
}

int MidiPlayer::GetType(const char* key) const {
    return fluid_settings_get_type(m_settings, key);
}

// The overload chosen by the argument must match the library's type. Set("synth.gain", 1) picks
// this integer version and returns false, because the gain is a number setting; 1.0 is needed.
bool MidiPlayer::Set(const char* key, int value) {
    return GetType(key) == FLUID_INT_TYPE && fluid_settings_setint(m_settings, key, value) == FLUID_OK;
}

bool MidiPlayer::Set(const char* key, double value) {
    return GetType(key) == FLUID_NUM_TYPE && fluid_settings_setnum(m_settings, key, value) == FLUID_OK;
}

bool MidiPlayer::Set(const char* key, const std::string& value) {
    return GetType(key) == FLUID_STR_TYPE && fluid_settings_setstr(m_settings, key, value.c_str()) == FLUID_OK;
}

bool MidiPlayer::Render(const char* fileName, const char* fileType) {
    if (IsPlaying())
        return false;
    // The file name and type must be in the settings before the renderer is created, since the
    // library reads them and opens the output at that moment.
    fluid_settings_setstr(m_settings, "audio.driver", "file");
    fluid_settings_setstr(m_settings, "audio.file.name", fileName);
    fluid_settings_setstr(m_settings, "audio.file.type", fileType);
    fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    if (m_fileRenderer)
        delete_fluid_file_renderer(m_fileRenderer);
    m_fileRenderer = new_fluid_file_renderer(m_synth);
    // Without a renderer the player is not started, so IsPlaying stays false and a caller's render
    // loop has nothing to wait for.
    if (!m_fileRenderer)
        return false;
    return StartPlayer();
}

bool MidiPlayer::StartOfflineRender() {
    if (IsPlaying())
        return false;
    fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    fluid_settings_setint(m_settings, "synth.lock-memory", 0);
    return StartPlayer();
}

// Left samples start at offset 0 and right ones at offset 1, both with a step of 2, so three
// frames fill 0, 2, 4 and 1, 3, 5. With sample timing, asking for samples is also what moves the
// file player forward.
bool MidiPlayer::RenderFloat(float* interleaved, int frames) {
    return interleaved && frames > 0 &&
           fluid_synth_write_float(m_synth, frames, interleaved, 0, 2, interleaved, 1, 2) == FLUID_OK;
}

bool MidiPlayer::IsPlaying() const {
    return fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING;
}

std::pair<int, int> MidiPlayer::GetTicks() const {
    return {fluid_player_get_current_tick(m_player), fluid_player_get_total_ticks(m_player)};
}

// Also false when no file renderer exists, as after StartOfflineRender alone or after Join.
bool MidiPlayer::ProcessBlock() {
    return m_fileRenderer && fluid_file_renderer_process_block(m_fileRenderer) == FLUID_OK;
}

int MidiPlayer::GetBlockSize() const {
    int size = 0;
    fluid_settings_getint(m_settings, "audio.period-size", &size);
    return size;
}

double MidiPlayer::GetSampleRate() const {
    double rate = 0;
    fluid_settings_getnum(m_settings, "synth.sample-rate", &rate);
    return rate;
}

void MidiPlayer::Stop() {
    fluid_player_stop(m_player);
}

// Blocks until the player has ended, and only then deletes the objects that draw sound from the
// synthesiser. The pointers are cleared so that neither the destructor nor a later Render or Play
// deletes them again.
void MidiPlayer::Join() {
    fluid_player_join(m_player);
    if (m_audioDriver) {
        delete_fluid_audio_driver(m_audioDriver);
        m_audioDriver = nullptr;
    }
    if (m_fileRenderer) {
        delete_fluid_file_renderer(m_fileRenderer);
        m_fileRenderer = nullptr;
    }
}

// The driver reads its name and file settings when created, so callers store those first. An
// earlier driver is deleted before its pointer is overwritten.
bool MidiPlayer::StartDriver() {
    if (m_audioDriver)
        delete_fluid_audio_driver(m_audioDriver);
    m_audioDriver = new_fluid_audio_driver(m_settings, m_synth);
    return m_audioDriver != nullptr;
}

bool MidiPlayer::Play(const char* driver) {
    if (IsPlaying())
        return false;
    fluid_settings_setstr(m_settings, "audio.driver", driver);
    StartDriver();
    return StartPlayer();
}

bool MidiPlayer::Play(const char* driver, const char* fileName, const char* fileType) {
    if (IsPlaying())
        return false;
    fluid_settings_setstr(m_settings, "audio.driver", driver);
    fluid_settings_setstr(m_settings, "audio.file.name", fileName);
    fluid_settings_setstr(m_settings, "audio.file.type", fileType);
    if (!StartDriver())
        return false;
    return StartPlayer();
}

bool MidiPlayer::StartPlayer() {
    return fluid_player_play(m_player) != FLUID_FAILED;
}

std::vector<std::string> GetAvailableSettingsValues(fluid_settings_t* settings, const char* key) {
    std::vector<std::string> values;
    // The library takes a plain C callback, so the lambda captures nothing and reaches the vector
    // through the data pointer. Each option is copied into a string of its own.
    fluid_settings_foreach_option(settings, key, &values, [](void* data, const char*, const char* option) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(option);
    });
    return values;
}

std::vector<std::string> GetAvailableSettingsKeys(fluid_settings_t* settings) {
    std::vector<std::string> keys;
    fluid_settings_foreach(settings, &keys, [](void* data, const char* name, int) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(name);
    });
    return keys;
}

// Must run before the synthesiser is created, because settings such as the sample rate are read
// then. For example, "synth.chorus.nr" with "3" goes in as an integer and "synth.gain" with
// "1.000000" as a number. A value without leading digits reads as 0, and a setting the library
// rejects does not stop the rest.
void ApplySettings(fluid_settings_t* settings, const CFluidSynthSettingsManager& stored) {
    for (const auto& [name, value] : stored.Values()) {
        switch (fluid_settings_get_type(settings, name.c_str())) {
        case FLUID_NUM_TYPE:
            fluid_settings_setnum(settings, name.c_str(), std::strtod(value.c_str(), nullptr));
            break;
        case FLUID_INT_TYPE:
            fluid_settings_setint(settings, name.c_str(), static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
            break;
        case FLUID_STR_TYPE:
            fluid_settings_setstr(settings, name.c_str(), value.c_str());
            break;
        default:
            break;
        }
    }
}

} // namespace fluid

// Creates no library objects; until Initialize runs, messages and SoundFont loads return false.
CFluidSynthDevice::CFluidSynthDevice(Device type, unsigned settingsPropertyId, unsigned soundfontPropertyId)
    : CNativeSoundsDevice(type), m_settingsPropertyId(settingsPropertyId), m_soundfontPropertyId(soundfontPropertyId),
      m_soundFonts(std::make_unique<SoundFontManager>()) {}

CFluidSynthDevice::~CFluidSynthDevice() {
    m_playbackWriter.reset();
    DeleteLibraryObjects();
}

CString CFluidSynthDevice::GetDefaultSoundfontPath(const CString& name) {
    const QString file = QString::fromUtf8(name.GetString());
    const QString own = AppPaths::ResourceDir() + "/" + file;
    // A symbolic link to a file counts as a file here, while a folder or a dangling link does not.
    if (QFileInfo(own).isFile())
        return CString(own);
    // The freedesktop data folders, the user's first: a SoundFont package installed by the system
    // serves a program started from anywhere, not only one whose resource folder links it.
    const QString system = QStandardPaths::locate(QStandardPaths::GenericDataLocation, "sounds/sf2/" + file);
    return CString(system.isEmpty() ? own : system);
}

CString CFluidSynthDevice::NoSoundFontText(Device type, const std::vector<std::string>& paths) {
    std::string text = std::string(LogName(type)) + " initialization failed: ";
    if (paths.empty())
        return CString((text + "no SoundFont is chosen for it.").c_str());
    text += "no SoundFont could be loaded from ";
    // The separator goes before every path but the first: two paths give "a.sf2, b.sf2", then the
    // closing full stop.
    for (size_t i = 0; i < paths.size(); ++i)
        text += (i ? ", " : "") + paths[i];
    return CString((text + ".").c_str());
}

// The driver goes first because its audio thread pulls samples from the synthesiser. The cleared
// pointers make a second call harmless and tell HandleEvent, LoadSoundFont and UnloadSoundFont
// that the device is closed.
void CFluidSynthDevice::DeleteLibraryObjects() {
    if (m_audioDriver)
        delete_fluid_audio_driver(m_audioDriver);
    if (m_synth)
        delete_fluid_synth(m_synth);
    if (m_settings)
        delete_fluid_settings(m_settings);
    m_audioDriver = nullptr;
    m_synth = nullptr;
    m_settings = nullptr;
}

bool CFluidSynthDevice::Initialize() {
    // The engine's timer thread sends to the synthesiser under the engine lock: rebuilding it under the same lock
    // keeps a send from reaching a synthesiser being deleted.
    CEngineLock lock;
    // Finalize takes the engine lock again inside this one, so the lock must allow its holding
    // thread to re-enter. A failure further down leaves the objects built so far in place until
    // the next Finalize, Initialize or destruction.
    Finalize();
    m_strFailure.Empty();
    m_settings = new_fluid_settings();
    // Failing here or at the synthesiser leaves the failure text empty; only missing SoundFonts
    // and a missing audio driver are explained to the user.
    if (!m_settings)
        return false;
    CFluidSynthSettingsManager stored(m_settingsPropertyId);
    stored.Load();
    fluid::ApplySettings(m_settings, stored);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth)
        return false;
    CFluidSynthSoundfontsManager soundfonts(m_soundfontPropertyId);
    soundfonts.Load();
    std::vector<std::string> tried;
    int loaded = 0;
    for (int i = 0; i < soundfonts.Count(); ++i) {
        // GetSoundfont returns the resolved path, so the failure text names the place actually
        // searched rather than the bare default name.
        tried.push_back(soundfonts.GetSoundfont(i));
        loaded += LoadSoundFont(tried.back().c_str(), 1) ? 1 : 0;
    }
    // A synthesiser without a SoundFont plays silence: a device that opened so would tell the user nothing.
    if (loaded == 0) {
        m_strFailure = NoSoundFontText(GetType(), tried);
        return false;
    }
    // Created last because the driver starts pulling audio at once, and the SoundFonts are then
    // already loaded.
    m_audioDriver = new_fluid_audio_driver(m_settings, m_synth);
    // Without an audio device nothing sounds: the user is told, with the driver that found none.
    if (!m_audioDriver) {
        char* driver = nullptr;
        // The library allocates this copy, so it is released with fluid_free. If no copy is made,
        // the pointer stays null and the message gets an empty driver name.
        fluid_settings_dupstr(m_settings, "audio.driver", &driver);
        m_strFailure = NoAudioOutputText(driver ? driver : "");
        fluid_free(driver);
    }
    return m_audioDriver != nullptr;
}

CString CFluidSynthDevice::NoAudioOutputText(const std::string& driver) {
    CString text;
    // The loaded text serves as the format and must have a place for exactly one C string.
    text.Format(CString::LoadString_(IDS_NO_AUDIO_OUTPUT).GetString(), driver.c_str());
    return text;
}

bool CFluidSynthDevice::Finalize() {
    CEngineLock lock;
    DeleteLibraryObjects();
    return true;
}

// A full rebuild: the stored settings and soundfont list are read again, which is how changes to
// them reach this synthesiser.
bool CFluidSynthDevice::Reset() {
    return Initialize();
}

// The false matches SetVolume, which refuses every value.
std::pair<bool, unsigned> CFluidSynthDevice::GetVolume() const {
    return {false, 0xFFFFFFFFu};
}

bool CFluidSynthDevice::SetVolume(unsigned) {
    return false;
}

bool CFluidSynthDevice::SendShortMessage(unsigned message) {
    return OnMidiMessage(message);
}

// The writer receives the property ids, not this device's live synthesiser. A replacement is
// constructed before the previous writer is destroyed.
void CFluidSynthDevice::CreatePlaybackWriter(const CString& path) {
    m_playbackWriter = std::make_unique<CFluidSynthFileWriter>(m_settingsPropertyId, m_soundfontPropertyId, path);
}

void CFluidSynthDevice::DeletePlaybackWriter() {
    m_playbackWriter.reset();
}

// The device keeps ownership: the pointer is null when no writer exists and dangles after the
// writer is deleted or replaced.
CAudioFileWriter* CFluidSynthDevice::GetPlaybackWriter() {
    return m_playbackWriter.get();
}

// The library event lives for one message and is deleted whether or not parsing succeeds. A
// message that Parse refuses never reaches the synthesiser.
bool CFluidSynthDevice::OnMidiMessage(unsigned message) {
    fluid_midi_event_t* event = new_fluid_midi_event();
    if (!event)
        return false;
    fluid::MidiEvent parsed(event);
    const bool ok = parsed.Parse(message) && HandleEvent(parsed);
    delete_fluid_midi_event(event);
    return ok;
}

// Takes no lock itself; a sender on another thread must hold the engine lock, or Initialize could
// delete the synthesiser during the call.
bool CFluidSynthDevice::HandleEvent(fluid::MidiEvent& event) {
    return m_synth && fluid_synth_handle_midi_event(m_synth, event.Get()) != FLUID_FAILED;
}

bool CFluidSynthDevice::LoadSoundFont(const char* path, int resetPresets) {
    if (!m_synth)
        return false;
    const int id = fluid_synth_sfload(m_synth, path, resetPresets);
    if (id == FLUID_FAILED)
        return false;
    // The record links the path to the library's id, which UnloadSoundFont needs because the
    // library unloads by id.
    m_soundFonts->Add(SoundFont{id, path});
    return true;
}

void CFluidSynthDevice::UnloadSoundFont(const char* path) {
    if (!m_synth)
        return;
    const std::optional<SoundFont> font = m_soundFonts->Get(path);
    // The record goes only after the library has let the SoundFont go, so a failed unload stays
    // listed. An unknown path does nothing.
    if (font && fluid_synth_sfunload(m_synth, font->id, 1) != FLUID_FAILED)
        m_soundFonts->Remove(path);
}

} // namespace nv
