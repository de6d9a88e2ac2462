// Spanning symbols whose members or anchors now lie on another staff row: a tie follows its notes there with the
// row-change atom (and is removed when its notes lie on two rows); a slur is made again on the row of its anchors,
// with its shape and settings, and leaves the old row. Both in one undo step each.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TieChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace span_row_change_test {

using namespace nv;

class SpanRowChangeTest : public ::testing::Test {
protected:
    SpanRowChangeTest() {
        manager = nvtest::BuildMusicScore(doc.m_score, 2, 3);
        upper = manager->GetStaffRef(0);
        lower = manager->GetStaffRef(1);
    }

    nvtest::CAtomTestDocument doc;
    CSystemManager* manager = nullptr;
    CStaff* upper = nullptr;
    CStaff* lower = nullptr;
};

TEST_F(SpanRowChangeTest, ATieFollowsItsNotesToTheirRow) {
    auto* tie = dynamic_cast<CTieChunkData*>(lower->GetFirstLongChunk(CTieChunkData::kTag));
    ASSERT_NE(tie, nullptr);
    const unsigned id = tie->GetID();
    // As a row edit leaves it: listed by the other row while its notes stay on theirs.
    tie->InsertSelf(upper);
    ASSERT_EQ(tie->GetStaff(), upper);
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { tie->CorrectStaffAttachment(&op); }));
    EXPECT_EQ(lower->FindLongChunkByID(id), tie);
    EXPECT_EQ(upper->FindLongChunkByID(id), nullptr);
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(upper->FindLongChunkByID(id), tie);
    ASSERT_TRUE(doc.m_undo.Redo());
    EXPECT_EQ(tie->GetStaff(), lower);

    // Already on its notes' row: nothing to do, nothing recorded.
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.m_operator.BeginOperation(IDS_PASTE);
    tie->CorrectStaffAttachment(&doc.m_operator);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);
}

TEST_F(SpanRowChangeTest, ASlurIsMadeAgainOnTheRowOfItsAnchors) {
    CMeasure* a = manager->GetSystemRef(0)->GetMeasureRef(1);
    CMeasure* b = manager->GetSystemRef(1)->GetMeasureRef(1);
    CScoreOperator direct(nullptr, nullptr, doc.m_score.GetIDGen());
    CSlurChunkData* slur = CSlurChunkData::Create(&direct, a, 10, b, 20000);
    ASSERT_NE(slur, nullptr);
    slur->SetPointDirect(1, CPoint(900, -700));
    slur->SetExtendDurationValue(33, false);
    slur->InsertSelf(upper);
    const unsigned id = slur->GetID();

    EXPECT_TRUE(nvtest::CheckEditRoundTrip(
        doc, [&](CScoreOperator& op) { upper->FindLongChunkByID(id)->CorrectStaffAttachment(&op); }));
    EXPECT_EQ(upper->FindLongChunkByID(id), nullptr);
    auto* moved = dynamic_cast<CSlurChunkData*>(lower->GetFirstLongChunk(CSlurChunkData::kTag));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved->GetID(), id);
    EXPECT_EQ(moved->GetPoint(1), CPoint(900, -700));
    EXPECT_EQ(moved->GetExtendByte(), 33 | 0x80);
    EXPECT_EQ(moved->GetLeftEnd()->GetParentMeasure(), a);
    EXPECT_EQ(moved->GetRightEnd()->GetParentMeasure(), b);
    ASSERT_TRUE(doc.m_undo.Undo());
    auto* back = dynamic_cast<CSlurChunkData*>(upper->FindLongChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPoint(1), CPoint(900, -700));
    EXPECT_EQ(lower->GetFirstLongChunk(CSlurChunkData::kTag), nullptr);
}

} // namespace span_row_change_test
