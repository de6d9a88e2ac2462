// The Audio Units device over the component layer's doubles: finding components, the plug-in texts and lists, the
// host's chain and its failures, the device through the engine's procedures, and the real-time AIFF writer. In the
// program the layer is empty, so the device is listed but does not open.
#include "Source/MIDI/AudioFileWriter.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitWnd.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsDevice.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsHost.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlaybackSetupDialog.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsPlugins.h"
#include "Source/MIDI/NativeSounds/AudioUnits/AudioUnitsViewSizesManager.h"
#include "Source/MIDI/NativeSounds/NativeSoundsPlayer.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacOthers/System/MacAudioComponent.h"
#include "base/logging.h"
#include "tests/support/AudioComponentDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace audio_units_test {

using namespace nv;
using nvtest::CAudioComponentDoubles;

// The four characters packed into 32 bits with the first one highest: 0x61756D75, or 1635085685 in
// the decimal texts below.
constexpr std::uint32_t kAumu = au::FourCC("aumu");

// The lines logged while the object lives.
class CLogLines {
public:
    // The handler is a plain function and cannot carry an object, so the lines live in a static
    // member. Clearing it here starts each test afresh, and only one such object may be alive at a
    // time.
    CLogLines() {
        s_lines.clear();
        logging::SetLogMessageHandler(&Keep);
    }
    ~CLogLines() { logging::SetLogMessageHandler(nullptr); }
    // Counts the lines that contain the text; a line that holds it twice still counts once.
    int Count(const std::string& text) const {
        int count = 0;
        for (const std::string& line : s_lines)
            count += line.find(text) != std::string::npos;
        return count;
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }

private:
    // The start offset cuts off the prefix that the logging adds, so only the message itself is
    // kept. Returning true marks the message as handled, which keeps it out of the normal log
    // output.
    static bool Keep(int, const char*, int, size_t start, const std::string& line) {
        s_lines.push_back(line.substr(start));
        return true;
    }
    static inline std::vector<std::string> s_lines;
};

// The application's settings with the Audio Units lists declared.
class AudioUnitsTest : public ::testing::Test {
protected:
    // The three texts must be declared before a test stores or reads them. They start empty, which
    // stands for no library, no chain and no remembered window sizes.
    void SetUp() override {
        nvtest::EnsureApplication();
        m_oldOwner = CGProperties::getInstance();
        CGProperties::getInstance() = &m_owner;
        m_owner.InitializeHiddenProperties(false);
        for (unsigned id : {CAudioUnitsHost::kLibrarySetting, CAudioUnitsHost::kChainSetting,
                            CAudioUnitsViewSizesManager::kPropertyId})
            m_owner.CreateItem_string(id, false, CString(""), false);
    }
    // The owner is a member of the fixture, so the shared pointer is put back before it is
    // destroyed.
    void TearDown() override { CGProperties::getInstance() = m_oldOwner; }

    void Store(unsigned id, const std::string& text) {
        m_owner.SetHiddenPropertyValue_string(id, CString(text.c_str()));
    }
    std::string Stored(unsigned id) { return m_owner.GetHiddenPropertyValue_string(id).GetString(); }

    nvtest::CSettingsSandbox m_sandbox;
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_oldOwner = nullptr;
};

