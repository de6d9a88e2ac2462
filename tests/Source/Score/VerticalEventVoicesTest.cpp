/*
 * Builds small measures through a chord fixture, edits the voice slots of their events and
 * compares slots, draw priorities, positions and voice permutations with values worked out by
 * hand. Many edits run inside a round-trip check, which leaves the edit in effect and undoable;
 * the expectations after it, and the tests that call Undo themselves, depend on that. SlotsOf
 * turns an event into four indices, so that a whole arrangement is compared at once. Where a
 * tracer test needs a neighbouring event to compare with, it places that event and sets up the
 * time positions before asking for a permutation.
 */
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/VoiceAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VoiceTracer.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace nv {
namespace vertical_event_voices_test {
namespace {

using nvtest::CChordFixture;
using nvtest::CheckAtomRoundTrip;
using nvtest::CheckEditRoundTrip;
using nvtest::Slot;
using nvtest::Steps;

constexpr ENF_DURATION H = ENF_DURATION_HALF;
constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;

// What each slot holds: the chunk's place in `chunks` (-1 for an empty slot).
std::vector<int> SlotsOf(const CVerticalEventChunk* ve, const std::vector<CDurationChunk*>& chunks) {
    std::vector<int> out;
    for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s) {
        const CDurationChunk* chunk = ve->GetStem(s);
        // A chunk that sits in the event but is missing from `chunks` reads as -1 too, just like
        // an empty slot, so pass each chunk whose place matters.
        int index = -1;
        for (size_t i = 0; i < chunks.size(); ++i)
            if (chunks[i] == chunk)
                index = static_cast<int>(i);
        out.push_back(index);
        // Checked here so that every arrangement a test looks at also proves that slot and stored
        // voice agree. An edit that moved the pointer but forgot the voice would fail in each test
        // that calls this.
        if (chunk) {
            EXPECT_EQ(chunk->GetVoice(), s) << "a chunk's voice is its slot";
        }
    }
    return out;
}

// An array parameter is only a pointer and comparing pointers would compare addresses, so the four
// entries are copied into a vector that EXPECT_EQ compares by value.
std::vector<int> Perm(const int perm[4]) {
    return {perm[0], perm[1], perm[2], perm[3]};
}

// ChangeStemVoice takes the new slot first and the old one second. The old slot has to match where
// the chunk really is. Starting from c in 0 and d in 2, moving c to 2 swaps them; moving c on to 3
// leaves 2 empty, since nothing was there to swap back.
TEST(VerticalEventVoicesTest, ChangingTheSlotOfAChunk) {
    CChordFixture f;
    CDurationChunk* c = f.Stem(Q, {2});
    CDurationChunk* d = f.Rest(Q);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, c}, {2, d}});
    // The occupant of the new slot takes the old one.
    EXPECT_TRUE(ve->ChangeStemVoice(c, 2, 0));
    EXPECT_EQ(SlotsOf(ve, {c, d}), (std::vector<int>{1, -1, 0, -1}));
    // Into an empty slot, the old one is emptied.
    EXPECT_TRUE(ve->ChangeStemVoice(c, 3, 2));
    EXPECT_EQ(SlotsOf(ve, {c, d}), (std::vector<int>{1, -1, -1, 0}));
    // Refused: a slot outside 0..3, or a chunk that is not where the caller says.
    EXPECT_FALSE(ve->ChangeStemVoice(c, 4, 3));
    // c is in slot 3 by now and slot 0 holds d, so the stated old slot is wrong and the call must
    // not touch d.
    EXPECT_FALSE(ve->ChangeStemVoice(c, 1, 0));
    EXPECT_EQ(SlotsOf(ve, {c, d}), (std::vector<int>{1, -1, -1, 0}));

    // The atom is given only the chunk and its new voice. d goes from 0 to 3 and c, which was
    // there, comes back to 0: the same exchange as in the direct call.
    EXPECT_TRUE(CheckAtomRoundTrip(f, new COpDurationChunkVoice(d, 3)));
    EXPECT_EQ(SlotsOf(ve, {c, d}), (std::vector<int>{0, -1, -1, 1}));
    EXPECT_FALSE(COpDurationChunkVoice::DoIt(d, -1));
}

