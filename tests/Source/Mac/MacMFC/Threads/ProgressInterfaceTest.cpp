/*
 * Tests progress reporting from the arithmetic of nested steps up to whole runs. In a normal run
 * the work goes to a worker thread while the calling thread shows a window through the installed
 * runner, or just waits; the two sides meet in CProgressState, which holds position, message, done
 * flag and cancel flag. The runners here take the window's place and record what it would have
 * seen. The installed runner and the synchronous switch are shared by the whole process, so the
 * fixtures restore what they change. Later tests cover waiting without a window and several
 * workers feeding one bar.
 */
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"

#include "Source/Mac/MacMFC/CException.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nv {
namespace {

using namespace std::chrono_literals;

// Stands in for the progress window: looks at the shared fields every few milliseconds on the calling thread,
// as the window's refresh does, and returns once it has seen the done flag. It can press Cancel once a
// condition holds.
class CRecordingRunner : public IProgressWindowRunner {
public:
    // Left empty, it never cancels; otherwise it is asked at each look until the state is
    // cancelled.
    std::function<bool(const CProgressState&)> cancelWhen;
    // The records need no lock: they are written on the thread that calls Run and read by the test
    // after Run has returned.
    std::vector<double> positions;
    std::vector<std::string> messages;
    std::thread::id ranOn;
    int runs = 0;
    int refreshesAfterDone = 0;

    bool RunModal(CProgressInterface& progress) override {
        // Nothing to do before a look, since a single interface writes its position into the
        // shared state as it steps.
        Watch(progress.GetState(), [] {});
        return true;
    }
    bool RunModal(CMultithreadProgressInterface& progress) override {
        // With several workers the sum is worked out at each look and stored in the state, where
        // the same look then reads it.
        Watch(progress.GetState(), [&] { progress.GetState().SetPos(progress.GetPos()); });
        return true;
    }

private:
    template <typename Before> void Watch(CProgressState& state, Before before) {
        ++runs;
        ranOn = std::this_thread::get_id();
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (;;) {
            // The flag is read before the position and the message, so a look that finds the work
            // done also sees its last values. Read afterwards, the work could write 1.0 and end
            // between the two reads, and the last recorded position would be out of date.
            const bool done = state.IsDone();
            before();
            positions.push_back(state.GetPos());
            std::string message = state.GetMessage().GetString();
            // Repeats are dropped, so this holds the changes of message, while positions gets an
            // entry at every look.
            if (messages.empty() || messages.back() != message)
                messages.push_back(message);
            if (cancelWhen && !state.IsCancel() && cancelWhen(state))
                state.SetCancel(true);
            if (done) {
                // Counted after this look has been recorded, so one run leaves exactly 1 here.
                ++refreshesAfterDone;
                return;
            }
            // A fatal assertion returns from the function it stands in, which must be void; that
            // is why the loop sits here and not in RunModal.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the work never finished";
            std::this_thread::sleep_for(2ms);
        }
    }
};

class ProgressInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installing a runner hands back the one before it, which TearDown needs.
        m_previous = SetProgressWindowRunner(&runner);
        m_syncBefore = CProgressInterface::sWorkSyncAndDontShowProgress;
    }
    void TearDown() override {
        SetProgressWindowRunner(m_previous);
        CProgressInterface::sWorkSyncAndDontShowProgress = m_syncBefore;
    }

    // A member, so it is still alive when TearDown uninstalls it.
    CRecordingRunner runner;

private:
    IProgressWindowRunner* m_previous = nullptr;
    bool m_syncBefore = false;
};

// The arithmetic tests never call Run; they step the interface by hand on the test's own thread,
// so the work is just a filler.
bool NoWork(CProgressInterface*) {
    return true;
}

