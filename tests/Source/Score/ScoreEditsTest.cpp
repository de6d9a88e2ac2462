// Score-wide and part-wide edits: deleting a part, scaling, indents, spacing and line distances, the bulk
// commands' undo steps, the score's queries over its parts, and merging recognised content of another score.
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TextChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace score_edits_test {

using namespace nv;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;

// Exercises edits and queries that span a whole score or part, each on documents built inside the
// test. Most undoable edits run through CheckEditRoundTrip, which leaves them in force, so the
// checks after it read the edited state or call Undo first. Adding a recognised score takes no
// operator; its tests check the target directly for unique ids, shifted page numbers, mapped
// styles and a file that reads back. RecognisedPage builds the source score for them, and
// IdsAreUnique and FirstText inspect the result.
class ScoreEditsTest : public ::testing::Test {
protected:
    void SetUp() override { nvtest::EnsureApplication(); }
};

// Gathers one value per bar in bar order, so a test can compare the whole part with a literal
// list, and a missing bar shows as a different length.
std::vector<int> BarParams(CPart* part, CSystem::system_param param) {
    std::vector<int> values;
    for (CSystem* bar : part->GetSystemManager()->GetSystems())
        values.push_back(bar->GetFavouriteSystemParam(param));
    return values;
}

TEST_F(ScoreEditsTest, DeletingAPartIsOneStepThatUndoesToTheSameScore) {
    CAtomTestDocument doc;
    doc.AddPart(1, 2);
    CPart* middle = doc.AddPart(2, 3);
    CPart* last = doc.AddPart(1, 2);
    middle->SetNameDirect("Violins");
    middle->SetParamDirect(CPart::ppTitleShown, 1);
    CDrumPatternList patterns;
    patterns.Add("Rock");
    // Makes the middle part the score's drum track part. Deleting it must drop that link too,
    // which the null GetDrumTrackPart below confirms.
    doc.m_score.SetDrumPatternList(&patterns, middle);

    nvtest::RoundTripOptions options;
    options.stringId = IDS_DELETE_PART;
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { doc.m_score.DeletePart(middle, &op); }, options));
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), static_cast<unsigned>(IDS_DELETE_PART));
    // After the round trip the deletion is in force again.
    ASSERT_EQ(doc.m_score.GetNumOfParts(), 2);
    EXPECT_EQ(doc.m_score.GetPart(1), last);
    // The last part moves up from index 2 to 1, so the stored indices have to be renumbered along
    // with the list.
    EXPECT_EQ(last->GetIndex(), 1);
    EXPECT_EQ(doc.m_score.GetDrumTrackPart(), nullptr);

    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_EQ(doc.m_score.GetNumOfParts(), 3);
    // Fetched anew, because the part that undo brings back need not be the object that `middle`
    // pointed to. It must have the two rows and three bars it was added with.
    CPart* back = doc.m_score.GetPart(1);
    EXPECT_STREQ(back->GetName().GetString(), "Violins");
    EXPECT_EQ(back->GetParam(CPart::ppTitleShown), 1);
    EXPECT_EQ(back->GetSystemManager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(back->GetSystemManager()->GetNumOfSystems(), 3);
    EXPECT_TRUE(back->GetSystemManager()->CheckStructure());
}

TEST_F(ScoreEditsTest, DeletingWithoutAnOperatorRemovesThePart) {
    CAtomTestDocument doc;
    CPart* first = doc.AddPart(1, 2);
    doc.AddPart(1, 2);
    // A null operator means nothing is recorded; the remaining part still has to be renumbered
    // from 1 to 0.
    doc.m_score.DeletePart(first, nullptr);
    ASSERT_EQ(doc.m_score.GetNumOfParts(), 1);
    EXPECT_EQ(doc.m_score.GetPart(0)->GetIndex(), 0);
    // A part of no score is left alone.
    CPart stranger(4242);
    doc.m_score.DeletePart(&stranger, nullptr);
    EXPECT_EQ(doc.m_score.GetNumOfParts(), 1);
}

