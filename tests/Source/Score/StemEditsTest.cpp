/*
 * Checks edits made to the stems of a small score built in code: flipping, toggling the half-beam
 * direction, and removing notes, marks and whole stems. Every test has its own CChordFixture and
 * puts stems on events of a measure, with beams or ties where the case needs them. An edit that is
 * given a CScoreOperator runs inside CheckEditRoundTrip, which ends with the edit in force, so the
 * expectations after it read the edited score and one more Undo reads the state before. With a
 * null operator the same calls change the score directly. Beams and ties are both looked up among
 * the row's long chunks.
 */
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace stem_edits_test {
namespace {

using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;
using nvtest::Step;
using nvtest::Steps;

constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;
constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
// Stem lengths carry their direction as a sign: positive points up, negative down, so a default
// stem that was flipped measures -kUp.
constexpr int kUp = CStemChunk::kDefaultLength;

// A stem on each of three events of the first measure, single notes on the given steps, all pointing up.
struct CThreeStems {
    // The number of steps decides the number of stems, so {2, 4} builds two. They stand at 8000,
    // 16000 and so on, and the default value is an eighth because a quarter carries no beam.
    explicit CThreeStems(CChordFixture& f, std::vector<int> steps = {2, 4, 6}, ENF_DURATION value = E) {
        for (size_t i = 0; i < steps.size(); ++i) {
            stems.push_back(f.Stem(value, {steps[i]}));
            f.Event(f.Measure(), 8000 * static_cast<int>(i + 1), stems.back());
        }
    }
    // Lengths come in the order of the stems, so one vector comparison checks the direction and
    // size of the whole group.
    std::vector<int> Lengths() const {
        std::vector<int> lengths;
        for (const CStemChunk* stem : stems)
            lengths.push_back(stem->GetStemLength());
        return lengths;
    }
    std::vector<CStemChunk*> stems;
};

// The second argument of Flip forces the turn. Without it a beamed stem either flips the whole
// beam, if it is the first, or does nothing; with it just the one stem turns.
TEST(StemEditsTest, FlipTurnsALoneStemAndLeavesABeamToItsFirstStem) {
    CChordFixture f;
    CThreeStems s(f);
    s.stems[0]->Flip(nullptr, false);
    EXPECT_EQ(s.stems[0]->GetStemLength(), -kUp);
    EXPECT_TRUE(s.stems[0]->IsStemDown());
    // The second flip restores +kUp, so the stems all point up again when the beam is built over
    // them.
    s.stems[0]->Flip(nullptr, false);
    EXPECT_EQ(s.stems[0]->GetStemLength(), kUp);

    CBeamChunkData* beam = f.Beam({s.stems[0], s.stems[1], s.stems[2]});
    // Both ends are read before any flip, because the expected mirror images below are worked out
    // from these old values.
    const int left = beam->GetLeftPitchEx();
    const int right = beam->GetRightPitchEx();
    // A middle or last stem of a beam does not act on its own.
    s.stems[1]->Flip(nullptr, false);
    s.stems[2]->Flip(nullptr, false);
    EXPECT_EQ(s.Lengths(), (std::vector<int>{kUp, kUp, kUp}));
    EXPECT_EQ(beam->GetLeftPitchEx(), left);

    // The first stem flips the beam: each end mirrored about the middle of its stem's chord, every stem down.
    s.stems[0]->Flip(nullptr, false);
    // The beam's ends are in 1/256 of a pitch unit. Mirroring x about the note p gives 2p - x: an
    // end 1000 above Step(2) * 256 lands 1000 below it.
    EXPECT_EQ(beam->GetLeftPitchEx(), 2 * Step(2) * 256 - left);
    EXPECT_EQ(beam->GetRightPitchEx(), 2 * Step(6) * 256 - right);
    // The mirror formula would also hold for an end lying exactly on the note; this line demands
    // that the end has really moved below it.
    EXPECT_LT(beam->GetLeftPitchEx(), Step(2) * 256);
    EXPECT_EQ(s.Lengths(), (std::vector<int>{-kUp, -kUp, -kUp}));

    // Forced, a beamed stem turns alone.
    s.stems[1]->Flip(nullptr, true);
    EXPECT_EQ(s.Lengths(), (std::vector<int>{-kUp, kUp, -kUp}));
}

TEST(StemEditsTest, FlippingABeamIsOneUndoableStep) {
    CChordFixture f;
    CThreeStems s(f);
    f.Beam({s.stems[0], s.stems[1], s.stems[2]});
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { s.stems[0]->Flip(&op, false); }));
    // This round trip starts from the flipped beam that the one before left in force, so the
    // forced flip turns a stem that points down back up.
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { s.stems[1]->Flip(&op, true); }));
}

