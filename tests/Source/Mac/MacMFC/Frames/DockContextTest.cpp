/*
 * Checks what a dock context does with a bar when a drag, resize or double click ends, by filling
 * in the rectangles and styles that mouse tracking would have produced. The fixture supplies a
 * frame and a bar whose widget is the frame's child, so the outcome can be read from the widget's
 * position. No side of this frame accepts a dock, which makes a finished drag float the bar. The
 * context also records the last floating position and style, and a later double click uses that
 * position.
 */
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/ControlBars.h"
#include "Source/Mac/MacMFC/DockState.h"
#include "tests/support/QtApp.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace dock_context_test {

using namespace nv;

// A frame over a plain widget.
class CTestFrame : public CFrameWnd {
public:
    CTestFrame() {
        // The fixture makes its frame before SetUp runs.
        nvtest::EnsureApplication();
        m_pWidget = std::make_unique<QWidget>();
        m_pWidget->resize(500, 400);
        m_hWnd = m_pWidget.get();
    }
    // Runs before m_pWidget is destroyed, so the base destructor does not see a handle to a
    // deleted widget.
    ~CTestFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}

    std::unique_ptr<QWidget> m_pWidget;
};

// A bar whose widget is a child of the frame's widget, listed among the frame's bars.
class DockContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* pWidget = new QWidget(m_frame.m_pWidget.get());
        pWidget->setGeometry(10, 10, 80, 20);
        m_bar.Attach(pWidget);
        m_bar.SetDlgCtrlID(0xE800);
        CREATESTRUCT cs{};
        // The bar is attached, numbered and listed with the frame before OnCreate runs, so that
        // OnCreate finds a complete parent.
        m_frame.MacSetChild(0xE800, &m_bar);
        m_bar.OnCreate(&cs);
    }
    // Unlinks the bar from a dock bar that still holds it, then deletes its widget while the
    // frame's widget is alive; the reverse order would delete the child twice.
    void TearDown() override {
        if (m_bar.m_pDockBar)
            m_bar.m_pDockBar->RemoveControlBar(&m_bar, -1, 0);
        m_bar.m_pDockBar = nullptr;
        delete m_bar.Detach();
    }
    // Relative to the frame's widget, the bar's Qt parent.
    QPoint BarPos() const { return m_bar.GetSafeHwnd()->pos(); }

    CTestFrame m_frame;
    CControlBar m_bar;
};

TEST_F(DockContextTest, AnEndedDragFloatsTheBarWhereTheFrameDragRectangleIs) {
    struct Case {
        unsigned dwBarStyle;
        bool bFlip;
        CPoint ptExpected;
        unsigned dwExpectedFloatStyle;
    };
    const CRect rectHorz(40, 50, 200, 70);
    const CRect rectVert(300, 60, 320, 220);
    const Case cases[] = {
        {CBRS_ALIGN_TOP, false, CPoint(40, 50), CBRS_ALIGN_TOP | CBRS_FLOAT_MULTI},
        {CBRS_ALIGN_LEFT, false, CPoint(300, 60), CBRS_ALIGN_LEFT | CBRS_FLOAT_MULTI},
        // A flipped drag takes the other orientation.
        {CBRS_ALIGN_TOP, true, CPoint(300, 60), CBRS_ALIGN_LEFT | CBRS_FLOAT_MULTI},
        // A bar of dynamic size always floats across.
        {CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC, false, CPoint(40, 50), CBRS_ALIGN_TOP | CBRS_FLOAT_MULTI},
    };
    // In the third row, top alignment alone would choose the horizontal rectangle; the flip
    // selects the vertical one, so the bar lands at (300, 60) and the recorded style says left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwBarStyle);
        m_bar.SetBarStyle(c.dwBarStyle);
        CDockContext context(&m_bar);
        // CBRS_FLOAT_MULTI is set here because the recorded float style carries it over next to
        // the alignment.
        context.m_dwDockStyle = CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI;
        context.m_bFlip = c.bFlip;
        context.m_rectFrameDragHorz = rectHorz;
        context.m_rectFrameDragVert = rectVert;
        // The drag is over a side, but the frame takes no dock there.
        context.m_dwOverDockStyle = CBRS_ALIGN_TOP;
        EXPECT_EQ(context.GetDockBar(context.m_dwOverDockStyle), nullptr);
        context.EndDrag();
        EXPECT_EQ(BarPos(), QPoint(c.ptExpected.x, c.ptExpected.y));
        EXPECT_EQ(context.m_ptMRUFloatPos.x, c.ptExpected.x);
        EXPECT_EQ(context.m_ptMRUFloatPos.y, c.ptExpected.y);
        EXPECT_EQ(context.m_dwMRUFloatStyle, c.dwExpectedFloatStyle);
    }
}

