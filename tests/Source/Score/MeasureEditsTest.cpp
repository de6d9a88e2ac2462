// Measure-wide edits: velocity normalisation and reset through the undo round trip, the symbol queries by tag
// and selection, lyric lines, the whole-measure rest, and the pitch searches of the note tools.
#include "Source/IO/ENFRecordTags.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TieChunk.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <ios>
#include <list>
#include <utility>
#include <vector>

using namespace nv;

namespace nvtest {
namespace measure_edits_test {
namespace {

// Treble staff without a key: the middle line sounds as B4.
constexpr int kMiddleLine = staffpitch::kMiddleLine;
// MIDI puts middle C at 60, so B4, eleven semitones higher, is 71. Pitches in these tests count
// staff steps, not semitones: one step above the middle line is C5 (72), five below is D4 (62).
constexpr int kMiddleLineMidi = 71;

// A part of one row and two bars in 4/4, built without recording; the edits under test then run through the
// document's recording operator.
struct CEditScene {
    CEditScene() {
        part = doc.AddPart(1, 2);
        measure = M(0);
    }

    // A bar is a system of the part, and the single row makes measure 0 the one to take from it.
    // Bar 1 serves the tests as a neighbour that an edit or query of bar 0 must leave out.
    CMeasure* M(int bar) { return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    unsigned NewID() { return doc.m_IDGen.GetNewID(); }

    // Positions are logical units, of which a bar spans 32768 whatever its metre: 8192 is a
    // quarter of the way in and 16384 the middle. The scene does not delete the chunk after the
    // insertion.
    CVerticalEventChunk* Event(CMeasure* m, int pos) {
        auto* event = new CVerticalEventChunk(NewID());
        event->SetLogicalPos(pos);
        EXPECT_TRUE(m->InsertChunk(event));
        return event;
    }
    CStemChunk* Stem(CVerticalEventChunk* event, int slot, ENF_DURATION duration = ENF_DURATION_QUARTER) {
        auto* stem = new CStemChunk(NewID(), duration, 0);
        // A new chunk joins the slot of its own voice.
        stem->SetVoice(slot);
        EXPECT_TRUE(event->InsertStem(stem, slot));
        // The tests address chunks by slot number, so a stem that landed in another slot would
        // make their later expectations meaningless.
        EXPECT_EQ(event->GetStem(slot), stem);
        return stem;
    }
    CRestChunk* Rest(CVerticalEventChunk* event, int slot, ENF_DURATION duration = ENF_DURATION_QUARTER) {
        auto* rest = new CRestChunk(NewID(), duration, 0);
        rest->SetVoice(slot);
        EXPECT_TRUE(event->InsertStem(rest, slot));
        EXPECT_EQ(event->GetStem(slot), rest);
        return rest;
    }
    CNoteChunk* Note(CStemChunk* stem, int pitch = kMiddleLine, int velocity = CNoteBaseChunk::kDefaultVelocity) {
        auto* note = new CNoteChunk(NewID(), pitch, ACC_NONE);
        EXPECT_TRUE(note->InsertSelf(stem));
        // Set directly, without an operator, so the starting velocity is no part of what a later
        // undo takes back.
        note->SetBaseVelocityDirect(velocity);
        return note;
    }
    // One event per velocity, each with a one-note stem in slot 0, a quarter apart.
    std::vector<CNoteChunk*> Chords(std::initializer_list<int> velocities) {
        std::vector<CNoteChunk*> notes;
        int pos = 0;
        for (int v : velocities) {
            notes.push_back(Note(Stem(Event(measure, pos), 0), kMiddleLine, v));
            // Four velocities fill the bar; a fifth would land at 32768, the bar's end. The
            // callers pass three at most.
            pos += 8192;
        }
        return notes;
    }

    CAtomTestDocument doc;
    // Both pointers refer to objects inside doc and are not owned by the scene.
    CPart* part = nullptr;
    CMeasure* measure = nullptr;
};

// The chunk in a slot of the measure's first vertical event. Undo and redo make the objects of a creation anew,
// so a test looks them up again after a round trip.
CDurationChunk* FirstEventSlot(const CMeasure* measure, int slot) {
    // The cast relies on the tag: a chunk found under the vertical event's tag is taken to be one.
    // A measure without events gives null here, which the next line passes on.
    auto* event = static_cast<CVerticalEventChunk*>(measure->GetFirstChunk(CVerticalEventChunk::kTag));
    return event ? event->GetStem(slot) : nullptr;
}

std::vector<int> Velocities(const std::vector<CNoteChunk*>& notes) {
    std::vector<int> v;
    for (const CNoteChunk* note : notes)
        v.push_back(note->GetVelocity());
    return v;
}

// --- velocity ---

TEST(MeasureEditsTest, NormalizeVelocityMovesTowardsTheMiddleOfTheRange) {
    struct Case {
        std::initializer_list<int> before;
        double x;
        std::vector<int> after;
    };
    // The change of a note is (int)((middle - v) * x + 0.5), so x is the share of the distance
    // covered. The cast truncates towards zero, which makes the two directions uneven: in the last
    // case 10 climbs the full 10 to 20, while 30 drops by 9 and stops at 21.
    const Case cases[] = {
        {{40, 100}, 0.5, {55, 86}},          // mean 70: +15, and -14.5 truncated to -14
        {{40, 100}, 0.25, {48, 93}},         // (int)(7.5 + 0.5) = 8; (int)(-7.5 + 0.5) = -7
        {{0, 127, 64}, 0.5, {32, 96, 64}},   // mean 63: +32, (int)(-31.5) = -31, (int)(0.0) = 0
        {{10, 20, 30}, 0.999, {20, 20, 21}}, // (int)(9.99 + 0.5) = 10; (int)(-9.99 + 0.5) = -9
    };
    for (const Case& c : cases) {
        CEditScene scene;
        // These pointers stay usable after the round trip: the notes were built without recording,
        // so undo and redo change their velocities but do not make them anew.
        const std::vector<CNoteChunk*> notes = scene.Chords(c.before);
        bool changed = false;
        EXPECT_TRUE(CheckEditRoundTrip(
            scene.doc, [&](CScoreOperator& op) { changed = scene.measure->NormalizeVelocity(&op, c.x); }));
        EXPECT_TRUE(changed);
        // The round trip ends on a redo: the edited values.
        EXPECT_EQ(Velocities(notes), c.after) << "x = " << c.x;
    }
}

TEST(MeasureEditsTest, NormalizeVelocityWithoutEffectChangesNothing) {
    // The factor works strictly between 0 and 1. At 1.0 the notes also stay as they are, although
    // 0.999 nearly flattens them in the test above.
    for (double x : {1.0, 0.0, -0.5, 1.5}) {
        CEditScene scene;
        const std::vector<CNoteChunk*> notes = scene.Chords({40, 100});
        EXPECT_FALSE(scene.measure->NormalizeVelocity(&scene.doc.m_operator, x)) << x;
        EXPECT_EQ(Velocities(notes), (std::vector<int>{40, 100}));
    }
    // With equal velocities the distance to the middle is 0 and (int)(0 + 0.5) is 0, so no note
    // changes and the result is false. A measure without events, below, gives the same answer.
    CEditScene equal;
    const std::vector<CNoteChunk*> notes = equal.Chords({70, 70});
    EXPECT_FALSE(equal.measure->NormalizeVelocity(&equal.doc.m_operator, 0.5));
    EXPECT_EQ(Velocities(notes), (std::vector<int>{70, 70}));
    CEditScene empty;
    EXPECT_FALSE(empty.measure->NormalizeVelocity(&empty.doc.m_operator, 0.5));
}

TEST(MeasureEditsTest, EventsOfRestsTakeNoPartInTheVelocityRange) {
    CEditScene scene;
    const std::vector<CNoteChunk*> notes = scene.Chords({40, 100});
    // If an event without notes counted as velocity 0, the range would be 0 to 100 with its middle
    // at 50, and the note at 40 would end at 45 instead of 55.
    scene.Rest(scene.Event(scene.measure, 20000), 0);
    EXPECT_TRUE(CheckEditRoundTrip(
        scene.doc, [&](CScoreOperator& op) { EXPECT_TRUE(scene.measure->NormalizeVelocity(&op, 0.5)); }));
    EXPECT_EQ(Velocities(notes), (std::vector<int>{55, 86}));
}

TEST(MeasureEditsTest, ChordVelocityIsTheMeanOfItsNotes) {
    CEditScene scene;
    CStemChunk* stem = scene.Stem(scene.Event(scene.measure, 0), 0);
    CNoteChunk* low = scene.Note(stem, kMiddleLine, 80);
    CNoteChunk* high = scene.Note(stem, kMiddleLine + 2, 81);
    CVerticalEventChunk* event = stem->GetVerticalEvent();
    // The mean is an integer division: (80 + 81) / 2 = 80.
    EXPECT_EQ(event->GetVelocity(), 80);
    EXPECT_EQ(event->GetBaseVelocity(), 80);
    // The mean runs over the notes of all the event's stems, not over one stem: (80 + 81 + 82) / 3
    // = 81.
    CNoteChunk* other = scene.Note(scene.Stem(event, 1), kMiddleLine - 2, 82);
    EXPECT_EQ(event->GetVelocity(), 81);
    // The chord (mean 81) and a single note at 40 move towards 60: each note of the chord gets its new value.
    CNoteChunk* single = scene.Note(scene.Stem(scene.Event(scene.measure, 8192), 0), kMiddleLine, 40);
    EXPECT_TRUE(CheckEditRoundTrip(
        scene.doc, [&](CScoreOperator& op) { EXPECT_TRUE(scene.measure->NormalizeVelocity(&op, 0.5)); }));
    // The middle of 81 and 40 is 60 in whole numbers. The chord moves by (int)(-10.5 + 0.5) = -10
    // to 71, the single note by (int)(10 + 0.5) = 10 to 50. The chord's notes all receive the one
    // value, so their spread of 80 to 82 is lost.
    EXPECT_EQ(Velocities({low, high, other, single}), (std::vector<int>{71, 71, 71, 50}));
}

TEST(MeasureEditsTest, ClearVelocitySetsTheDefaultWhereItDiffers) {
    CEditScene scene;
    // The note at 85 already has the default and needs no change; the other two are enough for the
    // call to report one.
    const std::vector<CNoteChunk*> notes = scene.Chords({40, 85, 120});
    scene.Rest(scene.Event(scene.measure, 30000), 0);
    EXPECT_TRUE(
        CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { EXPECT_TRUE(scene.measure->ClearVelocity(&op)); }));
    EXPECT_EQ(Velocities(notes), (std::vector<int>{85, 85, 85}));
    // All notes are at the default now, so a second call reports no change. It runs outside a
    // step, which fits a call with nothing to record.
    EXPECT_FALSE(scene.measure->ClearVelocity(&scene.doc.m_operator));
}

// --- mass changes ---

TEST(MeasureEditsTest, StemPropertyReachesTheChosenKindsInEverySlot) {
    struct Case {
        bool stems;
        bool rests;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        CEditScene scene;
        CVerticalEventChunk* first = scene.Event(scene.measure, 0);
        // Slots 2 and 3 hold the stems and slot 0 the rest, so an edit that looked at the first
        // slot alone would miss both stems.
        CStemChunk* stem = scene.Stem(first, 2);
        scene.Note(stem);
        CRestChunk* rest = scene.Rest(first, 0);
        CStemChunk* later = scene.Stem(scene.Event(scene.measure, 8192), 3);
        scene.Note(later);
        // A rest in the next bar, which must keep its fermata at 0 even when rests are chosen: the
        // change ends at the measure.
        CRestChunk* elsewhere = scene.Rest(scene.Event(scene.M(1), 0), 0);
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
            scene.measure->ChangeAllStemsProperty(&op, STEM_PARAM_FERMATA, 1, c.stems, c.rests);
        }));
        EXPECT_EQ(stem->GetFermata(), c.stems ? 1 : 0);
        EXPECT_EQ(later->GetFermata(), c.stems ? 1 : 0);
        EXPECT_EQ(rest->GetFermata(), c.rests ? 1 : 0);
        EXPECT_EQ(elsewhere->GetFermata(), 0);
    }
}