TEST(VerticalEventVoicesTest, ReorderingAllSlots) {
    CChordFixture f;
    CDurationChunk* a = f.Stem(Q, {2});
    CDurationChunk* b = f.Stem(Q, {6});
    CDurationChunk* r = f.Rest(Q);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, a}, {1, b}, {3, r}});
    // Entry s names the old slot whose chunk moves into slot s. With {1, 2, 3, 0}, slot 0 takes b
    // from 1, slot 1 takes the empty slot 2, slot 2 takes r from 3 and slot 3 takes a from 0.
    const int rotate[4] = {1, 2, 3, 0};
    ve->ReorderVoices(rotate);
    EXPECT_EQ(SlotsOf(ve, {a, b, r}), (std::vector<int>{1, -1, 2, 0}));

    // Anything but a permutation would put one chunk into two slots: refused, nothing changes.
    const int twice[4] = {0, 0, 1, 2};
    EXPECT_FALSE(COpVeReorderVoices::DoIt(ve, twice));
    const int outside[4] = {0, 1, 2, 4};
    EXPECT_FALSE(COpVeReorderVoices::DoIt(ve, outside));
    // The direct call has no result to test, so the unchanged slots below are the evidence that it
    // refuses a repeated entry as well.
    ve->ReorderVoices(twice);
    EXPECT_EQ(SlotsOf(ve, {a, b, r}), (std::vector<int>{1, -1, 2, 0}));

    // Undo applies the inverse permutation.
    EXPECT_TRUE(CheckAtomRoundTrip(f, new COpVeReorderVoices(ve, rotate)));
    EXPECT_EQ(SlotsOf(ve, {a, b, r}), (std::vector<int>{-1, 2, 0, 1}));
    ASSERT_TRUE(f.m_undo.Undo());
    EXPECT_EQ(SlotsOf(ve, {a, b, r}), (std::vector<int>{1, -1, 2, 0}));
}

// The drawing order lists slots, not chunks, from the lowest priority to the highest, so the last
// one listed is drawn on top. Slot 1 is empty and left out, which is why three entries are
// returned. With priorities 5, 2, 3 for slots 0, 2, 3 the order is 2, 3, 0.
TEST(VerticalEventVoicesTest, DrawingOrder) {
    CChordFixture f;
    CDurationChunk* a = f.Stem(Q, {2});
    CDurationChunk* b = f.Stem(Q, {6});
    CDurationChunk* c = f.Rest(Q);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, a}, {2, b}, {3, c}});
    struct Case {
        int a, b, c;
        std::vector<int> order;
    };
    const Case cases[] = {
        {1, 3, 4, {0, 2, 3}},
        {5, 2, 3, {2, 3, 0}},
        {2, 2, 1, {3, 2, 0}}, // the sort swaps, so equal priorities may change places
        {4, 4, 4, {0, 2, 3}},
    };
    for (const Case& t : cases) {
        a->SetDrawPriorityDirect(static_cast<unsigned char>(t.a));
        b->SetDrawPriorityDirect(static_cast<unsigned char>(t.b));
        c->SetDrawPriorityDirect(static_cast<unsigned char>(t.c));
        int order[4] = {-1, -1, -1, -1};
        ASSERT_EQ(ve->GetVoiceDrawingOrder(order), 3);
        EXPECT_EQ(std::vector<int>(order, order + 3), t.order) << t.a << t.b << t.c;
    }
    // All three still have priority 4 from the last case. The chunk in the lowest slot wins the
    // tie; a priority that no chunk has gives null.
    EXPECT_EQ(ve->GetStemByDrawPriority(4), a);
    EXPECT_EQ(ve->GetStemByDrawPriority(9), nullptr);
}

