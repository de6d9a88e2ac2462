// Dividing and joining measures, spreading positions, copying staff geometry, and removing symbols by kind or
// place: positions, recognition rectangles, repeat marks, guarded widths, and undo of each edit.
#include "Source/Operations/MeasureAtoms.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/LongChunkTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <ostream>
#include <vector>

namespace nvtest {
namespace measure_divide_test {
namespace {

using nv::CMeasure;

// Ids and positions of a measure's symbols in list order.
struct Placed {
    unsigned id;
    int pos;
    // Compares ID and position, so two equal lists mean the same symbols at the same places in the
    // same order.
    bool operator==(const Placed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Placed; otherwise a failed comparison prints raw bytes.
void PrintTo(const Placed& placed, std::ostream* os) {
    *os << "{id " << placed.id << " at " << placed.pos << "}";
}

// Use this where the identity of the symbols matters, as after moving or joining; Positions is
// enough where only the places count.
std::vector<Placed> Contents(const CMeasure* measure) {
    std::vector<Placed> placed;
    for (const nv::CMeasureChunk* chunk : measure->GetChunks())
        placed.push_back({chunk->GetID(), chunk->GetLogicalPos()});
    return placed;
}

std::vector<int> Positions(const CMeasure* measure) {
    std::vector<int> positions;
    for (const nv::CMeasureChunk* chunk : measure->GetChunks())
        positions.push_back(chunk->GetLogicalPos());
    return positions;
}

class MeasureDivideTest : public ::testing::Test {
protected:
    // Has to run before the helpers below are used, because they go through part, which is null
    // until then.
    void Build(int rows, int bars) { part = doc.AddPart(rows, bars); }

    nv::CSystem* Bar(int bar) { return part->GetSystemManager()->GetSystemRef(bar); }
    CMeasure* Measure(int bar, int row = 0) { return Bar(bar)->GetMeasureRef(static_cast<unsigned>(row)); }

    // The position is set before the insertion, which needs it to find the place in the measure's
    // list. No operator takes part, so the setup leaves no step on the undo stack.
    nv::CVerticalEventChunk* Event(CMeasure* measure, int pos) {
        auto* ve = new nv::CVerticalEventChunk(doc.m_IDGen.GetNewID());
        ve->SetLogicalPos(pos);
        EXPECT_TRUE(ve->InsertSelfToMeasure(measure));
        return ve;
    }
    void Events(CMeasure* measure, const std::vector<int>& positions) {
        for (int pos : positions)
            Event(measure, pos);
    }
    // Runs the insertion directly rather than inside an operation, so it cannot be undone and does
    // not count as a step in the tests that look at the undo stack.
    nv::CClefChunk* Clef(CMeasure* measure, int pos) {
        return nv::COpClefIns::DoIt(measure, pos, doc.m_IDGen.GetNewID());
    }

    // Runs the edit in one bracket of the operator and answers whether it recorded a step.
    bool Recorded(const std::function<void(nv::CScoreOperator&)>& edit) {
        // Compares the length of the undo stack around the bracket. An operation that recorded
        // nothing adds no step when it is finished, so an edit that backed out answers false.
        const int before = doc.m_undo.GetUndoStackLength();
        doc.m_operator.BeginOperation(0);
        edit(doc.m_operator);
        doc.m_operator.FinishOperation();
        return doc.m_undo.GetUndoStackLength() != before;
    }

    CAtomTestDocument doc;
    nv::CPart* part = nullptr;
};

TEST_F(MeasureDivideTest, DividingInTheMiddleSpreadsEachHalfOverAWholeMeasure) {
    struct Case {
        int beginZone;
        int endingZone;
    };
    // The cut is taken inside the zones: each case cuts at logical position 16384.
    for (const Case& c : {Case{0, 0}, Case{1000, 668}, Case{3000, 0}}) {
        SCOPED_TRACE(c.beginZone);
        // A document for each case, so that zone widths and symbols of one case cannot reach the
        // next.
        CAtomTestDocument local;
        nv::CPart* p = local.AddPart(1, 2);
        nv::CSystem* bar = p->GetSystemManager()->GetSystemRef(0);
        bar->SetCurrentBeginZoneWidth(c.beginZone);
        bar->SetCurrentEndingZoneWidth(c.endingZone);
        CMeasure* first = bar->GetMeasureRef(0);
        CMeasure* second = p->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        // One symbol in the middle of each half. After the cut at 16384 the first goes to 8192 * 2
        // = 16384 and the second to (24576 - 16384) * 2 = 16384, so both measures must show the
        // same position.
        for (int pos : {8192, 24576}) {
            auto* ve = new nv::CVerticalEventChunk(local.m_IDGen.GetNewID());
            ve->SetLogicalPos(pos);
            ve->InsertSelfToMeasure(first);
        }
        // Logical positions run from 0 to 32768 over the part of the bar between its zones. The
        // cut is given as a distance from the bar's left edge, so the begin zone has to be added
        // to half of this inner width.
        const int inside = bar->GetCurrentWidth() - c.beginZone - c.endingZone;
        EXPECT_TRUE(CheckEditRoundTrip(
            local, [&](nv::CScoreOperator& op) { first->DivideMeasure(c.beginZone + inside / 2, second, &op); }));
        EXPECT_EQ(Positions(first), std::vector<int>{16384});
        EXPECT_EQ(Positions(second), std::vector<int>{16384});
    }
}

TEST_F(MeasureDivideTest, DividingAndJoiningBackGivesTheOriginalMeasure) {
    Build(1, 2);
    // Multiples of 4096 double without loss when the measure is divided and halve without loss
    // when it is joined, which is what lets the round trip be exact. With the clef at 16384 one
    // symbol stands right on the cut.
    Events(Measure(0), {0, 4096, 8192, 12288, 20480, 28672, 32768});
    Clef(Measure(0), 16384);
    const std::vector<Placed> original = Contents(Measure(0));
    const Bytes before = SaveScoreBytes(doc.m_score);

    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) {
        Measure(0)->DivideMeasure(Bar(0)->GetCurrentWidth() / 2, Measure(1), &op);
    }));
    // The symbols before the cut are doubled: 4096 becomes 8192 and 12288 becomes 24576. Those
    // from the cut on are first moved back by 16384, so 20480 becomes 4096 * 2 = 8192, and 32768
    // stays at the end.
    EXPECT_EQ(Positions(Measure(0)), (std::vector<int>{0, 8192, 16384, 24576}));
    // The clef at the cut goes with the second half, to its start.
    EXPECT_EQ(Positions(Measure(1)), (std::vector<int>{0, 8192, 24576, 32768}));
    EXPECT_EQ(Measure(1)->GetFirstChunk()->GetTag(), nv::CClefChunk::kTag);

    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { Measure(0)->JoinMeasureWith(Measure(1), &op, false); }));
    // The IDs are compared too, so joining has to bring back the same symbols and not just equal
    // ones.
    EXPECT_EQ(Contents(Measure(0)), original);
    EXPECT_TRUE(Measure(1)->GetChunks().empty());
    // The saved bytes cover the whole score, so a leftover in the second measure or a changed
    // setting would also show.
    EXPECT_EQ(SaveScoreBytes(doc.m_score), before);

