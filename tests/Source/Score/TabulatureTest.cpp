// Tablature: fret numbers on string lines, the string a pitch goes to, typing and dragging fret numbers, the
// organiser's costs and choices, converting a row's chords between notation and tablature (and undoing it),
// and drawing fret numbers on their lines.
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TabulatureVEOrganizer.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <list>
#include <utility>
#include <vector>

namespace tabulature_test {

using namespace nv;
using nvtest::CAtomTestDocument;
using nvtest::CheckEditRoundTrip;

// One row of two 4/4 bars whose measures have six lines (standard tuning 52 57 62 67 71 76 from line 0).
struct CTabScene {
    CTabScene() {
        part = doc.AddPart(1, 2);
        for (int bar = 0; bar < 2; ++bar)
            M(bar)->AutoSetupNumLines(6);
    }

    // Each bar sits in a system of its own here, so the bar number picks the system and measure 0
    // is the single row's part of it.
    CMeasure* M(int bar) { return part->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(0); }
    unsigned NewID() { return doc.m_IDGen.GetNewID(); }
    // The checks in these helpers are EXPECT, not ASSERT, because a fatal gtest assertion needs a
    // function that returns void, and these return the object they made.
    CVerticalEventChunk* Event(CMeasure* m, int pos) {
        auto* event = new CVerticalEventChunk(NewID());
        event->SetLogicalPos(pos);
        EXPECT_TRUE(m->InsertChunk(event));
        return event;
    }
    // The slot goes both to the chord's constructor and to the insertion, and the two must agree:
    // slot 0 is the upper voice, slot 1 the lower one.
    CTabulatureStemChunk* TabStem(CVerticalEventChunk* event, int slot) {
        auto* stem = new CTabulatureStemChunk(NewID(), ENF_DURATION_QUARTER, slot);
        EXPECT_TRUE(event->InsertStem(stem, slot));
        return stem;
    }
    // A note placed directly, without the organiser.
    CTabulatureNoteChunk* TabNote(CTabulatureStemChunk* stem, int line, int fret) {
        auto* note = new CTabulatureNoteChunk(NewID());
        EXPECT_TRUE(note->InsertSelf(stem));
        note->SetParamDirect(CTabulatureNoteChunk::kParamLine, line);
        note->SetParamDirect(CTabulatureNoteChunk::kParamFret, fret);
        return note;
    }

    // Members are built in the order they are declared. The document has to stand before the
    // operator below, which keeps a pointer to the document's ID generator.
    CAtomTestDocument doc;
    CPart* part = nullptr;
    // Changes made while a scene is set up, outside any undo step.
    CScoreOperator direct{nullptr, nullptr, &doc.m_IDGen};
};

// The pairs come in the chord's own note order, which is the order of insertion in some tests and
// the result of a conversion in others. Tests that don't care about the order sort the result
// before comparing.
std::vector<std::pair<int, int>> LinesAndFrets(const CTabulatureStemChunk* stem) {
    std::vector<std::pair<int, int>> placed;
    for (const CTabulatureNoteChunk* note : stem->GetNotes())
        placed.emplace_back(note->GetLine(), note->GetFret());
    return placed;
}

TEST(TabulatureTest, PitchesOfLinesAndFrets) {
    CTabScene s;
    CTabulatureStemChunk* stem = s.TabStem(s.Event(s.M(0), 8192), 0);
    const int open[] = {52, 57, 62, 67, 71, 76};
    for (int line = 0; line < 6; ++line) {
        CTabulatureNoteChunk* note = s.TabNote(stem, line, 3);
        EXPECT_EQ(note->GetMidiPitch(false), open[line] + 3) << line;
        // The bottom line of a six-line staff lies one step below that of five lines.
        EXPECT_EQ(note->GetPitch(), (0x87FFF) + 2 * line) << line;
    }
    EXPECT_EQ(stem->GetNoteOnLine(4)->GetLine(), 4);
    EXPECT_EQ(stem->GetNoteOnLine(6), nullptr);
    EXPECT_EQ(stem->GetNoteOnPitch(0x87FFF + 2)->GetLine(), 1);
    EXPECT_EQ(stem->GetMinNonZeroFret(), 3);
    // A chord without notes has no fret to report and answers with the marker value kNoFret, which
    // callers must tell apart from a real fret.
    EXPECT_EQ(s.TabStem(s.Event(s.M(0), 16000), 0)->GetMinNonZeroFret(), CTabulatureStemChunk::kNoFret);
    EXPECT_EQ(stem->GetUpEnd(false), ((6 * 2 + 0x7FFF) * 256 - 512) | 0x08000000);
    EXPECT_EQ(stem->GetDownEnd(false), (0x7FFF << 8) | 0x08000000);
    EXPECT_EQ(stem->GetHiPitch(), 0x87FFF + 10);
    EXPECT_EQ(stem->GetLoPitch(), 0x87FFF);
}

TEST(TabulatureTest, TwoNotesGoWhereTheyCostLeast) {
    CTabScene s;
    CVerticalEventChunk* event = s.Event(s.M(0), 8192);
    CTabulatureStemChunk* stem = s.TabStem(event, 0);
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) {
        for (int pitch : {52, 64})
            if (CTabulatureNoteChunk* note = CTabulatureNoteChunk::CreateOnLine(&op, stem, 0))
                note->SetMidiPitch(pitch, &op);
    }));
    EXPECT_EQ(LinesAndFrets(stem), (std::vector<std::pair<int, int>>{{0, 0}, {2, 2}}));

    // The finished chord is organised once more so that the list of choices and their costs can be
    // read. The last argument is the base fret, here 0.
    CTabulatureVEOrganizer organizer;
    organizer.Organize(nullptr, event, 0);
    std::vector<int> values;
    for (const auto& possibility : organizer.GetPossibilities())
        values.push_back(possibility.value);
    // Lowest note on line 0, the other on lines 1..5, then the lowest on line 1, ...: 15 choices.
    ASSERT_EQ(values.size(), 15u);
    EXPECT_EQ(values[0], 21) << "line 1 fret 7";
    EXPECT_EQ(values[1], 6) << "line 2 fret 2";
    // 64 lies below the open string 67, so its fret would be -3: 10000 + 3 - 3 - 3 = 9997. Such a
    // choice stays in the list but is too dear to win against a playable one.
    EXPECT_EQ(values[2], 9997) << "line 3 fret -3";
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 6);
}

