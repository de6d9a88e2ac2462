/*
 * Checks splitter windows over Qt widgets: pane ids, heights, hit tests, splitting, joining,
 * scrolling and dragging. The first tests attach a splitter to a ready two-pane Qt splitter, where
 * no grid exists. The grid tests let the splitter create a static grid inside an MDI sub-window
 * and fill its cells with panes whose control id encodes their place. Several write row and column
 * sizes straight into the splitter's tables, so hit tests and tracker rectangles can be worked out
 * by hand. Both fixtures release the splitter in their destructor, while its widgets still exist.
 */
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "tests/support/QtApp.h"

#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nv {
namespace {

// A splitter of two panes over a vertical Qt splitter of the given size.
struct SplitterFixture {
    explicit SplitterFixture(int nHeight) {
        nvtest::EnsureApplication();
        pWidget = std::make_unique<NVQtSplitter>(Qt::Vertical);
        // Without a handle the two panes share the full height, so the expected heights need no
        // allowance for a bar.
        pWidget->setHandleWidth(0);
        pWidget->addWidget(new QWidget);
        pWidget->addWidget(new QWidget);
        pWidget->resize(300, nHeight);
        pWidget->show();
        // Showing and laying out finish through queued events, which are run here so the panes
        // have real sizes before the splitter is attached.
        QApplication::processEvents();
        wnd.Attach(pWidget.get());
    }
    // The widget belongs to pWidget, so the splitter gives it up first; wnd is declared after
    // pWidget and is therefore destroyed before it.
    ~SplitterFixture() { wnd.Detach(); }
    std::unique_ptr<NVQtSplitter> pWidget;
    CSplitterWnd wnd;
};

TEST(SplitterWndTest, PanesAreFoundByTheirIds) {
    SplitterFixture splitter(400);
    // Ids start at 0xE900 and grow by 16 per row and 1 per column: row 1, column 2 gives 0xE900 +
    // 16 + 2 = 0xE912.
    EXPECT_EQ(splitter.wnd.IdFromRowCol(1, 2), 0xE912);
    EXPECT_EQ(splitter.wnd.IdFromRowCol(0, 0), 0xE900);

    struct Case {
        int nId;
        bool bPane;
        int nRow, nCol;
    };
    for (const Case& c : {Case{0xE912, true, 1, 2}, Case{0xE900, true, 0, 0}, Case{0xEA00, false, -1, -1}}) {
        SCOPED_TRACE(c.nId);
        auto* pChild = new QWidget(splitter.pWidget.get());
        CWnd child(pChild);
        child.SetDlgCtrlID(c.nId);
        // No case expects 7, so the checks below prove that both outputs are written, even for a
        // window that is not a pane.
        int row = 7, col = 7;
        EXPECT_EQ(splitter.wnd.IsChildPane(&child, &row, &col), c.bPane);
        EXPECT_EQ(row, c.nRow);
        EXPECT_EQ(col, c.nCol);
        // The wrapper on the stack outlives the widget deleted next, so it must let go of it
        // first.
        child.Detach();
        delete pChild;
    }
    int row = 7, col = 7;
    EXPECT_FALSE(splitter.wnd.IsChildPane(nullptr, &row, &col));
    EXPECT_EQ(row, -1);
    EXPECT_TRUE(!splitter.wnd.IsChildPane(nullptr, nullptr, nullptr));
}

TEST(SplitterWndTest, TheTopViewReopensWithAShareOfTheHeightAtMost95Percent) {
    SplitterFixture splitter(400);
    splitter.wnd.CloseTopView();
    EXPECT_EQ(splitter.wnd.GetTopViewHeight(), 0);
    splitter.wnd.ReopenTopView(100);
    EXPECT_EQ(splitter.wnd.GetTopViewHeight(), 100);
    // 95 percent of 400 is 380, so a request for 390 is cut to 380, while the 100 above lies under
    // the limit and is kept.
    splitter.wnd.ReopenTopView(390);
    EXPECT_EQ(splitter.wnd.GetTopViewHeight(), 380);
}

TEST(SplitterWndTest, ASplitterWithoutHeightAndIndexesOutsideTheGridAreHarmless) {
    SplitterFixture splitter(0);
    // With a height of 0 the 95 percent limit is 0 too, whatever height is asked for.
    splitter.wnd.ReopenTopView(390);
    EXPECT_EQ(splitter.wnd.GetTopViewHeight(), 0);

    // No grid was made: every row and column index lies outside it.
    int cur = 5, min = 5;
    splitter.wnd.GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, 0);
    EXPECT_EQ(min, 0);
    splitter.wnd.GetColumnInfo(-1, cur, min);
    EXPECT_EQ(cur, 0);
    splitter.wnd.SetRowInfo(3, 10, 10);
    splitter.wnd.SetColumnInfo(-2, 10, 10);
    EXPECT_FALSE(splitter.wnd.CreateScrollBarCtrl(0, 0xEA00));
    EXPECT_EQ(splitter.wnd.GetScrollStyle(), 0u);
}