TEST_F(ScoreEditsTest, ScalingHalvesTheAddedTextStylesAndTheBars) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 2);
    CETextStyleMgr& styles = doc.m_score.GetTextStyles();
    // Indices 6 and 7 lie beyond the default styles. They start as copies of style 0 and differ
    // from it only in height.
    styles.SetSize(8);
    styles.ElementAt(6) = styles.GetAt(0);
    // An odd negative height pins down the rounding: half of -15 is -7.5, and the result must be
    // -7, towards zero, where rounding down would give -8.
    styles.ElementAt(6).lfHeight = -15;
    styles.ElementAt(7) = styles.GetAt(0);
    styles.ElementAt(7).lfHeight = 40;
    // The heights of the default styles are noted before scaling, because Scale has to leave
    // exactly these alone.
    std::vector<int> fixed;
    for (int i = 0; i < CETextStyleMgr::kDefaultStyles; ++i)
        fixed.push_back(styles.GetAt(i).lfHeight);
    const int width = part->GetSystemManager()->GetSystemRef(0)->GetFavouriteWidth();

    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { doc.m_score.Scale(&op, 50); }));
    EXPECT_EQ(doc.m_score.GetTextStyles().GetAt(6).lfHeight, -7);
    EXPECT_EQ(doc.m_score.GetTextStyles().GetAt(7).lfHeight, 20);
    for (int i = 0; i < CETextStyleMgr::kDefaultStyles; ++i)
        EXPECT_EQ(doc.m_score.GetTextStyles().GetAt(i).lfHeight, fixed[static_cast<size_t>(i)]);
    EXPECT_EQ(part->GetSystemManager()->GetSystemRef(0)->GetFavouriteWidth(), width / 2);
}

TEST_F(ScoreEditsTest, IndentsSpacingAndLineDistancesOfAPart) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(2, 3);
    // The indent goes to the first bar only: three bars give 500, 0, 0 on the left, and the right
    // indents stay 0.
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { part->SetupIdents(&op, 500); }));
    EXPECT_EQ(BarParams(part, CSystem::spLeftIdent), (std::vector<int>{500, 0, 0}));
    EXPECT_EQ(BarParams(part, CSystem::spRightIdent), (std::vector<int>{0, 0, 0}));

    // One call writes at two levels: 900 goes to every bar as the system distance, while 300 and
    // 400 go to the measures as the distances above and below.
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { part->SetupSpacing(&op, 900, 300, 400); }));
    EXPECT_EQ(BarParams(part, CSystem::spSystemDistance), (std::vector<int>{900, 900, 900}));
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { part->SetupLineDistances(&op, 700); }));
    // Visits all 3 * 2 = 6 measures, so a row or bar that a command skipped is found. The
    // distances set by the earlier call must also survive the later line distance change.
    for (CSystem* bar : part->GetSystemManager()->GetSystems()) {
        for (int row = 0; row < 2; ++row) {
            const CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(row));
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 300);
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow), 400);
            EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 700);
        }
    }
}

TEST_F(ScoreEditsTest, BulkCommandsWithoutChangesAnswerFalseAndLeaveNoStep) {
    CAtomTestDocument doc;
    doc.AddPart(2, 2);
    doc.AddPart(1, 2);
    EXPECT_FALSE(doc.m_score.ClearVelocity(&doc.m_operator));
    EXPECT_FALSE(doc.m_score.NormalizeVelocity(&doc.m_operator, 0.5));
    doc.m_score.RemoveUselessClefs(&doc.m_operator, nullptr);
    // A command that finds nothing to change must not leave a trace. The empty stack shows that no
    // blank undo step was kept, and depth 0 that no operation is still open, into which a later
    // edit would otherwise fall.
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(doc.m_operator.GetDepth(), 0);
}

