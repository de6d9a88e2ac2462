/*
 * Exercises frames, docking state, control bars and MDI children against real Qt widgets. Small
 * test frames own a widget and put its address in m_hWnd, so a test calls a frame method and then
 * reads the outcome from the widget. The main window in the module state and the current settings
 * owner are shared globals, which the MDI fixture swaps in and later puts back. Widgets need a
 * running QApplication, so EnsureApplication comes before the first one is built.
 */
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CMDIFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/ControlBars.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/DockState.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Document/CMultiDocTemplate.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Profile.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace frame_wnd_test {
namespace {

// A frame over a plain widget.
class CTestFrame : public CFrameWnd {
public:
    CTestFrame() {
        m_pWidget = std::make_unique<QWidget>();
        m_hWnd = m_pWidget.get();
    }
    // m_pWidget is destroyed after this body but before the CFrameWnd base. Clearing m_hWnd here
    // keeps the base destructor from finding a handle to a deleted widget.
    ~CTestFrame() override { m_hWnd = nullptr; }
    // An MFC frame deletes itself in PostNcDestroy. These frames are locals of the tests, so the
    // override does nothing.
    void PostNcDestroy() override {}

    std::unique_ptr<QWidget> m_pWidget;
};

class CTitledDocument : public CDocument {
public:
    CTitledDocument() {
        SetTitle("Etude.enf");
        m_bAutoDelete = 0; // lives on the test's stack
    }
};

// A view that records how it was activated.
class CRecordingView : public CView {
public:
    void OnActivateView(bool bActivate, CView*, CView*) override { m_log.push_back(bActivate ? 1 : 0); }
    std::vector<int> m_log;
};

TEST(FrameWndTest, TitlesComposeFrameTitleDocumentAndWindowNumber) {
    nvtest::EnsureApplication();
    CTestFrame frame;
    frame.SetTitle("Score");
    CTitledDocument document;
    CRecordingView view;
    view.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), &frame, CFrameWnd::AFX_IDW_PANE_FIRST, nullptr);
    document.AddView(&view);
    frame.SetActiveView(&view, false);
    frame.m_nWindow = 2;

    struct Case {
        unsigned style;
        bool withDocument;
        const char* title;
    };
    // With FWS_PREFIXTITLE the document and its ":2" come before the frame title, without it they
    // come after. The third case passes false to OnUpdateFrameTitle, so both the document name and
    // the number drop out and "Score" remains.
    for (const Case& c : {Case{CFrameWnd::FWS_ADDTOTITLE | CFrameWnd::FWS_PREFIXTITLE, true, "Etude.enf:2 - Score"},
                          Case{CFrameWnd::FWS_ADDTOTITLE, true, "Score - Etude.enf:2"},
                          Case{CFrameWnd::FWS_ADDTOTITLE | CFrameWnd::FWS_PREFIXTITLE, false, "Score"}}) {
        SCOPED_TRACE(c.title);
        frame.LoadFrame(0, c.style, nullptr, nullptr);
        // The title is set again after each LoadFrame, so the expected "Score" does not depend on
        // what LoadFrame leaves behind.
        frame.SetTitle("Score");
        frame.OnUpdateFrameTitle(c.withDocument);
        EXPECT_EQ(frame.m_pWidget->windowTitle().toStdString(), c.title);
    }
    // Locals die in reverse order, the view first. The document and the frame therefore let go of
    // it while it still exists.
    document.RemoveView(&view);
    frame.SetActiveView(nullptr);
}

TEST(FrameWndTest, SetActiveViewTellsTheOldAndNewViews) {
    nvtest::EnsureApplication();
    CTestFrame frame;
    CRecordingView first;
    CRecordingView second;
    frame.SetActiveView(&first);
    frame.SetActiveView(&first); // already active: nothing
    frame.SetActiveView(&second);
    EXPECT_EQ(first.m_log, (std::vector<int>{1, 0}));
    EXPECT_EQ(second.m_log, (std::vector<int>{1}));
    // The false argument does not silence the view being left: second still receives its 0
    // although no view replaces it.
    frame.SetActiveView(nullptr, false);
    EXPECT_EQ(second.m_log, (std::vector<int>{1, 0}));
}

