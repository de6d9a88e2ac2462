// Note entry, measure symbols and spanning symbols over a selection, driven through the editing context on a
// laid-out score of four bars of music: what each operation puts in the score, and that each is one undo step
// with its name, undoing to the saved bytes before it and redoing to the bytes after it.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemArticulation.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TabulatureNoteChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreTestDoubles.h"
#include "tests/support/TaskFilterScope.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace score_context_entry_test {

using namespace nv;
using nvtest::Bytes;

// Pitch at which the default stem direction turns over: the tests below expect 0x88003 to get a
// stem up and 0x88004 a stem down. Pitches handed to the note operations have this short form;
// symbol heights such as 0x8800E00 are a different, longer number, so the two must not be swapped.
constexpr int kMiddleLine = 0x88004;

// One row of four bars of music (or as many as asked), laid out, with a context whose operator records into the
// document's undo list.
struct EntryDocument : nvtest::CAtomTestDocument {
    // The score is built and laid out before the context is made, because the context is asked for
    // its current row at once. The closing CheckLayout follows the zoom, so the coordinates the
    // helpers compute are those at 100 %.
    explicit EntryDocument(int bars = 4) {
        nvtest::EnsureApplication();
        // The palettes are one shared instance, and a test may leave its orientation bit set.
        // Resetting here gives each new document the same starting state, so a test that wants a
        // palette flag must set it after constructing the document.
        CEMFPalettes::GetInstance()->Reset();
        nvtest::BuildMusicScore(m_score, 1, bars);
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }

    // The position helpers and the searches reach the row through here. The layout check before
    // each lookup means a place asked for after an edit is read from the current layout and not
    // from widths remembered before it.
    CENFStaff* Row() const {
        context->CheckLayout();
        return context->GetCurrentStaff();
    }
    // The index starts at zero and counts within the current row, so bar 1 in these tests is the
    // second bar of the music.
    CMeasure* Measure(int i) const { return Row()->GetMeasure(i); }
    // The row x (layout units at 100 %) at the fraction of measure i's inside width.
    int XAt(int i, double fraction) const {
        // Adds the row's left edge, the measure's offset in the row, its begin zone and the wanted
        // share of the inside width. With left 50, offset 400, begin zone 30, inside width 200 and
        // fraction 0.3 the result is 50 + 400 + 30 + 60 = 540. The share is cut to a whole unit,
        // and fraction 0 is the first place after the begin zone.
        CENFStaff* row = Row();
        CMeasure* m = row->GetMeasure(i);
        return row->GetRect().left + row->GetMeasureOffset(m) + m->GetCurrentBeginZoneWidth() +
               static_cast<int>(m->GetCurrentInsideWidth() * fraction);
    }
    // Where a click puts a note whose event is to stand at the fraction: a notehead to the right.
    int ClickFor(int i, double fraction) const { return XAt(i, fraction) + Row()->GetLineDistance() * 9 / 8; }

    // Returns a snapshot in the measure's chunk order. Clefs, symbols and other chunks fail the
    // cast and are left out. An event added later is not in a vector taken earlier, so tests call
    // this again to count after an edit.
    std::vector<CVerticalEventChunk*> Events(int i) const {
        std::vector<CVerticalEventChunk*> out;
        for (CMeasureChunk* chunk : Measure(i)->GetChunks())
            if (auto* ve = dynamic_cast<CVerticalEventChunk*>(chunk))
                out.push_back(ve);
        return out;
    }
    // The first stem of the music that satisfies the test; null when none.
    CStemChunk* FindStem(const std::function<bool(CStemChunk*)>& test) const {
        // Walks measure by measure, event by event and then slot by slot, so the first match is
        // the earliest event and, within it, the lowest slot. A test that returns false each time
        // turns the search into a visit of all stems, which the articulation test uses to collect
        // them.
        for (int i = 0; i < Row()->GetNumOfMeasures(); ++i)
            for (CVerticalEventChunk* ve : Events(i))
                for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                    if (auto* stem = dynamic_cast<CStemChunk*>(ve->GetStem(slot)); stem && test(stem))
                        return stem;
        return nullptr;
    }
    CNoteChunk* FindNote(const std::function<bool(CNoteChunk*)>& test) const {
        CNoteChunk* found = nullptr;
        // Rides on FindStem and leaves its result in the captured pointer; the stem that FindStem
        // returns is ignored.
        FindStem([&](CStemChunk* stem) {
            // The loop over a chord does not break, so the check on found keeps a later notehead
            // of the same stem from replacing the first match.
            for (CNoteChunk* note : stem->GetNotes())
                if (!found && test(note))
                    found = note;
            // Returning true ends the stem search as soon as a note has been taken.
            return found != nullptr;
        });
        return found;
    }
    // Goes through the slots in the same order as FindStem but accepts rests only. Null means that
    // the row has no rest.
    CRestChunk* FindRest() const {
        for (int i = 0; i < Row()->GetNumOfMeasures(); ++i)
            for (CVerticalEventChunk* ve : Events(i))
                for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                    if (auto* rest = dynamic_cast<CRestChunk*>(ve->GetStem(slot)))
                        return rest;
        return nullptr;
    }
    // The first count rests and stems of the measures become the selection, with a rubber band drawn down (or up when
    // inverted). With durationsOnly the events and notes stay out, so that the selection has one voice.
    CSelection* SelectStemsOf(const std::vector<int>& measures, bool inverted, int count = 1000,
                              bool durationsOnly = false) {
        // The new selection replaces the one from an earlier call, which is destroyed here. A
        // pointer returned before is therefore dead after the next call on the same document.
        selection = std::make_unique<CSelection>();
        // Counts over all the measures together, not for each one. Measures {1, 2} with a count of
        // 3 give three durations in total, and bar 2 contributes only what bar 1 leaves open.
        int taken = 0;
        for (int i : measures)
            for (CVerticalEventChunk* ve : Events(i))
                for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                    if (CDurationChunk* chunk = ve->GetStem(slot); chunk && taken < count) {
                        selection->AddChunk(chunk);
                        // Counted here too, since the continue skips the increment at the end of
                        // the loop body. Without it a count of 3 would never be reached and the
                        // whole bar would be selected.
                        if (durationsOnly) {
                            ++taken;
                            continue;
                        }
                        selection->AddChunk(ve);
                        if (auto* stem = dynamic_cast<CStemChunk*>(chunk))
                            for (CNoteChunk* note : stem->GetNotes())
                                selection->AddChunk(note);
                        ++taken;
                    }
        // Assigned only after the old selection is gone, so no living selection is left pointing
        // at the band that is destroyed here.
        band = std::make_unique<CSelectionRect>();
        // Downwards the band runs from y 0 to y 100, inverted from y 100 to y 0. Both ends are set
        // before SetInvertion, which takes no argument and so has only the band's own points to go
        // by.
        band->SetSelBegin(CPointEx(CPoint(0, inverted ? 100 : 0), 100));
        band->SetSelEnd(CPointEx(CPoint(10, inverted ? 0 : 100), 100));
        band->SetInvertion();
        selection->SetSelectionRect(band.get());
        return selection.get();
    }
    int StepCount() const { return m_undo.GetUndoStackLength(); }
    // Gives 0 when there is no last operation, so that a comparison with an expected name fails as
    // a plain mismatch instead of reading through null.
    unsigned LastStepName() const { return m_undo.GetLastOperation() ? m_undo.GetLastOperation()->GetStringID() : 0; }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // context goes before the view it was given, and the selection before the band it points to.
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
    std::unique_ptr<CSelectionRect> band;
    std::unique_ptr<CSelection> selection;
};