TEST(ProgressInterfaceArithmetic, NestedSubProcessesDivideTheCurrentStep) {
    CProgressInterface progress(NoWork, false);
    const CProgressState& shown = progress.GetState();

    progress.BeginSubproces(4);
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.0);
    progress.Step(1);
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.25);
    // Splits the step that comes next, from 0.25 to 0.5, in two: one inner step adds 0.25 / 2 and
    // gives 0.375.
    progress.BeginSubproces(2);
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.25);
    progress.Step(1);
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.375);
    EXPECT_DOUBLE_EQ(shown.GetPos(), 0.375);

    // Back where the sub-process began, not at its end; the window keeps its value until the next step.
    progress.EndSubproces();
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.25);
    EXPECT_DOUBLE_EQ(shown.GetPos(), 0.375);
    // Ending a sub-process does not count the step it filled, so the caller makes that step
    // itself: 0.25 + 0.25 = 0.5.
    progress.Step(1);
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.5);
    EXPECT_DOUBLE_EQ(shown.GetPos(), 0.5);

    // Sets the position within the current sub-process outright instead of adding to it: 3 of 4
    // steps is 0.75.
    progress.SetSubprogressPos(3);
    EXPECT_DOUBLE_EQ(shown.GetPos(), 0.75);
    progress.EndSubproces();
    // With the last sub-process closed, the position is back at 0 and the whole bar is a single
    // step.
    progress.Step(1);
    EXPECT_DOUBLE_EQ(shown.GetPos(), 1.0);
}

TEST(ProgressInterfaceArithmetic, ResetStartsOneStepOverTheWholeBar) {
    CProgressInterface progress(NoWork, false);
    progress.BeginSubproces(10);
    progress.Step(3);
    progress.SetMessage(CString("loading"));
    progress.Reset();
    EXPECT_DOUBLE_EQ(progress.GetState().GetPos(), 0.0);
    EXPECT_STREQ(progress.GetState().GetMessage(), "");

    // One of the ten steps opened earlier would have added 0.1; filling the bar shows that the
    // division went with the Reset.
    progress.Step(1);
    EXPECT_DOUBLE_EQ(progress.GetState().GetPos(), 1.0);
    // The open sub-process was dropped by Reset: closing one now changes nothing.
    progress.EndSubproces();
    EXPECT_DOUBLE_EQ(progress.GetPos(), 1.0);
}

TEST(ProgressInterfaceArithmetic, ASubProcessOfNoStepsFillsItsStepLikeOneStep) {
    for (int steps : {0, -3}) {
        SCOPED_TRACE(steps);
        CProgressInterface progress(NoWork, false);
        progress.BeginSubproces(2);
        progress.BeginSubproces(steps);
        EXPECT_DOUBLE_EQ(progress.GetPos(), 0.0);
        // A count of 0 or -3 is treated as 1, so this step fills the first half of the outer two:
        // 0.5.
        progress.Step(1);
        EXPECT_DOUBLE_EQ(progress.GetState().GetPos(), 0.5);
        progress.EndSubproces();
        // Ending the inner sub-process went back to 0, so both outer steps are still to be made.
        progress.Step(2);
        EXPECT_DOUBLE_EQ(progress.GetState().GetPos(), 1.0);
    }
}

TEST(ProgressInterfaceArithmetic, SetMessageShowsTheTextAndThePosition) {
    CProgressInterface progress(NoWork, false);
    progress.BeginSubproces(5);
    progress.SetSubprogressPos(2);
    // Cleared by hand, so the 0.4 checked below (2 of 5 steps) can only have been put there by
    // SetMessage.
    progress.GetState().SetPos(0.0);
    progress.SetMessage(CString("Loading file\nx.enf\nplease wait..."));
    EXPECT_STREQ(progress.GetState().GetMessage(), "Loading file\nx.enf\nplease wait...");
    EXPECT_DOUBLE_EQ(progress.GetState().GetPos(), 0.4);
}