TEST(VerticalEventVoicesTest, EqualStemsJoin) {
    CChordFixture f;
    CStemChunk* a = f.Stem(Q, {2});
    CStemChunk* b = f.Stem(Q, {4, 2});
    CStemChunk* c = f.Stem(Q, {6});
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, a}, {1, b}, {2, c}});
    // The 7 is a marker that the call would not write by itself. It shows which entries are
    // touched: slot 0 becomes 1 because it is still occupied, while the entries of the emptied
    // slots 1 and 2 and of the free slot 3 keep their 7. A caller must therefore clear the array
    // beforehand if it wants zeros.
    int occupied[4] = {7, 7, 7, 7};
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { ve->AutoJoinVoices(&op, occupied); }));
    EXPECT_EQ(SlotsOf(ve, {a}), (std::vector<int>{0, -1, -1, -1}));
    // The step already held by a is not doubled.
    EXPECT_EQ(Steps(a), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(std::vector<int>(occupied, occupied + 4), (std::vector<int>{1, 7, 7, 7}));

    // Different lengths and rests stay apart.
    CStemChunk* half = f.Stem(H, {0});
    CStemChunk* quarter = f.Stem(Q, {3});
    // The half and the quarter differ in length; the quarter stem and the quarter rest agree in
    // length but not in kind. Neither pair may join, so three voices remain and three entries are
    // set.
    CVerticalEventChunk* other = f.Event(f.Measure(), 200, {{0, half}, {1, quarter}, {2, f.Rest(Q)}});
    int none[4] = {0, 0, 0, 0};
    other->AutoJoinVoices(&f.m_operator, none);
    EXPECT_EQ(other->GetVoicesCount(false), 3);
    EXPECT_EQ(std::vector<int>(none, none + 4), (std::vector<int>{1, 1, 1, 0}));
}

TEST(VerticalEventVoicesTest, MovingSelectedChunksIntoAnotherEvent) {
    CChordFixture f;
    CStemChunk* a = f.Stem(Q, {2});
    CVerticalEventChunk* target = f.Event(f.Measure(), 100, a);
    CStemChunk* b = f.Stem(Q, {6});
    CDurationChunk* r = f.Rest(Q);
    CStemChunk* unselected = f.Stem(Q, {8});
    // b stands in slot 0, which a already holds in the target, so keeping the old slot numbers
    // would collide. The moved chunks go into the lowest free slots instead: b into 1 and r into
    // 2. The unselected stem stays in slot 2 of the source and does not close up.
    CVerticalEventChunk* source = f.Event(f.Measure(), 200, {{0, b}, {1, r}, {2, unselected}});
    b->Select();
    r->Select();
    const int priority = b->GetDrawPriority();
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { source->MoveSelectedTo(&op, target); }));
    EXPECT_EQ(SlotsOf(target, {a, b, r}), (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(SlotsOf(source, {unselected}), (std::vector<int>{-1, -1, 0, -1}));
    // The moved chunk is raised by 4 and loses its selection, so a second call would not move it
    // again.
    EXPECT_EQ(b->GetDrawPriority(), priority + 4);
    EXPECT_FALSE(b->IsSelected());
}

TEST(VerticalEventVoicesTest, MovingIntoAFullEventOrAcrossOwnBeamStops) {
    CChordFixture f;
    std::vector<Slot> four;
    for (int s = 0; s < 4; ++s)
        four.push_back({s, f.Stem(Q, {s})});
    CVerticalEventChunk* full = f.Event(f.Measure(), 100, four);
    CStemChunk* x = f.Stem(Q, {6});
    CVerticalEventChunk* source = f.Event(f.Measure(), 200, x);
    x->Select();
    // With no free slot in the target both ways of moving must leave x in its event. Losing the
    // chunk halfway, out of the source but not in the target, is what these expectations guard
    // against.
    source->MoveAllTo(&f.m_operator, full);
    source->MoveSelectedTo(&f.m_operator, full);
    EXPECT_EQ(source->GetStem(0), x);
    EXPECT_EQ(full->GetVoicesCount(false), 4);
    EXPECT_TRUE(x->IsSelected()) << "stopping before the chunk leaves it as it was";

    // A beamed chunk whose beam already has a chunk in the target stays; only its priority changes.
    CChordFixture g;
    CStemChunk* e1 = g.Stem(E, {2});
    CStemChunk* e2 = g.Stem(E, {4});
    CVerticalEventChunk* first = g.Event(g.Measure(), 100, e1);
    CVerticalEventChunk* second = g.Event(g.Measure(), 200, e2);
    g.Beam({e1, e2});
    e2->Select();
    const int priority = e2->GetDrawPriority();
    // Moving e2 would put two chunks of one beam into the same event, so it stays where it is. The
    // null operator shows that the call also works without one, and that the priority is raised
    // before the move is given up.
    second->MoveSelectedTo(nullptr, first);
    EXPECT_EQ(second->GetStem(0), e2);
    EXPECT_EQ(e2->GetDrawPriority(), priority + 4);
}

TEST(VerticalEventVoicesTest, MovingAllChunksKeepsDrawPrioritiesApart) {
    struct Case {
        const char* name;
        bool targetDown;
        bool movedDown;
        int targetPriority; // after the move
        int movedPriority;
    };
    // Both chunks start with the same priority, and afterwards they are 4 apart: 1 and 5. The
    // moved chunk is raised in three of the four direction pairs; only when it points down and the
    // target up is the target's chunk raised instead.
    const Case cases[] = {
        {"both up: the moved one goes on top", false, false, 1, 5},
        {"target down: the moved one goes on top", true, false, 1, 5},
        {"both down", true, true, 1, 5},
        {"only the moved one down: the target goes on top", false, true, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        CStemChunk* t = f.Stem(Q, {2}, !c.targetDown);
        CStemChunk* m = f.Stem(Q, {6}, !c.movedDown);
        CVerticalEventChunk* target = f.Event(f.Measure(), 100, t);
        CVerticalEventChunk* source = f.Event(f.Measure(), 200, m);
        // The expected 1 and 5 hold only if neither chunk starts ahead of the other, so a fixture
        // that gave different priorities should stop the test here.
        ASSERT_EQ(t->GetDrawPriority(), m->GetDrawPriority());
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { source->MoveAllTo(&op, target); }));
        EXPECT_EQ(target->GetVoicesCount(false), 2);
        EXPECT_EQ(source->GetVoicesCount(false), 0);
        EXPECT_EQ(t->GetDrawPriority(), c.targetPriority);
        EXPECT_EQ(m->GetDrawPriority(), c.movedPriority);
    }
}

