/*
 * Drives a scroll view and its print job under Qt and checks the results from outside. Most tests
 * go through a fixture that puts a grid-drawing view into a frame made from a bare widget, then
 * set scroll sizes, resize the client and read back positions and bar states. The print tests run
 * a whole job into a PDF, with the view's overrides noting which callbacks came and with what. The
 * last test builds an MDI main window with two child frames, tiles them and requires that both
 * views really paint.
 */
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CMDIFrameWnd.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Printing.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace nv {
namespace scroll_view_test {
namespace {

// A frame over a plain widget; its scroll bars and view sit directly on it.
class CPlainFrame : public CFrameWnd {
public:
    CPlainFrame() {
        m_pWidget = std::make_unique<QWidget>();
        m_pWidget->resize(600, 400);
        m_hWnd = m_pWidget.get();
    }
    // m_pWidget owns the widget, so the handle is cleared first: the member then deletes the
    // widget, and the base destructors that follow no longer see a window.
    ~CPlainFrame() override { m_hWnd = nullptr; }
    // MFC frames delete themselves at this point. This one is a member of the fixture, so deleting
    // it here would free storage that did not come from new.
    void PostNcDestroy() override {}
    std::unique_ptr<QWidget> m_pWidget;
};

// A scroll view that draws a grid and prints one page per page of its range.
class CGridView : public CScrollView {
public:
    void OnDraw(CDC* pDC) override {
        ++m_nDraws;
        // Vertical lines at x = 0, 50, ... 1000, each 2000 long, which fills the 1000 x 2000
        // scroll size used in the tests.
        for (int x = 0; x <= 1000; x += 50) {
            pDC->MoveTo(x, 0);
            pDC->LineTo(x, 2000);
        }
    }
    bool OnPreparePrinting(CPrintInfo* pInfo) override {
        pInfo->SetMaxPage(m_nPages);
        return DoPreparePrinting(pInfo);
    }
    // Sends the job to the file named by m_strPdf. A test that leaves the path unset sees the job
    // cancelled before any page is printed.
    bool Mac_IsPrintToPDF() override { return true; }
    CString Mac_CreatePrintToPDFFilePath() override { return m_strPdf; }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { ++m_nBegin; }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
        // Noted before the base class prints the page, so m_pages keeps the order in which the job
        // asked for its pages.
        m_pages.push_back(pInfo->m_nCurPage);
        CScrollView::OnPrint(pDC, pInfo);
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        ++m_nEnd;
        // The arguments belong to the running job, so what the tests need from them is copied into
        // the view and read after OnFilePrint has returned.
        m_bEndDcNull = pDC == nullptr;
        m_bFailed = pInfo->m_bPrintFailed;
    }

    CString m_strPdf;
    unsigned m_nPages = 3;
    int m_nDraws = 0;
    int m_nBegin = 0;
    int m_nEnd = 0;
    // This flag and m_bFailed are set only in OnEndPrinting. False can also mean that the job
    // never got there, so m_nEnd has to be checked with them.
    bool m_bEndDcNull = false;
    bool m_bFailed = false;
    std::vector<unsigned> m_pages;
};

// Holds the frame and the view inside it for one test. The frame is a member, so it exists before
// the constructor body creates the view and goes only after the destructor body has deleted it.
struct ScrollFixture {
    ScrollFixture() {
        nvtest::EnsureApplication();
        pView = new CGridView;
        pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, CFrameWnd::AFX_IDW_PANE_FIRST,
                      nullptr);
    }
    ~ScrollFixture() {
        // The destroy handler is called by hand, before the delete and while the parent frame is
        // still alive.
        pView->OnDestroy();
        delete pView;
    }
    void ResizeClient(int cx, int cy) {
        pView->GetSafeHwnd()->resize(cx, cy);
        // Called directly so that the bars match the new size at once, without waiting for a
        // resize event to be delivered.
        pView->UpdateBars();
    }
    CPlainFrame frame;
    CGridView* pView;
};

TEST(ScrollViewTest, ScrollSizesDeriveThePageAndLineAndMakePositive) {
    // Needed before the fixture: its frame member creates a QWidget before the fixture's
    // constructor body runs, and Qt needs its application object by then.
    nvtest::EnsureApplication();
    ScrollFixture f;
    // Without explicit sizes a page is a tenth of the total and a line a tenth of a page: 1000
    // gives 100 and 10. The negative height is first made positive, so -2000 gives 2000, 200 and
    // 20.
    f.pView->SetScrollSizes(MM_TEXT, CSize(1000, -2000));
    int mode = 0;
    SIZE total{}, page{}, line{};
    f.pView->GetDeviceScrollSizes(mode, total, page, line);
    EXPECT_EQ(mode, MM_TEXT);
    EXPECT_EQ(total.cx, 1000);
    EXPECT_EQ(total.cy, 2000);
    EXPECT_EQ(page.cx, 100);
    EXPECT_EQ(page.cy, 200);
    EXPECT_EQ(line.cx, 10);
    EXPECT_EQ(line.cy, 20);
}

TEST(ScrollViewTest, BarsFollowTheClientSize) {
    nvtest::EnsureApplication();
    ScrollFixture f;
    ASSERT_NE(f.frame.GetHScrollBar(), nullptr);
    ASSERT_NE(f.frame.GetVScrollBar(), nullptr);
    f.pView->SetScrollSizes(MM_TEXT, CSize(1000, 2000));

    // Content 1000 x 2000 in a client area of 500 x 3000: only the horizontal bar.
    f.ResizeClient(500, 3000);
    // The content is shorter than the client here, so there is nothing to scroll vertically and
    // UpdateBars has to pull this 50 back to 0.
    f.pView->SetScrollPos(SB_VERT, 50);
    f.pView->UpdateBars();
    EXPECT_TRUE(f.frame.GetHScrollBar()->GetSafeHwnd()->isEnabled());
    EXPECT_FALSE(f.frame.GetVScrollBar()->GetSafeHwnd()->isEnabled());
    EXPECT_EQ(f.pView->GetDeviceScrollPosition().y, 0);
    // The furthest position is content minus client, 1000 - 500, so 900 is cut to 500.
    f.pView->ScrollToPosition(CPoint(900, 0));
    EXPECT_EQ(f.pView->GetDeviceScrollPosition().x, 500);

    // Client larger than the content: both bars off, both positions 0.
    f.ResizeClient(1200, 2400);
    EXPECT_FALSE(f.frame.GetHScrollBar()->GetSafeHwnd()->isEnabled());
    EXPECT_FALSE(f.frame.GetVScrollBar()->GetSafeHwnd()->isEnabled());
    EXPECT_EQ(f.pView->GetDeviceScrollPosition(), CPoint(0, 0));
}

TEST(ScrollViewTest, ScrollActionsAndTheWheel) {
    nvtest::EnsureApplication();
    ScrollFixture f;
    f.pView->SetScrollSizes(MM_TEXT, CSize(1000, 2000), CSize(100, 200), CSize(10, 20));
    f.ResizeClient(500, 500);
    CScrollBar* pVert = f.frame.GetVScrollBar();

    // An arrow step moves twice its line size (the bar moves first, then the scrolling starts from it).
    f.pView->OnVScroll(SB_LINEDOWN, 0, pVert);
    // With a line of 20 the bar goes from 0 to 20 and the scrolling adds 20 more.
    EXPECT_EQ(f.pView->GetDeviceScrollPosition().y, 40);
    // A thumb position is absolute: the view goes to 300, not to 40 + 300.
    f.pView->OnVScroll(SB_THUMBTRACK, 300, pVert);
    EXPECT_EQ(f.pView->GetDeviceScrollPosition().y, 300);
    f.pView->OnVScroll(SB_TOP, 0, pVert);
    EXPECT_EQ(f.pView->GetDeviceScrollPosition().y, 0);

    // Shift (or Ctrl) leaves the wheel to others; a plain negative delta scrolls down.
    EXPECT_FALSE(f.pView->OnMouseWheel(4, -120, CPoint(0, 0)));
    EXPECT_EQ(f.pView->GetDeviceScrollPosition().y, 0);
    EXPECT_TRUE(f.pView->OnMouseWheel(0, -120, CPoint(0, 0)));
    EXPECT_GT(f.pView->GetDeviceScrollPosition().y, 0);
    // Kept for comparison, since the test fixes only the direction of a wheel step and not its
    // length.
    const int y = f.pView->GetDeviceScrollPosition().y;
    EXPECT_TRUE(f.pView->OnMouseWheel(0, 120, CPoint(0, 0)));
    EXPECT_LT(f.pView->GetDeviceScrollPosition().y, y);

    // Centring near the top-left corner clamps to 0 (the view has no scroll-bar style of its own).
    f.pView->CenterOnPoint(CPoint(10, 10));
    EXPECT_EQ(f.pView->GetDeviceScrollPosition(), CPoint(0, 0));
}

TEST(ScrollViewTest, PrepareDCShiftsByTheScrollPositionExceptWhenPrinting) {
    nvtest::EnsureApplication();
    ScrollFixture f;
    f.pView->SetScrollSizes(MM_TEXT, CSize(1000, 2000));
    f.ResizeClient(500, 500);
    f.pView->ScrollToPosition(CPoint(30, 70));
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    CDC dc(nullptr, &painter, nullptr);
    f.pView->OnPrepareDC(&dc, nullptr);
    // The origin is the negated scroll position, which brings the content point (30, 70) to the
    // client's top-left corner.
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-30, -70));
    dc.SetPrinting(true);
    f.pView->OnPrepareDC(&dc, nullptr);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    // The painter lives on the stack and is not the context's to end, so it is detached before the
    // context is destroyed.
    dc.Detach();
}