TEST(MeasureEditsTest, ArticulationGoesOnTheSelectedStemsOnly) {
    CEditScene scene;
    CVerticalEventChunk* first = scene.Event(scene.measure, 0);
    CStemChunk* chosen = scene.Stem(first, 0);
    scene.Note(chosen);
    CStemChunk* beside = scene.Stem(first, 1);
    scene.Note(beside);
    CRestChunk* rest = scene.Rest(first, 2);
    CStemChunk* later = scene.Stem(scene.Event(scene.measure, 8192), 0);
    scene.Note(later);
    CStemChunk* unselected = scene.Stem(scene.Event(scene.measure, 16384), 0);
    scene.Note(unselected);
    // Tag 0 stands for a chunk of any kind; a real tag, as with the rest below, narrows the
    // question to that kind.
    EXPECT_FALSE(first->HasSelected(0));
    chosen->Select();
    // The selected rest shares its event with the chosen stem. It must not keep the edit from
    // reaching that stem or the later one; what happens to the rest itself is not checked here.
    rest->Select();
    later->Select();
    EXPECT_TRUE(first->HasSelected(0));
    EXPECT_TRUE(first->HasSelected(CRestChunk::kTag));
    EXPECT_FALSE(unselected->GetVerticalEvent()->HasSelected(0));
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
        scene.measure->InsertArticulationToSelectedStems(&op, atStaccato, true);
    }));
    EXPECT_TRUE(chosen->HasTopArticulation());
    EXPECT_TRUE(later->HasTopArticulation());
    // Selection counts per stem: this one stands in the same event as the chosen stem and still
    // gets nothing.
    EXPECT_FALSE(beside->HasTopArticulation());
    EXPECT_FALSE(unselected->HasTopArticulation());
}

