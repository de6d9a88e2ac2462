// The spanning symbols that begin or end at a vertical event follow it when it moves: tuplets, slurs, dynamics
// spans, ottava lines, trills and tempo spans, each by its own rule for a span in the same measure, and anchors
// in another measure only when asked.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/All8Chunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace nv {
namespace long_symbol_moves_test {
namespace {

using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;

constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;

enum class Kind { Tuplet, Slur, Hairpin, Ottava, Trill, Tempo };

const char* Name(Kind kind) {
    switch (kind) {
    case Kind::Tuplet:
        return "tuplet";
    case Kind::Slur:
        return "slur";
    case Kind::Hairpin:
        return "hairpin";
    case Kind::Ottava:
        return "ottava";
    case Kind::Trill:
        return "trill";
    case Kind::Tempo:
        return "tempo span";
    }
    return "";
}

constexpr Kind kAllKinds[] = {Kind::Tuplet, Kind::Slur, Kind::Hairpin, Kind::Ottava, Kind::Trill, Kind::Tempo};

// A span of the kind from (m1, pos1) to (m2, pos2), its pieces and members built.
CLongChunkData* MakeSpan(CChordFixture& f, Kind kind, CMeasure* m1, int pos1, CMeasure* m2, int pos2) {
    CScoreOperator op(nullptr, nullptr, f.m_score.GetIDGen());
    CLongChunkData* span = nullptr;
    switch (kind) {
    case Kind::Tuplet:
        span = CTupletChunkData::Create(&op, m1, pos1, m2, pos2);
        break;
    case Kind::Slur:
        span = CSlurChunkData::Create(&op, m1, pos1, m2, pos2);
        break;
    case Kind::Hairpin:
        span = CHairpinChunkData::Create(&op, m1, pos1, m2, pos2, lcsCrescendo);
        break;
    case Kind::Ottava:
        span = CAll8ChunkData::Create(&op, m1, pos1, m2, pos2, lcsOttavaAlto);
        break;
    case Kind::Trill:
        span = CTrillChunkData::Create(&op, m1, pos1, m2, pos2);
        break;
    case Kind::Tempo:
        span = CAccelerandoChunkData::Create(&op, m1, pos1, m2, pos2, lcsAccelerando);
        break;
    }
    EXPECT_NE(span, nullptr) << Name(kind);
    if (span)
        span->CheckMeasures();
    return span;
}

// A bar of three eighths at 8000, 12000 and 16000 and a second bar with one at 2000.
struct CRow {
    explicit CRow(CChordFixture& f) {
        m0 = f.Measure(0);
        m1 = f.Measure(1);
        a = f.Event(m0, 8000, f.Stem(E, {2}));
        b = f.Event(m0, 12000, f.Stem(E, {3}));
        c = f.Event(m0, 16000, f.Stem(E, {4}));
        d = f.Event(m1, 2000, f.Stem(E, {5}));
    }
    CMeasure* m0;
    CMeasure* m1;
    CVerticalEventChunk* a;
    CVerticalEventChunk* b;
    CVerticalEventChunk* c;
    CVerticalEventChunk* d;
};

TEST(LongSymbolMovesTest, MovingTheOuterEventsTakesEveryKindOfSpanAlong) {
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(Name(kind));
        CChordFixture f(1, 2);
        CRow row(f);
        CLongChunkData* span = MakeSpan(f, kind, row.m0, 7999, row.m0, 16001);
        ASSERT_NE(span, nullptr);
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) {
            row.a->MoveTo(&op, 9000);
            row.c->MoveTo(&op, 15000);
        }));
        EXPECT_EQ(span->GetLeftEnd()->GetLogicalPos(), 8999);
        EXPECT_EQ(span->GetRightEnd()->GetLogicalPos(), 15001);
        // An inner event and one past the span move alone.
        row.b->MoveTo(nullptr, 12500);
        row.d->MoveTo(nullptr, 2500);
        EXPECT_EQ(span->GetLeftEnd()->GetLogicalPos(), 8999);
        EXPECT_EQ(span->GetRightEnd()->GetLogicalPos(), 15001);
    }
}

