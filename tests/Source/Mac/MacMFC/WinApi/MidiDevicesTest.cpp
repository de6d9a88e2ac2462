/*
 * Checks that the MIDI port functions are a thin layer over one replaceable device manager.
 * Without a manager they answer with fixed values, and with one they pass their arguments on and
 * return its result. The manager is shared by the whole process, so each test that changes it has
 * to put the earlier one back, either through the fixture or through the lifetime of the fake.
 */
#include "Source/Mac/MacMFC/WinApi/MidiDevices.h"

#include "tests/support/FakeMidiDeviceManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace nv {
namespace {

// These addresses are made up. They serve only to be compared and must not be dereferenced.
RtMidiOut* const kOut = reinterpret_cast<RtMidiOut*>(0x1000);
RtMidiIn* const kIn = reinterpret_cast<RtMidiIn*>(0x2000);
// The bytes are packed from the low end: 0x90 is the status, 0x3C is note 60 and 0x40 is velocity
// 64.
constexpr unsigned kNoteOn = 0x00403C90; // note 60, velocity 64, channel 1

// Takes the manager away for one test. The old pointer is saved before it is cleared, and TearDown
// restores it even when the test fails.
struct WithoutManager : testing::Test {
    void SetUp() override {
        m_saved = GetMidiDeviceManager();
        SetMidiDeviceManager(nullptr);
    }
    void TearDown() override { SetMidiDeviceManager(m_saved); }
    IMidiDeviceManager* m_saved = nullptr;
};

TEST_F(WithoutManager, PortFunctionsFailAndThereAreNoDevices) {
    RtMidiOut* out = nullptr;
    RtMidiIn* in = nullptr;
    unsigned volume = 0;
    struct Case {
        const char* name;
        std::function<unsigned()> call;
        unsigned expected;
    };
    // The two counting functions answer 0, meaning no devices, while the others answer 1 as an
    // error code.
    const Case cases[] = {
        {"midiOutGetNumDevs", [] { return midiOutGetNumDevs(); }, 0},
        {"midiInGetNumDevs", [] { return midiInGetNumDevs(); }, 0},
        {"midiOutShortMsg", [] { return midiOutShortMsg(kOut, kNoteOn); }, 1},
        {"midiOutOpen", [&] { return midiOutOpen(&out, 0, 0, 0, 0); }, 1},
        {"midiOutClose", [] { return midiOutClose(kOut); }, 1},
        {"midiOutReset", [] { return midiOutReset(kOut); }, 1},
        {"midiOutGetVolume", [&] { return midiOutGetVolume(kOut, &volume); }, 1},
        {"midiOutSetVolume", [] { return midiOutSetVolume(kOut, 0xFFFF); }, 1},
        {"midiInOpen", [&] { return midiInOpen(&in, 0, 1, 2, 0x30000); }, 1},
        {"midiInClose", [] { return midiInClose(kIn); }, 1},
        {"midiInStart", [] { return midiInStart(kIn); }, 1},
        {"midiInStop", [] { return midiInStop(kIn); }, 1},
        {"midiInReset", [] { return midiInReset(kIn); }, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
    // A failed open leaves the caller's handle untouched.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(in, nullptr);
}

TEST_F(WithoutManager, CapabilityQueriesCheckTheRecordFirst) {
    tagMIDIOUTCAPSA outCaps{};
    tagMIDIINCAPSA inCaps{};
    struct Case {
        const char* name;
        std::function<unsigned()> call;
        unsigned expected;
    };
    // The record is checked before the manager is looked for. A null record or a size one byte too
    // large (45 for output, 37 for input) gives 11, and size 0 succeeds with nothing to fill. Only
    // a usable request gets as far as the missing manager and gives 1.
    const Case cases[] = {
        {"out, null record", [] { return midiOutGetDevCapsA(0, nullptr, 44); }, 11},
        {"out, size above the record", [&] { return midiOutGetDevCapsA(0, &outCaps, 45); }, 11},
        {"out, size 0", [&] { return midiOutGetDevCapsA(0, &outCaps, 0); }, 0},
        {"out, whole record", [&] { return midiOutGetDevCapsA(0, &outCaps, 44); }, 1},
        {"in, null record", [] { return midiInGetDevCaps(0, nullptr, 36); }, 11},
        {"in, size above the record", [&] { return midiInGetDevCaps(0, &inCaps, 37); }, 11},
        {"in, size 0", [&] { return midiInGetDevCaps(0, &inCaps, 0); }, 0},
        {"in, whole record", [&] { return midiInGetDevCaps(0, &inCaps, 36); }, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
}

TEST(MidiDevices, EveryFunctionForwardsItsArgumentsUnchangedAndAnswersTheManagersResult) {
    nvtest::FakeMidiDeviceManager fake;
    // No answer given without a manager is 70, so this value can only have come from the fake.
    fake.result = 70;
    fake.outPort = kOut;
    fake.inPort = kIn;
    RtMidiOut* out = nullptr;
    RtMidiIn* in = nullptr;
    unsigned volume = 0;
    tagMIDIOUTCAPSA outCaps{};
    tagMIDIINCAPSA inCaps{};
    // The fake records arguments as numbers, so the address of a record is turned into one for
    // comparison.
    const auto addr = [](const void* p) { return reinterpret_cast<unsigned long long>(p); };

    using Call = nvtest::FakeMidiDeviceManager::Call;
    struct Case {
        std::function<unsigned()> call;
        Call expected;
    };
    // Each expected call lists the operation, the port and then up to four numbers; those left out
    // keep their defaults. Capability queries have no port, so the device number comes first among
    // the numbers. The open calls have the address of the caller's handle variable in the port
    // field. The message 0x05403C90 has a non-zero top byte to show that it is passed on whole.
    const Case cases[] = {
        {[] { return midiOutGetNumDevs(); }, {"OutGetNumDevs"}},
        {[&] { return midiOutGetDevCapsA(3, &outCaps, 44); }, {"OutGetDevCaps", nullptr, 3, addr(&outCaps), 44}},
        {[&] { return midiOutGetVolume(kOut, &volume); }, {"OutGetVolume", kOut, addr(&volume)}},
        {[] { return midiOutSetVolume(kOut, 0x8000); }, {"OutSetVolume", kOut, 0x8000}},
        {[&] { return midiOutOpen(&out, 2, 0x11, 0x22, 0); }, {"OutOpen", &out, 2, 0x11, 0x22, 0}},
        {[] { return midiOutClose(kOut); }, {"OutClose", kOut}},
        {[] { return midiOutShortMsg(kOut, 0x05403C90); }, {"OutShortMsg", kOut, 0x05403C90}},
        {[] { return midiOutReset(kOut); }, {"OutReset", kOut}},
        {[] { return midiInGetNumDevs(); }, {"InGetNumDevs"}},
        {[&] { return midiInGetDevCaps(1, &inCaps, 36); }, {"InGetDevCaps", nullptr, 1, addr(&inCaps), 36}},
        {[&] { return midiInOpen(&in, 4, 0x33, 0x44, 0x30000); }, {"InOpen", &in, 4, 0x33, 0x44, 0x30000}},
        {[] { return midiInClose(kIn); }, {"InClose", kIn}},
        {[] { return midiInStart(kIn); }, {"InStart", kIn}},
        {[] { return midiInStop(kIn); }, {"InStop", kIn}},
        {[] { return midiInReset(kIn); }, {"InReset", kIn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.op);
        // Emptying the list each time lets the size check prove that one function makes exactly
        // one call to the manager.
        fake.calls.clear();
        EXPECT_EQ(c.call(), 70u);
        ASSERT_EQ(fake.calls.size(), 1u);
        const Call& got = fake.calls[0];
        EXPECT_EQ(got.op, c.expected.op);
        EXPECT_EQ(got.port, c.expected.port);
        EXPECT_EQ(got.a, c.expected.a);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.c, c.expected.c);
        EXPECT_EQ(got.d, c.expected.d);
    }
    // The handles the manager hands out reach the caller.
    EXPECT_EQ(out, kOut);
    EXPECT_EQ(in, kIn);
}

TEST(MidiDevices, RemovingTheManagerRestoresTheAnswersWithoutIt) {
    IMidiDeviceManager* before = GetMidiDeviceManager();
    {
        // Creating the fake installs it, and leaving the block puts the earlier manager back.
        nvtest::FakeMidiDeviceManager fake;
        // The result 0 differs from the 1 given without a manager, so it shows that the fake was
        // reached.
        fake.result = 0;
        EXPECT_EQ(midiOutShortMsg(kOut, kNoteOn), 0u);
        EXPECT_EQ(GetMidiDeviceManager(), &fake);
    }
    EXPECT_EQ(GetMidiDeviceManager(), before);
}

} // namespace
} // namespace nv
