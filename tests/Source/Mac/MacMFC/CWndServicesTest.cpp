// Window services: the controls of a form by id, window text, timers, device contexts, message boxes, focus and
// geometry.
#include "Source/Mac/MacMFC/CWnd.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include <cstring>
#include <vector>

namespace nv {
namespace {

class CWndServicesTest : public testing::Test {
protected:
    // Sets up process-wide state, an environment variable and a filter on the application object,
    // so TearDown has to take both back before the next test.
    void SetUp() override {
        nvtest::EnsureApplication();
        qputenv("NV_NOT_IMPLEMENTED", "ignore");
        // Timer ticks arrive as tasks, which the application's task filter runs.
        QCoreApplication::instance()->installEventFilter(&m_tasks);
    }
    void TearDown() override {
        // The application outlives the fixture, and m_tasks is a member of it, so the filter is
        // taken off before it is destroyed.
        QCoreApplication::instance()->removeEventFilter(&m_tasks);
        qunsetenv("NV_NOT_IMPLEMENTED");
    }

    GlobalEventFilter m_tasks;
};

TEST_F(CWndServicesTest, FormControlsGetOneWrapperEachThatGoesWithTheParentsChildren) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* progress = new QProgressBar(&form);
    auto* table = new QTableWidget(&form);
    auto* view = new QWidget(&form);
    CWnd::SetControlID(edit, 10, 0);
    CWnd::SetControlID(progress, 11, 0);
    CWnd::SetControlID(table, 12, 0);
    // The kind is given outright here, since a bare QWidget would otherwise get the kind "Wdgt".
    // GetDlgItem has no wrapper class for this one and returns null for id 13.
    CWnd::SetControlID(view, 13, kKindView);

    auto dialog = std::make_unique<CWnd>(&form);
    // The first request makes the wrapper, picks its class from the control's kind, here CEdit,
    // and enters it in the dialog's map. Later requests return the same object, so callers may
    // keep the pointer until the children are removed.
    CWnd* pEdit = dialog->GetDlgItem(10);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_TRUE(pEdit->IsKindOf(RUNTIME_CLASS(CEdit)));
    EXPECT_EQ(pEdit->GetSafeHwnd(), edit);
    EXPECT_EQ(pEdit->GetControlKind(), kKindEdit);
    EXPECT_EQ(pEdit->GetParent(), dialog.get());
    EXPECT_EQ(dialog->GetDlgItem(10), pEdit);
    // The const overload only looks in the map and makes nothing. It succeeds here because the
    // call above has already entered the wrapper.
    EXPECT_EQ(static_cast<const CWnd&>(*dialog).GetDlgItem(10), pEdit);
    QWidget* out = nullptr;
    // This overload deals in widgets: it returns the control's widget and writes the same pointer
    // to the out parameter.
    EXPECT_EQ(dialog->GetDlgItem(10, &out), edit);
    EXPECT_EQ(out, edit);
    // Kinds without a wrapper class, and ids without a control.
    EXPECT_EQ(dialog->GetDlgItem(11), nullptr);
    EXPECT_EQ(dialog->GetDlgItem(12), nullptr);
    EXPECT_EQ(dialog->GetDlgItem(13), nullptr);
    EXPECT_EQ(dialog->GetDlgItem(14), nullptr);
    EXPECT_EQ(static_cast<const CWnd&>(*dialog).GetDlgItem(11), nullptr);

    // A control that has a window object already keeps it and is not entered into the map.
    auto* label = new QLabel(&form);
    CWnd::SetControlID(label, 15, 0);
    CStatic own;
    own.Attach(label);
    EXPECT_EQ(dialog->GetDlgItem(15), &own);
    // Null although the control has a window object, because own was found through the widget and
    // never entered in the dialog's map. That also keeps it attached when the children are removed
    // below.
    EXPECT_EQ(static_cast<const CWnd&>(*dialog).GetDlgItem(15), nullptr);

    // The wrapper goes with the dialog's children (ASan reports it if it stays).
    dialog->MacRemoveChildren();
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr);
    EXPECT_EQ(CWnd::FromHandle(label), &own);
}

