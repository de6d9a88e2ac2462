// The built-in sound devices: the eight output procedures and their codes, the note-on shaping of the device base,
// the editor bookkeeping, the synthesiser library's message parser, and a SoundFont synthesiser opened for real.
// No sound card is needed: the synthesisers are stored with the library's "file" audio driver, which renders into
// a private file in real time.
#include "Source/MIDI/MidiDeviceDialog.h"
#include "Source/MIDI/NativeSounds/FluidSynthDevice.h"
#include "Source/MIDI/NativeSounds/FluidSynthSettings.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"
#include "Source/Mac/MacOthers/System/ProfileStore.h"
#include "base/logging.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/SettingsSandbox.h"

#include <fluidsynth.h>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace native_sounds_test {

using namespace nv;

// The lines the procedures log while the object lives.
class CLogLines {
public:
    // The list is shared by every object of the class, so it is emptied before the handler goes
    // in: a line left by an earlier test would otherwise satisfy Has.
    CLogLines() {
        s_lines.clear();
        logging::SetLogMessageHandler(&Keep);
    }
    // The handler is set to null, not put back to what it was before, so two of these objects must
    // not live at the same time: the first to go would stop the recording for both.
    ~CLogLines() { logging::SetLogMessageHandler(nullptr); }
    // A plain substring search, so a wanted text may leave out the words around it. No order or
    // number of occurrences is checked.
    bool Has(const std::string& text) const {
        for (const std::string& line : s_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    // The handler is a plain function pointer without an object argument, which is why both this
    // function and the list are static. What stands before the offset start is the logger's own
    // prefix and is cut off; true tells the logger that the line has been handled.
    static bool Keep(int, const char*, int, size_t start, const std::string& line) {
        s_lines.push_back(line.substr(start));
        return true;
    }
    static inline std::vector<std::string> s_lines;
};

// A device that records what reaches its sound source, and may refuse it.
class CRecordingDevice : public CNativeSoundsDevice {
public:
    // The device poses as an Audio Units one because the SoundFont synthesisers bring their own
    // velocity curve, and the shaping in the base class would then not show.
    CRecordingDevice() : CNativeSoundsDevice(AudioUnits) {}
    bool Initialize() override { return true; }
    bool Finalize() override { return true; }
    // Reset fails on purpose: a later test checks that MidiOutReset still answers 0 for such a
    // device and only leaves out the success line.
    bool Reset() override { return false; }
    std::pair<bool, unsigned> GetVolume() const override { return {false, 0}; }
    bool SetVolume(unsigned) override { return false; }
    // The message is recorded before the answer is worked out, so a refused one shows up in
    // delivered too. refuseFrom is the number of messages accepted first: with 0 the first call
    // compares 1 <= 0 and refuses, with 1 the second call is the first refusal, and a negative
    // value accepts everything.
    bool OnMidiMessage(unsigned message) override {
        delivered.push_back(message);
        return refuseFrom < 0 || static_cast<int>(delivered.size()) <= refuseFrom;
    }
    // Index 9 gives the failure case, a window whose m_hWnd is never set here. The counter goes up
    // for that index as well, so a test has to read it before asking for index 9.
    std::unique_ptr<CWnd> CreateEditor(unsigned index) override {
        ++editorsMade;
        if (index == 9)
            return std::make_unique<CWnd>(); // a window without a widget
        auto window = std::make_unique<CWnd>();
        // Qt allows a widget only once an application object exists, so a test that opens an
        // editor calls EnsureApplication first.
        window->m_hWnd = new QWidget;
        return window;
    }
    std::vector<unsigned> delivered;
    int refuseFrom = -1;
    int editorsMade = 0;
};

// Packs a short message as status, key and velocity from the lowest byte up: NoteOn(3, 60, 45) is
// 0x2D3C93. The channel must be 0 to 15 and the data 0 to 127, as nothing is masked and a larger
// value would run into its neighbour.
unsigned NoteOn(unsigned channel, unsigned key, unsigned velocity) {
    return (0x90 | channel) | (key << 8) | (velocity << 16);
}

// Controller 11 is the MIDI expression controller, so Expression(3, 100) gives 0x640BB3.
unsigned Expression(unsigned channel, unsigned value) {
    return (0xB0 | channel) | (11u << 8) | (value << 16);
}

TEST(NativeSoundsTest, TheProceduresCheckTheirArgumentsInTheirOrder) {
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetNumDevs(), 5u);
    tagMIDIOUTCAPSA caps{};
    const char* names[] = {"Soundfont A", "Soundfont B", "Soundfont C", "Soundfont D", "Audio Units"};
    for (unsigned i = 0; i < 5; ++i) {
        ASSERT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(i, &caps, sizeof caps), 0u);
        EXPECT_STREQ(caps.szPname, names[i]);
        EXPECT_EQ(caps.wTechnology, 7);
        EXPECT_EQ(caps.dwSupport, 0u);
        // The kind tells the four SoundFont devices (5) from the Audio Units entry (0), the last
        // of the list.
        EXPECT_EQ(caps.wDeviceKind, i < 4 ? 5 : 0);
    }
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(5, &caps, sizeof caps), 2u);
    // The index is bad here as well, yet the answer is 11 and not 2: the size of the structure is
    // checked before the index.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(5, &caps, sizeof caps - 1), 11u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetDevCaps(0, nullptr, sizeof caps), 11u);
    // MidiOutOpen checks the other way round. Both the index and the pointer are bad and the
    // answer is 2 for the index; the null pointer gets its 11 only once the index is valid, as the
    // next call shows.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(nullptr, 7, 0, 0, 0), 2u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(nullptr, 0, 0, 0, 0), 11u);

    CLogLines log;
    // A null handle gives 5 from each of the five procedures that take one. The log is checked for
    // close and reset only.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(nullptr), 5u);
    EXPECT_TRUE(log.Has("Closing attempt of invalid output device handle"));
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutReset(nullptr), 5u);
    EXPECT_TRUE(log.Has("Reset attempt of invalid output device handle"));
    unsigned volume = 0;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(nullptr, 0x90), 5u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetVolume(nullptr, &volume), 5u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutSetVolume(nullptr, 1), 5u);
    EXPECT_EQ(CNativeSoundsPlayer::GetInstance().GetDefaultDevicesNames(), QStringList({"Soundfont A", "Soundfont B"}));
}

