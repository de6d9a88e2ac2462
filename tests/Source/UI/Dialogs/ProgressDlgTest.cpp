/*
 * Drives the progress window through real runs and checks what the user would see and what the
 * caller gets back. A runner blocks inside Run or DoModal, so each windowed test registers a
 * handler or timer beforehand, and that callback inspects the window or presses its buttons from
 * within the modal event loop. The work reports through its progress object and the window picks
 * up the state at periodic refreshes, so expectations on text, bar and closing time depend on the
 * refresh period. Cancelling is a request: the work has to notice it and return before the window
 * goes away.
 */
#include "Source/UI/Dialogs/ProgressDlg.h"

#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace nv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The expected values follow from total = elapsed / position and remaining = total - elapsed, each
// cut to whole seconds. For 1000 ms at 0.3 the total is about 3333 ms and the rest about 2333 ms,
// giving 00:00:03 and 00:00:02. Hours are not wrapped at 24 and may take three digits, as
// 360000000 ms shows with 100:00:00.
TEST(ProgressDlgTimes, ElapsedRemainingAndTotal) {
    struct Case {
        unsigned ms;
        double pos;
        const char* elapsed;
        const char* remaining;
        const char* total;
    };
    const Case cases[] = {
        {10000, 0.5, "00:00:10", "00:00:10", "00:00:20"},
        {1000, 0.3, "00:00:01", "00:00:02", "00:00:03"},
        {3723456, 0.9999, "01:02:03", "00:00:00", "01:02:03"},
        {360000000, 0.5, "100:00:00", "100:00:00", "200:00:00"},
        // At 1 % or less the estimate is left as it was.
        {3723456, 0.01, "01:02:03", "kept", "kept"},
        {5000, 0.0, "00:00:05", "kept", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms at " << c.pos);
        // Both estimates start with a marker text, so a call that leaves them untouched can be
        // told from one that writes zeros.
        CString elapsed, remaining("kept"), total("kept");
        CProgressDlg::FormatTimes(c.ms, c.pos, elapsed, remaining, total);
        EXPECT_STREQ(elapsed, c.elapsed);
        EXPECT_STREQ(remaining, c.remaining);
        EXPECT_STREQ(total, c.total);
    }
}

// Runs progress work with the real window installed, as the application does.
class ProgressWindowTest : public ::testing::Test {
protected:
    // The application object has to exist before any window is made, and the current runner has to
    // be read before the installation replaces it.
    void SetUp() override {
        nvtest::EnsureApplication();
        m_previous = GetProgressWindowRunner();
        InstallProgressWindow();
    }
    // The runner is shared by the whole process, so it is put back to keep later tests independent
    // of this one.
    void TearDown() override { SetProgressWindowRunner(m_previous); }

private:
    // Borrowed: the fixture hands it back and never deletes it.
    IProgressWindowRunner* m_previous = nullptr;
};

// What a timer on the window saw while it was open.
struct WindowSamples {
    QString title;
    QString objectName;
    // Read once, when the handler gets the window; it proves the window opened before the work had
    // finished.
    bool seenWhileWorking = false;
    bool seenAfterCancelBeforeDone = false;
    bool cancelDisabled = false;
    int barMaximum = 0;
    // No bar position is negative, so -1 means that no sample was taken.
    int lastBarValue = -1;
    // Holds successive different texts, so a message that was shown briefly is still found after
    // the window has closed.
    QStringList messages;
    Qt::TextFormat messageFormat = Qt::AutoText;
    QString elapsed;
};

// Samples the window every few milliseconds until it goes away.
void WatchWindow(QWidget* window, WindowSamples& samples, const CProgressState& state,
                 const std::atomic<bool>& working) {
    samples.title = window->windowTitle();
    samples.objectName = window->objectName();
    samples.seenWhileWorking = working.load();
    // The timer is a child of the window and dies with it, which ends the sampling. The samples
    // and the state are captured by reference and must outlive the window.
    auto* timer = new QTimer(window);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, window, [window, &samples, &state] {
        auto* bar = window->findChild<QProgressBar*>("progressBar");
        auto* message = window->findChild<QLabel*>("messageLabel");
        auto* elapsed = window->findChild<QLabel*>("time1Label");
        auto* buttons = window->findChild<QDialogButtonBox*>("buttonBox");
        // A failed assertion here leaves just this timer callback, before any of the pointers is
        // used.
        ASSERT_TRUE(bar && message && elapsed && buttons);
        samples.barMaximum = bar->maximum();
        samples.lastBarValue = bar->value();
        if (samples.messages.isEmpty() || samples.messages.back() != message->text())
            samples.messages.push_back(message->text());
        samples.messageFormat = message->textFormat();
        samples.elapsed = elapsed->text();
        samples.cancelDisabled = !buttons->button(QDialogButtonBox::Cancel)->isEnabled();
        // All three conditions must hold in one sample: cancel requested, work not yet finished,
        // window still on screen. Together they show that the window waits for the work.
        if (state.IsCancel() && !state.IsDone() && window->isVisible())
            samples.seenAfterCancelBeforeDone = true;
    });
    timer->start();
}

