#include "Source/Mac/MacMFC/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace nv {
namespace {

using namespace std::chrono_literals;

// Long enough for a waiting thread that should not get in to show that it did (a failure is certain, not
// flaky); never used as an upper bound on how long anything takes.
constexpr auto kSettle = 50ms;
// Upper bound for something that must happen: generous, so a loaded machine does not fail the test.
constexpr auto kPatience = 10s;

class CPlainSync : public CSyncObject {
public:
    CPlainSync() : CSyncObject("ignored") {}
    int Unlock() override { return 7; }
    using CSyncObject::Unlock;
};

TEST(SyncTest, BaseObjectAnswers) {
    CPlainSync sync;
    EXPECT_EQ(sync.m_hObject, nullptr);
    EXPECT_EQ(sync.Lock(), 0);
    EXPECT_EQ(sync.Lock(100), 0);
    int previous = 42;
    EXPECT_EQ(sync.Unlock(3, &previous), 1);
    EXPECT_EQ(previous, 42);
    EXPECT_TRUE(sync.IsKindOf(RUNTIME_CLASS(CSyncObject)));

    CCriticalSection section;
    CSemaphore semaphore;
    EXPECT_TRUE(section.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_TRUE(semaphore.IsKindOf(RUNTIME_CLASS(CSyncObject)));
    EXPECT_STREQ(section.GetRuntimeClass()->m_lpszClassName, "CCriticalSection");
    EXPECT_STREQ(semaphore.GetRuntimeClass()->m_lpszClassName, "CSemaphore");
    // The critical section keeps the base's two-argument Unlock.
    EXPECT_EQ(section.Unlock(2, &previous), 1);
}

TEST(SyncTest, CriticalSectionIsRecursive) {
    CCriticalSection section;
    EXPECT_EQ(section.Lock(), 1);
    EXPECT_EQ(section.Lock(0), 1); // same thread, time-out 0: still granted

    std::atomic<bool> entered{false};
    std::promise<void> started;
    std::future<void> other = std::async(std::launch::async, [&] {
        started.set_value();
        section.Lock(10); // the time-out is ignored: this waits for the owner
        entered = true;
        section.Unlock();
    });
    started.get_future().wait();

    EXPECT_EQ(section.Unlock(), 1);
    std::this_thread::sleep_for(kSettle);
    EXPECT_FALSE(entered) << "one unlock of two let another thread in";

    EXPECT_EQ(section.Unlock(), 1);
    ASSERT_EQ(other.wait_for(kPatience), std::future_status::ready);
    EXPECT_TRUE(entered);
}

TEST(SyncTest, CriticalSectionWaitIgnoresTheTimeOut) {
    CCriticalSection section;
    section.Lock();
    const auto start = std::chrono::steady_clock::now();
    std::future<std::chrono::steady_clock::duration> other = std::async(std::launch::async, [&] {
        const int result = section.Lock(1); // a 1 ms time-out, yet it waits for the release
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result, 1);
        section.Unlock();
        return waited;
    });
    std::this_thread::sleep_for(100ms);
    section.Unlock();
    ASSERT_EQ(other.wait_for(kPatience), std::future_status::ready);
    EXPECT_GE(other.get(), 100ms);
}

TEST(SyncTest, CriticalSectionGuardsACounter) {
    CCriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                section.Lock();
                section.Lock(); // nested, as code that calls itself under the lock does
                ++counter;
                section.Unlock();
                section.Unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

TEST(SyncTest, SemaphoreWithoutFreeSlotsBlocksUntilUnlock) {
    CSemaphore semaphore(0, 2, "ignored", nullptr);
    std::atomic<bool> entered{false};
    std::future<int> other = std::async(std::launch::async, [&] {
        const int result = semaphore.Lock(0);
        entered = true;
        return result;
    });
    std::this_thread::sleep_for(kSettle);
    EXPECT_FALSE(entered) << "both slots start in use";

    int previous = -1;
    EXPECT_EQ(semaphore.Unlock(1, &previous), 1);
    EXPECT_EQ(previous, 2);
    ASSERT_EQ(other.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(other.get(), 1);
    // Both slots are in use again.
    semaphore.Unlock(0, &previous);
    EXPECT_EQ(previous, 2);
}

TEST(SyncTest, SemaphoreSlotsInUse) {
    struct Row {
        int initial;
        int maximum;
        int inUse; // at the start
    };
    const Row rows[] = {{1, 1, 0}, {0, 2, 2}, {2, 2, 0}, {1, 3, 2}, {-4, 3, 3}, {5, 3, 0}};
    for (const Row& row : rows) {
        CSemaphore semaphore(row.initial, row.maximum);
        int previous = -1;
        semaphore.Unlock(0, &previous);
        EXPECT_EQ(previous, row.inUse) << row.initial << "/" << row.maximum;
    }

    // Giving back more than is in use leaves none in use; the slots can then all be taken without waiting.
    CSemaphore semaphore(0, 2);
    int previous = -1;
    EXPECT_EQ(semaphore.Unlock(5, &previous), 1);
    EXPECT_EQ(previous, 2);
    semaphore.Unlock(0, &previous);
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(semaphore.Lock(), 1);
    EXPECT_EQ(semaphore.Lock(), 1);
    EXPECT_EQ(semaphore.Unlock(), 1);
    semaphore.Unlock(-3, &previous); // a negative count takes nothing
    EXPECT_EQ(previous, 1);
    semaphore.Unlock(0, &previous);
    EXPECT_EQ(previous, 1);
}

TEST(SyncTest, SemaphoreLimitsConcurrency) {
    CSemaphore semaphore(3, 3);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                semaphore.Lock();
                const int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::yield();
                --inside;
                semaphore.Unlock();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_GE(most.load(), 1);
    EXPECT_LE(most.load(), 3);
    int previous = -1;
    semaphore.Unlock(0, &previous);
    EXPECT_EQ(previous, 0);
}

} // namespace
} // namespace nv
