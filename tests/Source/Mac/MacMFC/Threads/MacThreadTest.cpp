/*
 * Follows a CMacThread through its life: Run starts ThreadProc on another thread, Dispose waits
 * for it, and the object may then run again. The derived classes call Dispose in their own
 * destructors, because the body uses the derived object, which is already gone when a base
 * destructor runs. The other cases are a body that deletes its own object and a second Run with no
 * Dispose in between, which must end the process.
 */
#include "Source/Mac/MacMFC/Threads/MacThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace nv {
namespace {

class CRecordingThread : public CMacThread {
public:
    ~CRecordingThread() override { Dispose(); }
    std::atomic<int> runs{0};
    // Not atomic, so it may be read only after Dispose has waited for the body.
    std::thread::id ranOn;
    std::chrono::milliseconds pause{0};

protected:
    void ThreadProc() override {
        std::this_thread::sleep_for(pause);
        ranOn = std::this_thread::get_id();
        ++runs;
    }
};

TEST(MacThread, RunsTheBodyOnAnotherThreadAndWaitsForIt) {
    CRecordingThread thread;
    thread.pause = std::chrono::milliseconds(30);
    EXPECT_TRUE(thread.Run());
    thread.Dispose(); // waits for the body, which is still sleeping
    EXPECT_EQ(thread.runs, 1);
    EXPECT_NE(thread.ranOn, std::this_thread::get_id());

    // Once waited for, the object can run again.
    EXPECT_TRUE(thread.Run());
    thread.Dispose();
    EXPECT_EQ(thread.runs, 2);
}

TEST(MacThread, DestructionWaitsForTheBody) {
    // Static because a local class cannot use the function's automatic variables; it also outlives
    // the deleted object.
    static std::atomic<int> finished{0};
    class CSlowThread : public CMacThread {
    public:
        ~CSlowThread() override { Dispose(); }

    protected:
        void ThreadProc() override {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            finished = 1;
        }
    };
    auto* thread = new CSlowThread;
    thread->Run();
    delete thread;
    EXPECT_EQ(finished, 1) << "the destructor returned before the body had ended";
}

// A body that ends its own object: it cannot wait for itself, so the thread is let go.
class CSelfEndingThread : public CMacThread {
public:
    explicit CSelfEndingThread(std::promise<void>* done) : m_done(done) {}
    ~CSelfEndingThread() override {
        Dispose();
        // Signalled after Dispose has returned, so the test also learns that Dispose did not block
        // on its own thread.
        m_done->set_value();
    }

protected:
    // Nothing may touch the object after this.
    void ThreadProc() override { delete this; }

private:
    std::promise<void>* m_done;
};

TEST(MacThread, ABodyMayDestroyItsOwnObject) {
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    (new CSelfEndingThread(&done))->Run();
    EXPECT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the detached thread finish its return
}

TEST(MacThreadDeathTest, RunningAgainWhileTheThreadIsAttachedTerminates) {
    // The block runs in a child process, so its end leaves the test program running. The long
    // pause keeps the first body busy when the second Run comes.
    EXPECT_DEATH(
        {
            CRecordingThread thread;
            thread.pause = std::chrono::milliseconds(2000);
            thread.Run();
            thread.Run();
        },
        "");
}

} // namespace
} // namespace nv

namespace nv {
namespace {

TEST(MacThread, CreateRunsTheThreadUnderTheOlderName) {
    CRecordingThread thread;
    CThread& base = thread;
    EXPECT_TRUE(base.Create(false, 0));
    thread.Dispose();
    EXPECT_EQ(thread.runs, 1);
    EXPECT_GE(CThread::GetNProcessors(), 1);
}

} // namespace
} // namespace nv