TEST_F(AudioUnitsTest, AnIndexPastTheMatchesIsLoggedAndWrapsRound) {
    CAudioComponentDoubles doubles(CAudioComponentDoubles::kInstrument | CAudioComponentDoubles::kSecondInstrument |
                                   CAudioComponentDoubles::kOutput);
    // A zero in a search field matches anything: the type alone finds the two instruments, and all
    // zeros also find the output.
    EXPECT_EQ(CMacAudioComponent::Count(kAumu, 0, 0, 0, 0), 2u);
    EXPECT_EQ(CMacAudioComponent::Count(0, 0, 0, 0, 0), 3u);
    CLogLines log;
    const CMacAudioComponent first(0, kAumu, 0, 0, 0, 0);
    EXPECT_EQ(first.GetName(), "Apple: DLSMusicDevice");
    EXPECT_EQ(CMacAudioComponent(1, kAumu, 0, 0, 0, 0).GetName(), "Test: Second Synth");
    EXPECT_EQ(log.Count("Audio Component was not found."), 0);
    // The index equals the number of matches, so the search steps past the last one and ends
    // without a component.
    EXPECT_EQ(CMacAudioComponent(2, kAumu, 0, 0, 0, 0).Get(), nullptr);
    EXPECT_TRUE(log.Has("[2]Audio Component was not found.Type: 1635085685, subtype: 0, manufacturer: 0, "
                        "flagsMask: 0, flags: 0"));
    // The search goes first, second, nothing, and then starts from the beginning again, so index 3
    // lands on the same component as index 0. Passing the gap logs the message a second time.
    const CMacAudioComponent wrapped(3, kAumu, 0, 0, 0, 0);
    EXPECT_EQ(wrapped.Get(), first.Get());
    EXPECT_EQ(log.Count("Audio Component was not found."), 2) << "one more line for the wrapped search";
    EXPECT_TRUE(first.CanLoadInProcess());
    EXPECT_FALSE(first.IsV3AudioUnit());
}

TEST_F(AudioUnitsTest, AVersion3UnitThatCannotLoadInProcessIsMadeOutOfProcessAndAFailedOneStillAnswers) {
    CAudioComponentDoubles doubles(CAudioComponentDoubles::kV3OutOfProcess | CAudioComponentDoubles::kFailing);
    CLogLines log;
    std::unique_ptr<CAudioUnit> remote;
    // The unit arrives through the callback and not as a return value, so nothing may be checked
    // until the pending instantiations have been waited for.
    CMacAudioComponent(0, kAumu, au::FourCC("Rmte"), 0, 0, 0).CreateUnitAsync([&](std::unique_ptr<CAudioUnit> unit) {
        remote = std::move(unit);
    });
    au::WaitForInstantiations();
    ASSERT_NE(remote, nullptr);
    EXPECT_NE(remote->GetInstance(), nullptr);
    // The component cannot load into this process, so the creation must have asked for the
    // out-of-process option.
    EXPECT_EQ(doubles.RemoteOptions(), au::kAudioComponentInstantiation_LoadOutOfProcess);

    int calls = 0;
    std::unique_ptr<CAudioUnit> broken;
    // A failed creation still calls back exactly once. It delivers a unit object without an
    // instance, so a caller waiting for the answer is not left hanging.
    CMacAudioComponent(0, kAumu, au::FourCC("Brkn"), 0, 0, 0).CreateUnitAsync([&](std::unique_ptr<CAudioUnit> unit) {
        ++calls;
        broken = std::move(unit);
    });
    au::WaitForInstantiations();
    EXPECT_EQ(calls, 1);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetInstance(), nullptr);
    EXPECT_TRUE(log.Has("AudioComponentInstantiate() has failed. Error code: ["));
    // The object without an instance can still be used: its calls fail or give zero and log the
    // error.
    EXPECT_FALSE(broken->Initialize());
    EXPECT_FLOAT_EQ(broken->GetOutputVolume(), 0);
    EXPECT_TRUE(log.Has("AudioUnitGetParameter() has failed for"));
}

