// The engine's circular buffers: the counts of the first event, the ahead limit, the kept events behind the read
// position, direction changes, the last put, clearing, and the notice counters.
#include "Source/MIDI/Timer/MidiTimerDll.h"
#include "tests/Source/MIDI/Timer/MidiEngineFixture.h"

#include <gtest/gtest.h>

namespace timer16_buffers_test {

using namespace nv;
using nvtest::MidiEngineFixture;

class Timer16BuffersTest : public MidiEngineFixture {
protected:
    Timer16BuffersTest() : buffer(NewBuffer()), h(BufferHeader16(buffer)) {}
    // Must stay declared before h: members are initialised in declaration order, and h is looked
    // up from this handle. The base fixture frees the buffer.
    unsigned long long buffer;
    CIRCBUFHDR* h;
};

TEST_F(Timer16BuffersTest, ANewBufferHoldsNothingAndRunsForward) {
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(h->dwSize, 4096u);
    // The limits follow from the size: a quarter of 4096 may wait ahead, and a third, 1365 after
    // truncation, is kept behind.
    EXPECT_EQ(h->dwAheadMax, 1024u);
    EXPECT_EQ(h->dwBehindMax, 1365u);
    EXPECT_EQ(h->lDir, 1);
    EXPECT_EQ(h->lpCurrent, nullptr);
    EXPECT_TRUE(IsBufEmpty16(buffer));
    EXPECT_FALSE(IsBufFull16(buffer));
    EXPECT_EQ(GetNextTime16(buffer, nullptr), 0xFFFFFFFFu);
    TIMEDEVENT out{};
    EXPECT_EQ(GetEvent16(buffer, &out), 0);
    EXPECT_EQ(GetLastPutTime16(buffer), 0u);
    EXPECT_EQ(GetLastPutEvent16(buffer, &out), nullptr);
    // With nothing put yet, the last put time is the starting extreme of the direction: 0 when
    // running forward, the largest signed 32-bit value when running backward.
    CBufSetDir16(buffer, -1);
    EXPECT_EQ(GetLastPutTime16(buffer), 0x7FFFFFFFu);
}

TEST_F(Timer16BuffersTest, TheFirstEventCountsInBothDirectionsAndOneTakeLeavesItBehind) {
    Put(buffer, 96, 0x00403C90, 7);
    // One event gives a count of 2 because the first put also counts the free slot before it, one
    // on each side of the read position. The take below moves the event across, from 1 after and 1
    // before to 0 and 2.
    EXPECT_EQ(h->dwCount, 2u);
    EXPECT_EQ(h->dwAfter, 1u);
    EXPECT_EQ(h->dwBefore, 1u);
    TIMEDEVENT peek{};
    // 96 ticks at the initial 96 ticks per second: one second.
    EXPECT_EQ(GetNextTime16(buffer, &peek), 1000u);
    EXPECT_EQ(peek.dwMsg[0], 0x00403C90u);
    // The last put time is in ticks, unlike the next time above, which is in milliseconds.
    EXPECT_EQ(GetLastPutTime16(buffer), 96u);

    TIMEDEVENT out{};
    ASSERT_EQ(GetEvent16(buffer, &out), 1);
    EXPECT_EQ(out.liTime, 96);
    EXPECT_EQ(out.dwData[0], 7u);
    EXPECT_EQ(h->dwAfter, 0u);
    EXPECT_EQ(h->dwBefore, 2u);
    EXPECT_EQ(GetNextTime16(buffer, nullptr), 0xFFFFFFFFu);
    EXPECT_TRUE(IsBufEmpty16(buffer));
}

TEST_F(Timer16BuffersTest, AtMostAQuarterWaitsAheadAndATakeMakesRoomAgain) {
    for (int i = 0; i < 1024; ++i) {
        Put(buffer, i, 0x90);
        ASSERT_EQ(h->wFull, 0) << i;
    }
    // The buffer already answers full after the 1024th put, but wFull is raised only by a put that
    // is refused, and the next successful put lowers it.
    EXPECT_TRUE(IsBufFull16(buffer));
    Put(buffer, 1024, 0x90);
    EXPECT_EQ(h->wFull, 1);
    EXPECT_EQ(h->dwAfter, 1024u);
    TIMEDEVENT out{};
    ASSERT_EQ(GetEvent16(buffer, &out), 1);
    EXPECT_EQ(out.liTime, 0);
    Put(buffer, 1024, 0x90);
    EXPECT_EQ(h->wFull, 0);
    EXPECT_EQ(GetLastPutTime16(buffer), 1024u);
}

TEST_F(Timer16BuffersTest, TakesPastTheKeptLimitDropTheOldestEvents) {
    TIMEDEVENT out{};
    int taken = 0;
    for (int i = 0; i < 2000; ++i) {
        Put(buffer, i, 0x90);
        ASSERT_EQ(GetEvent16(buffer, &out), 1);
        ++taken;
        // The count behind starts at 1 with the first put and grows by one with each take, so 1364
        // takes bring it to the limit of 1365. The remaining 636 takes leave it there.
        if (taken == 1364) {
            EXPECT_EQ(h->dwBefore, 1365u);
            EXPECT_EQ(h->dwCount, 1365u);
        }
    }
    EXPECT_EQ(h->dwBefore, 1365u);
    EXPECT_EQ(h->dwCount, 1365u);
    EXPECT_EQ(h->dwAfter, 0u);
    // The events kept behind play back in reverse.
    ChangeDir16(buffer); // nothing ahead: only the direction changes
    EXPECT_EQ(h->lDir, -1);
    // The event taken last was 1999. As nothing waited ahead, the change of direction did not step
    // back onto it, and the first backward take gives 1998. The next test has events ahead and
    // gets the last taken event again.
    ASSERT_EQ(GetEvent16(buffer, &out), 1);
    EXPECT_EQ(out.liTime, 1998);
}

TEST_F(Timer16BuffersTest, AfterChangingDirectionTheFirstBackwardTakeReturnsTheEventTakenLast) {
    for (int i = 0; i < 5; ++i)
        Put(buffer, 10 * i, 0x90 + static_cast<unsigned>(i));
    TIMEDEVENT out{};
    GetEvent16(buffer, &out);
    GetEvent16(buffer, &out);
    ASSERT_EQ(out.liTime, 10);
    ChangeDir16(buffer);
    EXPECT_EQ(CBufGetDir16(buffer), -1);
    ASSERT_EQ(GetEvent16(buffer, &out), 1);
    EXPECT_EQ(out.liTime, 10);
    ASSERT_EQ(GetEvent16(buffer, &out), 1);
    EXPECT_EQ(out.liTime, 0);
    // The free slot before the first event is never read as one.
    EXPECT_EQ(GetEvent16(buffer, &out), 0);
}

TEST_F(Timer16BuffersTest, AHaltedBufferStoresNothingFurtherAndTakesBackward) {
    Put(buffer, 0, 0x90);
    Put(buffer, 10, 0x91);
    // Direction 0 halts the buffer. A put is then dropped without raising wFull, unlike a put
    // beyond the ahead limit.
    CBufSetDir16(buffer, 0);
    const unsigned count = h->dwCount;
    Put(buffer, 20, 0x92);
    EXPECT_EQ(h->dwCount, count);
    EXPECT_EQ(h->wFull, 0);
    TIMEDEVENT out{};
    ASSERT_EQ(GetEvent16(buffer, &out), 1);
    EXPECT_EQ(out.liTime, 10); // the read position moves back from the head
}

TEST_F(Timer16BuffersTest, ClearingKeepsTheDirectionAndTheNoticeFlags) {
    CBufSetDir16(buffer, -1);
    SetPending_WM_PERIOD16(buffer, 1);
    Put(buffer, 5, 0x90);
    Put(buffer, 3, 0x91);
    EXPECT_EQ(GetLastPutTime16(buffer), 3u);
    ClearCircularBuffer16(buffer);
    EXPECT_EQ(h->dwCount, 0u);
    EXPECT_EQ(h->lDir, -1);
    EXPECT_EQ(IsPending_WM_PERIOD16(buffer), 1);
    // Still backwards once it holds an event again.
    Put(buffer, 8, 0x90);
    Put(buffer, 6, 0x91);
    // Running backward, the events still to be read are counted in dwBefore: the first put adds
    // one to it and the second another.
    EXPECT_EQ(h->dwBefore, 2u);
    TIMEDEVENT last{};
    ASSERT_NE(GetLastPutEvent16(buffer, &last), nullptr);
    EXPECT_EQ(last.liTime, 6);
}

TEST_F(Timer16BuffersTest, TakenEventNoticesAreCountedWithHysteresis) {
    for (int i = 0; i < 30; ++i)
        SetPending_WM_TAKENEVENT16(buffer, 1);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(buffer), 1);
    EXPECT_EQ(h->lTakenCount, 30);
    for (int i = 0; i < 8; ++i)
        SetPending_WM_TAKENEVENT16(buffer, 0);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(buffer), 1); // 22 outstanding
    // The flag is decided on the count before the release is subtracted. The ninth release goes
    // from 22 to 21 and leaves it set; the tenth goes from 21 to 20 and clears it.
    SetPending_WM_TAKENEVENT16(buffer, 0);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(buffer), 1); // the count before was 22
    SetPending_WM_TAKENEVENT16(buffer, 0);
    EXPECT_EQ(IsPending_WM_TAKENEVENT16(buffer), 0); // the count before was 21

    SetPending_WM_BUFFEREMPTY16(buffer, 1);
    SetPending_WM_INPUTEVENT16(buffer, 1);
    EXPECT_EQ(IsPending_WM_BUFFEREMPTY16(buffer), 1);
    EXPECT_EQ(IsPending_WM_INPUTEVENT16(buffer), 1);
}

TEST_F(Timer16BuffersTest, FreeingThePlayBufferLeavesTheEngineWithoutOne) {
    // Allocated directly rather than through NewBuffer, because the fixture's destructor would
    // otherwise free the same handle a second time.
    const unsigned long long play = AllocCircularBuffer16(64);
    hPlayBuffer = play;
    FreeCircularBuffer16(play);
    // Freeing also clears the engine's own handle, so the engine is not left holding a freed
    // buffer. Handle 0 means no buffer, which is also the answer to a request for size 0.
    EXPECT_EQ(hPlayBuffer, 0u);
    EXPECT_EQ(AllocCircularBuffer16(0), 0u);
}

} // namespace timer16_buffers_test
