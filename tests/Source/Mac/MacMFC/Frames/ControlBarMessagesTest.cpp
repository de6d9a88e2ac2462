/*
 * Drives control bars, tool tips and common controls directly through their handlers, without an
 * event loop or real user input. Many calls here have no native control behind them, so the tests
 * pin down the neutral answers: zero, false or empty text, with outputs either left alone or
 * reset. The bar tests cover non-client sizes, command routing and the link between a bar, its
 * dock bar and its frame. Widgets are lent to the window objects with Attach, and the tests detach
 * them before the two lifetimes can clash.
 */
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/ControlBars.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "tests/support/QtApp.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace control_bar_messages_test {

using namespace nv;

constexpr unsigned kCommand = 0x7B01;

// A bar that handles one command of its own.
class CCommandBar : public CControlBar {
    DECLARE_MESSAGE_MAP()
public:
    void OnOwnCommand() { ++m_nCalls; }
    int m_nCalls = 0;
};

// Routes kCommand to OnOwnCommand; ids not listed here, such as kCommand + 1, fall through to the
// CControlBar map.
BEGIN_MESSAGE_MAP(CCommandBar, CControlBar)
ON_COMMAND(kCommand, &CCommandBar::OnOwnCommand)
END_MESSAGE_MAP()

// A frame over a plain widget.
class CTestFrame : public CFrameWnd {
public:
    // The unique_ptr owns the widget and m_hWnd only borrows it.
    CTestFrame() {
        m_pWidget = std::make_unique<QWidget>();
        m_hWnd = m_pWidget.get();
    }
    // Clears the borrowed handle first: m_pWidget is destroyed after this body but before the base
    // destructor, which would otherwise find a dangling handle.
    ~CTestFrame() override { m_hWnd = nullptr; }
    // An MFC frame deletes itself here, which must not happen to one that lives on the stack.
    void PostNcDestroy() override {}

    std::unique_ptr<QWidget> m_pWidget;
};

TEST(ToolTipCtrlTest, QueriesAnswerZeroAndLeaveWhatTheyWereGiven) {
    nvtest::EnsureApplication();
    CToolTipCtrl tips;
    CString text("kept");
    tips.GetText(text, nullptr, 3);
    EXPECT_EQ(text, CString("kept"));

    TOOLINFO info;
    // Marker values: finding 77 and 5 again afterwards proves that HitTest and GetToolInfo wrote
    // nothing into the structure.
    info.cbSize = 77;
    info.uFlags = 5;
    EXPECT_FALSE(tips.HitTest(nullptr, CPoint(1, 2), &info));
    EXPECT_FALSE(tips.GetToolInfo(info, nullptr, 1));
    EXPECT_EQ(info.cbSize, 77u);
    EXPECT_EQ(info.uFlags, 5u);

    RECT margin{1, 2, 3, 4};
    tips.GetMargin(&margin);
    EXPECT_EQ(margin.left, 1);
    EXPECT_EQ(margin.bottom, 4);
    tips.SetMargin(&margin);
    tips.SetToolRect(nullptr, 1, &margin);

    EXPECT_EQ(tips.GetDelayTime(0), 0);
    EXPECT_EQ(tips.GetMaxTipWidth(), 0);
    EXPECT_EQ(tips.SetMaxTipWidth(300), 0);
    EXPECT_EQ(tips.GetTipBkColor(), 0u);
    EXPECT_EQ(tips.GetTipTextColor(), 0u);
    tips.SetTipBkColor(0x00FFFFFF);
    tips.SetTipTextColor(0x00000000);
    tips.UpdateTipText("Zoom", nullptr, 1);
    tips.UpdateTipText(162u, nullptr, 1);
    tips.Pop();
    tips.Update();
    tips.SetDelayTime(500);
    EXPECT_EQ(tips.OnWindowFromPoint(0, 0), 0);
    EXPECT_EQ(tips.OnDisableModal(0, 0), 0);
    EXPECT_FALSE(tips.AddTool(nullptr, "Zoom"));
    EXPECT_EQ(tips.GetPoolSize(), 0);
}