    // Both steps undo to the start.
    ASSERT_TRUE(doc.m_undo.Undo());
    // The first undo takes back the join and this one the division, so both must have been
    // recorded as steps of their own.
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(SaveScoreBytes(doc.m_score), before);
}

TEST_F(MeasureDivideTest, DividingWithoutRoomLeavesTheMeasureAlone) {
    struct Case {
        const char* what;
        int beginZone;
        int endingZone;
        int x;
    };
    const int width = nv::CSystem::kDefaultWidth;
    // The cut has to lie strictly between the begin zone and the ending zone. In the first two
    // cases no inner width is left, 0 or less, so a position could not be worked out by dividing
    // by it. In the others the cut is on or beyond one of the limits: with a begin zone of 1000, x
    // = 1000 is already refused.
    const Case cases[] = {
        {"zones fill the bar", 5000, width - 5000, 6000},
        {"zones wider than the bar", 8000, 8000, 6000},
        {"cut at the start", 1000, 0, 1000},
        {"cut before the start", 1000, 0, 10},
        {"cut at the end", 1000, 668, width - 668},
        {"cut beyond the end", 0, 0, width + 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAtomTestDocument local;
        nv::CPart* p = local.AddPart(1, 2);
        nv::CSystem* bar = p->GetSystemManager()->GetSystemRef(0);
        bar->SetCurrentBeginZoneWidth(c.beginZone);
        bar->SetCurrentEndingZoneWidth(c.endingZone);
        CMeasure* first = bar->GetMeasureRef(0);
        CMeasure* second = p->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
        // Covers the places where a wrong cut would show: the begin zone with -200, both ends, and
        // the middle.
        for (int pos : {-200, 0, 16384, 32768}) {
            auto* ve = new nv::CVerticalEventChunk(local.m_IDGen.GetNewID());
            ve->SetLogicalPos(pos);
            ve->InsertSelfToMeasure(first);
        }
        // Has a page, so a division that went ahead would find a rectangle to cut.
        first->SetRecogRect(nv::CRecogRect(2, nv::CRect(0, 0, 100, 100)));
        // Taken after the setup, so that the comparison below sees nothing but the effect of the
        // division.
        const Bytes before = SaveScoreBytes(local.m_score);
        local.m_operator.BeginOperation(0);
        first->DivideMeasure(c.x, second, &local.m_operator);
        local.m_operator.FinishOperation();
        EXPECT_EQ(SaveScoreBytes(local.m_score), before);
        // The operation was opened and finished as usual; since the division returned before
        // recording anything, no empty step may be left for the user to undo.
        EXPECT_EQ(local.m_undo.GetUndoStackLength(), 0);
    }
}

TEST_F(MeasureDivideTest, DividingCutsTheRecognitionRectangleOnlyWhenItHasAPage) {
    Build(1, 2);
    Event(Measure(0), 4000);
    // The rectangle is 200 wide, from 100 to 300. A cut at half of the bar's width puts the shared
    // edge at 100 + 200 / 2 = 200, while page, top and bottom go to both halves unchanged.
    Measure(0)->SetRecogRect(nv::CRecogRect(3, nv::CRect(100, 10, 300, 50)));
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) {
        Measure(0)->DivideMeasure(Bar(0)->GetFavouriteWidth() / 2, Measure(1), &op);
    }));
    EXPECT_EQ(Measure(0)->GetRecogRect().m_nPage, 3);
    EXPECT_EQ(Measure(0)->GetRecogRect().m_rect, nv::CRect(100, 10, 200, 50));
    EXPECT_EQ(Measure(1)->GetRecogRect().m_nPage, 3);
    EXPECT_EQ(Measure(1)->GetRecogRect().m_rect, nv::CRect(200, 10, 300, 50));

    CAtomTestDocument local;
    nv::CPart* p = local.AddPart(1, 2);
    CMeasure* first = p->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CMeasure* second = p->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    // Page -1 stands for no page, although the rectangle has a size. The division itself still
    // takes place, but the first measure keeps its rectangle whole and the second stays without
    // one.
    first->SetRecogRect(nv::CRecogRect(-1, nv::CRect(100, 10, 300, 50)));
    auto* ve = new nv::CVerticalEventChunk(local.m_IDGen.GetNewID());
    ve->SetLogicalPos(30000);
    ve->InsertSelfToMeasure(first);
    EXPECT_TRUE(CheckEditRoundTrip(local, [&](nv::CScoreOperator& op) { first->DivideMeasure(5334, second, &op); }));
    EXPECT_EQ(first->GetRecogRect().m_rect, nv::CRect(100, 10, 300, 50));
    EXPECT_EQ(second->GetRecogRect().m_nPage, -1);
    EXPECT_EQ(second->GetRecogRect().m_rect, nv::CRect(0, 0, 0, 0));
}