TEST(TabulatureTest, SettingAPitchTriesTheOwnLineThenFromTheBottom) {
    CTabScene s;
    CTabulatureStemChunk* stem = s.TabStem(s.Event(s.M(0), 8192), 0);
    CTabulatureNoteChunk* b = s.TabNote(stem, 1, 2);     // 59
    CTabulatureNoteChunk* moved = s.TabNote(stem, 3, 0); // 67
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { moved->SetMidiPitch(57, &op); }));
    // 57 lies below line 3's open string: line 0 is tried before line 1, and the organiser keeps that chord.
    EXPECT_EQ(moved->GetLine(), 0);
    EXPECT_EQ(moved->GetFret(), 5);
    EXPECT_EQ(b->GetLine(), 1);
    EXPECT_EQ(b->GetFret(), 2);

    // A single note goes wherever it costs least once the organiser has run: the open A string.
    CTabulatureStemChunk* single = s.TabStem(s.Event(s.M(1), 8192), 0);
    CTabulatureNoteChunk* alone = s.TabNote(single, 3, 0);
    alone->SetMidiPitch(57, &s.direct);
    EXPECT_EQ(std::make_pair(alone->GetLine(), alone->GetFret()), std::make_pair(1, 0));
}

// The edit state decides whether a digit replaces the fret or is appended to it. Deleting drops
// the last digit, so a one-digit fret becomes 0 and the note itself stays.
TEST(TabulatureTest, TypingAndErasingFretDigits) {
    struct Case {
        int state, fret, digit;
        int typed, erased; // after AddNum(digit); after DelNum from fret
    };
    // A new note takes the digit alone: 1 then 2 gives 2. In the other states the digit is
    // appended and the last two digits are kept: 1 then 2 gives 12, 95 then 7 gives 957 and so 57,
    // 12 then 3 gives 23.
    const Case cases[] = {
        {CTabulatureNoteChunk::esNew, 1, 2, 2, 0},      {CTabulatureNoteChunk::esTyping, 1, 2, 12, 0},
        {CTabulatureNoteChunk::esTyping, 95, 7, 57, 9}, {CTabulatureNoteChunk::esNone, 12, 3, 23, 1},
        {CTabulatureNoteChunk::esTyping, 7, 0, 70, 0},
    };
    for (const Case& c : cases) {
        CTabScene s;
        CTabulatureNoteChunk* note = s.TabNote(s.TabStem(s.Event(s.M(0), 8192), 0), 2, c.fret);
        note->SetEditState(c.state);
        ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { note->AddNum(&op, c.digit); }));
        EXPECT_EQ(note->GetFret(), c.typed) << c.fret << " + " << c.digit;
        // Typing leaves the state as it was, even for a new note. Moving on from esNew, so that a
        // second digit is appended, is up to the caller.
        EXPECT_EQ(note->GetEditState(), c.state);
        // The starting fret is put back first, so that deleting is tested from the same number as
        // typing: 95 becomes 9, 12 becomes 1, 7 becomes 0.
        note->SetParamDirect(CTabulatureNoteChunk::kParamFret, c.fret);
        note->DelNum(&s.direct);
        EXPECT_EQ(note->GetFret(), c.erased) << c.fret;
    }
}

