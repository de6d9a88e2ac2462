/*
 * Exercises vertical events that hold up to four stems or rests in slots: which palette tools they
 * accept, how copy marks spread, when two events can be joined, grace kinds and the sideways
 * placing of chords. A shared fixture builds the chords, and the tests call the event's methods
 * directly and read the state back from the stems. Changes go either through the undo round trip
 * or straight in with a null operator. Slot and voice are separate values, and some operations
 * change only the slot.
 */
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vertical_event_chords_test {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;

constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;

TEST(VerticalEventChordsTest, PaletteToolsOnAnEvent) {
    CChordFixture f;
    // All four slots are taken, so a tool that adds a stem or a rest has no room here, while one
    // that adds neither can still be accepted.
    CVerticalEventChunk* full =
        f.Event(f.Measure(), 1000, {{0, f.Stem(Q, {4})}, {1, f.Stem(Q, {0})}, {2, f.Rest(Q)}, {3, f.Rest(Q)}});
    CVerticalEventChunk* grace = f.Event(f.Measure(), 9000, f.Stem(E, {4}));
    grace->SetGraceTypeDirect(GRACE_ACCIACCATURA);
    CVerticalEventChunk* plain = f.Event(f.Measure(), 17000, f.Stem(Q, {2}));
    struct Case {
        std::string name;
        CVerticalEventChunk* event;
        unsigned modes;
        int command;
        int sub;
        bool answer;
    };
    // The same command gives different answers by event and flags. Command 16403 is refused on the
    // full event, accepted on the plain one, and on the grace event accepted only with
    // kContextMode1 set. That flag does not help the grace rest. With command 0 the context flags
    // alone decide.
    const std::vector<Case> cases = {
        {"a quarter on a full event", full, kInsertMode, 16403, 0, false},
        {"a rest on a full event", full, kInsertMode, 16425, 0, false},
        {"ritenuto on a full event", full, kInsertMode, 16526, 0, true},
        {"a quarter with room", plain, kInsertMode, 16403, 0, true},
        {"lyrics", plain, kInsertMode, 16530, 0, true},
        {"refused by the sub flag", plain, kInsertMode, 16526, 1, false},
        {"a grace eighth", grace, kInsertMode, 16404, 0, true},
        {"a grace quarter falls to the context", grace, kInsertMode, 16403, 0, false},
        {"a grace quarter in the first context", grace, kInsertMode | kContextMode1, 16403, 0, true},
        {"a grace rest", grace, kInsertMode | kContextMode1, 16427, 0, false},
        {"lyrics on grace notes", grace, kInsertMode, 16530, 0, false},
        {"no tool: the second context", plain, kContextMode2, 0, 0, true},
        {"no tool, no context", plain, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.event->IsOperationRealizable(nullptr, c.modes, c.command, c.sub), c.answer);
    }
}

TEST(VerticalEventChordsTest, CopyMarksOfSingleVoices) {
    CChordFixture f;
    CStemChunk* a = f.Stem(Q, {4});
    CStemChunk* b = f.Stem(Q, {0});
    CStemChunk* c = f.Stem(Q, {8});
    CVerticalEventChunk* ve = f.Event(f.Measure(), 1000, {{0, a}, {1, b}, {2, c}});
    ve->ToCopy(true);
    EXPECT_TRUE(a->IsToCopy() && b->IsToCopy() && c->IsToCopy());
    // Slot 1 is left out on purpose: everything was marked just before, so b can lose its mark
    // only through the final true, which clears the voices not listed.
    const int wanted[] = {0, 2};
    ve->ToCopyVoices(wanted, 2, true);
    EXPECT_TRUE(ve->IsToCopy());
    EXPECT_TRUE(a->IsToCopy());
    EXPECT_FALSE(b->IsToCopy());
    EXPECT_TRUE(c->IsToCopy());
    // An empty slot marks nothing; without clearOthers the other marks stay.
    ve->ToCopyVoice(3, false);
    // The event's own mark follows the latest call, which found nothing in slot 3. It can
    // therefore be off while a stem inside is still marked.
    EXPECT_FALSE(ve->IsToCopy());
    EXPECT_TRUE(a->IsToCopy());

    // Marking what is selected: the event follows its chunks.
    ve->ToCopy(false);
    b->Select();
    // The result tells whether anything was marked. Once b is unselected the same call returns
    // false.
    EXPECT_TRUE(ve->SelectedToCopy());
    EXPECT_TRUE(b->IsToCopy());
    EXPECT_FALSE(a->IsToCopy());
    b->Unselect();
    EXPECT_FALSE(ve->SelectedToCopy());
}

TEST(VerticalEventChordsTest, CompressingAndJoiningSlots) {
    CChordFixture f;
    CStemChunk* a = f.Stem(E, {4});
    CStemChunk* b = f.Stem(E, {0});
    CVerticalEventChunk* sparse = f.Event(f.Measure(), 1000, {{1, a}, {3, b}});
    CVerticalEventChunk* pair = f.Event(f.Measure(), 9000, {{0, f.Stem(E, {2})}, {1, f.Stem(E, {6})}});
    CVerticalEventChunk* three =
        f.Event(f.Measure(), 17000, {{0, f.Stem(Q, {2})}, {1, f.Stem(Q, {6})}, {2, f.Rest(Q)}});
    // Four slots are the limit: 2 + 2 chunks fit and 2 + 3 do not. The gaps in the sparse event do
    // not matter, only the number of chunks.
    EXPECT_TRUE(sparse->CanBeJoinedWith(pair));
    EXPECT_FALSE(sparse->CanBeJoinedWith(three)) << "five chunks";
    // The beam is added only after the positive answer, so the next refusal is due to the beam
    // alone.
    f.Beam({a, pair->GetStem(0)});
    EXPECT_FALSE(sparse->CanBeJoinedWith(pair)) << "a beam reaches from one to the other";
    EXPECT_FALSE(sparse->CanBeJoinedWith(nullptr));

    // The chunks close up in order, from slots 1 and 3 to 0 and 1. Their voices stay 1 and 3, so
    // after this call a slot number can no longer be read as the voice.
    sparse->CompressStems();
    EXPECT_EQ(sparse->GetStem(0), a);
    EXPECT_EQ(sparse->GetStem(1), b);
    EXPECT_EQ(sparse->GetStem(2), nullptr);
    EXPECT_EQ(sparse->GetStem(3), nullptr);
    EXPECT_EQ(a->GetVoice(), 1) << "the voices are not told";
    EXPECT_EQ(b->GetVoice(), 3);
}

TEST(VerticalEventChordsTest, GraceKindIsOneUndoableStep) {
    CChordFixture f;
    CVerticalEventChunk* ve = f.Event(f.Measure(), 1000, f.Stem(E, {4}));
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { ve->SetGrace(&op, GRACE_APPOGGIATURA); }));
    EXPECT_EQ(ve->GetGraceType(), GRACE_APPOGGIATURA);
    // With a null operator the kind is set at once and nothing is recorded.
    ve->SetGrace(nullptr, GRACE_NONE);
    EXPECT_EQ(ve->GetGraceType(), GRACE_NONE);
}