TEST(VerticalEventVoicesTest, SplittingSelectedChunksIntoEventsOfTheirOwn) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    f.Event(m, 8192, f.Stem(Q, {0}));
    CStemChunk* a = f.Stem(Q, {2});
    CStemChunk* b = f.Stem(Q, {4});
    CStemChunk* c = f.Stem(Q, {6});
    CVerticalEventChunk* ve = f.Event(m, 16384, {{0, a}, {1, b}, {2, c}});
    f.Event(m, 24576, f.Stem(Q, {8}));
    // Drawn c, a, b: that is the order in which they are spread.
    c->SetDrawPriorityDirect(1);
    a->SetDrawPriorityDirect(2);
    b->SetDrawPriorityDirect(3);
    for (CStemChunk* s : {a, b, c})
        s->Select();
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { ve->UnconnectSelected(&op); }));
    // A null chunk marks an event whose contents are not looked at. The three new events lie 1820
    // apart (13653, 15473, 17293), between the neighbours at 8192 and 24576. The original event
    // stays at 16384, now empty, and so falls between a and b.
    const std::vector<std::pair<int, CDurationChunk*>> expected = {{8192, nullptr},  {13653, c}, {15473, a},
                                                                   {16384, nullptr}, {17293, b}, {24576, nullptr}};
    std::vector<int> positions;
    // Measures hold other kinds of chunks too, so the tag picks out the events. The positions are
    // compared in stored order, which also proves that the new events were put in at their sorted
    // places.
    for (const CMeasureChunk* chunk : m->GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            positions.push_back(chunk->GetLogicalPos());
    EXPECT_EQ(positions, (std::vector<int>{8192, 13653, 15473, 16384, 17293, 24576}));
    for (const auto& [pos, chunk] : expected) {
        if (chunk) {
            EXPECT_EQ(chunk->GetLogicalPos(), pos);
        }
    }
    EXPECT_EQ(ve->GetVoicesCount(false), 0);
}

