// The engine's timer step, run with explicit play times: the order of notices and sends, which events are due,
// what a taken message becomes on its way to the device, the metronome, the time-base marker and locating.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace timer16_test {

using namespace nv;
using nvtest::MidiEngineFixture;
using nvtest::RunPostedTasks;
using Expect = std::vector<std::string>;

// A timer object for steps that behave as the platform timer's: events wait for their time, clicks sound.
constexpr unsigned long kTimer = 1;

class Timer16Test : public MidiEngineFixture {
protected:
    // A play buffer on engine devices 1 and 2 (the two recording devices) without starting the platform timer.
    void Play(unsigned long long buffer, unsigned short flags = 0, unsigned stave = 0, unsigned beat = 0) {
        SetTimerData16(1, stave, beat, 0, 0, nullptr, buffer, flags, 0b110);
        ClearLog();
    }
    // A note-on (or other short message) for an engine device.
    static unsigned Msg(unsigned device, unsigned status, unsigned d1, unsigned d2) {
        return (device << 24) | status | (d1 << 8) | (d2 << 16);
    }
};

TEST_F(Timer16Test, StartingWithPeriod0OnlyStopsAndPeriod1RunsAt10Milliseconds) {
    const unsigned long long buffer = NewBuffer();
    EXPECT_EQ(StartTimer16(0, 0, 0, 0, 0, nullptr, buffer, 0, 0b10), 0u);
    EXPECT_EQ(timerstatus16, 0);
    EXPECT_EQ(StartTimer16(1, 0, 0, 0, 0, nullptr, buffer, 0, 0b10), 1u);
    EXPECT_EQ(timerstatus16, 1);
    EXPECT_EQ(uTimerPeriod, 10u);
    EXPECT_NE(hTimer, 0u);
    EXPECT_EQ(StartTimer16(0, 0, 0, 0, 0, nullptr, buffer, 0, 0b10), 0u);
    EXPECT_EQ(timerstatus16, 0);
    EXPECT_EQ(hTimer, 0u);
    EXPECT_EQ(aDevices[1] != nullptr, true); // the start opened the mask's devices
}

TEST_F(Timer16Test, StartingPutsPlayTimeAtTheFirstEventAndAlignsTheClicksWithoutLeadIn) {
    const unsigned long long buffer = NewBuffer();
    Put(buffer, 960, Msg(1, 0x90, 60, 100)); // 10 s at 96 ticks per second
    bMetrLeadIn = 0;
    SetPending_WM_PERIOD16(buffer, 1);
    CBufSetDir16(buffer, -1);
    ASSERT_EQ(StartTimer16(1, 4000, 1000, 0, 96, nullptr, buffer, 0, 0b10), 1u);
    long long playTime = 0;
    {
        CEngineLock lock;
        playTime = EngineNow16() - liTimePlayOffset;
        // The clicks were due at the start time (1 s): moved on by whole lengths to the first event.
        EXPECT_EQ(liTimeOfNextStave, 13000);
        EXPECT_EQ(liTimeOfNextBeat, 10000);
        EXPECT_EQ(CBufGetDir16(buffer), 1);
        EXPECT_EQ(IsPending_WM_PERIOD16(buffer), 0);
        EXPECT_EQ(dwNumPeriods, 0u);
    }
    StopTimer16();
    EXPECT_GE(playTime, 10000);
    EXPECT_LT(playTime, 10500);

    // With nothing buffered the play time starts at the start time.
    const unsigned long long empty = NewBuffer();
    ASSERT_EQ(StartTimer16(1, 4000, 1000, 0, 96, nullptr, empty, 0, 0b10), 1u);
    {
        CEngineLock lock;
        playTime = EngineNow16() - liTimePlayOffset;
    }
    StopTimer16();
    EXPECT_GE(playTime, 1000);
    EXPECT_LT(playTime, 1500);
}

TEST_F(Timer16Test, AnEmptyBufferPostsOneBufferEmptyNoticeUntilItsFlagIsCleared) {
    const unsigned long long buffer = NewBuffer();
    Play(buffer);
    TimerProc16(kTimer, 0, 100, 0, 0);
    TimerProc16(kTimer, 0, 200, 0, 0);
    EXPECT_EQ(Lines(), (Expect{"period 0 10", "empty 0 0"}));
    EXPECT_EQ(IsPending_WM_BUFFEREMPTY16(buffer), 1);
    SetPending_WM_BUFFEREMPTY16(buffer, 0);
    SetPending_WM_PERIOD16(buffer, 0);
    ClearLog();
    TimerProc16(kTimer, 0, 300, 0, 0);
    EXPECT_EQ(Lines(), (Expect{"period 0 29", "empty 0 0"}));
}

