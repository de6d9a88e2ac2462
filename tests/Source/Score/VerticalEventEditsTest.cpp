// Editing commands that a measure hands to its vertical events: deleting events and selected chunks, clearing
// articulation marks, the mass pitch and notehead changes, and inserting and removing lyric lines, each through
// the undo round trip.
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace nv;

namespace nvtest {
namespace vertical_event_edits_test {
namespace {

constexpr int kMiddleLine = staffpitch::kMiddleLine;

using Lines = std::vector<std::string>;

// One row of two 4/4 bars, filled without recording; the edits under test run through the document's
// recording operator.
struct CEventScene {
    // The measure is looked up in the body, once the part exists. Only the first bar is handed
    // out; the second stays empty in these tests.
    CEventScene() : part(doc.AddPart(1, 2)) { measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0); }

    // IDs come from the document's own generator, so chunks built by hand do not clash with those
    // the edits create.
    unsigned NewID() { return doc.m_IDGen.GetNewID(); }
    // The position is set before the insertion, so the measure receives an event that already
    // knows its place.
    CVerticalEventChunk* Event(int pos) {
        auto* event = new CVerticalEventChunk(NewID());
        event->SetLogicalPos(pos);
        EXPECT_TRUE(measure->InsertChunk(event));
        return event;
    }
    // Slot and voice are stored separately, and both are set to the same number here. The draw
    // priority test relies on this: its stem in slot 1 must have voice 1.
    CStemChunk* Stem(CVerticalEventChunk* event, int slot, ENF_DURATION duration = ENF_DURATION_QUARTER) {
        auto* stem = new CStemChunk(NewID(), duration, 0);
        stem->SetVoice(slot);
        EXPECT_TRUE(event->InsertStem(stem, slot));
        return stem;
    }
    CRestChunk* Rest(CVerticalEventChunk* event, int slot) {
        auto* rest = new CRestChunk(NewID(), ENF_DURATION_QUARTER, 0);
        rest->SetVoice(slot);
        EXPECT_TRUE(event->InsertStem(rest, slot));
        return rest;
    }
    CNoteChunk* Note(CStemChunk* stem, int pitch = kMiddleLine) {
        auto* note = new CNoteChunk(NewID(), pitch, ACC_NONE);
        EXPECT_TRUE(note->InsertSelf(stem));
        // As a loaded score has it: the letter pitch is saved with the note.
        note->CalculateMusicPitch();
        return note;
    }
    // Counts the events of the first bar, the one the helpers fill.
    int Events() const { return measure->GetNumVEs(); }

    // Must be declared before part: members are initialised in the order of declaration, and the
    // constructor calls doc.AddPart to set part.
    CAtomTestDocument doc;
    CPart* part;
    CMeasure* measure = nullptr;
};

void SetLines(CVerticalEventChunk* event, const Lines& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty())
            event->SetLyricLineDirect(CLyricSyllabe(CString(lines[i].c_str()), ' ', static_cast<int>(i)),
                                      static_cast<int>(i));
}

// The texts of the event's lines; an empty syllable reads as "".
Lines LinesOf(const CVerticalEventChunk* event) {
    Lines lines;
    for (int i = 0; i < event->GetNumLyricLines(); ++i) {
        const CLyricSyllabe syllable = event->GetLyric(i);
        lines.push_back(syllable.IsEmpty() ? std::string() : std::string(syllable.GetText().GetString()));
    }
    return lines;
}

// --- lyric lines ---

TEST(VerticalEventEditsTest, InsertedAndRemovedLyricLinesShiftTheLinesAfterThem) {
    struct Case {
        Lines before;
        bool insert;
        int line;
        Lines after;
    };
    const Case cases[] = {
        {{"a", "b"}, true, 0, {"", "a", "b"}},
        {{"a", "b"}, true, 1, {"a", "", "b"}},
        {{"a", "b"}, false, 0, {"b"}},
        {{"a", "b"}, false, 1, {"a"}},
        // The emptied last line is trimmed at once and grows back as the lines move up.
        {{"a", "", "c"}, false, 0, {"", "c"}},
        {{"a"}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.insert ? "insert " : "remove ") << c.line);
        // A new document for each case keeps the undo stack and the earlier lyrics out of the next
        // one.
        CEventScene scene;
        CVerticalEventChunk* event = scene.Event(0);
        scene.Rest(event, 0);
        SetLines(event, c.before);
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) {
            if (c.insert)
                event->InsertLyricLine(&op, c.line);
            else
                event->RemoveLyricLine(&op, c.line);
        }));
        EXPECT_EQ(LinesOf(event), c.after);
        // The measure has this one event, so its line count must equal the event's.
        EXPECT_EQ(scene.measure->GetNumLyricLines(), static_cast<int>(c.after.size()));
    }
}

