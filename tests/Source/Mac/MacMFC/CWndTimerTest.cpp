/*
 * Exercises window timers whose ticks arrive as OnTimer calls posted to the event loop. A
 * recording window logs the id of each call and how deeply calls nest. The tests drive a timer
 * either by running a real event loop for some milliseconds, or by calling PerformAction and then
 * delivering the posted task events by hand, which keeps the queueing checks free of timing. Where
 * real time is involved, the expectations are bounds and not exact counts.
 */
#include "Source/Mac/MacMFC/CWndTimer.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "tests/support/QtApp.h"
#include "tests/support/TaskFilterScope.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

namespace nv {
namespace {

// Runs the event loop for about ms milliseconds.
void RunLoop(int ms) {
    QEventLoop loop;
    // With the loop as context object, the shot is dropped if the loop is gone before it fires.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class CTickingWnd : public CWnd {
public:
    void OnTimer(std::uintptr_t nIDEvent) override {
        ticks.push_back(static_cast<unsigned>(nIDEvent));
        ++depth;
        // Reaches 2 if OnTimer is entered again while an outer call is still inside RunLoop.
        maxDepth = std::max(maxDepth, depth);
        // A slow handler that also runs the event loop itself, as a handler opening a window would.
        if (slowMs > 0)
            RunLoop(slowMs);
        --depth;
    }

    std::vector<unsigned> ticks;
    int slowMs = 0;
    int depth = 0;
    int maxDepth = 0;
};

class WindowTimerTest : public ::testing::Test {
protected:
    int Count(const CTickingWnd& wnd, unsigned id) const {
        int n = 0;
        for (unsigned tick : wnd.ticks)
            n += tick == id;
        return n;
    }

    nvtest::CTaskFilterScope m_tasks;
    QApplication* app = m_tasks.App();
};

TEST_F(WindowTimerTest, TicksArriveAsOnTimerCallsThroughTheEventLoop) {
    CTickingWnd wnd;
    CWndTimer timer(&wnd, 7);
    ASSERT_TRUE(timer.SetTimer(10, nullptr));
    RunLoop(150);
    EXPECT_GE(Count(wnd, 7), 2);
    EXPECT_EQ(Count(wnd, 7), static_cast<int>(wnd.ticks.size()));

    // A tick posts the call; it never calls the handler itself.
    timer.RemoveTimer();
    // Delivers ticks still queued from the run above, so that the count taken next is stable.
    QCoreApplication::sendPostedEvents(app, NVQtEvent::TaskEvent);
    const std::size_t before = wnd.ticks.size();
    timer.PerformAction();
    EXPECT_EQ(wnd.ticks.size(), before);
    QCoreApplication::sendPostedEvents(app, NVQtEvent::TaskEvent);
    EXPECT_EQ(wnd.ticks.size(), before + 1);
}

TEST_F(WindowTimerTest, AKilledTimersQueuedTickIsDropped) {
    CTickingWnd wnd;
    auto timer = std::make_unique<CWndTimer>(&wnd, 3);
    timer->SetTimer(1000, nullptr);
    timer->PerformAction();
    timer->PerformAction();
    // Two ticks are queued at this point; destroying the timer has to cancel both, or the flush
    // would reach OnTimer.
    timer.reset();
    QCoreApplication::sendPostedEvents(app, NVQtEvent::TaskEvent);
    EXPECT_TRUE(wnd.ticks.empty());

    // Removed, the timer stops ticking.
    CWndTimer stopped(&wnd, 4);
    stopped.SetTimer(5, nullptr);
    EXPECT_EQ(stopped.RemoveTimer(), 1);
    RunLoop(60);
    EXPECT_TRUE(wnd.ticks.empty());

    // A timer without a window posts nothing.
    CWndTimer orphan(nullptr, 5);
    orphan.PerformAction();
    // There is nothing to compare here: the check is that ticking and flushing with a null window
    // do no harm.
    QCoreApplication::sendPostedEvents(app, NVQtEvent::TaskEvent);
}

TEST_F(WindowTimerTest, TimersOfOneWindowTickIndependentlyWithTheirOwnIds) {
    CTickingWnd wnd;
    CWndTimer fast(&wnd, 1);
    CWndTimer slow(&wnd, 2);
    fast.SetTimer(5, nullptr);
    slow.SetTimer(60, nullptr);
    RunLoop(200);
    EXPECT_GE(Count(wnd, 1), 4);
    EXPECT_GE(Count(wnd, 2), 1);
    EXPECT_GT(Count(wnd, 1), Count(wnd, 2));
    EXPECT_EQ(Count(wnd, 1) + Count(wnd, 2), static_cast<int>(wnd.ticks.size()));
}

TEST_F(WindowTimerTest, ASlowHandlerIsNeverEnteredTwiceAndMissedTicksAreNotMadeUp) {
    CTickingWnd wnd;
    wnd.slowMs = 40;
    CWndTimer timer(&wnd, 9);
    timer.SetTimer(2, nullptr);
    QElapsedTimer clock;
    clock.start();
    RunLoop(200);
    timer.RemoveTimer();
    QCoreApplication::sendPostedEvents(app, NVQtEvent::TaskEvent);
    EXPECT_EQ(wnd.maxDepth, 1);
    // A run of 200 ms allows at most 200 / 40 + 1 = 6 calls. The clock is read after the loops
    // have ended, so a last handler that overruns is covered too.
    ASSERT_GE(wnd.ticks.size(), 1u);
    // Each call takes 40 ms: over the time run, at most one call per 40 ms started.
    EXPECT_LE(static_cast<qint64>(wnd.ticks.size()), clock.elapsed() / 40 + 1);
}

TEST_F(WindowTimerTest, InstallingAgainRestartsThePeriodFromNow) {
    CTickingWnd wnd;
    CWndTimer timer(&wnd, 11);
    timer.SetTimer(1000, nullptr);
    RunLoop(30);
    EXPECT_TRUE(wnd.ticks.empty());
    // The pending 1000 ms period must be replaced: had it stayed, no tick could arrive in the next
    // 100 ms.
    EXPECT_TRUE(timer.InstallTimer(0, 10));
    RunLoop(100);
    EXPECT_GE(Count(wnd, 11), 2);
}

} // namespace
} // namespace nv