// The stem is built with its note already on the new step. This overload of Flip decides from the
// two pitches passed to it whether the middle line, step 4, was crossed.
TEST(StemEditsTest, NoteCrossingTheMiddleLineFlipsItsStem) {
    struct Case {
        int from;
        int to;
        bool flipped;
        int priority; // after the call; 2 is the slot-1 stem's own priority
    };
    // The tested stem is voice 1, so crossing downwards gives 1 + 4 = 5 and crossing upwards gives
    // 1. Step 4 belongs to the upper side: 4 to 3 is a crossing, 6 to 5 is not.
    const Case cases[] = {
        {6, 2, true, 5},                    // down across: priority voice + 4
        {2, 6, true, 1},                    // up across: priority voice
        {4, 3, true, 5},                    // the middle line counts as above
        {3, 4, true, 1},  {6, 5, false, 2}, // same side: nothing
        {1, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        CChordFixture f;
        CStemChunk* stem = f.Stem(Q, {c.to});
        // The stem in slot 0 puts the tested one in the second voice, so the expected priorities
        // are built on voice 1.
        f.Event(f.Measure(), 100, {{0, f.Stem(Q, {8})}, {1, stem}});
        // Fixes the starting priority, so that a 2 after the call means it was left untouched.
        ASSERT_EQ(stem->GetDrawPriority(), 2);
        EXPECT_EQ(stem->Flip(nullptr, Step(c.from), Step(c.to), false), c.flipped);
        // The stem starts pointing up in every case, so a crossing gives -kUp whichever way the
        // note moved.
        EXPECT_EQ(stem->GetStemLength(), c.flipped ? -kUp : kUp);
        EXPECT_EQ(stem->GetDrawPriority(), c.priority);
    }
}

TEST(StemEditsTest, HalfBeamDirectionToggles) {
    CChordFixture f;
    CThreeStems s(f);
    EXPECT_EQ(s.stems[0]->GetHalfBeamDirection(), 1);
    s.stems[0]->ChangeHalfBeamDirection(nullptr);
    EXPECT_EQ(s.stems[0]->GetHalfBeamDirection(), 0);
    // The direction is 0 at this point and the round trip ends with the edit applied, so the next
    // check finds 1 again.
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { s.stems[0]->ChangeHalfBeamDirection(&op); }));
    EXPECT_EQ(s.stems[0]->GetHalfBeamDirection(), 1);
}

TEST(StemEditsTest, RemovingANoteOrOnlyItsAccidental) {
    CChordFixture f;
    CStemChunk* stem = f.Stem(Q, {0, 2, 4});
    f.Event(f.Measure(), 100, stem);
    // Notes are ordered from the lowest up, so position 1 is the note on step 2.
    auto* middle = static_cast<CNoteChunk*>(stem->GetNotes().GetNoteOnPos(1));
    middle->SetAccidentalDirect(ACC_SHARP);
    middle->SetBaseVelocityDirect(100);
    middle->SetParamDirect(COpNoteParam::ptNotehead, 2);

    CRectManager<CStaffRect> pool;
    CStaffRect* accidental = pool.GetAt(pool.Take());
    // The flags of the rectangle tell Remove what was picked: this one stands for the accidental
    // alone, while a null rectangle means the whole note.
    accidental->SetFlags(CNoteChunk::kAccidentalRect);
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { EXPECT_TRUE(middle->Remove(&op, accidental)); }));
    EXPECT_EQ(Steps(stem), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(middle->GetAccidental(), ACC_NONE);
    // The sharp has to be back before the next removal, so that the whole note goes with an
    // accidental that undo must restore.
    f.m_undo.Undo();
    ASSERT_EQ(middle->GetAccidental(), ACC_SHARP);

    // The whole note: undo brings it back with its accidental, velocity and notehead (the saved bytes hold them).
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { EXPECT_TRUE(middle->Remove(&op, nullptr)); }));
    EXPECT_EQ(Steps(stem), (std::vector<int>{0, 4}));
    // The top note stays when the middle one goes, so the highest pitch must still be that of step
    // 4.
    EXPECT_EQ(stem->GetHiPitch(), Step(4));

    // Without an operator the note simply goes.
    EXPECT_TRUE(stem->GetNotes().front()->Remove(nullptr, nullptr));
    EXPECT_EQ(Steps(stem), (std::vector<int>{4}));
}

