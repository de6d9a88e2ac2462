// What the spanning symbols answer about their pieces and stems: a tie's first and last pieces, a beam on a
// tablature staff, turning a whole beam down and putting its stems' ends on the beam's line, and the pieces of
// tuplets and trills answering for their symbol.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TrillChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace span_piece_queries_test {

using namespace nv;
using nvtest::CChordFixture;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;

// The tie runs from a note in bar 0 to one in bar 2, so it also crosses bar 1, where it has no
// note. That is why three pieces are expected, one per bar touched, and not two.
TEST(SpanPieceQueriesTest, ATieAcrossABarlineHasAFirstAndALastPiece) {
    CChordFixture f(1, 3);
    CStemChunk* from = f.Stem(Q, {4});
    CStemChunk* to = f.Stem(Q, {4});
    f.Event(f.Measure(0), 30000, from);
    f.Event(f.Measure(2), 2000, to);
    auto* tie = new CTieChunkData(f.m_IDGen.GetNewID());
    // Before the tie is in a row and has its notes it has no pieces, and both queries must answer
    // null instead of reading the ends of an empty list.
    EXPECT_EQ(tie->GetFirstMeasureAssociacion(), nullptr);
    EXPECT_EQ(tie->GetLastMeasureAssociacion(), nullptr);
    ASSERT_TRUE(f.Row()->InsertLongChunkDirect(tie));
    tie->AssociateDirect(from->GetNotes().front());
    tie->AssociateDirect(to->GetNotes().front());
    // The pieces are read after this call, once the tie is in the row and both notes are attached.
    tie->CheckMeasures();
    ASSERT_EQ(tie->GetPieces().size(), 3u);
    EXPECT_EQ(tie->GetFirstMeasureAssociacion(), tie->GetPieces().front());
    EXPECT_EQ(tie->GetLastMeasureAssociacion(), tie->GetPieces().back());
    EXPECT_EQ(tie->GetFirstMeasureAssociacion()->GetParentMeasure(), f.Measure(0));
    EXPECT_EQ(tie->GetLastMeasureAssociacion()->GetParentMeasure(), f.Measure(2));
}

TEST(SpanPieceQueriesTest, ABeamIsATablatureBeamOnATablatureStaff) {
    CChordFixture f(2, 1);
    auto* clef = new CClefChunk(f.m_IDGen.GetNewID());
    clef->SetClefTypeDirect(ctTabulature);
    clef->InsertSelfToMeasure(f.Measure(0, 1));
    // Only row 1 gets the clef; row 0 keeps its own and serves as the counter-case, so the same
    // beam must answer false there and true here.
    f.Measure(0, 1)->SetBeginingClefDirect(clef);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        std::vector<CDurationChunk*> stems;
        for (int pos : {4000, 8000}) {
            stems.push_back(f.Stem(E, {4}));
            f.Event(f.Measure(0, row), pos, stems.back());
        }
        CBeamChunkData* beam = f.Beam(stems);
        // Guards the front() call below, which is undefined on an empty list.
        ASSERT_FALSE(beam->GetPieces().empty());
        EXPECT_EQ(beam->IsTabulatureBeam(), row == 1);
        EXPECT_EQ(static_cast<CBeamChunk*>(beam->GetPieces().front())->IsTabulatureBeam(), row == 1);
    }
}

TEST(SpanPieceQueriesTest, AWholeBeamTurnsDownOnlyWhenAsked) {
    CChordFixture f;
    // The third argument of Stem gives the direction: false makes a stem that points down, and the
    // two stems without it point up.
    CStemChunk* up1 = f.Stem(E, {2});
    CStemChunk* down = f.Stem(E, {9}, false);
    CStemChunk* up2 = f.Stem(E, {3});
    std::vector<CStemChunk*> stems{up1, down, up2};
    for (size_t i = 0; i < stems.size(); ++i)
        f.Event(f.Measure(), 4000 * static_cast<int>(i + 1), stems[i]);
    CBeamChunkData* beam = f.Beam({up1, down, up2});
    std::vector<int> lengths;
    for (CStemChunk* stem : stems)
        lengths.push_back(stem->GetStemLength());

    // Passing false must be a no-op even for this mixed beam, and the lengths recorded above prove
    // it.
    beam->SetWholeBeamInversion(nullptr, false);
    for (size_t i = 0; i < stems.size(); ++i)
        EXPECT_EQ(stems[i]->GetStemLength(), lengths[i]) << "unchanged " << i;

    // Every stem pointing up turns down with its length; the one already down stays; one undo step.
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(f, [&](CScoreOperator& op) { beam->SetWholeBeamInversion(&op, true); }));
    // The sign of a stem length carries its direction, so turning a stem down negates the length
    // and keeps its size.
    EXPECT_EQ(up1->GetStemLength(), -lengths[0]);
    EXPECT_EQ(down->GetStemLength(), lengths[1]);
    EXPECT_EQ(up2->GetStemLength(), -lengths[2]);
}