TEST(VerticalEventEditsTest, LyricLineEditsOutsideTheLinesChangeNothing) {
    CEventScene scene;
    CVerticalEventChunk* event = scene.Event(0);
    scene.Rest(event, 0);
    SetLines(event, {"a", "b"});
    // The saved bytes of the whole score are compared afterwards, so a change outside the lyrics
    // would show as well.
    const Bytes before = SaveScoreBytes(scene.doc.m_score);
    CScoreOperator& op = scene.doc.m_operator;
    op.BeginOperation(IDS_SET_LYRIC);
    // With two lines the valid indexes are 0 and 1. Index 2 equals the count and is refused for
    // insertion too, so this call cannot append a line.
    event->InsertLyricLine(&op, 2);
    event->InsertLyricLine(&op, -1);
    event->RemoveLyricLine(&op, 2);
    event->RemoveLyricLine(&op, -1);
    op.FinishOperation();
    EXPECT_EQ(LinesOf(event), (Lines{"a", "b"}));
    EXPECT_EQ(SaveScoreBytes(scene.doc.m_score), before);
}

TEST(VerticalEventEditsTest, MeasureInsertsAndRemovesALyricLineInEveryEvent) {
    CEventScene scene;
    CVerticalEventChunk* first = scene.Event(0);
    scene.Rest(first, 0);
    SetLines(first, {"a", "b"});
    CVerticalEventChunk* second = scene.Event(16384);
    scene.Rest(second, 0);
    SetLines(second, {"x"});
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->InsertLyricLine(&op, 0); }));
    EXPECT_EQ(LinesOf(first), (Lines{"", "a", "b"}));
    EXPECT_EQ(LinesOf(second), (Lines{"", "x"}));
    // The measure reports the longest of its events: three lines in the first against two in the
    // second.
    EXPECT_EQ(scene.measure->GetNumLyricLines(), 3);

    // In the first event the "a" goes and "b" moves up. In the second "x" goes, the empty line
    // left before it is trimmed, and no lines remain.
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->RemoveLyricLine(&op, 1); }));
    EXPECT_EQ(LinesOf(first), (Lines{"", "b"}));
    EXPECT_EQ(LinesOf(second), Lines{});
    EXPECT_EQ(scene.measure->GetNumLyricLines(), 2);
}

// --- deleting ---

TEST(VerticalEventEditsTest, DeletedEventComesBackWithItsGraceKindLyricsAndHiddenFlag) {
    CEventScene scene;
    CVerticalEventChunk* event = scene.Event(8192);
    scene.Rest(event, 0);
    // Slot 1 stays empty and this rest is hidden, so undo has to restore the gap and the chunk's
    // own flag as well as the event's.
    scene.Rest(event, 2)->SetHiddenDirect(true);
    event->SetGraceTypeDirect(GRACE_ACCIACCATURA);
    event->SetHiddenDirect(true);
    SetLines(event, {"la", "", "lu"});
    CVerticalEventChunk* other = scene.Event(24576);
    scene.Rest(other, 0);

    // The grace kind, lyrics and hidden flags are not checked one by one; it is the round trip
    // that has to find them restored after undo.
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { event->Remove(&op, nullptr); }));
    EXPECT_EQ(scene.Events(), 1);
    EXPECT_EQ(scene.measure->GetFirstChunk(CVerticalEventChunk::kTag), other);
}

TEST(VerticalEventEditsTest, EventRemovedWithoutAnOperatorGoesWithItsChunks) {
    CEventScene scene;
    CVerticalEventChunk* event = scene.Event(0);
    scene.Note(scene.Stem(event, 0));
    scene.Rest(event, 1);
    // Without an operator the removal takes effect at once and leaves no undo step, which the
    // empty stack confirms.
    EXPECT_TRUE(event->Remove(nullptr, nullptr));
    EXPECT_EQ(scene.Events(), 0);
    EXPECT_EQ(scene.doc.m_undo.GetUndoStackLength(), 0);
}