TEST(TabulatureTest, OrganiserCosts) {
    // One detached note stands in for each placed note. It has no line or fret set, so the
    // expected costs can come from the frets given in the possibility.
    CTabulatureNoteChunk marker(1);
    auto possibility = [&](std::vector<std::pair<int, int>> placed) {
        CTabulatureVEOrganizer::Possibility p;
        p.notes.assign(6, nullptr);
        // An empty line has a null note and fret -1. A negative fret alone does not mean empty:
        // the case with fret -3 has a note on its line and is charged for it.
        p.frets.assign(6, -1);
        for (auto [line, fret] : placed) {
            p.notes[static_cast<size_t>(line)] = &marker;
            p.frets[static_cast<size_t>(line)] = fret;
        }
        return p;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> placed;
        int base, value;
    };
    // The sums show the parts of the cost. For frets 1 and 5 from base 0, 2 + 10 is each fret
    // doubled, 1 is the distance from the base to the lowest fret, and 400 is added because they
    // span four frets; a span of three adds nothing. Two notes on fret 5 cost 10 + 5 and not 20,
    // so sharing a fret is cheaper. Frets too high for their line add 1000, and frets below the
    // open string add 10000.
    const Case cases[] = {
        {"frets 1 and 5 span four", {{0, 1}, {1, 5}}, 0, 2 + 10 + 1 + 400},
        {"frets 1 and 4 span three", {{0, 1}, {1, 4}}, 0, 2 + 8 + 1},
        {"open strings only", {{0, 0}, {3, 0}}, 0, 0},
        {"open strings away from the base", {{0, 0}}, 3, 3},
        {"high fret on line 1", {{1, 13}}, 0, 1000 + 26 + 13},
        {"fret 14 on line 2 is fine", {{2, 14}}, 0, 28 + 14},
        {"fret 15 on line 2 is not", {{2, 15}}, 0, 1000 + 30 + 15},
        {"fret 25 on line 3", {{3, 25}}, 0, 1000 + 50 + 25},
        {"below the open string", {{3, -3}}, 0, 10000 + 3 - 3 - 3},
        {"equal frets at the base", {{0, 5}, {1, 5}}, 5, 10 + 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTabulatureVEOrganizer::ValueOf(possibility(c.placed), c.base), c.value) << c.what;
}

TEST(TabulatureTest, FullChordsTooManyNotesAndBaseFret) {
    CTabScene s;
    // Six notes fill the six strings, the top one included.
    CVerticalEventChunk* first = s.Event(s.M(0), 4096);
    CTabulatureStemChunk* chord = s.TabStem(first, 0);
    CScoreOperator& op = s.direct;
    for (int pitch : {52, 59, 64, 68, 71, 76})
        CTabulatureNoteChunk::CreateOnLine(&op, chord, 0)->SetMidiPitch(pitch, &op);
    EXPECT_EQ(LinesAndFrets(chord), (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 2}, {3, 1}, {4, 0}, {5, 0}}));

    // A seventh note: the highest goes, undoably.
    CVerticalEventChunk* second = s.Event(s.M(0), 12000);
    CTabulatureStemChunk* big = s.TabStem(second, 0);
    for (int pitch : {52, 57, 62, 67, 71, 76})
        s.TabNote(big, 0, pitch - 52);
    ASSERT_TRUE(CheckEditRoundTrip(
        s.doc, [&](CScoreOperator& rec) { CTabulatureNoteChunk::CreateOnLine(&rec, big, 0)->SetMidiPitch(80, &rec); }));
    // 80 is higher than the open top string 76, so it is the note that goes, although it is the
    // one just being added. The six notes from before remain.
    EXPECT_EQ(big->GetNumNotes(), 6);
    for (const CTabulatureNoteChunk* note : big->GetNotes())
        EXPECT_NE(note->GetMidiPitch(false), 80);

    // The previous chord's smallest non-zero fret is the base fret; past fret 24 it gives none.
    EXPECT_EQ(first->Tabulature_GetBaseFret(), 1);
    // The six remaining notes are exactly the open strings, 52 to 76, so this chord has no fret
    // above 0 to offer, and INT_MAX stands for no base fret.
    EXPECT_EQ(second->Tabulature_GetBaseFret(), INT_MAX);
    struct Case {
        int pos;
        int previousFret;
        int value; // line 0 fret 7 for 59: |7 - base| + 7 + 7
    };
    // At 6000 the chord before is the one at 4096 with base fret 1, so the cost is |7 - 1| + 7 + 7
    // = 20. At 26000 a note with fret 30 comes just before; it gives no base, the base counts as
    // 0, and the cost is 7 + 7 + 7 = 21.
    for (const Case& c : {Case{6000, -1, 20}, Case{26000, 30, 21}}) {
        if (c.previousFret >= 0)
            s.TabNote(s.TabStem(s.Event(s.M(0), c.pos - 1000), 0), 5, c.previousFret);
        CVerticalEventChunk* event = s.Event(s.M(0), c.pos);
        s.TabNote(s.TabStem(event, 0), 0, 7);
        CTabulatureVEOrganizer organizer;
        // With -1 the organiser finds the base fret itself from the chord before, where the other
        // tests hand it 0.
        organizer.Organize(nullptr, event, -1);
        ASSERT_FALSE(organizer.GetPossibilities().empty());
        EXPECT_EQ(organizer.GetPossibilities().front().value, c.value) << c.pos;
        EXPECT_EQ(LinesAndFrets(static_cast<CTabulatureStemChunk*>(event->GetStem(0))),
                  (std::vector<std::pair<int, int>>{{1, 2}}));
    }
}