TEST_F(DockContextTest, AnEndedResizeFloatsAtTheResizedFramesCorner) {
    CDockContext context(&m_bar);
    context.m_rectActualSize = CRect(0, 0, 150, 40);
    // Its corner differs from that of m_rectActualSize, so the position shows that the frame
    // rectangle decides where the bar goes.
    context.m_rectActualFrameSize = CRect(70, 80, 230, 130);
    context.EndResize();
    EXPECT_EQ(BarPos(), QPoint(70, 80));
}

TEST_F(DockContextTest, NoSideTakesTheDragAndOnlyAChangedFlagAsksAgain) {
    m_bar.SetBarStyle(CBRS_ALIGN_TOP);
    CDockContext context(&m_bar);
    context.m_dwDockStyle = CBRS_ALIGN_ANY;
    context.m_rectDragHorz = CRect(0, 0, 100, 20);
    context.m_rectDragVert = CRect(0, 0, 20, 100);
    EXPECT_EQ(context.CanDock(), 0u);
    EXPECT_EQ(context.GetDockBar(CBRS_ALIGN_ANY), nullptr);

    bool bForce = false;
    context.m_dwOverDockStyle = CBRS_ALIGN_LEFT;
    // The flag already equals the new value, so the docking side is not worked out again and the
    // left style stays.
    context.UpdateState(&bForce, false);
    EXPECT_EQ(context.m_dwOverDockStyle, static_cast<unsigned>(CBRS_ALIGN_LEFT));
    // The change from false to true is stored and triggers a new query; since no side accepts the
    // bar, the style drops to 0.
    context.UpdateState(&bForce, true);
    EXPECT_TRUE(bForce);
    EXPECT_EQ(context.m_dwOverDockStyle, 0u);
    // The flag pointer may be null.
    context.UpdateState(nullptr, true);

    // Without a frame nothing is asked and nothing moves.
    CControlBar loose;
    CDockContext alone(&loose);
    EXPECT_EQ(alone.CanDock(), 0u);
    alone.EndDrag();
    alone.EndResize();
}

TEST_F(DockContextTest, ADoubleClickFloatsADockedBarAndOnlyLaysOutForAFloatingOne) {
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    // EnableDocking has to come first, as it gives the bar its context.
    CDockContext& context = *m_bar.m_pDockContext;
    context.m_ptMRUFloatPos = CPoint(120, 130);

    CDockBar docked(false);
    docked.DockControlBar(&m_bar);
    ASSERT_FALSE(m_bar.IsFloating());
    // A docked bar goes to the remembered floating position, (120, 130).
    m_bar.OnLButtonDblClk(0, CPoint(1, 1));
    EXPECT_EQ(BarPos(), QPoint(120, 130));
    docked.RemoveControlBar(&m_bar, -1, 0);

    CDockBar floating(true);
    floating.DockControlBar(&m_bar);
    ASSERT_TRUE(m_bar.IsFloating());
    // Away from the remembered (120, 130), so floating the bar a second time would show as a move.
    m_bar.GetSafeHwnd()->move(5, 6);
    // Layout is marked as pending, so a cleared idleLayout bit proves that the double click ran
    // the layout at once.
    m_frame.m_nIdleFlags = CFrameWnd::idleLayout | CFrameWnd::idleNotify;
    m_bar.OnLButtonDblClk(0, CPoint(1, 1));
    EXPECT_EQ(BarPos(), QPoint(5, 6));
    EXPECT_EQ(m_frame.m_nIdleFlags & CFrameWnd::idleLayout, 0);
    floating.RemoveControlBar(&m_bar, -1, 0);
}

TEST(MouseAnchorWndTest, AutoScrollAnchorsAreNeverCreated) {
    CPoint anchor(3, 4);
    _AFX_MOUSEANCHORWND wnd(anchor);
    // Create reports failure and leaves the handle null, but the anchor point from the constructor
    // is kept.
    EXPECT_FALSE(wnd.Create(nullptr));
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wnd.m_ptAnchor.x, 3);
    EXPECT_FALSE(wnd.PreTranslateMessage(nullptr));
}

} // namespace dock_context_test
