// The engine's input side without ports: a recording opened with input mask 0 and fed through injected input
// (engine command 0x9E) or straight through the input handler, echo of recorded input, MIDI thru and its bounds.
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <algorithm>
#include <cstdlib>

namespace nvtest {
namespace {

using namespace nv;

unsigned Inject(unsigned message) {
    return FormatMidiGeneralMessage(0x9E, message);
}

class EngineInputTest : public MidiEngineFixture {
protected:
    std::vector<TIMEDEVENT> Recorded(unsigned long long buffer) {
        std::vector<TIMEDEVENT> events;
        TIMEDEVENT event{};
        while (GetEvent16(buffer, &event))
            events.push_back(event);
        return events;
    }
};

TEST_F(EngineInputTest, MaskZeroWithoutWaitingStartsTheTimerAtOnce) {
    const unsigned long long play = NewBuffer();
    const unsigned long long rec = NewBuffer();
    EXPECT_EQ(StartRecord16(10, nullptr, play, rec, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0), 1);
    EXPECT_EQ(bRecording, 1);
    EXPECT_EQ(timerstatus16, 1);
    EXPECT_EQ(bWaitFirstEvent, 0);
    // Nothing was recorded by the start itself.
    EXPECT_TRUE(Recorded(rec).empty());
    StopRecord16();
    EXPECT_EQ(bRecording, 0);
}

TEST_F(EngineInputTest, FirstInjectedMessageStartsTheTimerAndIsRecordedAtTheStart) {
    const unsigned long long play = NewBuffer();
    const unsigned long long rec = NewBuffer();
    // 96 ticks a second: a start at tick 96 is one second in.
    ASSERT_EQ(StartRecord16(10, nullptr, play, rec, 96, 0xFFFFFFFFu, 1, 0), 1);
    EXPECT_EQ(timerstatus16, 0);
    EXPECT_EQ(liRecStartTime, 1000);

    MidiMessage16(Inject(0x403C90), 0);
    EXPECT_EQ(timerstatus16, 1);
    MidiMessage16(Inject(0x003C80), 0);

    const std::vector<TIMEDEVENT> events = Recorded(rec);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].liTime, 96);
    EXPECT_EQ(events[0].dwMsg[0], 0x403C90u);
    EXPECT_EQ(events[0].dwMsg[1], 0x403C90u);
    EXPECT_EQ(events[1].dwMsg[0], 0x003C80u);
    EXPECT_GE(events[1].liTime, 96);
    // The play time runs from the recording start.
    EXPECT_LE(std::llabs(EngineNow16() - liTimePlayOffset - 1000), 50);
    // One input notice covers both messages while the recording state has not drained the buffer.
    const std::vector<std::string> lines = Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "input 0 0"), 1);
}

TEST_F(EngineInputTest, RecordedInputIsEchoedOnTheEchoChannelAndRecordedUnchanged) {
    const unsigned long long play = NewBuffer();
    const unsigned long long rec = NewBuffer();
    EnableSound16(0x3);
    CMidiTimerDll::ChangeTimerFlags(0x40, 0x40);
    CMidiTimerDll::ChangeEchoDevChan(1, 3);
    ASSERT_EQ(bEchoDev, 1);
    ASSERT_EQ(bEchoChan, 3);
    ASSERT_EQ(StartRecord16(10, nullptr, play, rec, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0), 1);
    ClearLog();

    MidiMessage16(Inject(0x403C90), 0);
    MidiMessage16(Inject(0xF8), 0);

    EXPECT_EQ(devices.Messages(0), (std::vector<unsigned>{0x403C93u}));
    const std::vector<TIMEDEVENT> events = Recorded(rec);
    ASSERT_EQ(events.size(), 1u) << "a clock message is not recorded";
    EXPECT_EQ(events[0].dwMsg[0], 0x403C90u);
}

TEST_F(EngineInputTest, InputAfterTheEndIsRecordedAsAStopAtTheEnd) {
    const unsigned long long rec = NewBuffer();
    ASSERT_EQ(StartRecord16(0, nullptr, 0, rec, 0xFFFFFFFFu, 192, 0, 0), 1);
    EXPECT_EQ(liRecEndTime, 2000);
    // Port 2 at five seconds in.
    midiInputHandler(InjectedInputClient16(), MIM_DATA, 2, 0x403C90, 5000);
    const std::vector<TIMEDEVENT> events = Recorded(rec);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].dwMsg[0], 0x020000FCu);
    EXPECT_EQ(events[0].liTime, 192);
}