TEST_F(ProgressInterfaceTest, SynchronousModeRunsOnTheCallingThreadWithoutAWindow) {
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    struct Case {
        bool answer;
        bool cancel;
        int expected;
    };
    // The result is the work's answer, whatever the cancel state.
    for (const Case& c : {Case{true, false, 1}, Case{false, false, 0}, Case{true, true, 1}, Case{false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.answer << c.cancel);
        std::thread::id ranOn;
        CProgressInterface progress(
            [&](CProgressInterface* p) {
                ranOn = std::this_thread::get_id();
                if (c.cancel)
                    p->Cancel();
                p->Step(1);
                return c.answer;
            },
            true);
        EXPECT_EQ(progress.Run(), c.expected);
        EXPECT_EQ(progress.WasCancel(), c.cancel);
        EXPECT_EQ(ranOn, std::this_thread::get_id());
        EXPECT_TRUE(progress.GetState().IsDone());
    }
    // The fixture did install a runner, so a count of zero shows that it was passed over.
    EXPECT_EQ(runner.runs, 0) << "no window in the synchronous mode";
}

TEST_F(ProgressInterfaceTest, WorkRunsOnAWorkerWhileTheCallerShowsTheWindow) {
    std::thread::id workedOn;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            workedOn = std::this_thread::get_id();
            p->SetMessage(CString("first"));
            p->BeginSubproces(3);
            for (int i = 0; i < 3; ++i) {
                p->BeginSubproces(2);
                for (int j = 0; j < 2; ++j) {
                    std::this_thread::sleep_for(5ms);
                    p->Step(1);
                }
                // Each inner step is worth a sixth of the bar. In the second round the position
                // goes 1/3, 1/2, 2/3, falls back to 1/3 here and returns to 2/3 with the step
                // below. The shown state is not touched by the fall, so the window never sees the
                // bar move back.
                p->EndSubproces();
                p->Step(1);
            }
            p->EndSubproces();
            p->Step(1);
            p->SetMessage(CString("second"));
            std::this_thread::sleep_for(20ms);
            return true;
        },
        false);
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_FALSE(progress.WasCancel());

    EXPECT_EQ(runner.runs, 1);
    EXPECT_EQ(runner.ranOn, std::this_thread::get_id());
    EXPECT_NE(workedOn, std::this_thread::get_id());
    EXPECT_EQ(runner.refreshesAfterDone, 1) << "the window returns at its first look after the work has ended";

    // What the window saw moved forward only and ended with the whole bar.
    ASSERT_FALSE(runner.positions.empty());
    // The small allowance is for rounding, as thirds and sixths have no exact double.
    for (size_t i = 1; i < runner.positions.size(); ++i)
        EXPECT_LE(runner.positions[i - 1], runner.positions[i] + 1e-12);
    EXPECT_DOUBLE_EQ(runner.positions.back(), 1.0);
    ASSERT_FALSE(runner.messages.empty());
    EXPECT_EQ(runner.messages.back(), "second");
}

TEST_F(ProgressInterfaceTest, TheWindowsCancelReachesTheWorkAndTheCaller) {
    // 0.1 is reached at step 100 of 1000, which gives the lower bound on stepsMade below. The
    // upper bound holds because the remaining 900 steps sleep at least 1 ms each, while the window
    // looks about every 2 ms.
    runner.cancelWhen = [](const CProgressState& state) { return state.GetPos() >= 0.1; };
    int stepsMade = 0;
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            p->BeginSubproces(1000);
            // Cancelling stops nothing by itself; the work has to ask for it and leave its loop.
            for (int i = 0; i < 1000 && !p->WasCancel(); ++i) {
                std::this_thread::sleep_for(1ms);
                p->Step(1);
                ++stepsMade;
            }
            p->EndSubproces();
            return !p->WasCancel();
        },
        false);
    EXPECT_EQ(progress.Run(), 0);
    EXPECT_TRUE(progress.WasCancel());
    EXPECT_GE(stepsMade, 100);
    EXPECT_LT(stepsMade, 1000);
}

TEST_F(ProgressInterfaceTest, ACancelledWorkThatAnswersTrueStillReturnsOne) {
    runner.cancelWhen = [](const CProgressState&) { return true; };
    CProgressInterface progress(
        [](CProgressInterface* p) {
            while (!p->WasCancel())
                std::this_thread::sleep_for(1ms);
            return true;
        },
        false);
    // Run passes on the work's answer and not the cancel flag, so a caller that cares about
    // cancelling must ask WasCancel as well.
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_TRUE(progress.WasCancel());
}

TEST_F(ProgressInterfaceTest, AnEmptyOrThrowingWorkEndsTheRunWithZero) {
    struct Case {
        const char* name;
        CProgressInterface::WorkFunction work;
    };
    const std::vector<Case> cases = {
        {"empty", CProgressInterface::WorkFunction()},
        {"std exception", [](CProgressInterface*) -> bool { throw std::runtime_error("disk gone"); }},
        {"framework exception", [](CProgressInterface*) -> bool { throw new CUserException; }},
        {"anything", [](CProgressInterface*) -> bool { throw 7; }},
    };
    // Both modes matter: an exception that got out would reach the caller of Run in the
    // synchronous one and end the whole program on a worker thread.
    for (bool sync : {false, true}) {
        CProgressInterface::sWorkSyncAndDontShowProgress = sync;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (sync ? " sync" : " worker"));
            CProgressInterface progress(c.work, false);
            EXPECT_EQ(progress.Run(), 0);
            // The done flag must be set after a failure too, since the recording runner returns
            // only once it has seen it.
            EXPECT_TRUE(progress.GetState().IsDone());
        }
    }
    // A null plain function is an empty work as well.
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    CProgressInterface progress(nullptr, nullptr, true);
    EXPECT_EQ(progress.Run(), 0);
}

