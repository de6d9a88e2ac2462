#include "Source/UI/EMFFrame.h"

#include "Source/Mac/MacMFC/Controls/NVQtSplitter.h"
#include "Source/Score/AssociatedImage.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/ChildFrm.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TaskFilterScope.h"
#include "tests/support/TiffPages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <string>

namespace emf_frame_test {

using namespace nv;

// A score splitter as the score frame makes it, in a test window of 800 x 600 pixels over a score of a few bars.
class EMFSplitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::RegisterScoreViewActions();
        nvtest::BuildMusicScore(doc.m_score, 2, 4);
        doc.m_score.RearrangePages(nullptr);
        frame.m_pSubWindow->resize(800, 600);
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CNotavia4View);
        context.m_pCurrentDoc = &doc;
        ASSERT_TRUE(splitter.Create(&frame, 2, 1, CSize(10, 10), &context, 0x50300001, 0xE900));
        frame.m_pSubWindow->show();
        QApplication::processEvents();
    }
    void TearDown() override { splitter.MacDestroy(); }

    CNotavia4View* Pane(int row, int col) const { return dynamic_cast<CNotavia4View*>(splitter.GetPane(row, col)); }
    NVQtSplitter* QtSplitter() const { return dynamic_cast<NVQtSplitter*>(splitter.GetSafeHwnd()); }
    QWidget* FirstWidget() const { return QtSplitter()->widget(0); }
    static Qt::ScrollBarPolicy HorizontalPolicy(CNotavia4View* view) {
        return view->GetScrollArea()->horizontalScrollBarPolicy();
    }
    static Qt::ScrollBarPolicy VerticalPolicy(CNotavia4View* view) {
        return view->GetScrollArea()->verticalScrollBarPolicy();
    }

    bool app = (nvtest::EnsureApplication(), true);
    nvtest::CViewTestDocument doc;
    nvtest::CTestScoreFrame frame;
    CEMFSplitter splitter;
};

TEST_F(EMFSplitterTest, ANewSplitterStacksTheImagePaneOverTheScorePaneAndShowsOnlyTheScore) {
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitHorizontal);
    ASSERT_NE(Pane(0, 0), nullptr);
    ASSERT_NE(Pane(1, 0), nullptr);
    EXPECT_EQ(Pane(0, 0)->m_nPaneIndex, 0);
    EXPECT_EQ(Pane(1, 0)->m_nPaneIndex, 1);
    EXPECT_EQ(Pane(0, 0)->m_nPaneCount, 2);
    EXPECT_EQ(Pane(1, 0)->m_nPaneCount, 2);
    EXPECT_EQ(FirstWidget(), Pane(0, 0)->GetSafeHwnd());
    EXPECT_FLOAT_EQ(splitter.GetSplitPos(), 0.0f);
    EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewScoreOnly);
    EXPECT_EQ(splitter.SwapViewHandles(), 2);
}