TEST(TabulatureTest, LineCountOutsideOneToTenOrganisesNothing) {
    // 0 and 11 are the first values outside the range on either side. The million shows that the
    // count is turned down before any list of choices is built from it.
    for (int lines : {0, 11, 1000000}) {
        CTabScene s;
        // The line count is written directly, past AutoSetupNumLines, so that a count out of range
        // gets into the measure.
        s.M(0)->SetFavouriteMeasureParamDirect(CMeasure::mpLineCount, lines);
        CVerticalEventChunk* event = s.Event(s.M(0), 8192);
        CTabulatureNoteChunk* note = s.TabNote(s.TabStem(event, 0), 3, 4);
        CTabulatureVEOrganizer organizer;
        organizer.Organize(nullptr, event, 0);
        EXPECT_TRUE(organizer.GetPossibilities().empty()) << lines;
        // The note keeps its line and fret even where the measure has no lines at all: when the
        // organiser gives up, the chord must stay as it was.
        EXPECT_EQ(note->GetLine(), 3);
        EXPECT_EQ(note->GetFret(), 4);
    }
}

TEST(TabulatureTest, DraggingANoteKeepsItsSound) {
    CTabScene s;
    CTabulatureStemChunk* stem = s.TabStem(s.Event(s.M(0), 8192), 0);
    CTabulatureNoteChunk* low = s.TabNote(stem, 1, 5);  // 62
    CTabulatureNoteChunk* high = s.TabNote(stem, 2, 2); // 64
    CEditShapePoint handle;
    // The target is a staff position with 8 fraction bits, hence the shift. Two steps move the
    // note by one line; the single step tried first is half a line and is refused.
    auto drag = [&](CTabulatureNoteChunk* note, int steps) {
        return note->RealizeMoveTo(&handle, 0, (note->GetPitch() + steps) << 8, &s.direct);
    };
    EXPECT_FALSE(drag(low, 1)) << "less than a line";
    // Up a line: 62 on line 2 is fret 0; the note there swaps down to line 1 at fret 7.
    EXPECT_TRUE(drag(low, 2));
    EXPECT_EQ(std::make_pair(low->GetLine(), low->GetFret()), std::make_pair(2, 0));
    EXPECT_EQ(std::make_pair(high->GetLine(), high->GetFret()), std::make_pair(1, 7));
    // And back down: both keep their sound again.
    EXPECT_TRUE(drag(low, -2));
    EXPECT_EQ(std::make_pair(low->GetLine(), low->GetFret()), std::make_pair(1, 5));
    EXPECT_EQ(std::make_pair(high->GetLine(), high->GetFret()), std::make_pair(2, 2));
    // The open low E cannot sound on the A string (fret -5).
    CTabulatureNoteChunk* open = s.TabNote(stem, 0, 0);
    EXPECT_FALSE(drag(open, 2));
    // A refused drag leaves the note on its line. A fret below 0 is not rounded up, because that
    // would change the sound.
    EXPECT_EQ(open->GetLine(), 0);
    // Up from the top line, down from the bottom line: nothing.
    CTabulatureNoteChunk* top = s.TabNote(s.TabStem(s.Event(s.M(1), 8192), 0), 5, 0);
    EXPECT_FALSE(drag(top, 2));
    CTabulatureNoteChunk* bottom = s.TabNote(s.TabStem(s.Event(s.M(1), 16000), 0), 0, 0);
    EXPECT_FALSE(drag(bottom, -2));
}

TEST(TabulatureTest, NotesChangeBetweenTheTwoVoices) {
    CTabScene s;
    CVerticalEventChunk* event = s.Event(s.M(0), 8192);
    CTabulatureStemChunk* upper = s.TabStem(event, 0);
    // The dot is there to show that a chord made by a change of voice takes over the dots as well
    // as the duration.
    upper->SetNumDotsDirect(1);
    CTabulatureNoteChunk* a = s.TabNote(upper, 0, 3);
    CTabulatureNoteChunk* b = s.TabNote(upper, 2, 2);
    // Voice 1 is empty: a new chord of the same value takes the note. Undo puts it back before the note that
    // followed it.
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { a->ChangeVoice(&op, 1); }));
    auto* lower = dynamic_cast<CTabulatureStemChunk*>(event->GetStem(1));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(a->GetStem(), lower);
    EXPECT_EQ(lower->GetDots(), 1);
    EXPECT_EQ(upper->GetNumNotes(), 1);
    // Voice 3 is voice 1 of tablature; the emptied chord goes.
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) { b->ChangeVoice(&op, 3); }));
    // The chord is looked up again, because undoing and redoing an edit may leave another object
    // in the slot.
    lower = dynamic_cast<CTabulatureStemChunk*>(event->GetStem(1));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(event->GetStem(0), nullptr);
    EXPECT_EQ(lower->GetNumNotes(), 2);
    // Its own voice changes nothing.
    const nvtest::Bytes before = nvtest::SaveScoreBytes(s.doc.m_score);
    // The score is saved before and after and the bytes are compared, so that a change in some
    // field not checked here would show as well.
    lower->GetNotes().front()->ChangeVoice(&s.doc.m_operator, 1);
    EXPECT_EQ(nvtest::SaveScoreBytes(s.doc.m_score), before);
}