TEST(ToolTipCtrlTest, DestroyingTheControlDeletesIt) {
    nvtest::EnsureApplication();
    // Must come from the heap because DestroyToolTipCtrl deletes the object; pTips is invalid
    // after the call.
    auto* pTips = new CToolTipCtrl;
    // The sanitizer build reports a leak or a double delete if the object is not deleted exactly once.
    EXPECT_TRUE(pTips->DestroyToolTipCtrl());
}

TEST(ControlBarTest, StatusAndDockBarsAdjustTheirNonClientArea) {
    nvtest::EnsureApplication();
    CStatusBar status;
    EXPECT_EQ(status.OnNcHitTest(CPoint(3, 3)), HTCLIENT);
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = RECT{10, 20, 110, 40};
    status.OnNcCalcSize(true, &params);
    // The status bar moves only the top edge, from 20 to 18, which makes the client area two
    // pixels taller. The dock bar below gets the same rectangle and leaves its top at 20.
    EXPECT_EQ(params.rgrc[0].top, 18);
    EXPECT_EQ(params.rgrc[0].left, 10);
    EXPECT_EQ(params.rgrc[0].bottom, 40);
    // A null parameter block has to be tolerated.
    status.OnNcCalcSize(true, nullptr);
    // A style change that moves a border bit re-frames the window; without one nothing happens.
    status.SetBarStyle(CBRS_BORDER_TOP);
    status.SetBarStyle(CBRS_BORDER_TOP | CBRS_TOOLTIPS);

    CDockBar dock(false);
    params.rgrc[0] = RECT{10, 20, 110, 40};
    dock.OnNcCalcSize(true, &params);
    EXPECT_EQ(params.rgrc[0].top, 20);

    // The layout pass sees the dock bar's own query state only for its length.
    AFX_SIZEPARENTPARAMS layout;
    layout.rect = RECT{0, 0, 300, 200};
    // A recognizable rectangle: its right edge must still be 3 after the pass, although the layout
    // area is 300 wide.
    dock.m_rectLayout = CRect(1, 2, 3, 4);
    EXPECT_EQ(dock.OnSizeParent(0, reinterpret_cast<LPARAM>(&layout)), 0);
    EXPECT_FALSE(dock.m_bLayoutQuery);
    EXPECT_EQ(dock.m_rectLayout.right, 3);
    // A zero LPARAM means there are no layout parameters; the handler must answer 0 without
    // dereferencing it.
    EXPECT_EQ(dock.OnSizeParent(0, 0), 0);

    WINDOWPOS pos{};
    dock.SetBarStyle(CBRS_BORDER_ANY | CBRS_ALIGN_TOP);
    dock.OnWindowPosChanging(&pos);
    EXPECT_EQ(dock.GetBarStyle(), CBRS_BORDER_ANY | CBRS_ALIGN_TOP);
    EXPECT_EQ(dock.Insert(nullptr, CRect(), CPoint()), 0);
}

TEST(ControlBarTest, ABarHandlesItsOwnCommandsBeforeItsOwner) {
    nvtest::EnsureApplication();
    CCommandBar bar;
    QWidget widget;
    bar.Attach(&widget);
    // For WM_COMMAND the low word of wParam is the command id; a zero high word and zero lParam
    // mean that no control sent it.
    bar.WindowProc(WM_COMMAND, kCommand, 0);
    EXPECT_EQ(bar.m_nCalls, 1);
    // A command the bar does not know goes to its in-place owner, which no message reaches.
    CWnd owner;
    bar.SetInPlaceOwner(&owner);
    EXPECT_EQ(bar.WindowProc(WM_COMMAND, kCommand + 1, 0), 0);
    EXPECT_EQ(bar.m_nCalls, 1);
    // The widget is declared after the bar and so is destroyed first; detaching keeps the bar from
    // holding a dead handle.
    bar.Detach();
}