TEST_F(ScoreEditsTest, QueriesOverTheParts) {
    CAtomTestDocument empty;
    // With no parts there is no image that could fail, so validation succeeds while the questions
    // about having something answer no.
    EXPECT_TRUE(empty.m_score.ValidateImages());
    EXPECT_FALSE(empty.m_score.HasAssociatedImages());
    EXPECT_FALSE(empty.m_score.HasAnyValidAssociation());
    EXPECT_FALSE(empty.m_score.HasOssia());
    EXPECT_EQ(empty.m_score.SelectedPartsToCopy(), 0);
    EXPECT_EQ(empty.m_score.GetPartWithSelection(), nullptr);

    CAtomTestDocument doc;
    doc.AddPart(1, 1);
    CPart* second = doc.AddPart(1, 1);
    EXPECT_EQ(doc.m_score.SelectedPartsToCopy(), 0);
    // Marks the second part rather than the first, so a query that simply returned the first part
    // would fail.
    second->ToCopy(true);
    EXPECT_EQ(doc.m_score.GetPartWithSelection(), second);
}

TEST_F(ScoreEditsTest, CopyingDataTakesVoicesAndStylesOnly) {
    CAtomTestDocument source;
    source.m_score.SetTitle("Source");
    // Nine styles make the source's table longer than that of the fresh target, so the size check
    // below can only pass if the table was copied.
    source.m_score.GetTextStyles().SetSize(9);
    CAtomTestDocument target;
    target.m_score.SetTitle("Target");
    target.m_score.CopyDataFromScore(&source.m_score);
    EXPECT_EQ(target.m_score.GetTextStyles().GetSize(), 9);
    EXPECT_TRUE(target.m_score.GetVoices() == source.m_score.GetVoices());
    EXPECT_STREQ(target.m_score.GetTitle().GetString(), "Target");
}

// A paste merges the clipboard score's styles and voices into the target: a style the target lacks is added in
// one atom of the paste's step, every merged index is mapped, and voices the target has map onto its own.
TEST_F(ScoreEditsTest, MergingStylesAndVoicesIntoATargetMapsEveryIndex) {
    CAtomTestDocument source;
    CETextStyleMgr& styles = source.m_score.GetTextStyles();
    const int before = styles.GetSize();
    styles.SetSize(before + 1);
    // Starts from style 0 and changes the height alone; 77 sets it apart, so the merge has to add
    // it instead of matching it to a style the target has.
    styles.ElementAt(before) = styles.GetAt(0);
    styles.ElementAt(before).lfHeight = 77;
    CAtomTestDocument target;
    target.AddPart(1, 1);
    // Both documents start with the same styles, so the added one has index `before` on either
    // side. A multimap accepts repeated keys, hence the count check: exactly one entry may exist
    // for it.
    std::multimap<int, int> map;
    EXPECT_TRUE(CheckEditRoundTrip(
        target, [&](CScoreOperator& op) { source.m_score.MergeSelfTextStylesInto(&target.m_score, &op, map); }));
    ASSERT_EQ(target.m_score.GetTextStyles().GetSize(), before + 1);
    EXPECT_EQ(target.m_score.GetTextStyles().GetAt(before).lfHeight, 77);
    EXPECT_EQ(map.count(before), 1u);

    // The merge writes through a bare pointer, so the buffer needs one entry for each source
    // voice. The fill value -2 equals no index, which makes an entry left unwritten fail the loop
    // below.
    std::vector<int> voices(static_cast<size_t>(source.m_score.GetVoices().GetCount()), -2);
    target.m_operator.BeginOperation(IDS_PASTE);
    source.m_score.MergeSelfVoicesInto(&target.m_score, &target.m_operator, voices.data());
    target.m_operator.FinishOperation();
    // Both documents start with the same voices, so each index maps to itself and the target's
    // list does not grow.
    for (size_t i = 0; i < voices.size(); ++i)
        EXPECT_EQ(voices[i], static_cast<int>(i));
    EXPECT_TRUE(target.m_score.GetVoices() == source.m_score.GetVoices());
}

