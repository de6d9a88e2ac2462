/*
 * Checks how a measure handles the voices of its vertical events: which of the four slots are in
 * use, how a walk moves from chunk to chunk, and what the edits on voices, stems and alignment
 * leave behind. Each test builds a fixture, places chunks in numbered slots of events at given
 * positions, then compares pointers, voices, positions or slot occupancy with written-out values.
 * Most edits run as a lambda inside CheckEditRoundTrip. The assertions after it describe the
 * edited state, so they rely on the edit being in force when that helper returns.
 */
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/Source/Score/MeasureSemanticsTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace measure_voices_test {
namespace {

using nvtest::CMeasureFixture;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;
constexpr ENF_DURATION H = ENF_DURATION_HALF;

TEST(MeasureVoicesTest, VoicesInUse) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    // The nines show that GetVoices writes all four entries: a slot it skipped would still hold 9
    // instead of 0.
    int voices[4] = {9, 9, 9, 9};
    m->GetVoices(voices);
    EXPECT_EQ(std::vector<int>(voices, voices + 4), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(m->GetVoicesCount(), 0);

    // A rest uses its voice just as a stem does, so slots 0 and 2 give the flags 1, 0, 1, 0 and a
    // count of 2.
    f.Event(m, 100, {{0, f.Stem(Q)}});
    f.Event(m, 200, {{2, f.Rest(Q)}});
    m->GetVoices(voices);
    EXPECT_EQ(std::vector<int>(voices, voices + 4), (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(m->GetVoicesCount(), 2);
    // Voice numbers outside the four slots are never in use.
    const struct {
        int voice;
        bool contained;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}, {-1, false}, {1 << 30, false}};
    for (const auto& c : cases)
        EXPECT_EQ(m->ContainsVoice(c.voice), c.contained) << c.voice;
}

TEST(MeasureVoicesTest, ChunksOfOneVoiceBeforeAndAfter) {
    CMeasureFixture f;
    CMeasure* m = f.Measure();
    // Voice 0 runs through all four events as a0, b0, c0, d0. Voice 1 has only a1 in the first
    // event and the rest c1 in the third. The expected neighbours below are read off this grid.
    CDurationChunk* a0 = f.Stem(Q);
    CDurationChunk* a1 = f.Stem(Q);
    f.Event(m, 100, {{0, a0}, {1, a1}});
    CDurationChunk* b0 = f.Stem(Q);
    f.Event(m, 200, {{0, b0}});
    CDurationChunk* c0 = f.Stem(Q);
    CDurationChunk* c1 = f.Rest(Q);
    f.Event(m, 300, {{0, c0}, {1, c1}});
    CDurationChunk* d0 = f.Stem(Q);
    f.Event(m, 400, {{0, d0}});

    // One search start with the chunks expected after and before it in the given voice; a null
    // expectation means that the search finds nothing.
    struct Case {
        const char* name;
        CDurationChunk* from;
        int voice;
        CDurationChunk* next;
        CDurationChunk* prev;
    };
    // A null start enters from outside the measure: forwards from the first event, backwards from
    // the last. Voice 0 therefore gives a0 and d0, and voice 1 gives a1 and c1.
    const Case cases[] = {
        {"from the start, the first event counts", nullptr, 0, a0, d0},
        {"voice 1 skips events without it and may give a rest", a1, 1, c1, nullptr},
        {"from another voice's chunk of the event", b0, 1, c1, a1},
        {"from the start in voice 1", nullptr, 1, a1, c1},
        {"an unused voice", nullptr, 3, nullptr, nullptr},
        {"last in its voice", d0, 0, nullptr, c0},
        {"a voice number beyond the slots", a0, 4, nullptr, nullptr},
        {"a negative voice number", a0, -1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m->FindNextStemInVoice(c.from, c.voice), c.next);
        EXPECT_EQ(m->FindPrevStemInVoice(c.from, c.voice), c.prev);
        if (!c.from)
            continue;
        // Both results start out as a0, so that a neighbour that does not exist must be
        // overwritten with null; a value left alone would show up as a0.
        CDurationChunk* prev = a0;
        CDurationChunk* next = a0;
        m->FindNeighbours(c.from, c.voice, prev, next);
        EXPECT_EQ(prev, c.prev);
        EXPECT_EQ(next, c.next);
    }
    // A chunk of another measure finds nothing.
    CMeasureFixture g;
    // The stranger stands at 100, just like the first event of m. A search that compared positions
    // instead of the chunks themselves would wrongly answer b0.
    CDurationChunk* stranger = g.Stem(Q);
    g.Event(g.Measure(), 100, stranger);
    EXPECT_EQ(m->FindNextStemInVoice(stranger, 0), nullptr);
    EXPECT_EQ(m->FindPrevStemInVoice(stranger, 0), nullptr);
    EXPECT_EQ(m->GetNextStem(stranger), nullptr);

    // The next chunk: within the event, then the first of the following event only.
    EXPECT_EQ(m->GetNextStem(nullptr), a0);
    EXPECT_EQ(m->GetNextStem(a0), a1);
    EXPECT_EQ(m->GetNextStem(a1), b0);
    // This walk crosses voices: c1 is the last chunk of its event in voice 1, and the next one is
    // d0 in voice 0.
    EXPECT_EQ(m->GetNextStem(c1), d0);
    EXPECT_EQ(m->GetNextStem(d0), nullptr);
    CMeasureFixture empty;
    EXPECT_EQ(empty.Measure()->GetNextStem(nullptr), nullptr);
}

using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;

// The vertical events of a measure in list order.
std::vector<CVerticalEventChunk*> EventsOf(const CMeasure* m) {
    std::vector<CVerticalEventChunk*> events;
    // The tag is tested first because the static_cast below is only valid for vertical events, and
    // the list holds plain measure chunks.
    for (CMeasureChunk* chunk : m->GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

TEST(MeasureVoicesTest, AutoStemDirsFlipsTheStemsOfVoicesOneAndThree) {
    CChordFixture f;
    std::vector<CStemChunk*> stems;
    std::vector<nvtest::Slot> filled;
    for (int s = 0; s < 4; ++s) {
        stems.push_back(f.Stem(Q, {2 * s}));
        filled.push_back({s, stems.back()});
    }
    f.Event(f.Measure(), 100, filled);
    CStemChunk* lone = f.Stem(Q, {3});
    // A stem with only a rest beside it is still turned, so the direction follows from the slot
    // and not from how many stems share the event.
    f.Event(f.Measure(), 200, {{0, f.Rest(Q)}, {1, lone}});
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { f.Measure()->AutoStemDirs(&op); }));
    // The sign of the length carries the direction and the size stays at the default, so slots 0
    // to 3 alternate between plus and minus.
    const int up = CStemChunk::kDefaultLength;
    std::vector<int> lengths;
    for (const CStemChunk* stem : stems)
        lengths.push_back(stem->GetStemLength());
    EXPECT_EQ(lengths, (std::vector<int>{up, -up, up, -up}));
    EXPECT_EQ(lone->GetStemLength(), -up);
}

TEST(MeasureVoicesTest, RenumberingRunsOnThroughTheRow) {
    // In each measure one event whose slot 0 holds the lower stem: the default order puts the higher one first.
    struct Row {
        // Fills bars 0 to 2, so the fixture needs at least three measures.
        explicit Row(CChordFixture& f) {
            for (int bar = 0; bar < 3; ++bar) {
                low.push_back(f.Stem(Q, {1}));
                high.push_back(f.Stem(Q, {7}));
                f.Event(f.Measure(bar), 100, {{0, low.back()}, {1, high.back()}});
            }
        }
        // Per bar: whether the higher stem stands in slot 0.
        std::vector<bool> Renumbered() const {
            std::vector<bool> out;
            for (const CStemChunk* stem : high)
                out.push_back(stem->GetVoice() == 0);
            return out;
        }
        std::vector<CStemChunk*> low, high;
    };
    {
        CChordFixture f(1, 3);
        Row row(f);
        // AutoVoices changes bar 1 alone. ReorderVoices, started from the same bar, leaves bar 1
        // as it already is, goes on to bar 2 and does not reach back to bar 0. Both take effect
        // without an operator.
        f.Measure(1)->AutoVoices(nullptr);
        EXPECT_EQ(row.Renumbered(), (std::vector<bool>{false, true, false}));
        f.Measure(1)->ReorderVoices(nullptr, false, false);
        EXPECT_EQ(row.Renumbered(), (std::vector<bool>{false, true, true}));
    }
    {
        CChordFixture f(1, 3);
        Row row(f);
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { f.Measure(0)->ReorderVoices(&op, false, false); }));
        EXPECT_EQ(row.Renumbered(), (std::vector<bool>{true, true, true}));
        // The lower stem has taken slot 1 in the last bar, so the two really changed places.
        EXPECT_EQ(row.low[2]->GetVoice(), 1);
    }
}

TEST(MeasureVoicesTest, SwapStemsAndHalfBeamDirectionOnlyWhereSomethingIsSelected) {
    CChordFixture f;
    CStemChunk* a = f.Stem(E, {2});
    CStemChunk* b = f.Stem(E, {6});
    f.Event(f.Measure(), 100, {{0, a}, {1, b}});
    CStemChunk* c = f.Stem(E, {2});
    CStemChunk* d = f.Stem(E, {6});
    f.Event(f.Measure(), 200, {{0, c}, {1, d}});
    a->Select();
    b->Select();
    // Both edits share one lambda, so the round trip covers them together.
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) {
        f.Measure()->SwapStems(&op);
        f.Measure()->HalfBeamDirection(&op);
    }));
    // The unselected c shows what slot 0 holds untouched: draw priority 1 and half beam direction
    // 1. Its selected counterpart a ends with 2 and 0.
    EXPECT_EQ(a->GetDrawPriority(), 2);
    EXPECT_EQ(b->GetDrawPriority(), 1);
    EXPECT_EQ(c->GetDrawPriority(), 1);
    EXPECT_EQ(a->GetHalfBeamDirection(), 0);
    EXPECT_EQ(c->GetHalfBeamDirection(), 1);
}