// Where a span of the same measure goes when the event it begins or ends at asks it to follow: each kind has its
// rule for a span of one member that is not pushed out of place (a one-note slur would shrink to nothing, a
// tuplet's end and a trill always follow), and outward moves always follow.
TEST(LongSymbolMovesTest, WhichAnchorsOfTheMeasureFollow) {
    struct Case {
        const char* what;
        bool ends;        // the right anchors of spans ending at the event, else the left ones
        bool singleEvent; // the span covers only the moving event
        int pos;
        bool onlyOutward;
        std::vector<Kind> moved;
    };
    const std::vector<Kind> all(std::begin(kAllKinds), std::end(kAllKinds));
    const Case cases[] = {
        {"beginnings of long spans, inward, free", false, false, 9000, false, all},
        {"beginnings, inward, outward moves only", false, false, 9000, true, {}},
        {"beginnings, outward", false, false, 7000, true, all},
        {"beginnings of one-event spans, inward, free", false, true, 9000, false, {Kind::Trill}},
        {"beginnings of one-event spans, outward", false, true, 7000, true, all},
        {"ends of long spans, inward, free", true, false, 15000, false, all},
        {"ends, inward, outward moves only", true, false, 15000, true, {}},
        {"ends, outward", true, false, 17000, true, all},
        {"ends of one-event spans, inward, free", true, true, 15000, false, {Kind::Tuplet, Kind::Trill}},
    };
    for (const Case& c : cases) {
        for (Kind kind : kAllKinds) {
            SCOPED_TRACE(std::string(c.what) + ", " + Name(kind));
            CChordFixture f(1, 2);
            CRow row(f);
            CVerticalEventChunk* event = c.ends ? row.c : row.a;
            const int left = c.singleEvent && c.ends ? 15999 : 7999;
            const int right = c.singleEvent && !c.ends ? 8001 : 16001;
            CLongChunkData* span = MakeSpan(f, kind, row.m0, left, row.m0, right);
            ASSERT_NE(span, nullptr);
            CLongChunkEnd* anchor = c.ends ? span->GetRightEnd() : span->GetLeftEnd();
            const int before = anchor->GetLogicalPos();
            auto follow = [&](CScoreOperator& op) {
                if (c.ends)
                    event->MoveAllLongSymbolEndsTo(&op, c.pos, false, c.onlyOutward);
                else
                    event->MoveAllLongSymbolBegsTo(&op, c.pos, false, c.onlyOutward);
            };
            const bool expected = std::find(c.moved.begin(), c.moved.end(), kind) != c.moved.end();
            if (expected) {
                EXPECT_TRUE(CheckEditRoundTrip(f, follow));
            } else {
                // Nothing to follow: not even an empty undo step.
                f.m_operator.BeginOperation(0);
                follow(f.m_operator);
                f.m_operator.FinishOperation();
                EXPECT_FALSE(f.m_undo.CanUndo());
            }
            EXPECT_EQ(anchor->GetLogicalPos(), expected ? c.pos : before);
            EXPECT_EQ(anchor->GetParentMeasure(), row.m0);
            // The other end never moves.
            EXPECT_EQ((c.ends ? span->GetLeftEnd() : span->GetRightEnd())->GetLogicalPos(), c.ends ? left : right);
        }
    }
}

TEST(LongSymbolMovesTest, AnAnchorInAnotherMeasureFollowsOnlyWhenAsked) {
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(Name(kind));
        CChordFixture f(1, 2);
        CRow row(f);
        // Begins after the last event of the first bar, so that the second bar's event is its first.
        CLongChunkData* span = MakeSpan(f, kind, row.m0, 30000, row.m1, 3000);
        ASSERT_NE(span, nullptr);
        CScoreOperator op(nullptr, nullptr, f.m_score.GetIDGen());
        row.d->MoveAllLongSymbolBegsTo(&op, 1999, false, true);
        EXPECT_EQ(span->GetLeftEnd()->GetParentMeasure(), row.m0);
        EXPECT_EQ(span->GetLeftEnd()->GetLogicalPos(), 30000);
        // Asked to, it comes into the event's measure even though it lay outward already.
        EXPECT_TRUE(CheckEditRoundTrip(
            f, [&](CScoreOperator& rec) { row.d->MoveAllLongSymbolBegsTo(&rec, 1999, true, true); }));
        EXPECT_EQ(span->GetLeftEnd()->GetParentMeasure(), row.m1);
        EXPECT_EQ(span->GetLeftEnd()->GetLogicalPos(), 1999);
    }
}

TEST(LongSymbolMovesTest, ARestMovesOnlyItsTuplets) {
    CChordFixture f(1, 1);
    CMeasure* m = f.Measure();
    CRestChunk* rest = f.Rest(E);
    f.Event(m, 8000, rest);
    f.Event(m, 12000, f.Stem(E, {3}));
    CLongChunkData* tuplet = MakeSpan(f, Kind::Tuplet, m, 7999, m, 12001);
    ASSERT_NE(tuplet, nullptr);
    ASSERT_EQ(static_cast<CTupletChunkData*>(tuplet)->GetNumStems(), 2);
    CScoreOperator op(nullptr, nullptr, f.m_score.GetIDGen());
    rest->MoveAllLongSymbolBegsTo(&op, 9000, false, false);
    EXPECT_EQ(tuplet->GetLeftEnd()->GetLogicalPos(), 9000);
    // A detached chunk has no measure to move anything into.
    CRestChunk detached(999, E, 0);
    detached.MoveAllLongSymbolBegsTo(&op, 100, true, false);
    EXPECT_EQ(tuplet->GetLeftEnd()->GetLogicalPos(), 9000);
}

} // namespace
} // namespace long_symbol_moves_test
} // namespace nv