// Three notes are chained by two ties, 0 to 1 and 1 to 2. Removing an end note takes one tie with
// it, removing the middle note takes both.
TEST(StemEditsTest, RemovingATiedNoteTakesItsTiesAlong) {
    struct Case {
        int removed;
        // Per note 0..2: whether it keeps an incoming and an outgoing tie (the removed note's entry unused).
        bool in[3];
        bool out[3];
        size_t ties;
    };
    // Removing note 0 ends the tie 0 to 1 only. Notes 1 and 2 stay tied, so out[1] and in[2] are
    // true and one tie is left in the row.
    const Case cases[] = {
        {0, {false, false, true}, {false, true, false}, 1},
        {1, {false, false, false}, {false, false, false}, 0},
        {2, {false, true, false}, {true, false, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        CChordFixture f;
        std::vector<CStemChunk*> stems;
        for (int i = 0; i < 3; ++i) {
            stems.push_back(f.Stem(Q, {4}));
            f.Event(f.Measure(), 8000 * (i + 1), stems.back());
        }
        // The note is looked up through its stem at every call, so the checks after the round trip
        // do not depend on note pointers taken before it.
        auto note = [&](int i) { return static_cast<CNoteChunk*>(stems[static_cast<size_t>(i)]->GetNotes().front()); };
        // The ties are made in an operation that is finished first, which keeps the removal a
        // separate step to undo.
        f.m_operator.BeginOperation(IDS_INSERT_TIE);
        ASSERT_NE(note(0)->TieWith(&f.m_operator, note(1), false), nullptr);
        ASSERT_NE(note(1)->TieWith(&f.m_operator, note(2), false), nullptr);
        f.m_operator.FinishOperation();
        ASSERT_EQ(f.Row()->GetLongChunks().size(), 2u);
        CNoteChunk* victim = note(c.removed);
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { EXPECT_TRUE(victim->Remove(&op, nullptr)); }));
        EXPECT_EQ(f.Row()->GetLongChunks().size(), c.ties);
        for (int i = 0; i < 3; ++i) {
            // The removed note was the only one of its stem, so note(i) must not ask that stem for
            // a front note.
            if (i == c.removed)
                continue;
            // Index 0 is the incoming tie and index 1 the outgoing one.
            EXPECT_EQ(note(i)->GetTie(0) != nullptr, c.in[i]) << i;
            EXPECT_EQ(note(i)->GetTie(1) != nullptr, c.out[i]) << i;
        }
    }
}

// The sign of a mark gives its side: negative above the stem, positive below, 0 for no mark.
// Removing an area clears the marks of that sign and leaves the others.
TEST(StemEditsTest, RemovingTheMarksAboveOrBelowAStem) {
    struct Case {
        unsigned area;
        signed char fermata;
        signed char fermataAfter;
        signed char staccatoAfter;
        signed char accentAfter;
        signed char bowingAfter;
    };
    const Case cases[] = {
        {CStemChunk::kAreaAbove, -1, 0, 0, 1, 0},  // marks above (negative) and the fermata above go
        {CStemChunk::kAreaAbove, 1, 1, 0, 1, 0},   // a fermata below stays
        {CStemChunk::kAreaBelow, 1, 0, -1, 0, -1}, // marks below (positive) go
        {CStemChunk::kAreaBelow, -1, -1, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " fermata " << int(c.fermata));
        CChordFixture f;
        CStemChunk* stem = f.Stem(Q, {2});
        f.Event(f.Measure(), 100, stem);
        CStemArticulation marks;
        // Two marks lie above and one below, so every case has something to clear and something
        // that must survive. Area above, for instance, turns staccato and bowing to 0 and keeps
        // the accent at 1.
        marks.Set(CStemArticulation::kStaccato, -1);
        marks.Set(CStemArticulation::kAccent, 1);
        marks.Set(CStemArticulation::kBowing, -1);
        stem->SetArticulationDirect(marks);
        stem->SetFermataDirect(c.fermata);

        CRectManager<CStaffRect> pool;
        CStaffRect* rect = pool.GetAt(pool.Take());
        rect->SetFlags(c.area);
        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { EXPECT_TRUE(stem->Remove(&op, rect)); }));
        EXPECT_EQ(stem->GetFermata(), c.fermataAfter);
        EXPECT_EQ(stem->GetArticulation().Get(CStemArticulation::kStaccato), c.staccatoAfter);
        EXPECT_EQ(stem->GetArticulation().Get(CStemArticulation::kAccent), c.accentAfter);
        EXPECT_EQ(stem->GetArticulation().Get(CStemArticulation::kBowing), c.bowingAfter);
        // With an area rectangle only marks go: the stem still has its note.
        EXPECT_EQ(stem->GetNumNotes(), 1);
    }
}

