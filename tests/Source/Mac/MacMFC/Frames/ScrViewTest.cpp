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
namespace scr_view_test {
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
    // A fixed client size when one is set, so that the ranges do not depend on the bars the platform shows.
    void GetClientRect(RECT* lpRect) const override {
        if (m_fixed.cx > 0)
            *lpRect = CRect(0, 0, m_fixed.cx, m_fixed.cy);
        else
            CScrView::GetClientRect(lpRect);
    }
    CSize m_fixed{0, 0};
    void ZoomIn() override { ++m_nZoomIns; }
    void ZoomOut() override { ++m_nZoomOuts; }
    int m_nZoomIns = 0;
    int m_nZoomOuts = 0;
};

struct ScrFixture {
    explicit ScrFixture(int left = 0, int top = 0) {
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
    // The bars that appear take room from the client area: the sizes are set again once they stand.
    void SetRanges(int cx, int cy, CSize line = CSize(10, 10)) {
        for (int pass = 0; pass < 2; ++pass) {
            pView->GetClientRect(&client);
            pView->SetScrollSizes(CSize(VisibleWidth() + cx, VisibleHeight() + cy), line);
            QApplication::processEvents();
        }
    }
    int VisibleWidth() const { return client.Width() - pView->GetLeftMargin(); }
    int VisibleHeight() const { return client.Height() - pView->GetTopMargin(); }

    // The application comes before the frame's widget.
    bool app = (nvtest::EnsureApplication(), true);
    CPlainFrame frame;
    CCountingView* pView;
    CRect client;
};

TEST(ScrViewTest, LargeRangesAreDividedToStayInsideSixteenBits) {
    ScrFixture f(20, 20);
    // A client area of 620 x 520 less the bands: 600 x 500 visible.
    f.pView->m_fixed = CSize(620, 520);
    struct Case {
        int total;
        int range;
        int divisor;
        int barMax;
    };
    for (const Case& c : {Case{100000, 99500, 4, 24875}, Case{33260, 32760, 1, 32760}, Case{33261, 32761, 2, 16380},
                          Case{400, 0, 1, 0}}) {
        SCOPED_TRACE(c.total);
        f.pView->SetScrollSizes(CSize(1000, c.total), CSize(10, 10));
        EXPECT_EQ(f.pView->GetVisibleSize(), CSize(600, 500));
        EXPECT_EQ(f.pView->GetScrollRangeSize(), CSize(400, c.range));
        EXPECT_EQ(f.pView->GetDivisor(1), c.divisor);
        EXPECT_EQ(f.pView->GetBarMax(1), c.barMax);
        EXPECT_EQ(f.pView->GetDivisor(0), 1);
    }
    f.pView->SetScrollSizes(CSize(1000, 100000), CSize(10, 10));
    f.pView->OnVScroll(SB_THUMBTRACK, 1000, nullptr);
    EXPECT_EQ(f.pView->GetScrollPos2(1), 4000);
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
} // namespace scr_view_test
} // namespace nv