CStemChunk* NewStemOf(CDurationChunk* chunk) {
    // Null passes through the cast. A null result thus means either that the operation made
    // nothing or that it made a duration that is not a stem, and callers assert on it before
    // reading the stem.
    return dynamic_cast<CStemChunk*>(chunk);
}

TEST(ScoreContextEntryTest, ANoteOnTheMiddleLineGetsAStemDownAndUpWithThePalettesOrientationBit) {
    for (const bool orientation : {false, true}) {
        SCOPED_TRACE(orientation ? "orientation bit set" : "orientation bit clear");
        EntryDocument doc;
        // Set after the document is constructed, since its constructor resets the palettes. The
        // first pass keeps the bit clear, and both passes enter the same pitch, so the bit alone
        // accounts for the difference in direction.
        if (orientation)
            CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kCursorUp, CEMFPalettes::kCursorUp);
        // Taken before the entry. The count must grow by exactly one, which shows that the note
        // got an event of its own and did not join one already in the bar.
        const size_t events = doc.Events(1).size();
        CStemChunk* stem = NewStemOf(
            doc.context->CreateVEAndStem(doc.ClickFor(1, 0.6), ENF_DURATION_QUARTER, kMiddleLine, 0, false, 0, false));
        ASSERT_NE(stem, nullptr);
        EXPECT_EQ(stem->GetParentMeasure(), doc.Measure(1)) << "the event stands a notehead left of the click";
        EXPECT_EQ(doc.Events(1).size(), events + 1);
        ASSERT_EQ(stem->GetNumNotes(), 1);
        EXPECT_EQ(stem->GetNotes().front()->GetPitch(), kMiddleLine);
        EXPECT_EQ(stem->IsStemDown(), !orientation);
        // The priority is the voice number, plus 4 for a stem forced up by the palette: voice 0
        // gives 0 in the first pass and 4 in the second.
        EXPECT_EQ(stem->GetDrawPriority(), stem->GetVoice() + (orientation ? 4 : 0));
        EXPECT_EQ(doc.StepCount(), 1);
        EXPECT_EQ(doc.LastStepName(), 44009u);
    }
}

TEST(ScoreContextEntryTest, StemDirectionFollowsPitchFlipAndOrientation) {
    // The rule behind the table: a pitch of 0x88004 or more points the stem down, a lower one
    // points it up, and flip reverses the outcome. So 0x88003 gives up, and flipped it gives down.
    // The palette bit stays clear in all five cases.
    struct Case {
        int pitch;
        bool flip;
        bool down;
    } const cases[] = {
        {0x88003, false, false}, // just below the middle line
        {0x88004, false, true},  {0x88009, false, true}, {0x88003, true, true}, {0x88004, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pitch << (c.flip ? " flipped" : ""));
        // A fresh document for each case, so the same click meets the same untouched bar and no
        // earlier note can influence the direction.
        EntryDocument doc;
        CStemChunk* stem = NewStemOf(
            doc.context->CreateVEAndStem(doc.ClickFor(2, 0.55), ENF_DURATION_HALF, c.pitch, 0, c.flip, 0, false));
        ASSERT_NE(stem, nullptr);
        EXPECT_EQ(stem->IsStemDown(), c.down);
    }
}

TEST(ScoreContextEntryTest, ANoteEnteredIntoARepeatOrMultiRestMeasureClearsBoth) {
    EntryDocument doc;
    CMeasure* measure = doc.Measure(2);
    // These two setters write to the score without making a step. The count of one step further
    // down depends on that, because it is meant to cover the note and the clearing only.
    measure->SetRepeatLastMeasureDirect(true);
    measure->GetSystem()->SetMultiRest(3);
    ASSERT_NE(doc.context->CreateVEAndStem(doc.ClickFor(2, 0.5), ENF_DURATION_QUARTER, 0x88006, 1, false, 0, false),
              nullptr);
    EXPECT_FALSE(measure->IsRepeatLastMeasure());
    EXPECT_EQ(measure->GetSystem()->GetMultiRest(), 0);
    // The bar must show its contents again, otherwise the new note would be in the score but not
    // on the page.
    EXPECT_TRUE(measure->IsVisible());
    ASSERT_EQ(doc.StepCount(), 1) << "the clearing belongs to the note's step";
    // One undo has to bring back both marks with their old values, the multi-rest as 3 and not
    // merely as some non-zero number. This holds only if the clearing was recorded in the same
    // step as the note.
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_TRUE(measure->IsRepeatLastMeasure());
    EXPECT_EQ(measure->GetSystem()->GetMultiRest(), 3);
}

TEST(ScoreContextEntryTest, DeletingTheLastNoteheadDeletesTheStemAndTheLastStemTheEvent) {
    EntryDocument doc;
    // Two states are kept: this one before any edit, and the chord after the second notehead. The
    // two deletions must lead back to the first, and undoing just those two must lead back to the
    // second.
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    CStemChunk* stem = NewStemOf(
        doc.context->CreateVEAndStem(doc.ClickFor(1, 0.7), ENF_DURATION_QUARTER, 0x88002, 0, false, 0, false));
    ASSERT_NE(stem, nullptr);
    CVerticalEventChunk* ve = stem->GetVerticalEvent();
    // The number is copied because the event itself will be deleted. Looking it up by ID in the
    // measure is a question that can still be asked when the pointer can no longer be used.
    const unsigned veId = ve->GetID();
    CNoteChunk* second = doc.context->InsertNoteHead(stem, 0x88006);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(stem->GetNumNotes(), 2);
    const Bytes chord = nvtest::SaveScoreBytes(doc.m_score);

    // The first notehead goes alone: the stem keeps the other.
    doc.context->DeleteNoteHead(stem->GetNotes().front());
    EXPECT_EQ(stem->GetNumNotes(), 1);
    // With a notehead left over, the step is named for the notehead (44008); deleting a whole stem
    // is named 44011, as the next test expects.
    EXPECT_EQ(doc.LastStepName(), 44008u);
    EXPECT_NE(doc.Measure(1)->FindChunkByID(veId), nullptr);
    // The last one takes its stem, and the stem its event.
    doc.context->DeleteNoteHead(stem->GetNotes().front());
    EXPECT_EQ(doc.Measure(1)->FindChunkByID(veId), nullptr);
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
    // Four steps have been made: the note, the second notehead and two deletions. Two undos take
    // back the deletions only. The stem pointer is not read again, since its chunk was deleted in
    // between.
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), chord);
}

TEST(ScoreContextEntryTest, DeletingOneStemOfAnEventKeepsTheEventForTheOther) {
    EntryDocument doc;
    CStemChunk* stem = NewStemOf(
        doc.context->CreateVEAndStem(doc.ClickFor(3, 0.7), ENF_DURATION_QUARTER, 0x88002, 0, false, 0, false));
    ASSERT_NE(stem, nullptr);
    CVerticalEventChunk* ve = stem->GetVerticalEvent();
    // InsertStem puts the second stem into the event that already exists, where CreateVEAndStem
    // would make the place itself. The step is therefore named 44010 and not 44009.
    CStemChunk* other = NewStemOf(doc.context->InsertStem(ve, ENF_DURATION_QUARTER, 0x88007, 0, false, false));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(doc.LastStepName(), 44010u);
    EXPECT_EQ(ve->GetVoicesCount(false), 2);
    doc.context->DeleteStem(stem);
    EXPECT_EQ(doc.LastStepName(), 44011u);
    // Unlike in the test before, the event's pointer is still read after the deletion. That is
    // possible because the second stem keeps the event in the measure.
    ASSERT_NE(doc.Measure(3)->FindChunkByID(ve->GetID()), nullptr);
    EXPECT_EQ(ve->GetVoicesCount(false), 1);
}