TEST_F(MeasureDivideTest, JoiningSharesTheWidthAndMergesRectanglesAndRepeatMarks) {
    Build(1, 2);
    // Both measures have symbols on their borders, so that the end of the first and the start of
    // the second fall on the same position after the join.
    Events(Measure(0), {0, 32768});
    Events(Measure(1), {0, 16384, 32768});
    // Bar 0 twice as wide as bar 1: this measure takes two thirds.
    Bar(0)->SetFavouriteWidth(2000);
    Bar(1)->SetFavouriteWidth(1000);
    Measure(0)->SetRepeatLastMeasureDirect(true);
    Measure(0)->SetRecogRect(nv::CRecogRect(1, nv::CRect(100, 20, 200, 60)));
    Measure(1)->SetRecogRect(nv::CRecogRect(1, nv::CRect(200, 10, 320, 50)));
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { Measure(0)->JoinMeasureWith(Measure(1), &op, false); }));
    // The first measure gets 2000 / 3000 of 32768, truncated to 21845. Its end, 32768, lands
    // there, and so does the start of the second. The middle of the second becomes 21845 + 16384 *
    // 10923 / 32768 = 27306, again truncated, and its end stays at 32768.
    EXPECT_EQ(Positions(Measure(0)), (std::vector<int>{0, 21845, 21845, 27306, 32768}));
    // Only the first measure carried the mark. The joined measure also holds what the second one
    // had, so the mark stays only when both measures had it, as in the next test.
    EXPECT_FALSE(Measure(0)->IsRepeatLastMeasure());
    EXPECT_EQ(Measure(0)->GetRecogRect().m_nPage, 1);
    // Both rectangles are on page 1, so the result is the smallest one around them: left 100, top
    // 10, right 320, bottom 60.
    EXPECT_EQ(Measure(0)->GetRecogRect().m_rect, nv::CRect(100, 10, 320, 60));
}