int PlainWork(CProgressInterface* progress, void* data) {
    auto* seen = static_cast<std::vector<void*>*>(data);
    // The data argument and the m_pUserData slot are separate: the work notes what the caller put
    // in the slot, then leaves its own pointer there.
    seen->push_back(progress->m_pUserData);
    progress->m_pUserData = data;
    // One call gives 7, which Run is expected to turn into 1.
    return static_cast<int>(seen->size()) * 7;
}

TEST_F(ProgressInterfaceTest, APlainFunctionGetsItsDataAndANonZeroAnswerCountsAsTrue) {
    std::vector<void*> seen;
    int slot = 0;
    CProgressInterface progress(PlainWork, &seen, true);
    progress.m_pUserData = &slot;
    EXPECT_EQ(progress.Run(), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], &slot);
    EXPECT_EQ(progress.m_pUserData, &seen) << "the caller reads what the work left in the slot";

    CProgressInterface zero([](CProgressInterface*, void*) { return 0; }, nullptr, true);
    EXPECT_EQ(zero.Run(), 0);
}

TEST_F(ProgressInterfaceTest, AnInterfaceCanRunAgainAfterItsRunHasEnded) {
    int runs = 0;
    CProgressInterface progress(
        [&](CProgressInterface*) {
            ++runs;
            // The two runs answer differently, so a result left over from the first would show in
            // the second.
            return runs == 2;
        },
        false);
    EXPECT_EQ(progress.Run(), 0);
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(runner.runs, 2);
}

TEST_F(ProgressInterfaceTest, MessagesChangeWhileTheWindowReadsThem) {
    CProgressInterface progress(
        [](CProgressInterface* p) {
            // The lengths alternate so that a read without protection would likely give a broken
            // or mixed text. The check below also accepts an empty message, as the window may look
            // before the first one is set.
            for (int i = 0; i < 2000; ++i)
                p->SetMessage(CString(i % 2 ? "a rather longer message line that needs its own block" : "short"));
            return true;
        },
        false);
    EXPECT_EQ(progress.Run(), 1);
    for (const std::string& message : runner.messages)
        EXPECT_TRUE(message.empty() || message == "short" ||
                    message == "a rather longer message line that needs its own block")
            << message;
}

// Without a window runner the caller simply waits for the work.
class ProgressWithoutWindowTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetProgressWindowRunner(nullptr); }
    void TearDown() override { SetProgressWindowRunner(m_previous); }

private:
    IProgressWindowRunner* m_previous = nullptr;
};

TEST_F(ProgressWithoutWindowTest, TheCallerWaitsForTheWorkOnAnyThread) {
    auto run = [] {
        CProgressInterface progress(
            [](CProgressInterface* p) {
                std::this_thread::sleep_for(30ms);
                p->Step(1);
                return true;
            },
            false);
        return progress.Run();
    };
    EXPECT_EQ(run(), 1);
    // The same run on a thread that is not the test's own, where the wait must work as well.
    EXPECT_EQ(std::async(std::launch::async, run).get(), 1);
}

// A runner that cannot show a window on the calling thread leaves the run to wait without one.
class CDecliningRunner : public IProgressWindowRunner {
public:
    int asked = 0;
    // The comma operator counts the call and then answers false, which means that no window was
    // shown.
    bool RunModal(CProgressInterface&) override { return ++asked, false; }
    bool RunModal(CMultithreadProgressInterface&) override { return ++asked, false; }
};

TEST_F(ProgressWithoutWindowTest, ARunnerThatDeclinesLeavesTheCallerWaiting) {
    CDecliningRunner declining;
    SetProgressWindowRunner(&declining);
    CProgressInterface progress(
        [](CProgressInterface*) {
            std::this_thread::sleep_for(30ms);
            return true;
        },
        false);
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_TRUE(progress.GetState().IsDone());
    CMultithreadProgressInterface multi(
        1, 1, [](CMultithreadProgressInterface*, void*) { return 5; }, nullptr);
    // The answer 5 comes back unchanged, unlike the single interface, which reduces its answer to
    // 0 or 1.
    EXPECT_EQ(multi.Run(), 5);
    // Each of the two RunModal overloads was asked once, so declining does not lead to a second
    // request.
    EXPECT_EQ(declining.asked, 2);
}