TEST(ScoreContextEntryTest, AClefAtTheStartOfAMeasureThatStartsWithOneChangesThatClef) {
    EntryDocument doc;
    CMeasure* first = doc.Measure(0);
    CClefChunk* clef = first->GetZeroClef();
    ASSERT_NE(clef, nullptr);
    // Counts afresh at each call by adding the comparison as 0 or 1, so the same lambda serves
    // before and after the edits.
    auto clefs = [&] {
        int n = 0;
        for (CMeasureChunk* c : first->GetChunks())
            n += c->GetTag() == CClefChunk::kTag;
        return n;
    };
    const int count = clefs();
    doc.context->InsertClef(doc.XAt(0, 0.0), 16448, false, nullptr);
    EXPECT_EQ(clefs(), count) << "no clef was added";
    // The same object must still be there: the clef was changed in place and not swapped for a new
    // one of another type. The step nevertheless carries the same name as an inserted clef, 44070.
    EXPECT_EQ(first->GetZeroClef(), clef);
    EXPECT_EQ(clef->GetClefType(), ctBass);
    EXPECT_EQ(doc.LastStepName(), 44070u);

    // Further in, a new clef goes in at the place.
    doc.context->InsertClef(doc.XAt(0, 0.5), 16450, false, nullptr);
    EXPECT_EQ(clefs(), count + 1);
    // The clef put in halfway must leave the type of the one at the start alone.
    EXPECT_EQ(clef->GetClefType(), ctBass);
}

TEST(ScoreContextEntryTest, ASymbolInAMeasureWithoutInsideWidthGoesToItsStart) {
    for (const int squeeze : {0, 50}) {
        SCOPED_TRACE(squeeze);
        EntryDocument doc;
        CMeasure* measure = doc.Measure(1);
        // Computed while the bar still has an inside width. After the squeeze the fraction would
        // be taken of nothing, and asking for the row would check the layout again.
        const int x = doc.XAt(1, 0.5);
        CSystem* bar = measure->GetSystem();
        // The begin zone takes the whole bar (and more): nothing is left to divide the place by.
        bar->SetCurrentBeginZoneWidth(bar->GetCurrentWidth() - bar->GetCurrentEndingZoneWidth() + squeeze);
        // With a bar width of 300 and an ending zone of 20, squeeze 0 makes the begin zone 280 and
        // leaves 0 inside; squeeze 50 makes it 330 and leaves -50. Both a zero and a negative
        // width have to end at position 0, not in a division or a negative place.
        ASSERT_LE(measure->GetCurrentInsideWidth(), 0);
        CChunk* text = doc.context->InsertText(x, 0x8800C00, CString("dolce"));
        auto* placed = dynamic_cast<CMeasureChunk*>(text);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->GetLogicalPos(), 0);
    }
}

TEST(ScoreContextEntryTest, ReplacingASimpleSymbolThroughItsRectangleKeepsItsPlaceAndHeight) {
    EntryDocument doc;
    CChunk* piano = doc.context->InsertSimpleSymbol(16510, doc.XAt(1, 0.3), 0x8800E00, false, nullptr);
    auto* old = dynamic_cast<CDynaSymbolChunk*>(piano);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(doc.LastStepName(), 44020u);
    // Read before the replacement, because the old mark is gone afterwards.
    const int pos = old->GetLogicalPos();
    CStaffRect rect;
    // The rectangle names the mark to be replaced. The call that follows passes 0 for both x and
    // height, so the place and the height checked below can only come from the old mark.
    rect.SetChunk(old);
    auto* forte = dynamic_cast<CDynaSymbolChunk*>(doc.context->InsertSimpleSymbol(16513, 0, 0, false, &rect));
    ASSERT_NE(forte, nullptr);
    EXPECT_EQ(forte->GetKind(), 8);
    EXPECT_EQ(forte->GetLogicalPos(), pos);
    EXPECT_EQ(forte->GetBasePitchEx(), 0x8800E00);
    // The name follows the new symbol and not the act of replacing: 16513 gives 44024 here just as
    // it does for a plain insertion in the table of operations at the end.
    EXPECT_EQ(doc.LastStepName(), 44024u);
    int dynamics = 0;
    for (CMeasureChunk* c : doc.Measure(1)->GetChunks())
        dynamics += c->GetTag() == CDynaSymbolChunk::kTag && c->GetLogicalPos() == pos;
    EXPECT_EQ(dynamics, 1) << "the old mark went";
    EXPECT_EQ(doc.context->InsertSimpleSymbol(16516, 0, 0, false, nullptr), nullptr) << "not a simple symbol";
}