TEST(TabulatureTest, StemCommands) {
    CTabScene s;
    // Slot 1 is the lower voice, so the stem points down although the chord has no notes yet.
    CTabulatureStemChunk* stem = s.TabStem(s.Event(s.M(0), 8192), 1);
    EXPECT_TRUE(stem->IsStemDown());
    EXPECT_EQ(stem->GetMainCommand(nullptr), 16403);
    EXPECT_EQ(stem->GetSubCommand1(nullptr), 0);
    EXPECT_EQ(stem->GetSubCommand2(nullptr), 0);
    stem->SetNumDotsDirect(2);
    EXPECT_EQ(stem->GetSubCommand2(nullptr), 16433);
    EXPECT_TRUE(stem->IsOperationRealizable(nullptr, 0x10, 16432, 0));
    // Six is the most dots a chord can have. The second command still answers at that point, but
    // the operation that adds a dot is refused.
    stem->SetNumDotsDirect(6);
    EXPECT_EQ(stem->GetSubCommand2(nullptr), 16432);
    EXPECT_FALSE(stem->IsOperationRealizable(nullptr, 0x10, 16432, 0)) << "six dots take no more";
    EXPECT_TRUE(stem->IsOperationRealizable(nullptr, 0x10, 16405, 0));
    EXPECT_TRUE(stem->IsOperationRealizable(nullptr, 0x40, 16433, 0));
    // The last argument decides here: the same command with the same flags is accepted with 1 and
    // refused with 0.
    EXPECT_TRUE(stem->IsOperationRealizable(nullptr, 0, 16420, 1));
    EXPECT_FALSE(stem->IsOperationRealizable(nullptr, 0, 16420, 0));

    CTabulatureNoteChunk* note = s.TabNote(stem, 0, 0);
    EXPECT_EQ(note->GetMainCommand(nullptr), 0);
    EXPECT_TRUE(note->IsOperationRealizable(nullptr, 0x40, 0, 0));
    EXPECT_TRUE(note->IsOperationRealizable(nullptr, 0x10, 16409, 0));
    // The chord still has its six dots. The same command, 16432, is refused under flag 0x10 and
    // accepted under 0x400, so a note's answer depends on the flags and not on the command alone.
    EXPECT_FALSE(note->IsOperationRealizable(nullptr, 0x10, 16432, 0));
    EXPECT_TRUE(note->IsOperationRealizable(nullptr, 0x400, 16432, 0));
}