// --- symbols by tag ---

TEST(MeasureEditsTest, MinPitchexOverTheTaggedAndSelectedChunks) {
    CEditScene scene;
    // INT_MAX is the answer for "no such chunk". Callers have to test for it before they use the
    // result as a position.
    EXPECT_EQ(scene.measure->GetMinPitchexForChunks(CBreathChunk::kTag, false), INT_MAX);
    std::vector<CBreathChunk*> marks;
    for (int pitchEx : {0x08800C00, 0x08800400, 0x08801000}) {
        auto* mark = new CBreathChunk(scene.NewID());
        mark->SetBasePitchExDirect(pitchEx);
        ASSERT_TRUE(scene.measure->InsertChunk(mark));
        marks.push_back(mark);
    }
    // An event carries another tag, so it must not enter the minimum.
    scene.Event(scene.measure, 100);
    EXPECT_EQ(scene.measure->GetMinPitchexForChunks(CBreathChunk::kTag, false), 0x08800400);
    EXPECT_EQ(scene.measure->GetMinPitchexForChunks(CBreathChunk::kTag, true), INT_MAX);
    // The mark left unselected is the lowest of the three. The minimum over the selection
    // therefore rises from 0x08800400 to 0x08800C00, which shows that the flag really filters.
    marks[0]->Select();
    marks[2]->Select();
    EXPECT_EQ(scene.measure->GetMinPitchexForChunks(CBreathChunk::kTag, true), 0x08800C00);
    EXPECT_EQ(scene.measure->GetMinPitchexForChunks(kTextTag, false), INT_MAX);
}

