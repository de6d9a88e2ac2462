/*
 * Tests the scoped lock against a fake sync object that counts calls and gives scripted answers,
 * so the counters show whether a guard passed a call on or answered by itself. One fake serves
 * three guards in turn, and its counters add up across them. The last test shows that a thread
 * object keeps its parameter while CreateThread refuses and the function stays uncalled.
 */
#include "Source/Mac/MacMFC/Threads/SingleLock.h"
#include "Source/Mac/MacMFC/Threads/WinThread.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

// Counts the calls and answers what the test asks for.
class CRecordingSync : public CSyncObject {
public:
    CRecordingSync() : CSyncObject(nullptr) {}
    int Lock(unsigned dwTimeout) override {
        ++m_nLocks;
        m_lastTimeout = dwTimeout;
        return m_nLockAnswer;
    }
    int Unlock() override {
        ++m_nUnlocks;
        return m_nUnlockAnswer;
    }
    // Adds the count instead of one, so Unlock(3) gives m_nCountedUnlocks 3 and leaves m_nUnlocks
    // at 0.
    int Unlock(int lCount, int*) override {
        m_nCountedUnlocks += lCount;
        return m_nUnlockAnswer;
    }
    int m_nLocks = 0, m_nUnlocks = 0, m_nCountedUnlocks = 0;
    unsigned m_lastTimeout = 0;
    int m_nLockAnswer = 1, m_nUnlockAnswer = 1;
};

TEST(SingleLockTest, UnlockTouchesTheObjectOnlyWhileALockIsHeld) {
    CRecordingSync sync;
    {
        CSingleLock lock(&sync);
        EXPECT_EQ(sync.m_nLocks, 0);
        EXPECT_TRUE(lock.Unlock());
        EXPECT_EQ(sync.m_nUnlocks, 0);

        EXPECT_TRUE(lock.Lock(25));
        EXPECT_EQ(sync.m_lastTimeout, 25u);
        EXPECT_TRUE(lock.Unlock(3));
        EXPECT_EQ(sync.m_nCountedUnlocks, 3);
        EXPECT_FALSE(lock.IsLocked());
    }
    // The counted unlock already ended the hold, so the destructor made no call of its own.
    EXPECT_EQ(sync.m_nUnlocks, 0);

    // An initial lock waits without limit; the destructor releases what is still held.
    {
        CSingleLock lock(&sync, true);
        EXPECT_EQ(sync.m_lastTimeout, kSyncInfinite);
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_EQ(sync.m_nUnlocks, 1);

    // A failed lock holds nothing; a failed unlock keeps the lock held.
    sync.m_nLockAnswer = 0;
    CSingleLock failed(&sync, true);
    EXPECT_FALSE(failed.IsLocked());
    sync.m_nLockAnswer = 1;
    sync.m_nUnlockAnswer = 0;
    ASSERT_TRUE(failed.Lock(0));
    EXPECT_FALSE(failed.Unlock());
    EXPECT_TRUE(failed.IsLocked());
    // The guard still holds the lock and releases it on leaving the test, before the earlier
    // declared sync is destroyed.
    sync.m_nUnlockAnswer = 1;
}

unsigned NeverRuns(void* pParam) {
    *static_cast<int*>(pParam) = 1;
    return 0;
}

TEST(SingleLockTest, AThreadObjectNeverStartsAThread) {
    int ran = 0;
    CWinThread thread(&NeverRuns, &ran);
    EXPECT_EQ(thread.m_pThreadParams, &ran);
    EXPECT_FALSE(thread.CreateThread());
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace nv
