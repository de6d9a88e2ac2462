// The rulers' markers as the editing context fills them from the current line, and the layout change each
// dragged marker makes, one undo step at a time.
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/NVRuler.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace score_context_rulers_test {

using namespace nv;

// Key of the document property that holds the part-name setting; the fixture creates it with the
// value a test passes in.
constexpr unsigned kStaffNames = 8240;

// Two rows of forty bars (several lines), laid out, with a context whose operator records into the undo list.
struct RulerDocument : nvtest::CAtomTestDocument {
    // The default setting 5 is the one under which no staff-name marker 768 appears on the first
    // two lines, so tests that don't pass a value see just the two indent markers on the
    // horizontal ruler. The default of forty bars gives the part more than one line, which the
    // tests that step to the next line depend on.
    explicit RulerDocument(int staffNames = 5, int bars = 40) {
        nvtest::EnsureApplication();
        // The palettes are one shared instance, so a tool left selected by an earlier test would
        // otherwise carry over and could leave the rulers empty.
        CEMFPalettes::GetInstance()->Reset();
        // The part-name setting among the document's own settings, as the application creates it.
        Generator().SetPM(m_pProperties.get());
        // The setting has to exist before the score is built and laid out below. A test that needs
        // another value therefore builds a new document instead of changing this one.
        CreateItem_int(kStaffNames, false, staffNames);
        // Points the generator away from the document's own settings again, so that of the items
        // made here only the part-name setting is created against them.
        Generator().SetPM(m_pHiddenProperties.get());
        nvtest::BuildMusicScore(m_score, 2, bars);
        m_score.RearrangePages(nullptr);
        // The context receives plain pointers to the score, the operator and the view, so all
        // three have to outlive it.
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }
    std::vector<int> Ids(const CNVRuler& ruler) const {
        std::vector<int> ids;
        for (const CNVRuler::CPosition& p : ruler.GetPositions())
            ids.push_back(p.m_nId);
        return ids;
    }
    // Returns null when the ruler has no marker with this id, which the tests use to check for
    // absence. Use the result before the ruler is filled again, because it points at a marker of
    // the current filling.
    const CNVRuler::CPosition* Find(const CNVRuler& ruler, int id) const {
        for (const CNVRuler::CPosition& p : ruler.GetPositions())
            if (p.m_nId == id)
                return &p;
        return nullptr;
    }
    void Fill() { context->UpdateRulers(vertical, horizontal); }
    // Asks the context afresh on every call, as does Row, which goes through it. Tests read
    // through these after a drag or a new layout instead of keeping a line or row pointer from
    // before it.
    CENFSystem* Line() { return context->GetCurrentSystem(); }
    CENFStaff* Row(int i) { return Line()->GetStaff(i); }

    // Declared before the context and so destroyed after it, which keeps the view alive for as
    // long as the context points to it.
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
    CNVRuler vertical{true};
    CNVRuler horizontal{false};
};

TEST(ScoreContextRulersTest, MarkersFollowTheCurrentLineAndItsRows) {
    RulerDocument doc;
    doc.Fill();
    CENFSystem* line = doc.Line();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetNumOfStaffs(), 2);
    const CPageInfo& page = doc.context->GetCurrentPage()->GetTemplate();
    EXPECT_EQ(doc.Ids(doc.horizontal), (std::vector<int>{256, 512}));
    // Horizontal markers are measured from the page's left edge: the left one at margin plus
    // indent, the right one at page width less right indent and right margin. The drag tests turn
    // the same sums round to get from a position back to an indent.
    EXPECT_EQ(doc.horizontal.GetPositions()[0].m_nPosition, page.m_nLeftMargin + line->GetLeftIndent());
    EXPECT_EQ(doc.horizontal.GetPositions()[1].m_nPosition,
              page.m_nWidth - line->GetRightIndent() - page.m_nRightMargin);

    // Title and composer markers come first where the page has their areas.
    std::vector<int> ids = doc.Ids(doc.vertical);
    std::erase_if(ids, [](int id) { return id == 2560 || id == 2816; });
    // A row marker's id is a multiple of 256 for the kind plus the row index: 1281 is 1280 + 1,
    // the top of row 1, and 1537 is 1536 + 1, its bottom edge. Markers come row by row, and 1793
    // is there without a 1792 because only the last row gets a marker for the space below it.
    EXPECT_EQ(ids, (std::vector<int>{1024, 1280, 1536, 1281, 1537, 1793}));
    const int top1 = line->GetTopPosOnPageForStaff(doc.Row(1));
    EXPECT_EQ(doc.Find(doc.vertical, 1281)->m_nPosition, top1);
    EXPECT_EQ(doc.Find(doc.vertical, 1537)->m_nPosition, top1 + doc.Row(1)->GetHeight());
    EXPECT_EQ(doc.Find(doc.vertical, 1793)->m_nPosition,
              top1 + doc.Row(1)->GetHeight() + doc.Row(1)->GetBottomDistance());
    EXPECT_EQ(doc.Find(doc.vertical, 1280)->m_crFill, 0x0000FFu);
    EXPECT_EQ(doc.Find(doc.vertical, 1536)->m_crFill, 0xFF0000u);
}