// The text form is type, subtype and manufacturer as three decimal numbers separated by spaces.
TEST_F(AudioUnitsTest, PluginTextsAndTheDefaultsOfADlsOnlySystem) {
    EXPECT_EQ(CAudioUnitsHost::PluginToString(kAumu, au::FourCC("dls "), au::FourCC("appl")),
              "1635085685 1684828960 1634758764");
    // The numbers are printed as signed, so a code with its top bit set comes out negative:
    // 0x80000001 becomes -2147483647.
    EXPECT_EQ(CAudioUnitsHost::PluginToString(0x80000001u, 1, 2), "-2147483647 1 2");
    struct Row {
        const char* text;
        bool ok;
    };
    // Leading spaces are accepted, but anything after the third number, a missing number or an
    // empty text makes the whole line invalid.
    for (const Row& row : {Row{"1 2 3", true}, Row{"  1 2 3", true}, Row{"1 2 3x", false}, Row{"1 2", false},
                           Row{"-2147483647 1 2", true}, Row{"", false}}) {
        std::uint32_t a = 0, b = 0, c = 0;
        EXPECT_EQ(CAudioUnitsHost::StringToPlugin(row.text, a, b, c), row.ok) << row.text;
    }
    std::uint32_t a = 0, b = 0, c = 0;
    // Reading the negative form gives the original 32 bits again, so the two functions are inverse
    // to each other for such codes too.
    ASSERT_TRUE(CAudioUnitsHost::StringToPlugin("-2147483647 1 2", a, b, c));
    EXPECT_EQ(a, 0x80000001u);

    // The doubles are created only after this check, so the component layer is still empty here.
    EXPECT_EQ(CAudioUnitsHost::DefaultPluginsProperties(), std::make_pair(std::string(), std::string()))
        << "no components, no defaults";
    CAudioComponentDoubles doubles;
    EXPECT_EQ(CAudioUnitsHost::GetDefaultPlugins(), std::vector<std::string>{"1635085685 1684828960 1634758764"});
    const auto [library, chain] = CAudioUnitsHost::DefaultPluginsProperties();
    // The library and the chain name the same plug-in but differ in the second field, 2 against 3,
    // so the two texts cannot be exchanged.
    EXPECT_EQ(library, "Apple: DLSMusicDevice|2|1635085685|1684828960|1634758764");
    EXPECT_EQ(chain, "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764");
}

TEST_F(AudioUnitsTest, TheListTextKeepsFiveFieldEntriesOnceAndOnlyInstrumentsJoin) {
    CAudioUnitsPluginsModel model(CAudioUnitsHost::kLibrarySetting);
    model.ParseProperties("");
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.ComposeProperties(), "");
    const std::string good = "Apple: DLSMusicDevice|2|1635085685|1684828960|1634758764";
    // The middle entry has four fields instead of five and is dropped, and so is the repeated
    // entry, which leaves a single copy of the first.
    model.ParseProperties(good + ";Four|2|1|2;" + good);
    EXPECT_EQ(model.ComposeProperties(), good);
    // A code whose first character is above 0x7F reads back to its 32 bits.
    model.ParseProperties("High|2|4294967295|1|2");
    EXPECT_EQ(model.ComposeProperties(), "High|2|4294967295|1|2");

    CAudioComponentDoubles doubles(CAudioComponentDoubles::kInstrument | CAudioComponentDoubles::kEffect);
    CLogLines log;
    model.Clear();
    // The type is checked before anything is added. The effect is installed in the doubles, so it
    // is its type that keeps it out of the list.
    EXPECT_FALSE(model.AddMacPlugin(0, au::FourCC("aufx")));
    EXPECT_TRUE(log.Has("Only adding plugin of type Music Device is allowed"));
    // The first instrument is index 0 among the installed components of this type. Only one is
    // installed, so index 1 below finds nothing to add.
    EXPECT_TRUE(model.AddMacPlugin(0, kAumu));
    EXPECT_FALSE(model.AddMacPlugin(0, kAumu)) << "a name already listed";
    EXPECT_FALSE(model.AddMacPlugin(1, kAumu)) << "past the installed ones";
    // The refused calls left no trace: the list holds exactly the one entry that was added.
    EXPECT_EQ(model.ComposeProperties(), good);
    EXPECT_TRUE(model.GetToolTip(0).isEmpty());
}

