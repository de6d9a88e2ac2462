/*
 * Feeds Qt events to a widget watched by a window's event filter and checks which handlers of the
 * window run, with which arguments, and whether Qt still gets the event afterwards. CRecordingView
 * turns handler calls into short strings that the tests compare as lists, and CQtSide counts the
 * key and mouse presses that got past the filter. Many handlers run at once inside Send(), while
 * typed characters, the cursor request and the left release of a Control click are posted and run
 * in Deliver(). The last test counts command refreshes, using a frame and a view class with one
 * registered command each.
 */
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWidget>

#include <sstream>
#include <string>
#include <vector>

namespace nv {
namespace qt2_mfc_event_filter_test {
namespace {

// A widget that records whether Qt let it process the events the window's filter saw.
class CQtSide : public QWidget {
public:
    // Stays unchanged when the filter keeps a key for the window, since the event then does not
    // reach keyPressEvent().
    int keys = 0;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

std::string Point(CPoint pt) {
    return "(" + std::to_string(pt.x) + "," + std::to_string(pt.y) + ")";
}

std::string Hex(unsigned value) {
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

// A view whose handlers record their calls as text. Handlers either leave the handled flag as they found it (an
// override that handles the event) or, with callBase, end in the base handler (which lets Qt go on).
class CRecordingView : public CView {
public:
    // By default the handled flag stays as it was, which keeps the press from Qt. With
    // activateBase the base handler runs and leaves the press to Qt unless the button handler
    // claims it.
    int OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned message) override {
        calls.push_back("activate " + std::to_string(pDesktopWnd == nullptr) + " " + std::to_string(nHitTest) + " " +
                        std::to_string(message));
        return activateBase ? CView::OnMouseActivate(pDesktopWnd, nHitTest, message) : 0;
    }
    void OnLButtonDown(unsigned nFlags, CPoint point) override {
        Record("ldown", nFlags, point);
        // Runs after the activation call, so it can take back a press that the base activation
        // left to Qt.
        if (claimPress)
            SetHandlerResult(true);
    }
    void OnLButtonUp(unsigned nFlags, CPoint point) override { Record("lup", nFlags, point); }
    void OnLButtonDblClk(unsigned nFlags, CPoint point) override { Record("ldbl", nFlags, point); }
    void OnMButtonDown(unsigned nFlags, CPoint point) override { Record("mdown", nFlags, point); }
    void OnRButtonDown(unsigned nFlags, CPoint point) override { Record("rdown", nFlags, point); }
    void OnRButtonUp(unsigned nFlags, CPoint point) override { Record("rup", nFlags, point); }
    void OnMouseMove(unsigned nFlags, CPoint point) override { Record("move", nFlags, point); }
    void OnMouseLeave() override { calls.push_back("leave"); }
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override {
        calls.push_back("wheel " + Hex(nFlags) + " " + std::to_string(zDelta) + " " + Point(pt));
        return true;
    }
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override {
        calls.push_back("keydown " + Hex(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags));
        if (callBase)
            CView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    void OnKeyUp(unsigned nChar, unsigned nRepCnt, unsigned) override {
        calls.push_back("keyup " + Hex(nChar) + " " + std::to_string(nRepCnt));
    }
    void OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override {
        calls.push_back("char " + Hex(nChar) + " " + std::to_string(nRepCnt) + " " + std::to_string(nFlags));
    }
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override {
        // Comparisons are written as 1 or 0: the first number tells whether the window passed in
        // is this view itself.
        calls.push_back("setcursor " + std::to_string(pWnd == this) + " " + std::to_string(nHitTest) + " " +
                        std::to_string(message));
        return true;
    }
    void OnSize(unsigned nType, int cx, int cy) override {
        calls.push_back("size " + std::to_string(nType) + " " + std::to_string(cx) + " " + std::to_string(cy));
    }
    void OnMove(int x, int y) override { calls.push_back("moved " + std::to_string(x) + " " + std::to_string(y)); }
    void OnShowWindow(bool bShow, unsigned nStatus) override {
        calls.push_back("show " + std::to_string(bShow) + " " + std::to_string(nStatus));
    }
    void OnClose() override {
        calls.push_back("close");
        // Clears the handled flag directly instead of calling the base handler, so Qt goes on and
        // closes the widget.
        if (callBase)
            SetHandlerResult(false);
    }
    void OnContextMenu(CWnd* pWnd, CPoint pos) override {
        calls.push_back("context " + std::to_string(pWnd == this) + " " + Point(pos));
    }

    // Builds entries such as "ldown d (11,-3)": the flags in hex without a prefix, then the point.
    void Record(const char* what, unsigned nFlags, CPoint point) {
        calls.push_back(std::string(what) + " " + Hex(nFlags) + " " + Point(point));
    }

    std::vector<std::string> calls;
    bool callBase = false;
    bool activateBase = false;
    bool claimPress = false;
};

class CCountingFrame : public CFrameWnd {
public:
    // Lets the main frame name a child as the active one. Without pActive the frame answers with
    // itself.
    CFrameWnd* GetActiveFrame() override { return pActive ? pActive : this; }
    void OnCommand() {}
    void OnUpdate(CCmdUI* pCmdUI) {
        ++updates;
        pCmdUI->Enable(true);
    }
    CFrameWnd* pActive = nullptr;
    int updates = 0;
};

class CCountedView : public CRecordingView {
public:
    void OnCommand() {}
    void OnUpdate(CCmdUI* pCmdUI) {
        ++updates;
        pCmdUI->Enable(true);
    }
    int updates = 0;
};

// One command belongs to the frame class and one to the view class, so that a refresh of the
// view's commands can be told from a refresh of the frame's.
constexpr unsigned kFrameCommand = 0xF201;
constexpr unsigned kViewCommand = 0xF202;

class EventFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        app->installEventFilter(&tasks);
        // The action manager outlives the fixture, so the two commands are registered once per
        // process and not once per test.
        static bool registered = false;
        if (!registered) {
            registered = true;
            NVQtActionManager* m = NVQtActionManager::Get();
            m->RegisterAction<CCountingFrame>(
                kFrameCommand, NVQtActionManager::CreateCallback(kFrameCommand, &CCountingFrame::OnCommand),
                &CCountingFrame::OnUpdate);
            m->RegisterAction<CCountedView>(kViewCommand,
                                            NVQtActionManager::CreateCallback(kViewCommand, &CCountedView::OnCommand),
                                            &CCountedView::OnUpdate);
        }
    }
    void TearDown() override {
        // Tasks still waiting must not run in a later test, when the objects they were posted for
        // are gone.
        QCoreApplication::removePostedEvents(nullptr, NVQtEvent::TaskEvent);
        app->removeEventFilter(&tasks);
        // A test that sets this pointer uses a frame local to its body, which is destroyed before
        // TearDown() runs.
        AfxGetModuleState()->m_pMainWnd = nullptr;
    }

