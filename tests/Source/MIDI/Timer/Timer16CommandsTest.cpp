// The engine's commands: the tempo map (ticks per second from ticks per note, tempo, fermata and tempo factor),
// skipped buffered tempos, time signatures, transpositions, direct messages, refused device numbers, locating,
// re-routing, device sets and timer flags.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace timer16_commands_test {

using namespace nv;
using nvtest::MidiEngineFixture;
using nvtest::RunPostedTasks;
using Expect = std::vector<std::string>;

constexpr unsigned kNow = 0xFFFFFFFFu;

void Tempo(unsigned micros, unsigned value = kNow) {
    MidiMessage16(FormatMidiGeneralMessage(0x89, micros), value);
}

void TicksPerNote(unsigned ticks) {
    MidiMessage16(FormatFlagsMessage(0x88, ticks), 0);
}

void TimeSignature(unsigned numerator, unsigned exponent) {
    MidiMessage16(FormatMidiGeneralMessage(0x93, (numerator << 16) | (exponent << 8)), 0);
}

using Timer16CommandsTest = MidiEngineFixture;

TEST_F(Timer16CommandsTest, TheTempoMapGivesTicksPerSecondFromTicksPerNoteAndTheTempo) {
    TicksPerNote(480); // a division of 120
    Tempo(500000);
    EXPECT_EQ(wTicksPerSecond, 240);
    EXPECT_EQ(dwMicrosPerNote, 2000000u);
    // A fermata of 2 doubles the effective tempo's microseconds and keeps the tempo; 0 restores factor 1.
    Tempo(2);
    EXPECT_EQ(wTicksPerSecond, 120);
    EXPECT_EQ(dwMicrosPerNote, 2000000u);
    Tempo(0);
    EXPECT_EQ(wTicksPerSecond, 240);
    // The tempo factor 100 / 200 doubles the microseconds too.
    MidiMessage16(FormatMidiDevChanMessage(0x9D, 100, 200), kNow);
    EXPECT_EQ(wTicksPerSecond, 120);
    MidiMessage16(FormatMidiDevChanMessage(0x9D, 0, 0), kNow); // 0 taken as 1
    EXPECT_EQ(wTicksPerSecond, 240);
}

TEST_F(Timer16CommandsTest, ATempoChangeMovesTheAnchorsSoThatEarlierTimesStay) {
    TicksPerNote(480);
    Tempo(500000, 0x80000000u); // at tick 0, not from the buffer
    EXPECT_EQ(TicksToMs16(480), 2000);
    Tempo(250000, 0x80000000u | 480); // twice as fast from tick 480
    EXPECT_EQ(LTS_Log0, 480);
    EXPECT_EQ(LTS_Stamp0, 2000);
    EXPECT_EQ(TicksToMs16(960), 3000);
    EXPECT_EQ(MsToTicks16(3000), 960);
}

TEST_F(Timer16CommandsTest, ATempoChangeStretchesTheClicksStillToComeAroundItsTime) {
    TicksPerNote(480);
    Tempo(500000, 0x80000000u);
    TimeSignature(4, 2); // 2000 ms measures, 500 ms beats at this tempo
    ASSERT_EQ(dwMsPerStave, 2000u);
    liTimeOfNextStave = 3000;
    liTimeOfNextBeat = 1500;
    Tempo(1000000, 0x80000000u | 240); // half as fast from 1000 ms on
    EXPECT_EQ(dwMsPerStave, 4000u);
    EXPECT_EQ(dwMsPerBeat, 1000u);
    EXPECT_EQ(liTimeOfNextStave, 1000 + 2000 * 2);
    EXPECT_EQ(liTimeOfNextBeat, 1000 + 500 * 2);
}