TEST_F(MeasureDivideTest, JoiningKeepsPositionsOrClearsRectanglesOfOtherPages) {
    Build(1, 2);
    // The positions already fit behind each other. The join below passes true as its last
    // argument, which takes them over as they are instead of scaling them by width.
    Events(Measure(0), {1000, 2000});
    Events(Measure(1), {3000});
    Measure(0)->SetRepeatLastMeasureDirect(true);
    Measure(1)->SetRepeatLastMeasureDirect(true);
    Measure(0)->SetRecogRect(nv::CRecogRect(1, nv::CRect(100, 20, 200, 60)));
    Measure(1)->SetRecogRect(nv::CRecogRect(2, nv::CRect(200, 10, 320, 50)));
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { Measure(0)->JoinMeasureWith(Measure(1), &op, true); }));
    EXPECT_EQ(Positions(Measure(0)), (std::vector<int>{1000, 2000, 3000}));
    // The mark survives here because both measures had it.
    EXPECT_TRUE(Measure(0)->IsRepeatLastMeasure());
    // Rectangles on pages 1 and 2 have no common outline, so the joined measure loses its
    // rectangle and its page instead of keeping one of the two.
    EXPECT_EQ(Measure(0)->GetRecogRect().m_nPage, -1);
    EXPECT_EQ(Measure(0)->GetRecogRect().m_rect, nv::CRect(0, 0, 0, 0));
}

// A part whose bars have no favourite width, as only a damaged file can give.
nv::CPart* AddPartOfZeroWidth(CAtomTestDocument& doc) {
    return AddLaidOutPart(doc.m_score, {.bars = 2, .width = 0, .numerator = 0});
}

TEST_F(MeasureDivideTest, JoiningBarsWithoutWidthChangesNothingUnlessPositionsAreKept) {
    nv::CPart* p = AddPartOfZeroWidth(doc);
    CMeasure* first = p->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CMeasure* second = p->GetSystemManager()->GetSystemRef(1)->GetMeasureRef(0);
    // Makes sure the bars really have no width: the shares of the two measures are worked out from
    // this sum, and it must be 0 for the test to mean anything.
    ASSERT_EQ(first->GetFavouriteWidth() + second->GetFavouriteWidth(), 0);
    Events(first, {1000});
    Events(second, {2000});
    const Bytes before = SaveScoreBytes(doc.m_score);
    // Without a width to share, the scaled join has to back out before it moves a symbol, or the
    // second measure's contents would land at meaningless positions. Nothing is recorded either.
    EXPECT_FALSE(Recorded([&](nv::CScoreOperator& op) { first->JoinMeasureWith(second, &op, false); }));
    EXPECT_EQ(SaveScoreBytes(doc.m_score), before);

    // Keeping positions needs no widths, so the same two measures can be joined this way.
    EXPECT_TRUE(Recorded([&](nv::CScoreOperator& op) { first->JoinMeasureWith(second, &op, true); }));
    EXPECT_EQ(Positions(first), (std::vector<int>{1000, 2000}));
}