TEST_F(CWndServicesTest, ButtonsAndTexts) {
    QWidget form;
    auto* check = new QCheckBox("Check", &form);
    auto* radioA = new QRadioButton(&form);
    auto* radioB = new QRadioButton(&form);
    auto* combo = new QComboBox(&form);
    auto* edit = new QLineEdit(&form);
    auto* push = new QPushButton("Push", &form);
    CWnd::SetControlID(check, 1, 0);
    CWnd::SetControlID(radioA, 2, 0);
    CWnd::SetControlID(radioB, 3, 0);
    CWnd::SetControlID(combo, 4, 0);
    CWnd::SetControlID(edit, 5, 0);
    CWnd::SetControlID(push, 6, 0);
    // Radio buttons with the same parent exclude each other in Qt by default. With that switched
    // off, the states checked below can come only from CheckRadioButton.
    radioA->setAutoExclusive(false);
    radioB->setAutoExclusive(false);
    combo->addItems({"one", "two"});
    CWnd dialog(&form);

    int toggles = 0;
    // Counts the signals so the test can show that CheckDlgButton changes the state without
    // setting off handlers: the box ends up checked and the count stays 0.
    QObject::connect(check, &QAbstractButton::toggled, [&toggles]() { ++toggles; });
    dialog.CheckDlgButton(1, 1);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(toggles, 0);
    // The value 2 checks this box just as 1 does, and the state reads back as 1.
    dialog.CheckDlgButton(1, 2);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(dialog.IsDlgButtonChecked(1), 1u);
    // An id without a control answers 2, which is neither checked nor unchecked, so a caller must
    // not treat every nonzero answer as checked.
    EXPECT_EQ(dialog.IsDlgButtonChecked(99), 2u);
    // The arguments are the first id, the last id and the one to check: within 2 to 3, button 3
    // goes on and button 2 goes off.
    dialog.CheckRadioButton(2, 3, 3);
    EXPECT_FALSE(radioA->isChecked());
    EXPECT_TRUE(radioB->isChecked());
    // A range that runs backwards, from 3 to 2, covers no button, so the earlier choice stands.
    dialog.CheckRadioButton(3, 2, 2);
    EXPECT_TRUE(radioB->isChecked());

    // The text is written as a signed number even with the flag false, so 4294967295 appears as
    // "-1". Reading it back as unsigned gives the original value again.
    dialog.SetDlgItemInt(5, 4294967295u, false);
    EXPECT_EQ(edit->text(), "-1");
    EXPECT_EQ(dialog.GetDlgItemInt(5), 4294967295u);
    dialog.SetDlgItemText(5, "hello");
    char buffer[4];
    // The size includes the terminating zero: a buffer of 4 takes "hel" and the call returns 3,
    // the number of characters copied.
    EXPECT_EQ(dialog.GetDlgItemText(5, buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "hel");
    CString text;
    EXPECT_EQ(dialog.GetDlgItemText(5, text), 5);
    EXPECT_EQ(text, "hello");
    // A missing control empties the caller's string and returns 0. GetWindowTextA on a check box,
    // further down, leaves the string as it was.
    EXPECT_EQ(dialog.GetDlgItemText(77, text), 0);
    EXPECT_TRUE(text.IsEmpty());

    // A combo box shows its current text but takes none; a check box takes a label but shows none.
    dialog.SetDlgItemText(4, "three");
    EXPECT_EQ(combo->currentText(), "one");
    dialog.SetDlgItemText(1, "Label");
    EXPECT_EQ(check->text(), "Label");
    CString unchanged("kept");
    dialog.GetDlgItem(1)->GetWindowTextA(unchanged);
    EXPECT_EQ(unchanged, "kept");
    // A push button does give its label as window text, unlike the check box just above.
    dialog.GetDlgItem(6)->GetWindowTextA(text);
    EXPECT_EQ(text, "Push");

    // Setting a text reaches no handler of the control.
    int edits = 0;
    // Connected only now, so the earlier changes to the edit are not counted. The length of 5
    // checked below proves that the silent change did take place.
    QObject::connect(edit, &QLineEdit::textChanged, [&edits]() { ++edits; });
    dialog.GetDlgItem(5)->SetWindowText("quiet");
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(dialog.GetDlgItem(5)->GetWindowTextLengthA(), 5);

    // A window's text is its title.
    dialog.SetWindowText("Title");
    EXPECT_EQ(form.windowTitle(), "Title");
    // Lets go of the wrappers that the GetDlgItem calls made, while the form's controls still
    // exist.
    dialog.MacRemoveChildren();
}

TEST_F(CWndServicesTest, TimersAreReplacedAndKilledById) {
    struct CTickWnd : CWnd {
        using CWnd::CWnd;
        void OnTimer(std::uintptr_t nID) override { ticks.push_back(nID); }
        std::vector<std::uintptr_t> ticks;
    };
    QWidget widget;
    CTickWnd wnd(&widget);
    // Both calls name timer 7, so the second replaces the first. That is why a single KillTimer
    // succeeds below and the next one returns false.
    EXPECT_EQ(wnd.SetTimer(7, 1), 7u);
    EXPECT_EQ(wnd.SetTimer(7, 1), 7u);
    EXPECT_FALSE(wnd.KillTimer(8));
    QElapsedTimer clock;
    clock.start();
    // Waits for the first tick for at most five seconds instead of a fixed time, which keeps the
    // test quick and still tolerant of a slow machine.
    while (wnd.ticks.empty() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_FALSE(wnd.ticks.empty());
    EXPECT_EQ(wnd.ticks.front(), 7u);
    EXPECT_TRUE(wnd.KillTimer(7));
    EXPECT_FALSE(wnd.KillTimer(7));
    // Ticks already posted find the timer gone.
    QApplication::processEvents();
    // Several ticks may have arrived before the kill, so the count is taken after the queue has
    // been run once. The rounds that follow must add nothing to it.
    const std::size_t seen = wnd.ticks.size();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(wnd.ticks.size(), seen);
}

TEST_F(CWndServicesTest, DeviceContextIsCachedUntilTheLastRelease) {
    QWidget widget;
    CWnd wnd(&widget);
    // The calls are counted: two GetDC make 2, a release leaves 1, the third GetDC makes 2 again,
    // and the last two releases bring it to 0. Until then each GetDC returns the same object.
    CDC* first = wnd.GetDC();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetPainter(), nullptr);
    EXPECT_EQ(first->GetWindow(), &wnd);
    EXPECT_EQ(wnd.GetDC(), first);
    EXPECT_TRUE(wnd.ReleaseDC(first));
    EXPECT_EQ(wnd.GetDC(), first);
    EXPECT_TRUE(wnd.ReleaseDC(first));
    EXPECT_TRUE(wnd.ReleaseDC(first));
    // The last release deleted it: a new one is made.
    CDC* second = wnd.GetDC();
    // Not compared with the first pointer, since a new object may land at the freed address.
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(wnd.ReleaseDC(second));
}

TEST_F(CWndServicesTest, MessageBoxUsesTheProgramsCaptionByDefault) {
    QWidget widget;
    CWnd wnd(&widget);
    nvtest::ModalAnswerer answerer;
    // The answers are queued before the boxes open, because MessageBoxA returns only once its box
    // is answered. They are used in order: No for the first box, Yes for the second.
    answerer.Answer(QMessageBox::No).Answer(QMessageBox::Yes);
    EXPECT_EQ(wnd.MessageBoxA("Question?", nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(wnd.MessageBoxA("Again?", "Own", 0x24), IDYES);
    // Stops the test if a box is missing, since the lines below index both entries.
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[0].caption, "Notavia Reader");
    EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Question);
    EXPECT_EQ(answerer.Seen()[1].caption, "Own");
}

TEST_F(CWndServicesTest, ScrollBarsOfTheWindow) {
    struct CBarWnd : CWnd {
        // Gives the window a vertical bar and no horizontal one, so one object serves both the
        // working calls and those without a bar.
        CScrollBar* GetScrollBarCtrl(int nBar) const override { return nBar == SB_VERT ? pBar : nullptr; }
        CScrollBar* pBar = nullptr;
    };
    QScrollBar bar;
    CWnd::SetControlID(&bar, 1, 0);
    CScrollBar scroll;
    scroll.Attach(&bar);
    CBarWnd wnd;
    wnd.pBar = &scroll;

    SCROLLINFO info{};
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    // Win32 counts the page as part of the range while Qt's maximum is the last position of the
    // slider, so the maximum is 99 - 10 + 1 = 90.
    EXPECT_TRUE(wnd.SetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(bar.maximum(), 90);
    EXPECT_EQ(bar.pageStep(), 10);
    SCROLLINFO back{};
    EXPECT_TRUE(wnd.GetScrollInfo(SB_VERT, &back, SIF_RANGE | SIF_PAGE));
    EXPECT_EQ(back.nMax, 100);
    // The structure started out zeroed, so the size was filled in by GetScrollInfo and the caller
    // need not set it.
    EXPECT_EQ(back.cbSize, sizeof(SCROLLINFO));
    // The result is 1 here and also for the missing horizontal bar below, so it tells neither the
    // old position nor whether a bar was there.
    EXPECT_EQ(wnd.SetScrollPos(SB_VERT, 30), 1);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 30);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 90);
    // Names both bars although only the vertical one exists; the missing one is skipped. Disabling
    // also collapses the range, which takes the maximum from 90 to 0.
    wnd.EnableScrollBarCtrl(SB_BOTH, false);
    EXPECT_EQ(bar.maximum(), 0);
    EXPECT_FALSE(bar.isEnabled());

    // Without a bar.
    EXPECT_EQ(wnd.SetScrollPos(SB_HORZ, 3), 1);
    EXPECT_EQ(wnd.GetScrollPos(SB_HORZ), 0);
    EXPECT_FALSE(wnd.SetScrollInfo(SB_HORZ, &info));
    // Both start at 4 so that the zeros below show the call writes its outputs even when there is
    // no bar.
    int lo = 4, hi = 4;
    wnd.GetScrollRange(SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);

    RECT param{1, 1, 1, 1};
    const RECT client{0, 0, 30, 40};
    // The last flag decides the result: with true the bottom follows the client rectangle's 40,
    // with false it becomes 0.
    wnd.RepositionBars(0, 0xFFFF, 0, 1, &param, &client, true);
    EXPECT_EQ(param.bottom, 40);
    wnd.RepositionBars(0, 0xFFFF, 0, 1, &param, &client, false);
    EXPECT_EQ(param.bottom, 0);
}