TEST_F(Timer16CommandsTest, ATempoForNowMakesTheEngineSkipBufferedTemposUntil0x98) {
    TicksPerNote(480);
    Tempo(500000, kNow);
    EXPECT_EQ(bSkipTempo, 1);
    RunPostedTasks();
    EXPECT_TRUE(log.Lines().empty()); // no notice for a tempo of the user
    Tempo(1000000, 96);               // a tempo from the buffer at tick 96
    EXPECT_EQ(wTicksPerSecond, 240);
    RunPostedTasks();
    EXPECT_TRUE(log.Lines().empty());
    MidiMessage16(0x98000000u, 0);
    EXPECT_EQ(bSkipTempo, 0);
    Tempo(1000000, 96);
    EXPECT_EQ(wTicksPerSecond, 120);
    RunPostedTasks();
    EXPECT_EQ(log.Lines(), (Expect{"eventtime 0 96", "eventdata 256 1000000"}));
}

TEST_F(Timer16CommandsTest, TheRateStaysBetween1And65535AndLargeFactorsDoNotWrap) {
    // A division of 16383 at 250 beats per minute would need 68,260 ticks per second.
    TicksPerNote(65532);
    Tempo(240000);
    EXPECT_EQ(wTicksPerSecond, 65535);
    // A division of 1 at the slowest tempo rounds down to no ticks per second at all.
    TicksPerNote(4);
    Tempo(0xFFFFFF);
    EXPECT_EQ(wTicksPerSecond, 1);
    EXPECT_EQ(TicksToMs16(3), LTS_Stamp0 + (3 - LTS_Log0) * 1000);
    // 4 x 0xFFFFFF x 4095 needs more than 32 bits.
    TicksPerNote(480);
    Tempo(500000);
    MidiMessage16(FormatMidiDevChanMessage(0x9D, 1, 4095), kNow);
    EXPECT_EQ(wTicksPerSecond, 1); // 480e6 / (2e6 x 4095) rounds to nothing: kept at 1
    MidiMessage16(FormatMidiDevChanMessage(0x9D, 4095, 1), kNow);
    EXPECT_EQ(wTicksPerSecond, 65535); // 480e6 x 4095 / 2e6 = 982,800
    MidiMessage16(FormatFlagsMessage(0x87, 0), 0);
    EXPECT_EQ(wTicksPerSecond, 1);
}

TEST_F(Timer16CommandsTest, TimeSignaturesSetTheMeasureAndIgnoreThoseThatWouldDivideByZero) {
    TicksPerNote(96);
    TimeSignature(3, 3);
    EXPECT_EQ(wTicksPerStave, 36);
    EXPECT_EQ(wTimeSignNumer, 3);
    EXPECT_EQ(wTimeSignDenom, 8);
    EXPECT_EQ(dwMsPerStave, 36u * 1000 / 96);
    EXPECT_EQ(dwMsPerBeat, dwMsPerStave / 3);
    RunPostedTasks();
    EXPECT_EQ(log.Lines(), (Expect{"eventtime 0 0", "eventdata 512 197376"}));
    TimeSignature(0, 2);
    TimeSignature(4, 16);
    TimeSignature(4, 200);
    EXPECT_EQ(wTimeSignNumer, 3);
    EXPECT_EQ(wTimeSignDenom, 8);
    // With no click just now, both clicks are due at once.
    liTimePrev = 1234;
    TimeSignature(2, 2);
    EXPECT_EQ(liTimeOfNextBeat, 1234);
    EXPECT_EQ(liTimeOfNextStave, 1234);
    liTimeOfLastMetro = 1232;
    TimeSignature(2, 2);
    EXPECT_EQ(liTimeOfNextBeat, 1234 + dwMsPerBeat);
}