TEST(MeasureEditsTest, RecognitionRectangleIsOneUndoableChange) {
    CEditScene scene;
    const CRecogRect rect(2, CRect(10, 20, 300, 140));
    // The operator decides how the change is made: with one it is recorded and can be undone, with
    // null it takes effect at once and leaves nothing to undo.
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->SetRecogRect(&op, rect); }));
    EXPECT_EQ(scene.measure->GetRecogRect().m_nPage, 2);
    EXPECT_EQ(scene.measure->GetRecogRect().m_rect, rect.m_rect);
    // Without recording the change is made directly.
    scene.M(1)->SetRecogRect(nullptr, rect);
    EXPECT_EQ(scene.M(1)->GetRecogRect().m_nPage, 2);
}

// --- lyrics and rests ---

TEST(MeasureEditsTest, LyricLineIsEmptyWhenNoEventSingsOnIt) {
    CEditScene scene;
    EXPECT_TRUE(scene.measure->IsLyricLineEmpty(0));
    CVerticalEventChunk* first = scene.Event(scene.measure, 0);
    CVerticalEventChunk* second = scene.Event(scene.measure, 8192);
    first->SetLyricLineDirect(CLyricSyllabe(CString("la"), ' ', 0), 0);
    second->SetLyricLineDirect(CLyricSyllabe(CString("lo"), ' ', 1), 1);
    EXPECT_FALSE(scene.measure->IsLyricLineEmpty(0));
    EXPECT_FALSE(scene.measure->IsLyricLineEmpty(1));
    // Neither event has a third or fourth line.
    EXPECT_TRUE(scene.measure->IsLyricLineEmpty(3));
    // An index below 0 is answered as an empty line, like one past the last.
    EXPECT_TRUE(scene.measure->IsLyricLineEmpty(-1));
}