TEST(NativeSoundsTest, TheAudioUnitsDeviceIsListedButDoesNotOpenWithoutComponents) {
    nvtest::EnsureApplication();
    CLogLines log;
    CNativeSoundsDevice* device = nullptr;
    // Index 4 is the fifth name of the list. A failed open must leave no trace: the caller's
    // pointer stays null and the player has no device of that type to hand out.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 4, 0, 0, 0), 68u);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::AudioUnits), nullptr);
    EXPECT_TRUE(log.Has("Audio Units Device initialization failed"));
}

TEST(NativeSoundsTest, NoteOnsAreShapedOnlyBySourcesWithoutAVelocityCurve) {
    struct Row {
        unsigned message;
        std::vector<unsigned> delivered;
    };
    // Each note-on with a velocity is preceded by an expression carrying the velocity as played.
    // The note's own velocity is lowered up to 90 and kept from 91: the rows fit velocity * 7 / 9
    // rounded down, so 90 gives 70, 45 gives 35 and 1 gives 0. Velocity 0 means a note-off in
    // MIDI, so it passes alone and unchanged, as do messages that are not note-ons.
    const Row rows[] = {
        {NoteOn(3, 60, 100), {Expression(3, 100), NoteOn(3, 60, 100)}},
        {NoteOn(3, 60, 45), {Expression(3, 45), NoteOn(3, 60, 35)}},
        {NoteOn(0, 60, 90), {Expression(0, 90), NoteOn(0, 60, 70)}},
        {NoteOn(0, 60, 91), {Expression(0, 91), NoteOn(0, 60, 91)}},
        {NoteOn(0, 60, 1), {Expression(0, 1), NoteOn(0, 60, 0)}},
        {NoteOn(5, 60, 0), {NoteOn(5, 60, 0)}},
        {0x00403C85, {0x00403C85}}, // a note-off
        {0x12004007 | 0xB0, {0x12004007 | 0xB0}},
        // The top byte travels along with the expression too.
        {0x7F000000 | NoteOn(2, 64, 45), {0x7F000000 | Expression(2, 45), 0x7F000000 | NoteOn(2, 64, 35)}},
    };
    for (const Row& row : rows) {
        // A fresh device for each row, because delivered keeps growing and is compared as a whole.
        CRecordingDevice device;
        EXPECT_TRUE(device.SendShortMessage(row.message)) << std::hex << row.message;
        EXPECT_EQ(device.delivered, row.delivered) << std::hex << row.message;
    }
    // A refused expression drops its note.
    CRecordingDevice refusing;
    // With 0 the expression is already refused. The single delivered message is that expression;
    // the note must not follow it.
    refusing.refuseFrom = 0;
    EXPECT_FALSE(refusing.SendShortMessage(NoteOn(0, 60, 64)));
    EXPECT_EQ(refusing.delivered.size(), 1u);
    // The player takes the device's address as the handle, so a device it never opened can be
    // driven through the procedures. The refusal comes back as 67.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(&refusing, NoteOn(0, 60, 64)), 67u);

    // The synthesiser has a velocity curve of its own: its messages arrive unchanged. Without a synthesiser
    // nothing is delivered, which is what a closed device answers.
    CFluidSynthDevice synth(CNativeSoundsDevice::SoundfontA, 8364, 8363);
    // The synthesiser is constructed but not initialised, so it has nothing to play on and the
    // message is refused.
    EXPECT_FALSE(synth.SendShortMessage(NoteOn(0, 60, 45)));
}