TEST(FrameWndTest, ActivateFrameOnAVisibleFrameOnlyRaisesIt) {
    nvtest::EnsureApplication();
    CTestFrame frame;
    frame.m_pWidget->showNormal();
    QApplication::processEvents();
    // The same call is made in two states: a visible frame stays visible and is not maximised, and
    // a hidden one is shown again.
    frame.ActivateFrame(-1);
    EXPECT_TRUE(frame.m_pWidget->isVisible());
    EXPECT_FALSE(frame.m_pWidget->isMaximized());
    frame.m_pWidget->hide();
    frame.ActivateFrame(-1);
    EXPECT_TRUE(frame.m_pWidget->isVisible());
}

// A bar whose widget is a child of the frame's widget.
struct BarOnFrame {
    // The widget is attached and the id set before MacSetChild and OnCreate, so the bar already
    // has a window and an id when the frame takes it in.
    explicit BarOnFrame(CTestFrame& frame, int nID) {
        auto* pWidget = new QWidget(frame.m_pWidget.get());
        pWidget->show();
        bar.Attach(pWidget);
        bar.SetDlgCtrlID(nID);
        CREATESTRUCT cs{};
        frame.MacSetChild(nID, &bar);
        bar.OnCreate(&cs);
    }
    // A BarOnFrame is declared after its frame, so it goes first, while the parent widget still
    // lives. In the other order Qt would delete the child along with its parent and this delete
    // would be a second one. Detach comes first so that the bar does not keep a handle to a
    // deleted widget.
    ~BarOnFrame() {
        QWidget* pWidget = bar.Detach();
        delete pWidget;
    }
    CControlBar bar;
};

TEST(FrameWndTest, BarCheckTogglesTheBarAndTheMenuShowsItsState) {
    nvtest::EnsureApplication();
    CTestFrame frame;
    frame.m_pWidget->show();
    BarOnFrame status(frame, CFrameWnd::AFX_IDW_STATUS_BAR);
    ASSERT_EQ(frame.GetControlBar(CFrameWnd::AFX_IDW_STATUS_BAR), &status.bar);
    EXPECT_EQ(frame.GetControlBar(0), nullptr);

    QAction action;
    CCmdUI ui;
    ui.m_nID = CFrameWnd::AFX_IDW_STATUS_BAR;
    // With m_pAction set, the update's check mark can be read straight from this action, with no
    // menu involved.
    ui.m_pAction = &action;
    frame.OnUpdateControlBarMenu(&ui);
    EXPECT_TRUE(action.isChecked());

    // OnBarCheck flips the visibility of the bar with that id and returns true, so the visible
    // status bar becomes hidden. For 0xE800, which no bar in this test carries, it returns false.
    EXPECT_TRUE(frame.OnBarCheck(CFrameWnd::AFX_IDW_STATUS_BAR));
    EXPECT_FALSE(status.bar.IsVisible());
    frame.OnUpdateControlBarMenu(&ui);
    EXPECT_FALSE(action.isChecked());
    EXPECT_FALSE(frame.OnBarCheck(0xE800));

    // No bar of that id: the update goes on to the next target.
    CCmdUI other;
    other.m_nID = 0xE800;
    frame.OnUpdateControlBarMenu(&other);
    EXPECT_TRUE(other.m_bContinueRouting);
}