TEST(StemEditsTest, RemovingAStemKeepsEverythingForUndo) {
    CChordFixture f;
    CStemChunk* stem = f.Stem(Q, {0, 2, 5}, false);
    // The second stem in slot 0 must stay on the event when the one in slot 1 is removed.
    CVerticalEventChunk* ve = f.Event(f.Measure(), 100, {{0, f.Stem(Q, {8})}, {1, stem}});
    stem->SetStemLengthDirect(-1000);
    stem->SetNumDotsDirect(1);
    stem->SetDrawPriorityDirect(7);
    stem->SetFermataDirect(1);
    stem->SetFermataValueDirect(30);
    stem->SetHiddenDirect(true);
    CStemArticulation marks;
    marks.Set(CStemArticulation::kTenuto, 1);
    marks.Set(CStemArticulation::kStaccatoLength, 77);
    stem->SetArticulationDirect(marks);
    static_cast<CNoteChunk*>(stem->GetNotes().back())->SetAccidentalDirect(ACC_FLAT);

    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { EXPECT_TRUE(stem->Remove(&op, nullptr)); }));
    EXPECT_EQ(ve->GetStem(1), nullptr);
    EXPECT_NE(ve->GetStem(0), nullptr);
    // After the last redo the stem is gone; one more undo gives it back under its id.
    ASSERT_TRUE(f.m_undo.Undo());
    // The stem is read again from its slot, since the one that undo puts there need not be the
    // object the old pointer named.
    auto* back = dynamic_cast<CStemChunk*>(ve->GetStem(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Steps(back), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(back->GetStemLength(), -1000);
    EXPECT_EQ(back->GetArticulation(), marks);
}

// A beam needs at least two stems. Taking one of three leaves the beam in place under its id;
// taking one of two removes the beam as well.
TEST(StemEditsTest, RemovingABeamedStem) {
    struct Case {
        const char* name;
        int stems;
        int removed;
        int beamStemsAfter; // 0: the beam is gone
    };
    const Case cases[] = {
        {"middle of three", 3, 1, 2},  {"first of three", 3, 0, 2},
        {"last of three", 3, 2, 2},    {"one of two: the other stem is left alone and the beam goes", 2, 0, 0},
        {"the other of two", 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        CThreeStems s(f, c.stems == 3 ? std::vector<int>{2, 4, 6} : std::vector<int>{2, 4});
        // Beam takes a vector of duration chunks, and a vector of stems does not convert to that
        // by itself, so the pointers are copied over.
        std::vector<CDurationChunk*> members(s.stems.begin(), s.stems.end());
        CBeamChunkData* beam = f.Beam(members);
        // The id and the event are noted before the removal, because neither the beam nor the
        // removed stem can be counted on to exist afterwards.
        const unsigned beamId = beam->GetID();
        CStemChunk* victim = s.stems[static_cast<size_t>(c.removed)];
        CVerticalEventChunk* ve = victim->GetVerticalEvent();

        EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { EXPECT_TRUE(victim->Remove(&op, nullptr)); }));
        EXPECT_EQ(ve->GetStem(0), nullptr);
        auto* after = static_cast<CBeamChunkData*>(f.Row()->FindLongChunkByID(beamId));
        if (c.beamStemsAfter == 0) {
            EXPECT_EQ(after, nullptr);
            EXPECT_TRUE(f.Row()->GetLongChunks().empty());
        } else {
            ASSERT_NE(after, nullptr);
            EXPECT_EQ(after->GetNumStems(), c.beamStemsAfter);
        }
        for (CStemChunk* other : s.stems) {
            if (other != victim) {
                // When the beam is gone, after is null, so this one comparison demands the
                // surviving beam in some cases and no beam in the others.
                EXPECT_EQ(other->GetBeam(), after);
            }
        }
    }
}

TEST(StemEditsTest, RemovingAStemWithoutOperator) {
    CChordFixture f;
    CThreeStems s(f, {2, 4});
    f.Beam({s.stems[0], s.stems[1]});
    // The event is fetched first, as the stem must not be asked for it once it has been removed.
    CVerticalEventChunk* ve = s.stems[1]->GetVerticalEvent();
    EXPECT_TRUE(s.stems[1]->Remove(nullptr, nullptr));
    EXPECT_EQ(ve->GetStem(0), nullptr);
    EXPECT_EQ(s.stems[0]->GetBeam(), nullptr);
    EXPECT_TRUE(f.Row()->GetLongChunks().empty());
}

} // namespace
} // namespace stem_edits_test
} // namespace nv
