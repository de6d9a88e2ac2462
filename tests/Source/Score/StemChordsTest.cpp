/*
 * Checks how the stem of a chord deals with its own notes and with the stems around it: where
 * flags end, when two voices may share heads, how a beam sets the stem's length, which chord it is
 * tied to, how it splits into two voices and which voice a tie holds it in. The tests build chords
 * in a fixture, most of them placed in events of one measure, and then query or edit the stems.
 * Edits that must be undoable run through CheckEditRoundTrip, and the same stem pointers are read
 * afterwards in the edited state. Steps are whole staff positions, while stem ends and beam places
 * are counted in 256ths of a step.
 */
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VoiceTracer.h"
#include "tests/Source/Score/ChordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace stem_chords_test {

using namespace nv;
using nvtest::CChordFixture;
using nvtest::CheckEditRoundTrip;
using nvtest::Step;
using nvtest::Steps;

constexpr ENF_DURATION W = ENF_DURATION_WHOLE;
constexpr ENF_DURATION H = ENF_DURATION_HALF;
constexpr ENF_DURATION Q = ENF_DURATION_QUARTER;
constexpr ENF_DURATION E = ENF_DURATION_EIGHTH;
constexpr ENF_DURATION S = ENF_DURATION_16TH;
constexpr ENF_DURATION T = ENF_DURATION_32ND;

// Index 0 is the lowest note, since a stem holds its notes in pitch order whatever order they were
// added in.
CNoteChunk* Note(const CStemChunk* stem, int index) {
    return stem->GetNotes().GetNoteOnPos(index);
}