TEST(ControlBarTest, AFloatingBarWithoutAFrameOfItsOwnLeavesTheMainFrameStanding) {
    nvtest::EnsureApplication();
    CTestFrame frame;
    auto* pWidget = new QWidget(frame.m_pWidget.get());
    CControlBar bar;
    bar.Attach(pWidget);
    bar.SetDlgCtrlID(0xE800);
    frame.MacSetChild(0xE800, &bar);
    CREATESTRUCT cs{};
    // OnCreate is what links the bar to its frame as dock site, so the bar's widget must already
    // be a child of the frame's widget here.
    bar.OnCreate(&cs);
    ASSERT_EQ(bar.m_pDockSite, &frame);

    // A floating dock bar that was never put into a frame window. Destroying the bar must
    // therefore not take the main frame for the floating one and close it.
    CDockBar floating(true);
    floating.DockControlBar(&bar);
    ASSERT_TRUE(bar.IsFloating());
    EXPECT_EQ(bar.OnMouseActivate(nullptr, HTCLIENT, 0), MA_NOACTIVATE);
    bar.DestroyWindow();
    EXPECT_EQ(frame.GetSafeHwnd(), frame.m_pWidget.get());
    // The floating dock bar goes out of scope before the bar, so their link is cut while both
    // still exist.
    floating.RemoveControlBar(&bar, -1, 0);
    // Deleting the child widget also removes it from its Qt parent, so the frame's widget will not
    // delete it again.
    delete bar.Detach();
}

TEST(CommonControlsTest, NativeControlClassesAreNotCreated) {
    nvtest::EnsureApplication();
    QWidget parentWidget;
    CWnd parent;
    // The parent has a real widget, so the refusals below do not come from a missing parent
    // window.
    parent.Attach(&parentWidget);
    const CRect rect(0, 0, 100, 20);
    CToolBarCtrl toolBar;
    EXPECT_FALSE(toolBar.Create(WS_CHILD, rect, &parent, 11));
    EXPECT_EQ(toolBar.GetSafeHwnd(), nullptr);
    CTabCtrl tabs;
    EXPECT_FALSE(tabs.Create(WS_CHILD, rect, &parent, 12));
    EXPECT_EQ(tabs.GetSafeHwnd(), nullptr);
    CStatusBarCtrl statusCtrl;
    EXPECT_FALSE(statusCtrl.Create(WS_CHILD, rect, &parent, 13));
    parent.Detach();
}

TEST(CommonControlsTest, TextQueriesAnswerEmptyTextsAndLeaveTheirOutputs) {
    nvtest::EnsureApplication();
    CToolBarCtrl toolBar;
    CString str("old");
    EXPECT_EQ(toolBar.GetString(0, str), 0);
    EXPECT_TRUE(str.IsEmpty());
    char buffer[8];
    // Filled with non-zero bytes, so the buffer reads as empty only if GetString really writes a
    // terminator.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(toolBar.GetString(0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(toolBar.GetString(0, nullptr, 4), 0);
    EXPECT_EQ(toolBar.AddBitmap(3, 200u), 0);
    EXPECT_EQ(toolBar.AddString(200u), 0);
    toolBar.SaveState(nullptr, "Bars", "Tools");
    toolBar.RestoreState(nullptr, "Bars", "Tools");

    CStatusBarCtrl status;
    int nType = 9;
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(status.GetText(buffer, 0, &nType), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(nType, 0);
    // Set to 9 again because the previous call reset it; each GetText overload must store 0 by
    // itself.
    nType = 9;
    EXPECT_TRUE(status.GetText(1, &nType).IsEmpty());
    EXPECT_EQ(nType, 0);
    EXPECT_EQ(status.GetTextLength(1), 0);
    EXPECT_TRUE(status.GetTipText(0).IsEmpty());
    int h = 1;
    int v = 2;
    int spacing = 3;
    EXPECT_FALSE(status.GetBorders(h, v, spacing));
    // The outputs keep their values: 1 + 2 + 3 = 6.
    EXPECT_EQ(h + v + spacing, 6);

    CTabCtrl tabs;
    EXPECT_EQ(tabs.InsertItem(0, "First"), 0);
    EXPECT_EQ(tabs.GetItemState(0, 0xFF), 0u);
    EXPECT_FALSE(tabs.SetItemState(0, 0xFF, 1));
    QWidget parentWidget;
    CWnd parent;
    parent.Attach(&parentWidget);
    tabs.Attach(new QWidget(&parentWidget));
    tabs.OnControlValueFieldChanged();
    // The tab control outlives parentWidget, which deletes this child widget, so the handle must
    // be released first.
    tabs.Detach();
    parent.Detach();
}

} // namespace control_bar_messages_test