TEST_F(CWndServicesTest, ModalLoopRecordAndSetCursorOfTheBottomBorder) {
    CWnd wnd;
    // Returns 0 at once without waiting for an EndModalLoop, so code after this call runs
    // immediately. Ending a loop with 3 afterwards starts nothing either.
    EXPECT_EQ(wnd.RunModalLoop(), 0);
    EXPECT_FALSE(wnd.ContinueModal());
    wnd.EndModalLoop(3);
    EXPECT_FALSE(wnd.ContinueModal());

    QWidget widget;
    CWnd bordered(&widget);
    EXPECT_TRUE(bordered.OnSetCursor(&bordered, 15, 0));
    EXPECT_EQ(widget.cursor().shape(), Qt::SizeVerCursor);
    // False means that the handler set no cursor for this hit code. Code 15 above returns true and
    // puts the vertical resize cursor on the widget.
    EXPECT_FALSE(bordered.OnSetCursor(&bordered, 1, 0));
}

TEST_F(CWndServicesTest, GeometryAndFocus) {
    QWidget top;
    top.setGeometry(10, 20, 200, 100);
    auto* edit = new QLineEdit(&top);
    edit->setGeometry(5, 6, 50, 20);
    CWnd::SetControlID(edit, 1, 0);
    CWnd window(&top);
    top.show();
    // Qt gives the keyboard focus to a widget only within the active window, and the GetFocus
    // check below depends on that.
    QApplication::setActiveWindow(&top);

    CRect client(0, 0, 0, 0);
    window.GetClientRect(&client);
    // The client rectangle starts at 0, 0 whatever the window's position, so 10, 20 does not show
    // up in it.
    EXPECT_TRUE(client.EqualRect(CRect(0, 0, 200, 100)));
    // The last two arguments are a width and a height, not a right and bottom edge: the window
    // stays 220 wide after moving to 30.
    window.MoveWindow(30, 40, 220, 120);
    CRect outer(0, 0, 0, 0);
    window.GetWindowRect(&outer);
    EXPECT_EQ(outer.left, 30);
    EXPECT_EQ(outer.Width(), 220);

    CWnd* pEdit = window.GetDlgItem(1);
    ASSERT_NE(pEdit, nullptr);
    // Both calls convert the point in place. Checking only the round trip keeps the test free of
    // the platform's window position.
    POINT pt{1, 2};
    pEdit->ClientToScreen(&pt);
    pEdit->ScreenToClient(&pt);
    EXPECT_EQ(pt.x, 1);
    EXPECT_EQ(pt.y, 2);
    pEdit->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), pEdit);
    // EnableWindow returns whether the window was disabled before the call: false here, where it
    // was enabled, and true when it is enabled again two lines on.
    EXPECT_TRUE(pEdit->EnableWindow(false) == false);
    EXPECT_FALSE(pEdit->IsWindowEnabled());
    EXPECT_TRUE(pEdit->EnableWindow(true));

    // The geometry round trip.
    const std::vector<char> saved = window.GetGeometry();
    EXPECT_FALSE(saved.empty());
    EXPECT_TRUE(window.SetGeometry(saved));
    window.MacRemoveChildren();
}

