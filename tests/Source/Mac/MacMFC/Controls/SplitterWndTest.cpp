#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "tests/support/QtApp.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace nv {
namespace {

// A splitter of two panes over a vertical Qt splitter of the given size.
struct SplitterFixture {
    explicit SplitterFixture(int nHeight) {
        nvtest::EnsureApplication();
        pWidget = std::make_unique<NVQtSplitter>(Qt::Vertical);
        pWidget->setHandleWidth(0);
        pWidget->addWidget(new QWidget);
        pWidget->addWidget(new QWidget);
        pWidget->resize(300, nHeight);
        pWidget->show();
        QApplication::processEvents();
        wnd.Attach(pWidget.get());
    }
    ~SplitterFixture() { wnd.Detach(); }
    std::unique_ptr<NVQtSplitter> pWidget;
    CSplitterWnd wnd;
};

TEST(SplitterWndTest, PanesAreFoundByTheirIds) {
    SplitterFixture splitter(400);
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
        int row = 7, col = 7;
        EXPECT_EQ(splitter.wnd.IsChildPane(&child, &row, &col), c.bPane);
        EXPECT_EQ(row, c.nRow);
        EXPECT_EQ(col, c.nCol);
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
    splitter.wnd.ReopenTopView(390);
    EXPECT_EQ(splitter.wnd.GetTopViewHeight(), 380);
}

TEST(SplitterWndTest, ASplitterWithoutHeightAndIndexesOutsideTheGridAreHarmless) {
    SplitterFixture splitter(0);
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

} // namespace
} // namespace nv