TEST(MeasureEditsTest, FullRestIsTheOnlyWholeRestOfTheMeasure) {
    {
        CEditScene scene;
        // The slot does not matter: the rest is found in slot 1 as well.
        CRestChunk* rest = scene.Rest(scene.Event(scene.measure, 16384), 1, ENF_DURATION_WHOLE);
        EXPECT_EQ(scene.measure->GetFullRest(), rest);
        EXPECT_EQ(scene.M(1)->GetFullRest(), nullptr);
    }
    {
        CEditScene scene;
        scene.Rest(scene.Event(scene.measure, 16384), 0, ENF_DURATION_HALF);
        EXPECT_EQ(scene.measure->GetFullRest(), nullptr);
    }
    {
        CEditScene scene;
        CVerticalEventChunk* event = scene.Event(scene.measure, 16384);
        // Two whole rests in one event leave no single rest to name, so the result is null
        // although both have the right value.
        scene.Rest(event, 0, ENF_DURATION_WHOLE);
        scene.Rest(event, 1, ENF_DURATION_WHOLE);
        EXPECT_EQ(scene.measure->GetFullRest(), nullptr);
    }
    {
        CEditScene scene;
        scene.Rest(scene.Event(scene.measure, 16384), 0, ENF_DURATION_WHOLE);
        // A further event spoils the answer even when it holds no stem or rest at all.
        scene.Event(scene.measure, 20000);
        EXPECT_EQ(scene.measure->GetFullRest(), nullptr);
    }
    {
        CEditScene scene;
        // The value alone is not enough: a whole note fills the bar as long but is no rest.
        scene.Note(scene.Stem(scene.Event(scene.measure, 16384), 0, ENF_DURATION_WHOLE));
        EXPECT_EQ(scene.measure->GetFullRest(), nullptr);
    }
}

// --- pitch queries ---

TEST(MeasureEditsTest, AllMidiPitchesMarksEveryNote) {
    CEditScene scene;
    CStemChunk* stem = scene.Stem(scene.Event(scene.measure, 0), 0);
    scene.Note(stem, kMiddleLine);
    scene.Note(stem, kMiddleLine + 1); // C5
    scene.Rest(stem->GetVerticalEvent(), 1);
    scene.Note(scene.Stem(scene.Event(scene.measure, 8192), 0), kMiddleLine - 5); // D4
    scene.Note(scene.Stem(scene.Event(scene.M(1), 0), 0), kMiddleLine + 3);       // other measure
    // The caller supplies an array with room for the 128 MIDI pitches and clears it beforehand, as
    // the call is relied on here to mark entries only.
    char present[128] = {};
    scene.measure->GetAllMIDIPitches(present);
    std::vector<int> marked;
    for (int p = 0; p < 128; ++p)
        if (present[p])
            marked.push_back(p);
    // The ascending order comes from the scan over the array, not from the order in which the
    // notes were inserted.
    EXPECT_EQ(marked, (std::vector<int>{62, kMiddleLineMidi, 72}));
    // A null array is accepted and the call does nothing.
    scene.measure->GetAllMIDIPitches(nullptr);
}

TEST(MeasureEditsTest, NextNoteOnPitchWalksTheFollowingStemsOfTheMeasure) {
    CEditScene scene;
    CVerticalEventChunk* first = scene.Event(scene.measure, 0);
    CVerticalEventChunk* second = scene.Event(scene.measure, 8192);
    CVerticalEventChunk* third = scene.Event(scene.measure, 16384);
    CNoteChunk* start = scene.Note(scene.Stem(first, 1), kMiddleLine);
    CNoteChunk* sameSlotBefore = scene.Note(scene.Stem(first, 0), kMiddleLine + 1);
    CNoteChunk* laterSlot = scene.Note(scene.Stem(first, 2), kMiddleLine + 2);
    // A rest in the path of the search is passed over; the walk goes on to slot 1 of the same
    // event.
    scene.Rest(second, 0);
    CNoteChunk* next = scene.Note(scene.Stem(second, 1), kMiddleLine + 1);
    CNoteChunk* last = scene.Note(scene.Stem(third, 3), kMiddleLine);
    CNoteChunk* elsewhere = scene.Note(scene.Stem(scene.Event(scene.M(1), 0), 0), kMiddleLine);

    EXPECT_EQ(scene.measure->GetNextNoteChunkOnPitch(start, kMiddleLine + 2), laterSlot);
    // The slot before the note's own is not "after" it.
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnPitch(start, kMiddleLine + 1), next);
    // The start note has this pitch itself but is never its own successor, so the search runs on
    // to the third event.
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnPitch(start, kMiddleLine), last);
    // From slot 0 the later slot of the same event comes first.
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnPitch(sameSlotBefore, kMiddleLine), start);
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnPitch(last, kMiddleLine), nullptr);
    // A note of another measure gives null, although this measure has notes on that pitch. The
    // search does not cross the barline either: from last it finds nothing, with a match waiting
    // in bar 1.
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnPitch(elsewhere, kMiddleLine), nullptr);
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnPitch(nullptr, kMiddleLine), nullptr);

    // Letter pitches once the clef has given them: middle C is 35, so B4 is 41 and C5 42.
    scene.measure->SetupClefAndSignaturesinVEs();
    for (CNoteChunk* note : {start, sameSlotBefore, laterSlot, next, last})
        note->CalculateMusicPitch();
    EXPECT_EQ(last->GetMusicPitch(), 41);
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnMusicPitch(start, 41), last);
    // The same walk with another comparison: the C5 in slot 0 of the first event lies before the
    // start note and is skipped, as in the search by staff pitch.
    EXPECT_EQ(scene.measure->GetNextNoteChunkOnMusicPitch(start, 42), next);
}