    // Synchronous: the filter and the handlers it calls directly have run when this returns, so
    // events can live on the stack.
    void Send(QEvent* event) { QCoreApplication::sendEvent(&widget, event); }
    void Deliver() { QCoreApplication::sendPostedEvents(); }

    // Made before the widgets below, which need it.
    QCoreApplication* app = nvtest::EnsureApplication();
    GlobalEventFilter tasks;
    CQtSide widget;
    // Declared after the widget, so it is destroyed first, while the widget it may be registered
    // with still exists.
    CRecordingView wnd;
};

TEST_F(EventFilterTest, KeysReachOnKeyDownWithTheirVirtualKeys) {
    wnd.RegisterForQtEvents({QEvent::KeyPress, QEvent::KeyRelease}, &widget);
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    // The numbers are Windows virtual keys in hex, such as 74 for F5 and d for both Enter keys. A
    // key without a mapping still calls the handler, with 0: a plain "[" does so, while the
    // shifted "{" gives db.
    const Case cases[] = {
        {Qt::Key_Equal, Qt::NoModifier, "keydown 92 1 0"},
        {Qt::Key_Return, Qt::NoModifier, "keydown d 1 0"},
        {Qt::Key_Enter, Qt::KeypadModifier, "keydown d 1 0"},
        {Qt::Key_BracketLeft, Qt::NoModifier, "keydown 0 1 0"},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, "keydown db 1 0"},
        {Qt::Key_Alt, Qt::AltModifier, "keydown 0 1 0"},
        {Qt::Key_F5, Qt::NoModifier, "keydown 74 1 0"},
    };
    for (const Case& c : cases) {
        wnd.calls.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        Send(&press);
        ASSERT_EQ(wnd.calls.size(), 1u) << c.expected;
        EXPECT_EQ(wnd.calls[0], c.expected);
    }
    wnd.calls.clear();
    // The repeat count of 3 becomes nRepCnt. The key is 41, the code of the capital letter,
    // although the text is a lower-case "a".
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true, 3);
    Send(&repeated);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    Send(&release);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"keydown 41 3 0", "keyup 25 1"}));
}

