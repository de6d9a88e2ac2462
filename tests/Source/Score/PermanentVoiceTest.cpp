// Fixing stems and rests to a voice: the event's hand-out of permanent voices, the chunk's own undoable change
// (passed along its beam), and the voice change that fixes the chunk and takes its beam and tied chords along.
#include "Source/Operations/VoiceAtoms.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace permanent_voice_test {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;

constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;
constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;

std::vector<int> PermanentVoices(const CVerticalEventChunk* event) {
    std::vector<int> voices;
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
        voices.push_back(event->GetStem(slot) ? event->GetStem(slot)->GetPermanentVoice() : -9);
    return voices;
}

TEST(PermanentVoiceTest, TheEventFixesTheVoicesSlotAndFreesDisplacedChunks) {
    struct Case {
        int voice;
        std::vector<int> after;
    };
    // Before: slot 0 free, slot 1 fixed to voice 0 (displaced), slot 2 fixed to its own slot, slot 3 empty.
    const Case cases[] = {
        {0, {0, -1, 2, -9}},
        {1, {-1, 1, 2, -9}},
        {2, {-1, -1, 2, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voice);
        CChordFixture f;
        CStemChunk* a = f.Stem(Q, {2});
        CStemChunk* b = f.Stem(Q, {6});
        CDurationChunk* rest = f.Rest(Q);
        CVerticalEventChunk* event = f.Event(f.Measure(), 8000, {{0, a}, {1, b}, {2, rest}});
        b->SetPermanentVoice(0);
        rest->SetPermanentVoice(2);
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { event->SetPermanentVoice(&op, c.voice); }));
        EXPECT_EQ(PermanentVoices(event), c.after);
    }
}

TEST(PermanentVoiceTest, FixingABeamedStemFixesTheBeamAndDefaultFreesOneChunk) {
    CChordFixture f;
    std::vector<CStemChunk*> stems;
    for (int i = 0; i < 3; ++i) {
        stems.push_back(f.Stem(E, {2 + i}));
        f.Event(f.Measure(), 8000 * (i + 1), stems.back());
    }
    f.Beam({stems[0], stems[1], stems[2]});
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { stems[1]->SetPermanentVoice(&op, 0); }));
    for (const CStemChunk* stem : stems)
        EXPECT_EQ(stem->GetPermanentVoice(), 0);
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { stems[2]->DefaultVoice(&op); }));
    EXPECT_EQ(stems[2]->GetPermanentVoice(), -1);
    EXPECT_EQ(stems[0]->GetPermanentVoice(), 0);

    // Without an operator the change is made at once; a voice no record can hold is refused.
    stems[2]->SetPermanentVoice(nullptr, 3);
    EXPECT_EQ(stems[2]->GetPermanentVoice(), 3);
    EXPECT_FALSE(COpDurationChunkPermanentVoice::DoIt(stems[2], 4));
    EXPECT_EQ(stems[2]->GetPermanentVoice(), 3);
    EXPECT_TRUE(nvtest::CheckAtomRoundTrip(f, new COpDurationChunkPermanentVoice(stems[0], 2)));
}

TEST(PermanentVoiceTest, ChangingTheVoiceFixesItAndTakesBeamAndTiedChordsAlong) {
    CChordFixture f;
    // Two beamed eighths, the second tied on to a quarter, and a quarter that nothing joins.
    std::vector<CStemChunk*> stems = {f.Stem(E, {2}), f.Stem(E, {4}), f.Stem(Q, {4}), f.Stem(Q, {6})};
    for (size_t i = 0; i < stems.size(); ++i)
        f.Event(f.Measure(), 6000 * static_cast<int>(i + 1), stems[i]);
    f.Beam({stems[0], stems[1]});
    f.m_operator.BeginOperation(IDS_INSERT_TIE);
    ASSERT_NE(stems[1]->GetNotes().front()->TieWith(&f.m_operator, stems[2]->GetNotes().front(), false), nullptr);
    f.m_operator.FinishOperation();

    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { stems[0]->ChangeVoice(&op, 2); }));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stems[i]->GetVoice(), 2) << i;
        EXPECT_EQ(stems[i]->GetPermanentVoice(), 2) << i;
    }
    EXPECT_EQ(stems[3]->GetVoice(), 0);
    EXPECT_EQ(stems[3]->GetPermanentVoice(), -1);

    // A chunk already in the voice is only fixed to it; once fixed, asking again records nothing.
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { stems[3]->ChangeVoice(&op, 0); }));
    EXPECT_EQ(stems[3]->GetPermanentVoice(), 0);
    const int steps = f.m_undo.GetUndoStackLength();
    f.m_operator.BeginOperation(IDS_PASTE);
    stems[3]->ChangeVoice(&f.m_operator, 0);
    f.m_operator.FinishOperation();
    EXPECT_EQ(f.m_undo.GetUndoStackLength(), steps);
}

} // namespace permanent_voice_test
