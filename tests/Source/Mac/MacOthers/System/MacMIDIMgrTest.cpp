// The MIDI port manager over a library without a MIDI system: the bytes a message word sends, what a port cannot
// carry, capabilities, opening and closing ports, the library's errors kept inside, received input, and the real
// library on a machine without a sequencer.
#include "Source/Mac/MacOthers/System/MacMIDIMgr.h"
#include "tests/support/FakeMidiPortLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace mac_midi_mgr_test {

using namespace nv;
using nvtest::FakeMidiPortLibrary;
using Bytes = std::vector<unsigned char>;

// Gives each test a fake library with two output ports and a manager on top of it. The manager is
// not initialised here, so that tests can first change the ports or choose which library calls
// throw.
class MacMIDIMgrTest : public ::testing::Test {
protected:
    MacMIDIMgrTest() : manager(&library) { library.outPorts = {"Synth A", "Synth B"}; }

    // Declared before the manager, so it is constructed first and destroyed last; the manager is
    // given its address and must not outlive it.
    FakeMidiPortLibrary library;
    CMacMIDIMgr manager;
};

TEST_F(MacMIDIMgrTest, TheManagerIsTheOneInstanceAndTheFrameworksManagerWhileItExists) {
    EXPECT_EQ(CMacMIDIMgr::sm_manager, &manager);
    EXPECT_EQ(GetMidiDeviceManager(), &manager);
    {
        FakeMidiPortLibrary other;
        // A newer manager takes over the global pointer. Its end clears the pointer and does not
        // bring back the older manager, although that one still exists.
        CMacMIDIMgr second(&other);
        EXPECT_EQ(CMacMIDIMgr::sm_manager, &second);
    }
    EXPECT_EQ(CMacMIDIMgr::sm_manager, nullptr);
    EXPECT_EQ(GetMidiDeviceManager(), nullptr);
}

TEST_F(MacMIDIMgrTest, InitializeMakesTheInputAndOutputClientsUnderTheirNames) {
    ASSERT_TRUE(manager.Initialize());
    ASSERT_NE(manager.m_pIn, nullptr);
    ASSERT_NE(manager.m_pOut, nullptr);
    EXPECT_EQ(library.Find(manager.m_pIn)->name, "NVMIDIIn");
    EXPECT_EQ(library.Find(manager.m_pIn)->queueLimit, 100u);
    EXPECT_EQ(library.Find(manager.m_pOut)->name, "NVMIDIOut");
    EXPECT_EQ(manager.OutGetNumDevs(), 2u);
    // Input ports are never offered.
    library.inPorts = {"Keyboard"};
    // The count stays 0 with an input port present, yet the port can be described and opened by
    // index, as later tests do.
    EXPECT_EQ(manager.InGetNumDevs(), 0u);
    // A second initialisation replaces both clients.
    ASSERT_TRUE(manager.Initialize());
    // The old clients are deleted input first, then output.
    EXPECT_EQ(library.deleted, (std::vector<std::string>{"NVMIDIIn", "NVMIDIOut"}));
}

TEST_F(MacMIDIMgrTest, WithoutAMidiSystemTheManagerRunsWithoutClientsAndRefusesEveryPort) {
    // Only the output client fails to be made, but the input client does not survive either: the
    // manager keeps both or none.
    library.throwing = {"CreateOutClient"};
    EXPECT_TRUE(manager.Initialize());
    EXPECT_EQ(manager.m_pIn, nullptr);
    EXPECT_EQ(manager.m_pOut, nullptr);
    EXPECT_EQ(manager.OutGetNumDevs(), 0u);
    RtMidiOut* out = nullptr;
    // Without a client, opening answers NOMEM while the capabilities call answers the general
    // error.
    EXPECT_EQ(manager.OutOpen(&out, 0, 0, 0, 0), MMSYSERR_NOMEM);
    tagMIDIOUTCAPSA caps{};
    EXPECT_EQ(manager.OutGetDevCaps(0, &caps, sizeof(caps)), MMSYSERR_ERROR);
}