TEST_F(AudioUnitsTest, TheChainHoldsOneInstrumentBeforeTheOutput) {
    CAudioComponentDoubles doubles(CAudioComponentDoubles::kInstrument | CAudioComponentDoubles::kSecondInstrument |
                                   CAudioComponentDoubles::kOutput);
    const std::string dls = "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764";
    // Two instruments are stored on purpose. The chain accepts the first and logs the second as
    // one too many.
    Store(CAudioUnitsHost::kChainSetting, dls + ";Test: Second Synth|2|1635085685|1416917554|1415934836");
    CLogLines log;
    {
        CAudioUnitsHost host;
        ASSERT_TRUE(host.Initialize());
        // The output is not part of the stored text; the host adds it after the plug-ins, so one
        // accepted instrument makes two units.
        EXPECT_EQ(host.UnitCount(), 2);
        EXPECT_EQ(log.Count("Only one plugin is available at the same time"), 1);
        EXPECT_EQ(host.GetUnit(0)->GetComponent().GetName(), "Apple: DLSMusicDevice");
        EXPECT_EQ(host.GetUnit(1)->GetComponent().GetName(), "Apple: DefaultOutputUnit");
        // Asking for an index past the end gives null and a log line, so callers can test the
        // result.
        EXPECT_EQ(host.GetUnit(2), nullptr);
        EXPECT_TRUE(log.Has("Unit of index 2 is not created."));
        EXPECT_FLOAT_EQ(doubles.OutputVolume(), 1.2f);
        // A message is packed with the status in the lowest byte: 0x90 is a note-on for the first
        // channel, 0x3C is key 60 and 0x40 is velocity 64. The host passes it on unchanged; the
        // shaping of notes happens in the device.
        EXPECT_TRUE(host.OnMidiMessage(0x00403C90));
        EXPECT_EQ(doubles.Instrument().Events(), std::vector<unsigned>{0x00403C90});
        EXPECT_TRUE(host.Finalize());
        // Finalize empties the chain, and the engine refuses to start until the host has been
        // initialised again.
        EXPECT_EQ(host.UnitCount(), 0);
        EXPECT_FALSE(host.StartEngine());
        EXPECT_TRUE(log.Has("Audio Units plugins was not loaded."));
    }
    // No stored plug-in: the output alone.
    Store(CAudioUnitsHost::kChainSetting, "");
    CAudioUnitsHost alone;
    // An empty chain is no error: the host still opens, with just the output as unit 0.
    ASSERT_TRUE(alone.Initialize());
    EXPECT_EQ(alone.UnitCount(), 1);
    EXPECT_EQ(alone.GetUnit(0)->GetComponent().GetName(), "Apple: DefaultOutputUnit");
}

TEST_F(AudioUnitsTest, EveryUnitIsTriedWhenOneRefusesToUninitialize) {
    CAudioComponentDoubles doubles(CAudioComponentDoubles::kInstrument | CAudioComponentDoubles::kOutput |
                                   CAudioComponentDoubles::kRefusesUninitialize);
    Store(CAudioUnitsHost::kChainSetting, "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764");
    CAudioUnitsHost host;
    ASSERT_TRUE(host.Initialize());
    // Created after Initialize, so that the count below covers only what Finalize logs.
    CLogLines log;
    // One refusal makes the result false, but the chain is still emptied, so the host does not
    // keep a half-closed unit.
    EXPECT_FALSE(host.Finalize());
    EXPECT_EQ(log.Count("Audio Unit plugin was not uninitialized."), 1);
    EXPECT_TRUE(log.Has("Apple: DLSMusicDevice Audio Unit plugin was not uninitialized."));
    EXPECT_EQ(host.UnitCount(), 0);
}

TEST_F(AudioUnitsTest, ACreationThatNeverCompletesFailsTheOpenInsteadOfWaitingForEver) {
    CAudioComponentDoubles doubles(CAudioComponentDoubles::kHanging | CAudioComponentDoubles::kOutput);
    Store(CAudioUnitsHost::kChainSetting, "Test: Slow|3|1635085685|1399615351|1415934836");
    // The limit is shared by all hosts and not held by one object. It is shortened so that the
    // test does not sit through the normal wait, and the last line of the test puts it back.
    CAudioUnitsHost::SetCreationTimeout(std::chrono::milliseconds(300));
    CAudioUnitsHost host;
    // A steady clock is used because a change of the system time must not affect the measured
    // wait.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(host.Initialize());
    // The bound is far above the 300 milliseconds, so a busy machine does not fail the test, while
    // a wait without end or with a much longer limit does.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    CAudioUnitsHost::SetCreationTimeout(CAudioUnitsHost::kCreationTimeout);
}

