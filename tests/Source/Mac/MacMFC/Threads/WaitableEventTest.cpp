/*
 * Tests that the event is a flag which stays set until it is reset: a wait passes at once while it
 * is set and blocks while it is clear. Blocking is shown by a second thread that sets an atomic
 * after Wait, which the test reads after a short pause and again after join.
 */
#include "Source/Mac/MacMFC/Threads/WaitableEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace nv {
namespace {

TEST(WaitableEventTest, NotifyBeforeWaitLetsEveryWaitPassUntilReset) {
    CWaitableEvent event;
    event.Notify();
    event.Wait();
    event.Wait(); // the flag stays set

    event.Reset();
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        event.Wait();
        passed = true;
    });
    // Gives the waiter time to reach Wait. A waiter that starts late also leaves passed false, so
    // slowness cannot fail the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(passed);
    event.Notify();
    waiter.join();
    EXPECT_TRUE(passed);
}

TEST(WaitableEventTest, OneNotifyReleasesTwoWaitingThreads) {
    CWaitableEvent event;
    std::atomic<int> released{0};
    std::thread first([&] {
        event.Wait();
        ++released;
    });
    std::thread second([&] {
        event.Wait();
        ++released;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(released, 0);
    // A single call must free both threads, or one of the joins below would hang.
    event.Notify();
    first.join();
    second.join();
    EXPECT_EQ(released, 2);
}

TEST(WaitableEventTest, SetNotifiedIsSeenByTheNextWait) {
    CWaitableEvent event;
    event.SetNotified(true);
    event.Wait();
    event.SetNotified(false);
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        event.Wait();
        passed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(passed);
    event.Notify();
    waiter.join();
    EXPECT_TRUE(passed);
}

} // namespace
} // namespace nv