TEST_F(ProgressWindowTest, TheWindowShowsWhileTheWorkRunsAndClosesAfterIt) {
    nvtest::ModalAnswerer answerer;
    WindowSamples samples;
    // Atomic because the work clears it while the window's handler reads it on the user-interface
    // thread.
    std::atomic<bool> working{true};
    Clock::time_point workEnded;
    // Line breaks and a tag are in the text on purpose: with the label in plain text format the
    // tag has to appear literally instead of turning the name bold.
    const CString message("Loading file\n<b>score</b>.enf\nplease wait...");

    CProgressInterface progress(
        [&](CProgressInterface* p) {
            p->SetMessage(message);
            // Four steps of 200 ms keep the work going for about 0.8 s, so that refreshes can fall
            // between steps and find the bar above zero.
            p->BeginSubproces(4);
            for (int i = 0; i < 4; ++i) {
                std::this_thread::sleep_for(200ms);
                p->Step(1);
            }
            p->EndSubproces();
            working = false;
            workEnded = Clock::now();
            return true;
        },
        false);
    // Registered before Run, which does not return until the window has closed.
    answerer.Handle([&](QWidget* window) { WatchWindow(window, samples, progress.GetState(), working); });

    // A work function that returns true comes back from Run as 1, one that returns false as 0.
    EXPECT_EQ(progress.Run(), 1);
    const auto closedAfter = Clock::now() - workEnded;
    EXPECT_FALSE(working);
    EXPECT_FALSE(progress.WasCancel());

    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    EXPECT_TRUE(samples.seenWhileWorking);
    EXPECT_EQ(samples.title, "Please wait");
    EXPECT_EQ(samples.objectName, "CProgressDlg");
    EXPECT_EQ(samples.barMaximum, 1000);
    EXPECT_GT(samples.lastBarValue, 0);
    EXPECT_TRUE(samples.messages.contains(QString(message))) << samples.messages.join("|").toStdString();
    EXPECT_EQ(samples.messageFormat, Qt::PlainText);
    // The prefix accepts any time below ten seconds, so a slow machine does not break the check.
    EXPECT_TRUE(samples.elapsed.startsWith("00:00:0")) << samples.elapsed.toStdString();

    // The window closes at its first refresh after the work has ended, well within a second refresh period.
    EXPECT_LT(closedAfter, std::chrono::milliseconds(CProgressDlg::kRefreshPeriodMs) + 1500ms);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressWindowTest, TheCancelButtonAsksTheWorkToStopAndTheWindowWaitsForIt) {
    nvtest::ModalAnswerer answerer;
    WindowSamples samples;
    std::atomic<bool> working{true};
    CProgressInterface progress(
        [&](CProgressInterface* p) {
            // The deadline keeps a lost cancel request from hanging the test: the loop ends after
            // 20 s, the work returns true, and the expected result 0 fails.
            const auto deadline = Clock::now() + 20s;
            while (!p->WasCancel() && Clock::now() < deadline)
                std::this_thread::sleep_for(5ms);
            // Some tidying up after the request; the window stays meanwhile.
            std::this_thread::sleep_for(150ms);
            working = false;
            return !p->WasCancel();
        },
        false);
    answerer.Handle([&](QWidget* window) {
        WatchWindow(window, samples, progress.GetState(), working);
        auto* buttons = window->findChild<QDialogButtonBox*>("buttonBox");
        ASSERT_NE(buttons, nullptr);
        // Clicked as soon as the handler has the window. The sampling timer is already running by
        // then, and the 150 ms of tidying up leave it many 5 ms ticks to see the cancelled but
        // unfinished state.
        buttons->button(QDialogButtonBox::Cancel)->click();
    });

    EXPECT_EQ(progress.Run(), 0);
    EXPECT_TRUE(progress.WasCancel());
    EXPECT_FALSE(working);
    EXPECT_TRUE(samples.cancelDisabled);
    EXPECT_TRUE(samples.seenAfterCancelBeforeDone);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Work that must touch windows hands that part to the user-interface thread, which turns its event loop in the
// window meanwhile.
TEST_F(ProgressWindowTest, WorkCanHaveTheUserInterfaceThreadRunATaskMeanwhile) {
    nvtest::ModalAnswerer answerer;
    // Does nothing to the window, which stays open until the work ends.
    answerer.Handle([](QWidget*) {});
    QString modalTitle;
    CProgressInterface progress(
        [&](CProgressInterface*) {
            std::promise<void> ran;
            auto done = ran.get_future();
            // Queued, so the task runs when the user-interface thread next turns its event loop.
            // The work blocks on the future meanwhile; were that loop not turning, the wait would
            // time out and Run would give 0.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&] {
                    // The active modal window being the progress window shows that the task ran
                    // inside the window's own loop.
                    if (QWidget* modal = QApplication::activeModalWidget())
                        modalTitle = modal->windowTitle();
                    ran.set_value();
                },
                Qt::QueuedConnection);
            return done.wait_for(20s) == std::future_status::ready;
        },
        false);
    EXPECT_EQ(progress.Run(), 1);
    EXPECT_EQ(modalTitle, "Please wait");
}