// A pane that counts the scroll actions it receives.
class CCountingPane : public CWnd {
public:
    explicit CCountingPane(QWidget* pWidget) : CWnd(pWidget) {}
    // Records where the bar stands, then moves it on by 10 as a real view might. A splitter that
    // passes the action along a row must put the bar back between panes, or later panes would
    // record 40 and 50 instead of 30. A missing bar is recorded as -1.
    void OnVScroll(unsigned, unsigned, CScrollBar* pBar) override {
        positions.push_back(pBar ? pBar->GetScrollPos() : -1);
        if (pBar)
            pBar->SetScrollPos(positions.back() + 10, false);
    }
    std::vector<int> positions;
};

// Gives public access to the size tables and the column limit, so tests can set up a layout
// without real resizing.
class CTestSplitter : public CSplitterWnd {
public:
    using CSplitterWnd::m_nMaxCols;
    using CSplitterWnd::m_pColInfo;
    using CSplitterWnd::m_pRowInfo;
};

// A static grid of plain panes in an MDI sub-window, each pane's id its place.
struct GridFixture {
    // Builds the sub-window, its content widget and the grid, then adds one pane per cell. The
    // splitter widget is fixed at 400 x 300 because the tracker tests derive their rectangles from
    // that size. Check created before relying on the grid, since creation may fail.
    GridFixture(int nRows, int nCols, unsigned dwStyle = 0) {
        nvtest::EnsureApplication();
        sub = std::make_unique<QMdiSubWindow>();
        auto* pContent = new QWidget;
        pContent->setLayout(new QVBoxLayout);
        sub->setWidget(pContent);
        sub->resize(400, 300);
        parent = std::make_unique<CWnd>(sub.get());
        created = wnd.CreateStatic(parent.get(), nRows, nCols, 0x50000000 | dwStyle, 1);
        if (QWidget* pWidget = wnd.GetSafeHwnd())
            pWidget->resize(400, 300);
        for (int row = 0; row < nRows; ++row)
            for (int col = 0; col < nCols; ++col)
                AddPane(row, col);
    }
    // The splitter goes first, then the wrapper drops the sub-window. Members are destroyed in
    // reverse order, so sub, which owns that widget, goes after both wrappers.
    ~GridFixture() {
        wnd.MacDestroy();
        parent->Detach();
    }
    void AddPane(int row, int col) {
        auto* pPane = new CCountingPane(new QWidget(wnd.GetSafeHwnd()));
        pPane->SetDlgCtrlID(wnd.IdFromRowCol(row, col));
        wnd.MacSetChild(wnd.IdFromRowCol(row, col), pPane);
        panes.push_back(pPane);
    }
    // Gives null when the cell has no pane or holds a window of another class.
    CCountingPane* Pane(int row, int col) { return dynamic_cast<CCountingPane*>(wnd.GetPane(row, col)); }
    // Sets the current sizes from the first entry on and leaves the minimums alone. There is no
    // bounds check: pass no more sizes than info has entries.
    void SetSizes(std::vector<CSplitterWnd::CRowColInfo>& info, std::initializer_list<int> sizes) {
        std::size_t i = 0;
        for (int size : sizes)
            info[i++].nCurSize = size;
    }
    std::unique_ptr<QMdiSubWindow> sub;
    std::unique_ptr<CWnd> parent;
    CTestSplitter wnd;
    bool created = false;
    std::vector<CCountingPane*> panes;
};