// --- insertion ---

TEST(MeasureEditsTest, InsertedRestTakesValueAndDotsFromTheFlagBits) {
    struct Case {
        int flags;
        ENF_DURATION duration;
        int dots;
    };
    // The highest set bit gives the value: 0x400 breve, 0x200 whole, 0x100 half, 0x80 quarter, and
    // so on down to 0x04 for a 128th. The unbroken run of set bits below it gives the dots: 0xE0
    // is a quarter with 0x40 and 0x20, two dots, while 0xA0 has a gap at 0x40 and gets none. The
    // two lowest bits name no value, so 0x003 falls back to a quarter just as 0 does.
    const Case cases[] = {
        {0xC0, ENF_DURATION_QUARTER, 1},  {0x180, ENF_DURATION_HALF, 1},
        {0, ENF_DURATION_QUARTER, 0},     {0x200, ENF_DURATION_WHOLE, 0},
        {0x04, ENF_DURATION_128TH, 0},    {0x0E0, ENF_DURATION_QUARTER, 2},
        {0x0A0, ENF_DURATION_QUARTER, 0}, {0x003, ENF_DURATION_QUARTER, 0},
        {0x7FC, ENF_DURATION_BREVE, 6}, // eight bits below the breve: no more than six dots
    };
    for (const Case& c : cases) {
        CEditScene scene;
        CRestChunk* rest = nullptr;
        int time = -1;
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc,
                                       [&](CScoreOperator& op) {
                                           rest = scene.measure->InsertRestAtPercentPos(&op, 0.25, c.flags, 0);
                                           // Times are worked out by the measure and not saved: the new event's is
                                           // known only until undo.
                                           if (rest)
                                               time = rest->GetVerticalEvent()->GetTimePos();
                                       }))
            << std::hex << c.flags;
        // This proves the insertion succeeded and no more: the object may be gone after the undo,
        // so the pointer is replaced by a fresh lookup before it is read.
        ASSERT_NE(rest, nullptr);
        rest = dynamic_cast<CRestChunk*>(FirstEventSlot(scene.measure, 0));
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->GetDuration(), c.duration) << std::hex << c.flags;
        EXPECT_EQ(rest->GetDots(), c.dots) << std::hex << c.flags;
        EXPECT_EQ(rest->GetVoice(), 0);
        // The share of the bar turns into a logical position: 0.25 x 32768 = 8192.
        EXPECT_EQ(rest->GetVerticalEvent()->GetLogicalPos(), 8192);
        EXPECT_EQ(time, scoretime::kQuarter);
    }
}

TEST(MeasureEditsTest, WholeMeasureRestSitsInTheMiddleOfTheBar) {
    struct Case {
        int numerator;
        int denominator;
        int time;
    };
    // The time is half the length of the bar, with 43008 units to a quarter: 3/4 lasts 129024,
    // half of which is 64512. 6/8 is as long and gives the same; 5/4 gives 215040 / 2 = 107520.
    for (const Case& c : {Case{3, 4, 64512}, Case{4, 4, 86016}, Case{6, 8, 64512}, Case{5, 4, 107520}}) {
        CEditScene scene;
        scene.measure->GetTimeSignature()->Set(c.numerator, c.denominator, true);
        CRestChunk* rest = nullptr;
        int time = -1;
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
            rest = scene.measure->InsertWholeMeasureRest(&op);
            if (rest)
                time = rest->GetVerticalEvent()->GetTimePos();
        }));
        ASSERT_NE(rest, nullptr);
        rest = dynamic_cast<CRestChunk*>(FirstEventSlot(scene.measure, 0));
        ASSERT_NE(rest, nullptr);
        // The rest is written as a whole rest in any of these metres, even in 3/4, where a whole
        // note would not fit.
        EXPECT_EQ(rest->GetDuration(), ENF_DURATION_WHOLE);
        EXPECT_EQ(rest->GetDots(), 0);
        EXPECT_EQ(rest->GetVoice(), 0);
        // The logical position is the middle of the bar regardless of the metre; the time alone
        // follows the signature.
        EXPECT_EQ(rest->GetVerticalEvent()->GetLogicalPos(), 16384);
        EXPECT_EQ(time, c.time) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(scene.measure->GetFullRest(), rest);
    }
}