TEST(ScoreContextEntryTest, OverTheSelectionTooFewOrSplitElementsInsertNothing) {
    // Each case makes its selection from the measures and the count, then calls one operation
    // through the function, which lets operations with different parameters share a single loop.
    struct Case {
        const char* name;
        std::vector<int> measures;
        int count;
        std::function<CLongChunkData*(CScoreContext&, CSelection*)> insert;
    };
    // The first three cases take one duration, too few for something that spans. The tuplet has
    // enough but lies in two bars. The last has enough in one bar, so there the command alone can
    // be the reason for refusing: 16504 and 16505 make hairpins in the other tests, 16506 belongs
    // to InsertDynamic.
    const Case cases[] = {
        {"slur over one stem", {1}, 1, [](CScoreContext& c, CSelection* s) { return c.InsertSlur(s, false); }},
        {"hairpin over one stem",
         {1},
         1,
         [](CScoreContext& c, CSelection* s) { return c.InsertDynamicHarpin(s, 16504, false); }},
        {"crescendo text over one stem",
         {1},
         1,
         [](CScoreContext& c, CSelection* s) { return c.InsertDynamic(s, 16506, false); }},
        {"tuplet across two measures",
         {1, 2},
         1000,
         [](CScoreContext& c, CSelection* s) { return c.InsertRythmicGroup(s, 16499, 0, 0, false); }},
        {"hairpin of another command",
         {1},
         1000,
         [](CScoreContext& c, CSelection* s) { return c.InsertDynamicHarpin(s, 16506, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryDocument doc;
        CSelection* selection = doc.SelectStemsOf(c.measures, false, c.count);
        // Saved after the selection is made, so that the comparison covers the refused operation
        // alone.
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_EQ(c.insert(*doc.context, selection), nullptr);
        // A refusal must not leave an empty step behind either, which the user would meet as an
        // undo that does nothing.
        EXPECT_EQ(doc.StepCount(), 0);
        EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
    }
}

TEST(ScoreContextEntryTest, AnInvertedRubberBandPutsTheHairpinUnderTheNotes) {
    for (const bool inverted : {true, false}) {
        SCOPED_TRACE(inverted ? "drawn upwards" : "drawn downwards");
        EntryDocument doc;
        CLongChunkData* hairpin = doc.context->InsertDynamicHarpin(doc.SelectStemsOf({1}, inverted), 16505, false);
        ASSERT_NE(hairpin, nullptr);
        EXPECT_EQ(doc.LastStepName(), 44064u);
        if (inverted) {
            // The limits work out to 0x87FFA00 under the notes and 0x8800E00 over them, with the
            // greater number standing higher. The gap between them means that a hairpin on the
            // wrong side cannot pass by a small offset.
            EXPECT_LE(hairpin->GetBasePitchEx(), 0x87FFF00 - 0x500);
        } else {
            EXPECT_GE(hairpin->GetBasePitchEx(), 0x8800900 + 0x500);
        }
        // Both ends must hang on a chunk of the music; the asserts stop the test before the left
        // end is followed to its measure.
        ASSERT_NE(hairpin->GetLeftEnd(), nullptr);
        ASSERT_NE(hairpin->GetRightEnd(), nullptr);
        EXPECT_EQ(hairpin->GetLeftEnd()->GetParentMeasure(), doc.Measure(1));
    }
}

TEST(ScoreContextEntryTest, TieCommandsAreStepsOfTheirOwnAndJoinAnOpenStep) {
    EntryDocument doc;
    // The note is chosen by the same question the command depends on, whether it can take a tie,
    // so the test needs no fixed place in the music.
    CNoteChunk* note = doc.FindNote([](CNoteChunk* n) { return n->CanInsertTie(); });
    ASSERT_NE(note, nullptr);
    // On its own: one step named for the tie.
    doc.context->InsertTie(note, false, false);
    EXPECT_EQ(doc.StepCount(), 1);
    EXPECT_EQ(doc.LastStepName(), 44050u);
    EXPECT_NE(note->GetNextTiedNote(), nullptr);
    // Inside a caller's step: part of it.
    doc.m_operator.BeginOperation(IDS_PASTE);
    // On its own this command makes a step named 44052. Here a step is already open, so it adds to
    // that one: the count rises by one in all and the name stays IDS_PASTE.
    doc.context->DeleteTie(note);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.StepCount(), 2);
    EXPECT_EQ(doc.LastStepName(), IDS_PASTE);
    EXPECT_EQ(note->GetNextTiedNote(), nullptr);
    // Each opened step was closed again. A depth left above zero would make later commands join a
    // step that never ends.
    EXPECT_EQ(doc.m_operator.GetDepth(), 0);
}

TEST(ScoreContextEntryTest, AWholeNoteChangedToAQuarterGetsAStemAimedByItsPitch) {
    struct Case {
        int pitch;
        bool down;
    } const cases[] = {{0x88002, false}, {0x88006, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pitch);
        EntryDocument doc;
        CStemChunk* stem = NewStemOf(
            doc.context->CreateVEAndStem(doc.ClickFor(2, 0.5), ENF_DURATION_WHOLE, c.pitch, 0, false, 0, false));
        ASSERT_NE(stem, nullptr);
        // The pitch passed is the one the stem already has. A pitch it lacks would add a notehead,
        // as the case "change to a new pitch" in the table below shows by its name 44007.
        doc.context->ChangeStem(stem, ENF_DURATION_QUARTER, c.pitch, 0, false, false);
        EXPECT_EQ(doc.LastStepName(), 44158u);
        EXPECT_EQ(stem->GetDuration(), ENF_DURATION_QUARTER);
        EXPECT_EQ(stem->GetNumNotes(), 1) << "the pitch was the stem's own: no notehead was added";
        EXPECT_EQ(stem->IsStemDown(), c.down);
        // The absolute value lets one expected length serve both directions, which the line before
        // has already told apart.
        EXPECT_EQ(std::abs(stem->GetStemLength()), 1792);
    }
}

TEST(ScoreContextEntryTest, AnArticulationOnASelectedStemGoesOnEverySelectedStem) {
    EntryDocument doc;
    CSelection* all = doc.context->SelectAllInCurrPart(-1, -1, -1);
    ASSERT_NE(all, nullptr);
    // AddStemArticulation is given a single stem, so it can reach the others only through the
    // selected state that is set up here.
    all->Select();
    std::vector<CStemChunk*> stems;
    // Never satisfied on purpose: the search then runs through the whole row and collects the
    // stems in order.
    doc.FindStem([&](CStemChunk* s) {
        stems.push_back(s);
        return false;
    });
    // At least three stems are needed, so that the one handed to the operation has selected
    // neighbours on either side.
    ASSERT_GT(stems.size(), 2u);
    doc.context->AddStemArticulation(stems[1], 16437, true);
    // However many stems take the accent, the user gets a single undo step.
    EXPECT_EQ(doc.StepCount(), 1);
    for (CStemChunk* stem : stems) {
        EXPECT_NE(stem->GetArticulation().Get(CStemArticulation::kAccent), 0);
    }

    // Unselected, only the stem itself takes it.
    EntryDocument single;
    std::vector<CStemChunk*> own;
    single.FindStem([&](CStemChunk* s) {
        own.push_back(s);
        return false;
    });
    // Nothing is selected in this second document. The stem before the chosen one is checked to
    // show that the mark did not spread.
    single.context->AddStemArticulation(own[1], 16434, false);
    EXPECT_NE(own[1]->GetArticulation().Get(CStemArticulation::kStaccato), 0);
    EXPECT_EQ(own[0]->GetArticulation().Get(CStemArticulation::kStaccato), 0);
}

// The application's hidden settings with the piano notice on.
class CNoticeSettings : public IPropertiesOwner {
public:
    // getInstance gives access to the shared pointer itself, so it can be read and later assigned.
    // The previous owner is remembered first, and this object installs itself only after its items
    // exist, so nobody can look up a setting that is not there yet.
    CNoticeSettings() : m_pOld(CGProperties::getInstance()) {
        InitializeHiddenProperties(false);
        CreateItem_bool(CScoreContext::kPianoNoticeSetting, false, true);
        CGProperties::getInstance() = this;
    }
    // Puts the previous owner back. Otherwise the shared pointer would refer to a destroyed object
    // once the test ends.
    ~CNoticeSettings() override { CGProperties::getInstance() = m_pOld; }

private:
    IPropertiesOwner* m_pOld;
};

TEST(ScoreContextEntryTest, ThePianoNoticeRunsAfterTheStepAndNotAgainOnceSilenced) {
    // The settings are declared before the document and so outlive it, which keeps the hidden
    // setting readable for as long as the context exists.
    nvtest::CTaskFilterScope tasks;
    CNoticeSettings settings;
    EntryDocument doc;
    int shown = 0;
    // Starts at -1, a depth that does not occur, so that the later check for 0 also proves that
    // the box ran.
    int depthWhenShown = -1;
    std::string caption;
    // The box is static while the lambda refers to locals of this test, which is why it is removed
    // again at the end. The title is copied into a string to be compared after the call has
    // returned, and the result true stands for the ticked check box.
    CScoreContext::SetPianoNoticeBox([&](const char* title, const char*, const char* check) {
        ++shown;
        depthWhenShown = doc.m_operator.GetDepth();
        caption = title;
        EXPECT_STREQ(check, "Don't show this message again.");
        return true;
    });
    ASSERT_NE(doc.context->InsertSimpleSymbol(16510, doc.XAt(1, 0.5), 0x8800C00, false, nullptr), nullptr);
    EXPECT_EQ(shown, 0) << "posted, not shown inside the step";
    // Delivers what was posted. Before this the count is 0, and when the box then runs it finds
    // depth 0, so it appears after the step was closed and cannot become part of it.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(depthWhenShown, 0);
    EXPECT_EQ(caption, "Dynamic Markings for Piano");
    EXPECT_FALSE(settings.GetHiddenPropertyValue_bool(CScoreContext::kPianoNoticeSetting)) << "ticked: silenced";

    // Both a hairpin and a dynamic mark are tried after the silencing, and the count must remain
    // 1.
    doc.context->InsertDynamicHarpin(doc.SelectStemsOf({2}, false), 16504, false);
    doc.context->InsertSimpleSymbol(16513, doc.XAt(2, 0.5), 0x8800C00, false, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    // A tempo word is no dynamic: no notice is posted for it.
    settings.SetHiddenPropertyValue_bool(CScoreContext::kPianoNoticeSetting, true);
    // The setting has just been switched on again. If the count still stays at 1, the kind of the
    // symbol is the reason and not the earlier silencing.
    doc.context->InsertSimpleSymbol(16520, doc.XAt(3, 0.5), 0x8800C00, false, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
    // Takes the lambda out before the locals it refers to go out of scope.
    CScoreContext::SetPianoNoticeBox(nullptr);
}

TEST(ScoreContextEntryTest, AGrandStaffDynamicGetsAHiddenPartnerThatTheSearchFinds) {
    // Built by hand because EntryDocument has a single row, while this test needs two staves of
    // one system.
    nvtest::CAtomTestDocument doc;
    nvtest::EnsureApplication();
    CEMFPalettes::GetInstance()->Reset();
    CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 2, 3);
    const std::vector<CStaff*>& rows = manager->GetStaffs();
    ASSERT_EQ(rows.size(), 2u);
    // Both staves carry the group bit, the upper one marked as first and the lower one as last.
    // This is written directly and before the layout, so it leaves no step that would disturb the
    // count below.
    rows[0]->SetBracketingDirect(bracketing::kGrandStaffGroup | bracketing::kGrandStaffFirst);
    rows[1]->SetBracketingDirect(bracketing::kGrandStaffGroup | bracketing::kGrandStaffLast);
    doc.m_score.RearrangePages(nullptr);
    nvtest::CQuietScoreView view;
    CScoreContext context(&doc.m_score, &doc.m_operator, &view);
    context.SetZoom(100);
    context.CheckLayout();
    CENFStaff* row = context.GetCurrentStaff();
    ASSERT_NE(row, nullptr);
    // The context must start on the upper row, as the place and the height of the mark are worked
    // out for that one.
    ASSERT_EQ(row->GetStaff(), rows[0]);
    CMeasure* measure = row->GetMeasure(1);
    const int x = row->GetRect().left + row->GetMeasureOffset(measure) + measure->GetCurrentBeginZoneWidth() +
                  measure->GetCurrentInsideWidth() / 3;

    // Below the upper staff, between the two: the lower staff gets the same mark, hidden, in the same step.
    auto* mark = dynamic_cast<CDynaSymbolChunk*>(context.InsertSimpleSymbol(16511, x, 0x87FFA00, false, nullptr));
    ASSERT_NE(mark, nullptr);
    // The mark and its hidden partner share one step, so one undo removes both and no hidden mark
    // can stay behind alone.
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    CDynaSymbolChunk* partner = CScoreContext::FindRelatedDynaSymbolChunkInGrandStaff(mark);
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->GetParentMeasure()->GetStaff(), rows[1]);
    EXPECT_TRUE(partner->IsHidden());
    EXPECT_EQ(CScoreContext::FindRelatedDynaSymbolChunkInGrandStaff(partner), mark) << "the search goes both ways";

    // Another kind at the same place is no partner, and without the brace there is none.
    auto* other = dynamic_cast<CDynaSymbolChunk*>(
        context.InsertSimpleSymbol(16514, x + row->GetLineDistance() * 4, 0x8800E00, false, nullptr));
    ASSERT_NE(other, nullptr);
    // This mark is of another kind and stands at 0x8800E00, above the staff. The hidden mark of
    // the first kind is still on the lower staff, but it must not be taken for a partner.
    EXPECT_EQ(CScoreContext::FindRelatedDynaSymbolChunkInGrandStaff(other), nullptr);
    // Taking the brace from the lower staff alone is enough to break the pair. Both marks are
    // still in the score, so the search must look at the bracketing and not just at matching
    // marks.
    rows[1]->SetBracketingDirect(bracketing::kDefault);
    EXPECT_EQ(CScoreContext::FindRelatedDynaSymbolChunkInGrandStaff(mark), nullptr);
    // Null is allowed as input and finds nothing, which spares callers a check of their own.
    EXPECT_EQ(CScoreContext::FindRelatedDynaSymbolChunkInGrandStaff(nullptr), nullptr);
}

// One row of two empty bars under a tablature clef.
struct TablatureDocument : nvtest::CAtomTestDocument {
    TablatureDocument() {
        nvtest::EnsureApplication();
        CEMFPalettes::GetInstance()->Reset();
        CPart* part = AddPart(1, 2);
        staff = part->GetSystemManager()->GetStaffs().front();
        CScoreOperator direct(nullptr, nullptr, &m_IDGen);
        // The clef is inserted first and then changed to tablature, as the insertion is not given
        // a type. Neither act counts as a step in the undo list: the tests below expect a length
        // of 1 after the first note.
        if (CClefChunk* clef = COpClefIns::DoIt(staff->GetMeasureRef(0), 0, m_IDGen.GetNewID()))
            COpClefChg::DoIt(clef, ctTabulature);
        // Laid out only after the clef has its final type, so that the row the context finds is
        // already that of a tablature staff.
        m_score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&m_score, &m_operator, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }
    int ClickFor(int i, double fraction) const {
        // The same sum as in EntryDocument, with the click moved right by 9/8 of a line distance.
        // The multiplication comes first on purpose: a distance of 10 gives 90 / 8 = 11, whereas 9
        // / 8 alone would be cut to 1.
        CENFStaff* row = context->GetCurrentStaff();
        CMeasure* m = row->GetMeasure(i);
        return row->GetRect().left + row->GetMeasureOffset(m) + m->GetCurrentBeginZoneWidth() +
               static_cast<int>(m->GetCurrentInsideWidth() * fraction) + row->GetLineDistance() * 9 / 8;
    }

    CStaff* staff = nullptr;
    // Declared before the context that is given its address, so that it is destroyed after it.
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

TEST(ScoreContextEntryTest, ATablatureNoteIsEnteredOpenForTypingAndForgottenWhenUndone) {
    TablatureDocument doc;
    ASSERT_TRUE(doc.staff->IsTabulature());
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    auto* stem = dynamic_cast<CTabulatureStemChunk*>(
        doc.context->CreateVEAndTabulatureStem(doc.ClickFor(0, 0.5), ENF_DURATION_QUARTER, 0x88002, 1, 1));
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetVoice(), 1) << "the voice's own slot";
    EXPECT_EQ(stem->GetDots(), 1);
    ASSERT_NE(stem->GetFirstNote(), nullptr);
    // Entering the note also opens it for typing, and the context remembers which note that is.
    // The state esNew tells a freshly entered note from one that is merely present.
    CTabulatureNoteChunk* note = doc.context->GetEditedTabulatureNote();
    ASSERT_EQ(note, stem->GetFirstNote());
    EXPECT_EQ(note->GetEditState(), CTabulatureNoteChunk::esNew);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44009u);

    // The same value and dots change nothing; another value is one step.
    doc.context->ChangeTabulatureStem(stem, ENF_DURATION_QUARTER, 1);
    // Asking for what the stem already has must not produce an empty step.
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    doc.context->ChangeTabulatureStem(stem, ENF_DURATION_HALF, 0);
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 2);
    EXPECT_EQ(stem->GetDuration(), ENF_DURATION_HALF);

    // Undone, the note is gone: the editing that the timer ends touches nothing.
    ASSERT_TRUE(doc.m_undo.Undo());
    // The second undo takes back the entry itself; the first only returned the half note to a
    // quarter.
    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
    EXPECT_EQ(doc.context->GetEditedTabulatureNote(), nullptr);
    // The timer may still fire after the note was removed by the undo. It must find that no note
    // is being edited, rather than finish the editing on a chunk that is gone.
    doc.context->Timer(CScoreContext::kTabEditTimer);
    EXPECT_EQ(doc.context->GetEditedTabulatureNote(), nullptr);
}