TEST(SplitterGridTest, DeletingARowOrColumnMovesTheLaterPanesUp) {
    GridFixture grid(3, 2);
    ASSERT_TRUE(grid.created);
    // This pane starts with id 0xE921; once row 1 is gone it must be the same object under id
    // 0xE911, so the lookup by id and the grid stay in step.
    CWnd* pBelow = grid.wnd.GetPane(2, 1);
    grid.wnd.DeleteRow(1);
    EXPECT_EQ(grid.wnd.GetRowCount(), 2);
    EXPECT_EQ(grid.wnd.GetPane(1, 1), pBelow);
    EXPECT_EQ(pBelow->GetDlgCtrlID(), 0xE911);
    EXPECT_EQ(grid.wnd.GetPane(2, 1), nullptr);

    CWnd* pRight = grid.wnd.GetPane(1, 1);
    grid.wnd.DeleteColumn(0);
    EXPECT_EQ(grid.wnd.GetColumnCount(), 1);
    EXPECT_EQ(grid.wnd.GetPane(1, 0), pRight);
    int row = -1, col = -1;
    EXPECT_TRUE(grid.wnd.IsChildPane(pRight, &row, &col));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);

    // Indexes outside the grid change nothing.
    grid.wnd.DeleteRow(5);
    grid.wnd.DeleteColumn(-1);
    EXPECT_EQ(grid.wnd.GetRowCount(), 2);
    EXPECT_EQ(grid.wnd.GetColumnCount(), 1);
}

