// The print-preview view: page geometry, paging within the job's range, the zoom cycle, its commands through the
// message map, closing through the frame's close procedure, and a preview DC that draws nothing.
#include "Source/Mac/MacMFC/PreviewView.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Printing.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace preview_view_test {
namespace {

// The widget belongs to m_pWidget while m_hWnd is a plain pointer to it, so the base class sees a
// window it does not own.
class CPlainFrame : public CFrameWnd {
public:
    CPlainFrame() {
        m_pWidget = std::make_unique<QWidget>();
        m_pWidget->resize(600, 400);
        m_hWnd = m_pWidget.get();
    }
    // Members are destroyed after this body but before the base destructor, so without the reset
    // CFrameWnd would clean up with a pointer to a deleted widget.
    ~CPlainFrame() override { m_hWnd = nullptr; }
    // Overridden as empty because an MFC frame normally deletes itself here, and these frames are
    // fixture members or locals.
    void PostNcDestroy() override {}
    std::unique_ptr<QWidget> m_pWidget;
};

// Counts close requests instead of carrying them out, so the view survives for the fixture to
// destroy.
class CCountingPreview : public CPreviewView {
public:
    void OnPreviewClose() override { ++m_nCloses; }
    int m_nCloses = 0;
};

// Records what an update handler asked for.
class CRecordingCmdUI : public CCmdUI {
public:
    // Sets the inherited changed flag along with the recorded state, since this override replaces
    // the base's Enable.
    void Enable(bool bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = true;
    }
    void SetText(const char* lpszText) override { m_strText = lpszText ? lpszText : ""; }
    bool m_bEnabled = false;
    CString m_strText;
};

// The application must exist before the fixture's frame makes its widget.
struct ApplicationFirst {
    ApplicationFirst() { nvtest::EnsureApplication(); }
};

// A base is constructed before the members of the derived struct, which puts the application ahead
// of the frame's QWidget.
struct PreviewFixture : ApplicationFirst {
    PreviewFixture() {
        pView = new CCountingPreview;
        // The pane id matters: the close procedure is given just a frame and has to find the view
        // in its first pane.
        pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, CFrameWnd::AFX_IDW_PANE_FIRST,
                      nullptr);
        // The view is created with an empty rectangle, so it needs a real size before page
        // geometry can be measured.
        if (QWidget* pWidget = pView->GetSafeHwnd())
            pWidget->resize(600, 400);
    }
    // This body runs before the frame member is destroyed, so the view goes while its parent still
    // exists.
    ~PreviewFixture() {
        pView->OnDestroy();
        delete pView;
    }
    CSize TrueClient() {
        CSize size, sizeSb;
        pView->GetTrueClientSize(size, sizeSb);
        return size;
    }
    // Asks for a command's state by the same route a menu would use. The result tells whether a
    // handler was found; the state itself lands in the record.
    bool Update(unsigned nID, CRecordingCmdUI& state) {
        state.m_nID = nID;
        return pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    }
    CPlainFrame frame;
    CCountingPreview* pView;
};