TEST(VerticalEventVoicesTest, SwappingSelectedStems) {
    struct Case {
        const char* name;
        int pa, pb, pc; // priorities before
        int shiftA, shiftB;
        int ea, eb, ec; // after
    };
    // Exchanging equal priorities would change nothing, so in that case one of the two gets 4
    // more: 2 and 2 become 6 and 2. The horizontal shift decides which. With shifts 4 and 0 the
    // second stem is shifted less, and it is the one that goes up to 6.
    const Case cases[] = {
        {"different priorities are exchanged", 1, 3, 9, 0, 0, 3, 1, 9},
        {"equal: the first moves up when the second is not shifted less", 2, 2, 9, 0, 0, 6, 2, 9},
        {"equal: the second moves up when it is shifted less", 2, 2, 9, 4, 0, 2, 6, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        CStemChunk* a = f.Stem(Q, {2});
        CStemChunk* b = f.Stem(Q, {4});
        CStemChunk* third = f.Stem(Q, {6});
        // The third stem is last in slot order and has its own priority 9, so any part it took in
        // the swap would show.
        CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, a}, {1, b}, {3, third}});
        a->SetDrawPriorityDirect(static_cast<unsigned char>(c.pa));
        b->SetDrawPriorityDirect(static_cast<unsigned char>(c.pb));
        third->SetDrawPriorityDirect(static_cast<unsigned char>(c.pc));
        a->SetHorizontalShift(c.shiftA);
        b->SetHorizontalShift(c.shiftB);
        // With three selected only the first two take part.
        for (CStemChunk* s : {a, b, third})
            s->Select();
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { ve->SwapStems(&op); }));
        EXPECT_EQ(a->GetDrawPriority(), c.ea);
        EXPECT_EQ(b->GetDrawPriority(), c.eb);
        EXPECT_EQ(third->GetDrawPriority(), c.ec);
    }
}

TEST(VerticalEventVoicesTest, HalfBeamDirectionOfSelectedStems) {
    CChordFixture f;
    CStemChunk* a = f.Stem(E, {2});
    CStemChunk* b = f.Stem(E, {6});
    CDurationChunk* r = f.Rest(E);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, a}, {1, b}, {2, r}});
    a->Select();
    r->Select();
    // The rest is selected as well, to show that a chunk without a half beam is passed over. b is
    // not selected and keeps its 1, so the 0 of a comes from this call.
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { ve->HalfBeamDirection(&op); }));
    EXPECT_EQ(a->GetHalfBeamDirection(), 0);
    EXPECT_EQ(b->GetHalfBeamDirection(), 1);
}

TEST(VerticalEventVoicesTest, MovingAChunkToAnotherEventAndBack) {
    CChordFixture f;
    CStemChunk* a = f.Stem(Q, {2});
    CVerticalEventChunk* first = f.Event(f.Measure(), 100, {{0, a}});
    CDurationChunk* r = f.Rest(Q);
    // r starts in slot 2 while slot 1 of its event is free. Moving it takes the lowest free slot
    // of the other event, which is 1. Undo has to put back the recorded slot 2; looking for the
    // lowest free slot again would give 1.
    CVerticalEventChunk* second = f.Event(f.Measure(), 200, {{2, r}, {0, f.Stem(Q, {4})}});
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { r->ChangeVe(&op, first); }));
    EXPECT_EQ(first->GetStem(1), r);
    ASSERT_TRUE(f.m_undo.Undo());
    EXPECT_EQ(second->GetStem(2), r) << "back in its first event and old slot";
    EXPECT_EQ(r->GetVoice(), 2);
}

TEST(VerticalEventVoicesTest, MovingAnEventTakesTheTupletAnchorsAlong) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    CVerticalEventChunk* first = f.Event(m, 8000, f.Stem(E, {2}));
    f.Event(m, 12000, f.Stem(E, {3}));
    CVerticalEventChunk* last = f.Event(m, 16000, f.Stem(E, {4}));
    CVerticalEventChunk* after = f.Event(m, 20000, f.Stem(E, {5}));
    // The anchors lie one unit outside the outer events, at 7999 and 16001, so that the three
    // stems between them belong to the tuplet. They have to keep that distance when an outer event
    // moves: 9000 gives 8999 and 15000 gives 15001. An anchor left behind could end up on the
    // wrong side of its event.
    CTupletChunkData* tuplet = CTupletChunkData::Create(nullptr, m, 7999, m, 16001);
    ASSERT_NE(tuplet, nullptr);
    tuplet->CheckMeasures();
    ASSERT_EQ(tuplet->GetNumStems(), 3);

    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) {
        first->MoveTo(&op, 9000);
        last->MoveTo(&op, 15000);
    }));
    EXPECT_EQ(first->GetLogicalPos(), 9000);
    EXPECT_EQ(tuplet->GetLeftEnd()->GetLogicalPos(), 8999);
    EXPECT_EQ(tuplet->GetRightEnd()->GetLogicalPos(), 15001);
    // An event outside the tuplet moves alone.
    after->MoveTo(nullptr, 21000);
    EXPECT_EQ(tuplet->GetRightEnd()->GetLogicalPos(), 15001);
}