// A position p goes to from + p * (to - from) / 32768. For the range 16384 to 32768, 8192 becomes
// 16384 + 4096 = 20480.
TEST_F(MeasureDivideTest, ScalingMapsTheWholeWidthOntoTheRange) {
    struct Case {
        int from;
        int to;
        std::vector<int> expected;
    };
    // The third range is empty, so all four symbols fall on 1000, which is the case that tests
    // their order. The last range is the full width and must change nothing.
    const Case cases[] = {
        {0, 16384, {0, 4096, 8192, 16384}},
        {16384, 32768, {16384, 20480, 24576, 32768}},
        {1000, 1000, {1000, 1000, 1000, 1000}},
        {0, 32768, {0, 8192, 16384, 32768}},
    };
    for (const Case& c : cases) {
        CAtomTestDocument local;
        nv::CPart* p = local.AddPart(1, 1);
        CMeasure* measure = p->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
        std::vector<unsigned> ids;
        for (int pos : {0, 8192, 16384, 32768}) {
            auto* ve = new nv::CVerticalEventChunk(local.m_IDGen.GetNewID());
            ve->SetLogicalPos(pos);
            ve->InsertSelfToMeasure(measure);
            ids.push_back(ve->GetID());
        }
        local.m_operator.BeginOperation(0);
        measure->ScaleChunksPositions(c.from, c.to, &local.m_operator);
        local.m_operator.FinishOperation();
        EXPECT_EQ(Positions(measure), c.expected) << c.from << ".." << c.to;
        // Symbols that end at one position keep their order.
        std::vector<unsigned> order;
        for (const nv::CMeasureChunk* chunk : measure->GetChunks())
            order.push_back(chunk->GetID());
        // Equal positions would let a reordering go unseen in the list of positions, so the IDs
        // are compared with the order of insertion.
        EXPECT_EQ(order, ids);
    }
}

TEST_F(MeasureDivideTest, RemovingByKindAndPlace) {
    Build(1, 1);
    CMeasure* measure = Measure(0);
    // Stands at the same position as one of the clefs, so a removal that looked at the place and
    // not at the kind would take it too.
    Event(measure, 8000);
    for (int pos : {0, 8000, 16000, 24000, 32768})
        Clef(measure, pos);
    // Walks the list anew on each call and keeps no pointers, because the symbols change between
    // the checks.
    auto clefPositions = [&] {
        std::vector<int> positions;
        for (const nv::CMeasureChunk* chunk : measure->GetChunks())
            if (chunk->GetTag() == nv::CClefChunk::kTag)
                positions.push_back(chunk->GetLogicalPos());
        return positions;
    };
    // Both ends of the range count.
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) {
        measure->RemoveAllFromRange(&op, nv::CClefChunk::kTag, 8000, 16000, false, false);
    }));
    // Of 0, 8000, 16000, 24000 and 32768, the two that stand exactly on the limits are gone.
    EXPECT_EQ(clefPositions(), (std::vector<int>{0, 24000, 32768}));
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) {
        measure->RemoveAllFromRange(&op, nv::CClefChunk::kTag, -500, 40000, false, true);
    }));
    // The range covers the three clefs that were left, but with true as the last argument only the
    // one at 0 goes.
    EXPECT_EQ(clefPositions(), (std::vector<int>{24000, 32768}));
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { measure->RemoveAll(&op, nv::CClefChunk::kTag, false); }));
    EXPECT_EQ(clefPositions(), std::vector<int>{});
    // The event at 8000 has outlived three removals that covered its position, since each was
    // limited to the clef tag.
    EXPECT_EQ(measure->GetNumVEs(), 1);
}

TEST_F(MeasureDivideTest, RemovingAllButSomeKindsClearsTheRepeatMark) {
    Build(1, 1);
    CMeasure* measure = Measure(0);
    Event(measure, 8000);
    Clef(measure, 0);
    Clef(measure, 12000);
    measure->SetRepeatLastMeasureDirect(true);
    // Lists the tags that stay; symbols of other kinds are removed wherever they stand.
    const std::list<unsigned> keep{nv::CVerticalEventChunk::kTag};
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { measure->RemoveChunksExcept(&op, keep); }));
    EXPECT_EQ(Positions(measure), std::vector<int>{8000});
    // A measure marked as a repeat of the one before would no longer match its edited contents, so
    // the mark goes together with the symbols.
    EXPECT_FALSE(measure->IsRepeatLastMeasure());

    Clef(measure, 4000);
    // The direct form takes no operator, so it records no undo step. A tag limits it to one kind,
    // and 0, as used below, removes symbols of any kind.
    measure->RemoveAllDirect(nv::CClefChunk::kTag);
    EXPECT_EQ(Positions(measure), std::vector<int>{8000});
    measure->RemoveAllDirect(0);
    EXPECT_TRUE(measure->GetChunks().empty());
}