TEST(MeasureEditsTest, InsertedRestJoinsTheEventAtItsTimeOrRefusesATakenSlot) {
    CEditScene scene;
    // The event stands at 16000, not at the 16384 that a share of 0.5 yields, but its time is set
    // to the half bar. A rest can thus join it by time and not by position.
    CVerticalEventChunk* event = scene.Event(scene.measure, 16000);
    event->SetTimePos(2 * scoretime::kQuarter);
    scene.Note(scene.Stem(event, 0));
    CScoreOperator& op = scene.doc.m_operator;

    // Slot 0 is taken: nothing at all happens.
    const Bytes before = SaveScoreBytes(scene.doc.m_score);
    op.BeginOperation(IDS_PASTE);
    EXPECT_EQ(scene.measure->InsertRestAtPercentPos(&op, 0.5, 0x100, 0), nullptr);
    op.FinishOperation();
    // A step that ran no atom leaves nothing on the undo stack, so a refused insertion costs the
    // user no empty undo.
    EXPECT_EQ(scene.doc.m_undo.GetUndoStackLength(), 0);
    EXPECT_EQ(SaveScoreBytes(scene.doc.m_score), before);

    // A slot beyond 3 takes the event's first free slot; the event keeps its own position.
    CRestChunk* rest = nullptr;
    EXPECT_TRUE(CheckEditRoundTrip(
        scene.doc, [&](CScoreOperator& o) { rest = scene.measure->InsertRestAtPercentPos(&o, 0.5, 0x100, 7); }));
    ASSERT_NE(rest, nullptr);
    // The event was built without recording and keeps its address through the round trip; the rest
    // is new and is looked up again. Slot 0 is taken, so 1 is the first free one.
    rest = dynamic_cast<CRestChunk*>(event->GetStem(1));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetVoice(), 1);
    EXPECT_EQ(rest->GetDuration(), ENF_DURATION_HALF);
    EXPECT_EQ(scene.measure->GetNumVEs(), 1);

    // No place in the bar, or no operator: nothing.
    for (double x : {1.0, -0.25, 2.0})
        EXPECT_EQ(scene.measure->InsertRestAtPercentPos(&op, x, 0, 2), nullptr) << x;
    EXPECT_EQ(scene.measure->InsertRestAtPercentPos(nullptr, 0.25, 0, 2), nullptr);
    EXPECT_EQ(scene.measure->GetNumVEs(), 1);
}

// --- ties ---

// A tie as far as the measure sees one: a spanning symbol of the tie's tags whose pieces run from one measure to
// another.
class CTestTiePiece : public CLongChunk {
public:
    CTestTiePiece(unsigned id, CLongChunkData* data) : CLongChunk(id, CTieChunk::kTag, data) {}
    // The tests neither draw nor lay out a tie, so these overrides stay empty; what matters to the
    // measure is the tag and the place of the piece.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(CStaffRect*) override { return 0; }
    void CalculateChunkRectangles(CRectManager<CStaffRect>*, int, int, std::list<int>&, int) override {}
};

class CTestTie : public CLongChunkData {
public:
    CTestTie(unsigned id, CMeasure* from, CMeasure* to)
        : CLongChunkData(id, CTieChunkData::kTag), m_from(from), m_to(to) {}
    // The two ends are fixed for the life of the tie, so a repeated call rebuilds the pieces over
    // the same stretch of measures.
    void CheckMeasures() override { RebuildPieces(m_from, m_to); }
    void RecalculateSelf() override {}
    bool IsUsefull() override { return true; }
    void SetEnd(CLongChunkEnd*) override {}
    bool Remove(CScoreOperator*, CStaffRect*) override { return false; }

protected:
    // A piece keeps a link to the tie it belongs to, through which a measure can get from its own
    // piece to the other ends.
    CLongChunk* CreatePiece(unsigned id) override { return new CTestTiePiece(id, this); }

private:
    CMeasure* m_from;
    CMeasure* m_to;
};

