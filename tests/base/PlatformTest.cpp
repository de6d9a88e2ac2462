// The platform primitives of the logging facility: mutex, thread ids, process ids.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "base/process/process_handle.h"
#include "base/synchronization/lock_impl.h"
#include "base/threading/platform_thread.h"

namespace {

TEST(LockImpl, ExcludesOtherThreads) {
    base::internal::LockImpl lock;
    EXPECT_FALSE(base::internal::LockImpl::PriorityInheritanceAvailable());
    lock.Lock();
    bool other_got_it = true;
    std::thread([&] { other_got_it = lock.Try(); }).join();
    EXPECT_FALSE(other_got_it);
    lock.Unlock();
    ASSERT_TRUE(lock.Try());
    lock.Unlock();

    // Plain counting under the lock from several threads loses nothing.
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                lock.Lock();
                ++counter;
                lock.Unlock();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(40000, counter);
}

TEST(PlatformThread, IdsRefsAndHandles) {
    const base::PlatformThreadId main_id = base::PlatformThread::CurrentId();
    EXPECT_EQ(static_cast<base::PlatformThreadId>(syscall(SYS_gettid)), main_id);
    const base::PlatformThreadRef main_ref = base::PlatformThread::CurrentRef();
    EXPECT_TRUE(main_ref == base::PlatformThread::CurrentRef());
    EXPECT_TRUE(pthread_equal(pthread_self(), base::PlatformThread::CurrentHandle().platform_handle()));

    base::PlatformThreadId other_id = 0;
    base::PlatformThreadRef other_ref;
    std::thread([&] {
        other_id = base::PlatformThread::CurrentId();
        other_ref = base::PlatformThread::CurrentRef();
        base::PlatformThread::YieldCurrentThread();
    }).join();
    EXPECT_NE(main_id, other_id);
    EXPECT_TRUE(main_ref != other_ref);
}

void* WaitForRelease(void* arg) {
    auto* release = static_cast<std::atomic<bool>*>(arg);
    while (!release->load()) {
        base::PlatformThread::YieldCurrentThread();
    }
    return nullptr;
}

TEST(PlatformThread, DetachLetsTheThreadFinishAlone) {
    static std::atomic<bool> release{false};
    pthread_t thread;
    ASSERT_EQ(0, pthread_create(&thread, nullptr, &WaitForRelease, &release));
    base::PlatformThread::Detach(base::PlatformThreadHandle(thread));
    release = true;
}

TEST(PlatformThreadDeathTest, FailedDetachIsAFatalCheck) {
    EXPECT_DEATH(
        {
            // A thread that is still running and already detached refuses a second detach.
            static std::atomic<bool> never{false};
            pthread_t thread;
            pthread_create(&thread, nullptr, &WaitForRelease, &never);
            base::PlatformThread::Detach(base::PlatformThreadHandle(thread));
            base::PlatformThread::Detach(base::PlatformThreadHandle(thread));
        },
        "Check failed: 0 == pthread_detach\\(thread_handle\\.platform_handle\\(\\)\\) \\(0 vs\\. 22\\)");
}

TEST(ProcessHandle, IdsAreTheProcessId) {
    EXPECT_EQ(getpid(), base::GetCurrentProcId());
    EXPECT_EQ(getpid(), base::GetCurrentProcessHandle());
    EXPECT_EQ(1234, base::GetProcId(1234));
    EXPECT_EQ(getpid(), base::GetUniqueIdForProcess().GetUnderlyingValue());
    std::ostringstream os;
    os << base::GetUniqueIdForProcess();
    EXPECT_EQ(std::to_string(getpid()), os.str());
}

} // namespace