TEST(MeasureVoicesTest, EventsFollowTheTimesOfAReferenceMeasure) {
    CChordFixture f(2, 1);
    CMeasure* reference = f.Measure(0, 0);
    f.Event(reference, 2000, f.Stem(Q, {2}));
    f.Event(reference, 10000, f.Stem(Q, {2}));
    f.Event(reference, 18000, f.Stem(H, {2}));
    CMeasure* m = f.Measure(0, 1);
    // All four positions lie between the reference's first two, 2000 and 10000, so the expected
    // result can only come from matching times.
    for (int pos : {5000, 6000, 7000, 8000})
        f.Event(m, pos, f.Stem(Q, {2}));
    // The mapping goes by time, so both measures get their times first. The quarters of m start at
    // 0, 1/4, 1/2 and 3/4 of the bar; the reference has events at the first three, whose positions
    // are taken over as they are.
    reference->SetupTimePositions(false);
    m->SetupTimePositions(false);
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { m->SetupLogicalPositions(&op, reference); }));
    std::vector<int> positions;
    for (const CVerticalEventChunk* ve : EventsOf(m))
        positions.push_back(ve->GetLogicalPos());
    // The last time lies between the reference's last event and the bar's end: 18000 + (32768 - 18000) / 2.
    EXPECT_EQ(positions, (std::vector<int>{2000, 10000, 18000, 25384}));
}