// A recognised page as a score of its own: one row of three bars, a text in the first bar in each of its two
// added styles, a measure that knows its place on the page image, and the page image itself.
struct RecognisedPage {
    CAtomTestDocument doc;
    CTextChunk* italic = nullptr;
    CTextChunk* large = nullptr;

    RecognisedPage() {
        CETextStyleMgr& styles = doc.m_score.GetTextStyles();
        // A fresh style table ends at index 5, so the two added styles take 6 and 7. The texts
        // below name these numbers, which hold only within this score until a merge maps them.
        EXPECT_EQ(styles.AddRecogStyle(12, true), 6);
        EXPECT_EQ(styles.AddRecogStyle(20, false), 7);
        CPart* part = doc.AddPart(1, 3);
        CMeasure* first = part->GetSystemManager()->GetStaffRef(0)->GetMeasureRef(0);
        // The order matters: the merging test tells the two texts apart by position, the italic
        // one first and the large one second.
        italic = AddText(first, 6);
        large = AddText(first, 7);
        // Page 0 refers to the first image associated with the part, so it has to be shifted when
        // the bar joins a part that already has images.
        first->SetRecogRect(CRecogRect(0, CRect(10, 20, 30, 40)));
        // The scan need not be there: the association is kept all the same.
        part->GetAssociatedImages().SetAssociation(0, "/nonexistent/scan.tif", 0, CString(), CString());
    }

    CTextChunk* AddText(CMeasure* measure, int style) {
        // The id comes from this page's own generator, which knows nothing of the target
        // document's, so the same number can occur in both until the merge gives out new ones.
        auto* text = new CTextChunk(doc.m_IDGen.GetNewID());
        EXPECT_TRUE(measure->InsertChunk(text));
        text->SetDataDirect(CTextData(U"dolce", style));
        return text;
    }
};

// Whether every object of the score's parts has an id of its own.
bool IdsAreUnique(CScore& score) {
    // Each part adds its objects to one shared list, so a clash between two parts is found as well
    // as one within a part. The first repeated id ends the search; a score without parts counts as
    // unique.
    CScoreObjectList list;
    for (CPart* part : score.GetParts())
        part->AddToList(list);
    std::set<unsigned> ids;
    for (CScoreObject* object : list)
        if (!ids.insert(object->GetID()).second)
            return false;
    return true;
}

// Returns the text that follows `skip` others, or null when there are too few. The counter goes
// down only for texts, so other chunks in the measure do not disturb it.
const CTextChunk* FirstText(const CMeasure* measure, int skip) {
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* text = dynamic_cast<CTextChunk*>(chunk))
            if (skip-- == 0)
                return text;
    return nullptr;
}