TEST(VerticalEventEditsTest, DeleteSelectedRemovesTheSelectedChunksAndAnEmptiedEvent) {
    struct Case {
        std::vector<bool> selected; // per slot, a rest in each
        int eventsLeft;
        int chunksLeft;
    };
    // The event goes only when its last chunk does: with two of three rests selected it stays with
    // one, with four of four it disappears.
    const Case cases[] = {
        {{true}, 0, 0},
        {{true, false}, 1, 1},
        {{true, true, false}, 1, 1},
        {{true, true, true, true}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected.size() << " rests");
        CEventScene scene;
        CVerticalEventChunk* event = scene.Event(0);
        for (size_t slot = 0; slot < c.selected.size(); ++slot)
            if (c.selected[slot])
                scene.Rest(event, static_cast<int>(slot))->Select();
            else
                scene.Rest(event, static_cast<int>(slot));
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->DeleteSelected(&op); }));
        ASSERT_EQ(scene.Events(), c.eventsLeft);
        if (c.eventsLeft > 0) {
            auto* left = static_cast<CVerticalEventChunk*>(scene.measure->GetFirstChunk(CVerticalEventChunk::kTag));
            // The count alone could be right with the wrong rest removed, so the loop below also
            // checks that whatever is left was not among the selected.
            EXPECT_EQ(left->GetVoicesCount(false), c.chunksLeft);
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot) {
                if (left->GetStem(slot)) {
                    EXPECT_FALSE(left->GetStem(slot)->IsSelected());
                }
            }
        }
    }
}

TEST(VerticalEventEditsTest, DeleteSelectedWithNothingSelectedRecordsNothing) {
    CEventScene scene;
    scene.Rest(scene.Event(0), 0);
    // The operation is opened and closed by hand because no change is expected. Finishing it
    // without recorded edits must not leave an empty step on the undo stack.
    scene.doc.m_operator.BeginOperation(IDS_PASTE);
    scene.measure->DeleteSelected(&scene.doc.m_operator);
    scene.doc.m_operator.FinishOperation();
    EXPECT_EQ(scene.Events(), 1);
    EXPECT_EQ(scene.doc.m_undo.GetUndoStackLength(), 0);
}

TEST(VerticalEventEditsTest, SelectedMeasureLosesEverySymbolAndIsHidden) {
    CEventScene scene;
    scene.Rest(scene.Event(0), 0);
    CVerticalEventChunk* chord = scene.Event(16384);
    scene.Rest(chord, 1);
    SetLines(chord, {"a"});
    // Set beforehand so that its absence after the deletion means something.
    scene.measure->SetRepeatLastMeasureDirect(true);
    // Selecting the measure as a whole makes the same DeleteSelected go further than for single
    // chunks: it empties the bar, hides it and drops the repeat mark.
    scene.measure->SelectMeasure();
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->DeleteSelected(&op); }));
    EXPECT_TRUE(scene.measure->GetChunks().empty());
    EXPECT_FALSE(scene.measure->IsVisible());
    EXPECT_FALSE(scene.measure->IsRepeatLastMeasure());
}

// --- mass edits ---

TEST(VerticalEventEditsTest, MassPitchChangeMovesSelectedChordsAndRestsByStepsAndRows) {
    struct Case {
        int pitch;
        int steps;
        int staffDelta;
        int expected;
    };
    // The low digit of the pitch counts steps and the higher digits change with the row. From the
    // middle line one step and one row up the page gives 0x208003, and one step up in the row
    // below gives 0x18005, so 4 becomes 3 or 5.
    const Case cases[] = {
        {kMiddleLine, 2, 0, kMiddleLine + 2},
        {kMiddleLine, -3, 0, kMiddleLine - 3},
        // From the row above back to its own row, and from its own row up and down.
        {0x208004, 0, 1, kMiddleLine},
        {kMiddleLine, -1, -1, 0x208003},
        {kMiddleLine, 1, 1, 0x18005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pitch << std::dec << " by " << c.steps << ", "
                                        << c.staffDelta);
        CEventScene scene;
        CVerticalEventChunk* event = scene.Event(0);
        CStemChunk* stem = scene.Stem(event, 0);
        CNoteChunk* moved = scene.Note(stem, c.pitch);
        stem->Select();
        CRestChunk* rest = scene.Rest(event, 1);
        rest->Select();
        // A control with the same pitch as the moved note, left unselected: only the selection can
        // explain why one changes and the other does not.
        CStemChunk* unselected = scene.Stem(event, 2);
        CNoteChunk* kept = scene.Note(unselected, c.pitch);
        EXPECT_TRUE(CheckEditRoundTrip(
            scene.doc, [&](CScoreOperator& op) { scene.measure->MassPitchChange(&op, c.steps, c.staffDelta); }));
        EXPECT_EQ(moved->GetPitch(), c.expected);
        EXPECT_EQ(kept->GetPitch(), c.pitch);
        // A rest takes the steps only. The row change does not appear in its base pitch, even in
        // the cases where the note changes rows.
        EXPECT_EQ(rest->GetBasePitch(), CRestChunk::kDefaultBasePitch + c.steps);
    }
}