TEST_F(ProgressWindowTest, EscapeAndCloseCancelWithoutClosing) {
    CProgressState state;
    CProgressDlg dialog(state);
    bool stillOpen = false;
    // DoModal blocks below, so the steps are scheduled in advance and run from the dialog's loop.
    QTimer::singleShot(50, [&] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        window->close();
        // The check comes 30 ms after the close request, giving a wrongly closing window time to
        // vanish. Setting the state to done afterwards is what lets DoModal return.
        QTimer::singleShot(30, [&, window] {
            stillOpen = QApplication::activeModalWidget() == window && window->isVisible();
            state.SetDone(true);
        });
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_TRUE(state.IsCancel());
    EXPECT_TRUE(stillOpen);
}

TEST_F(ProgressWindowTest, WorkThatEndsBeforeTheFirstRefreshStillShowsTheWindowUntilIt) {
    CProgressState state;
    // Done before the dialog opens, yet the dialog looks at the state at a refresh, so it still
    // stays up for about one period.
    state.SetDone(true);
    CProgressDlg dialog(state);
    bool shown = false;
    QTimer::singleShot(20, [&] { shown = QApplication::activeModalWidget() != nullptr; });
    const auto start = Clock::now();
    EXPECT_EQ(dialog.DoModal(), 0);
    const auto took = Clock::now() - start;
    EXPECT_TRUE(shown);
    // The lower bound lets the timer fire up to 100 ms early; the upper one leaves two seconds for
    // a busy machine.
    EXPECT_GE(took, std::chrono::milliseconds(CProgressDlg::kRefreshPeriodMs) - 100ms);
    EXPECT_LT(took, std::chrono::milliseconds(CProgressDlg::kRefreshPeriodMs) + 2000ms);
}

TEST_F(ProgressWindowTest, AnEmptyWorkStillClosesTheWindow) {
    nvtest::ModalAnswerer answerer;
    answerer.Handle([](QWidget*) {});
    // The work function is empty, so there is nothing to call; the run counts as unsuccessful and
    // gives 0.
    CProgressInterface progress(CProgressInterface::WorkFunction(), false);
    EXPECT_EQ(progress.Run(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ProgressWindowTest, TheSynchronousModeShowsNoWindow) {
    nvtest::ModalAnswerer answerer;
    const bool before = CProgressInterface::sWorkSyncAndDontShowProgress;
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    CProgressInterface progress([](CProgressInterface* p) { return p->GetState().GetPos() == 0.0; }, false);
    const int result = progress.Run();
    // The flag is static and is restored before the checks, so that a failure cannot leave it set
    // for other tests.
    CProgressInterface::sWorkSyncAndDontShowProgress = before;
    EXPECT_EQ(result, 1);
    // Lets a window that was merely posted appear before the list of seen windows is checked.
    QApplication::processEvents();
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(ProgressWindowTest, ARunOffTheUserInterfaceThreadWaitsWithoutAWindow) {
    nvtest::ModalAnswerer answerer;
    auto result = std::async(std::launch::async, [] {
        CProgressInterface progress(
            [](CProgressInterface*) {
                std::this_thread::sleep_for(50ms);
                return true;
            },
            false);
        return progress.Run();
    });
    // The main thread keeps handling events while the other thread runs, so a window requested
    // from there would get its chance to open and be recorded.
    while (result.wait_for(5ms) != std::future_status::ready)
        QApplication::processEvents();
    EXPECT_EQ(result.get(), 1);
    EXPECT_TRUE(answerer.Seen().empty());
}

// Two tasks of one worker summed into one bar; the window's Cancel reaches the worker too.
struct MultiJob {
    std::atomic<bool> workerCancelled{false};
};

// One of two steps in one of two tasks makes 1/2 * 1/2 = 1/4 of the whole, which is 250 on a bar
// that ends at 1000. The function then holds that position until it is cancelled. Its return value
// 3 differs from 0 and 1, so the test can tell that Run passes it through.
int MultiWork(CMultithreadProgressInterface* progress, void* data) {
    auto* job = static_cast<MultiJob*>(data);
    progress->SetMainMessage(CString("converting"));
    CProgressInterface* worker = progress->GetWorkerProgress(0);
    progress->BeginTask(0);
    worker->BeginSubproces(2);
    worker->Step(1);
    const auto deadline = Clock::now() + 20s;
    while (!worker->WasCancel() && Clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    job->workerCancelled = worker->WasCancel();
    return 3;
}

TEST_F(ProgressWindowTest, SeveralWorkersShowTheirSummedPositionAndCancelTogether) {
    nvtest::ModalAnswerer answerer;
    WindowSamples samples;
    std::atomic<bool> working{true};
    MultiJob job;
    CMultithreadProgressInterface progress(1, 2, MultiWork, &job);
    answerer.Handle([&](QWidget* window) {
        WatchWindow(window, samples, progress.GetState(), working);
        // Cancel once a refresh has shown the worker's quarter of the whole.
        auto* poll = new QTimer(window);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, window, [window, poll] {
            auto* bar = window->findChild<QProgressBar*>("progressBar");
            // Waiting for exactly 250 proves the summed position reached the bar before the
            // cancel. Stopping the timer first keeps the button from being clicked again.
            if (bar && bar->value() == 250) {
                poll->stop();
                window->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
            }
        });
        poll->start();
    });
    EXPECT_EQ(progress.Run(), 3);
    EXPECT_TRUE(job.workerCancelled);
    EXPECT_TRUE(progress.WasCancel());
    // The position must not move after the cancel, so the last sample still shows the quarter.
    EXPECT_EQ(samples.lastBarValue, 250);
    EXPECT_TRUE(samples.messages.contains("converting"));
}

} // namespace
} // namespace nv