TEST(ScoreContextEntryTest, DeletingTheLastTablatureStemDeletesTheEvent) {
    TablatureDocument doc;
    const Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    auto* stem = dynamic_cast<CTabulatureStemChunk*>(
        doc.context->CreateVEAndTabulatureStem(doc.ClickFor(1, 0.3), ENF_DURATION_EIGHTH, 0x88004, 0, 0));
    ASSERT_NE(stem, nullptr);
    // Ends the editing that the entry began, so the deletion below works on an ordinary note; the
    // state goes back to esNone.
    doc.context->StopEditingTabulatureNote();
    EXPECT_EQ(dynamic_cast<CTabulatureNoteChunk*>(stem->GetFirstNote())->GetEditState(), CTabulatureNoteChunk::esNone);
    doc.context->DeleteTabulatureStem(stem);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44011u);
    // Equal bytes show that the event went together with its only stem, since an empty event left
    // behind would be saved too.
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

// The document's settings with the automatic tuplets offered: the visible set made again with it.
void OfferAutoTuplets(nvtest::CAtomTestDocument& doc) {
    // The set is begun anew before the items go in. The last item is the one the tests watch: it
    // switches the offer on and is read back after the box has been answered.
    doc.InitializeProperties(false);
    doc.CreateItem_int(8242, false, 1);
    doc.CreateItem_bool(8252, false, true);
    doc.CreateItem_int(8254, false, 0);
    doc.CreateItem_bool(8225, false, true);
    doc.CreateItem_int(8247, false, 0);
    doc.CreateItem_bool(CScoreContext::kAutoTupletsSetting, false, true);
}