TEST(VerticalEventEditsTest, TopNoteCrossingTheMiddleLineSetsTheDrawPriorityOfItsSide) {
    struct Case {
        int pitch;
        int steps;
        int priority; // of the stem in slot 1
    };
    // The stem's voice is 1, so below the line the priority becomes 1 + 4 = 5 and above it 1. One
    // step above moved by -2 ends one below; three above moved by -1 ends two above, so no side is
    // changed.
    const Case cases[] = {
        {kMiddleLine + 1, -2, 5}, // now below the middle line: voice + 4
        {kMiddleLine - 1, 2, 1},  // now above: the voice
        {kMiddleLine + 3, -1, 7}, // stays on its side: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        CEventScene scene;
        CVerticalEventChunk* event = scene.Event(0);
        scene.Rest(event, 0);
        CStemChunk* stem = scene.Stem(event, 1);
        // 7 is neither of the two values the edit can assign, so an untouched priority can be told
        // from a newly set one.
        stem->SetDrawPriorityDirect(7);
        // This note stays below the middle line in every case, between 8 and 4 steps under it. The
        // result thus depends on the top note and not on the lowest.
        scene.Note(stem, kMiddleLine - 6);
        scene.Note(stem, c.pitch);
        stem->Select();
        EXPECT_TRUE(
            CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { event->MassPitchChange(&op, c.steps, 0); }));
        EXPECT_EQ(stem->GetDrawPriority(), c.priority);
    }
}

TEST(VerticalEventEditsTest, NoteheadsGoToNotesLikeTheModelOrToTheSelectedStems) {
    const NoteHeadType head = static_cast<NoteHeadType>(3);
    CEventScene scene;
    // The notes differ from the model in one respect each: otherPitch in pitch, shorterNote in
    // duration. alikeNote shares both and sits in another event, so the change has to reach beyond
    // the model's stem.
    CVerticalEventChunk* first = scene.Event(0);
    CStemChunk* model = scene.Stem(first, 0);
    CNoteChunk* modelNote = scene.Note(model, kMiddleLine);
    CNoteChunk* otherPitch = scene.Note(model, kMiddleLine + 4);
    CStemChunk* alike = scene.Stem(scene.Event(8192), 0);
    CNoteChunk* alikeNote = scene.Note(alike, kMiddleLine);
    CStemChunk* shorter = scene.Stem(scene.Event(16384), 0, ENF_DURATION_EIGHTH);
    CNoteChunk* shorterNote = scene.Note(shorter, kMiddleLine);

    EXPECT_TRUE(CheckEditRoundTrip(scene.doc,
                                   [&](CScoreOperator& op) { scene.measure->MassSetNoteheads(&op, modelNote, head); }));
    EXPECT_EQ(modelNote->GetNotehead(), head);
    EXPECT_EQ(alikeNote->GetNotehead(), head);
    EXPECT_EQ(otherPitch->GetNotehead(), nhNormal);
    EXPECT_EQ(shorterNote->GetNotehead(), nhNormal);

    // Without a model every note of every stem; in the selected stems only every note of those.
    const NoteHeadType other = static_cast<NoteHeadType>(5);
    // The eighth is the one the first change passed over, so its new head can only come from the
    // selection.
    shorter->Select();
    EXPECT_TRUE(
        CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->SetNoteheadsInSelected(&op, other); }));
    EXPECT_EQ(shorterNote->GetNotehead(), other);
    EXPECT_EQ(otherPitch->GetNotehead(), nhNormal);
    // With a null model pitch and duration no longer matter. The heads set by both earlier edits
    // return to normal, in unselected stems too.
    EXPECT_TRUE(CheckEditRoundTrip(
        scene.doc, [&](CScoreOperator& op) { scene.measure->MassSetNoteheads(&op, nullptr, nhNormal); }));
    for (const CNoteChunk* note : {modelNote, otherPitch, alikeNote, shorterNote})
        EXPECT_EQ(note->GetNotehead(), nhNormal);
}