TEST_F(Timer16Test, TheStepPostsThePeriodFirstAndEachTakenNoticeBeforeItsSend) {
    const unsigned long long buffer = NewBuffer();
    // At the initial 96 ticks per second: 0, 500 and 1000 ms.
    Put(buffer, 0, Msg(1, 0x90, 60, 100), 11);
    Put(buffer, 48, Msg(2, 0x90, 64, 90), 12);
    Put(buffer, 96, Msg(1, 0x80, 60, 0), 13);
    Play(buffer);
    TimerProc16(kTimer, 0, 600, 0, 0);
    EXPECT_EQ(Lines(), (Expect{"period 0 58", "taken 0 11", "msg 0 1643C90", "taken 48 12", "msg 1 25A4090"}));
    ClearLog();
    // The period notice stays outstanding until its handler clears the flag; the last event is due now.
    TimerProc16(kTimer, 0, 1000, 0, 0);
    EXPECT_EQ(Lines(), (Expect{"taken 96 13", "msg 0 1003C80", "empty 0 0"}));
    EXPECT_EQ(dwNumPeriods, 2u);
}

TEST_F(Timer16Test, WithoutATimerObjectEveryEventAheadIsSentWhateverItsTime) {
    const unsigned long long buffer = NewBuffer();
    for (int i = 0; i < 10; ++i)
        Put(buffer, 9600 * i, Msg(1, 0x90, 60 + static_cast<unsigned>(i), 100), static_cast<unsigned>(i));
    Play(buffer);
    GoToTime16(0, nullptr, buffer, 1);
    RunPostedTasks();
    EXPECT_EQ(log.Of("msg").size(), 10u);
    EXPECT_EQ(log.Of("taken").size(), 10u);
    EXPECT_EQ(log.Of("taken")[9].a, 86400u);
    EXPECT_EQ(log.Of("taken")[9].b, 9);
    EXPECT_EQ(BufferHeader16(buffer)->lTakenCount, 10);
}

TEST_F(Timer16Test, TheNoteTableCountsNoteOnsAndNoteOffsButNoPitch0) {
    const unsigned long long buffer = NewBuffer();
    Put(buffer, 0, Msg(1, 0x90, 0, 100)); // pitch 0: dropped altogether
    Put(buffer, 0, Msg(1, 0x91, 62, 0));  // velocity 0 still counts as sounding
    Put(buffer, 0, Msg(1, 0x91, 64, 80));
    Put(buffer, 0, Msg(1, 0x81, 64, 0));
    Put(buffer, 0, Msg(1, 0x81, 70, 0)); // not sounding: counted nothing
    Play(buffer);
    TimerProc16(0, 0, 0, 0, 0);
    EXPECT_EQ(Messages(), (Expect{"msg 0 1003E91", "msg 0 1504091", "msg 0 1004081", "msg 0 1004681"}));
    EXPECT_EQ(log.Of("taken").size(), 5u); // the pitch-0 note is still taken
    EXPECT_EQ(ChanNumOn[16 + 0], 0);
    EXPECT_EQ(ChanNumOn[16 + 1], 1);
    EXPECT_EQ(ChanNotesOn[16 + 1][1], 1u << (62 - 32));
}

TEST_F(Timer16Test, TransposedNotesOutsideThe128PitchesAreNotPlayed) {
    const unsigned long long buffer = NewBuffer();
    ChanTrans[16 + 2] = 5;
    GlobTrans = 2;
    Put(buffer, 0, Msg(1, 0x92, 60, 100));  // 67
    Put(buffer, 0, Msg(1, 0x92, 125, 100)); // 132: dropped
    Put(buffer, 0, Msg(1, 0x93, 127, 100)); // 129 with the global transposition alone: dropped
    Put(buffer, 0, Msg(1, 0xB2, 60, 100));  // a controller is not transposed
    Play(buffer);
    TimerProc16(0, 0, 0, 0, 0);
    EXPECT_EQ(Messages(), (Expect{"msg 0 1644392", "msg 0 1643CB2"}));
    EXPECT_EQ(ChanNumOn[16 + 2], 1);
    EXPECT_EQ(ChanNumOn[16 + 3], 0);
}

TEST_F(Timer16Test, BufferedMessagesForDevices32AndAboveGoNowhere) {
    const unsigned long long buffer = NewBuffer();
    Put(buffer, 0, Msg(40, 0x90, 60, 100));
    Put(buffer, 0, Msg(127, 0x80, 60, 0));
    Put(buffer, 0, Msg(2, 0x90, 61, 100));
    Play(buffer);
    TimerProc16(0, 0, 0, 0, 0);
    EXPECT_EQ(Messages(), (Expect{"msg 1 2643D90"}));
}

TEST_F(Timer16Test, VelocitiesAreScaledByTheDevicesPercentage) {
    const unsigned long long buffer = NewBuffer();
    Put(buffer, 0, Msg(1, 0x90, 60, 100));
    Put(buffer, 0, Msg(2, 0x90, 60, 100));
    Play(buffer);
    DevVol[1].nVelPercent = 50;
    DevVol[2].nVelPercent = -2;
    TimerProc16(0, 0, 0, 0, 0);
    EXPECT_EQ(Messages(), (Expect{"msg 0 1323C90", "msg 1 2643C90"}));
}