TEST(ScoreContextRulersTest, StaffNameMarkerFollowsThePartNameSetting) {
    struct Case {
        int setting;
        bool onFirstLine, onSecondLine;
    };
    // Settings 0, 2 and 4 show the marker on both lines, 1 and 3 only on the first, and 5 on
    // neither.
    const Case cases[] = {{0, true, true},  {1, true, false}, {2, true, true},
                          {3, true, false}, {4, true, true},  {5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        RulerDocument doc(c.setting);
        doc.Fill();
        EXPECT_EQ(doc.Find(doc.horizontal, 768) != nullptr, c.onFirstLine);
        ASSERT_TRUE(doc.context->HasNextSystem());
        doc.context->ChangeToNextSystem();
        // The rulers keep the first line's markers until they are filled again, so moving to the
        // next line is not enough by itself.
        doc.Fill();
        EXPECT_EQ(doc.Find(doc.horizontal, 768) != nullptr, c.onSecondLine);
    }
}

TEST(ScoreContextRulersTest, TheHandAndZoomToolsShowNoMarkers) {
    for (unsigned long long tool : {CEMFPalettes::kHand, CEMFPalettes::kZoom}) {
        RulerDocument doc;
        doc.Fill();
        // Proves there were markers to begin with, so the empty rulers below show that filling
        // under these tools removes old markers and doesn't merely add none.
        ASSERT_FALSE(doc.horizontal.GetPositions().empty());
        CEMFPalettes::GetInstance()->Flags(tool, tool);
        doc.Fill();
        EXPECT_TRUE(doc.horizontal.GetPositions().empty());
        EXPECT_TRUE(doc.vertical.GetPositions().empty());
        // Clears the tool from the shared palettes, so that it doesn't reach tests that run later
        // without this fixture.
        CEMFPalettes::GetInstance()->Reset();
    }
}

TEST(ScoreContextRulersTest, AFiveLineStaffDraggedTo800UnitsGetsLineDistance200) {
    RulerDocument doc;
    // Line positions count two per space, so a difference of 8 means five lines with four spaces.
    // The expected distance rests on this: a height of 800 over four spaces gives 200.
    ASSERT_EQ(doc.Row(0)->GetHighestLinePos() - doc.Row(0)->GetLowestLinePos(), 8);
    const int top = doc.Line()->GetTopPosOnPageForStaff(doc.Row(0));
    const int before = doc.Row(0)->GetLineDistance();
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.context->OnRulerChange(1536, top + 800);
    EXPECT_EQ(doc.Row(0)->GetLineDistance(), 200);
    // One drag adds exactly one undo step, and the depth of 0 below shows that the operation was
    // closed again.
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    EXPECT_EQ(doc.m_operator.GetDepth(), 0);
    // Dragged up past its top line the distance stops at 2.
    doc.context->OnRulerChange(1536, top - 500);
    EXPECT_EQ(doc.Row(0)->GetLineDistance(), 2);
    // Two undos, one for each drag above, including the one that stopped at the minimum.
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_TRUE(doc.m_undo.Undo());
    // The undone values are read only after a full layout and a CheckLayout, which brings the
    // context's current line into step with the new pages.
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    EXPECT_EQ(doc.Row(0)->GetLineDistance(), before);
}

TEST(ScoreContextRulersTest, StaffTopDragsShareTheGapWithThePreviousRow) {
    RulerDocument doc;
    const int top0 = doc.Row(0)->GetTopDistance();
    const int top1 = doc.Row(1)->GetTopDistance();
    const int bottom0 = doc.Row(0)->GetBottomDistance();
    const int bottom1 = doc.Row(1)->GetBottomDistance();
    // The first row alone: only its top distance moves.
    const int y0 = doc.Line()->GetTopPosOnPageForStaff(doc.Row(0));
    doc.context->OnRulerChange(1280, y0 + 300);
    EXPECT_EQ(doc.Row(0)->GetTopDistance(), top0 + 300);
    EXPECT_EQ(doc.Row(0)->GetBottomDistance(), bottom0);
    EXPECT_EQ(doc.Row(1)->GetTopDistance(), top1);
    // The second row: the new gap is halved between its top and the first row's bottom.
    const int y1 = doc.Line()->GetTopPosOnPageForStaff(doc.Row(1));
    doc.context->OnRulerChange(1281, y1 + 401);
    // The whole gap is the second row's top distance plus the first row's bottom distance,
    // enlarged by the drag. Integer division drops an odd unit: if the two distances add up to
    // 600, the gap becomes 1001 and each side gets 500.
    const int half = (top1 + bottom0 + 401) / 2;
    EXPECT_EQ(doc.Row(1)->GetTopDistance(), half);
    EXPECT_EQ(doc.Row(0)->GetBottomDistance(), half);
    // Pulled far above the page, distances stop at 0.
    doc.context->OnRulerChange(1281, 0);
    EXPECT_EQ(doc.Row(1)->GetTopDistance(), 0);
    EXPECT_EQ(doc.Row(0)->GetBottomDistance(), 0);
    // The last row's bottom space.
    const int y1b = doc.Line()->GetTopPosOnPageForStaff(doc.Row(1)) + doc.Row(1)->GetHeight();
    doc.context->OnRulerChange(1793, y1b + 1234);
    EXPECT_EQ(doc.Row(1)->GetBottomDistance(), 1234);
    // Makes sure the expected value wasn't already there before the drag, which would let the
    // check above pass without any change.
    EXPECT_NE(bottom1, 1234);
}

TEST(ScoreContextRulersTest, IdsOfNoKindAndMissingRowsChangeNothing) {
    RulerDocument doc;
    // Holds only values of the line and its rows; page margins are not part of the comparison.
    struct Snapshot {
        int left, right, top0, top1, dist0, dist1, bottom1;
        bool operator==(const Snapshot&) const = default;
    };
    auto snap = [&doc] {
        return Snapshot{doc.Line()->GetLeftIndent(),    doc.Line()->GetRightIndent(),  doc.Row(0)->GetTopDistance(),
                        doc.Row(1)->GetTopDistance(),   doc.Row(0)->GetLineDistance(), doc.Row(1)->GetLineDistance(),
                        doc.Row(1)->GetBottomDistance()};
    };
    const Snapshot before = snap();
    // 0 and 77 fall below the first marker kind, 1289 and 1545 name row 9 and 1992 names row 200
    // of a two-row line, and 3584 is a kind the other tests don't use. 2048 and 3328 do move page
    // margins in the fit-to-page test, but that test first appends a page info to the part's list,
    // which this one doesn't do.
    for (int id : {0, 77, 1280 + 9, 1536 + 9, 1792 + 200, 14 << 8, 2048, 3328}) {
        SCOPED_TRACE(id);
        doc.context->OnRulerChange(id, 5000);
        EXPECT_EQ(doc.m_operator.GetDepth(), 0) << "the step is closed";
        EXPECT_TRUE(snap() == before);
    }
}

TEST(ScoreContextRulersTest, IndentMarkersChangeTheLineAndUndoInOneStep) {
    RulerDocument doc;
    // A copy, so the margins used for the second drag don't depend on what the first drag does to
    // the pages.
    const CPageInfo page = doc.context->GetCurrentPage()->GetTemplate();
    const int left = doc.Line()->GetLeftIndent();
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.context->OnRulerChange(256, page.m_nLeftMargin + 2000);
    EXPECT_EQ(doc.Line()->GetLeftIndent(), 2000);
    // The right indent grows as the marker moves left: a marker 1500 units inside the right margin
    // gives an indent of 1500.
    doc.context->OnRulerChange(512, page.m_nWidth - page.m_nRightMargin - 1500);
    EXPECT_EQ(doc.Line()->GetRightIndent(), 1500);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 2);
    doc.m_undo.Undo();
    doc.m_undo.Undo();
    doc.m_score.RearrangePages(nullptr);
    doc.context->CheckLayout();
    EXPECT_EQ(doc.Line()->GetLeftIndent(), left);
}