TEST_F(ProgressWithoutWindowTest, WorkThatHandsATaskToTheApplicationThreadProceeds) {
    nvtest::EnsureApplication();
    std::thread::id taskRanOn;
    CProgressInterface progress(
        [&](CProgressInterface*) {
            std::promise<void> ran;
            auto done = ran.get_future();
            // The task is queued for the thread that is waiting inside Run, so that wait has to
            // process events. If it only blocked, the task would not start and the work would give
            // up after 10 seconds and answer false, failing the test instead of hanging it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    taskRanOn = std::this_thread::get_id();
                    ran.set_value();
                },
                Qt::QueuedConnection);
            return done.wait_for(10s) == std::future_status::ready;
        },
        false);
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_EQ(taskRanOn, std::this_thread::get_id());
}

// How long after the work's own end Run returned to its caller, in milliseconds: the work notes the time as the
// last thing it does. Several workers are summed into one bar when `several` is set.
double MsFromTheWorksEndToTheReturn(std::chrono::milliseconds workTime, bool several) {
    using Clock = std::chrono::steady_clock;
    // Written by the worker without a lock and read after Run has returned, which relies on Run
    // really waiting for the work.
    Clock::time_point workEnded;
    auto work = [&] {
        if (workTime > 0ms)
            std::this_thread::sleep_for(workTime);
        workEnded = Clock::now();
    };
    int result = 0;
    if (several) {
        // The function passed here captures nothing, so the shared work lambda travels through the
        // data pointer and is cast back to its own type.
        CMultithreadProgressInterface progress(
            1, 1,
            [](CMultithreadProgressInterface*, void* data) {
                (*static_cast<decltype(work)*>(data))();
                return 1;
            },
            &work);
        result = progress.Run();
    } else {
        CProgressInterface progress(
            [&](CProgressInterface*) {
                work();
                return true;
            },
            false);
        result = progress.Run();
    }
    const Clock::time_point returned = Clock::now();
    EXPECT_EQ(result, 1);
    return std::chrono::duration<double, std::milli>(returned - workEnded).count();
}

// How long after a thread's own end a plain join of it returned, in milliseconds: what the machine takes, as it is
// loaded at the moment, to run a thread that was waiting for another.
double MsFromAThreadsEndToItsJoin() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point ended;
    // The clock is read as the thread's last act, the same way the measured work does it, so the
    // two delays can be compared.
    std::thread thread([&ended] { ended = Clock::now(); });
    thread.join();
    return std::chrono::duration<double, std::milli>(Clock::now() - ended).count();
}

TEST_F(ProgressWithoutWindowTest, TheWaitEndsWhenTheWorkEnds) {
    nvtest::EnsureApplication();
    struct Case {
        const char* name;
        bool onApplicationThread;
        std::chrono::milliseconds workTime;
        bool several;
    };
    // Work that ends at once, often before the caller has begun to wait, and work that ends while it waits: near
    // the start of the wait and well into it.
    const std::vector<Case> cases = {
        {"application thread, ends at once", true, 0ms, false},
        {"application thread, ends after 3 ms", true, 3ms, false},
        {"application thread, ends after 25 ms", true, 25ms, false},
        {"application thread, several workers", true, 3ms, true},
        {"thread of its own, ends at once", false, 0ms, false},
        {"thread of its own, ends after 3 ms", false, 3ms, false},
        {"thread of its own, several workers", false, 3ms, true},
    };
    // The median of several runs against a bound well above what handing the news across takes (microseconds,
    // sanitizers included), raised by what a plain join of a thread takes on the machine at the same moment: a
    // busy machine (other tests beside this one) leaves a woken thread waiting for a processor for milliseconds,
    // and that must not fail the test, while a wait that looks at the flag on a clock of its own ends a median of
    // several milliseconds after the work on a quiet machine however the work is timed.
    constexpr int kRuns = 9;
    constexpr double kBoundMs = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> ms;
        std::vector<double> joins;
        for (int run = 0; run < kRuns; ++run) {
            // Taken right before each measured run, so that both see about the same load on the
            // machine.
            joins.push_back(MsFromAThreadsEndToItsJoin());
            const auto measure = [&c] { return MsFromTheWorksEndToTheReturn(c.workTime, c.several); };
            // The other cases run on a fresh thread, so the wait is also timed away from the
            // application thread.
            ms.push_back(c.onApplicationThread ? measure() : std::async(std::launch::async, measure).get());
        }
        for (double each : ms)
            EXPECT_GE(each, 0.0) << "Run returned before the work had ended";
        std::sort(ms.begin(), ms.end());
        std::sort(joins.begin(), joins.end());
        // Index 4 of the nine sorted values is the median. If a join takes 0.1 ms the bound is 2.3
        // ms; on a busy machine where it takes 3 ms the bound grows to 11 ms.
        const double bound = kBoundMs + 3 * joins[kRuns / 2];
        EXPECT_LT(ms[kRuns / 2], bound) << "fastest " << ms.front() << " ms, slowest " << ms.back()
                                        << " ms; a plain join took " << joins[kRuns / 2] << " ms";
    }
}