TEST_F(Timer16Test, ChannelFiltersDropWhatTheirBitsName) {
    const unsigned long long buffer = NewBuffer();
    ChanFlags[16 + 0] = 2;    // controller 7
    ChanFlags[16 + 1] = 1;    // program changes
    ChanFlags[16 + 2] = 0x80; // everything
    Put(buffer, 0, Msg(1, 0xB0, 7, 100));
    Put(buffer, 0, Msg(1, 0xB0, 10, 64));
    Put(buffer, 0, Msg(1, 0xC1, 5, 0));
    Put(buffer, 0, Msg(1, 0xB1, 7, 90));
    Put(buffer, 0, Msg(1, 0x92, 60, 90));
    Put(buffer, 0, Msg(1, 0x82, 60, 0));
    Play(buffer);
    TimerProc16(0, 0, 0, 0, 0);
    EXPECT_EQ(Messages(), (Expect{"msg 0 1400AB0", "msg 0 15A07B1"}));
    // A muted note still sounds in the table, so that silencing ends it; the note-off was taken as well.
    EXPECT_EQ(ChanNumOn[16 + 2], 0);
}

TEST_F(Timer16Test, TheMetronomeClicksMeasuresAndBeatsAtLeast5MillisecondsApart) {
    Play(0, 6, 1000, 500);
    ASSERT_EQ(nMetrDevice, 1u);
    TimerProc16(kTimer, 0, 10, 0, 0);   // the measure: primary click
    TimerProc16(kTimer, 0, 12, 0, 0);   // nothing due
    TimerProc16(kTimer, 0, 510, 0, 0);  // a beat: off, secondary click
    TimerProc16(kTimer, 0, 1010, 0, 0); // the next measure
    TimerProc16(0, 0, 1600, 0, 0);      // no clicks without the platform timer
    EXPECT_EQ(Messages(), (Expect{"msg 0 782A99", "msg 0 2A89", "msg 0 5A2A99", "msg 0 2A89", "msg 0 782A99"}));
    EXPECT_EQ(liTimeOfNextStave, 2000);
    EXPECT_EQ(liTimeOfNextBeat, 1500);
}

TEST_F(Timer16Test, TheTimeBaseMarkerMakesThePlayTimeItsTimeAndClearsTheTempoMap) {
    const unsigned long long buffer = NewBuffer();
    LTS_Log0 = STL_Log0 = 10;
    LTS_Stamp0 = STL_Stamp0 = 5000;
    CBufSetDir16(buffer, 1);
    Put(buffer, 96, kTimeBaseMarker);
    Put(buffer, 192, Msg(1, 0x90, 60, 100));
    Play(buffer);
    TimerProc16(0, 0, 0, 0, 0);
    EXPECT_EQ(LTS_Stamp0, 0);
    EXPECT_EQ(LTS_Log0, 0);
    EXPECT_EQ(STL_Stamp0, 0);
    EXPECT_EQ(liTimePrev, 0);
    EXPECT_EQ(CBufGetDir16(buffer), 1);
    // The marker lay at 96 ticks by the old map (5000 + 86 x 1000 / 96 ms): the play time is now there.
    const long long now = EngineNow16();
    EXPECT_NEAR(static_cast<double>(now - liTimePlayOffset), 5895.0, 2.0);
    EXPECT_EQ(Messages(), (Expect{"msg 0 1643C90"}));
    EXPECT_EQ(log.Of("taken").size(), 1u); // the marker posts no notice
}

TEST_F(Timer16Test, ABufferRunningBackwardPlaysTheBackwardMessagesAndData) {
    const unsigned long long buffer = NewBuffer();
    for (int i = 0; i < 3; ++i) {
        const TIMEDEVENT event{96 * i, {Msg(1, 0x90, 60u + i, 100), Msg(1, 0x80, 60u + i, 0)}, {1u + i, 101u + i}};
        PutEvent16(buffer, &event);
    }
    Play(buffer);
    GoToTime16(192, nullptr, buffer, 1);
    ClearLog();
    ChangeDir16(buffer); // the read position stands after the last event
    TimerProc16(0, 0, 2000, 0, 0);
    EXPECT_EQ(Messages(), (Expect{"msg 0 1003D80", "msg 0 1003C80"}));
    const auto taken = log.Of("taken");
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].b, 102);
    EXPECT_EQ(taken[1].b, 101);
}

TEST_F(Timer16Test, AStepFindingTheLockTakenByAnotherThreadDoesNothing) {
    const unsigned long long buffer = NewBuffer();
    Put(buffer, 0, Msg(1, 0x90, 60, 100));
    Play(buffer);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        MidiTimerDllEnterCriticalSection();
        held = true;
        while (!release)
            std::this_thread::yield();
        MidiTimerDllExitCriticalSection();
    });
    while (!held)
        std::this_thread::yield();
    EXPECT_EQ(MidiTimerDllTryEnterCriticalSection(), 0);
    TimerProc16(kTimer, 0, 100, 0, 0);
    EXPECT_EQ(dwNumPeriods, 0u);
    release = true;
    holder.join();
    TimerProc16(kTimer, 0, 100, 0, 0);
    EXPECT_EQ(dwNumPeriods, 1u);
    EXPECT_EQ(Messages(), (Expect{"msg 0 1643C90"}));
}

} // namespace timer16_test