TEST(ScoreContextEntryTest, TheSameTripletTwiceInAVoiceOffersAutomaticTuplets) {
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "declined with the box ticked");
        // Bars 1, 5 and 9 hold the same rhythm.
        EntryDocument doc(10);
        OfferAutoTuplets(doc);
        int offers = 0;
        // Ticked is passed by reference and carries the check box back, apart from the answer
        // itself. Declining ticks it here and accepting does not, so each pass tests one pairing.
        CScoreContext::SetAutoTupletsBox([&](const char*, const char*, const char*, bool& ticked) {
            ++offers;
            ticked = !accept;
            return accept;
        });
        // Only durations are selected, without events and notes, so that the three belong to one
        // voice. The first triplet serves as the pattern that the second one is compared with.
        ASSERT_NE(doc.context->InsertRythmicGroup(doc.SelectStemsOf({1}, false, 3, true), 16499, 0, 0, false), nullptr);
        EXPECT_EQ(offers, 0) << "the first one is only remembered";
        ASSERT_NE(doc.context->InsertRythmicGroup(doc.SelectStemsOf({5}, false, 3, true), 16499, 0, 0, false), nullptr);
        EXPECT_EQ(offers, 1);
        // Two triplets are entered by hand. Accepting adds a third step for the last bar with the
        // same rhythm, so the user can undo the automatic ones without losing the others.
        // Declining leaves two.
        EXPECT_EQ(doc.StepCount(), accept ? 3 : 2) << "accepted, bar 9 takes the tuplet in a step of its own";
        EXPECT_EQ(doc.LastStepName(), 44081u);
        // Declining with the box ticked switches the setting off, while accepting leaves it on, so
        // the expected value equals accept in both passes.
        EXPECT_EQ(doc.GetPropertyValue_bool(CScoreContext::kAutoTupletsSetting), accept);
        EXPECT_EQ(doc.m_operator.GetDepth(), 0);
        CScoreContext::SetAutoTupletsBox(nullptr);
    }
}

TEST(ScoreContextEntryTest, AutomaticTupletsAreNotOfferedWhileTheSettingIsOff) {
    EntryDocument doc(6);
    int offers = 0;
    CScoreContext::SetAutoTupletsBox([&](const char*, const char*, const char*, bool&) {
        ++offers;
        return true;
    });
    // Same bars and same tuplet as in the test before, but the document has not been given the
    // setting, so the repeat must pass without an offer.
    doc.context->InsertRythmicGroup(doc.SelectStemsOf({1}, false, 3, true), 16499, 0, 0, false);
    doc.context->InsertRythmicGroup(doc.SelectStemsOf({5}, false, 3, true), 16499, 0, 0, false);
    // A different tuplet over the same rhythm is no repeat either.
    OfferAutoTuplets(doc);
    // The setting is on now, but this is command 16498 over two durations instead of 16499 over
    // three, so it does not repeat what went before.
    doc.context->InsertRythmicGroup(doc.SelectStemsOf({1}, false, 2, true), 16498, 0, 0, false);
    EXPECT_EQ(offers, 0);
    // The tuplets themselves are still entered, one step each; only the offer is missing.
    EXPECT_EQ(doc.StepCount(), 3);
    CScoreContext::SetAutoTupletsBox(nullptr);
}

TEST(ScoreContextEntryTest, AnArpeggioOverAChordOfTwoStavesBecomesTwoConnectedArpeggios) {
    nvtest::CAtomTestDocument doc;
    nvtest::EnsureApplication();
    CEMFPalettes::GetInstance()->Reset();
    CSystemManager* manager = nvtest::BuildMusicScore(doc.m_score, 2, 4);
    doc.m_score.RearrangePages(nullptr);
    nvtest::CQuietScoreView view;
    CScoreContext context(&doc.m_score, &doc.m_operator, &view);
    context.SetZoom(100);
    context.CheckLayout();
    // Gives the first event in chunk order of a bar in the given row, skipping clefs and other
    // chunks, or null when the bar has none.
    auto firstEvent = [&](int row, int bar) -> CVerticalEventChunk* {
        for (CMeasureChunk* chunk : manager->GetStaffs()[static_cast<size_t>(row)]->GetMeasureRef(bar)->GetChunks())
            if (auto* ve = dynamic_cast<CVerticalEventChunk*>(chunk))
                return ve;
        return nullptr;
    };
    // The notes of the first events of a bar where both rows begin with a chord.
    int bar = 0;
    // Looks for a bar where slot 0 of the first event holds a stem in both rows, as a rest there
    // has no notes to select. The limit is tested before the lookup, so a bar number of 4 is never
    // asked for, and ending at 4 means no bar qualified.
    while (bar < 4 && !(dynamic_cast<CStemChunk*>(firstEvent(0, bar)->GetStem(0)) &&
                        dynamic_cast<CStemChunk*>(firstEvent(1, bar)->GetStem(0))))
        ++bar;
    ASSERT_LT(bar, 4);
    CSelection selection;
    std::vector<CVerticalEventChunk*> events;
    for (int row : {0, 1}) {
        CVerticalEventChunk* first = firstEvent(row, bar);
        // Only the noteheads are selected, neither their stems nor their events. The operation has
        // to find from them that two staves are involved. No rubber band is set here, and the
        // downward type is still expected.
        for (CNoteChunk* note : dynamic_cast<CStemChunk*>(first->GetStem(0))->GetNotes())
            selection.AddChunk(note);
        events.push_back(first);
    }
    const nvtest::Bytes before = nvtest::SaveScoreBytes(doc.m_score);
    context.InsertArpeggio(&selection, false);
    ASSERT_EQ(doc.m_undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_undo.GetLastOperation()->GetStringID(), 44118u);
    CArpeggioChunk* upper = events[0]->GetArpeggio();
    CArpeggioChunk* lower = events[1]->GetArpeggio();
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    // The link is checked from both sides, since each arpeggio holds a pointer to the other.
    EXPECT_EQ(upper->GetLower(), lower);
    EXPECT_EQ(lower->GetUpper(), upper);
    EXPECT_EQ(upper->GetType(), atDownward) << "a band drawn downwards";
    EXPECT_EQ(events[0]->GetLogicalPos(), events[1]->GetLogicalPos()) << "the two events stand level";
    ASSERT_TRUE(doc.m_undo.Undo());
    // The step may have moved an event to bring the two level. Equal bytes show that the undo
    // takes back such a move along with the arpeggios.
    EXPECT_EQ(nvtest::SaveScoreBytes(doc.m_score), before);
}