TEST_F(MeasureDivideTest, MovingEverySymbolToAnotherMeasure) {
    Build(1, 2);
    Events(Measure(0), {100, 200});
    Clef(Measure(0), 150);
    const std::vector<Placed> contents = Contents(Measure(0));
    Measure(0)->MoveAllChunksTo(Measure(1));
    EXPECT_TRUE(Measure(0)->GetChunks().empty());
    // IDs and positions are unchanged: the symbols themselves are handed over, not copied.
    EXPECT_EQ(Contents(Measure(1)), contents);
    // Each symbol also points to its measure, so moving the list alone would leave these pointers
    // on the old measure.
    for (const nv::CMeasureChunk* chunk : Measure(1)->GetChunks())
        EXPECT_EQ(chunk->GetParentMeasure(), Measure(1));
}

TEST_F(MeasureDivideTest, CopyingPropertiesAdaptsTheGeometryToOssiaRows) {
    Build(3, 1);
    // Only the middle row is an ossia, so the copies below cross from normal to ossia, from ossia
    // to normal, and between two normal rows.
    part->GetSystemManager()->GetStaffRef(1)->SetStaffType(nv::stOssiaTop);
    CMeasure* normal = Measure(0, 0);
    CMeasure* ossia = Measure(0, 1);
    CMeasure* other = Measure(0, 2);
    normal->SetFavouriteMeasureParamDirect(CMeasure::mpPedalPosition, 0x087FF000);
    normal->SetFavouriteMeasureParamDirect(CMeasure::mpLineCount, 4);
    normal->SetFavouriteMeasureParamDirect(CMeasure::mpLineOffset, 30000);
    normal->SetVisibleDirect(true);
    normal->SetRepeatLastMeasureDirect(true);

    // Distances only: the staff's geometry and the pedal line.
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { normal->CopyPropertiesTo(ossia, &op, true, true); }));
    // An ossia row gets three quarters of the line distance: 609 * 3 / 4 = 456, truncated. The
    // distances above and below shrink to a quarter, 2286 / 4 = 571.
    EXPECT_EQ(ossia->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 456);
    EXPECT_EQ(ossia->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 2286 / 4);
    EXPECT_EQ(ossia->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow), 2286 / 4);
    EXPECT_EQ(ossia->GetFavouriteMeasureParam(CMeasure::mpPedalPosition), 0x087FF000);
    // The source has 4 lines, but this copy does not carry the line count, so the target keeps its
    // default.
    EXPECT_EQ(ossia->GetFavouriteMeasureParam(CMeasure::mpLineCount), CMeasure::kDefaultLineCount);

    // Back to a normal row: scaled up again (truncated twice).
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { ossia->CopyPropertiesTo(other, &op, false, false); }));
    // The way back multiplies by the inverse factors, 456 * 4 / 3 = 608 and 571 * 4 = 2284. Both
    // are a little below the original 609 and 2286, so a copy through an ossia row is not exact.
    EXPECT_EQ(other->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 608);
    EXPECT_EQ(other->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), 571 * 4);

    // Everything, with visibility and the repeat mark.
    other->SetVisibleDirect(false);
    // The target was just hidden, so its visibility afterwards can only come from the source. Both
    // rows are normal here, and the distances arrive unscaled.
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { normal->CopyPropertiesTo(other, &op, true, false); }));
    EXPECT_EQ(other->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 609);
    EXPECT_EQ(other->GetFavouriteMeasureParam(CMeasure::mpLineCount), 4);
    EXPECT_EQ(other->GetFavouriteMeasureParam(CMeasure::mpLineOffset), 30000);
    EXPECT_TRUE(other->IsVisible());
    EXPECT_TRUE(other->IsRepeatLastMeasure());
}

// Trimming spanning symbols of the tests' own kind, through an operator without undo (the kind has no
// re-creation for an undo).
class MeasureTrimTest : public MeasureDivideTest {
protected:
    // Three bars in one row, so the middle bar has a neighbour on each side for ends that have to
    // leave it.
    void SetUp() override { Build(1, 3); }