TEST_F(AudioUnitsTest, TheDeviceOpensOnlyWithComponentsAndShapesItsNoteOns) {
    {
        CLogLines log;
        CNativeSoundsDevice* device = nullptr;
        // The doubles do not exist yet, so the device is known by its number but cannot find a
        // component to open.
        EXPECT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 4, 0, 0, 0), 68u) << "the program has no components";
        EXPECT_TRUE(log.Has("Audio Units Device initialization failed"));
    }
    CAudioComponentDoubles doubles;
    Store(CAudioUnitsHost::kChainSetting, "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764");
    CNativeSoundsDevice* device = nullptr;
    ASSERT_EQ(CNativeSoundsPlayer::MidiOutOpen(&device, 4, 0, 0, 0), 0u);
    // 0x002D3C92 is a note-on for channel index 2 with key 60 and velocity 0x2D = 45.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutShortMsg(device, 0x002D3C92), 0u);
    // One note-on becomes two messages. 0x002D0BB2 sets controller 0x0B of the same channel to the
    // original velocity, and 0x00233C92 plays the key at 0x23 = 35. The controller must come first
    // so that it already applies when the note starts.
    EXPECT_EQ(doubles.Instrument().Events(), (std::vector<unsigned>{0x002D0BB2, 0x00233C92}))
        << "controller 11 = 45, then the note at 35";
    unsigned volume = 0;
    // The device does not give a volume: the call returns a non-zero code instead of filling in
    // the variable.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutGetVolume(device, &volume), 8u);
    // The device is reset and then closed; the pointer is not used after the close.
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutReset(device), 0u);
    EXPECT_EQ(CNativeSoundsPlayer::MidiOutClose(device), 0u);
}

// The converter turns interleaved stereo floats of 8 bytes a frame into big-endian 16-bit samples
// of 4 bytes a frame, so the output always takes half the bytes of the input.
TEST(AudioUnitsConverterTest, TheOutputBufferGrowsOnceToTheLargestBuffer) {
    au::AudioStreamBasicDescription from;
    from.mSampleRate = 44100;
    from.mFormatID = au::kAudioFormatLinearPCM;
    from.mFormatFlags = au::kAudioFormatFlagIsFloat | au::kAudioFormatFlagIsPacked;
    from.mBytesPerFrame = from.mBytesPerPacket = 8;
    from.mFramesPerPacket = 1;
    from.mChannelsPerFrame = 2;
    from.mBitsPerChannel = 32;
    // The copy keeps the sample rate, the channels and the frames per packet equal; only the
    // sample format and the sizes that follow from it are changed.
    au::AudioStreamBasicDescription to = from;
    to.mFormatFlags =
        au::kAudioFormatFlagIsBigEndian | au::kAudioFormatFlagIsSignedInteger | au::kAudioFormatFlagIsPacked;
    to.mBytesPerFrame = to.mBytesPerPacket = 4;
    to.mBitsPerChannel = 16;
    CMacAudioConverter converter(&from, &to);
    ASSERT_TRUE(converter.IsValid());
    // 2,048 floats are 8,192 bytes or 1,024 stereo frames. The first conversion is told of only
    // half of them, the later ones of all.
    std::vector<float> samples(2048, 0.5f);
    samples[0] = 2.0f; // clamped
    samples[1] = -1.0f;
    au::AudioBufferList in;
    in.mNumberBuffers = 1;
    in.mBuffers[0].mNumberChannels = 2;
    in.mBuffers[0].mData = samples.data();
    // 4,096 bytes are 512 frames, which give 2,048 bytes of output.
    in.mBuffers[0].mDataByteSize = 4096;
    const au::AudioBufferList& out = converter.ConvertBuffer(in);
    EXPECT_EQ(out.mBuffers[0].mDataByteSize, 2048u);
    EXPECT_EQ(converter.GetCapacity(), 2048u) << "4,096 bytes fit the first buffer";
    const auto* bytes = static_cast<const unsigned char*>(out.mBuffers[0].mData);
    // 2.0 is clamped to 32,767, which is 0x7FFF with the high byte first. -1.0 gives 0x8001, or
    // -32,767, so the scale is 32,767 in both directions.
    EXPECT_EQ(bytes[0], 0x7F);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x80);
    EXPECT_EQ(bytes[3], 0x01);
    in.mBuffers[0].mDataByteSize = 8192;
    // The larger input makes the buffer grow to 4,096 bytes. The address is taken after this
    // growth, so the next line can tell whether an equal input uses the same memory again. A
    // pointer from an earlier conversion must not be kept across a larger one.
    const void* first = converter.ConvertBuffer(in).mBuffers[0].mData;
    EXPECT_EQ(converter.GetCapacity(), 4096u);
    EXPECT_EQ(converter.ConvertBuffer(in).mBuffers[0].mData, first) << "reused";
    au::AudioBufferList two = in;
    two.mNumberBuffers = 2;
    // A list of two buffers is not converted: the caller gets a reference to its own list back.
    EXPECT_EQ(&converter.ConvertBuffer(two), &two);
}

