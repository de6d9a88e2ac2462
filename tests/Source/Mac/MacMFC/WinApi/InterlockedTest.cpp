/*
 * Checks that the atomic counters return the value after the change and lose no update when
 * several threads change one variable.
 */
#include "Source/Mac/MacMFC/WinApi/Interlocked.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace nv {
namespace {

TEST(InterlockedTest, ReturnsTheNewValue) {
    int volatile value = -1;
    EXPECT_EQ(_InterlockedIncrement(&value), 0);
    EXPECT_EQ(_InterlockedIncrement(&value), 1);
    EXPECT_EQ(_InterlockedDecrement(&value), 0);
    EXPECT_EQ(_InterlockedDecrement(&value), -1);
    EXPECT_EQ(value, -1);
}

TEST(InterlockedTest, ConcurrentChangesAreNotLost) {
    // Reference counts of shared strings are changed from several threads at once.
    int volatile count = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 200000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it.
        threads.emplace_back([&count, t] {
            for (int i = 0; i < kRounds; ++i) {
                _InterlockedIncrement(&count);
                if (t % 2)
                    _InterlockedDecrement(&count);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    // Threads 1 and 3 undo each of their increments, while threads 0 and 2 add 200000 each, giving
    // 400000.
    EXPECT_EQ(count, kThreads / 2 * kRounds);
}

} // namespace
} // namespace nv