// Per event of the measure: its occupied slots, as a string of slot digits ("01" for slots 0 and 1).
std::vector<std::string> Occupancy(const CMeasure* m) {
    // An event with no chunks adds an empty string, so one that an edit failed to remove would
    // still be seen in the comparison.
    std::vector<std::string> out;
    for (const CVerticalEventChunk* ve : EventsOf(m)) {
        std::string slotsUsed;
        for (int s = 0; s < CVerticalEventChunk::kNumSlots; ++s)
            if (ve->GetStem(s))
                slotsUsed += static_cast<char>('0' + s);
        out.push_back(slotsUsed);
    }
    return out;
}

TEST(MeasureVoicesTest, RemovingAVoiceTakesEventsLeftEmptyAlong) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    f.Event(m, 100, {{0, f.Stem(Q, {2})}, {1, f.Stem(Q, {6})}});
    f.Event(m, 200, {{1, f.Rest(Q)}});
    f.Event(m, 300, {{0, f.Stem(Q, {3})}, {2, f.Stem(Q, {5})}});
    // The vector type is spelled out because Event also takes a single chunk, for which bare
    // braces could mean a null pointer.
    f.Event(m, 400, std::vector<nvtest::Slot>{});
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { m->RemoveVoice(&op, 1); }));
    // The event with nothing in slot 1 and nothing else goes too.
    EXPECT_EQ(Occupancy(m), (std::vector<std::string>{"0", "02"}));
    // A voice number beyond the slots changes nothing.
    m->RemoveVoice(&f.m_operator, 7);
    EXPECT_EQ(Occupancy(m), (std::vector<std::string>{"0", "02"}));
}