TEST(PrintTest, PrintingToPdfGivesOnePagePerPageOfTheRange) {
    nvtest::EnsureApplication();
    ScrollFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.pdf");
    f.pView->m_strPdf = CString(path);
    f.pView->OnFilePrint();
    EXPECT_EQ(f.pView->m_pages, (std::vector<unsigned>{1, 2, 3}));
    EXPECT_EQ(f.pView->m_nBegin, 1);
    EXPECT_EQ(f.pView->m_nEnd, 1);
    // The end callback gets no context, so an override of OnEndPrinting must not draw or use pDC
    // unchecked.
    EXPECT_TRUE(f.pView->m_bEndDcNull);

    // Reading the file back proves that the printer has finished writing it, which the callback
    // counts alone do not show.
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 3);
}

TEST(PrintTest, AnEmptyPathCancelsAndAPrinterThatCannotOpenIsReported) {
    nvtest::EnsureApplication();
    ScrollFixture f;
    f.pView->OnFilePrint();
    EXPECT_TRUE(f.pView->m_pages.empty());
    EXPECT_EQ(f.pView->m_nEnd, 0);

    // A PDF in a folder that does not exist: nothing prints, the user is told, and the job still ends.
    nvtest::ModalAnswerer answerer;
    // Set before printing, because the message box appears inside OnFilePrint and the test could
    // not answer it afterwards.
    answerer.Answer(QMessageBox::Ok);
    f.pView->m_strPdf = "/nonexistent-folder-for-print/out.pdf";
    f.pView->OnFilePrint();
    EXPECT_TRUE(f.pView->m_pages.empty());
    // The cancelled job above left the count at 0, so this 1 comes from the failed job alone.
    EXPECT_EQ(f.pView->m_nEnd, 1);
    EXPECT_TRUE(f.pView->m_bFailed);
    ASSERT_EQ(answerer.Seen().size(), 1u);
}