// One row of the table: the preparation and the operation are kept apart so that the test can save
// the score between them.
struct StepCase {
    const char* name;
    // String ID of the name that the operation must give its step.
    unsigned stepName;
    // Finds what the operation works on and may make steps of its own (they are not counted).
    std::function<void(EntryDocument&)> prepare;
    // Must make exactly one step, no matter how much it changes.
    std::function<void(EntryDocument&)> run;
};

// The state the prepare step leaves for the run step.
struct Scratch {
    CStemChunk* stem = nullptr;
    CNoteChunk* note = nullptr;
    CRestChunk* rest = nullptr;
    // Owned by the document of the current case, as are the chunks above; nothing here is to be
    // deleted.
    CSelection* selection = nullptr;
};
// A global, because prepare and run are separate functions that receive only the document. Its
// pointers are good for one case only and are cleared before the next.
Scratch g_scratch;

// An empty function instead of none, since calling an empty std::function throws.
void NothingToPrepare(EntryDocument&) {}

void TakeNewStem(EntryDocument& doc) {
    // Makes a step of its own, which the test does not count. If no stem results, the note stays
    // null as well.
    g_scratch.stem = NewStemOf(
        doc.context->CreateVEAndStem(doc.ClickFor(2, 0.6), ENF_DURATION_QUARTER, 0x88002, 0, false, 0, false));
    g_scratch.note = g_scratch.stem ? g_scratch.stem->GetNotes().front() : nullptr;
}

void TakeMusicStem(EntryDocument& doc) {
    // Asks for a chord, so that deleting one notehead leaves the stem standing and the step is
    // named for the notehead and not for the note.
    g_scratch.stem = doc.FindStem([](CStemChunk* s) { return s->GetNumNotes() > 1; });
    g_scratch.note = g_scratch.stem ? g_scratch.stem->GetNotes().front() : nullptr;
}