TEST_F(EventFilterTest, TypedTextFollowsAsOneCharCallPerCodePoint) {
    wnd.RegisterForQtEvents({QEvent::KeyPress}, &widget);
    // Two UTF-8 bytes that form the single character U+00E9, so one call with e9 is expected once
    // characters are registered.
    QKeyEvent e(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    Send(&e);
    Deliver();
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"keydown 45 1 0"})) << "no char kind registered: no OnChar";

    wnd.calls.clear();
    // Adds to the kinds registered before: the key handler goes on being called.
    wnd.RegisterForQtEvents({NVQtEvent::CharEvent}, &widget);
    Send(&e);
    EXPECT_EQ(wnd.calls.size(), 1u) << "the text follows through the event loop";
    Deliver();
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"keydown 45 1 0", "char e9 0 0"}));

    // A function key posts an empty text, which calls nothing; text outside the basic plane is one call.
    wnd.calls.clear();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    Send(&f2);
    // The four bytes are U+1D11E, which QString holds as two UTF-16 units, yet one call is
    // expected. The literal is split because "b" is a hex digit and would otherwise be read as
    // part of the escape before it.
    QKeyEvent clef(QEvent::KeyPress, 0, Qt::NoModifier,
                   QString::fromUtf8("\xF0\x9D\x84\x9E"
                                     "b"));
    Send(&clef);
    Deliver();
    EXPECT_EQ(wnd.calls,
              (std::vector<std::string>{"keydown 71 1 0", "keydown 0 1 0", "char 1d11e 0 0", "char 62 0 0"}));

    // Committed input-method text arrives the same way.
    wnd.calls.clear();
    wnd.RegisterForQtEvents({QEvent::InputMethod}, &widget);
    QInputMethodEvent composing;
    composing.setCommitString(QString::fromUtf8("\xC3\xBC"));
    Send(&composing);
    // Text still being composed has no commit string and must not produce a character.
    QInputMethodEvent preedit(QStringLiteral("u"), {});
    Send(&preedit);
    Deliver();
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"char fc 0 0"}));
}

TEST_F(EventFilterTest, AWheelWithBothDeltasCallsTheHorizontalWheelFirst) {
    wnd.RegisterForQtEvents({QEvent::Wheel}, &widget);
    // Flags 5 are the left button, 1, plus Shift, 4; the horizontal call adds 8000 in hex to mark
    // itself. The point is the global one, with halves rounded away from zero: (103.5, -2.5)
    // becomes (104, -3).
    QWheelEvent both(QPointF(3, 4), QPointF(103.5, -2.5), QPoint(), QPoint(120, -240), Qt::LeftButton,
                     Qt::ShiftModifier, Qt::NoScrollPhase, false);
    Send(&both);
    // 40000 does not fit a signed 16-bit value and wraps to 40000 - 65536 = -25536.
    QWheelEvent vertical(QPointF(3, 4), QPointF(10, 20), QPoint(), QPoint(0, 40000), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    Send(&vertical);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"wheel 8005 120 (104,-3)", "wheel 5 -240 (104,-3)",
                                                   // the delta as a 16-bit signed value
                                                   "wheel 0 -25536 (10,20)"}));
}