TEST(FrameWndTest, DockingStateWrittenAndReadBackKeepsTheBarsWhereTheyAre) {
    nvtest::EnsureApplication();
    CTestFrame frame;
    frame.m_pWidget->resize(400, 300);
    frame.m_pWidget->show();
    BarOnFrame tools(frame, 0xE800);
    BarOnFrame status(frame, CFrameWnd::AFX_IDW_STATUS_BAR);
    tools.bar.GetSafeHwnd()->move(10, 20);
    status.bar.GetSafeHwnd()->move(0, 280);
    // One bar is hidden and the other shown, so the snapshot has to record visibility per bar.
    // Entry 0 is the tool bar and entry 1 the status bar, the order in which they were added to
    // the frame.
    status.bar.GetSafeHwnd()->hide();
    tools.bar.EnableDocking(CBRS_ALIGN_ANY);

    CDockState state;
    frame.GetDockState(state);
    ASSERT_EQ(state.m_arrBarInfo.size(), 2u);
    EXPECT_EQ(state.m_arrBarInfo[0]->m_nBarID, 0xE800u);
    EXPECT_TRUE(state.m_arrBarInfo[0]->m_bVisible);
    EXPECT_TRUE(state.m_arrBarInfo[0]->m_bDocking);
    EXPECT_FALSE(state.m_arrBarInfo[1]->m_bVisible);

    // Move the bars away, then apply the snapshot: each bar is back in its place and state.
    tools.bar.GetSafeHwnd()->move(200, 200);
    status.bar.GetSafeHwnd()->show();
    // Cleared first, so that the layout and notify bits checked below come from applying the state
    // and not from earlier calls.
    frame.m_nIdleFlags = 0;
    frame.SetDockState(state);
    EXPECT_EQ(tools.bar.GetSafeHwnd()->pos(), QPoint(10, 20));
    EXPECT_EQ(status.bar.GetSafeHwnd()->pos(), QPoint(0, 280));
    EXPECT_FALSE(status.bar.GetSafeHwnd()->isVisibleTo(frame.m_pWidget.get()));
    EXPECT_EQ(frame.m_nIdleFlags & (CFrameWnd::idleLayout | CFrameWnd::idleNotify),
              CFrameWnd::idleLayout | CFrameWnd::idleNotify);

    // Saving and loading through the profile stores nothing: the bars stay where they are.
    frame.SaveBarState("Bars");
    tools.bar.GetSafeHwnd()->move(50, 60);
    frame.LoadBarState("Bars");
    EXPECT_EQ(tools.bar.GetSafeHwnd()->pos(), QPoint(50, 60));
}

TEST(FrameWndTest, TheStandardBarsFollowTheirProfileBits) {
    nvtest::EnsureApplication();
    nvtest::CSettingsSandbox sandbox;
    CTestFrame frame;
    frame.m_pWidget->show();
    BarOnFrame tools(frame, CFrameWnd::AFX_IDW_TOOLBAR);
    BarOnFrame status(frame, CFrameWnd::AFX_IDW_STATUS_BAR);
    // Bit 0 hides the tool bar, bit 1 the status bar; the state written is the state read.
    for (int bits : {1, 2, 3, 0}) {
        SCOPED_TRACE(bits);
        ASSERT_EQ(CProfile::WriteProfileInt(296, bits), 1);
        CProfile::LoadStandardBarState(296, &frame);
        // isVisibleTo asks about the bar relative to its parent. With bits 1 the tool bar is
        // hidden and the status bar shown, with 2 it is the reverse, and the final 0 checks that
        // bars hidden by 3 come back.
        EXPECT_EQ(tools.bar.GetSafeHwnd()->isVisibleTo(frame.m_pWidget.get()), (bits & 1) == 0);
        EXPECT_EQ(status.bar.GetSafeHwnd()->isVisibleTo(frame.m_pWidget.get()), (bits & 2) == 0);
        // The entry is overwritten with 7, a value outside the tested ones, so the read below can
        // match only if SaveStandardBarState rebuilt it from the bars. For bits 2 the entry goes
        // from 7 back to 2.
        CProfile::WriteProfileInt(296, 7);
        CProfile::SaveStandardBarState(296, &frame);
        EXPECT_EQ(CProfile::GetProfileInt(296), bits);
    }
    // These calls carry no expectation: they pass by returning, the first two with a null frame.
    CProfile::LoadStandardBarState(296, nullptr);
    CProfile::SaveBarState(296, nullptr);
    CProfile::LoadBarState(296, &frame); // the profile name goes to the frame, which stores nothing
}

// A frame that records the caption states it is given.
class CCaptionFrame : public CTestFrame {
public:
    // The base is not called, so the log holds just the states passed in, as 1 for active and 0
    // for inactive.
    bool OnNcActivate(bool bActive) override {
        m_log.push_back(bActive ? 1 : 0);
        return true;
    }
    std::vector<int> m_log;
};