TEST(ScoreContextEntryTest, EachOperationIsOneNamedStepThatUndoesAndRedoesToTheBytes) {
    const StepCase cases[] = {
        {"insert note", 44009, NothingToPrepare,
         [](EntryDocument& d) {
             d.context->CreateVEAndStem(d.ClickFor(1, 0.6), ENF_DURATION_EIGHTH, 0x88005, 1, false, 0, false);
         }},
        {"insert grace note", 44009, NothingToPrepare,
         [](EntryDocument& d) {
             d.context->CreateVEAndStem(d.ClickFor(1, 0.6), ENF_DURATION_EIGHTH, 0x88005, 0, false, 1, false);
         }},
        {"insert stem", 44010, TakeNewStem,
         [](EntryDocument& d) {
             d.context->InsertStem(g_scratch.stem->GetVerticalEvent(), ENF_DURATION_HALF, 0x88008, 0, false, false);
         }},
        {"add notehead", 44007, TakeMusicStem,
         [](EntryDocument& d) { d.context->InsertNoteHead(g_scratch.stem, 0x88001); }},
        {"change duration", 44158, TakeMusicStem,
         [](EntryDocument& d) {
             // Passing the pitch of a notehead the stem already has leaves the notes alone, so the
             // change of duration gives the step its name.
             d.context->ChangeStem(g_scratch.stem, ENF_DURATION_16TH, g_scratch.note->GetPitch(), 0, false, false);
         }},
        {"change by flipping", 44092, TakeMusicStem,
         [](EntryDocument& d) {
             // The duration is the stem's own and the pitch is 0, so the flip is the only thing
             // that changes.
             d.context->ChangeStem(g_scratch.stem, g_scratch.stem->GetDuration(), 0, 0, true, false);
         }},
        {"change to a new pitch", 44007, TakeMusicStem,
         [](EntryDocument& d) {
             // With the duration unchanged, the new pitch adds a notehead, and the step takes the
             // same name as InsertNoteHead.
             d.context->ChangeStem(g_scratch.stem, g_scratch.stem->GetDuration(), 0x8800B, 0, false, false);
         }},
        {"delete notehead", 44008, TakeMusicStem, [](EntryDocument& d) { d.context->DeleteNoteHead(g_scratch.note); }},
        {"delete note", 44011, TakeMusicStem, [](EntryDocument& d) { d.context->DeleteStem(g_scratch.stem); }},
        {"insert rest", 44013, NothingToPrepare,
         [](EntryDocument& d) {
             d.context->CreateVEAndRest(d.XAt(3, 0.4), ENF_DURATION_QUARTER, 0x88004, 0, false, 0);
         }},
        {"change rest", 44159, [](EntryDocument& d) { g_scratch.rest = d.FindRest(); },
         [](EntryDocument& d) { d.context->ChangeRest(g_scratch.rest, ENF_DURATION_EIGHTH, 1, false); }},
        {"delete rest", 44015, [](EntryDocument& d) { g_scratch.rest = d.FindRest(); },
         [](EntryDocument& d) { d.context->DeleteRest(g_scratch.rest); }},
        {"articulation", 44041, TakeMusicStem,
         [](EntryDocument& d) { d.context->AddStemArticulation(g_scratch.stem, 16437, true); }},
        {"delete articulation", 44042,
         [](EntryDocument& d) {
             TakeMusicStem(d);
             d.context->AddStemArticulation(g_scratch.stem, 16434, true);
         },
         [](EntryDocument& d) { d.context->DelStemArticulation(g_scratch.stem, 16434); }},
        {"add fermata", 44162, TakeMusicStem, [](EntryDocument& d) { d.context->AddFermata(g_scratch.stem, false); }},
        {"delete fermata", 44161,
         [](EntryDocument& d) {
             TakeMusicStem(d);
             d.context->AddFermata(g_scratch.stem, true);
         },
         [](EntryDocument& d) { d.context->DelFermata(g_scratch.stem); }},
        {"dots", 44085, TakeMusicStem, [](EntryDocument& d) { d.context->ChangeNumDots(g_scratch.stem, 1); }},
        {"accidental", 44046, TakeMusicStem, [](EntryDocument& d) { d.context->ChangeAccidental(g_scratch.note, 3); }},
        {"tie", 44050,
         [](EntryDocument& d) { g_scratch.note = d.FindNote([](CNoteChunk* n) { return n->CanInsertTie(); }); },
         [](EntryDocument& d) { d.context->InsertTie(g_scratch.note, false, true); }},
        {"delete tie", 44052,
         [](EntryDocument& d) { g_scratch.note = d.FindNote([](CNoteChunk* n) { return n->GetNextTiedNote(); }); },
         [](EntryDocument& d) { d.context->DeleteTie(g_scratch.note); }},
        {"multiple tie", 44051,
         [](EntryDocument& d) { g_scratch.stem = d.FindStem([](CStemChunk* s) { return s->CanInsertMultiTie(); }); },
         [](EntryDocument& d) { d.context->InsertMultiTie(g_scratch.stem, false); }},
        {"delete multiple tie", 44053,
         [](EntryDocument& d) { g_scratch.stem = d.FindStem([](CStemChunk* s) { return s->CanDeleteMultiTie(); }); },
         [](EntryDocument& d) { d.context->DeleteMultiTie(g_scratch.stem); }},
        {"tremolo", 44192,
         [](EntryDocument& d) {
             g_scratch.stem = d.FindStem([](CStemChunk* s) { return s->GetLongTremoloCandidate() != nullptr; });
         },
         [](EntryDocument& d) { d.context->InsertLongTremolo(g_scratch.stem, 2); }},
        {"delete tremolo", 44193,
         [](EntryDocument& d) {
             // The candidate is searched with the same question as in the case before; the tremolo
             // put in here is what the run step removes.
             g_scratch.stem = d.FindStem([](CStemChunk* s) { return s->GetLongTremoloCandidate() != nullptr; });
             d.context->InsertLongTremolo(g_scratch.stem, 2);
         },
         [](EntryDocument& d) { d.context->DeleteLongTremolo(g_scratch.stem); }},
        {"dynamic", 44024, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertSimpleSymbol(16513, d.XAt(2, 0.5), 0x8800C00, false, nullptr); }},
        {"tempo word", 44185, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertSimpleSymbol(16562, d.XAt(2, 0.5), 0x8800C00, false, nullptr); }},
        {"rehearsal figure", 44039, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertSimpleSymbol(16540, d.XAt(2, 0.5), 0x8800C00, false, nullptr); }},
        {"time signature", 44068, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertTimeSignature(d.XAt(2, 0.5), 16478, 0, 0, false); }},
        {"key signature", 44069, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertKeySignature(d.XAt(2, 0.5), 16492, false); }},
        {"clef", 44070, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertClef(d.XAt(2, 0.5), 16450, false, nullptr); }},
        {"jump", 44083, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertJumpSymbol(d.Measure(2)->GetBarline(false), 16471, false); }},
        {"remove repeat mark", 44087,
         [](EntryDocument& d) { ASSERT_TRUE(d.context->InsertRepeatLastMeasure(d.XAt(2, 0.5))); },
         [](EntryDocument& d) { d.context->RemoveRepeatLastMeasure(d.XAt(2, 0.5), 0x8004); }},
        {"remove multi-rest", 44089,
         [](EntryDocument& d) { ASSERT_TRUE(d.context->InsertMultiMeasureRest(d.XAt(2, 0.5), 4)); },
         [](EntryDocument& d) { d.context->RemoveMultiMeasureRest(d.XAt(2, 0.5), 0x8002); }},
        {"rehearsal mark", 44039, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertRehearsal(d.XAt(1, 0.1), 0x8801000, CString("A")); }},
        {"text", 44125, NothingToPrepare,
         [](EntryDocument& d) { d.context->InsertText(d.XAt(1, 0.1), 0x8801000, CString("dolce")); }},
        {"slur", 44054, [](EntryDocument& d) { g_scratch.selection = d.SelectStemsOf({1}, false); },
         [](EntryDocument& d) { d.context->InsertSlur(g_scratch.selection, false); }},
        {"crescendo hairpin", 44062, [](EntryDocument& d) { g_scratch.selection = d.SelectStemsOf({1}, false); },
         [](EntryDocument& d) { d.context->InsertDynamicHarpin(g_scratch.selection, 16504, false); }},
        {"decrescendo text", 44064,
         [](EntryDocument& d) {
             // Takes the durations of two bars, with the band drawn upwards; unlike a tuplet, this
             // text may cross a barline.
             g_scratch.selection = d.SelectStemsOf({1, 2}, true);
         },
         [](EntryDocument& d) { d.context->InsertDynamic(g_scratch.selection, 16507, false); }},
        {"accelerando", 44058, [](EntryDocument& d) { g_scratch.selection = d.SelectStemsOf({2}, false); },
         [](EntryDocument& d) { d.context->InsertTempo(g_scratch.selection, 16527, false); }},
        {"ottava", 44072, [](EntryDocument& d) { g_scratch.selection = d.SelectStemsOf({2}, false); },
         [](EntryDocument& d) { d.context->InsertAll8(g_scratch.selection, 16546, false); }},
        {"trill", 44076, [](EntryDocument& d) { g_scratch.selection = d.SelectStemsOf({3}, false, 1); },
         [](EntryDocument& d) { d.context->InsertTrill(g_scratch.selection, false); }},
        {"triplet", 44081, [](EntryDocument& d) { g_scratch.selection = d.SelectStemsOf({1}, false, 3); },
         [](EntryDocument& d) { d.context->InsertRythmicGroup(g_scratch.selection, 16499, 0, 0, false); }},
        {"arpeggio", 44118, [](EntryDocument& d) { g_scratch.selection = d.SelectStemsOf({0}, false, 1); },
         [](EntryDocument& d) { d.context->InsertArpeggio(g_scratch.selection, false); }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntryDocument doc;
        // The chunks of the previous case died with their document, so their pointers must not
        // survive into this one.
        g_scratch = {};
        c.prepare(doc);
        // An ASSERT inside a prepare function leaves only that function. Without this check the
        // test would go on and run the operation on a state that was never prepared.
        if (testing::Test::HasFatalFailure())
            return;
        // Counted and saved after the preparation, whose own steps therefore lie before the point
        // to which the undo has to return.
        const int steps = doc.StepCount();
        const Bytes before = nvtest::SaveScoreBytes(doc.m_score);

        c.run(doc);
        EXPECT_EQ(doc.m_operator.GetDepth(), 0) << "the step is closed";
        // Stops the test on a mismatch, because the single undo and redo below make sense only for
        // exactly one step.
        ASSERT_EQ(doc.StepCount(), steps + 1);
        EXPECT_EQ(doc.LastStepName(), c.stepName);
        const Bytes after = nvtest::SaveScoreBytes(doc.m_score);
        // Without a change in the bytes, the comparisons after the undo and the redo would hold
        // for an operation that does nothing.
        EXPECT_NE(after, before);

        // The view lays the score out again after an undo or a redo, as after the command itself.
        ASSERT_TRUE(doc.m_undo.Undo());
        doc.m_score.RearrangePages(nullptr);
        const Bytes undone = nvtest::SaveScoreBytes(doc.m_score);
        // The description is built only when the comparison fails, so it costs nothing in a
        // passing run.
        EXPECT_EQ(undone, before) << nvtest::DescribeDifference(before, undone);
        ASSERT_TRUE(doc.m_undo.Redo());
        doc.m_score.RearrangePages(nullptr);
        const Bytes redone = nvtest::SaveScoreBytes(doc.m_score);
        EXPECT_EQ(redone, after) << nvtest::DescribeDifference(after, redone);
    }
}

} // namespace score_context_entry_test