TEST(VerticalEventVoicesTest, NeighbouringEventsAlongTheRow) {
    CChordFixture f(1, 3);
    CVerticalEventChunk* a = f.Event(f.Measure(0), 100, f.Stem(Q, {2}));
    CVerticalEventChunk* grace = f.Event(f.Measure(0), 200, f.Stem(E, {2}));
    grace->SetGraceTypeDirect(GRACE_ACCIACCATURA);
    CVerticalEventChunk* b = f.Event(f.Measure(2), 100, f.Stem(Q, {2}));
    // The first argument keeps the search inside the measure, the second skips grace events. With
    // both set nothing is left after a, since the only other event of its measure is the grace
    // one.
    EXPECT_EQ(a->GetNextVE(true, false), grace);
    EXPECT_EQ(a->GetNextVE(true, true), nullptr);
    EXPECT_EQ(a->GetNextVE(false, true), b) << "across the empty middle measure";
    EXPECT_EQ(b->GetPrevVE(false, false), grace);
    EXPECT_EQ(b->GetPrevVE(false, true), a);
    EXPECT_EQ(b->GetPrevVE(true, false), nullptr);
    // An event that belongs to no measure has no row to search, and the answer is null.
    CVerticalEventChunk detached(999);
    EXPECT_EQ(detached.GetNextVE(false, false), nullptr);
}

// --- the voice tracer ---

TEST(VoiceTracerTest, FirstEventOfAMeasureTakesTheDefaultOrder) {
    CChordFixture f;
    CStemChunk* low = f.Stem(Q, {1});
    CStemChunk* high = f.Stem(Q, {7});
    CStemChunk* fixed = f.Stem(Q, {9});
    fixed->SetPermanentVoice(2);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, low}, {1, high}, {2, fixed}});
    int perm[4] = {};
    CVoiceTracer tracer;
    // The highest stem of all, on step 9, is the fixed one, so ordering by height alone would put
    // it into slot 0. The free stems share slots 0 and 1: the stem on step 7 comes first, taken
    // from old slot 1.
    EXPECT_EQ(tracer.ReorderVoices(ve, perm), 1);
    // The fixed stem keeps its slot; the highest free stem goes into the lowest free slot, the empty slot last.
    EXPECT_EQ(Perm(perm), (std::vector<int>{1, 0, 2, 3}));
    ve->ReorderVoices(nullptr, false);
    EXPECT_EQ(SlotsOf(ve, {low, high, fixed}), (std::vector<int>{1, 0, 2, -1}));
}

TEST(VoiceTracerTest, EqualHeightsPutTheStemPointingUpFirst) {
    CChordFixture f;
    CStemChunk* down = f.Stem(Q, {5}, false);
    CStemChunk* up = f.Stem(Q, {5}, true);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, down}, {1, up}});
    int perm[4] = {};
    // Down stands in slot 0 and up in slot 1, so keeping the order for equal heights would give
    // the identity and fail.
    CVoiceTracer::GenerateDefaultPerm(ve, perm);
    EXPECT_EQ(Perm(perm), (std::vector<int>{1, 0, 2, 3}));
}