TEST(SplitterGridTest, HitTestFindsBarsBoxesAndIntersections) {
    GridFixture grid(2, 2, 0x300000);
    grid.SetSizes(grid.wnd.m_pColInfo, {100, 100});
    grid.SetSizes(grid.wnd.m_pRowInfo, {80, 80});
    // The inside starts after a border of 2; bars are 7 wide after each size.
    struct Case {
        // Column 0 covers x 2 to 101 and its bar 102 to 108, so 108 is the last hit and 109 the
        // first miss. Row 0 covers y 2 to 81 and its bar 82 to 88. A point in both bars is an
        // intersection.
        CPoint pt;
        int hit;
    } cases[] = {
        {{50, 50}, 0},     {{104, 50}, 201}, {{50, 85}, 101}, {{104, 85}, 301},
        {{108, 150}, 201}, {{109, 150}, 0},  {{0, 0}, 0},     {{1000, 1000}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.wnd.HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
}

TEST(SplitterGridTest, SplittingAColumnNeedsRoomAndNoSharedScrollBar) {
    GridFixture full(1, 1);
    // The tables get a second entry while the column limit stays at 1, so it is the limit that
    // must refuse the split.
    full.wnd.m_pColInfo.resize(2, {0, 0, -1});
    full.wnd.m_pColInfo[0].nCurSize = 300;
    EXPECT_FALSE(full.wnd.SplitColumn(50)); // the grid has no room for a column

    // Room for a second column, but its shared scroll bar cannot be made.
    GridFixture withBar(1, 1, 0x100000);
    withBar.wnd.m_nMaxCols = 2;
    withBar.wnd.m_pColInfo.resize(2, {0, 0, -1});
    withBar.wnd.m_pColInfo[0].nCurSize = 300;
    EXPECT_FALSE(withBar.wnd.SplitColumn(50));
    EXPECT_EQ(withBar.wnd.GetColumnCount(), 1);

    // No dynamic view class to make the new panes from: the column is taken back.
    GridFixture noViews(1, 1);
    noViews.wnd.m_nMaxCols = 2;
    noViews.wnd.m_pColInfo.resize(2, {0, 0, -1});
    // Splitting at 50 would leave 300 - 50 - 7 = 243 for a new column whose minimum is 0, so the
    // sizes do not stand in the way.
    noViews.wnd.m_pColInfo[0].nCurSize = 300;
    EXPECT_FALSE(noViews.wnd.SplitColumn(50));
    EXPECT_EQ(noViews.wnd.GetColumnCount(), 1);

    // The first entry has a minimum of 10 and a size of 200. A split at 100 with a bar of 7 leaves
    // 200 - 100 - 7 = 93; one at 180 leaves 13, under the next minimum of 20.
    const CSplitterWnd::CRowColInfo info[] = {{10, 10, 200}, {20, 20, -1}};
    EXPECT_EQ(_AfxCanSplitRowCol(info, 100, 7), 93);
    EXPECT_EQ(_AfxCanSplitRowCol(info, 9, 7), -1);   // the first part below its minimum
    EXPECT_EQ(_AfxCanSplitRowCol(info, 180, 7), -1); // the rest below the next minimum
    EXPECT_EQ(_AfxCanSplitRowCol(nullptr, 100, 7), -1);
}

TEST(SplitterGridTest, DoubleClickOnABarJoinsOnlyInADynamicSplitter) {
    for (unsigned dwStyle : {0u, 1u}) {
        GridFixture grid(2, 1, dwStyle);
        grid.SetSizes(grid.wnd.m_pRowInfo, {80, 80});
        // The point lies on the row bar, y 82 to 88. A static splitter keeps both rows, and
        // neither kind may be left tracking.
        grid.wnd.OnLButtonDblClk(0, CPoint(50, 85));
        EXPECT_EQ(grid.wnd.GetRowCount(), dwStyle ? 1 : 2) << "style " << dwStyle;
        EXPECT_FALSE(grid.wnd.IsTracking());
    }
}

TEST(SplitterGridTest, AScrollBarActionReachesEveryPaneOfItsRowFromTheSamePosition) {
    GridFixture grid(1, 3);
    auto* pWidget = new QScrollBar(grid.wnd.GetSafeHwnd());
    pWidget->setRange(0, 100);
    CScrollBar bar;
    ASSERT_TRUE(bar.SubclassWindow(pWidget));
    bar.SetDlgCtrlID(0xEA10);
    bar.SetScrollPos(30, false);
    grid.wnd.OnVScroll(SB_LINEDOWN, 0, &bar);
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(grid.Pane(0, col)->positions, std::vector<int>{30}) << col;
    // A call without a bar must simply return; the recorded positions were compared before it.
    grid.wnd.OnVScroll(SB_LINEDOWN, 0, nullptr);
    bar.Detach();
}

TEST(SplitterGridTest, KeyboardSplitTracksWhatTheGridAllowsAndKeysEndIt) {
    GridFixture single(1, 1);
    // A single static cell has neither a bar to move nor room to split, so tracking must not
    // begin.
    EXPECT_FALSE(single.wnd.DoKeyboardSplit());
    EXPECT_FALSE(single.wnd.IsTracking());

    GridFixture rows(2, 1);
    EXPECT_TRUE(rows.wnd.DoKeyboardSplit());
    EXPECT_TRUE(rows.wnd.IsTracking());
    rows.wnd.OnKeyDown(27, 1, 0);
    EXPECT_FALSE(rows.wnd.IsTracking());
    // Ending the drag must also release the mouse, or the splitter would go on receiving input
    // meant for other windows.
    EXPECT_NE(CWnd::GetCapture(), &rows.wnd);
}

TEST(SplitterGridTest, TrackersFollowTheMouseWithinTheirLimit) {
    GridFixture grid(2, 2);
    grid.SetSizes(grid.wnd.m_pColInfo, {100, 100});
    grid.SetSizes(grid.wnd.m_pRowInfo, {80, 80});
    // The inside is the 400 x 300 client less a border of 2; bars are 7 wide after each size.
    CRect rect;
    grid.wnd.GetHitRect(101, rect);
    EXPECT_EQ(rect, CRect(2, 82, 398, 89));
    // The limit applies to the bar's top edge, so it stops at 298 - 7 = 291 to keep the whole bar
    // inside. It is read before the next hit rectangle is asked for.
    EXPECT_EQ(grid.wnd.GetLimitRect(), CRect(2, 2, 398, 291));
    grid.wnd.GetHitRect(201, rect);
    EXPECT_EQ(rect, CRect(102, 2, 109, 298));
    // No bar follows the last row or column.
    grid.wnd.GetHitRect(102, rect);
    EXPECT_TRUE(rect.IsRectEmpty());

    // An intersection drags both trackers, each along its own axis.
    grid.wnd.StartTracking(301);
    ASSERT_TRUE(grid.wnd.IsTracking());
    EXPECT_TRUE(grid.wnd.IsTrackingBoth());
    grid.wnd.OnMouseMove(0, CPoint(150, 120));
    EXPECT_EQ(grid.wnd.GetTrackerRect(), CRect(2, 120, 398, 127));
    EXPECT_EQ(grid.wnd.GetSecondTrackerRect(), CRect(150, 2, 157, 298));
    // Far outside, both trackers stop at their limits: the row bar at the top border, 2, and the
    // column bar at 398 - 7 = 391.
    grid.wnd.OnMouseMove(0, CPoint(1000, -50));
    EXPECT_EQ(grid.wnd.GetTrackerRect().top, 2);
    EXPECT_EQ(grid.wnd.GetSecondTrackerRect().left, 391);
    grid.wnd.StopTracking(false);
    EXPECT_FALSE(grid.wnd.IsTrackingBoth());

    // A column bar moves only sideways.
    grid.wnd.StartTracking(201);
    // The y of 120 is ignored here: the tracker still spans the full inside height from 2 to 298.
    grid.wnd.OnMouseMove(0, CPoint(150, 120));
    EXPECT_EQ(grid.wnd.GetTrackerRect(), CRect(150, 2, 157, 298));
    grid.wnd.StopTracking(true);
    EXPECT_NE(CWnd::GetCapture(), &grid.wnd);
    // Not tracking, a move only asks for the cursor.
    grid.wnd.OnMouseMove(0, CPoint(50, 50));
    EXPECT_EQ(grid.wnd.GetTrackerRect(), CRect(150, 2, 157, 298));
}

TEST(SplitterGridTest, ASizableSplitterIsItsOwnSizingParentUnlessMaximised) {
    GridFixture grid(1, 1);
    QWidget* pWidget = grid.wnd.GetSafeHwnd();
    // A framed widget reads back as sizable, and its corner is its own.
    EXPECT_EQ(grid.wnd.GetSizingParent(), &grid.wnd);
    // A maximised window cannot be resized by its corner, so no sizing parent is found.
    pWidget->setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(grid.wnd.GetSizingParent(), nullptr);
    pWidget->setWindowState(Qt::WindowNoState);
    grid.wnd.OnPaint();
    // A window already where the layout puts it is left alone; no window, nothing to move.
    _AfxDeferClientPos(nullptr, nullptr, 0, 0, 10, 10, false);
    const QRect before = pWidget->geometry();
    _AfxDeferClientPos(nullptr, &grid.wnd, before.x(), before.y(), before.width(), before.height(), false);
    EXPECT_EQ(pWidget->geometry(), before);
}

} // namespace
} // namespace nv