TEST(VerticalEventEditsTest, DeleteSelectedArticulationsClearsTheSelectedStemsOnly) {
    CEventScene scene;
    CVerticalEventChunk* event = scene.Event(0);
    CStemChunk* chosen = scene.Stem(event, 0);
    scene.Note(chosen);
    CStemChunk* beside = scene.Stem(event, 1);
    scene.Note(beside);
    CStemChunk* later = scene.Stem(scene.Event(16384), 0);
    scene.Note(later);
    // Two different marks, so clearing has to remove the whole set and not just one kind.
    CStemArticulation marks;
    marks.Insert(atStaccato, true);
    marks.Insert(atAccent, false);
    // All three stems start alike: one is selected, one shares its event and one stands in a later
    // event. The last two must keep their marks.
    for (CStemChunk* stem : {chosen, beside, later})
        stem->SetArticulationDirect(marks);
    chosen->Select();
    EXPECT_TRUE(
        CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->DeleteSelectedArticulations(&op); }));
    EXPECT_EQ(chosen->GetArticulation(), CStemArticulation());
    EXPECT_EQ(beside->GetArticulation(), marks);
    EXPECT_EQ(later->GetArticulation(), marks);
}

TEST(VerticalEventEditsTest, DeletingTheOnlyStemOfABeamedEventLeavesNoBeamBehind) {
    CEventScene scene;
    CStemChunk* first = scene.Stem(scene.Event(0), 0, ENF_DURATION_EIGHTH);
    scene.Note(first);
    CStemChunk* second = scene.Stem(scene.Event(4096), 0, ENF_DURATION_EIGHTH);
    scene.Note(second, kMiddleLine + 2);
    // Beamed without an operator, so the round trip covers the deletion alone and undo must bring
    // the beam back with the stem.
    scene.measure->AutoBeamStems(nullptr);
    // Without a beam here, the checks after the deletion would pass for nothing.
    ASSERT_TRUE(first->IsBeamed());
    first->Select();
    EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->DeleteSelected(&op); }));
    EXPECT_EQ(scene.Events(), 1);
    EXPECT_FALSE(second->IsBeamed());
    // The beam is held by the staff and not by the measure, so it is looked for there: a beam that
    // lost one of its two stems must not stay in the row's list.
    EXPECT_TRUE(scene.part->GetSystemManager()->GetStaffRef(0)->GetLongChunks().empty());
}

TEST(VerticalEventEditsTest, IncompleteStemsGoAndAnEventLeftEmptyGoesWithThem) {
    CEventScene scene;
    CVerticalEventChunk* mixed = scene.Event(0);
    // A stem without notes counts as incomplete. The rest beside it is complete as it is and keeps
    // the event alive.
    scene.Stem(mixed, 0);
    CRestChunk* rest = scene.Rest(mixed, 1);
    CVerticalEventChunk* empty = scene.Event(8192);
    scene.Stem(empty, 0);
    CVerticalEventChunk* full = scene.Event(16384);
    scene.Note(scene.Stem(full, 0));
    EXPECT_TRUE(
        CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { scene.measure->RemoveIncompleteSymbols(&op); }));
    // Of three events only the one whose single stem had no notes is gone. In the mixed event the
    // rest stays in slot 1; the freed slot 0 is not filled up.
    EXPECT_EQ(scene.Events(), 2);
    EXPECT_EQ(mixed->GetStem(0), nullptr);
    EXPECT_EQ(mixed->GetStem(1), rest);
    EXPECT_EQ(full->GetVoicesCount(false), 1);
}

} // namespace
} // namespace vertical_event_edits_test
} // namespace nvtest