TEST(VoiceTracerTest, VoicesContinueByPitchDistance) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    f.Event(m, 100, {{0, f.Stem(Q, {8})}, {1, f.Stem(Q, {0})}});
    CStemChunk* lowNow = f.Stem(Q, {1});
    CStemChunk* highNow = f.Stem(Q, {7});
    CVerticalEventChunk* ve = f.Event(m, 200, {{0, lowNow}, {1, highNow}});
    // The tracer ranks the previous voices by where they end in time, so the time positions must
    // be set up before the snapshots are taken.
    m->SetupTimePositions(false);

    auto reference = CVoiceTracer::CreatePreviousVoicesStruct(ve);
    ASSERT_EQ(reference->GetCount(), 2);
    CVoicesStruct identity(ve, nullptr);
    const int swap[4] = {1, 0, 2, 3};
    CVoicesStruct swapped(ve, swap);
    // The distance is the square of the difference in steps. Voice 0 was on step 8: the stem on
    // step 1 gives 7 * 7 = 49, the one on step 7 gives 1.
    EXPECT_EQ(reference->GetPosition(0)->Dist(identity.GetPosition(0)), 49);
    EXPECT_EQ(reference->GetPosition(0)->Dist(swapped.GetPosition(0)), 1);
    // Both previous voices end together: the same time priority (index 2 of the sorted ends, less 1).
    EXPECT_EQ(reference->GetPosition(0)->GetTimePriority(), 1);
    EXPECT_EQ(reference->GetPosition(1)->GetTimePriority(), 1);
    int defaultPerm[4];
    CVoiceTracer::GenerateDefaultPerm(ve, defaultPerm);
    // Both candidates share this part, so the rest decides, and the lower value wins. Each
    // distance counts ten times: 49 + 49 makes 980 for the identity against 20 for the swap. The
    // extra 2 falls on the identity alone, whose order differs from the default one in two places.
    const int common = 2 * 100000 + 2 * 10000000;
    EXPECT_EQ(CVoiceTracer::EvaluateMatchValue(reference.get(), &identity, defaultPerm), common + 490 + 490 + 2);
    EXPECT_EQ(CVoiceTracer::EvaluateMatchValue(reference.get(), &swapped, defaultPerm), common + 10 + 10);

    int perm[4] = {};
    CVoiceTracer tracer;
    tracer.ReorderVoices(ve, perm);
    EXPECT_EQ(Perm(perm), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { ve->ReorderVoices(&op, true); }));
    EXPECT_EQ(SlotsOf(ve, {lowNow, highNow}), (std::vector<int>{1, 0, -1, -1}));
}

TEST(VoiceTracerTest, FixedVoicesLimitTheCandidates) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    f.Event(m, 100, {{0, f.Stem(Q, {8})}, {1, f.Stem(Q, {0})}});
    CStemChunk* low = f.Stem(Q, {1});
    CStemChunk* high = f.Stem(Q, {7});
    // By pitch the two would be swapped, as in the test before. The fixed voices must win over the
    // closer match, and no candidate may place either stem elsewhere.
    low->SetPermanentVoice(0);
    high->SetPermanentVoice(1);
    CVerticalEventChunk* ve = f.Event(m, 200, {{0, low}, {1, high}});
    m->SetupTimePositions(false);
    int perm[4] = {};
    CVoiceTracer tracer;
    tracer.ReorderVoices(ve, perm);
    EXPECT_EQ(Perm(perm), (std::vector<int>{0, 1, 2, 3}));
    for (const auto& candidate : tracer.GetCandidates()) {
        EXPECT_EQ(candidate->GetPosition(0)->GetChunk(), low);
        EXPECT_EQ(candidate->GetPosition(1)->GetChunk(), high);
    }

    // A stem in the middle of a beam of voice 2 can only stand in position 2.
    CChordFixture g;
    CMeasure* gm = g.Measure();
    g.Event(gm, 100, {{0, g.Stem(Q, {8})}, {2, g.Stem(Q, {0})}});
    CStemChunk* e1 = g.Stem(E, {1});
    CStemChunk* e2 = g.Stem(E, {1});
    g.Event(gm, 200, {{2, e1}});
    CVerticalEventChunk* middle = g.Event(gm, 300, {{2, e2}, {0, g.Stem(Q, {9})}});
    g.Beam({e1, e2});
    g.Event(gm, 400, {{2, g.Stem(E, {1})}});
    gm->SetupTimePositions(false);
    CVoiceTracer beamTracer;
    beamTracer.ReorderVoices(middle, perm);
    // Position 2 may be empty in a wrong candidate; reading it as null makes the comparison fail
    // instead of crashing the test.
    for (const auto& candidate : beamTracer.GetCandidates())
        EXPECT_EQ(candidate->GetPosition(2) ? candidate->GetPosition(2)->GetChunk() : nullptr, e2);
    EXPECT_EQ(perm[2], 2);
}

