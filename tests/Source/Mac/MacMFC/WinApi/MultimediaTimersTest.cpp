#include "Source/Mac/MacMFC/WinApi/MultimediaTimers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace nv {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Tick {
    Clock::time_point when;
    std::thread::id thread;
    unsigned long id;
    unsigned message, user, reserved1, reserved2;
    unsigned killResult; // what timeKillEvent answered inside this call, or ~0u
};

// What the callbacks saw; the callback is a plain function, so the record is global.
struct Record {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Tick> ticks;
    unsigned killOnTick = 0; // the callback kills its own timer on this call (1-based); 0 never
    bool killReturned = false;

    void Reset(unsigned killOn = 0) {
        std::lock_guard<std::mutex> guard(lock);
        ticks.clear();
        killOnTick = killOn;
        killReturned = false;
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return ticks.size();
    }
    // Waits until pred holds or the time is up; whether it holds.
    template <typename Pred> bool WaitFor(Pred pred, milliseconds limit = milliseconds(10000)) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, limit, pred);
    }
} g_record;

void Callback(unsigned long id, unsigned message, unsigned user, unsigned r1, unsigned r2) {
    Tick tick{Clock::now(), std::this_thread::get_id(), id, message, user, r1, r2, ~0u};
    bool kill;
    {
        std::lock_guard<std::mutex> guard(g_record.lock);
        kill = g_record.killOnTick != 0 && g_record.ticks.size() + 1 == g_record.killOnTick;
    }
    if (kill)
        tick.killResult = timeKillEvent(id);
    {
        std::lock_guard<std::mutex> guard(g_record.lock);
        g_record.ticks.push_back(tick);
        if (kill)
            g_record.killReturned = true;
    }
    g_record.changed.notify_all();
}

TEST(MultimediaTimer, CallsBackPeriodicallyOnItsOwnThreadUntilKilled) {
    g_record.Reset();
    const Clock::time_point start = Clock::now();
    const unsigned long id = timeSetEvent(10, 0, Callback, 0x100000005ull, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(g_record.WaitFor([] { return g_record.ticks.size() >= 4; }));
    EXPECT_EQ(timeKillEvent(id), 0u);

    const size_t atKill = g_record.Count();
    std::this_thread::sleep_for(milliseconds(60));
    EXPECT_EQ(g_record.Count(), atKill) << "no call after timeKillEvent has returned";

    std::lock_guard<std::mutex> guard(g_record.lock);
    const std::vector<Tick>& ticks = g_record.ticks;
    // The first call comes after one period; each later one at least a period after the previous.
    EXPECT_GE(ticks[0].when - start, milliseconds(10));
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(ticks[i].thread, std::this_thread::get_id());
        EXPECT_EQ(ticks[i].thread, ticks[0].thread);
        EXPECT_EQ(ticks[i].id, id);
        EXPECT_EQ(ticks[i].message, 0u);
        EXPECT_EQ(ticks[i].user, 5u) << "the low 32 bits of the user value";
        EXPECT_EQ(ticks[i].reserved1, 0u);
        EXPECT_EQ(ticks[i].reserved2, 0u);
        if (i > 0) {
            EXPECT_GE(ticks[i].when - ticks[i - 1].when, milliseconds(10));
        }
    }
}

TEST(MultimediaTimer, KillingFromItsOwnCallbackEndsItWithoutDeadlock) {
    g_record.Reset(3);
    const unsigned long id = timeSetEvent(5, 0, Callback, 7, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(g_record.WaitFor([] { return g_record.killReturned; })) << "timeKillEvent from the callback hung";
    std::this_thread::sleep_for(milliseconds(50));
    std::lock_guard<std::mutex> guard(g_record.lock);
    ASSERT_EQ(g_record.ticks.size(), 3u) << "the loop ends after the killing call";
    EXPECT_EQ(g_record.ticks[2].killResult, 0u);
}

TEST(MultimediaTimer, ATimerThatKilledItselfIsJoinedAndCannotBeKilledAgain) {
    g_record.Reset(1);
    const unsigned long id = timeSetEvent(2, 0, Callback, 7, TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(g_record.WaitFor([] { return g_record.killReturned; }));
    std::this_thread::sleep_for(milliseconds(20));
    // The next call into the timers destroys the ended timer from this thread, joining its thread; its id is then
    // no timer any more.
    EXPECT_EQ(timeKillEvent(id), 11u);
    EXPECT_EQ(g_record.Count(), 1u);
}

TEST(MultimediaTimerDeathTest, TimersStillRunningAtTheEndOfTheProcessAreStoppedAndJoined) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One timer keeps calling back and one kills itself in its first call, while the process ends: the end waits
    // for both threads instead of letting them run into the statics being destroyed.
    EXPECT_EXIT(
        {
            g_record.Reset(1);
            timeSetEvent(1, 0, Callback, 1, TIME_PERIODIC);
            timeSetEvent(
                1, 0, [](unsigned long, unsigned, unsigned, unsigned, unsigned) {}, 2, TIME_PERIODIC);
            std::this_thread::sleep_for(milliseconds(20));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MultimediaTimer, OnlyPeriodicTimersAreServed) {
    g_record.Reset();
    EXPECT_EQ(timeSetEvent(10, 0, Callback, 5, 0), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, Callback, 5, 2), 0u);
    std::this_thread::sleep_for(milliseconds(40));
    EXPECT_EQ(g_record.Count(), 0u);
    EXPECT_EQ(timeKillEvent(0), 11u);
}

TEST(MultimediaTimer, KillReturnsPromptlyWhateverThePeriodAndRightAfterTheStart) {
    // A kill that comes before the thread has begun its loop must still stop it, and a long period must not
    // hold the kill until it has passed.
    g_record.Reset();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 20; ++i) {
        const unsigned long id = timeSetEvent(i % 2 ? 60000 : 1, 0, Callback, 1, TIME_PERIODIC);
        ASSERT_NE(id, 0u);
        EXPECT_EQ(timeKillEvent(id), 0u);
    }
    EXPECT_LT(Clock::now() - start, milliseconds(5000));
}

TEST(MultimediaTimer, AnUnstartedTimerHasNoThreadToStop) {
    CMultimediaTimer timer;
    timer.StartTimer(); // no thread object: nothing runs
    EXPECT_EQ(timer.RemoveTimer(), 1);
    timer.PerformAction(); // no callback: nothing to call
}

TEST(MultimediaTimer, ClockAdvancesInMilliseconds) {
    const unsigned before = timeGetTime();
    std::this_thread::sleep_for(milliseconds(25));
    const unsigned elapsed = timeGetTime() - before; // modulo 2^32, like every user of the clock
    EXPECT_GE(elapsed, 25u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(MultimediaTimer, DeviceCapabilities) {
    setenv("NV_NOT_IMPLEMENTED", "ignore", 1);
    timecaps_tag caps{};
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof(caps)), 0u);
    unsetenv("NV_NOT_IMPLEMENTED");
    EXPECT_EQ(caps.wPeriodMin, 10u);
    EXPECT_EQ(caps.wPeriodMax, 0xFFFFFFFFu);
    EXPECT_EQ(timeBeginPeriod(1), 0u);
    EXPECT_EQ(timeEndPeriod(1), 0u);
}

} // namespace
} // namespace nv