// Turning the panes side by side and back keeps every pane in its role: the image pane returns to the top, with
// its horizontal scroll bar hidden.
TEST_F(EMFSplitterTest, SideBySideThenStackedPutsTheImagePaneBackOnTop) {
    CNotavia4View* image = Pane(0, 0);
    CNotavia4View* score = Pane(1, 0);

    splitter.MakeVertical();
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitVertical);
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_EQ(Pane(0, 0), score) << "side by side the score is on the left";
    EXPECT_EQ(Pane(0, 1), image);
    EXPECT_EQ(FirstWidget(), score->GetSafeHwnd());
    EXPECT_EQ(QtSplitter()->GetOrientation(), Qt::Vertical);
    EXPECT_NEAR(splitter.GetSplitPos(), 0.5f, 0.01f);
    EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
    EXPECT_EQ(VerticalPolicy(score), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(image->m_nPaneIndex, 0);
    EXPECT_EQ(score->m_nPaneIndex, 1);

    splitter.MakeHorizontal();
    EXPECT_EQ(splitter.GetSplitMode(), CEMFSplitter::kSplitHorizontal);
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(Pane(0, 0), image);
    EXPECT_EQ(Pane(1, 0), score);
    EXPECT_EQ(FirstWidget(), image->GetSafeHwnd());
    EXPECT_EQ(QtSplitter()->GetOrientation(), Qt::Horizontal);
    EXPECT_EQ(HorizontalPolicy(image), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(VerticalPolicy(image), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(HorizontalPolicy(score), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(VerticalPolicy(score), Qt::ScrollBarAsNeeded);
    // The split position stays where side by side left it, so both still show.
    EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
}

TEST_F(EMFSplitterTest, AskingForTheModeItIsInChangesNothing) {
    CNotavia4View* image = Pane(0, 0);
    splitter.MakeHorizontal();
    EXPECT_EQ(Pane(0, 0), image);
    EXPECT_FLOAT_EQ(splitter.GetSplitPos(), 0.0f);
    splitter.MakeVertical();
    splitter.SetSplitPos(0.3f);
    splitter.MakeVertical();
    EXPECT_EQ(Pane(0, 1), image);
    EXPECT_NEAR(splitter.GetSplitPos(), 0.3f, 0.01f);
}

// What shows after each show operation, in both modes: the first widget is the image pane when stacked and the
// score pane side by side.
TEST_F(EMFSplitterTest, ShowOperationsGiveTheirViewTypeInEitherMode) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "side by side" : "stacked");
        if (vertical)
            splitter.MakeVertical();
        splitter.ShowTiffOnly();
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewImageOnly);
        splitter.CloseTopView();
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewScoreOnly);
        splitter.ShowNormalizet2Views();
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
        EXPECT_NEAR(splitter.GetSplitPos(), 0.5f, 0.02f);
    }
}

// Qt keeps a pane's minimum size besides, so the positions are compared with that of exactly 95 %.
TEST_F(EMFSplitterTest, ReopeningBeyondTheExtentKeepsFivePercentForTheOtherPane) {
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "side by side" : "stacked");
        if (vertical)
            splitter.MakeVertical();
        const int extent = splitter.GetExtent();
        ASSERT_GT(extent, 0);
        splitter.ReopenTopView(extent * 95 / 100);
        const float capped = splitter.GetSplitPos();
        splitter.ReopenTopView(extent * 2);
        EXPECT_FLOAT_EQ(splitter.GetSplitPos(), capped);
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
        // Side by side the image pane is the second widget: the first keeps the small share.
        if (vertical) {
            EXPECT_LT(capped, 0.2f);
        } else {
            EXPECT_GT(capped, 0.8f);
        }
    }
    EXPECT_EQ(splitter.OnSplitENFPanes(static_cast<WPARAM>(splitter.GetExtent() / 4), 0), 0);
    EXPECT_NEAR(splitter.GetSplitPos(), 0.75f, 0.01f);
    // The same request as a message, through the splitter's message map.
    EXPECT_EQ(splitter.WindowProc(CEMFSplitter::kMsgSplitENFPanes, static_cast<WPARAM>(splitter.GetExtent() / 2), 0),
              0);
    EXPECT_NEAR(splitter.GetSplitPos(), 0.5f, 0.01f);
}

// A frame that has no size yet must not divide by its extent of 0.
TEST_F(EMFSplitterTest, ReopeningBeforeTheSplitterHasASizeDoesNotDivideByZero) {
    frame.m_pSubWindow->hide();
    QtSplitter()->resize(0, 0);
    splitter.ReopenTopView(100);
    splitter.ShowNormalizet2Views();
    EXPECT_GE(splitter.GetSplitPos(), 0.0f);
    EXPECT_LE(splitter.GetSplitPos(), 1.0f);
}