TEST_F(Timer16CommandsTest, AGlobalTranspositionSilencesFirstAChannelsDoesNot) {
    EnableSound16(0b10);
    const unsigned long long buffer = NewBuffer();
    Put(buffer, 0, 0x01643C90);
    SetTimerData16(1, 0, 0, 0, 0, nullptr, buffer, 0, 0b10);
    TimerProc16(0, 0, 0, 0, 0);
    ClearLog();
    MidiMessage16(FormatMidiMessage(0x82, 1, 0, 3), 0);
    EXPECT_EQ(ChanTrans[16], 3);
    EXPECT_TRUE(log.Of("msg").empty());
    MidiMessage16(FormatMidiDevChanMessage(0x82, 0xFFFFFFFFu, 0xFFE), 0); // -2
    EXPECT_EQ(GlobTrans, -2);
    EXPECT_EQ(log.Of("msg").size(), 49u); // sounding note ended
}

TEST_F(Timer16CommandsTest, DirectMessagesOpenTheirDeviceAndGoOutUnchangedOrToEveryDevice) {
    EnableSound16(0b10);
    ChanTrans[32] = 12;
    ChanFlags[32] = 0x80;
    ClearLog();
    MidiMessage16(0x02403C90, 0); // device 2 was not open
    EXPECT_EQ(dwDeviceMask, 0b110u);
    EXPECT_EQ(devices.Messages(1), (std::vector<unsigned>{0x00403C90}));
    EXPECT_EQ(ChanNumOn[32], 0);  // direct messages stay out of the note table
    MidiMessage16(0x28403C80, 0); // device 40: every open device
    EXPECT_EQ(devices.Messages(0), (std::vector<unsigned>{0x00403C80}));
    EXPECT_EQ(devices.Messages(1).back(), 0x00403C80u);
}

TEST_F(Timer16CommandsTest, CommandsNamingDevices32AndAboveChangeNothing) {
    const unsigned char flags[sizeof(ChanFlags)] = {};
    MidiMessage16(FormatMidiMessage(0x81, 40, 3, 0x80), 0);
    MidiMessage16(FormatMidiMessage(0x82, 127, 15, 5), 0);
    MidiMessage16(FormatMidiDeviceMessage(0x83, 40, 0x8000), 0);
    MidiMessage16(FormatMidiDeviceMessage(0x85, 127, 50), 0);
    MidiMessage16(FormatMidiMessage(0x97, 40, 1, 0), 0);
    EXPECT_EQ(std::memcmp(flags, ChanFlags, sizeof(flags)), 0);
    EXPECT_EQ(bEchoDev, 255);
    // In range they work.
    MidiMessage16(FormatMidiMessage(0x81, 31, 15, 0x80), 0);
    EXPECT_EQ(ChanFlags[511], 0x80);
    MidiMessage16(FormatMidiDeviceMessage(0x85, 31, 50), 0);
    EXPECT_EQ(DevVol[31].nVelPercent, 50);
    CMidiTimerDll::ChangeEchoDevChan(3, 4);
    EXPECT_EQ(bEchoDev, 3);
    EXPECT_EQ(bEchoChan, 4);
}

TEST_F(Timer16CommandsTest, LocatingMovesThePlayTimeAndSilencesTheDevices) {
    TicksPerNote(480);
    Tempo(500000, 0x80000000u);
    EnableSound16(0b10);
    liTimePrev = 777;
    ClearLog();
    MidiMessage16(FormatMidiGeneralMessage(0x96, 480), 0);
    EXPECT_EQ(liTimePrev, 0);
    EXPECT_NEAR(static_cast<double>(EngineNow16() - liTimePlayOffset), 2000.0, 2.0);
    EXPECT_EQ(log.Of("msg").size(), 48u);
}