TEST_F(AudioUnitsTest, TheRecordingStartsAtTheFirstSoundAndReadsAsAiff) {
    CAudioComponentDoubles doubles;
    Store(CAudioUnitsHost::kChainSetting, "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764");
    QTemporaryDir dir;
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    // No folder: no file, and the export would fail at its start.
    device.CreatePlaybackWriter(CString("nofolder.aiff"));
    // A writer object exists even when its file could not be made, so a non-null pointer does not
    // mean that anything is recorded; HasFile and OnStart tell.
    auto* noFile = static_cast<CAiffFileWriter*>(device.GetPlaybackWriter());
    ASSERT_NE(noFile, nullptr);
    EXPECT_FALSE(noFile->HasFile());
    EXPECT_FALSE(noFile->OnStart(nullptr));
    // The failed writer is removed before the next one is created, as the device hands out one
    // playback writer at a time.
    device.DeletePlaybackWriter();

    const QString path = dir.filePath("take.aiff");
    device.CreatePlaybackWriter(CString(path));
    ASSERT_NE(device.GetPlaybackWriter(), nullptr);
    // A rest first: the output renders silence, which the file leaves out.
    const std::uint64_t before = doubles.RenderedBuffers();
    while (doubles.RenderedBuffers() < before + 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A note-on for key 60 at velocity 0x64 = 100; the message with status 0x80 below releases it
    // half a second later.
    device.OnMidiMessage(0x00643C90);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    device.OnMidiMessage(0x00003C80);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto* writer = static_cast<CAiffFileWriter*>(device.GetPlaybackWriter());
    // Read before the writer is deleted, because the count goes with it. Zero means that the file
    // has no gaps from buffers the writer could not take.
    EXPECT_EQ(writer->DroppedBuffers(), 0u);
    // Deleting the writer finishes the file, so the file is opened for reading only after this.
    device.DeletePlaybackWriter();
    device.Finalize();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The header and more than 512 frames, which also makes the fixed offsets read below valid.
    ASSERT_GT(bytes.size(), 54 + 4 * 512);
    EXPECT_EQ(bytes.left(4), "FORM");
    EXPECT_EQ(bytes.mid(8, 4), "AIFF");
    // The first frame after the header is already sound.
    const auto first =
        static_cast<std::int16_t>((static_cast<unsigned char>(bytes[54]) << 8) | static_cast<unsigned char>(bytes[55]));
    const auto second =
        static_cast<std::int16_t>((static_cast<unsigned char>(bytes[58]) << 8) | static_cast<unsigned char>(bytes[59]));
    EXPECT_TRUE(first != 0 || second != 0) << bytes.mid(54, 16).toHex().toStdString();
    // The note and the wait after it last about 0.6 seconds. The bounds allow for slow timers.
    const double seconds = (bytes.size() - 54) / (44100.0 * 4);
    EXPECT_GT(seconds, 0.4);
    EXPECT_LT(seconds, 1.5);
    // An independent reader checks the header where it is installed; without it the checks above
    // still stand.
    if (!QStandardPaths::findExecutable("soxi").isEmpty()) {
        QProcess soxi;
        soxi.start("soxi", {path});
        ASSERT_TRUE(soxi.waitForFinished(30000));
        const QString info = QString::fromUtf8(soxi.readAllStandardOutput());
        EXPECT_TRUE(info.contains("Sample Rate    : 44100")) << info.toStdString();
        EXPECT_TRUE(info.contains("Channels       : 2")) << info.toStdString();
        EXPECT_TRUE(info.contains("16-bit")) << info.toStdString();
    }
}

TEST_F(AudioUnitsTest, AnEditorIsMadeOnceAndRemembersItsSize) {
    CAudioComponentDoubles doubles;
    Store(CAudioUnitsHost::kChainSetting, "Apple: DLSMusicDevice|3|1635085685|1684828960|1634758764");
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    // Unit 0 is the instrument and unit 1 the output, in the order of the host's chain.
    ASSERT_TRUE(device.OpenEditor(0, nullptr));
    EXPECT_TRUE(device.IsEditorOpen(0));
    EXPECT_FALSE(device.OpenEditor(1, nullptr)) << "the output has no editor";
    ASSERT_TRUE(device.CloseEditor(0));
    EXPECT_FALSE(device.IsEditorOpen(0));
    CAudioUnitsViewSizesManager sizes;
    // The manager works on what it read last, so Load is repeated after each step that may have
    // changed the stored text.
    sizes.Load();
    EXPECT_FALSE(sizes.ContainsSize("Apple: DLSMusicDevice")) << "hiding remembers nothing";
    // A plug-in without a remembered size: clearing the editors stores the window's real size.
    device.Finalize();
    sizes.Load();
    EXPECT_TRUE(sizes.ContainsSize("Apple: DLSMusicDevice"));
    ASSERT_TRUE(device.Initialize());
    // An entry is the plug-in's name, the width and the height. It is stored before the editor
    // opens, because the size is applied when the window is made.
    Store(CAudioUnitsViewSizesManager::kPropertyId, "Apple: DLSMusicDevice|700|520");
    ASSERT_TRUE(device.OpenEditor(0, nullptr));
    QWidget* window = nullptr;
    // The device does not hand out the window, so it is found among the top-level widgets by its
    // title. Hidden ones are passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == "Apple: DLSMusicDevice")
            window = top;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(700, 520));
    EXPECT_TRUE(window->windowFlags() & Qt::Tool);
    EXPECT_NE(window->findChild<QLabel*>(), nullptr);
    // The new size differs from the stored 700 by 520, so the last check can only pass if the size
    // was written again when the editors were cleared.
    window->resize(720, 540);
    device.Finalize();
    sizes.Load();
    EXPECT_EQ(sizes.GetSize("Apple: DLSMusicDevice"), CSize(720, 540)) << "saved when the device clears its editors";
}