TEST_F(EventFilterTest, MouseButtonsCarryTheHeldButtonsAndModifiers) {
    wnd.RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick},
                            &widget);
    // Flags are summed: left 1, Shift 4 and Control 8 give 13, which is d in hex. The local
    // position is used here, unlike for the wheel.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10.5, -2.5), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier | Qt::ControlModifier);
    Send(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10.4, 7.6), QPointF(0, 0), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    Send(&release);
    // The middle button counts 10 in hex and the right one, held at the same time, 2, hence 12.
    QMouseEvent middle(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(0, 0), Qt::MiddleButton,
                       Qt::MiddleButton | Qt::RightButton, Qt::NoModifier);
    Send(&middle);
    // This button causes no call at all, not even an activation.
    QMouseEvent fourth(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(0, 0), Qt::BackButton, Qt::BackButton,
                       Qt::NoModifier);
    Send(&fourth);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    Send(&twice);
    EXPECT_EQ(wnd.calls,
              (std::vector<std::string>{"activate 1 0 0", "ldown d (11,-3)", "lup 0 (10,8)", "activate 1 0 0",
                                        "mdown 12 (1,1)", "activate 1 0 0", "ldbl 1 (2,2)"}));
}

TEST_F(EventFilterTest, AControlClickIsALeftClickWithItsReleasePostedAfterIt) {
    wnd.RegisterForQtEvents({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}, &widget);
    // On macOS Qt reports the Control key as Meta, and a Control click arrives with the right
    // button. It is handed on as a left press, but its flags still show the right button, 2, along
    // with 4000 in hex for Meta.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 5), QPointF(0, 0), Qt::RightButton, Qt::RightButton,
                      Qt::MetaModifier);
    Send(&press);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"activate 1 0 0", "ldown 4002 (4,5)"}));
    // Runs the posted left release before the real one is sent. The right release then comes
    // through as itself, with flags 4000 because no button is held any more.
    Deliver();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 5), QPointF(0, 0), Qt::RightButton, Qt::NoButton,
                        Qt::MetaModifier);
    Send(&release);
    EXPECT_EQ(wnd.calls,
              (std::vector<std::string>{"activate 1 0 0", "ldown 4002 (4,5)", "lup 4002 (4,5)", "rup 4000 (4,5)"}));

    // A window that lets go of its filter before the posted release runs does not get it.
    wnd.calls.clear();
    Send(&press);
    wnd.UnregisterFromQtEvents(&widget);
    Deliver();
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"activate 1 0 0", "ldown 4002 (4,5)"}));
}

TEST_F(EventFilterTest, BaseHandlersLeaveTheEventToQt) {
    wnd.RegisterForQtEvents({QEvent::KeyPress, QEvent::MouseButtonPress}, &widget);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    Send(&key);
    EXPECT_EQ(widget.keys, 0) << "an override that handles the key keeps it from Qt";
    wnd.callBase = true;
    Send(&key);
    EXPECT_EQ(widget.keys, 1) << "the base handler lets Qt process it";

    // The view's activation ends in the base handler: a press the button handler does not claim goes on to Qt.
    wnd.activateBase = true;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(0, 0), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    Send(&press);
    EXPECT_EQ(widget.presses, 1);
    // The claim sets the handled flag again after the activation has cleared it, so the count
    // stays at 1.
    wnd.claimPress = true;
    Send(&press);
    EXPECT_EQ(widget.presses, 1);
}

TEST_F(EventFilterTest, AHandledCloseKeepsTheWidgetOpen) {
    wnd.RegisterForQtEvents({QEvent::Close}, &widget);
    // Shown first, or isVisible() would be false whether or not the close was refused.
    widget.show();
    EXPECT_FALSE(widget.close());
    EXPECT_TRUE(widget.isVisible());
    wnd.callBase = true;
    EXPECT_TRUE(widget.close());
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"close", "close"}));
}