    CTestSpan* Span(int firstBar, int firstPos, int lastBar, int lastPos) {
        return AddTestSpan(doc.m_IDGen, part->GetSystemManager()->GetStaffRef(0), Measure(firstBar), firstPos,
                           Measure(lastBar), lastPos);
    }
    // Looks for the address in the row's list and never reads through the pointer, so it can also
    // be asked about a symbol that a trim has removed.
    bool Exists(const CTestSpan* span) {
        const auto& spans = part->GetSystemManager()->GetStaffRef(0)->GetLongChunks();
        return std::find(spans.begin(), spans.end(), span) != spans.end();
    }
    // Where an end stands: its bar and position.
    std::pair<int, int> Place(const nv::CLongChunkEnd* end) {
        for (int bar = 0; bar < 3; ++bar)
            if (end->GetParentMeasure() == Measure(bar))
                return {bar, end->GetLogicalPos()};
        // Bar -1 means that the end is in none of the three bars.
        return {-1, end->GetLogicalPos()};
    }

    // Gets a source of IDs but null for the first two arguments, so edits made through it are not
    // put on the document's undo stack. It is built after doc, which belongs to the base class and
    // therefore exists already.
    nv::CScoreOperator op{nullptr, nullptr, &doc.m_IDGen};
};

TEST_F(MeasureTrimTest, EndsMoveNextToTheNotesTheySpan) {
    Events(Measure(0), {2000, 3000});
    CTestSpan* span = Span(0, 1000, 1, 9000);
    Measure(0)->TrimLongChunkEnd(&op, span->GetLeftEnd(), nullptr);
    // A left end goes one unit before the first note, 2000 - 1, so that it still comes ahead of
    // that note in the measure.
    EXPECT_EQ(Place(span->GetLeftEnd()), std::make_pair(0, 1999));

    Events(Measure(1), {4000, 7000});
    Measure(1)->TrimLongChunkEnd(&op, span->GetRightEnd(), nullptr);
    // A right end goes one unit after the last note of its measure, 7000 + 1. The earlier note at
    // 4000 must not be the one chosen.
    EXPECT_EQ(Place(span->GetRightEnd()), std::make_pair(1, 7001));
    EXPECT_TRUE(Exists(span));
}

TEST_F(MeasureTrimTest, EndsWithoutNotesMoveToTheNeighbouringMeasure) {
    // Bar 1 has no notes; the ends go to the first plain symbol of bar 2 and the last of bar 0.
    Events(Measure(0), {5000, 12000});
    // The clef stands before the event at 4000 and must be passed over; otherwise the end would go
    // to 999.
    Clef(Measure(2), 1000);
    Events(Measure(2), {4000});
    CTestSpan* toNext = Span(1, 3000, 2, 20000);
    Measure(1)->TrimLongChunkEnd(&op, toNext->GetLeftEnd(), nullptr);
    // The end has changed its measure as well as its position: from bar 1 to bar 2, at 4000 - 1.
    EXPECT_EQ(Place(toNext->GetLeftEnd()), std::make_pair(2, 3999));

    CTestSpan* toPrev = Span(0, 1000, 1, 3000);
    Measure(1)->TrimLongChunkEnd(&op, toPrev->GetRightEnd(), nullptr);
    // Going back, the last symbol of bar 0 counts and not the first, so the end lands at 12000 + 1
    // and not next to 5000.
    EXPECT_EQ(Place(toPrev->GetRightEnd()), std::make_pair(0, 12001));

    // Without a plain symbol there: the start or the end of that measure.
    CTestSpan* bare = Span(1, 100, 2, 200);
    // Removes by tag, because bar 2 also holds the right ends of the spans made above, and a
    // removal with tag 0 would take symbols of any kind.
    Measure(2)->RemoveAllDirect(nv::CVerticalEventChunk::kTag);
    Measure(2)->RemoveAllDirect(nv::CClefChunk::kTag);
    Measure(1)->TrimLongChunkEnd(&op, bare->GetLeftEnd(), nullptr);
    // With nothing to stand next to, the left end takes position 0 of bar 2, which is still before
    // its right end at 200, so the span stays.
    EXPECT_EQ(Place(bare->GetLeftEnd()), std::make_pair(2, 0));
}