TEST(FrameWndTest, FloatingWindowsSetTheTopFramesCaption) {
    nvtest::EnsureApplication();
    CCaptionFrame top;
    CTestFrame child;
    // The child is linked twice, by Qt parentage and in the frame's own child map, and both links
    // are undone at the end while both frames are alive.
    child.m_pWidget->setParent(top.m_pWidget.get());
    top.MacSetChild(1, &child);
    child.NotifyFloatingWindows(4);
    child.NotifyFloatingWindows(4 | 8);
    child.NotifyFloatingWindows(1); // neither bit: nothing
    top.NotifyFloatingWindows(4);   // the top frame itself shows inactive
    // With its widget disabled the top frame is given the inactive state even for 4. The whole log
    // is thus 1 for the child's 4, 0 for 4 | 8, nothing for 1, 0 for the top frame's own 4 and 0
    // for this last call.
    top.m_pWidget->setEnabled(false);
    child.NotifyFloatingWindows(4);
    EXPECT_EQ(top.m_log, (std::vector<int>{1, 0, 0, 0}));
    top.MacRemoveChild(&child);
    child.m_pWidget->setParent(nullptr);
    // The result is the address of the frame's m_dwPromptContext, not its value, so the receiver
    // can reach the field itself.
    EXPECT_EQ(top.OnHelpPromptAddr(0, 0), reinterpret_cast<LRESULT>(&top.m_dwPromptContext));
}

TEST(DockStateTest, ScalingFollowsTheSavedScreenSizeAndTheClipRectangle) {
    nvtest::EnsureApplication();
    CDockState state;
    state.m_rectDevice = CRect(0, 0, 1000, 800);
    state.m_rectClip = CRect(0, 0, 1000, 760);
    state.SetScreenSize(CSize(1000, 800));
    EXPECT_FALSE(state.m_bScaling);
    // The saved and current sizes are equal, so just the clip rectangle acts: 1200 is held to its
    // right edge 1000, and 900 to its bottom edge 760 rather than to the device height 800.
    CPoint pt(1200, 900);
    state.ScalePoint(pt);
    EXPECT_EQ(pt.x, 1000);
    EXPECT_EQ(pt.y, 760);

    // Half the device size in both directions gives a factor of two: 100 * 1000 / 500 is 200, and
    // 100 * 800 / 400 is 200.
    state.SetScreenSize(CSize(500, 400));
    EXPECT_TRUE(state.m_bScaling);
    pt = CPoint(100, 100);
    state.ScalePoint(pt);
    EXPECT_EQ(pt.x, 200);
    EXPECT_EQ(pt.y, 200);
    // The screen size goes back to 1000 by 800 so that no scaling mixes in. The rectangle is
    // shifted by 50 to bring its left edge to 0 and keeps its width of 50, so it is moved and not
    // cut.
    CRect rect(-50, 10, 0, 60);
    state.SetScreenSize(CSize(1000, 800));
    state.ScaleRectPos(rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 50);
    // A saved screen size of 0 never divides by zero.
    state.SetScreenSize(CSize(0, 0));
    pt = CPoint(30, 40);
    state.ScalePoint(pt);
    // With no usable saved size the point passes through unscaled: 30 stays 30.
    EXPECT_EQ(pt.x, 30);
}

TEST(ControlBarTest, NewBarsDelayedShowingAndHelpHitTest) {
    nvtest::EnsureApplication();
    CControlBar bar;
    EXPECT_EQ(bar.m_cxLeftBorder, 6);
    EXPECT_EQ(bar.m_cyBottomBorder, 1);
    EXPECT_EQ(bar.m_cxDefaultGap, 2);
    EXPECT_EQ(bar.m_nMRUWidth, 32767);
    EXPECT_EQ(bar.CalcFixedLayout(true, true).cx, 32767);
    EXPECT_EQ(bar.CalcFixedLayout(true, true).cy, 0);

    CDialogBar dialogBar;
    dialogBar.m_sizeDefault = CSize(120, 30);
    // The width is the 32767 of a stretched bar and not the 120 from m_sizeDefault, whose height
    // of 30 is still used. The plain bar above has no default size and gets height 0.
    EXPECT_EQ(dialogBar.CalcFixedLayout(true, true).cx, 32767);
    EXPECT_EQ(dialogBar.CalcFixedLayout(true, true).cy, 30);

    QWidget widget;
    bar.Attach(&widget);
    bar.SetDlgCtrlID(0xE801);
    widget.hide();
    // DelayShow leaves a pending request which IsVisible already counts as visible. The idle
    // update further down applies it to the widget.
    bar.DelayShow(true);
    EXPECT_TRUE(bar.IsVisible());
    // The help id is 0x50000 plus the control id, so 0xE801 gives 0x5E801.
    EXPECT_EQ(bar.OnHelpHitTest(0, 0), 0x5E801);
    bar.OnIdleUpdateCmdUI(0, 0);
    EXPECT_FALSE(widget.isHidden());
    // widget is declared after bar and therefore destroyed before it, so the bar must drop its
    // handle here.
    bar.Detach();

    CStatusBar status;
    EXPECT_EQ(status.m_cxLeftBorder, 0);
    EXPECT_EQ(status.m_cyTopBorder, 2);
}