TEST(NativeSoundsTest, EditorWindowsAreMadeOnceAndShownAgain) {
    nvtest::EnsureApplication();
    CRecordingDevice device;
    EXPECT_FALSE(device.IsEditorOpen(0));
    // Closing an editor that was never opened reports failure and makes no window.
    EXPECT_FALSE(device.CloseEditor(0));
    EXPECT_TRUE(device.OpenEditor(0, nullptr));
    EXPECT_TRUE(device.IsEditorOpen(0));
    EXPECT_TRUE(device.CloseEditor(0));
    EXPECT_FALSE(device.IsEditorOpen(0));
    int top = 40;
    // The second open finds the window kept from the first, as the count of 1 below proves:
    // closing ends the open state without dropping the window. The count is read before index 9 is
    // tried, since that attempt raises it too.
    EXPECT_TRUE(device.OpenEditor(0, &top));
    EXPECT_EQ(device.editorsMade, 1);
    EXPECT_FALSE(device.OpenEditor(9, nullptr)); // no widget behind the window
    // No editor may match a null window, even after the attempt just made with a window that has
    // no widget.
    EXPECT_EQ(device.FindEditor(nullptr), -1);
    device.ClearEditors();
    EXPECT_FALSE(device.IsEditorOpen(0));

    CFluidSynthDevice synth(CNativeSoundsDevice::SoundfontB, 8380, 8379);
    // A synthesiser that is not open has no editor to show.
    EXPECT_FALSE(synth.OpenEditor(0, nullptr));
}