TEST(VoiceTracerTest, GraceEventsFollowTheNextEvent) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    // At the end of the row: the default order.
    CStemChunk* low = f.Stem(E, {1});
    CStemChunk* high = f.Stem(E, {7});
    CVerticalEventChunk* grace = f.Event(m, 100, {{0, low}, {1, high}});
    grace->SetGraceTypeDirect(GRACE_APPOGGIATURA);
    int perm[4] = {};
    CVoiceTracer tracer;
    tracer.ReorderVoices(grace, perm);
    EXPECT_EQ(Perm(perm), (std::vector<int>{1, 0, 2, 3}));

    // Before an event whose voice 0 is low and voice 1 high, the grace voices keep that order.
    f.Event(m, 200, {{0, f.Stem(Q, {0})}, {1, f.Stem(Q, {8})}});
    // An event has been added since the first trace, so the time positions are set up again, and a
    // fresh tracer is used.
    m->SetupTimePositions(false);
    CVoiceTracer again;
    again.ReorderVoices(grace, perm);
    EXPECT_EQ(Perm(perm), (std::vector<int>{0, 1, 2, 3}));
}

TEST(VerticalEventVoicesTest, CanBeMovedToCorrectsARefusedPositionWithoutMoving) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    CVerticalEventChunk* a = f.Event(m, 8192, f.Stem(ENF_DURATION_QUARTER, {2}));
    CVerticalEventChunk* b = f.Event(m, 16384, f.Stem(ENF_DURATION_QUARTER, {3}));
    CVerticalEventChunk* c = f.Event(m, 24576, f.Stem(ENF_DURATION_QUARTER, {4}));
    const int nw = m->GetNoteheadWidthInLogicalUnits_Current();
    // The space kept between two events is one and a quarter notehead widths, plus the left side
    // of the later event, which is counted in quarter widths. With a width of 400 and a left size
    // of 2 that is 500 + 200 = 700. The integer divisions must be written as here, or the expected
    // positions may be off by a unit.
    const int gap = std::max(nw + nw / 4, 1);
    ASSERT_LT(gap + b->CalculateLeftSize() * nw / 4, 8192) << "the neighbours must leave room";

    // -5 is no valid position; it is set again before each refused call so that a leftover value
    // cannot pass for a corrected one.
    int p = -5;
    EXPECT_FALSE(a->CanBeMovedTo(0, &p));
    EXPECT_GE(p, 1);
    // Right onto the successor: it stops before the successor's left side.
    p = -5;
    EXPECT_FALSE(b->CanBeMovedTo(30000, &p));
    EXPECT_EQ(p, 24576 - (gap + c->CalculateLeftSize() * nw / 4));
    // Left onto the predecessor: it stops after it by its own left side.
    p = -5;
    EXPECT_FALSE(b->CanBeMovedTo(1000, &p));
    EXPECT_EQ(p, 8192 + gap + b->CalculateLeftSize() * nw / 4);
    // An accepted position is written to p too, unchanged, so a caller can use p in either case.
    // The pointer may also be null when only the answer matters.
    EXPECT_TRUE(b->CanBeMovedTo(16000, &p));
    EXPECT_EQ(p, 16000);
    EXPECT_FALSE(b->CanBeMovedTo(1000, nullptr));

    EXPECT_EQ(a->GetLogicalPos(), 8192);
    EXPECT_EQ(b->GetLogicalPos(), 16384);
    EXPECT_EQ(c->GetLogicalPos(), 24576);
    // Asking must stay free of side effects: no event has moved and nothing has been put on the
    // undo stack.
    EXPECT_EQ(f.m_undo.GetUndoStackLength(), 0);

    EXPECT_TRUE(b->HasContents());
    CVerticalEventChunk empty(f.m_IDGen.GetNewID());
    EXPECT_FALSE(empty.HasContents());
}

} // namespace
} // namespace vertical_event_voices_test
} // namespace nv