TEST(StemChordsTest, FlagEnds) {
    struct Case {
        std::string name;
        ENF_DURATION value;
        bool up;
        // INT_MIN in both flag columns marks a value without a flag, for which both ends must read
        // 0.
        int upFlag; // relative to the note's pitchEx
        int downFlag;
    };
    // The stem is 1792 long, seven steps of 256. An eighth's flag comes back 1536, six steps, from
    // the stem's tip: downwards it spans -1792 to -256 from the note. A 32nd's comes back one step
    // more and ends at the note itself, since -1792 + 1536 + 256 = 0.
    const std::vector<Case> cases = {
        {"a quarter has no flag", Q, false, INT_MIN, INT_MIN},
        {"an eighth down", E, false, -1792 + 1536, -1792},
        {"a 32nd down reaches a step further", T, false, -1792 + 1536 + 256, -1792},
        {"an eighth up", E, true, 1792, 1792 - 1536},
        {"a 32nd up", T, true, 1792, 1792 - 1536 - 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        CStemChunk* stem = f.Stem(c.value, {4}, c.up);
        const int base = Step(4) * 256;
        if (c.upFlag == INT_MIN) {
            EXPECT_EQ(stem->GetUpFlagEnd(), 0);
            EXPECT_EQ(stem->GetDownFlagEnd(), 0);
        } else {
            EXPECT_EQ(stem->GetUpFlagEnd(), base + c.upFlag);
            EXPECT_EQ(stem->GetDownFlagEnd(), base + c.downFlag);
        }
        // This stem was not put into an event, so the test frees it itself.
        delete stem;
    }
}

// A head is shared when both the note value and the number of dots agree, except for whole notes,
// which do not share even with their equal.
TEST(StemChordsTest, NotesOfTwoVoicesShareAHead) {
    struct Case {
        std::string name;
        ENF_DURATION a;
        int dotsA;
        ENF_DURATION b;
        int dotsB;
        bool shared;
    };
    const std::vector<Case> cases = {
        {"two quarters", Q, 0, Q, 0, true},
        {"two dotted quarters", Q, 1, Q, 1, true},
        {"a dotted and a plain quarter", Q, 1, Q, 0, false},
        {"a half and a quarter", H, 0, Q, 0, false},
        {"two halves", H, 0, H, 0, true},
        {"two whole notes", W, 0, W, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        CStemChunk* up = f.Stem(c.a, {4}, true);
        CStemChunk* down = f.Stem(c.b, {4}, false);
        up->SetNumDotsDirect(c.dotsA);
        down->SetNumDotsDirect(c.dotsB);
        f.Event(f.Measure(), 1000, {{0, up}, {1, down}});
        EXPECT_EQ(Note(up, 0)->CanOverlapWith(Note(down, 0)), c.shared);
        EXPECT_EQ(up->CanOverlapWith(down), c.shared);
        // With this document property off, the pairs that shared a head a moment ago must be
        // refused too.
        f.SetPropertyValue_bool(8225, false);
        EXPECT_FALSE(Note(up, 0)->CanOverlapWith(Note(down, 0))) << "the document forbids sharing";
    }
}

TEST(StemChordsTest, OppositeStemsOverlapWhereTheirNotesPair) {
    struct Case {
        std::string name;
        std::vector<int> up, down;
        bool upPointsUp, downPointsUp;
        bool overlap;
    };
    // In the third row steps 4 and 6 of the upper voice pair with 4 and 6 of the lower, counted
    // from the bottom; the extra note on 8 does not prevent the overlap.
    const std::vector<Case> cases = {
        {"one direction never", {4}, {4}, true, true, false},
        {"ranges apart", {6}, {4}, true, false, false},
        {"pairs from the lowest", {4, 6}, {4, 6, 8}, true, false, true},
        // The upper voice's lowest note lies within the lower voice's range, but the quarters pair with halves.
        {"values that do not share", {4}, {2, 4}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        CStemChunk* a = f.Stem(Q, {}, c.upPointsUp);
        for (int step : c.up)
            static_cast<CNoteChunk*>(a->CreateNote(f.m_IDGen.GetNewID()))->ChangePitchDirect(Step(step), true);
        // The row's name selects the half note for the lower voice, so the text here and in the
        // table must stay the same; otherwise the row would compare two quarters.
        CStemChunk* b = f.Stem(c.name == "values that do not share" ? H : Q, {}, c.downPointsUp);
        for (int step : c.down)
            static_cast<CNoteChunk*>(b->CreateNote(f.m_IDGen.GetNewID()))->ChangePitchDirect(Step(step), true);
        f.Event(f.Measure(), 1000, {{0, a}, {1, b}});
        EXPECT_EQ(a->CanOverlapWith(b), c.overlap);
        // The answer must not depend on which of the two stems is asked.
        EXPECT_EQ(b->CanOverlapWith(a), c.overlap);
    }
}

TEST(StemChordsTest, BeamEndCorrectedByTheBeamsThickness) {
    struct Case {
        std::string name;
        ENF_DURATION value;
        bool grace;
        int correction;
    };
    // The correction is added when stem and beam disagree about the side. A 16th asked to reach
    // 3000 gets 3562; in a grace event the correction is halved, 562 / 2 = 281, giving 3281; an
    // eighth gets 3187.
    const std::vector<Case> cases = {
        {"a 16th", S, false, 562},
        {"a grace 16th", S, true, 281},
        {"an eighth", E, false, 187},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChordFixture f;
        // The beam's first stem points down: the beam is inverted and lies below the second, upward stem.
        CStemChunk* first = f.Stem(c.value, {4}, false);
        CStemChunk* second = f.Stem(c.value, {4}, true);
        f.Event(f.Measure(), 1000, first);
        CVerticalEventChunk* ve = f.Event(f.Measure(), 5000, second);
        if (c.grace)
            ve->SetGraceTypeDirect(GRACE_ACCIACCATURA);
        CBeamChunkData* beam = f.Beam({first, second});
        // The corrections below apply to an inverted beam, so the case means nothing unless the
        // beam really is one.
        ASSERT_TRUE(beam->IsInverted());
        // SetBeamPos takes an absolute place, whereas GetBeamLength answers relative to the note,
        // which is why the note's own place is added here and absent from the expectation.
        second->SetBeamPos(Step(4) * 256 + 3000);
        EXPECT_EQ(second->GetBeamLength(), 3000 + c.correction);
        EXPECT_FALSE(second->IsStemDown());
        // A stem that agrees with the beam's side takes the place as it is.
        first->SetBeamPos(Step(4) * 256 - 3000);
        EXPECT_EQ(first->GetBeamLength(), -3000);
    }
}

// Three chords of a voice: a {2, 4} then b {2, 4} then c {4}.
struct TiedChords {
    // Has to be declared before the stems, whose initialisers call it.
    CChordFixture f;
    CStemChunk* a = f.Stem(Q, {2, 4});
    CStemChunk* b = f.Stem(Q, {2, 4});
    CStemChunk* c = f.Stem(Q, {4});
    TiedChords() {
        f.Event(f.Measure(), 1000, a);
        f.Event(f.Measure(), 9000, b);
        f.Event(f.Measure(), 17000, c);
    }
};

TEST(StemChordsTest, TheStemAChordIsTiedFromAndTo) {
    TiedChords t;
    // The argument is the direction: 1 asks for the stem this chord is tied on to, 0 for the one
    // it is tied from. Any other value, such as 2 below, finds nothing even where ties exist.
    EXPECT_EQ(t.a->GetProperlyTiedStem(1), nullptr) << "no ties";
    // One tied note out of two is enough for the chord to count as tied to b.
    ASSERT_NE(Note(t.a, 0)->TieWith(&t.f.m_operator, Note(t.b, 0), false), nullptr);
    EXPECT_EQ(t.a->GetProperlyTiedStem(1), t.b);
    EXPECT_EQ(t.b->GetProperlyTiedStem(0), t.a);
    EXPECT_EQ(t.b->GetProperlyTiedStem(1), nullptr);

    // One note tied on to b, the other to c: no single stem.
    ASSERT_NE(Note(t.a, 1)->TieWith(&t.f.m_operator, Note(t.c, 0), false), nullptr);
    EXPECT_EQ(t.a->GetProperlyTiedStem(1), nullptr);
    // Seen from c the answer is still clear, since its single note is tied from a alone.
    EXPECT_EQ(t.c->GetProperlyTiedStem(0), t.a);
    EXPECT_EQ(t.a->GetProperlyTiedStem(2), nullptr);
}

TEST(StemChordsTest, TyingAndUntyingAWholeChordIsOneStepEach) {
    TiedChords t;
    EXPECT_TRUE(t.a->CanInsertMultiTie());
    EXPECT_FALSE(t.a->CanDeleteMultiTie());
    EXPECT_FALSE(t.c->CanInsertMultiTie()) << "nothing follows the last chord";
    EXPECT_TRUE(CheckEditRoundTrip(t.f, [&](CScoreOperator& op) { t.a->InsertMultiTie(&op, true); }));
    // Notes are tied to the note on the same step of the next chord: 2 to 2 and 4 to 4.
    ASSERT_EQ(Note(t.a, 0)->GetNextTiedNote(), Note(t.b, 0));
    ASSERT_EQ(Note(t.a, 1)->GetNextTiedNote(), Note(t.b, 1));
    // Inverted: the tie of the note below the middle line curves upwards, the one on it as well.
    EXPECT_EQ(Note(t.a, 0)->GetTie(1)->GetProperty(lcpTieDirection), 0);
    EXPECT_EQ(Note(t.a, 1)->GetTie(1)->GetProperty(lcpTieDirection), 0);
    // Inserting and deleting are offered in turn: once both notes are tied there is nothing left
    // to tie, and there is something to delete.
    EXPECT_FALSE(t.a->CanInsertMultiTie());
    EXPECT_TRUE(t.a->CanDeleteMultiTie());
    EXPECT_TRUE(CheckEditRoundTrip(t.f, [&](CScoreOperator& op) { t.a->DeleteMultiTie(&op); }));
    EXPECT_EQ(Note(t.a, 0)->GetTie(1), nullptr);
    EXPECT_EQ(Note(t.a, 1)->GetTie(1), nullptr);
}

TEST(StemChordsTest, SplittingAChordIntoTwoVoices) {
    CChordFixture f;
    CStemChunk* stem = f.Stem(Q, {0, 2, 4, 6}, false);
    stem->SetNumDotsDirect(1);
    CVerticalEventChunk* ve = f.Event(f.Measure(), 1000, stem);
    // The chord is cut in half by number of notes: the upper two, {4, 6}, stay in the original
    // stem, which turns upwards, and {0, 2} move to a new downward stem in slot 1 with the same
    // value and dots.
    EXPECT_TRUE(CheckEditRoundTrip(f, [&](CScoreOperator& op) { stem->SplitVoice(&op); }));
    ASSERT_EQ(ve->GetVoicesCount(true), 2);
    auto* lower = dynamic_cast<CStemChunk*>(ve->GetStem(1));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(Steps(stem), (std::vector<int>{4, 6}));
    EXPECT_EQ(Steps(lower), (std::vector<int>{0, 2}));
    EXPECT_FALSE(stem->IsStemDown());
    EXPECT_TRUE(lower->IsStemDown());
    EXPECT_EQ(lower->GetDuration(), Q);
    EXPECT_EQ(lower->GetDots(), 1);

    // An odd chord, and a chord in a full event, stay as they are.
    CStemChunk* odd = f.Stem(Q, {0, 2, 4});
    CVerticalEventChunk* oddVe = f.Event(f.Measure(), 9000, odd);
    // Three notes do not divide into equal halves, so the event keeps its single voice.
    odd->SplitVoice(&f.m_operator);
    EXPECT_EQ(oddVe->GetVoicesCount(false), 1);
    CStemChunk* crowded = f.Stem(Q, {0, 2});
    // The chord {0, 2} could be halved, but three stems and a rest fill the four slots and leave
    // none for the lower half.
    CVerticalEventChunk* full =
        f.Event(f.Measure(), 17000, {{0, crowded}, {1, f.Stem(Q, {8})}, {2, f.Stem(Q, {9})}, {3, f.Rest(Q)}});
    crowded->SplitVoice(&f.m_operator);
    EXPECT_EQ(Steps(crowded), (std::vector<int>{0, 2}));
    EXPECT_EQ(full->GetVoicesCount(false), 4);
}

TEST(StemChordsTest, AChordTiedFromAnEarlierChordKeepsItsVoice) {
    // The earlier event: x {5} in voice 0, a {4} in voice 1. The later: b {4} in slot 0, y {6} in slot 1.
    for (bool tied : {false, true}) {
        SCOPED_TRACE(tied ? "tied" : "not tied");
        CChordFixture f;
        CStemChunk* x = f.Stem(Q, {5});
        CStemChunk* a = f.Stem(Q, {4}, false);
        CStemChunk* b = f.Stem(Q, {4});
        CStemChunk* y = f.Stem(Q, {6});
        f.Event(f.Measure(), 1000, {{0, x}, {1, a}});
        CVerticalEventChunk* later = f.Event(f.Measure(), 9000, {{0, b}, {1, y}});
        if (tied) {
            // The tie runs from a, in voice 1, to b, which sits in slot 0 of the later event, so
            // keeping the voice means moving b to another slot.
            ASSERT_NE(Note(a, 0)->TieWith(&f.m_operator, Note(b, 0), false), nullptr);
        }
        CVoiceTracer tracer;
        int perm[4];
        tracer.ReorderVoices(later, perm);
        // Cleared as soon as one candidate has b in a voice other than 1. With the tie no
        // candidate may do so; without it at least one must, which shows that the tie is what
        // narrows the choice.
        bool bOnlyInVoiceOne = true;
        for (const auto& candidate : tracer.GetCandidates())
            for (int k = 0; k < 4; ++k)
                if (const CVoiceStruct* position = candidate->GetPosition(k); position && position->GetChunk() == b)
                    bOnlyInVoiceOne = bOnlyInVoiceOne && k == 1;
        EXPECT_EQ(bOnlyInVoiceOne, tied);
        // The permutation maps a voice to the slot its chunk comes from. Voice 1 gets b in both
        // runs, because the untied order ends up there as well; the candidates above are what tell
        // the runs apart.
        EXPECT_EQ(later->GetStem(perm[1]), b);
    }
}

} // namespace stem_chords_test