TEST_F(EventFilterTest, OnlyRegisteredKindsReachTheWindow) {
    wnd.RegisterForQtEvents({QEvent::MouseMove, QEvent::FocusIn}, &widget);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    Send(&key);
    // This kind is registered, but the view records no focus call, so the list stays empty for it
    // too.
    QFocusEvent focus(QEvent::FocusIn);
    Send(&focus);
    EXPECT_TRUE(wnd.calls.empty());

    // A move now, the cursor once the loop delivers the posted event, and only with its kind registered.
    QMouseEvent move(QEvent::MouseMove, QPointF(6, 7), QPointF(106, 107), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    Send(&move);
    // The 1 stands for the held left button, and the point is the local one, not the global (106,
    // 107).
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"move 1 (6,7)"}));
    Deliver();
    EXPECT_EQ(wnd.calls.size(), 1u);
    wnd.RegisterForQtEvents({NVQtEvent::SetCursorEvent}, &widget);
    Send(&move);
    Deliver();
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"move 1 (6,7)", "move 1 (6,7)", "setcursor 1 1 0"}));

    // A detached filter passes everything on untouched.
    Qt2MfcEventFilter detached(nullptr);
    detached.RegisterEvents({QEvent::KeyPress});
    EXPECT_FALSE(detached.eventFilter(&widget, &key));
}

TEST_F(EventFilterTest, WindowEventsReachTheirHandlers) {
    wnd.RegisterForQtEvents(
        {QEvent::Resize, QEvent::Move, QEvent::Show, QEvent::Hide, QEvent::Leave, QEvent::ContextMenu}, &widget);
    // These events are sent directly, so the handlers get their values without the widget really
    // being resized, moved or shown. The new size and position are passed on, not the old ones,
    // and the menu gets the global point (11, 12), not the local (1, 2).
    QResizeEvent resize(QSize(300, 200), QSize(10, 10));
    Send(&resize);
    QMoveEvent moved(QPoint(-5, 40), QPoint(0, 0));
    Send(&moved);
    QShowEvent show;
    Send(&show);
    QHideEvent hide;
    Send(&hide);
    QEvent leave(QEvent::Leave);
    Send(&leave);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(1, 2), QPoint(11, 12));
    Send(&menu);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"size 0 300 200", "moved -5 40", "show 1 0", "show 0 0", "leave",
                                                   "context 1 (11,12)"}));
}

TEST_F(EventFilterTest, CommandStatesFollowInputButNotMovesAndOnlyTheActiveViewsAfterItsOwnEvents) {
    CCountingFrame mainFrame;
    CCountingFrame child;
    CCountedView view;
    // Together these two links make the view the active one: the main frame names the child, and
    // the child names the view.
    child.SetActiveView(&view);
    mainFrame.pActive = &child;
    view.RegisterForQtEvents({QEvent::KeyPress, QEvent::MouseMove, QEvent::Resize, QEvent::Wheel}, &widget);

    // No main window: no refresh at all.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    Send(&key);
    EXPECT_EQ(view.updates, 0);

    AfxGetModuleState()->m_pMainWnd = &mainFrame;
    Send(&key);
    EXPECT_EQ(view.updates, 1);
    // Summed over both frames, so the test does not fix which of them answers the frame command.
    const int frameUpdates = child.updates + mainFrame.updates;
    EXPECT_GE(frameUpdates, 1) << "the first refresh covers everything";

    QMouseEvent move(QEvent::MouseMove, QPointF(6, 7), QPointF(6, 7), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    Send(&move);
    QResizeEvent resize(QSize(30, 20), QSize(10, 10));
    Send(&resize);
    EXPECT_EQ(view.updates, 1) << "moves and resizes refresh nothing";

    QWheelEvent wheel(QPointF(3, 4), QPointF(3, 4), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // The wheel and the key add one refresh each to the view's count: 1 + 2 = 3.
    Send(&wheel);
    Send(&key);
    EXPECT_EQ(view.updates, 3);
    EXPECT_EQ(child.updates + mainFrame.updates, frameUpdates) << "the view's events refresh only its commands";

    // Events of a window that is not the active view refresh everything.
    CQtSide elsewhere;
    wnd.RegisterForQtEvents({QEvent::KeyPress}, &elsewhere);
    QCoreApplication::sendEvent(&elsewhere, &key);
    // A full refresh takes in the view's command as well as the frame's, so both counts rise by
    // one: 3 + 1 = 4 for the view.
    EXPECT_EQ(view.updates, 4);
    EXPECT_EQ(child.updates + mainFrame.updates, frameUpdates + 1);
    // The widget is a local while wnd belongs to the fixture, so the tie is cut before the widget
    // goes away.
    wnd.UnregisterFromQtEvents(&elsewhere);
}

} // namespace
} // namespace qt2_mfc_event_filter_test
} // namespace nv