TEST(NativeSoundsTest, TheLibraryEventParserTakesWhatTheSynthesiserUnderstands) {
    // The size counts the status byte: 3 for a note-on, 2 for a program change or channel
    // pressure. Zero means that no fixed size is known, as for a data byte (0x40), a system
    // exclusive start (0xF0) or the undefined 0xF5.
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0x40), 0u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0x91), 3u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0xC5), 2u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0xD0), 2u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0xF0), 0u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0xF1), 2u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0xF2), 3u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0xF5), 0u);
    EXPECT_EQ(fluid::MidiEvent::GetMessageSize(0xFE), 1u);

    struct Row {
        unsigned message;
        bool accepted;
        int type;
    };
    // A known size is not enough: 0xF1 and 0xF2 have sizes above, yet the parser refuses them. For
    // channel messages the type comes without the channel, so 0xC3 reads as 0xC0, while a system
    // message keeps its whole status byte. Bytes beyond the message's size do no harm: 0x0705C3 is
    // a program change with a spare 0x07.
    const Row rows[] = {
        {0x7F3C90, true, 0x90}, {0x3C, false, 0},       {0xF0, false, 0},     {0xF4, false, 0},
        {0xF2, false, 0},       {0xF1, false, 0},       {0xFF, true, 0xFF},   {0xF8, true, 0xF8},
        {0xFD, false, 0},       {0x0705C3, true, 0xC0}, {0x40D2, true, 0xD0},
    };
    for (const Row& row : rows) {
        fluid_midi_event_t* event = new_fluid_midi_event();
        // The wrapper only borrows the event: the test deletes it itself, while the wrapper is
        // still in scope, so the wrapper must neither free it nor touch it on destruction.
        fluid::MidiEvent parsed(event);
        EXPECT_EQ(parsed.Parse(row.message), row.accepted) << std::hex << row.message;
        if (row.accepted) {
            EXPECT_EQ(parsed.GetType(), row.type) << std::hex << row.message;
        }
        delete_fluid_midi_event(event);
    }

    fluid_midi_event_t* event = new_fluid_midi_event();
    fluid::MidiEvent bend(event);
    // A bend joins two 7-bit halves, low half first: 0x00 and 0x40 give 64 * 128 + 0 = 8192, the
    // centre. Below, 0x7F twice gives 127 * 128 + 127 = 16383, the top of the range.
    ASSERT_TRUE(bend.Parse(0x004000E0u));
    EXPECT_EQ(fluid_midi_event_get_pitch(event), 8192);
    ASSERT_TRUE(bend.Parse(0x007F7FE1u));
    EXPECT_EQ(fluid_midi_event_get_pitch(event), 16383);
    EXPECT_EQ(fluid_midi_event_get_channel(event), 1);
    const unsigned char shortNote[] = {0x90, 60};
    // A note-on needs three bytes, so a two-byte buffer is refused with false. An empty vector is
    // a different case and throws.
    EXPECT_FALSE(bend.Parse(shortNote, sizeof shortNote));
    EXPECT_THROW(bend.Parse(std::vector<unsigned char>()), std::out_of_range);
    EXPECT_TRUE(bend.Parse(std::vector<unsigned char>{0xB2, 7, 100}));
    EXPECT_EQ(fluid_midi_event_get_control(event), 7);
    EXPECT_EQ(fluid_midi_event_get_value(event), 100);
    delete_fluid_midi_event(event);
}

// Settings of the application with the synthesisers' hidden settings declared, a resource folder whose
// "FluidR3_GM.sf2" is the small General MIDI SoundFont, and a private folder for the file driver's output.
class NativeSoundsSynthTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        // Saved before the first assertion that can end SetUp: TearDown runs even then and has to
        // find the right pointer to put back.
        m_oldOwner = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        ASSERT_TRUE(QFile::link(kSmallSoundfont, m_resources.filePath("FluidR3_GM.sf2")));
        m_owner.InitializeHiddenProperties(false);
        for (unsigned id : CFluidSynthSettingsManager::kSettingsIds)
            CFluidSynthSettingsManager::InitializeHiddenProperties(&m_owner, id);
        CFluidSynthSoundfontsManager::InitializeHiddenProperties(&m_owner);
    }
    // m_owner dies with the fixture, so the global pointer must leave it here or it would dangle
    // for the tests that follow.
    void TearDown() override { CGProperties::getInstance() = m_oldOwner; }

    // The defaults of the device's settings, rendered by the file driver into the private folder.
    void StoreFileDriver(unsigned settingsId, const std::string& extra = "") {
        // Load comes first so that Save writes the full set of defaults with just the two driver
        // settings changed.
        CFluidSynthSettingsManager settings(settingsId);
        settings.Load();
        settings.Set("audio.driver", "file");
        settings.Set("audio.file.name", m_output.filePath("out.wav").toUtf8().constData());
        settings.Save();
        // The extra text is joined to the stored string directly and does not pass through Set,
        // which lets a test store a key that does not exist. Entries have the form key:value and
        // are separated by semicolons.
        if (!extra.empty())
            m_owner.SetHiddenPropertyValue_string(
                settingsId,
                CString((std::string(m_owner.GetHiddenPropertyValue_string(settingsId).GetString()) + ";" + extra)
                            .c_str()));
    }

    static constexpr const char* kSmallSoundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    nvtest::CSettingsSandbox m_sandbox;
    QTemporaryDir m_resources;
    // Reads the path of m_resources while it is being constructed, so it has to stay declared
    // after that member.
    nvtest::CScopedEnv m_resourceDir{"NV_RESOURCE_DIR", m_resources.path().toUtf8().constData()};
    QTemporaryDir m_output;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_oldOwner = nullptr;
};