// The smaller of the two side ratios wins, returned as an unreduced pair of screen over page size.
// For 400x300 and 850x1100, 300/1100 (0.27) is below 400/850 (0.47), so the height decides.
TEST(PreviewViewTest, ScaleRatioFitsTheLimitingSide) {
    PreviewFixture f;
    struct Case {
        CSize screen, actual, ratio;
    } cases[] = {
        {{400, 300}, {850, 1100}, {300, 1100}}, // the height limits
        {{200, 300}, {850, 1100}, {200, 850}},  // the width limits
        {{200, 300}, {0, 1100}, {1, 1}},        // an empty page cannot be fitted
        {{200, 300}, {850, 0}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.pView->CalcScaleRatio(c.screen, c.actual), c.ratio) << c.screen.cx << "x" << c.screen.cy;
}

TEST(PreviewViewTest, DisplaySizeAndScaledPagesZoomedOut) {
    PreviewFixture f;
    const CSize client = f.TrueClient();
    ASSERT_GT(client.cx, 100);
    // Open-ended range: the paging bar takes no room.
    EXPECT_EQ(f.pView->CalcPageDisplaySize(), CSize(client.cx - 16, client.cy - 16));
    // This equals the width of one page's room in the two-page layout plus a gap of 8: (cx - 24) /
    // 2 + 8.
    EXPECT_EQ(f.pView->GetSecondPageOffset(), (client.cx - 8) / 2);

    f.pView->OnNumPageChange();
    ASSERT_EQ(f.pView->GetPagesShown(), 2u);
    const CSize display = f.pView->CalcPageDisplaySize();
    // Two pages side by side need three gaps of 8 across, hence 24, but still two gaps down, hence
    // 16.
    EXPECT_EQ(display, CSize((client.cx - 24) / 2, client.cy - 16));

    // A half-size page, centred in its room; the second one moved right by the second-page offset.
    for (unsigned nPage : {0u, 1u}) {
        // The reference leads into the view's own record, so SetScaledSize works from the values
        // written here.
        CPreviewView::PAGE_INFO& info = f.pView->GetPageInfo(nPage);
        info.sizeUnscaled = CSize(400, 600);
        info.sizeZoomOutRatio = CSize(1, 2);
        f.pView->SetScaledSize(nPage);
    }
    // At 1:2 the 400x600 page becomes 200x300, and its rectangle is 3 larger each way: 203x303,
    // starting at 8,8 before centring.
    CRect first(8, 8, 211, 311);
    first.OffsetRect((display.cx - 203) / 2 - 1, (display.cy - 303) / 2 - 1);
    EXPECT_EQ(f.pView->GetPageInfo(0).rectScreen, first);
    CRect second = first;
    second.OffsetRect(f.pView->GetSecondPageOffset(), 0);
    EXPECT_EQ(f.pView->GetPageInfo(1).rectScreen, second);
    EXPECT_EQ(f.pView->GetPageInfo(0).sizeScaleRatio, CSize(1, 2));

    // A bounded range of several pages pages with the vertical bar, which takes its width.
    f.pView->GetPrintInfo()->SetMaxPage(5);
    CSize size, sizeSb;
    f.pView->GetTrueClientSize(size, sizeSb);
    EXPECT_EQ(f.pView->CalcPageDisplaySize().cx, (size.cx - sizeSb.cx - 24) / 2);
}

// The ratios are compared as unreduced pairs: 1:4 in the middle state must give 2:4, not 1:2.
// Zooming in takes a reduced page to 1:1, and an already enlarged 3:2 page further, to 4:2.
TEST(PreviewViewTest, ZoomedRatiosGrowFromTheZoomedOutRatio) {
    struct Case {
        CSize zoomOut;
        unsigned state;
        CSize ratio;
    } cases[] = {
        {{1, 2}, CPreviewView::ZOOM_IN, {1, 1}},     {{3, 2}, CPreviewView::ZOOM_IN, {4, 2}},
        {{1, 2}, CPreviewView::ZOOM_MIDDLE, {1, 2}}, {{1, 4}, CPreviewView::ZOOM_MIDDLE, {2, 4}},
        {{3, 2}, CPreviewView::ZOOM_MIDDLE, {3, 2}},
    };
    for (const Case& c : cases) {
        // A new view for each case keeps the zoom state and page record of one case out of the
        // next.
        PreviewFixture f;
        CPreviewView::PAGE_INFO& info = f.pView->GetPageInfo(0);
        info.sizeUnscaled = CSize(100, 200);
        info.sizeZoomOutRatio = c.zoomOut;
        f.pView->SetZoomState(c.state, 0, CPoint(0, 0));
        EXPECT_EQ(info.sizeScaleRatio, c.ratio) << c.zoomOut.cx << ":" << c.zoomOut.cy << " state " << c.state;
        const int cx = 100 * c.ratio.cx / c.ratio.cy;
        const int cy = 200 * c.ratio.cx / c.ratio.cy;
        EXPECT_EQ(info.rectScreen, CRect(8, 8, cx + 11, cy + 11));
        // The scroll size is the page rectangle plus 8 on each side. For 1:4 in the middle state
        // the page is 50x100, its rectangle ends at 61,111 and the total is 69x119.
        EXPECT_EQ(f.pView->GetTotalSize(), CSize(cx + 3 + 16, cy + 3 + 16));
    }
}

TEST(PreviewViewTest, PagingStaysInsideTheJobsRange) {
    PreviewFixture f;
    f.pView->GetPrintInfo()->SetMaxPage(5);
    // Ten steps overrun the five pages on purpose, so the surplus calls must leave the page at the
    // limit.
    for (int i = 0; i < 10; ++i)
        f.pView->OnNextPage();
    EXPECT_EQ(f.pView->GetCurrentPage(), 5u);
    for (int i = 0; i < 10; ++i)
        f.pView->OnPrevPage();
    EXPECT_EQ(f.pView->GetCurrentPage(), 1u); // no wrap below the first page

    // The steps form one sequence starting at page 1, so each expected page depends on the step
    // before it. Thumb position 99 is held to the last page, 5.
    struct Step {
        unsigned code, pos, page;
    } steps[] = {
        {SB_LINEDOWN, 0, 2}, {SB_PAGEDOWN, 0, 3}, {SB_LINEUP, 0, 2},        {SB_BOTTOM, 0, 5},
        {SB_PAGEUP, 0, 4},   {SB_TOP, 0, 1},      {SB_THUMBPOSITION, 3, 3}, {SB_THUMBPOSITION, 99, 5},
    };
    for (const Step& s : steps) {
        f.pView->OnVScroll(s.code, s.pos, nullptr);
        EXPECT_EQ(f.pView->GetCurrentPage(), s.page) << "code " << s.code;
    }
}

TEST(PreviewViewTest, ZoomCyclesAndComesBackToTheSavedPageCount) {
    PreviewFixture f;
    f.pView->OnNumPageChange();
    ASSERT_EQ(f.pView->GetPagesShown(), 2u);
    f.pView->OnZoomIn();
    EXPECT_EQ(f.pView->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
    EXPECT_EQ(f.pView->GetPagesShown(), 1u);
    // The first call reaches the full zoom and the second must stay there; the three calls below
    // likewise overrun the way back by one.
    f.pView->OnZoomIn();
    f.pView->OnZoomIn();
    EXPECT_EQ(f.pView->GetZoomState(), CPreviewView::ZOOM_IN);
    f.pView->OnZoomOut();
    f.pView->OnZoomOut();
    f.pView->OnZoomOut();
    EXPECT_EQ(f.pView->GetZoomState(), CPreviewView::ZOOM_OUT);
    EXPECT_EQ(f.pView->GetPagesShown(), 2u);

    // A click on a page steps the zoom out, middle, in, out; a click beside the pages does nothing.
    CPreviewView::PAGE_INFO& info = f.pView->GetPageInfo(0);
    info.sizeUnscaled = CSize(200, 300);
    info.sizeZoomOutRatio = CSize(1, 1);
    // Recomputes rectScreen, which the click point below is taken from.
    f.pView->SetScaledSize(0);
    const CPoint inside(info.rectScreen.left + 5, info.rectScreen.top + 5);
    f.pView->OnLButtonDown(0, CPoint(-50, -50));
    EXPECT_EQ(f.pView->GetZoomState(), CPreviewView::ZOOM_OUT);
    f.pView->OnLButtonDown(0, inside);
    EXPECT_EQ(f.pView->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
    // A zoomed page starts at 8,8, so this point lies on it whatever its scale.
    f.pView->OnLButtonDown(0, CPoint(10, 10));
    EXPECT_EQ(f.pView->GetZoomState(), CPreviewView::ZOOM_IN);
    f.pView->OnLButtonDown(0, CPoint(10, 10));
    EXPECT_EQ(f.pView->GetZoomState(), CPreviewView::ZOOM_OUT);
}

TEST(PreviewViewTest, CommandsAndTheirStatesGoThroughTheMessageMap) {
    PreviewFixture f;
    f.pView->GetPrintInfo()->SetMaxPage(3);
    CRecordingCmdUI next, prev, in, out, count;
    ASSERT_TRUE(f.Update(CPreviewView::kIdNext, next));
    ASSERT_TRUE(f.Update(CPreviewView::kIdPrev, prev));
    ASSERT_TRUE(f.Update(CPreviewView::kIdZoomIn, in));
    ASSERT_TRUE(f.Update(CPreviewView::kIdZoomOut, out));
    ASSERT_TRUE(f.Update(CPreviewView::kIdNumPage, count));
    EXPECT_TRUE(next.m_bEnabled);
    EXPECT_FALSE(prev.m_bEnabled);
    EXPECT_TRUE(in.m_bEnabled);
    EXPECT_FALSE(out.m_bEnabled);
    EXPECT_TRUE(count.m_bEnabled);

    // Two steps lead from page 1 to page 3, the last one, where the states of next and previous
    // swap.
    ASSERT_TRUE(f.pView->OnCmdMsg(CPreviewView::kIdNext, CN_COMMAND, nullptr, nullptr));
    ASSERT_TRUE(f.pView->OnCmdMsg(CPreviewView::kIdNext, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(f.pView->GetCurrentPage(), 3u);
    f.Update(CPreviewView::kIdNext, next);
    f.Update(CPreviewView::kIdPrev, prev);
    EXPECT_FALSE(next.m_bEnabled);
    EXPECT_TRUE(prev.m_bEnabled);

    // Two pages shown from page 2 of 3: the last page is already on the screen.
    f.pView->OnCmdMsg(CPreviewView::kIdNumPage, CN_COMMAND, nullptr, nullptr);
    f.pView->OnPrevPage();
    f.Update(CPreviewView::kIdNext, next);
    EXPECT_FALSE(next.m_bEnabled);

    // Zoomed in the page count cannot change.
    f.pView->OnCmdMsg(CPreviewView::kIdZoomIn, CN_COMMAND, nullptr, nullptr);
    f.Update(CPreviewView::kIdNumPage, count);
    f.Update(CPreviewView::kIdZoomOut, out);
    EXPECT_FALSE(count.m_bEnabled);
    EXPECT_TRUE(out.m_bEnabled);
    // An id without a handler has to come back as not handled, which lets command routing try
    // other targets.
    EXPECT_FALSE(f.pView->OnCmdMsg(0xE307, CN_COMMAND, nullptr, nullptr));
}

TEST(PreviewViewTest, TheCloseProcedureClosesThePreviewInTheFirstPane) {
    PreviewFixture f;
    CPrintPreviewState state;
    // The preview state starts out with a close procedure already set. It returns 0 even after
    // closing the preview, so the counter is what proves the call reached the view.
    EXPECT_EQ((*state.lpfnCloseProc)(&f.frame), 0);
    EXPECT_EQ(f.pView->m_nCloses, 1);
    EXPECT_EQ(_AfxPreviewCloseProc(nullptr), 0);
    // A frame without any view in its first pane gets the same 0 as a null frame.
    CPlainFrame empty;
    EXPECT_EQ(_AfxPreviewCloseProc(&empty), 0);
}

TEST(PreviewViewTest, APreviewDCDrawsNothing) {
    nvtest::EnsureApplication();
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    CPreviewDC dc;
    // The painter is deleted by hand after Detach, which also ends painting before the image goes
    // out of scope.
    dc.Attach(new QPainter(&image));
    EXPECT_FALSE(dc.TextOut(5, 20, "Ab", 2));
    // The setter returns the previous origin, so the getter on the next line is needed to show
    // that 10,10 was not stored.
    EXPECT_EQ(dc.SetViewportOrg(10, 10), CPoint(0, 0));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc.SaveDC(), 0);
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), 0);
    EXPECT_EQ(dc.TabbedTextOut(0, 0, "a", 1, 0, nullptr, 0), CSize(0, 0));
    RECT rect{0, 0, 40, 40};
    EXPECT_EQ(dc.DrawText("Ab", 2, &rect, 0), 0);
    delete static_cast<QPainter*>(dc.Detach());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
}

TEST(PrintDialogTest, TheRecordFlagsAndTheSetupDialogShareTheRecord) {
    nvtest::EnsureApplication();
    CWnd owner;
    CPrintDialog print(false, 0x4, &owner);
    EXPECT_EQ(print.m_pd.lStructSize, 120u);
    // The caller's 0x4 is kept, and the constructor adds its own flags to it.
    EXPECT_EQ(print.m_pd.Flags, 0x4u | 0x1000u | 0x2000u | CPrintDialog::PD_RETURNDC);
    EXPECT_EQ(print.m_nHelpID, 28680u);
    EXPECT_EQ(print.DoModal(), 0);

    CPrintDialog setupOnly(true, CPrintDialog::PD_RETURNIC);
    // Both bits are masked but just the setup bit is expected: the setup form drops the caller's
    // PD_RETURNIC.
    EXPECT_EQ(setupOnly.m_pd.Flags & (CPrintDialog::PD_PRINTSETUP | CPrintDialog::PD_RETURNIC),
              CPrintDialog::PD_PRINTSETUP);
    EXPECT_EQ(setupOnly.m_nHelpID, 28681u);

    // The caller owns the returned dialog, but its m_pd is the record inside print. Being declared
    // later, setup is destroyed first and never outlives that record.
    std::unique_ptr<CPrintDialog> setup(print.AttachOnSetup());
    EXPECT_EQ(&setup->m_pd, &print.m_pd);
    EXPECT_EQ(setup->GetParent(), &owner);
    EXPECT_EQ(setup->m_nHelpID, 28681u);
    EXPECT_EQ(setup->GetSafeHwnd(), nullptr);

    // The setup button's handler is in the message map; running it leaves no hook behind.
    AFX_CMDHANDLERINFO info{};
    // With a handler record passed in, OnCmdMsg reports the target without running the handler,
    // which is why OnPrintSetup is called directly afterwards.
    EXPECT_TRUE(print.OnCmdMsg(CPrintDialog::kIdPrintSetupButton, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &print);
    print.OnPrintSetup();
    EXPECT_FALSE(AfxUnhookWindowCreate());
}

} // namespace
} // namespace preview_view_test
} // namespace nv
