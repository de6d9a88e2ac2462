/*
 * Tests the thread object as the owner of the event loop, of idle work and of thread messages.
 * Idle tests use windows that log incoming messages instead of handling them, so the order of the
 * log shows which windows were refreshed and when. Message tests send numbers through a derived
 * class with an empty map, so the handlers have to be found in its base. Tests that touch widgets
 * or the loop first make sure that an application exists.
 */
#include "Source/Mac/MacMFC/Threads/WinThread.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StderrCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

namespace nv {
namespace win_thread_test {
namespace {

using nvtest::CaptureStderr;
using ScopedEnv = nvtest::CScopedEnv;

// Works for frames and plain windows alike. Several instances share one log, which must outlive
// them because just the pointer is kept.
template <typename Base> class CRecording : public Base {
public:
    CRecording(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM) override {
        // An entry reads name, message number, wParam: "main:867:1" is message 867 with wParam 1
        // at the window named main. The base class is not called, so its own handling does not
        // run.
        m_log->push_back(m_name + ":" + std::to_string(message) + ":" + std::to_string(wParam));
        return 0;
    }
    void SetWidget(QWidget* widget) {
        // The base depends on the template parameter, so its members are found only through
        // this->.
        this->m_hWnd = widget;
        this->RememberPtrToProperty();
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

using Strings = std::vector<std::string>;

TEST(WinThreadTest, RunIsTheEventLoopAndAnswersOne) {
    nvtest::EnsureApplication();
    CWinThread thread;
    bool ranInLoop = false;
    // A zero timer fires only once events are processed, so the flag proves that Run entered the
    // loop, and quit is what lets Run return.
    QTimer::singleShot(0, qApp, [&] {
        ranInLoop = true;
        QCoreApplication::quit();
    });
    EXPECT_EQ(thread.Run(), 1);
    EXPECT_TRUE(ranInLoop);
}

TEST(WinThreadTest, InstallIdleTimerOnlyWarns) {
    CWinThread thread;
    {
        ScopedEnv env("NV_NOT_IMPLEMENTED", nullptr);
        bool result = false;
        // With nullptr one warning line is expected on stderr, with either quiet value none. The
        // result is true in all three cases, so callers cannot tell from it that the timer was not
        // installed.
        EXPECT_EQ(CaptureStderr([&] { result = thread.InstallIdleTimer(); }),
                  "NOT_IMPLEMENTED_WARN: Source/Mac/MacMFC/Threads/WinThread:530\n");
        EXPECT_TRUE(result);
    }
    for (const char* quiet : {"ignore", "ignore_assert"}) {
        ScopedEnv env("NV_NOT_IMPLEMENTED", quiet);
        bool result = false;
        EXPECT_EQ(CaptureStderr([&] { result = thread.InstallIdleTimer(); }), "");
        EXPECT_TRUE(result);
    }
}

TEST(WinThreadTest, OnIdleRefreshesTheMainWindowAndTheShownFrames) {
    nvtest::EnsureApplication();
    Strings log;
    // Declared before the frames that point at them, so the widgets are destroyed after the
    // frames. Only shownWidget is made visible.
    QWidget mainWidget, shownWidget, hiddenWidget;
    shownWidget.show();

    CRecording<CFrameWnd> mainFrame("main", &log), shown("shown", &log), hidden("hidden", &log), bare("bare", &log);
    CRecording<CWnd> child("child", &log);
    mainFrame.SetWidget(&mainWidget);
    mainFrame.MacSetChild(1, &child);
    shown.SetWidget(&shownWidget);
    hidden.SetWidget(&hiddenWidget);

    CWinThread thread;
    thread.m_pMainWnd = &mainFrame;

    // A positive count does nothing.
    EXPECT_FALSE(thread.OnIdle(1));
    EXPECT_TRUE(log.empty());

    // The main window even while hidden (its descendants after it), then every other shown frame; frames
    // without widget and hidden frames are skipped, and the main frame is not refreshed twice.
    EXPECT_TRUE(thread.OnIdle(-1));
    EXPECT_EQ(log, (Strings{"main:867:1", "child:867:1", "shown:867:1"}));
    log.clear();
    // A count of 0 does the same three refreshes as -1 but answers false, meaning that no more
    // idle work is wanted.
    EXPECT_FALSE(thread.OnIdle(0));
    EXPECT_EQ(log.size(), 3u);
    log.clear();

    // Without a main window only the frames are refreshed.
    thread.m_pMainWnd = nullptr;
    EXPECT_FALSE(thread.OnIdle(0));
    // mainFrame still exists, but its widget is hidden, so as an ordinary frame it is skipped and
    // its child with it.
    EXPECT_EQ(log, (Strings{"shown:867:1"}));
}

TEST(WinThreadTest, OnIdleCarriesOutAPendingShowOfAFrame) {
    nvtest::EnsureApplication();
    Strings log;
    QWidget pendingWidget, hiddenLaterWidget;
    hiddenLaterWidget.show();
    CRecording<CFrameWnd> pending("pending", &log), hiddenLater("hiddenLater", &log);
    pending.SetWidget(&pendingWidget);
    hiddenLater.SetWidget(&hiddenLaterWidget);
    // Any delay other than -1 is pending here: 5 shows the hidden widget and 0 hides the visible
    // one. Both go back to -1 once carried out.
    pending.m_nShowDelay = 5;
    hiddenLater.m_nShowDelay = 0;

    CWinThread thread;
    EXPECT_FALSE(thread.OnIdle(0));
    // A frame about to be shown is refreshed and then shown; one to be hidden is hidden first, then refreshed.
    EXPECT_TRUE(pendingWidget.isVisible());
    EXPECT_FALSE(hiddenLaterWidget.isVisible());
    EXPECT_EQ(log, (Strings{"pending:867:1", "hiddenLater:867:1"}));
    EXPECT_EQ(pending.m_nShowDelay, -1);
    EXPECT_EQ(hiddenLater.m_nShowDelay, -1);
}

TEST(WinThreadTest, MainWindowAnswersTheActiveWindowFirst) {
    CWinThread thread;
    CWnd mainWnd, activeWnd;
    thread.m_pMainWnd = &mainWnd;
    EXPECT_EQ(thread.GetMainWnd(), &mainWnd);
    // The active window wins over the main window as soon as it is set; m_pMainWnd itself stays
    // unchanged.
    thread.m_pActiveWnd = &activeWnd;
    EXPECT_EQ(thread.GetMainWnd(), &activeWnd);
    EXPECT_FALSE(thread.InitInstance());
    EXPECT_EQ(thread.ExitInstance(), 0);
    EXPECT_FALSE(thread.PumpMessage());
}

// A variable, because registered message numbers are known only at run time. The map entry refers
// to it, while the 0x400 entry holds its number directly.
unsigned g_registeredMessage = 0xC123;

class CMessageThread : public CWinThread {
public:
    Strings calls;

protected:
    void OnUser(WPARAM w, LPARAM l) { calls.push_back("user:" + std::to_string(w) + ":" + std::to_string(l)); }
    void OnRegistered(WPARAM w, LPARAM) { calls.push_back("registered:" + std::to_string(w)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMessageThread, CWinThread)
ON_THREAD_MESSAGE(0x400, &CMessageThread::OnUser)
ON_REGISTERED_THREAD_MESSAGE(g_registeredMessage, &CMessageThread::OnRegistered)
END_MESSAGE_MAP()

class CDerivedMessageThread : public CMessageThread {
protected:
    DECLARE_MESSAGE_MAP()
};

// Has no entries of its own, so a lookup that stopped at the most derived map would find neither
// handler.
BEGIN_MESSAGE_MAP(CDerivedMessageThread, CMessageThread)
END_MESSAGE_MAP()

TEST(WinThreadTest, ThreadMessagesReachTheirHandlersThroughTheMapChain) {
    CDerivedMessageThread thread;
    tagMSG msg{};
    msg.message = 0x400;
    msg.wParam = 7;
    msg.lParam = -3;
    EXPECT_TRUE(thread.DispatchThreadMessageEx(&msg));
    msg.message = 0xC123;
    msg.wParam = 9;
    EXPECT_TRUE(thread.DispatchThreadMessage(&msg));
    // Another registered number, and a message no entry names, find nothing.
    msg.message = 0xC124;
    // One above the registered number, so a match on the range of registered messages instead of
    // the exact value would fail here.
    EXPECT_FALSE(thread.DispatchThreadMessageEx(&msg));
    msg.message = 0x401;
    EXPECT_FALSE(thread.DispatchThreadMessageEx(&msg));
    EXPECT_FALSE(thread.DispatchThreadMessageEx(nullptr));
    EXPECT_EQ(thread.calls, (Strings{"user:7:-3", "registered:9"}));
}

} // namespace
} // namespace win_thread_test
} // namespace nv
