#include "Source/Mac/MacMFC/ScrView.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace {

// A frame over a plain widget with a layout, so that the view's scroll area fills it.
class CPlainFrame : public CFrameWnd {
public:
    CPlainFrame() {
        m_pWidget = std::make_unique<QWidget>();
        new QVBoxLayout(m_pWidget.get());
        m_pWidget->resize(600, 500);
        m_hWnd = m_pWidget.get();
    }
    ~CPlainFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QWidget> m_pWidget;
};

class CCountingView : public CScrView {
public:
    void ZoomIn() override { ++m_nZoomIns; }
    void ZoomOut() override { ++m_nZoomOuts; }
    int m_nZoomIns = 0;
    int m_nZoomOuts = 0;
};

struct ScrFixture {
    explicit ScrFixture(int left = 0, int top = 0) {
        nvtest::EnsureApplication();
        pView = new CCountingView;
        pView->SetMargins(left, top);
        pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, CFrameWnd::AFX_IDW_PANE_FIRST,
                      nullptr);
        frame.m_pWidget->show();
        QApplication::processEvents();
        pView->GetClientRect(&client);
    }
    ~ScrFixture() {
        pView->OnDestroy();
        delete pView;
    }
    // Total sizes that leave the given scroll ranges over the visible area.
    void SetRanges(int cx, int cy, CSize line = CSize(10, 10)) {
        pView->SetScrollSizes(CSize(VisibleWidth() + cx, VisibleHeight() + cy), line);
    }
    int VisibleWidth() const { return client.Width() - pView->GetLeftMargin(); }
    int VisibleHeight() const { return client.Height() - pView->GetTopMargin(); }

    CPlainFrame frame;
    CCountingView* pView;
    CRect client;
};

TEST(ScrViewTest, LargeRangesAreDividedToStayInsideSixteenBits) {
    ScrFixture f(20, 20);
    ASSERT_GT(f.client.Height(), 40);
    struct Case {
        int range;
        int divisor;
        int barMax;
    };
    for (const Case& c : {Case{99500, 4, 24875}, Case{32760, 1, 32760}, Case{32761, 2, 16380}, Case{0, 1, 0}}) {
        SCOPED_TRACE(c.range);
        f.SetRanges(0, c.range);
        EXPECT_EQ(f.pView->GetScrollRangeSize().cy, c.range);
        EXPECT_EQ(f.pView->GetDivisor(1), c.divisor);
        EXPECT_EQ(f.pView->GetBarMax(1), c.barMax);
        EXPECT_EQ(f.pView->GetVisibleSize().cy, f.VisibleHeight());
    }
    // A document smaller than the view has no range and its bar is disabled at 0.
    f.pView->SetScrollSizes(CSize(10, 10), CSize(1, 1));
    EXPECT_EQ(f.pView->GetScrollRangeSize(), CSize(0, 0));
    EXPECT_FALSE(f.frame.GetVScrollBar()->GetSafeHwnd()->isEnabled());
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(0, 0));
}

TEST(ScrViewTest, PositionsAreBarPositionsTimesTheDivisor) {
    ScrFixture f;
    f.SetRanges(0, 99500);
    f.pView->OnVScroll2(SB_THUMBTRACK, 4003);
    EXPECT_EQ(f.pView->GetScrollPos(1), 1000);
    EXPECT_EQ(f.pView->GetScrollPos2(1), 4000);
    EXPECT_EQ(f.pView->GetScrollPosition().y, 4000);
    // Bottom goes to the limit, top back to 0, and nothing goes past either end.
    f.pView->OnVScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(f.pView->GetScrollPosition().y, f.pView->GetScrollLimit2(1));
    EXPECT_GT(f.pView->GetScrollPosition().y, 99000);
    f.pView->OnVScroll(SB_TOP, 0, nullptr);
    EXPECT_EQ(f.pView->GetScrollPosition().y, 0);
    f.pView->OnVScroll(SB_LINEUP, 0, nullptr);
    EXPECT_EQ(f.pView->GetScrollPosition().y, 0);
}

TEST(ScrViewTest, PageAndLineStepsMoveByTheVisibleAndTheLineSize) {
    ScrFixture f;
    f.SetRanges(5000, 5000, CSize(7, 9));
    f.pView->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(f.pView->GetScrollPosition().y, f.VisibleHeight());
    f.pView->OnVScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(f.pView->GetScrollPosition().y, f.VisibleHeight() + 9);
    f.pView->OnHScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(f.pView->GetScrollPosition().x, 7);
    // The horizontal code leaves the vertical position alone.
    EXPECT_EQ(f.pView->GetScrollPosition().y, f.VisibleHeight() + 9);
}

TEST(ScrViewTest, NewSizesKeepThePositionWhereTheRangeAllows) {
    ScrFixture f;
    f.SetRanges(0, 5000);
    f.pView->OnVScroll2(SB_THUMBTRACK, 3000);
    f.SetRanges(0, 8000);
    EXPECT_EQ(f.pView->GetScrollPosition().y, 3000);
    f.SetRanges(0, 1000);
    EXPECT_LE(f.pView->GetScrollPosition().y, f.pView->GetScrollLimit2(1));
    EXPECT_GE(f.pView->GetScrollPosition().y, 999);
}

TEST(ScrViewTest, TheWheelScrollsALineOrZoomsWithCommand) {
    ScrFixture f;
    f.SetRanges(5000, 5000, CSize(11, 13));
    f.pView->OnMouseWheel(0, -120, CPoint(0, 0));
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(0, 13));
    f.pView->OnMouseWheel(0x8000, -120, CPoint(0, 0));
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(11, 13));
    f.pView->OnMouseWheel(0, 120, CPoint(0, 0));
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(11, 0));

    f.pView->OnMouseWheel(MK_CONTROL, 120, CPoint(0, 0));
    f.pView->OnMouseWheel(MK_CONTROL, -120, CPoint(0, 0));
    f.pView->OnMouseWheel(MK_CONTROL | 0x8000, 120, CPoint(0, 0));
    EXPECT_EQ(f.pView->m_nZoomIns, 1);
    EXPECT_EQ(f.pView->m_nZoomOuts, 1);
    EXPECT_EQ(f.pView->GetScrollPosition(), CPoint(11, 0));
}

TEST(ScrViewTest, TheDrawingOriginFollowsScrollAndMarginsExceptWhenPrinting) {
    ScrFixture f(20, 30);
    f.SetRanges(5000, 5000);
    f.pView->SetScrollPosition(CPoint(100, 200));
    CDC dc;
    f.pView->OnPrepareDC(&dc, nullptr);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-100 + 20, -200 + 30));
    dc.SetPrinting(true);
    f.pView->OnPrepareDC(&dc, nullptr);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
}

} // namespace
} // namespace nv