TEST_F(MeasureTrimTest, SymbolsLeftWithNothingToSpanAreDeleted) {
    // Both ends in a measure without notes.
    CTestSpan* empty = Span(1, 1000, 1, 5000);
    // The ends are fetched beforehand because the span may no longer be asked for them once the
    // trim has removed it.
    nv::CLongChunkEnd* left = empty->GetLeftEnd();
    nv::CLongChunkEnd* right = empty->GetRightEnd();
    nv::CScoreObjectList released;
    Measure(1)->TrimLongChunkEnd(&op, left, &released);
    EXPECT_FALSE(Exists(empty));
    EXPECT_TRUE(Measure(1)->GetChunks().empty());
    // A caller that walks over symbols while trimming can learn from this list which pointers to
    // leave alone. It must name the span and both of its ends, not just the end that was passed
    // in.
    EXPECT_NE(std::find(released.begin(), released.end(), empty), released.end());
    EXPECT_NE(std::find(released.begin(), released.end(), left), released.end());
    EXPECT_NE(std::find(released.begin(), released.end(), right), released.end());

    // The first note lies after the other end.
    Events(Measure(0), {6000});
    // Next to the note at 6000 the left end would come to 5999, beyond its own right end at 5000.
    // There is no note between the ends, so the whole span goes.
    CTestSpan* before = Span(0, 1000, 0, 5000);
    Measure(0)->TrimLongChunkEnd(&op, before->GetLeftEnd(), nullptr);
    EXPECT_FALSE(Exists(before));
    // Only the note is left, so both ends have been taken out of the measure along with the span.
    EXPECT_EQ(Positions(Measure(0)), std::vector<int>{6000});
}

TEST_F(MeasureTrimTest, TrimmingFromEitherSideStopsAtTheNotes) {
    Events(Measure(0), {2000, 8000});
    // With notes at 2000 and 8000, this span starts too early, the next lies entirely between the
    // notes, and the last reaches beyond them on both sides.
    CTestSpan* first = Span(0, 500, 0, 7000);
    CTestSpan* inner = Span(0, 3000, 0, 7500);
    CTestSpan* last = Span(0, 1500, 0, 9000);
    Measure(0)->LeftTrimLongSymbols(&op, nullptr);
    EXPECT_EQ(Place(first->GetLeftEnd()), std::make_pair(0, 1999));
    EXPECT_EQ(Place(last->GetLeftEnd()), std::make_pair(0, 1999));
    // The start at 3000 is already after the first note. Trimming only shortens, so it is not
    // pulled out to 1999.
    EXPECT_EQ(Place(inner->GetLeftEnd()), std::make_pair(0, 3000));

    // A released end is left alone.
    nv::CScoreObjectList released;
    // The end is put on the list by hand while it still stands in the measure, to show that the
    // list alone makes the trim skip it.
    released.push_back(last->GetRightEnd());
    Measure(0)->RightTrimLongSymbols(&op, &released);
    EXPECT_EQ(Place(last->GetRightEnd()), std::make_pair(0, 9000));
    released.clear();
    Measure(0)->RightTrimLongSymbols(&op, &released);
    // With the list empty, the same call now moves the end from 9000 to one unit after the last
    // note, 8000 + 1.
    EXPECT_EQ(Place(last->GetRightEnd()), std::make_pair(0, 8001));
    // The end at 7500 is before the last note and stays where it is, as the inner start did on the
    // left side.
    EXPECT_EQ(Place(inner->GetRightEnd()), std::make_pair(0, 7500));
}

TEST_F(MeasureDivideTest, MeasureSettingAtomsRoundTrip) {
    Build(1, 1);
    CMeasure* measure = Measure(0);
    // Each setting is read again after its round trip, so the measure has to be left in the
    // changed state and not in the undone one.
    EXPECT_TRUE(CheckAtomRoundTrip(doc, new nv::COpMeasureMakeRepeatLast(measure, true)));
    EXPECT_TRUE(measure->IsRepeatLastMeasure());
    EXPECT_TRUE(CheckAtomRoundTrip(doc, new nv::COpMeasureParam(measure, CMeasure::mpLineDistance, 500)));
    EXPECT_EQ(measure->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 500);
    EXPECT_TRUE(
        CheckAtomRoundTrip(doc, new nv::COpMeasureRecogRect(measure, nv::CRecogRect(4, nv::CRect(1, 2, 3, 4)))));
    EXPECT_EQ(measure->GetRecogRect().m_nPage, 4);
    // Asks for the opposite of the present visibility, so there is a change to record whatever a
    // new measure starts with.
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { measure->Show(&op, !measure->IsVisible()); }));
}

} // namespace
} // namespace measure_divide_test
} // namespace nvtest