TEST_F(AudioUnitsTest, AVersion3EditorComesFromTheControllerItDelivers) {
    CAudioComponentDoubles doubles(CAudioComponentDoubles::kV3OutOfProcess | CAudioComponentDoubles::kOutput);
    // The subtype 1382904933 is the code Rmte, the same out-of-process component that an earlier
    // test creates directly.
    Store(CAudioUnitsHost::kChainSetting, "Test: Remote|3|1635085685|1382904933|1415934836");
    CAudioUnitsDevice device;
    ASSERT_TRUE(device.Initialize());
    ASSERT_TRUE(device.OpenEditor(0, nullptr));
    bool found = false;
    // The label is the content of the editor, so a window that opened with the right title but
    // without the view does not count.
    for (QWidget* top : QApplication::topLevelWidgets())
        found |= top->isVisible() && top->windowTitle() == "Test: Remote" && top->findChild<QLabel*>();
    EXPECT_TRUE(found);
    // Clears the editor while the doubles it came from still exist.
    device.Finalize();
}

// Runs the chain dialog and hands it to the steps, which must close it.
void RunChainDialog(CAudioUnitsPlaybackSetupDialog& dialog, std::function<void(QWidget*)> steps) {
    nvtest::ModalAnswerer answerer;
    answerer.Handle([steps](QWidget* shown) { QTimer::singleShot(0, shown, [shown, steps] { steps(shown); }); });
    dialog.DoModal();
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

// Gives null when there is no button of that name. The callers use the result at once, so the
// names must match those in the dialog.
QPushButton* Named(QWidget* shown, const char* name) {
    return shown->findChild<QPushButton*>(name);
}

TEST_F(AudioUnitsTest, TheChainDialogReadsLinesKeepsTheInstrumentFirstAndWritesWhatItShows) {
    CAudioComponentDoubles doubles(CAudioComponentDoubles::kInstrument | CAudioComponentDoubles::kEffect |
                                   CAudioComponentDoubles::kSecondInstrument);
    // The dialog also reads the older-looking plain form: one plug-in a line as three numbers,
    // with a line feed after each.
    const std::string dls = "1635085685 1684828960 1634758764\n";
    const std::string delay = "1635083896 1684368505 1415934836\n";
    // The text's last line has no line feed, so it is not read.
    Store(CAudioUnitsHost::kChainSetting, dls + delay + delay.substr(0, delay.size() - 1));
    CAudioUnitsPlaybackSetupDialog dialog;
    RunChainDialog(dialog, [&](QWidget* shown) {
        auto* list = shown->findChild<QListWidget*>("listWidget");
        EXPECT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        EXPECT_FALSE(Named(shown, "moveUpButton")->isEnabled()) << "the instrument stays first";
        EXPECT_FALSE(Named(shown, "moveDownButton")->isEnabled()) << "nothing below";
        EXPECT_TRUE(Named(shown, "changeButton")->isEnabled());
        // The effect is removed first and the instrument after it, which leaves the list empty
        // before OK is pressed.
        Named(shown, "removeButton")->click();
        list->setCurrentRow(0);
        Named(shown, "removeButton")->click();
        EXPECT_EQ(list->count(), 0);
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(Stored(CAudioUnitsHost::kChainSetting), "") << "removing all and applying writes the empty text";

    // With a line feed after every line all three entries are read, and the repeated effect is
    // kept as an entry of its own.
    Store(CAudioUnitsHost::kChainSetting, dls + delay + delay);
    CAudioUnitsPlaybackSetupDialog three;
    QStringList firstTypes, addTypes;
    nvtest::ModalAnswerer answerer;
    // The handlers answer modal windows in the order they were added: this one takes the dialog,
    // and the two added below take the sheets that its Change and Add buttons open.
    answerer.Handle([&](QWidget* shown) {
        QTimer::singleShot(0, shown, [&, shown] {
            auto* list = shown->findChild<QListWidget*>("listWidget");
            // The middle entry can go down past its twin but not up, as that would push the
            // instrument out of first place.
            list->setCurrentRow(1);
            EXPECT_TRUE(Named(shown, "moveDownButton")->isEnabled());
            EXPECT_FALSE(Named(shown, "moveUpButton")->isEnabled());
            list->setCurrentRow(0);
            // The click returns only when the sheet has been closed, so the steps after it act on
            // the dialog again.
            Named(shown, "changeButton")->click(); // the sheet, answered below
            Named(shown, "addButton")->click();    // and again
            // Default replaces the whole list, which is why three entries become one.
            Named(shown, "defaultButton")->click();
            EXPECT_EQ(list->count(), 1);
            EXPECT_EQ(list->item(0)->text(), "Apple: DLSMusicDevice");
            EXPECT_TRUE(three.IsModified());
            // Cancelled on purpose: the change shows in IsModified, but this part tests the sheets
            // and not the storing.
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
    });
    // Makes a handler that notes the types a sheet offers and then cancels it, so the chain stays
    // as it was. The pointer is captured by value, because the parameter is gone by the time the
    // handler runs.
    const auto typesOf = [](QStringList* into) {
        return [into](QWidget* sheet) {
            auto* types = sheet->findChild<QComboBox*>("unitTypeComboBox");
            for (int i = 0; i < types->count(); ++i)
                into->append(types->itemText(i));
            sheet->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        };
    };
    // Added in the order of the clicks, Change before Add, and before DoModal, since nothing can
    // be added while that call blocks. Swapping the two would swap the lists compared below.
    answerer.Handle(typesOf(&firstTypes));
    answerer.Handle(typesOf(&addTypes));
    three.DoModal();
    EXPECT_EQ(firstTypes, QStringList{"Music Device"}) << "changing the first entry chooses the instrument";
    // A further entry may be anything but an instrument, which keeps the chain at the one
    // instrument the host accepts.
    EXPECT_EQ(addTypes, (QStringList{"Music Effect", "Format Converter", "Effect"}));
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

} // namespace audio_units_test