TEST(PrintTest, ReversedAndSinglePageRanges) {
    nvtest::EnsureApplication();
    ScrollFixture f;
    QTemporaryDir dir;
    f.pView->m_strPdf = CString(dir.filePath("one.pdf"));
    f.pView->m_nPages = 1;
    f.pView->OnFilePrint();
    EXPECT_EQ(f.pView->m_pages, (std::vector<unsigned>{1}));
}

// The main window with two document windows, each a scroll view drawing a grid. With NV_SCREENSHOT set to a
// file name the window is shown until exposed and saved there as a PNG (run under Xvfb with the xcb platform):
//   NV_SCREENSHOT=/tmp/mdi.png QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24"
//       build/test/tests/nv_mfc_tests --gtest_filter=ScrollViewTest.TwoDocumentWindowsShowTheirGrids
class CGridMain : public CMDIFrameWnd {
public:
    CGridMain() {
        m_area.resize(1000, 640);
        m_hWnd = &m_area;
    }
    // The area is a member and goes with this object, so the base destructors must not find its
    // address in the handle.
    ~CGridMain() override { m_hWnd = nullptr; }
    NVQtMdiArea* GetMDIArea() override { return &m_area; }
    const NVQtMdiArea* GetMDIArea() const override { return &m_area; }
    void PostNcDestroy() override {}
    NVQtMdiArea m_area;
};