// A three-voice row becomes six-string tablature and back; undo gives back the bytes each time.
TEST(TabulatureTest, ConvertingAThreeVoiceRowAndBack) {
    CTabScene s;
    CMeasure* m = s.M(0);
    // The scene sets up six lines. This test starts from notation and needs the usual five.
    m->AutoSetupNumLines(5);
    CScoreOperator& op = s.direct;
    CVerticalEventChunk* event = s.Event(m, 8192);
    // Each note is created at a fixed staff position and then moved by SetMidiPitch, so the
    // position given first does not matter for the result.
    auto chord = [&](int slot, std::vector<int> pitches) {
        auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&op, event, slot, ENF_DURATION_EIGHTH));
        EXPECT_NE(stem, nullptr);
        for (int pitch : pitches)
            CNoteChunk::Create(&op, stem, 0x88000)->SetMidiPitch(pitch, &op);
    };
    chord(0, {60, 64, 67});
    chord(1, {55});
    chord(2, {72});
    event->GetStem(0)->ChangeDots(&op, 1, false);
    event->StoreMidiPitches();

    // Saving refreshes the stored pitches: the lines change inside the edit, after the pitches are stored, as
    // the row conversions do it.
    auto lines = [&](CScoreOperator& rec, int count) {
        // The order matters: the pitches are stored while the old lines still hold, then the lines
        // change, then the chords are converted. With the lines changed first, the stored pitches
        // would be read from the new layout.
        event->StoreMidiPitches();
        m->SetFavouriteMeasureParam(&rec, CMeasure::mpLineCount, count);
        // The offset keeps the staff in place as the count changes: 0x8005 - 6 = 0x7FFF for six
        // lines and 0x8005 - 5 = 0x8000 for five.
        m->SetFavouriteMeasureParam(&rec, CMeasure::mpLineOffset, 0x8005 - count);
    };
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& rec) {
        lines(rec, 6);
        event->Tabulature_Convert(&rec, true);
    }));
    ASSERT_NE(event->GetStem(0), nullptr);
    ASSERT_NE(event->GetStem(1), nullptr);
    // Tablature has two voices, so the third slot ends up empty, and its note 72 turns up in
    // neither of the two chords.
    EXPECT_EQ(event->GetStem(2), nullptr);
    ASSERT_EQ(event->GetStem(0)->GetTag(), CTabulatureStemChunk::kTag);
    ASSERT_EQ(event->GetStem(1)->GetTag(), CTabulatureStemChunk::kTag);
    auto* upper = static_cast<CTabulatureStemChunk*>(event->GetStem(0));
    auto* lower = static_cast<CTabulatureStemChunk*>(event->GetStem(1));
    EXPECT_EQ(upper->GetDuration(), ENF_DURATION_EIGHTH);
    EXPECT_EQ(upper->GetDots(), 1);
    std::vector<std::pair<int, int>> placed = LinesAndFrets(upper);
    // The order of the notes after a conversion is not part of what is tested. Sorted, they read
    // 57 + 3 = 60, 62 + 2 = 64 and 67 + 0 = 67.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{1, 3}, {2, 2}, {3, 0}}));
    EXPECT_EQ(LinesAndFrets(lower), (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(upper->GetVoice(), 0);
    EXPECT_EQ(lower->GetVoice(), 1);

    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& rec) {
        lines(rec, 5);
        event->Tabulature_Convert(&rec, false);
    }));
    // The cast gives null if the slot is empty or still holds a tablature chord, so the checks
    // below cover both.
    auto* first = dynamic_cast<CStemChunk*>(event->GetStem(0));
    auto* second = dynamic_cast<CStemChunk*>(event->GetStem(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::list<int> pitches;
    for (const CNoteChunk* note : first->GetNotes())
        pitches.push_back(note->GetMidiPitch(false));
    pitches.sort();
    // The first voice comes back without 72: the note lost on the way to tablature is not restored
    // by converting back, only by undo.
    EXPECT_EQ(pitches, (std::list<int>{60, 64, 67}));
    ASSERT_EQ(second->GetNumNotes(), 1);
    EXPECT_EQ(second->GetNotes().front()->GetMidiPitch(false), 55);
    EXPECT_LT(second->GetHeight(), 0) << "the second voice points down";
    EXPECT_EQ(first->GetDots(), 1);
}

// A whole row: three voices of notation become six-string tablature and back, each one undo step.
TEST(TabulatureTest, ARowBecomesTablatureAndBack) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 2);
    CStaff* row = part->GetSystemManager()->GetStaffRef(0);
    CMeasure* m = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    CScoreOperator op{nullptr, nullptr, &doc.m_IDGen};
    CVerticalEventChunk* event = CVerticalEventChunk::Create(&op, m, 8192);
    ASSERT_NE(event, nullptr);
    const std::vector<std::vector<int>> voices = {{60, 64, 67}, {55}, {72}};
    for (int slot = 0; slot < 3; ++slot) {
        auto* stem = static_cast<CStemChunk*>(CStemChunk::Create(&op, event, slot, ENF_DURATION_QUARTER));
        ASSERT_NE(stem, nullptr);
        for (int pitch : voices[static_cast<size_t>(slot)])
            CNoteChunk::Create(&op, stem, 0x88000)->SetMidiPitch(pitch, &op);
    }
    // The distance is read before the conversion, which changes it. Five lines have four gaps and
    // six lines have five, so 4 * distance / 5 keeps the staff about as high as it was.
    const int distance = m->GetFavouriteMeasureParam(CMeasure::mpLineDistance);

    ASSERT_TRUE(CheckEditRoundTrip(
        doc, [&](CScoreOperator& rec) { EXPECT_TRUE(row->MakeTabulature(&rec, 6, nullptr, false, nullptr)); }));
    EXPECT_TRUE(row->IsTabulature());
    EXPECT_EQ(row->GetTemplateIndex(), 9);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineCount), 6);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineOffset), 0x7FFF);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 4 * distance / 5);
    ASSERT_EQ(event->GetStem(0)->GetTag(), CTabulatureStemChunk::kTag);
    ASSERT_EQ(event->GetStem(1)->GetTag(), CTabulatureStemChunk::kTag);
    EXPECT_EQ(event->GetStem(2), nullptr);
    std::vector<std::pair<int, int>> placed = LinesAndFrets(static_cast<CTabulatureStemChunk*>(event->GetStem(0)));
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{1, 3}, {2, 2}, {3, 0}}));
    EXPECT_EQ(LinesAndFrets(static_cast<CTabulatureStemChunk*>(event->GetStem(1))),
              (std::vector<std::pair<int, int>>{{0, 3}}));

    // The conversion made the row's name symbol at position 0 after the clef; undoing the clef's removal puts the
    // clef back before it.
    ASSERT_NE(row->GetNameChunk(), nullptr);
    // This is a second undo step on top of the first. Undoing it must give back the tablature row
    // and not the notation from before.
    ASSERT_TRUE(CheckEditRoundTrip(doc, [&](CScoreOperator& rec) { row->MakeMelodyStaff(&rec, nullptr); }));
    EXPECT_FALSE(row->IsTabulature());
    EXPECT_EQ(m->GetBeginingClef()->GetClefType(), ctTreble);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineCount), 5);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineOffset), 0x8000);
    // Just two slots are compared, since the third voice did not outlast the tablature. The lists
    // in the table are in rising order, so sorted pitches can be matched with them directly.
    for (int slot = 0; slot < 2; ++slot) {
        auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(slot));
        ASSERT_NE(stem, nullptr) << slot;
        std::vector<int> pitches;
        for (const CNoteChunk* note : stem->GetNotes())
            pitches.push_back(note->GetMidiPitch(false));
        std::sort(pitches.begin(), pitches.end());
        EXPECT_EQ(pitches, voices[static_cast<size_t>(slot)]) << slot;
    }
}