TEST(MeasureVoicesTest, JoiningSelectedEventsIntoTheFirst) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    std::vector<CStemChunk*> selected;
    // The three stems all start in slot 0 of their own events, so joining has to give them new
    // voices: the first event ends as "012". The two emptied events disappear, and the unselected
    // one at 400 stays.
    for (int i = 0; i < 3; ++i) {
        selected.push_back(f.Stem(Q, {2 * i}));
        f.Event(m, 100 * (i + 1), selected.back());
    }
    f.Event(m, 400, f.Stem(Q, {7}));
    for (CStemChunk* stem : selected)
        stem->Select();
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { m->VerticalAlignment_join(&op); }));
    EXPECT_EQ(Occupancy(m), (std::vector<std::string>{"012", "0"}));

    // An event that already uses four voices takes nothing more.
    CChordFixture g;
    CMeasure* gm = g.Measure();
    std::vector<nvtest::Slot> four;
    for (int s = 0; s < 4; ++s)
        four.push_back({s, g.Stem(Q, {s})});
    g.Event(gm, 100, four);
    CStemChunk* next = g.Stem(Q, {8});
    g.Event(gm, 200, next);
    // One selected chunk is enough to make the full event the target. The chunk at 200 then finds
    // no free slot and keeps its own event.
    four.front().second->Select();
    next->Select();
    gm->VerticalAlignment_join(&g.m_operator);
    EXPECT_EQ(Occupancy(gm), (std::vector<std::string>{"0123", "0"}));
}

TEST(MeasureVoicesTest, SplittingSelectedChunksOffTheirEvents) {
    CChordFixture f;
    CMeasure* m = f.Measure();
    CStemChunk* a = f.Stem(Q, {2});
    CStemChunk* b = f.Stem(Q, {6});
    f.Event(m, 16384, {{0, a}, {1, b}, {2, f.Stem(Q, {9})}});
    CStemChunk* alone = f.Stem(Q, {4});
    f.Event(m, 24576, alone);
    for (CStemChunk* stem : {a, b, alone})
        stem->Select();
    // a and b each get an event of their own in front of the old one, where b moves from slot 1 to
    // slot 0. The unselected stem keeps slot 2.
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { m->VerticalAlignment_split(&op); }));
    // The event keeps its unselected chunk; an event of one voice is left alone.
    EXPECT_EQ(Occupancy(m), (std::vector<std::string>{"0", "0", "2", "0"}));
    EXPECT_LT(a->GetLogicalPos(), 16384);
    EXPECT_LT(b->GetLogicalPos(), 16384);
    EXPECT_EQ(alone->GetLogicalPos(), 24576);
}

} // namespace
} // namespace measure_voices_test
} // namespace nv