TEST_F(MacMIDIMgrTest, MessageSizesFollowTheStatusByte) {
    struct Case {
        unsigned status;
        unsigned size;
    };
    // The size counts the status byte. Values below 0x80 are data bytes and give 0, as do 0xF0,
    // which starts a message of open length, and 0xF4 and 0xF5. For channel messages the high half
    // of the byte decides: 0xC0 to 0xDF take one data byte, the others two.
    const Case cases[] = {{0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xB5, 3}, {0xC0, 2},
                          {0xDF, 2}, {0xE3, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2},
                          {0xF4, 0}, {0xF5, 0}, {0xF6, 1}, {0xF8, 1}, {0xFF, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CMacMIDIMgr::GetMsgSize(static_cast<unsigned char>(c.status)), c.size) << std::hex << c.status;
}

TEST_F(MacMIDIMgrTest, AMessageWordSendsItsBytesLowFirstWithoutTheEngineDevice) {
    ASSERT_TRUE(manager.Initialize());
    RtMidiOut* out = nullptr;
    ASSERT_EQ(manager.OutOpen(&out, 1, 0, 0, 0), MMSYSERR_NOERROR);
    // Taken from the low end, 0x05403C90 gives 90, 3C, 40 and 05. Status 0x90 has size 3, so the
    // top byte, 05, is never sent.
    EXPECT_EQ(manager.OutShortMsg(out, 0x05403C90), MMSYSERR_NOERROR); // note-on for engine device 5
    // Size 2 for status 0xC5 sends C5 and 20 and leaves out the two zero bytes above them.
    EXPECT_EQ(manager.OutShortMsg(out, 0x000020C5), MMSYSERR_NOERROR); // program change
    EXPECT_EQ(manager.OutShortMsg(out, 0x000000F8), MMSYSERR_NOERROR); // clock
    ASSERT_EQ(library.sent.size(), 3u);
    EXPECT_EQ(library.sent[0].bytes, (Bytes{0x90, 0x3C, 0x40}));
    EXPECT_EQ(library.sent[1].bytes, (Bytes{0xC5, 0x20}));
    EXPECT_EQ(library.sent[2].bytes, (Bytes{0xF8}));
    EXPECT_EQ(library.sent[0].client->openPort, 1);
    EXPECT_EQ(library.sent[0].client->portName, "NVMIDIPort");

    // What a port cannot carry is refused with 70 and nothing is sent.
    for (unsigned word : {0xF0u, 0xF4u, 0xF5u, 0x3Cu})
        EXPECT_EQ(manager.OutShortMsg(out, word), MIDIERR_INVALIDDATA) << std::hex << word;
    EXPECT_EQ(library.sent.size(), 3u);
    // A null handle is answered with the general error, not the invalid-data code used for words
    // that cannot be sent.
    EXPECT_EQ(manager.OutShortMsg(nullptr, 0x90), MMSYSERR_ERROR);
}

TEST_F(MacMIDIMgrTest, CapabilitiesCarryTheNameCutTo31CharactersAndOnlyTheBytesAskedFor) {
    library.outPorts = {std::string(40, 'x'), "Short"};
    ASSERT_TRUE(manager.Initialize());
    tagMIDIOUTCAPSA caps;
    // The fill pattern makes bytes the call did not write recognisable afterwards.
    std::memset(&caps, 0xAA, sizeof(caps));
    ASSERT_EQ(manager.OutGetDevCaps(0, &caps, sizeof(caps)), MMSYSERR_NOERROR);
    // The name is cut from 40 characters to 31, which leaves room for the terminator; reading it
    // as a C string depends on that.
    EXPECT_EQ(std::string(caps.szPname), std::string(31, 'x'));
    EXPECT_EQ(caps.wTechnology, 1);
    EXPECT_EQ(caps.dwSupport, 0u);
    EXPECT_EQ(caps.wDeviceKind, 0);

    std::memset(&caps, 0xAA, sizeof(caps));
    EXPECT_EQ(manager.OutGetDevCaps(1, &caps, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(static_cast<unsigned char>(caps.szPname[0]), 0xAA); // size 0 writes nothing
    EXPECT_EQ(manager.OutGetDevCaps(1, &caps, 4), MMSYSERR_NOERROR);
    // Four bytes hold "Shor" without a terminator, so the string is built with an explicit length.
    // The next byte still has the fill pattern.
    EXPECT_EQ(std::string(caps.szPname, 4), "Shor");
    EXPECT_EQ(static_cast<unsigned char>(caps.szPname[4]), 0xAA);
    // A size above the structure's limit is refused outright rather than clamped. The limit
    // differs by direction: 45 is too much for an output port, 37 for an input port.
    EXPECT_EQ(manager.OutGetDevCaps(1, &caps, 45), MMSYSERR_INVALPARAM);
    EXPECT_EQ(manager.OutGetDevCaps(1, nullptr, 44), MMSYSERR_INVALPARAM);

    library.inPorts = {"Keyboard"};
    tagMIDIINCAPSA in{};
    EXPECT_EQ(manager.InGetDevCaps(0, &in, 36), MMSYSERR_NOERROR);
    EXPECT_EQ(std::string(in.szPname), "Keyboard");
    EXPECT_EQ(manager.InGetDevCaps(0, &in, 37), MMSYSERR_INVALPARAM);
}

TEST_F(MacMIDIMgrTest, APortPastTheListIsRefusedAndTheLibrarysErrorsStayInside) {
    ASSERT_TRUE(manager.Initialize());
    RtMidiOut* out = nullptr;
    tagMIDIOUTCAPSA caps{};
    // With two ports the valid indexes are 0 and 1, so 2 is the first one refused. The out pointer
    // stays null on this failure.
    EXPECT_EQ(manager.OutOpen(&out, 2, 0, 0, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(manager.OutGetDevCaps(2, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(out, nullptr);

    // A port that vanished: the library throws, the manager answers 1.
    library.throwing = {"OpenPort", "GetPortName"};
    // The index is valid this time, so the answer is the general error and not the bad device
    // code.
    EXPECT_EQ(manager.OutOpen(&out, 0, 0, 0, 0), MMSYSERR_ERROR);
    EXPECT_EQ(manager.OutGetDevCaps(0, &caps, sizeof(caps)), MMSYSERR_ERROR);
    library.throwing.clear();
    ASSERT_EQ(manager.OutOpen(&out, 0, 0, 0, 0), MMSYSERR_NOERROR);
    library.throwing = {"SendMessage"};
    EXPECT_EQ(manager.OutShortMsg(out, 0x403C90), MMSYSERR_ERROR);
    library.throwing = {"GetPortCount"};
    // A count has no room for an error code, so a throwing library reads as no ports.
    EXPECT_EQ(manager.OutGetNumDevs(), 0u);

    // Flags are refused before anything is opened; OutOpenRtMidi checks its handle pointer.
    library.throwing.clear();
    EXPECT_EQ(manager.OutOpen(&out, 0, 0, 0, 1), MMSYSERR_ERROR);
    EXPECT_EQ(manager.OutOpenRtMidi(nullptr, 0, 0, 0, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(manager.OutGetVolume(out, nullptr), MMSYSERR_NOTSUPPORTED);
    EXPECT_EQ(manager.OutSetVolume(out, 0), MMSYSERR_NOTSUPPORTED);
    EXPECT_EQ(manager.OutReset(out), MMSYSERR_NOERROR);
}

TEST_F(MacMIDIMgrTest, EachFurtherPortGetsAClientOfItsOwnThatGoesWithItsClose) {
    ASSERT_TRUE(manager.Initialize());
    RtMidiOut* first = nullptr;
    RtMidiOut* second = nullptr;
    ASSERT_EQ(manager.OutOpen(&first, 0, 0, 0, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(manager.OutOpen(&second, 1, 0, 0, 0), MMSYSERR_NOERROR);
    // The first port uses the client made by Initialize. While that one is busy, the second open
    // has to create another client, since each client holds one port.
    EXPECT_EQ(first, manager.m_pOut);
    EXPECT_NE(second, first);
    EXPECT_EQ(library.Find(second)->name, "NVMIDIOut");
    // The missing data bytes are zero, so these are still whole three-byte messages; what matters
    // is which client carried each of them.
    manager.OutShortMsg(first, 0x90);
    manager.OutShortMsg(second, 0x80);
    ASSERT_EQ(library.sent.size(), 2u);
    EXPECT_EQ(library.sent[0].client->openPort, 0);
    EXPECT_EQ(library.sent[1].client->openPort, 1);

    EXPECT_EQ(manager.OutClose(second), MMSYSERR_NOERROR);
    EXPECT_EQ(library.Find(second), nullptr);
    // A closed client is never touched again.
    EXPECT_EQ(manager.OutShortMsg(second, 0x90), MMSYSERR_ERROR);
    EXPECT_EQ(manager.OutClose(first), MMSYSERR_NOERROR);
    // Unlike the extra client, the shared one is closed but not deleted, which lets the next open
    // reuse it.
    EXPECT_FALSE(library.IsPortOpen(first));
    // The shared client takes the next port again.
    RtMidiOut* again = nullptr;
    ASSERT_EQ(manager.OutOpen(&again, 1, 0, 0, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(again, manager.m_pOut);
}

// One recorded callback. The fifth argument of the callback is not kept.
struct InputCall {
    RtMidiIn* client;
    unsigned kind;
    unsigned long long instance;
    unsigned long long message;
};
// The callback is a plain function without access to the test object, so it records into a global,
// which the test clears before each phase.
std::vector<InputCall> g_inputCalls;

void RecordInput(RtMidiIn* client, unsigned kind, unsigned long long instance, unsigned long long message,
                 unsigned long long) {
    g_inputCalls.push_back(InputCall{client, kind, instance, message});
}

TEST_F(MacMIDIMgrTest, InputOpensWithACallbackAndPacksOnlyWholeMessages) {
    library.inPorts = {"Keyboard"};
    ASSERT_TRUE(manager.Initialize());
    g_inputCalls.clear();
    RtMidiIn* in = nullptr;
    // The open call takes the callback as an integer, in the style of the Windows multimedia
    // functions, so the function address is cast.
    const auto callback = reinterpret_cast<unsigned long long>(&RecordInput);
    // Three refusals, one argument at a time: no callback flag, no callback address, and index 1
    // when there is a single port. None of them may run the callback.
    EXPECT_EQ(manager.InOpen(&in, 0, callback, 7, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(manager.InOpen(&in, 0, 0, 7, CALLBACK_FUNCTION), MMSYSERR_INVALPARAM);
    EXPECT_EQ(manager.InOpen(&in, 1, callback, 7, CALLBACK_FUNCTION), MMSYSERR_BADDEVICEID);
    EXPECT_TRUE(g_inputCalls.empty());
    ASSERT_EQ(manager.InOpen(&in, 0, callback, 7, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
    // The open notice has already arrived when InOpen returns, and it carries the instance value 7
    // given by the caller.
    ASSERT_EQ(g_inputCalls.size(), 1u);
    EXPECT_EQ(g_inputCalls[0].kind, MIM_OPEN);
    EXPECT_EQ(g_inputCalls[0].instance, 7u);
    EXPECT_EQ(g_inputCalls[0].client, in);

    EXPECT_EQ(manager.InStart(nullptr), MMSYSERR_INVALPARAM);
    ASSERT_EQ(manager.InStart(in), MMSYSERR_NOERROR);
    g_inputCalls.clear();
    library.Receive({0x91, 0x40, 0x50});
    library.Receive({0x91, 0x40});       // cut short: dropped
    library.Receive({0xC2, 0x05, 0x99}); // a program change packs its two bytes
    library.Receive({0xF0, 0x01, 0xF7}); // refused status
    library.Receive({});
    ASSERT_EQ(g_inputCalls.size(), 2u);
    EXPECT_EQ(g_inputCalls[0].kind, MIM_DATA);
    // The first byte goes lowest: 0x91 + (0x40 << 8) + (0x50 << 16) = 0x504091.
    EXPECT_EQ(g_inputCalls[0].message, 0x504091u);
    // Status 0xC2 has size 2, so the third byte, 0x99, is ignored and the word is 0x05C2.
    EXPECT_EQ(g_inputCalls[1].message, 0x05C2u);

    ASSERT_EQ(manager.InStop(in), MMSYSERR_NOERROR);
    g_inputCalls.clear();
    library.Receive({0x91, 0x40, 0x50});
    // Stopping ends delivery while the port is still open; InClose then closes it.
    EXPECT_TRUE(g_inputCalls.empty());
    EXPECT_EQ(manager.InClose(in), MMSYSERR_NOERROR);
    EXPECT_FALSE(library.IsPortOpen(in));
}

TEST(MacMIDIMgrRealLibrary, InitializesAndCountsPortsWhetherOrNotASequencerExists) {
    // On a machine without an ALSA sequencer (a container) the real library cannot make its clients; the manager
    // still starts, with no ports. With a sequencer it lists what ALSA has.
    CMacMIDIMgr manager;
    EXPECT_TRUE(manager.Initialize());
    const unsigned ports = manager.OutGetNumDevs();
    if (!manager.m_pOut) {
        EXPECT_EQ(ports, 0u);
    }
    RtMidiOut* out = nullptr;
    // The index equals the port count, one past the last, so opening fails with or without a
    // sequencer. The code differs between the two cases, hence the check for anything but success.
    EXPECT_NE(manager.OutOpen(&out, ports, 0, 0, 0), MMSYSERR_NOERROR);
}

} // namespace mac_midi_mgr_test