TEST_F(EngineInputTest, StoppingARecordingBringsBackTheEchoThatRanBefore) {
    ASSERT_EQ(StartEcho16(0x1, 0x2), 1);
    EXPECT_EQ(echoOutputDevices, 0x2u);
    const unsigned long long rec = NewBuffer();
    // The recording plays on the same device; the start closes echo's own ports and devices.
    dwDeviceMask = 0x2;
    ASSERT_EQ(StartRecord16(0, nullptr, 0, rec, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0), 1);
    // Recorded input goes on reaching the echo devices meanwhile.
    EXPECT_EQ(echoOutputDevices, 0x2u);
    ClearLog();
    MidiMessage16(Inject(0x403C90), 0);
    EXPECT_EQ(devices.Messages(0), (std::vector<unsigned>{0x403C90u}));

    StopRecord16();
    EXPECT_EQ(echoOutputDevices, 0x2u);
    EXPECT_EQ(echoStoredOutputDevices, 0x2u);
    EXPECT_EQ(echoStoredInputDevices, 0x1u);
    EXPECT_EQ(StopEcho16(), 1);
    EXPECT_EQ(echoOutputDevices, 0u);
}

// Loops over devices stay inside the 32-slot table: echo to "every device" with no device visited yet, and thru
// to a mask of every bit.
TEST_F(EngineInputTest, EchoAndThruStayInsideTheDeviceTable) {
    const unsigned long long rec = NewBuffer();
    EnableSound16(0);
    ASSERT_EQ(wNumDevs, 0);
    ASSERT_EQ(bEchoDev, 255);
    bEchoInput = 1;
    ASSERT_EQ(StartRecord16(0, nullptr, 0, rec, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0), 1);
    ClearLog();
    midiInputHandler(InjectedInputClient16(), MIM_DATA, 0, 0x403C90, 10);
    EXPECT_TRUE(devices.Messages(0).empty());

    EnableSound16(0x7);
    echoOutputDevices = 0xFFFFFFFFu;
    ClearLog();
    midiInputEchoHandler(nullptr, MIM_DATA, 0, 0x403C91, 0);
    EXPECT_EQ(devices.Messages(0), (std::vector<unsigned>{0x403C91u}));
    EXPECT_EQ(devices.Messages(1), (std::vector<unsigned>{0x403C91u}));
    echoOutputDevices = 0;
}

TEST_F(EngineInputTest, AnExternalClockStartsAdvancesAndStops) {
    const unsigned long long rec = NewBuffer();
    // External clock on, 20 ms a clock.
    CMidiTimerDll::ChangeTimerFlags(0x1, 0x1);
    ASSERT_EQ(bExternClock, 1);
    dwMsPerClock = 20;
    ASSERT_EQ(StartRecord16(0, nullptr, 0, rec, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0), 1);
    EXPECT_EQ(bWaitFirstEvent, 1);
    RtMidiIn* port = InjectedInputClient16();
    midiInputHandler(port, MIM_DATA, 0, 0xF8, 0);
    EXPECT_EQ(liExternClockTime, 0) << "clocks before a start count nothing";
    midiInputHandler(port, MIM_DATA, 0, 0xFA, 0);
    EXPECT_EQ(bExternClockOn, 1);
    for (int i = 0; i < 3; ++i)
        midiInputHandler(port, MIM_DATA, 0, 0xF8, 0);
    EXPECT_EQ(liExternClockTime, 60);
    midiInputHandler(port, MIM_DATA, 0, 0x403C90, 0);
    EXPECT_EQ(bWaitFirstEvent, 0) << "the first note started the recording";
    midiInputHandler(port, MIM_DATA, 0, 0xF8, 0);
    midiInputHandler(port, MIM_DATA, 0, 0xFC, 0);
    EXPECT_EQ(bExternClockOn, 0);
    const std::vector<TIMEDEVENT> events = Recorded(rec);
    ASSERT_EQ(events.size(), 2u) << "the note and the stop; clocks and the start are not recorded";
    EXPECT_EQ(events[0].dwMsg[0], 0x403C90u);
    EXPECT_EQ(events[0].liTime, 0) << "timed by the clock from the first note";
    EXPECT_EQ(events[1].dwMsg[0], 0xFCu);
    EXPECT_EQ(events[1].liTime, MsToTicks16(20)) << "one clock later";
}

} // namespace
} // namespace nvtest