// None of the tests expects -1, so a name the library does not know, which leaves the value alone,
// fails the comparison.
double NumberSetting(fluid_settings_t* settings, const char* name) {
    double value = -1;
    fluid_settings_getnum(settings, name, &value);
    return value;
}

int IntSetting(fluid_settings_t* settings, const char* name) {
    int value = -1;
    fluid_settings_getint(settings, name, &value);
    return value;
}

TEST_F(NativeSoundsSynthTest, ASynthesiserOpensWithTheStoredSettingsAndTheDefaultSoundfont) {
    // A misspelt key is skipped; what follows it still applies.
    StoreFileDriver(8364, "synth.gian:0.5;synth.polyphony:64");
    CLogLines log;
    CNativeSoundsDevice* device = nullptr;
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 0, 0, 0, 0), 0u);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(log.Has("FluidSynth Device was successfully initialized"));
    EXPECT_EQ(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA), device);

    auto* synth = static_cast<CFluidSynthDevice*>(device);
    fluid_settings_t* settings = synth->GetLibrarySettings();
    // The misspelt gain of 0.5 must not arrive here; the polyphony of 64 further down shows that
    // reading went on after it.
    EXPECT_DOUBLE_EQ(NumberSetting(settings, "synth.gain"), 1.0);
    char* bank = nullptr;
    // The library hands out a copy of the string that the caller has to release with fluid_free.
    ASSERT_EQ(fluid_settings_dupstr(settings, "synth.midi-bank-select", &bank), FLUID_OK);
    EXPECT_STREQ(bank, "gs");
    fluid_free(bank);
    EXPECT_EQ(IntSetting(settings, "synth.chorus.active"), 1);
    EXPECT_DOUBLE_EQ(NumberSetting(settings, "synth.chorus.depth"), 8.0);
    EXPECT_DOUBLE_EQ(NumberSetting(settings, "synth.chorus.level"), 2.0);
    EXPECT_EQ(IntSetting(settings, "synth.chorus.nr"), 3);
    // The tolerance is tighter than single precision: 0.3 held as a float is off by about 1.2e-8
    // and would fail.
    EXPECT_NEAR(NumberSetting(settings, "synth.chorus.speed"), 0.3, 1e-9);
    EXPECT_EQ(IntSetting(settings, "synth.polyphony"), 64);
    ASSERT_EQ(synth->GetSoundFonts().Count(), 1);
    EXPECT_EQ(synth->GetSoundFonts().Last()->path, m_resources.filePath("FluidR3_GM.sf2").toStdString());

    // A second open keeps the device its first opener holds.
    CNativeSoundsDevice* again = nullptr;
    // The refusal is 4, and the second caller's pointer stays null, so it cannot close the device
    // under the first one.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&again, 0, 0, 0, 0), 4u);
    EXPECT_EQ(again, nullptr);

    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(device, NoteOn(0, 69, 100)), 0u);
    // The synthesiser's parser refuses the status 0xF2, which surfaces as 67. The 0xFF after it is
    // accepted.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(device, 0x000000F2), 67u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(device, 0x000000FF), 0u);
    unsigned volume = 0;
    // The device is open here, so 8 is the answer to volume calls as such, unlike the 5 for a null
    // handle.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetVolume(device, &volume), 8u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutSetVolume(device, 0xFFFF), 8u);

    // A reset rebuilds the synthesiser from the settings stored now.
    CFluidSynthSettingsManager stored(8364);
    stored.Load();
    // 0.25 is exact in binary, so it survives the step from float to double and can be compared as
    // equal after the reset.
    stored.Set("synth.gain", 0.25f);
    stored.Save();
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutReset(device), 0u);
    EXPECT_TRUE(log.Has("FluidSynth Device was successfully reset"));
    // The settings are fetched from the device again, since the reset rebuilds the synthesiser and
    // the pointer taken before it may no longer be valid.
    EXPECT_DOUBLE_EQ(NumberSetting(synth->GetLibrarySettings(), "synth.gain"), 0.25);

    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(device), 0u);
    EXPECT_TRUE(log.Has("FluidSynth Device was successfully closed"));
    EXPECT_EQ(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA), nullptr);
}