// A score opened with one of its three page-image files gone: the image pane shows (the other two are readable),
// the missing page says which file and page it lacks, and the user is told once, naming the file. The
// association stays, so the file put back brings its page back.
TEST_F(EMFSplitterTest, AScoreMissingOneOfItsImageFilesShowsThePaneAndNamesTheFile) {
    QTemporaryDir dir;
    const std::string paths[] = {dir.filePath("a.tif").toStdString(), dir.filePath("b.tif").toStdString(),
                                 dir.filePath("c.tif").toStdString()};
    const nvtest::TiffPage page = nvtest::BitonalPage(64, 80, 8, 8, 32, 40);
    ASSERT_TRUE(nvtest::WriteTiff(paths[0], {page}));
    ASSERT_TRUE(nvtest::WriteTiff(paths[2], {page}));
    for (int i = 0; i < 3; ++i)
        doc.m_score.AssociateImage(0, i, paths[i].c_str(), 1);
    nvtest::CTaskFilterScope tasks;
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    for (int row : {0, 1})
        Pane(row, 0)->OnInitialUpdate();
    for (int i = 0; i < 20 && answerer.Seen().empty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    const QString text = answerer.Seen()[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString(paths[1]))) << text.toStdString();
    EXPECT_FALSE(text.contains("a.tif")) << text.toStdString();
    EXPECT_EQ(answerer.UnexpectedCount(), 0);

    CString message;
    const CAssociatedImage& images = doc.m_score.GetPart(0)->GetAssociatedImages();
    EXPECT_EQ(images.CreateZoomed(1, 100, 77724, 100584, message), nullptr);
    EXPECT_NE(std::string(message.GetString()).find("Image not found"), std::string::npos);
    EXPECT_NE(std::string(message.GetString()).find(paths[1]), std::string::npos);
    // The association stays: with the file back, reading it again (as opening the score does) finds the image.
    ASSERT_TRUE(nvtest::WriteTiff(paths[1], {page}));
    doc.m_score.AssociateImage(0, 1, paths[1].c_str(), 1);
    EXPECT_TRUE(doc.m_score.ValidateImages());
}

// The long view has no pages to put images beside: it closes the image pane, whatever the zoom window does, and a
// page view opens it again.
TEST_F(EMFSplitterTest, TheLongViewClosesTheImagePaneAndAPageViewBringsItBack) {
    splitter.ShowNormalizet2Views();
    QApplication::processEvents();
    ASSERT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
    Pane(1, 0)->OnLongView();
    QApplication::processEvents();
    EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewScoreOnly);
    Pane(1, 0)->OnHorizontalView();
    QApplication::processEvents();
    EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
    // A page view that the long view did not close the pane for leaves the score alone.
    splitter.CloseTopView();
    Pane(1, 0)->OnVerticalView();
    QApplication::processEvents();
    EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewScoreOnly);
}

TEST_F(EMFSplitterTest, DeletingAPaneLeavesTheOtherAsTheOnlyOne) {
    CNotavia4View* score = Pane(1, 0);
    splitter.DeleteView(0, 0);
    EXPECT_EQ(splitter.GetPane(0, 0), nullptr);
    EXPECT_EQ(score->m_nPaneIndex, 0);
    EXPECT_EQ(score->m_nPaneCount, 1);
}

// Titles of document windows, as a frame builds them from its document's title, its window number and its suffix.
TEST(ChildFrameTitleTest, TitlesCarryTheWindowNumberWhileItFitsAndThenTheSuffix) {
    const CString long520(std::string(520, 'a').c_str());
    const CString long514(std::string(514, 'b').c_str());
    struct Case {
        const char* what;
        CString base;
        int window;
        const char* suffix;
        CString expected;
    } cases[] = {
        {"second window with a view name", "Sonata.enf", 2, " : Piano", "Sonata.enf:2 : Piano"},
        {"the only window", "Sonata.enf", 0, "", "Sonata.enf"},
        {"not counted yet", "Sonata.enf", -1, " : Piano", "Sonata.enf : Piano"},
        {"a long title is cut and gets no number", long520, 2, "", long520.Left(515)},
        {"a number that would not fit is left out", long514, 2, "", long514},
        {"the suffix comes after the cut", long520, 3, "!", long520.Left(515) + "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(std::string(CChildFrame::ComposeTitle(c.base, c.window, c.suffix)), std::string(c.expected));
    }
}

} // namespace emf_frame_test