TEST_F(Timer16CommandsTest, ReroutingMovesOneChannelsEventsInBothWordsAndLeavesCommandsAlone) {
    const unsigned long long buffer = NewBuffer();
    hPlayBuffer = buffer;
    const TIMEDEVENT events[] = {
        {0, {0x01403C92, 0x01003C82}, {0, 0}},
        {0, {0x01403C93, 0x01003C83}, {0, 0}},        // another channel
        {0, {0x89000000 | 0x12, 0x89000012}, {0, 0}}, // a command whose bits look like device 9
        {0, {0x02403C92, 0x02003C82}, {0, 0}},
    };
    for (const TIMEDEVENT& event : events)
        PutEvent16(buffer, &event);
    MidiMessage16(FromatChangeDevChanMessage(FormatDevChan(1, 2), FormatDevChan(3, 5)), 0);
    MidiMessage16(FromatChangeDevChanMessage(FormatDevChan(9, 2), FormatDevChan(3, 5)), 0);
    TIMEDEVENT out{};
    std::vector<unsigned> forward;
    std::vector<unsigned> backward;
    while (GetEvent16(buffer, &out)) {
        forward.push_back(out.dwMsg[0]);
        backward.push_back(out.dwMsg[1]);
    }
    EXPECT_EQ(forward, (std::vector<unsigned>{0x03403C95, 0x01403C93, 0x89000012, 0x02403C92}));
    EXPECT_EQ(backward, (std::vector<unsigned>{0x03003C85, 0x01003C83, 0x89000012, 0x02003C82}));
}

TEST_F(Timer16CommandsTest, DeviceSetCommandsOpenReopenAndClose) {
    MidiMessage16(0x9A000000u, 0b110);
    EXPECT_NE(aDevices[2], nullptr);
    ClearLog();
    MidiMessage16(0x99000000u, 0b10);
    EXPECT_EQ(aDevices[2], nullptr);
    EXPECT_NE(aDevices[1], nullptr);
    EXPECT_EQ(log.Of("open").size(), 1u); // device 1 was closed and opened again
    MidiMessage16(0x9B000000u, 0);
    EXPECT_EQ(aDevices[1], nullptr);
    EXPECT_EQ(bSoundOn, 0);
    // With sound off, a reopen leaves it off.
    MidiMessage16(0x99000000u, 0b10);
    EXPECT_EQ(bSoundOn, 0);
    EXPECT_EQ(aDevices[1], nullptr);
}

TEST_F(Timer16CommandsTest, ChangeTimerFlagsChangesOnlyTheMaskedFlags) {
    EXPECT_EQ(FormatFlagsMessage(0x91, 6), 0x91000600u);
    EXPECT_EQ(FormatFlagsMessage(0x92, 0), 0x92000000u);
    wTimerFlags = 0x47;
    CMidiTimerDll::ChangeTimerFlags(6, 0);
    EXPECT_EQ(wTimerFlags, 0x41);
    EXPECT_EQ(bMetrOn, 0);
    EXPECT_EQ(bExternClock, 1);
    EXPECT_EQ(bEchoInput, 1);
    EXPECT_EQ(wTimerFlagsToBeChanged, 0);
    CMidiTimerDll::ChangeTimerFlags(1, 0);
    EXPECT_EQ(wTimerFlags, 0x40);
}

TEST_F(Timer16CommandsTest, MetronomeCommandsRebuildTheClicks) {
    MidiMessage16(FormatFlagsMessage(0x8B, 3), 0);
    MidiMessage16(FormatFlagsMessage(0x8E, 76), 0);
    MidiMessage16(FormatFlagsMessage(0x8D, 64), 0);
    MidiMessage16(FormatFlagsMessage(0x90, 0), 0);
    MidiMessage16(FormatFlagsMessage(0x8A, 2), 0);
    EXPECT_EQ(dwHiHat, 0x00784C93u);
    EXPECT_EQ(dwHiOff, 0x00004C83u);
    EXPECT_EQ(dwLoHat, 0x00402A93u);
    EXPECT_EQ(bMetrLeadIn, 0);
    EXPECT_EQ(nMetrDevice, 2u);
    // The engine reset clears the tables but keeps the clicks.
    ChanFlags[5] = 1;
    MidiMessage16(0x86000000u, 0);
    EXPECT_EQ(ChanFlags[5], 0);
    EXPECT_EQ(dwHiHat, 0x00784C93u);
}

} // namespace timer16_commands_test