TEST_F(ScoreEditsTest, RecognisedContentJoinsTheLastPartWithStylesOfItsSize) {
    CAtomTestDocument target;
    // Puts the large style at a different index than in the page, which has italic at 6 and large
    // at 7. The merge therefore has to cross them over, 6 to 7 and 7 to 6; copying the numbers
    // unchanged would swap the texts' styles.
    target.m_score.GetTextStyles().AddRecogStyle(20, false); // the large style is here already, at 6
    target.AddPart(1, 1);
    CPart* last = target.AddPart(1, 2);
    last->GetAssociatedImages().SetAssociation(0, "/nonexistent/first.tif", 0, CString(), CString());
    RecognisedPage page;

    target.m_score.AddDataFromScore(&page.doc.m_score, false, false);

    EXPECT_EQ(page.doc.m_score.GetNumOfParts(), 0) << "the source is left without parts";
    ASSERT_EQ(target.m_score.GetNumOfParts(), 2);
    CSystemManager* bars = last->GetSystemManager();
    // The part's own 2 bars come first and the page's 3 follow, so the first recognised bar is
    // found at index 2 below.
    ASSERT_EQ(bars->GetNumOfSystems(), 5);
    EXPECT_EQ(bars->GetNumOfStaffs(), 1);
    EXPECT_TRUE(bars->CheckStructure());
    EXPECT_EQ(last->GetAssociatedImages().GetNumOfAssociations(), 2);

    const CMeasure* merged = bars->GetStaffRef(0)->GetMeasureRef(2);
    // The part had one image already, so the page number becomes 0 + 1 = 1; left at 0 it would
    // refer to the wrong scan.
    EXPECT_EQ(merged->GetRecogRect().m_nPage, 1) << "its page counts after the part's own image";
    const CETextStyleMgr& styles = target.m_score.GetTextStyles();
    // Seven styles were there, the default six and the large one, and one is added.
    ASSERT_EQ(styles.GetSize(), 8) << "only the italic style was missing";
    const CTextChunk* italic = FirstText(merged, 0);
    const CTextChunk* large = FirstText(merged, 1);
    ASSERT_TRUE(italic && large);
    EXPECT_EQ(italic->GetData().GetStyle(), 7);
    EXPECT_EQ(styles.GetAt(7).lfHeight, -12);
    EXPECT_EQ(styles.GetAt(7).lfItalic, 1);
    EXPECT_EQ(large->GetData().GetStyle(), 6);

    // The ids came from the other document: they are this document's now, and the merged score keeps as a file.
    EXPECT_TRUE(IdsAreUnique(target.m_score));
    const nvtest::Bytes saved = nvtest::SaveScoreBytes(target.m_score);
    // The first reading may still normalise something, so its output is not compared with `saved`.
    // What has to hold is that reading and saving `again` gives the same bytes.
    const nvtest::Bytes again = nvtest::ReadAndSave(saved);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(nvtest::ReadAndSave(again), again);
    // The part goes on drawing ids from this document.
    const unsigned counter = target.m_IDGen.GetCounter();
    CSystem* added = bars->InsertNewSystem(static_cast<size_t>(5), 1000, btSingle);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetID(), counter + 1);
    EXPECT_TRUE(IdsAreUnique(target.m_score));
}

TEST_F(ScoreEditsTest, RecognisedContentBecomesAPartOfItsOwn) {
    // Two ways lead to a separate part: the flag asks for one, or the target has no part to join.
    // `before` is 1 or 0 respectively, and also the index the new part must get.
    for (const bool asNewPart : {true, false}) {
        SCOPED_TRACE(asNewPart ? "as a new part" : "into a score without parts");
        CAtomTestDocument target;
        if (asNewPart)
            target.AddPart(1, 2);
        const int before = target.m_score.GetNumOfParts();
        RecognisedPage page;
        target.m_score.AddDataFromScore(&page.doc.m_score, asNewPart, false);
        EXPECT_EQ(page.doc.m_score.GetNumOfParts(), 0);
        ASSERT_EQ(target.m_score.GetNumOfParts(), before + 1);
        CPart* added = target.m_score.GetParts().back();
        // The part must point to its new score: `page` is declared after `target` and destroyed
        // first, so a link back to the old score would dangle.
        EXPECT_EQ(added->GetScore(), &target.m_score);
        EXPECT_EQ(added->GetIndex(), before);
        EXPECT_EQ(added->GetSystemManager()->GetNumOfSystems(), 3);
        EXPECT_EQ(added->GetAssociatedImages().GetNumOfAssociations(), 1);
        // In a part of its own the scan is still the first image, so the page number stays 0,
        // unlike when joining a part that has one.
        EXPECT_EQ(added->GetSystemManager()->GetStaffRef(0)->GetMeasureRef(0)->GetRecogRect().m_nPage, 0);
        EXPECT_TRUE(IdsAreUnique(target.m_score));
    }
    // A source without parts brings nothing.
    CAtomTestDocument target;
    target.AddPart(1, 2);
    CAtomTestDocument empty;
    // Must return without touching the target even though the flag asks to join the last part;
    // that part keeps its two bars.
    target.m_score.AddDataFromScore(&empty.m_score, false, false);
    EXPECT_EQ(target.m_score.GetNumOfParts(), 1);
    EXPECT_EQ(target.m_score.GetParts()[0]->GetSystemManager()->GetNumOfSystems(), 2);
}

} // namespace score_edits_test
