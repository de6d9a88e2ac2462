#include "Source/Score/VisitingVe.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace visiting_ve_test {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;

constexpr int kBelow = staffpitch::kStaffBelow;
constexpr int kAbove = staffpitch::kStaffAbove;

bool Holds(const CMeasure* measure, const CMeasureChunk* chunk) {
    const auto& chunks = measure->GetChunks();
    return std::find(chunks.begin(), chunks.end(), chunk) != chunks.end();
}

// Two rows of one bar; the upper row's event holds a chord with a note on the lower row.
struct CrossStaffChord {
    CChordFixture f{2, 1};
    CStemChunk* stem = f.Stem(ENF_DURATION_QUARTER, {4});
    CVerticalEventChunk* host = nullptr;
    CrossStaffChord() {
        auto* visitor = static_cast<CNoteChunk*>(stem->CreateNote(f.m_IDGen.GetNewID()));
        // The relation to the other staff is part of the pitch value, so or-ing it in is what
        // turns this note into a visitor on the row below.
        visitor->ChangePitchDirect(kBelow | 0x8006, true);
        host = f.Event(f.Measure(0, 0), 8000, stem);
    }
};

TEST(VisitingVeTest, MadeOnceInTheNeighbouringRowsMeasure) {
    CrossStaffChord c;
    CVisitingVe* below = c.host->GetVisitingVe(kBelow, false);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(c.host->GetVisitingVe(kBelow, false), below);
    // Asking through the stem leads to the same object as asking the event, so no second one may
    // turn up in the lower measure.
    EXPECT_EQ(c.stem->GetVisitingVe(kBelow, false), below);
    EXPECT_EQ(below->GetHost(), c.host);
    EXPECT_EQ(below->GetStaffRelation(), kBelow);
    EXPECT_EQ(below->GetParentMeasure(), c.f.Measure(0, 1));
    EXPECT_EQ(below->GetLogicalPos(), 8000);
    EXPECT_TRUE(Holds(c.f.Measure(0, 1), below));
    // The own row and any other relation have none; the top row has no row above.
    EXPECT_EQ(c.host->GetVisitingVe(staffpitch::kThisStaff, false), nullptr);
    EXPECT_EQ(c.host->GetVisitingVe(0x123, false), nullptr);
    EXPECT_EQ(c.host->GetVisitingVe(kAbove, false), nullptr);
    // The lower row's clef and alterations are what the notes on that row read.
    EXPECT_EQ(c.host->GetClef(kBelow), below->GetClef());
    // The addresses are compared, not the contents: notes on the lower row must read the very same
    // alterations, or later changes would reach only one side.
    EXPECT_EQ(&c.host->GetAccidentalModifiers(kBelow), &below->GetAccidentalsAfter());
    EXPECT_EQ(below->GetMainCommand(nullptr), 0);
}

TEST(VisitingVeTest, NeverWrittenToAFile) {
    CrossStaffChord c;
    CVisitingVe* below = c.host->GetVisitingVe(kBelow, false);
    ASSERT_NE(below, nullptr);
    // The bytes are saved once with the visiting event in place and once after its removal; equal
    // results prove that it adds nothing to the file.
    const auto with = nvtest::SaveScoreBytes(c.f.m_score);
    below->Remove(nullptr, nullptr);
    EXPECT_EQ(nvtest::SaveScoreBytes(c.f.m_score), with);
}

TEST(VisitingVeTest, FollowsItsHostsMovesAndUndo) {
    CrossStaffChord c;
    CVisitingVe* below = c.host->GetVisitingVe(kBelow, false);
    ASSERT_NE(below, nullptr);
    CStemChunk* later = c.f.Stem(ENF_DURATION_QUARTER, {2});
    // This event lies at 12000, between the old position 8000 and the new 16000, so the move has
    // to carry the visiting event past it in the lower row. Without it a wrong order could not
    // show.
    CVerticalEventChunk* other = c.f.Event(c.f.Measure(0, 1), 12000, later);
    EXPECT_TRUE(CheckEditRoundTrip(c.f, [&](CScoreOperator& op) { c.host->MoveTo(&op, 16000); }));
    EXPECT_EQ(below->GetLogicalPos(), 16000);
    // The lower row's symbols are in position order again.
    const auto& chunks = c.f.Measure(0, 1)->GetChunks();
    // Searches anew on each call, since the move and the undo reorder the list and an iterator
    // kept from before could be stale.
    const auto at = [&](const CMeasureChunk* chunk) { return std::find(chunks.begin(), chunks.end(), chunk); };
    EXPECT_LT(std::distance(chunks.begin(), at(other)), std::distance(chunks.begin(), at(below)));
    ASSERT_TRUE(c.f.m_undo.Undo());
    EXPECT_EQ(below->GetLogicalPos(), 8000) << "undone with its host";
    EXPECT_LT(std::distance(chunks.begin(), at(below)), std::distance(chunks.begin(), at(other)));
}

int CountVisiting(const CMeasure* measure) {
    int n = 0;
    for (CMeasureChunk* chunk : measure->GetChunks())
        n += chunk->GetTag() == CVisitingVe::kTag ? 1 : 0;
    return n;
}

TEST(VisitingVeTest, LeavesWithItsHost) {
    CrossStaffChord c;
    ASSERT_NE(c.host->GetVisitingVe(kBelow, false), nullptr);
    EXPECT_TRUE(CheckEditRoundTrip(c.f, [&](CScoreOperator& op) { c.host->Remove(&op, nullptr); }));
    EXPECT_EQ(CountVisiting(c.f.Measure(0, 1)), 0);
    // Undo brings the event back; its visiting event is made again on asking.
    ASSERT_TRUE(c.f.m_undo.Undo());
    // The event is looked up by its tag instead of through c.host, so the test holds even if undo
    // brings back a different object.
    CVerticalEventChunk* restored = nullptr;
    for (CMeasureChunk* chunk : c.f.Measure(0, 0)->GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            restored = static_cast<CVerticalEventChunk*>(chunk);
    ASSERT_NE(restored, nullptr);
    CVisitingVe* again = restored->GetVisitingVe(kBelow, false);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Holds(c.f.Measure(0, 1), again));
    EXPECT_EQ(CountVisiting(c.f.Measure(0, 1)), 1);
}

TEST(VisitingVeTest, RemovingItselfAsksNoUndo) {
    CrossStaffChord c;
    CVisitingVe* below = c.host->GetVisitingVe(kBelow, false);
    ASSERT_NE(below, nullptr);
    const int steps = c.f.m_undo.GetUndoStackLength();
    EXPECT_TRUE(below->Remove(&c.f.m_operator, nullptr));
    // An operator was passed, yet no step is recorded: the visiting event can be made again at any
    // time, so there is nothing to restore.
    EXPECT_EQ(c.f.m_undo.GetUndoStackLength(), steps);
    // This getter only reports what the host holds. GetVisitingVe would make a new one and hide
    // whether the host had let go of the old.
    EXPECT_EQ(c.host->GetVisitingVeBelow(), nullptr);
    for (CMeasureChunk* chunk : c.f.Measure(0, 1)->GetChunks())
        EXPECT_NE(chunk->GetTag(), CVisitingVe::kTag);
}

} // namespace visiting_ve_test
