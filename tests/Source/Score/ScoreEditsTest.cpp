// Score-wide and part-wide edits: deleting a part, scaling, indents, spacing and line distances, the bulk
// commands' undo steps, and the score's queries over its parts.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace score_edits_test {

using namespace nv;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;

class ScoreEditsTest : public ::testing::Test {
protected:
    void SetUp() override { nvtest::EnsureApplication(); }
};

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
    doc.m_score.SetDrumPatternList(&patterns, middle);

    nvtest::RoundTripOptions options;
    options.stringId = IDS_DELETE_PART;
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { doc.m_score.DeletePart(middle, &op); }, options));
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), static_cast<unsigned>(IDS_DELETE_PART));
    // After the round trip the deletion is in force again.
    ASSERT_EQ(doc.m_score.GetNumOfParts(), 2);
    EXPECT_EQ(doc.m_score.GetPart(1), last);
    EXPECT_EQ(last->GetIndex(), 1);
    EXPECT_EQ(doc.m_score.GetDrumTrackPart(), nullptr);

    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_EQ(doc.m_score.GetNumOfParts(), 3);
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
    styles.SetSize(8);
    styles.ElementAt(6) = styles.GetAt(0);
    styles.ElementAt(6).lfHeight = -15;
    styles.ElementAt(7) = styles.GetAt(0);
    styles.ElementAt(7).lfHeight = 40;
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
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { part->SetupIdents(&op, 500); }));
    EXPECT_EQ(BarParams(part, CSystem::spLeftIdent), (std::vector<int>{500, 0, 0}));
    EXPECT_EQ(BarParams(part, CSystem::spRightIdent), (std::vector<int>{0, 0, 0}));

    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { part->SetupSpacing(&op, 900, 300, 400); }));
    EXPECT_EQ(BarParams(part, CSystem::spSystemDistance), (std::vector<int>{900, 900, 900}));
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& op) { part->SetupLineDistances(&op, 700); }));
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
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(doc.m_operator.GetDepth(), 0);
}

TEST_F(ScoreEditsTest, QueriesOverTheParts) {
    CAtomTestDocument empty;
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
    second->ToCopy(true);
    EXPECT_EQ(doc.m_score.GetPartWithSelection(), second);
}

TEST_F(ScoreEditsTest, CopyingDataTakesVoicesAndStylesOnly) {
    CAtomTestDocument source;
    source.m_score.SetTitle("Source");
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
    styles.ElementAt(before) = styles.GetAt(0);
    styles.ElementAt(before).lfHeight = 77;
    CAtomTestDocument target;
    target.AddPart(1, 1);
    std::multimap<int, int> map;
    EXPECT_TRUE(CheckEditRoundTrip(
        target, [&](CScoreOperator& op) { source.m_score.MergeSelfTextStylesInto(&target.m_score, &op, map); }));
    ASSERT_EQ(target.m_score.GetTextStyles().GetSize(), before + 1);
    EXPECT_EQ(target.m_score.GetTextStyles().GetAt(before).lfHeight, 77);
    EXPECT_EQ(map.count(before), 1u);

    std::vector<int> voices(static_cast<size_t>(source.m_score.GetVoices().GetCount()), -2);
    target.m_operator.BeginOperation(IDS_PASTE);
    source.m_score.MergeSelfVoicesInto(&target.m_score, &target.m_operator, voices.data());
    target.m_operator.FinishOperation();
    for (size_t i = 0; i < voices.size(); ++i)
        EXPECT_EQ(voices[i], static_cast<int>(i));
    EXPECT_TRUE(target.m_score.GetVoices() == source.m_score.GetVoices());
}

} // namespace score_edits_test