TEST_F(CWndServicesTest, UpdateDataTurnsExchangeFailuresIntoFalse) {
    struct CExchangeWnd : CWnd {
        void DoDataExchange(CDataExchange* pDX) override {
            // Records the direction of each exchange: UpdateData(false) gives 0, towards the
            // controls, and the call without an argument gives 1, saving and validating.
            directions.push_back(pDX->m_bSaveAndValidate);
            EXPECT_EQ(pDX->m_pDlgWnd, this);
            // The exceptions are thrown as pointers, in the MFC manner, so whoever catches them
            // has to release them. UpdateData does that here and turns both kinds into false.
            if (failure == 1)
                throw new CUserException;
            if (failure == 2)
                throw new CResourceException;
        }
        std::vector<int> directions;
        int failure = 0;
    } wnd;
    EXPECT_TRUE(wnd.UpdateData(false));
    EXPECT_TRUE(wnd.UpdateData());
    EXPECT_EQ(wnd.directions, (std::vector<int>{0, 1}));
    // A validation failure has told the user already: no box.
    wnd.failure = 1;
    {
        // Watches for boxes without queueing an answer; the empty record proves that UpdateData
        // stayed silent.
        nvtest::ModalAnswerer answerer;
        EXPECT_FALSE(wnd.UpdateData());
        EXPECT_TRUE(answerer.Seen().empty());
    }
    // Any other failure goes to the exception's own report, and the exception is released (ASan checks).
    wnd.failure = 2;
    EXPECT_FALSE(wnd.UpdateData());
}

TEST_F(CWndServicesTest, WaitCursorsNestAndAnUnmatchedEndChangesNothing) {
    CWnd wnd;
    // The override cursor belongs to the whole application, so the test first makes sure that
    // nothing is left over from earlier tests.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    wnd.BeginWaitCursor();
    wnd.BeginWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Each begin needs its own end: after two begins the first end leaves the wait cursor in
    // place, and only the second removes it.
    wnd.EndWaitCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    wnd.EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Puts a cursor on Qt's stack that no BeginWaitCursor made. The unmatched end must not take it
    // away, since it belongs to other code.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    wnd.EndWaitCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    // Removes the test's own cursor, so the application is back to having none.
    QGuiApplication::restoreOverrideCursor();
}

} // namespace
} // namespace nv