TEST(SpanPieceQueriesTest, StemsEndOnTheBeamsLine) {
    CChordFixture f(1, 2);
    std::vector<CDurationChunk*> stems;
    // Stems are pushed bar by bar: indexes 0 and 1 lie in bar 0, 2 and 3 in bar 1. The checks
    // below rely on this order.
    for (int bar : {0, 1})
        for (int pos : {8000, 24000}) {
            stems.push_back(f.Stem(E, {4}));
            f.Event(f.Measure(bar), pos, stems.back());
        }
    CBeamChunkData* beam = f.Beam(stems);
    ASSERT_EQ(beam->GetPieces().size(), 2u);
    // Place the ends far apart; until the stems are corrected they keep the old line.
    beam->SetLeftPitchExDirect(0x08801000);
    // The two ends differ by 0x1000. With the low eight bits dropped they are 0x8010 and 0x8020,
    // 16 steps apart, so a stem left on the old line is easily told from a corrected one.
    beam->SetRightPitchExDirect(0x08802000);
    // Taken after the ends have moved, so a later difference can come from the stem correction
    // alone.
    const int before = static_cast<CStemChunk*>(stems.back())->GetHeight();

    // The second piece alone: only its stems move, the last one onto the right end.
    static_cast<CBeamChunk*>(beam->GetPieces().back())->CorrectStemsHeights();
    const auto end = [](CDurationChunk* stem) { return static_cast<CStemChunk*>(stem)->GetUpEnd(false); };
    EXPECT_NE(static_cast<CStemChunk*>(stems.back())->GetHeight(), before);
    EXPECT_EQ(end(stems[3]), 0x08802000);
    // The first stem belongs to the other piece and must not have reached the left end yet.
    EXPECT_NE(end(stems[0]), 0x08801000);

    // The whole beam: the first stem on the left end, the others on the line between them, rising.
    beam->CorrectStemsHeights();
    EXPECT_EQ(end(stems[0]), 0x08801000);
    EXPECT_EQ(end(stems[3]), 0x08802000);
    // The inner stems are checked for order alone, not for exact heights.
    EXPECT_LT(end(stems[1]), end(stems[2]));
    EXPECT_GT(end(stems[1]), 0x08801000);
}

TEST(SpanPieceQueriesTest, PiecesOfTupletsAndTrillsAnswerForTheirSymbol) {
    CChordFixture f(1, 2);
    CStemChunk* a = f.Stem(Q, {4});
    CStemChunk* b = f.Stem(Q, {4});
    f.Event(f.Measure(0), 8000, a);
    f.Event(f.Measure(1), 8000, b);
    CScoreOperator op(nullptr, nullptr, &f.m_IDGen);
    // Both stems sit at position 8000, so a span from 7999 in the first bar to 8001 in the last
    // encloses them by one unit on each side.
    CTupletChunkData* tuplet = CTupletChunkData::Create(&op, f.Measure(0), 7999, f.Measure(1), 8001);
    CTrillChunkData* trill = CTrillChunkData::Create(&op, f.Measure(0), 7999, f.Measure(1), 8001);
    ASSERT_NE(tuplet, nullptr);
    ASSERT_NE(trill, nullptr);
    tuplet->CheckMeasures();
    trill->CheckMeasures();
    trill->SetBasePitchExDirect(0x08801500);
    struct Case {
        const char* name;
        CLongChunkData* data;
        int basePitchEx;
    };
    // The tuplet is given no base pitch and is expected to answer 0, while the trill's pieces must
    // pass on the value set on the trill itself.
    const Case cases[] = {{"tuplet", tuplet, 0}, {"trill", trill, 0x08801500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.data->GetPieces().size(), 2u);
        CLongChunk* first = c.data->GetPieces().front();
        CLongChunk* last = c.data->GetPieces().back();
        // A piece has an ID of its own, but its important ID is that of the symbol, the same for
        // both pieces.
        EXPECT_NE(first->GetID(), c.data->GetID());
        EXPECT_EQ(first->GetImportantID(), c.data->GetID());
        EXPECT_EQ(last->GetImportantID(), c.data->GetID());
        EXPECT_EQ(first->GetBasePitchEx(), c.basePitchEx);
        EXPECT_TRUE(first->IsFirst());
        EXPECT_FALSE(first->IsLast());
        EXPECT_FALSE(last->IsFirst());
        EXPECT_TRUE(last->IsLast());
    }
}

} // namespace span_piece_queries_test