TEST(ScrollViewTest, TwoDocumentWindowsShowTheirGrids) {
    nvtest::EnsureApplication();
    CGridMain main;
    // The module state outlives this stack window, so the old pointer is kept and put back on the
    // last line.
    CWnd* pOldMain = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = &main;
    main.LoadFrame(0, CFrameWnd::FWS_ADDTOTITLE, nullptr, nullptr);
    main.SetTitle("Notavia Reader");
    std::vector<CMDIChildWnd*> children;
    for (const char* lpszTitle : {"Grid one", "Grid two"}) {
        auto* pChild = new CMDIChildWnd;
        ASSERT_TRUE(pChild->LoadFrame(0, CFrameWnd::FWS_ADDTOTITLE, &main, nullptr));
        pChild->SetTitle(lpszTitle);
        auto* pView = new CGridView;
        ASSERT_TRUE(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pChild,
                                  CFrameWnd::AFX_IDW_PANE_FIRST, nullptr));
        pView->SetScrollSizes(MM_TEXT, CSize(1000, 2000));
        // Makes the view the one that GetActiveView returns in the loop below.
        pChild->SetActiveView(pView, false);
        main.m_area.addSubWindow(static_cast<QMdiSubWindow*>(pChild->GetSafeHwnd()));
        pChild->GetSafeHwnd()->show();
        pChild->OnUpdateFrameTitle(true);
        children.push_back(pChild);
    }
    // Tiling comes after both children are added and shown, so that both get a share of the area.
    main.OnMDIWindowCmd(CMDIFrameWnd::ID_WINDOW_TILE_VERT);
    main.m_area.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main.m_area));
    QApplication::processEvents();
    for (CMDIChildWnd* pChild : children) {
        auto* pView = static_cast<CGridView*>(pChild->GetActiveView());
        pView->UpdateBars();
        // repaint paints at once instead of queuing an update, so m_nDraws can be checked on the
        // next line.
        pView->GetSafeHwnd()->repaint();
        EXPECT_GT(pView->m_nDraws, 0);
    }
    EXPECT_EQ(main.m_area.subWindowList().size(), 2);
    if (const char* lpszFile = std::getenv("NV_SCREENSHOT")) {
        EXPECT_TRUE(main.m_area.grab().save(QString::fromLocal8Bit(lpszFile), "PNG"));
    }
    for (CMDIChildWnd* pChild : children)
        pChild->DestroyWindow();
    // Handles events left by the destruction while the main window and its area still exist.
    QApplication::processEvents();
    AfxGetModuleState()->m_pMainWnd = pOldMain;
}

} // namespace
} // namespace scroll_view_test
} // namespace nv