TEST(TabulatureTest, TablatureNeedsTwoToTenStrings) {
    // These are the values just outside two to ten, with 0 and a negative number. A refusal must
    // leave the score byte for byte as it was, with no half-made conversion.
    for (int strings : {-1, 0, 1, 11}) {
        CAtomTestDocument doc;
        CPart* part = doc.AddPart(1, 1);
        CStaff* row = part->GetSystemManager()->GetStaffRef(0);
        const nvtest::Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_FALSE(row->MakeTabulature(&doc.m_operator, strings, nullptr, false, nullptr)) << strings;
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before) << strings;
    }
    // Four strings with a tuning: entry i tunes string 3 - i.
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 1);
    CStaff* row = part->GetSystemManager()->GetStaffRef(0);
    CMeasure* m = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    const int distance = m->GetFavouriteMeasureParam(CMeasure::mpLineDistance);
    // The tuning runs from the top string down, while lines are counted from the bottom: string 0
    // sounds 28, the last entry, and string 3 sounds 43, the first.
    const int tuning[] = {43, 38, 33, 28};
    EXPECT_TRUE(row->MakeTabulature(&doc.m_operator, 4, tuning, false, nullptr));
    // Four strings have three gaps, so they are spread wider than notation lines to fill the same
    // height: 4 * distance / 3. The offset is 0x8005 - 4 = 0x8001.
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineDistance), 4 * distance / 3);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineCount), 4);
    EXPECT_EQ(m->GetFavouriteMeasureParam(CMeasure::mpLineOffset), 0x8001);
    EXPECT_EQ(row->GetTemplateIndex(), 13);
    for (int string = 0; string < 4; ++string)
        EXPECT_EQ(m->GetMidiPitchForTabulature(string, 0), tuning[3 - string]) << string;
    // Back to notation: fewer than six strings give a bass clef.
    row->MakeMelodyStaff(&doc.m_operator, nullptr);
    EXPECT_EQ(m->GetBeginingClef()->GetClefType(), ctBass);
}

TEST(TabulatureTest, InsertingNotesByPitchIntoATablatureBar) {
    CTabScene s;
    // Undo and redo make the objects anew: the chord is looked up after each edit.
    auto chord = [&]() -> CTabulatureStemChunk* {
        // This finds the first event in the bar and returns its upper chord, or null if there is
        // no event or that chord is not tablature. The tag is tested before the static cast, since
        // a bar holds other kinds of chunk too.
        for (CMeasureChunk* chunk : s.M(0)->GetChunks())
            if (chunk->GetTag() == CVerticalEventChunk::kTag)
                return dynamic_cast<CTabulatureStemChunk*>(static_cast<CVerticalEventChunk*>(chunk)->GetStem(0));
        return nullptr;
    };
    ASSERT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) {
        // The bar is empty, so this one call has to make the event, the chord and the note. The
        // chord comes out as a quarter.
        EXPECT_NE(s.M(0)->InsertTabulatureNoteAtPercentPos(&op, 64, 0.0, 0, 0), nullptr);
    }));
    CTabulatureStemChunk* stem = chord();
    ASSERT_NE(stem, nullptr);
    ASSERT_EQ(stem->GetNumNotes(), 1);
    EXPECT_EQ(stem->GetDuration(), ENF_DURATION_QUARTER);
    const CTabulatureNoteChunk* first = stem->GetNotes().front();
    EXPECT_EQ(std::make_pair(first->GetLine(), first->GetFret()), std::make_pair(2, 2));
    // A second pitch at the same time joins the chord, and the chord is placed anew. (Time positions are not
    // saved: the events that redo made get theirs from the bar.)
    s.M(0)->SetupTimePositions(false);
    ASSERT_TRUE(CheckEditRoundTrip(
        s.doc, [&](CScoreOperator& op) { s.M(0)->InsertTabulatureNoteAtPercentPos(&op, 60, 0.0, 0, 0); }));
    stem = chord();
    ASSERT_NE(stem, nullptr);
    ASSERT_EQ(stem->GetNumNotes(), 2);
    std::vector<int> pitches;
    for (const CTabulatureNoteChunk* note : stem->GetNotes())
        pitches.push_back(note->GetMidiPitch(false));
    std::sort(pitches.begin(), pitches.end());
    EXPECT_EQ(pitches, (std::vector<int>{60, 64}));
    // Outside the bar there is no place.
    EXPECT_EQ(s.M(0)->InsertTabulatureNoteAtPercentPos(&s.direct, 60, 1.0, 0, 0), nullptr);
    // The place in the bar runs from 0.0 up to but not including 1.0: 0.0 was accepted above,
    // while 1.0 and -0.1 give null.
    EXPECT_EQ(s.M(0)->InsertTabulatureNoteAtPercentPos(&s.direct, 60, -0.1, 0, 0), nullptr);
}