// Two workers on threads of their own, two tasks each, summed into one bar of four tasks.
struct MultiJob {
    // Both fields are filled by MultiWork after its threads have been joined and read by the test
    // once Run has returned.
    std::vector<double> positionsSeen;
    bool workersCancelled = false;
};

int MultiWork(CMultithreadProgressInterface* progress, void* data) {
    auto* job = static_cast<MultiJob*>(data);
    progress->SetMainMessage(CString("converting"));
    std::vector<std::thread> workers;
    for (int w = 0; w < progress->GetWorkerCount(); ++w) {
        // The index is captured by value, because the loop changes w while the threads are
        // running.
        workers.emplace_back([progress, w] {
            for (int task = 0; task < 2; ++task) {
                progress->BeginTask(w);
                // Each thread steps the interface that belongs to its own index, so the workers do
                // not disturb one another's nesting.
                CProgressInterface* holder = progress->GetWorkerProgress(w);
                holder->BeginSubproces(4);
                for (int s = 0; s < 4; ++s) {
                    std::this_thread::sleep_for(2ms);
                    holder->Step(1);
                }
                holder->EndSubproces();
                // The worker starts afresh before its finished task is counted. In the other
                // order, a look from the window in between could take the same task in twice and
                // push the sum above the whole bar.
                progress->BeginTask(w);
                progress->AddTasksDone();
            }
        });
    }
    for (auto& t : workers)
        t.join();
    // Read after the joins, when all tasks are counted: 2 workers with 2 tasks each make 4 of 4,
    // so the test expects 1.0.
    job->positionsSeen.push_back(progress->GetPos());
    // Cancelling the whole must reach the interface of each worker, which is what the next line
    // records.
    progress->Cancel();
    job->workersCancelled = progress->GetWorkerProgress(0)->WasCancel() && progress->GetWorkerProgress(1)->WasCancel();
    return 42;
}

TEST_F(ProgressInterfaceTest, SeveralWorkersAddUpToOneBar) {
    MultiJob job;
    CMultithreadProgressInterface progress(2, 4, MultiWork, &job);
    // With two workers the valid indexes are 0 and 1; one past the end and a negative one both
    // give null.
    EXPECT_EQ(progress.GetWorkerProgress(2), nullptr);
    EXPECT_EQ(progress.GetWorkerProgress(-1), nullptr);
    EXPECT_EQ(progress.Run(), 42);
    ASSERT_EQ(job.positionsSeen.size(), 1u);
    EXPECT_DOUBLE_EQ(job.positionsSeen[0], 1.0);
    EXPECT_TRUE(job.workersCancelled);
    EXPECT_TRUE(progress.WasCancel());
    EXPECT_EQ(runner.runs, 1);
    // Checks only the upper limit, not that the bar keeps rising, because the sum may dip between
    // a worker starting afresh and its task being counted.
    for (size_t i = 1; i < runner.positions.size(); ++i)
        EXPECT_LE(runner.positions[i], 1.0 + 1e-12);
    ASSERT_FALSE(runner.messages.empty());
    EXPECT_EQ(runner.messages.back(), "converting");
}

TEST_F(ProgressInterfaceTest, SeveralWorkersWithAMissingFunctionEndWithZero) {
    CMultithreadProgressInterface progress(1, 0, nullptr, nullptr);
    EXPECT_EQ(progress.Run(), 0);
    EXPECT_TRUE(progress.GetState().IsDone());
    // With a task count of 0 the position must come out as 0.0 and not as the result of a division
    // by zero.
    EXPECT_DOUBLE_EQ(progress.GetPos(), 0.0);
}

} // namespace
} // namespace nv