TEST(ControlBarTest, StatusBarPanesAreIndexedSafely) {
    CStatusBar status;
    EXPECT_EQ(status.CommandToIndex(0), -1);
    // No panes: every index is outside and harmless.
    EXPECT_FALSE(status.SetPaneText(3, "x"));
    EXPECT_EQ(status.GetItemID(-1), 0u);
    EXPECT_TRUE(status.GetPaneText(7).IsEmpty());
    status.SetPaneInfo(9, 1, 2, 3);

    status.AllocPanes(2);
    // The window-text messages act on the first pane with id 0.
    status.SetPaneInfo(0, 5, 0, 40);
    status.SetPaneInfo(1, 0, 0, 40);
    ASSERT_TRUE(status.SetPaneText(1, "abcde"));
    // The buffer is filled with 'x' so that a missing terminator would show. Five bytes hold four
    // characters and the terminator, which cuts "abcde" to "abcd"; a room of 0 returns 0.
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(status.OnGetText(5, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(status.OnGetText(0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(status.OnGetTextLength(0, 0), 5);
    EXPECT_EQ(status.OnSetText(0, reinterpret_cast<LPARAM>("new")), 0);
    EXPECT_EQ(status.GetPaneText(1), CString("new"));
    EXPECT_EQ(status.CommandToIndex(5), 0);
}

TEST(ControlBarTest, ToolTipTextsArePooledOnce) {
    CToolTipCtrl tips;
    TOOLINFO info;
    TOOLINFO first;
    TOOLINFO second;
    std::string text = "Zoom";
    info.lpszText = text.c_str();
    tips.OnAddTool(0, &info, &first);
    tips.OnAddTool(0, &info, &second);
    EXPECT_EQ(tips.GetPoolSize(), 1);
    EXPECT_EQ(first.lpszText, second.lpszText);
    // Both records point at one pooled copy and not at the caller's buffer, so the tool's text
    // does not depend on how long that buffer lives.
    EXPECT_NE(first.lpszText, text.c_str());
    // LPSTR_TEXTCALLBACK is a marker value and not a pointer to text. It has to pass through
    // unchanged and must not be copied into the pool, whose size stays 1.
    info.lpszText = LPSTR_TEXTCALLBACK;
    tips.OnAddTool(0, &info, &first);
    EXPECT_EQ(first.lpszText, LPSTR_TEXTCALLBACK);
    EXPECT_EQ(tips.GetPoolSize(), 1);
}

// The main window as the application has it: an MDI frame over an MDI area.
class CMainTestFrame : public CMDIFrameWnd {
public:
    CMainTestFrame() {
        m_hWnd = &m_area;
        m_area.resize(900, 600);
    }
    // m_area is destroyed before the base class, so the handle pointing at it is cleared first, as
    // in CTestFrame.
    ~CMainTestFrame() override { m_hWnd = nullptr; }
    NVQtMdiArea* GetMDIArea() override { return &m_area; }
    const NVQtMdiArea* GetMDIArea() const override { return &m_area; }
    void PostNcDestroy() override {}

    NVQtMdiArea m_area;
};

// The window-arrangement settings, as the application registers them.
class ArrangementSettings {
public:
    // getInstance() returns a reference to the global pointer, which is why it can be assigned.
    // Both items are registered before the owner becomes current, and the earlier pointer is kept
    // for the destructor to restore.
    ArrangementSettings() : m_pOld(CGProperties::getInstance()) {
        m_owner.InitializeHiddenProperties(false);
        m_owner.CreateItem_int(CMDIFrameWnd::kSettingArrangement, false, 0);
        m_owner.CreateItem_bool(CMDIFrameWnd::kSettingTabbed, false, false);
        CGProperties::getInstance() = &m_owner;
    }
    ~ArrangementSettings() { CGProperties::getInstance() = m_pOld; }
    IPropertiesOwner m_owner;

private:
    IPropertiesOwner* m_pOld;
};

class MDIFrameTest : public ::testing::Test {
protected:
    // m_main takes over as the module's main window before LoadFrame runs. The title is given on
    // both sides of LoadFrame, so "Notavia" holds during the call and after it.
    void SetUp() override {
        nvtest::EnsureApplication();
        m_pOldMain = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = &m_main;
        m_main.SetTitle("Notavia");
        m_main.LoadFrame(0, CFrameWnd::FWS_ADDTOTITLE, nullptr, nullptr);
        m_main.SetTitle("Notavia");
        m_main.m_area.show();
    }
    void TearDown() override {
        // The children are destroyed while m_main is still the module's main window, and events
        // are run before the former pointer returns.
        for (CMDIChildWnd* pChild : m_children)
            pChild->DestroyWindow();
        QApplication::processEvents();
        AfxGetModuleState()->m_pMainWnd = m_pOldMain;
    }
    // LoadFrame has to come first because it makes the window that is then added to the area as a
    // QMdiSubWindow. The newest child ends up active, and it is listed in m_children so that
    // TearDown destroys it.
    CMDIChildWnd* AddChild(const char* lpszTitle) {
        auto* pChild = new CMDIChildWnd;
        EXPECT_TRUE(pChild->LoadFrame(0, CFrameWnd::FWS_ADDTOTITLE, &m_main, nullptr));
        pChild->SetTitle(lpszTitle);
        m_main.m_area.addSubWindow(static_cast<QMdiSubWindow*>(pChild->GetSafeHwnd()));
        pChild->GetSafeHwnd()->show();
        m_main.m_area.setActiveSubWindow(static_cast<QMdiSubWindow*>(pChild->GetSafeHwnd()));
        m_children.push_back(pChild);
        return pChild;
    }

    // The main frame makes its widgets when it is constructed, so the application comes first.
    QApplication* m_pApp = nvtest::EnsureApplication();
    // Declared before m_main and so destroyed after it: the main frame has these settings for its
    // whole life.
    ArrangementSettings m_settings;
    CMainTestFrame m_main;
    CWnd* m_pOldMain = nullptr;
    std::vector<CMDIChildWnd*> m_children;
};

TEST_F(MDIFrameTest, WindowCommandsArrangeAndKeepTheChoice) {
    QAction action;
    CCmdUI ui;
    ui.m_nID = CMDIFrameWnd::ID_WINDOW_CASCADE;
    ui.m_pAction = &action;
    // No child yet: every arrangement is disabled, and a new window has nothing to show.
    m_main.OnUpdateMDIWindowCmd(&ui);
    EXPECT_FALSE(action.isEnabled());

    AddChild("One");
    AddChild("Two");
    EXPECT_TRUE(m_main.OnMDIWindowCmd(CMDIFrameWnd::ID_WINDOW_CASCADE));
    EXPECT_EQ(m_settings.m_owner.GetHiddenPropertyValue_int(CMDIFrameWnd::kSettingArrangement), 3);
    m_main.OnUpdateMDIWindowCmd(&ui);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isChecked());

    // The check mark depends on both settings: the stored arrangement is still 3 for cascade, yet
    // turning tabbed on clears the mark.
    m_settings.m_owner.SetHiddenPropertyValue_bool(CMDIFrameWnd::kSettingTabbed, true);
    m_main.OnUpdateMDIWindowCmd(&ui);
    EXPECT_FALSE(action.isChecked());

    struct Case {
        unsigned nID;
        int nStored;
    };
    // Tiling vertically runs last because the layout left by the loop is what the position check
    // afterwards measures.
    for (const Case& c : {Case{CMDIFrameWnd::ID_WINDOW_ARRANGE, 2}, Case{CMDIFrameWnd::ID_WINDOW_TILE_HORZ, 1},
                          Case{CMDIFrameWnd::ID_WINDOW_TILE_VERT, 0}}) {
        EXPECT_TRUE(m_main.OnMDIWindowCmd(c.nID));
        EXPECT_EQ(m_settings.m_owner.GetHiddenPropertyValue_int(CMDIFrameWnd::kSettingArrangement), c.nStored);
    }
    EXPECT_FALSE(m_main.OnMDIWindowCmd(CMDIFrameWnd::ID_WINDOW_NEW));
    // Tiled vertically: two columns side by side.
    const QList<QMdiSubWindow*> windows = m_main.m_area.subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    // The second window created starts at half the area's width, for example at 450 in an area 900
    // wide.
    EXPECT_EQ(windows[1]->x(), m_main.m_area.width() / 2);
}

TEST_F(MDIFrameTest, TheActiveChildRoutesAndTitlesTheMainWindow) {
    CMDIChildWnd* pFirst = AddChild("First");
    CMDIChildWnd* pSecond = AddChild("Second");
    EXPECT_EQ(m_main.MDIGetActive(), pSecond);
    EXPECT_EQ(m_main.GetActiveFrame(), pSecond);
    // Activation goes through Qt's area here and not through the frame, so MDIGetActive has to
    // follow what the area reports.
    m_main.m_area.setActiveSubWindow(static_cast<QMdiSubWindow*>(pFirst->GetSafeHwnd()));
    EXPECT_EQ(m_main.MDIGetActive(), pFirst);

    pFirst->m_nWindow = 2;
    pFirst->OnUpdateFrameTitle(true);
    EXPECT_EQ(pFirst->GetSafeHwnd()->windowTitle(), QString("First:2"));
    // The main window takes the child's title as its document title.
    EXPECT_EQ(m_main.m_area.windowTitle(), QString("Notavia - First"));

    // A title that would pass 515 bytes with its number shows without it.
    const std::string longTitle(514, 'x');
    // m_nWindow is still 2, so the number would add ":2" and make 514 + 2 = 516 bytes. That is
    // over 515, and the bare 514 characters are shown.
    pFirst->SetTitle(longTitle.c_str());
    pFirst->OnUpdateFrameTitle(true);
    EXPECT_EQ(pFirst->GetSafeHwnd()->windowTitle().size(), 514);
}

TEST_F(MDIFrameTest, AChildFrameTakesItsTemplatesMenuAndAccelerators) {
    int menu = 0;
    int accelerators = 0;
    CMultiDocTemplate docTemplate(0, nullptr, nullptr, nullptr);
    // The addresses of two local ints stand in for menu and accelerator handles; the test compares
    // them by identity.
    docTemplate.m_hMenuShared = &menu;
    docTemplate.m_hAccelTable = &accelerators;
    CCreateContext context;
    context.m_pNewDocTemplate = &docTemplate;
    auto* pChild = new CMDIChildWnd;
    // Listed before the ASSERT, which leaves the test on failure, so TearDown destroys the child
    // in that case too.
    m_children.push_back(pChild);
    ASSERT_TRUE(pChild->LoadFrame(0, CFrameWnd::FWS_ADDTOTITLE, &m_main, &context));
    EXPECT_EQ(pChild->m_hMenuShared, &menu);
    // Without a document of its own the frame's accelerators are the default.
    EXPECT_EQ(pChild->GetDefaultAccelerator(), &accelerators);
    EXPECT_EQ(pChild->GetIconWndClass(0, 0), nullptr);
    EXPECT_FALSE(pChild->UpdateClientEdge());
    // A frame made without a template keeps none.
    CMDIChildWnd* pPlain = AddChild("Plain");
    EXPECT_EQ(pPlain->m_hMenuShared, nullptr);
    EXPECT_EQ(pPlain->GetDefaultAccelerator(), nullptr);
}

TEST_F(MDIFrameTest, DestroyingAChildLeavesTheAreaAndUpdatesTheTitle) {
    CMDIChildWnd* pChild = AddChild("Gone");
    // This test destroys the child itself. Left in the list, it would be destroyed a second time
    // by TearDown.
    m_children.clear();
    EXPECT_TRUE(pChild->DestroyWindow());
    QApplication::processEvents();
    // With no event loop running, processEvents does not carry out deleteLater requests, so they
    // are sent explicitly before the area is checked for leftovers.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_main.m_area.subWindowList().isEmpty());
    EXPECT_EQ(m_main.MDIGetActive(), nullptr);
    EXPECT_EQ(m_main.m_area.windowTitle(), QString("Notavia"));
}

} // namespace
} // namespace frame_wnd_test
} // namespace nv