TEST(MeasureEditsTest, TiedRegionFollowsTiesAcrossBars) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 5);
    CStaff* staff = part->GetSystemManager()->GetStaffRef(0);
    auto bar = [&](int b) { return staff->GetMeasureRef(b); };
    // Bar 0 to 1, 1 to 2 and 1 to 3 (the longest reaches furthest); bar 4 is on its own.
    for (auto [from, to] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{1, 3}}) {
        auto* tie = new CTestTie(doc.m_IDGen.GetNewID(), bar(from), bar(to));
        // The tie joins the row first and has no pieces yet; CheckMeasures then makes one for each
        // measure from the first to the last, so the tie from 1 to 3 has three.
        ASSERT_TRUE(staff->InsertLongChunkDirect(tie));
        tie->CheckMeasures();
        ASSERT_EQ(tie->GetPieces().size(), static_cast<size_t>(to - from + 1));
    }
    EXPECT_EQ(bar(0)->GetPrevTiedMeasure(), nullptr);
    EXPECT_EQ(bar(0)->GetNextTiedMeasure(), bar(1));
    EXPECT_EQ(bar(2)->GetPrevTiedMeasure(), bar(1));
    // The tie from 1 to 2 ends here, so the way on to bar 3 comes from the middle piece of the tie
    // from 1 to 3.
    EXPECT_EQ(bar(2)->GetNextTiedMeasure(), bar(3));
    EXPECT_EQ(bar(1)->GetPrevTiedMeasure(), bar(0));
    EXPECT_EQ(bar(3)->GetNextTiedMeasure(), nullptr);
    EXPECT_EQ(bar(4)->GetPrevTiedMeasure(), nullptr);
    EXPECT_EQ(bar(4)->GetNextTiedMeasure(), nullptr);

    struct Case {
        int from;
        int first;
        int last;
    };
    // The region follows ties in both directions until none is left: from bar 2 back over 1 to 0
    // and on to 3. A bar without ties is its own region, so both results are set in that case too.
    for (const Case& c : {Case{0, 0, 3}, Case{2, 0, 3}, Case{3, 0, 3}, Case{4, 4, 4}}) {
        CMeasure* first = nullptr;
        CMeasure* last = nullptr;
        bar(c.from)->GetTiedRegion(first, last);
        EXPECT_EQ(first, bar(c.first)) << c.from;
        EXPECT_EQ(last, bar(c.last)) << c.from;
    }
}

TEST(MeasureEditsTest, OssiaRowsSeenFromAMeasure) {
    CEditScene scene;
    // The second bar, not the first: a lookup that lost the bar's index would return the measure
    // at 0 and be noticed.
    CMeasure* second = scene.M(1);
    CStaff* row = second->GetStaff();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(second->GetTopOssiasCount(), 0);
    EXPECT_EQ(second->GetTopOssia(0), nullptr);
    EXPECT_FALSE(second->IsPercussionMeasure());

    // Row edits run their atoms inside a step.
    CScoreOperator& op = scene.doc.m_operator;
    op.BeginOperation(0);
    CStaff* top = row->GetCreateTopOssia(&op, 0, row);
    op.FinishOperation();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(second->GetTopOssiasCount(), 1);
    EXPECT_EQ(second->GetBottomOssiasCount(), 0);
    // An ossia row has measures of its own, matched to the main row by index.
    EXPECT_EQ(second->GetTopOssia(0), top->GetMeasureRef(1));
    EXPECT_EQ(second->GetTopOssia(1), nullptr);
    EXPECT_EQ(second->GetBottomOssia(0), nullptr);
    // An ossia row's own measure counts -1 on both sides.
    EXPECT_EQ(top->GetMeasureRef(1)->GetTopOssiasCount(), -1);

    op.BeginOperation(0);
    // Asked for the index just past the last row, the measure creates the row and returns that
    // row's measure of the same bar. An index further out, as 3 below with one row present, gives
    // null and creates nothing.
    CMeasure* below = second->GetCreateBottomOssia(&op, 0);
    op.FinishOperation();
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(second->GetBottomOssiasCount(), 1);
    EXPECT_EQ(below, second->GetBottomOssia(0));
    EXPECT_EQ(below->GetStaff(), row->GetBottomOssia(0));
    EXPECT_EQ(below->GetStaff()->FindMeasure(below), 1);
    // Asking beyond the count creates nothing.
    op.BeginOperation(0);
    EXPECT_EQ(second->GetCreateBottomOssia(&op, 3), nullptr);
    op.FinishOperation();
    EXPECT_EQ(second->GetBottomOssiasCount(), 1);
}

TEST(MeasureEditsTest, RepeatLastMeasureIsOneAtom) {
    CEditScene scene;
    EXPECT_TRUE(
        CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->SetRepeatLastMeasure(&op, true); }));
    // The round trip ends on a redo, which puts the step back on the undo stack, where its atoms
    // can be counted.
    auto* step = dynamic_cast<CMultiOperation*>(scene.doc.m_undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetCount(), 1);
    EXPECT_TRUE(scene.measure->IsRepeatLastMeasure());
    // With no operator the flag changes directly, so the step counted above is not joined by
    // another.
    scene.measure->SetRepeatLastMeasure(nullptr, false);
    EXPECT_FALSE(scene.measure->IsRepeatLastMeasure());
}

} // namespace
} // namespace measure_edits_test
} // namespace nvtest