TEST_F(NativeSoundsSynthTest, ASynthesiserWhoseDriverCannotStartLeavesNoDevice) {
    CFluidSynthSettingsManager settings(8380);
    settings.Load();
    settings.Set("audio.driver", "file");
    // The file driver cannot create its file in a folder that does not exist, which makes the
    // start fail without any sound hardware being involved.
    settings.Set("audio.file.name", "/nonexistent-folder/out.wav");
    settings.Save();
    CLogLines log;
    CNativeSoundsDevice* device = nullptr;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 1, 0, 0, 0), 68u);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontB), nullptr);
    EXPECT_TRUE(log.Has("FluidSynth Device 2 initialization failed"));
    // A closed device answers the reset anyway.
    CRecordingDevice failing;
    // The device's own Reset returns false, yet the procedure answers 0. The missing success line
    // in the log is the only sign of the failure.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutReset(&failing), 0u);
    EXPECT_FALSE(log.Has("Audio Units Device was successfully reset"));
}

TEST_F(NativeSoundsSynthTest, SoundfontsThatDoNotLoadAreSkipped) {
    StoreFileDriver(8382);
    // The list is separated by semicolons. Its first entry does not exist and must not stop the
    // second, a bare name that is looked up in the resource folder.
    m_owner.SetHiddenPropertyValue_string(8381, CString("/nonexistent/a.sf2;FluidR3_GM.sf2"));
    // Made directly and not through the player, so the test has to call Initialize and Finalize
    // itself.
    CFluidSynthDevice synth(CNativeSoundsDevice::SoundfontC, 8382, 8381);
    ASSERT_TRUE(synth.Initialize());
    ASSERT_EQ(synth.GetSoundFonts().Count(), 1);
    const std::string path = m_resources.filePath("FluidR3_GM.sf2").toStdString();
    EXPECT_EQ(synth.GetSoundFonts().Last()->path, path);
    // A SoundFont is unloaded by the full path it was resolved to, not by the bare name from the
    // settings.
    synth.UnloadSoundFont(path.c_str());
    EXPECT_EQ(synth.GetSoundFonts().Count(), 0);
    EXPECT_TRUE(synth.Finalize());
    // After Finalize the object still exists, but it takes neither messages nor SoundFonts.
    EXPECT_FALSE(synth.OnMidiMessage(NoteOn(0, 60, 64)));
    EXPECT_FALSE(synth.LoadSoundFont(path.c_str(), 1));
}