TEST(TabulatureTest, NoteAndChordRecordsByVersion) {
    CTabulatureNoteChunk note(0x31);
    note.SetParamDirect(CTabulatureNoteChunk::kParamLine, 4);
    note.SetParamDirect(CTabulatureNoteChunk::kParamFret, 17);
    note.SetBaseVelocityDirect(90);
    const nvtest::Bytes record = nvtest::SavedChunk(note);
    ASSERT_GE(record.size(), 8u);
    // Stem id (none), line, fret, base velocity, stored MIDI pitch (a detached note sounds nothing).
    EXPECT_EQ(nvtest::Bytes(record.end() - 8, record.end()), (nvtest::Bytes{0, 0, 0, 0, 4, 17, 90, 0}));
    CTabulatureNoteChunk loaded(0x31);
    nvtest::ExpectChunkRecordLoads(loaded, 586, record);
    EXPECT_EQ(loaded.GetLine(), 4);
    EXPECT_EQ(loaded.GetFret(), 17);
    EXPECT_EQ(loaded.GetBaseVelocity(), 90);
    // Saving the loaded note again has to give the same bytes, which also covers fields that the
    // checks above don't read.
    EXPECT_EQ(nvtest::SavedChunk(loaded), record);
    // Before 579 the record ends after the fret.
    CTabulatureNoteChunk old(0x31);
    // The last two bytes, base velocity and stored pitch, are cut off to make a record as it was
    // before 579. The fret still loads, and the velocity keeps its default because nothing is read
    // for it.
    nvtest::ExpectChunkRecordLoads(old, 578, nvtest::Bytes(record.begin(), record.end() - 2));
    EXPECT_EQ(old.GetFret(), 17);
    EXPECT_EQ(old.GetBaseVelocity(), CNoteBaseChunk::kDefaultVelocity);

    CTabulatureStemChunk stem(0x40, ENF_DURATION_EIGHTH, 1);
    for (unsigned id : {0x41u, 0x42u})
        ASSERT_TRUE((new CTabulatureNoteChunk(id))->InsertSelf(&stem));
    // The chord's own record comes first, then its notes'; its length stands big-endian in the header.
    const nvtest::Bytes saved = nvtest::SavedChunk(stem);
    ASSERT_GE(saved.size(), 10u);
    const size_t length = (static_cast<size_t>(saved[4]) << 8) | saved[5];
    // The length comes from the saved bytes, so it is checked before it is used to cut the chord's
    // own record out of the whole.
    ASSERT_LE(length, saved.size());
    const nvtest::Bytes chord(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_GE(chord.size(), 22u);
    // The note ids, then an empty beam list (numbers big-endian, as the stream writes them).
    EXPECT_EQ(nvtest::Bytes(chord.end() - 12, chord.end()), (nvtest::Bytes{0, 2, 0, 0, 0, 0x41, 0, 0, 0, 0x42, 0, 0}));
    for (unsigned short version : {578, 586}) {
        CTabulatureStemChunk read(0x40);
        // Version 578 has no beam list, so its two-byte count is left off the end. The rest of the
        // record is the same in both versions.
        const nvtest::Bytes body = version < 579 ? nvtest::Bytes(chord.begin(), chord.end() - 2) : chord;
        nvtest::ExpectChunkRecordLoads(read, version, body);
        EXPECT_EQ(read.GetDuration(), ENF_DURATION_EIGHTH) << version;
        // Just the chord's own record is loaded, without its notes. What can be checked is
        // therefore that the note's ID is on the list, not the note itself.
        EXPECT_TRUE(read.IsOnList(CTabulatureStemChunk::llNotes, 0x42)) << version;
    }
}

// Given a progress run, each conversion fills it: the window's position ends at the whole range, and the three
// conversions nest (a percussion row turned into tablature passes through a melody row).
TEST(TabulatureTest, TheRowConversionsFillTheirProgressRun) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 2);
    CStaff* row = part->GetSystemManager()->GetStaffRef(0);
    // The switch is a static that other tests share, so its value is kept and put back at the end.
    // The checks in the loop are EXPECT, so a failed one does not skip putting it back.
    const bool wasSync = CProgressInterface::sWorkSyncAndDontShowProgress;
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    // The order matters, as each conversion starts from the row the one before left behind:
    // percussion first, then tablature made from that percussion row, then notation.
    const std::function<bool(CStaff*, CProgressInterface*)> conversions[] = {
        [&](CStaff* r, CProgressInterface* p) {
            r->MakePercussionStaff(&doc.m_operator, p);
            return r->IsPercussionStaff();
        },
        [&](CStaff* r, CProgressInterface* p) { return r->MakeTabulature(&doc.m_operator, 6, nullptr, false, p); },
        [&](CStaff* r, CProgressInterface* p) {
            r->MakeMelodyStaff(&doc.m_operator, p);
            return !r->IsTabulature();
        },
    };
    for (const auto& convert : conversions) {
        CProgressInterface progress([&](CProgressInterface* p) { return convert(row, p); }, false);
        // Run gives 1 when the callback returned true, so this checks the conversion as well as
        // the run. The position must then be exactly at the end, with no share of a nested
        // conversion left out or counted twice.
        EXPECT_EQ(progress.Run(), 1);
        EXPECT_DOUBLE_EQ(progress.GetState().GetPos(), 1.0);
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = wasSync;
}

} // namespace tabulature_test