// The laid-out pages of the part: per page its lines, per line its first bar, bar count, top and the rows'
// line distances and heights.
std::vector<std::vector<int>> Layout(CScore& score) {
    std::vector<std::vector<int>> pages;
    CPart* part = score.GetPart(0);
    for (int p = 0; p < part->GetNumberOfPages(); ++p) {
        std::vector<int> page;
        CENFPage* laid = part->GetPage(p);
        for (int l = 0; l < laid->GetNumOfSystems(); ++l) {
            CENFSystem* line = laid->GetSystem(l);
            page.insert(page.end(), {line->GetFirstSystem()->GetIndex(), line->GetNumOfSystems(),
                                     line->GetTopPosOnPage(), line->GetHeight()});
            for (int r = 0; r < line->GetNumOfStaffs(); ++r)
                page.push_back(line->GetStaff(r)->GetLineDistance());
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

TEST(ScoreContextRulersTest, ALineOfRowsChangedInTheMiddleLaysOutAsTheWholePartWould) {
    RulerDocument doc(5, 400);
    const std::vector<std::vector<int>> original = Layout(doc.m_score);
    // The third page needs several pages behind it, or a layout that starts at the changed line
    // would have little left to get wrong.
    ASSERT_GE(original.size(), 6u);
    // A line on the third page: the pages before and after it are laid out from there on.
    doc.context->NextPage();
    doc.context->NextPage();
    doc.context->CheckLayout();
    ASSERT_NE(doc.Line(), nullptr);
    const int top = doc.Line()->GetTopPosOnPageForStaff(doc.Row(0));
    // Each drag: a row's size, then the gap above the second row, then the space below the last one.
    const int ids[] = {1536, 1280 + 1, 1792 + 1};
    // All three places are measured from the first row's top as it stood before any drag. On a
    // five-line staff the first one, 1600 units down, means a line distance of 400.
    const int places[] = {top + 1600, top + 4000, top + 9000};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(ids[i]);
        doc.context->CheckLayout();
        doc.context->OnRulerChange(ids[i], places[i]);
        // Taken straight after the drag, before the full layout replaces it. The two must agree
        // number for number, so a layout resumed in the middle may not differ from one made from
        // the first page.
        const std::vector<std::vector<int>> partial = Layout(doc.m_score);
        doc.m_score.RearrangePages(nullptr);
        EXPECT_EQ(partial, Layout(doc.m_score));
    }
    // Guards against a pass in which the drags changed nothing and the comparisons above held
    // trivially.
    EXPECT_NE(Layout(doc.m_score), original);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(doc.m_undo.Undo());
    doc.m_score.RearrangePages(nullptr);
    EXPECT_EQ(Layout(doc.m_score), original);
}

TEST(ScoreContextRulersTest, FitToPageMarkersMoveTheCurrentPagesMarginByTheDragDistance) {
    struct Case {
        int id;
        int distance; // from the page's margin towards the page's middle
        // A pointer to member lets one loop check a different margin field of the page info in
        // each case.
        int CPageInfo::*delta;
    };
    const Case cases[] = {{2048, 300, &CPageInfo::m_nTopDelta},
                          {2304, 400, &CPageInfo::m_nBottomDelta},
                          {3072, 500, &CPageInfo::m_nLeftDelta},
                          {3328, 600, &CPageInfo::m_nRightDelta}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        RulerDocument doc;
        CPart* part = doc.m_score.GetPart(0);
        // Copied before the drag, since the old delta is needed afterwards to work out the
        // expected one.
        const CPageInfo page = doc.context->GetCurrentPage()->GetTemplate();
        // The drag is checked against the entry at the current page's index in this list, so the
        // list is given a page info first. The size check below stops the test before an index
        // past the end is used.
        part->GetPageTemplates().AppendRecognizedPageInfo(page);
        const int index = doc.context->GetCurrentPage()->GetIndex();
        // The distance is added for top and left but subtracted for bottom and right, because
        // those are measured from the far edge. In every case the marker moves towards the middle
        // and the delta grows by the full distance.
        const int position = c.id == 2048   ? page.m_nTopMargin + c.distance
                             : c.id == 2304 ? page.m_nHeight - page.m_nBottomMargin - c.distance
                             : c.id == 3072 ? page.m_nLeftMargin + c.distance
                                            : page.m_nWidth - page.m_nRightMargin - c.distance;
        const int steps = doc.m_undo.GetUndoStackLength();
        doc.context->OnRulerChange(c.id, position);
        const std::vector<CPageInfo>& list = part->GetPageTemplates().GetPageList();
        ASSERT_GT(static_cast<int>(list.size()), index);
        EXPECT_EQ(list[static_cast<size_t>(index)].*c.delta, page.*c.delta + c.distance);
        EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps + 1);
    }
}

TEST(ScoreContextRulersTest, IndentWorkReadsThePositionFromItsProgressData) {
    RulerDocument doc;
    const CPageInfo page = doc.context->GetCurrentPage()->GetTemplate();
    for (bool left : {true, false}) {
        SCOPED_TRACE(left);
        int position = left ? page.m_nLeftMargin + 1200 : page.m_nWidth - page.m_nRightMargin - 900;
        // The callback takes the side by value and the document by reference, and hands the
        // progress object on, since that object carries the position.
        CProgressInterface progress(
            [&doc, left](CProgressInterface* p) {
                return left ? doc.context->ChangeLeftIdentProc(p) : doc.context->ChangeRightIdentProc(p);
            },
            false);
        // Without a position the work has nothing to do.
        EXPECT_EQ(progress.Run(), 0);
        // The work gets the address of the position, not its value, so the variable has to stay
        // alive until Run returns.
        progress.m_pUserData = &position;
        // In an undo step, as the ruler's change runs it.
        doc.m_operator.BeginOperation(44134);
        EXPECT_EQ(progress.Run(), 1);
        doc.m_operator.FinishOperation();
        doc.m_score.RearrangePages(nullptr);
        doc.context->CheckLayout();
        EXPECT_EQ(left ? doc.Line()->GetLeftIndent() : doc.Line()->GetRightIndent(), left ? 1200 : 900);
    }
}

TEST(ScoreContextRulersTest, TheCurrentPageTemplateIsTheCurrentPage) {
    RulerDocument doc;
    ASSERT_NE(doc.context->GetCurrentPage(), nullptr);
    // Compares pointers: the current template has to be the very same page object, not one with
    // equal contents.
    EXPECT_EQ(doc.context->GetCurrentPageTemplate(), doc.context->GetCurrentPage());
    EXPECT_EQ(doc.context->GetCurrentPageTemplateName(), doc.context->GetCurrentPageTemplate()->GetTemplateName());
}

} // namespace score_context_rulers_test