TEST(VerticalEventChordsTest, MeasuresPlaceTheirChordsAgain) {
    CChordFixture f;
    CStemChunk* up = f.Stem(Q, {5});
    CStemChunk* down = f.Stem(Q, {4}, false);
    f.Event(f.Measure(), 1000, {{0, up}, {1, down}});
    // The notes lie one step apart, 5 and 4, so their heads would overlap in one column. The down
    // stem is moved aside by 5 as soon as the event is built.
    EXPECT_EQ(down->GetHorizontalShift(), 5);
    // The shift is wiped by hand so that the value seen after the recalculation cannot be a
    // leftover.
    down->SetHorizontalShift(0);
    f.manager->RecalculateAllVEs();
    EXPECT_EQ(down->GetHorizontalShift(), 5);
    // A change of draw priority places the chord anew at once: the down stem first, the up stem right of it.
    CStemChunk* third = f.Stem(Q, {5});
    CStemChunk* fourth = f.Stem(Q, {4}, false);
    f.Event(f.Measure(), 9000, {{0, third}, {1, fourth}});
    // No recalculation is called after this line, so the new shifts come from the setter itself,
    // even though it records nothing.
    third->SetParamDirect(STEM_PARAM_DRAW_PRIORITY, 9);
    EXPECT_EQ(fourth->GetHorizontalShift(), 0);
    EXPECT_GT(third->GetHorizontalShift(), 0);
}

} // namespace vertical_event_chords_test