TEST_F(NativeSoundsSynthTest, ASynthesiserWithoutASoundfontDoesNotOpenAndSaysWhy) {
    // The system's data folders hold no SoundFont either: nothing would sound.
    QTemporaryDir system;
    nvtest::CScopedEnv dataDirs("XDG_DATA_DIRS", system.path().toUtf8().constData());
    StoreFileDriver(8364);
    QFile garbage(m_output.filePath("Broken.sf2"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a SoundFont");
    garbage.close();
    const std::string broken = garbage.fileName().toStdString();
    std::vector<std::string> told;
    // The reporter holds a reference to told, so it has to be removed before told goes out of
    // scope; the last line of the test does that.
    CNativeSoundsPlayer::SetFailureReporter([&told](const CString& text) { told.emplace_back(text.GetString()); });
    const struct {
        const char* list;
        std::string named;
    } cases[] = {
        {"/nonexistent/a.sf2", "/nonexistent/a.sf2"},
        {nullptr, broken},
        {"", "no SoundFont is chosen"},
    };
    for (const auto& c : cases) {
        // A null list stands for the path of the broken file, which is known only at run time.
        const std::string list = c.list ? c.list : broken;
        m_owner.SetHiddenPropertyValue_string(8363, CString(list.c_str()));
        told.clear();
        CLogLines log;
        CNativeSoundsDevice* device = nullptr;
        EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 0, 0, 0, 0), 68u) << list;
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(CNativeSoundsPlayer::GetInstance().GetDevice(CNativeSoundsDevice::SoundfontA), nullptr);
        EXPECT_TRUE(log.Has("FluidSynth Device initialization failed")) << list;
        ASSERT_EQ(told.size(), 1u) << list;
        // rfind with position 0 can match only at the very start, so this checks the prefix. The
        // next line looks for the reason anywhere in the text.
        EXPECT_EQ(told[0].rfind("FluidSynth Device initialization failed: ", 0), 0u) << told[0];
        EXPECT_NE(told[0].find(c.named), std::string::npos) << told[0];
    }
    // A driver that finds no audio output device plays nothing either: the user is told what is missing.
    m_owner.SetHiddenPropertyValue_string(8363, CString(m_resources.filePath("FluidR3_GM.sf2").toUtf8().constData()));
    // The SoundFont is good again and the file driver is still chosen from the start of the test,
    // so the driver's output path is the only thing left to fail.
    CFluidSynthSettingsManager settings(8364);
    settings.Load();
    settings.Set("audio.file.name", "/nonexistent-folder/out.wav");
    settings.Save();
    told.clear();
    CNativeSoundsDevice* device = nullptr;
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 0, 0, 0, 0), 68u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "No sound: no audio output device found (audio driver \"file\"). The sound export still works.");
    CNativeSoundsPlayer::SetFailureReporter(nullptr);
}

// The engine's registry holds the built-in devices' count and capability procedures while the object lives.
class CRegisteredDevices {
public:
    // The old pointers are copied in the initialiser list, before the body overwrites them, so
    // that the destructor can put them back.
    CRegisteredDevices() : m_count(CustomMidiOutGetNumDevs), m_caps(CustomMidiOutGetDevCapsA) {
        CustomMidiOutGetNumDevs = &CNativeSoundsPlayer::MidiOutGetNumDevs;
        CustomMidiOutGetDevCapsA = &CNativeSoundsPlayer::MidiOutGetDevCaps;
    }
    ~CRegisteredDevices() {
        CustomMidiOutGetNumDevs = m_count;
        CustomMidiOutGetDevCapsA = m_caps;
    }

private:
    CUSTOMMIDIOUTGETNUMDEVS m_count;
    CUSTOMMIDIOUTGETDEVCAPSA m_caps;
};

TEST(NativeSoundsTest, TheStoredDeviceChoiceBecomesTheOutputMask) {
    nvtest::EnsureApplication();
    nvtest::CSettingsSandbox sandbox;
    CRegisteredDevices registered;
    // Bit 0 is the placeholder, bits 1 to 5 the built-in devices; there are no MIDI ports here.
    EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), 6u) << "nothing stored: A and B";
    struct Row {
        const char* stored;
        unsigned mask;
    };
    // The names are separated by line breaks and empty ones are skipped. Soundfont C is device 2
    // and gives 1 << 3 = 8. The comparison respects case, so "soundfont a" counts as an unknown
    // name.
    const Row rows[] = {
        {"Soundfont C\n", 8u},   {"Soundfont D\nAudio Units\n", 16u | 32u},
        {"\n\nSoundfont A", 2u}, {"Some Port\n", 32u}, // names no device: the last of the list
        {"soundfont a\n", 32u},
    };
    const CProfileStore& store = CProfileStore::GetApplicationProfile();
    for (const Row& row : rows) {
        // The mask is worked out from the profile at each call, so writing the entry is enough to
        // change it.
        store.WriteProfileString("Midi Devs", "OutDevNames", row.stored);
        EXPECT_EQ(CMidiDeviceDialog::GetInternalOutputDeviceMaskFromSettings(), row.mask) << row.stored;
    }
}

} // namespace native_sounds_test
