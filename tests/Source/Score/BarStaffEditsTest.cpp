// Undoable structure edits of a part: inserting, removing, dividing and merging bars and staff rows, each one
// undo step whose undo gives back the saved bytes and whose redo gives the bytes after the edit; the bar's time
// signature, widths and layout values; re-linking measures to rows.
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace nvtest {
namespace {

using nv::CSystem;

// A part of rows × bars whose every measure holds a quarter chord, a quarter rest and a half note, with a
// clef change and a key signature in the second bar of the first row, as a score in use has them.
class BarStaffEditsTest : public ::testing::Test {
protected:
    // Replaces the whole part, so measures, bars and rows fetched before a second call belong to a
    // destroyed fixture. Tests that loop over cases call it first in each pass to start from the
    // same content.
    void Build(int rows, int bars) {
        doc = std::make_unique<CChordFixture>(rows, bars);
        for (int b = 0; b < bars; ++b) {
            for (int r = 0; r < rows; ++r) {
                nv::CMeasure* m = doc->Measure(b, r);
                // The three events follow one another without a gap: the quarter chord at 0 lasts
                // 8192 units, the quarter rest takes 8192 to 16384 and the half note starts at
                // 16384.
                doc->Event(m, 0, doc->Stem(nv::ENF_DURATION_QUARTER, {0, 2, 4}));
                doc->Event(m, 8192, doc->Rest(nv::ENF_DURATION_QUARTER));
                // The step depends on the row (3 in row 0, 4 in row 1), so the contents of two
                // rows differ and a mix-up of rows changes the saved data.
                doc->Event(m, 16384, doc->Stem(nv::ENF_DURATION_HALF, {3 + r}, false));
            }
        }
        // A part of one bar gets neither clef change nor key signature. With more bars the clef
        // stands inside bar 1 at 8192, not at its start, which matters to the tests that remove
        // this bar and expect the clef at the start of the following one.
        if (bars > 1) {
            nv::COpClefIns::DoIt(doc->Measure(1), 8192, doc->m_IDGen.GetNewID())->SetClefTypeDirect(nv::ctBass);
            nv::CKeySignatureChunk* key = nv::COpKeySignatureIns::DoIt(doc->Measure(1), doc->m_IDGen.GetNewID());
            key->Set(2, 0x80, false);
        }
        // Comes last because the key got its values through a direct call after its insertion;
        // each row then works from the final key.
        for (nv::CStaff* staff : doc->manager->GetStaffs())
            staff->CheckKeySignatures();
    }
    nv::CSystemManager* Manager() { return doc->manager; }
    // Looks the bar up by its present index on each call. After an insertion or removal the same
    // index can therefore name another bar: once bar 1 is removed, Bar(1) is the former bar 2.
    CSystem* Bar(int b) { return Manager()->GetSystemRef(static_cast<size_t>(b)); }

    // Owns the part with its undo stack and operator; the raw pointers used in the tests live no
    // longer than this object.
    std::unique_ptr<CChordFixture> doc;
};

TEST_F(BarStaffEditsTest, InsertingABarIsOneStepThatUndoesToTheSavedBytes) {
    struct Case {
        size_t position;
        bool keepWithNext;
    };
    for (const Case& c :
         {Case{0, true}, Case{0, false}, Case{2, true}, Case{2, false}, Case{99, true}, Case{99, false}}) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.keepWithNext);
        Build(2, 4);
        // Redo makes the objects again under their ids: they are compared by id.
        unsigned added = 0;
        EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) {
            added = Manager()->InsertNewSystem(&op, c.position, c.keepWithNext)->GetID();
        }));
        ASSERT_EQ(Manager()->GetNumOfSystems(), 5);
        EXPECT_TRUE(Manager()->CheckStructure());
        // Position 99 lies past the end and appends. Four bars have become five, so the new one is
        // expected at min(99, 4) = 4; positions 0 and 2 are taken as they are.
        const CSystem* bar = Bar(static_cast<int>(std::min<size_t>(c.position, 4)));
        EXPECT_EQ(bar->GetID(), added);
        // The new bar belongs to the time signature's run and every cell has a measure.
        EXPECT_EQ(bar->GetTimeSignature(), Bar(0)->GetTimeSignature());
    }
}

TEST_F(BarStaffEditsTest, AppendingAfterAFinalBarlineKeepsItAtTheEndOnlyWhenAskedTo) {
    for (bool keep : {true, false}) {
        Build(1, 2);
        // Set directly and before the round trip, so the final barline belongs to the state that
        // undo has to give back and is not part of the edit.
        Bar(1)->GetEndBarline()->SetPropertyDirect(nv::bpType, nv::btFinal);
        // Position 2 equals the number of bars, so this appends. With keep set the final type
        // moves on to the new last bar and the barline now in the middle turns single; without it
        // the old barline stays final and the new end is single.
        CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Manager()->InsertNewSystem(&op, 2, keep); });
        EXPECT_EQ(Bar(2)->GetEndBarline()->GetType(), keep ? nv::btFinal : nv::btSingle) << keep;
        EXPECT_EQ(Bar(1)->GetEndBarline()->GetType(), keep ? nv::btSingle : nv::btFinal) << keep;
    }
}

TEST_F(BarStaffEditsTest, RemovingABarIsOneStepAndHandsItsSignaturesToTheNextBar) {
    // The first bar, the one holding the clef change and key signature, and the last bar, which
    // has no following bar to take anything over.
    for (int which : {0, 1, 3}) {
        SCOPED_TRACE(which);
        Build(2, 4);
        // The removed bar starts its own 3/4 when it is the second.
        if (which == 1) {
            // Runs as an operation of its own, so the 3/4 is already in place when the removal is
            // recorded and undoing the removal does not take it away.
            doc->m_operator.BeginOperation(0);
            Bar(1)->SetTimeSignature(&doc->m_operator, 3, 4);
            doc->m_operator.FinishOperation();
        }
        // Read before the edit, since the bar can no longer be asked for its id once it is
        // removed.
        const unsigned removedId = Bar(which)->GetID();
        EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Bar(which)->Remove(&op); }));
        EXPECT_EQ(Manager()->GetNumOfSystems(), 3);
        EXPECT_EQ(Manager()->FindSystemByID(removedId), nullptr);
        EXPECT_TRUE(Manager()->CheckStructure());
        if (which == 1) {
            // The 3/4 and the key and clef that started in the removed bar now start in the next one.
            EXPECT_TRUE(Bar(1)->StartsTimeSignature());
            // Bar(1) is now the former bar 2. It was under the removed bar's 3/4 and keeps that
            // metre by becoming the bar where the signature starts.
            EXPECT_EQ(Bar(1)->GetTimeSignature()->GetNumerator(), 3);
            nv::CMeasure* next = Bar(1)->GetMeasureRef(0);
            ASSERT_NE(next->GetKeySignature(), nullptr);
            EXPECT_TRUE(next->GetKeySignature()->IsFirst(next));
            EXPECT_EQ(next->GetKeySignature()->GetCount(), 2);
            // The bass clef stood in the middle of the removed bar, at 8192. What the next bar
            // takes over is the clef in force at the end of the removed one, so it appears here as
            // an opening clef.
            ASSERT_NE(next->GetBeginingClef(), nullptr);
            EXPECT_EQ(next->GetBeginingClef()->GetClefType(), nv::ctBass);
        }
    }
}

TEST_F(BarStaffEditsTest, InsertingAndRemovingStaffRowsAreOneStepEach) {
    // Before the first row, between the two, and far past the end. Like a bar position, 500 is cut
    // to the end: with two rows the new one gets index min(500, 2) = 2.
    for (size_t position : {size_t{0}, size_t{1}, size_t{500}}) {
        SCOPED_TRACE(position);
        Build(2, 3);
        unsigned added = 0;
        EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) {
            nv::CStaff* staff = Manager()->InsertNewStaff(&op, nv::stNormal, position);
            // If no row was made the id becomes 0 and the lookup after the round trip reports it,
            // instead of a null pointer being followed here.
            added = staff ? staff->GetID() : 0;
        }));
        ASSERT_NE(Manager()->FindStaffByID(added), nullptr);
        EXPECT_EQ(Manager()->FindStaffByID(added)->GetIndex(), static_cast<int>(std::min<size_t>(position, 2)));
        EXPECT_EQ(Manager()->GetNumOfStaffs(), 3);
        EXPECT_TRUE(Manager()->CheckStructure());
    }
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        Build(2, 3);
        // Given before the edit, so the index is part of the row state that undo has to restore.
        Manager()->GetStaffRef(row)->SetTemplateIndexDirect(5);
        EXPECT_TRUE(
            CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Manager()->GetStaffRef(row)->Remove(&op); }));
        EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
        EXPECT_TRUE(Manager()->CheckStructure());
    }
}

TEST_F(BarStaffEditsTest, RemovingANormalRowTakesItsOssiaRowsAlong) {
    Build(2, 2);
    nv::CStaff* staff = Manager()->GetStaffRef(1);
    doc->m_operator.BeginOperation(0);
    nv::CStaff* top = staff->GetCreateTopOssia(&doc->m_operator, 0, staff);
    // Index 0 is already taken by the first call, so this one creates nothing and returns the
    // existing row, as the comparison with top confirms.
    nv::CStaff* upper = staff->GetCreateTopOssia(&doc->m_operator, 0, staff);
    // Index 1 when one exists: a second ossia between the existing one and the staff.
    nv::CStaff* lower = staff->GetCreateTopOssia(&doc->m_operator, 1, staff);
    nv::CStaff* below = staff->GetCreateBottomOssia(&doc->m_operator, 0, staff);
    doc->m_operator.FinishOperation();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(upper, top);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(below, nullptr);
    // Two normal rows, two ossias above and one below. The repeated request for index 0 added no
    // row.
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 5);
    EXPECT_EQ(staff->GetTopOssiasCount(), 2);
    EXPECT_EQ(staff->GetTopOssia(0), top);
    EXPECT_EQ(staff->GetTopOssia(1), lower);
    EXPECT_EQ(staff->GetBottomOssia(0), below);
    EXPECT_EQ(staff->GetTopOssia(2), nullptr);
    // With two ossias present, index 3 would leave a gap after index 1, so the call answers null
    // and makes nothing. It can therefore stand outside an open operation.
    EXPECT_EQ(staff->GetCreateTopOssia(&doc->m_operator, 3, staff), nullptr);
    // An ossia cannot have ossias of its own. It answers -1, which a caller can tell from the 0 of
    // a row that merely has none.
    EXPECT_EQ(top->GetTopOssiasCount(), -1);
    EXPECT_EQ(top->GetTopOssia(0), nullptr);
    EXPECT_TRUE(Manager()->CheckStructure());

    // Four rows go in one step: the staff, its two upper ossias and its lower one. Of the five
    // rows only the other normal row is left, and a single undo has to bring all four back in
    // their places.
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { staff->Remove(&op); }));
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, DividingABarSplitsItsWidthAndMovesAShortMultiRest) {
    struct Case {
        int position;
        bool moves;
    };
    // The two sides of the middle of a bar 9000 wide. Cut at 4000 the left part is narrower than
    // the right (4000 against 5000) and the multi-rest goes to the new bar; cut at 4500 both are
    // equal and it stays in the old one.
    for (const Case& c : {Case{4000, true}, Case{4500, false}}) {
        SCOPED_TRACE(c.position);
        Build(1, 2);
        Bar(0)->SetFavouriteWidth(9000);
        Bar(0)->SetMultiRest(4);
        unsigned added = 0;
        EXPECT_TRUE(CheckEditRoundTrip(
            *doc, [&](nv::CScoreOperator& op) { added = Bar(0)->DivideSystem(c.position, &op)->GetID(); }));
        ASSERT_EQ(added, Bar(1)->GetID());
        EXPECT_EQ(Bar(0)->GetFavouriteWidth(), c.position);
        // The two widths add up to the old one, 4000 + 5000 or 4500 + 4500, so dividing a bar does
        // not change the length of its line.
        EXPECT_EQ(Bar(1)->GetFavouriteWidth(), 9000 - c.position);
        EXPECT_EQ(Bar(1)->GetMultiRest(), c.moves ? 4 : 0);
        EXPECT_EQ(Bar(0)->GetMultiRest(), c.moves ? 0 : 4);
        EXPECT_TRUE(Manager()->CheckStructure());
    }
}

TEST_F(BarStaffEditsTest, MergingABarMovesItsMeasuresOntoNewRowsOfTheOther) {
    Build(1, 3);
    CSystem* upper = Bar(0);
    CSystem* lower = Bar(1);
    // Serves only as a flag that the source cell held a measure. It is not followed after the
    // merge, when the measure may have been made anew by redo.
    nv::CMeasure* moved = lower->GetMeasureRef(0);
    // The value the new row is expected to take over; it is set before the merge because that is
    // when the source row is read.
    Manager()->GetStaffRef(0)->SetTemplateIndexDirect(9);
    bool merged = false;
    EXPECT_TRUE(
        CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { merged = lower->MergeWithSystemUp(upper, &op); }));
    EXPECT_TRUE(merged);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 2);
    // The lower bar's measure is not joined to the upper bar's one in the same row. It needs a row
    // of its own, so one bar fewer comes with one row more, and that row runs through the
    // remaining bars too.
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 2);
    EXPECT_TRUE(Manager()->CheckStructure());
    // The moved content stands on the new row, which took the source row's voice.
    EXPECT_EQ(Bar(0)->GetMeasureRef(1)->GetNumVEs(), moved ? 3 : 0);
    EXPECT_EQ(Manager()->GetStaffRef(1)->GetTemplateIndex(), 9);
}

TEST_F(BarStaffEditsTest, ReducingAPartToOneRowAndBarIsUndoable) {
    Build(3, 4);
    // Takes away two rows and three bars and also empties the one measure that remains, all in one
    // step; undo has to rebuild the full 3 by 4 grid with its notes, clef and key.
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Manager()->RemoveAllButOne(&op); }));
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 1);
    EXPECT_TRUE(Bar(0)->GetMeasureRef(0)->IsEmpty());
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, RemovingABarlineJoinsItsTwoBars) {
    Build(2, 4);
    // Neighbouring bars share one barline object: the end barline of bar 1 is also the begin
    // barline of bar 2. Removing it leaves nothing between the two, so they become one bar.
    nv::CBarlineChunk* between = Bar(1)->GetEndBarline();
    // Has to be added up before the edit, while both bars exist. The joined bar takes the sum of
    // the current widths as its favourite width.
    const int widths = Bar(1)->GetCurrentWidth() + Bar(2)->GetCurrentWidth();
    bool removed = false;
    EXPECT_TRUE(
        CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { removed = between->Remove(&op, false, nullptr); }));
    EXPECT_TRUE(removed);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 3);
    EXPECT_EQ(Bar(1)->GetFavouriteWidth(), widths);
    // Both bars brought three events to the row. None is dropped or laid over another, so the
    // joined measure holds six.
    EXPECT_EQ(Bar(1)->GetMeasureRef(0)->GetNumVEs(), 6);
    EXPECT_TRUE(Manager()->CheckStructure());

    // The part's first and last barlines stay.
    doc->m_operator.BeginOperation(0);
    // These two have a bar on one side only, so there is nothing to join. Remove answers false and
    // leaves the part as it is.
    EXPECT_FALSE(Bar(0)->GetBeginBarline()->Remove(&doc->m_operator, false, nullptr));
    EXPECT_FALSE(Bar(2)->GetEndBarline()->Remove(&doc->m_operator, false, nullptr));
    doc->m_operator.FinishOperation();
    EXPECT_EQ(Manager()->GetNumOfSystems(), 3);
}

TEST_F(BarStaffEditsTest, SetTimeSignatureChangesOnlyWhatDiffers) {
    Build(1, 4);
    nv::CTimeSignatureChunk* common = Bar(0)->GetTimeSignature();
    doc->m_operator.BeginOperation(0);
    // The bar already runs under 4/4, so it returns the signature in force and records no atom. An
    // operation without atoms leaves no entry on the undo stack, which the next check relies on.
    EXPECT_EQ(Bar(2)->SetTimeSignature(&doc->m_operator, 4, 4), common);
    doc->m_operator.FinishOperation();
    EXPECT_EQ(doc->m_undo.GetUndoStackLength(), 0);

    unsigned changedId = 0;
    EXPECT_TRUE(CheckEditRoundTrip(
        *doc, [&](nv::CScoreOperator& op) { changedId = Bar(2)->SetTimeSignature(&op, 6, 8)->GetID(); }));
    nv::CTimeSignatureChunk* changed = Bar(2)->GetTimeSignature();
    EXPECT_EQ(changed->GetID(), changedId);
    EXPECT_NE(changed, common);
    EXPECT_EQ(changed->GetNumerator(), 6);
    EXPECT_TRUE(Bar(2)->StartsTimeSignature());
    // The new signature holds to the end of the run it splits: bars 2 and 3 now share the 6/8,
    // while bars 0 and 1 keep the old object.
    EXPECT_EQ(Bar(3)->GetTimeSignature(), changed);
    EXPECT_EQ(Bar(1)->GetTimeSignature(), common);
    // Only the bar where a signature starts needs room for it, here twice the size passed in. Bar
    // 3 is under the same 6/8 but does not start it and gets 0.
    EXPECT_EQ(Bar(2)->GetTimeSignatureSize(100), 200);
    EXPECT_EQ(Bar(3)->GetTimeSignatureSize(100), 0);

    // A signature stored as 4 over 0 is not 4/4: it is changed where it starts.
    common->Set(4, 0, true);
    doc->m_operator.BeginOperation(0);
    // Bar 0 starts this signature, so the object is changed in place and the same pointer comes
    // back. Bar 2 above was in the middle of a run and got a new object instead.
    EXPECT_EQ(Bar(0)->SetTimeSignature(&doc->m_operator, 4, 4), common);
    doc->m_operator.FinishOperation();
    EXPECT_EQ(common->GetDenominator(), 4);
}

TEST_F(BarStaffEditsTest, WidthsAndLayoutValues) {
    Build(1, 3);
    // Returns the width really stored. Zero and negative values are raised to 1, so a bar never
    // ends up without a positive width, and the current width follows the favourite one.
    EXPECT_EQ(Bar(0)->SetFavouriteWidth(0), 1);
    EXPECT_EQ(Bar(0)->SetFavouriteWidth(-5), 1);
    EXPECT_EQ(Bar(0)->GetCurrentWidth(), 1);

    Bar(0)->SetFavouriteWidth(10668);
    Bar(0)->SetFavouriteSystemParamDirect(CSystem::spSystemDistance, 301);
    // The factor is a percentage and applies to the layout distances as well as the width. 10668
    // becomes 5334; the odd 301 would be 150.5 and is cut to 150.
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Bar(0)->Scale(&op, 50); }));
    EXPECT_EQ(Bar(0)->GetFavouriteWidth(), 5334);
    EXPECT_EQ(Bar(0)->GetFavouriteSystemParam(CSystem::spSystemDistance), 150);
    // Works from the favourite width, 5334 * 1.5 = 8001, and sets the current one. The favourite
    // width stays 5334, as the sum further down shows.
    Bar(0)->SetCurrentWidthByFactor(1.5);
    EXPECT_EQ(Bar(0)->GetCurrentWidth(), 8001);

    // The setting is stored on the barline the two bars share, so one change answers for both: bar
    // 0 is kept with the next bar and bar 1 with the previous one.
    Bar(0)->GetEndBarline()->SetPropertyDirect(nv::bpBreak, nv::CBarlineChunk::bkKeepInLine);
    EXPECT_TRUE(Bar(0)->KeepInLineWithNext());
    EXPECT_TRUE(Bar(1)->KeepInLineWithPrev());
    EXPECT_FALSE(Bar(1)->BreakPageAfter());
    // Adds up the bars joined by such barlines. Bar 0 counts itself and bar 1; the end barline of
    // bar 1 has no such setting, so the sum stops there and bar 1 alone gives just its own width.
    EXPECT_EQ(Bar(0)->GetFavouriteWidthWithNextConnected(), 5334 + Bar(1)->GetFavouriteWidth());
    EXPECT_EQ(Bar(1)->GetFavouriteWidthWithNextConnected(), Bar(1)->GetFavouriteWidth());

    // Successive resizes of one bar make one atom.
    doc->m_operator.BeginOperation(0);
    Bar(2)->Resize(&doc->m_operator, 500);
    Bar(2)->Resize(&doc->m_operator, 700);
    doc->m_operator.FinishOperation();
    EXPECT_EQ(Bar(2)->GetFavouriteWidth(), 700);
    // One undo passes over both resizes and returns to the width from before the operation, the
    // default, not to the 500 in between.
    ASSERT_TRUE(doc->m_undo.Undo());
    EXPECT_EQ(Bar(2)->GetFavouriteWidth(), CSystem::kDefaultWidth);
}

TEST_F(BarStaffEditsTest, ADistanceBeyondItsSixteenBitsFailsTheSave) {
    Build(1, 2);
    doc->m_operator.BeginOperation(0);
    Bar(1)->SetFavouriteSystemParamDirect(CSystem::spSystemDistance, 30000);
    // 30000 doubled is 60000, more than a signed 16-bit field can hold (32767). Scaling keeps the
    // value in memory; it is the save that refuses it and marks the saver, rather than writing a
    // wrapped number.
    Bar(1)->Scale(&doc->m_operator, 200);
    doc->m_operator.FinishOperation();
    nv::CENFSaver saver(nv::CString(""));
    EXPECT_FALSE(doc->m_score.Save(saver, false));
    EXPECT_TRUE(saver.HasError());
    // The lowest value that still fits, so the limit itself is accepted. A second saver is used
    // because the first one already carries its error.
    Bar(1)->SetFavouriteSystemParamDirect(CSystem::spSystemDistance, -32768);
    nv::CENFSaver again(nv::CString(""));
    EXPECT_TRUE(doc->m_score.Save(again, false));
}

TEST_F(BarStaffEditsTest, EmptyBarsAndTheirRemovalAtTheEnds) {
    Build(1, 1);
    doc->m_operator.BeginOperation(0);
    // Each call appends, since 99 is always past the end, so the part grows from one bar to four.
    for (int i = 0; i < 3; ++i)
        Manager()->InsertNewSystem(&doc->m_operator, 99, true);
    doc->m_operator.FinishOperation();
    nv::CMeasure* last = Bar(3)->GetMeasureRef(0);
    doc->Event(last, 0, doc->Stem(nv::ENF_DURATION_WHOLE, {4}));
    // Bar 1 lies between bars with notes; bar 2 too (bar 3 has notes).
    EXPECT_TRUE(Bar(1)->IsEmpty());
    EXPECT_FALSE(Bar(0)->IsEmpty()); // it starts the time signature
    // With the flag set only empty bars at the end of the part may go. Bar 3 has a note, so bar 1
    // is not at an empty end and stays; the same call with the flag cleared removes it.
    Bar(1)->RemoveSelfIfEmpty(nullptr, true);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 4);
    EXPECT_FALSE(Bar(1)->IsEndingEmpty());
    Bar(1)->RemoveSelfIfEmpty(nullptr, false);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 3);
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, RelinkStavesSwapsShownMeasuresOntoTheirTargetRows) {
    Build(5, 2);
    std::vector<std::vector<nv::CMeasure*>> original(2);
    for (int b = 0; b < 2; ++b) {
        for (int r = 0; r < 5; ++r)
            original[b].push_back(Bar(b)->GetMeasureRef(static_cast<unsigned>(r)));
        original[b][3]->SetVisibleDirect(false);
        original[b][4]->SetVisibleDirect(false);
    }
    // The second bar shows a fourth measure, so range 8 stops there.
    original[1][3]->SetVisibleDirect(true);
    // Entry i is the target row of the bar's i-th shown measure. The first stays in row 0, the
    // second goes to row 2 and the third to row 4, and the measures found there move to the cells
    // that become free.
    int targets[] = {0, 2, 4};
    // The range asks for eight bars from bar 0 on, but the three targets fit only bars with three
    // shown measures. Bar 1 shows four, so it keeps its order, as the checks below confirm.
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Bar(0)->RelinkStaves(targets, 3, &op, 8); }));
    const std::vector<nv::CMeasure*> expected = {original[0][0], original[0][4], original[0][1], original[0][3],
                                                 original[0][2]};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Bar(0)->GetMeasureRef(static_cast<unsigned>(r)), expected[static_cast<size_t>(r)]) << r;
        EXPECT_EQ(Bar(1)->GetMeasureRef(static_cast<unsigned>(r)), original[1][static_cast<size_t>(r)]) << r;
        // A measure can be reached through its bar and through its row. Both ways must lead to the
        // same object after the exchange.
        EXPECT_EQ(Manager()->GetStaffRef(r)->GetMeasureRef(0), expected[static_cast<size_t>(r)]) << r;
    }
    EXPECT_TRUE(Manager()->CheckStructure());
}

// The numbers of the bars at their begin barlines, then the number the last end barline carries.
std::vector<int> Numbers(nv::CSystemManager* manager) {
    // For n bars this gives n + 1 numbers, as a bar reports the one at its beginning and the
    // closing barline belongs to no following bar.
    std::vector<int> numbers;
    for (const CSystem* bar : manager->GetSystems())
        numbers.push_back(bar->GetNumber());
    numbers.push_back(manager->GetLastSystem()->GetEndBarline()->GetNumber());
    return numbers;
}

// Every object of the part has an id no other object of it has.
bool IdsAreUnique(nv::CSystemManager* manager) {
    nv::CScoreObjectList objects;
    manager->AddToList(objects);
    std::set<unsigned> ids;
    // The insert reports false when the set already holds the id, so the walk ends at the first
    // repeated one.
    for (const nv::CScoreObject* object : objects)
        if (!ids.insert(object->GetID()).second)
            return false;
    return true;
}

TEST_F(BarStaffEditsTest, ACompleteBarInsertedRawSharesTheBarlinesOfItsNeighbours) {
    Build(2, 2);
    nv::CBarlineChunk* oldFirst = Bar(0)->GetBeginBarline();
    nv::CBarlineChunk* closing = Bar(1)->GetEndBarline();
    // At the front: two new barlines of the type given; the old first bar's begin barline goes.
    const unsigned oldFirstId = oldFirst->GetID();
    // This form takes no operator and so records no undo step. It makes the bar complete, with a
    // measure for each row, a width and barlines.
    CSystem* front = Manager()->InsertNewSystem(0, 5000, nv::btDouble);
    ASSERT_EQ(front, Bar(0));
    EXPECT_EQ(front->GetNumOfMeasures(), 2);
    EXPECT_EQ(front->GetFavouriteWidth(), 5000);
    EXPECT_EQ(front->GetBeginBarline()->GetType(), nv::btDouble);
    EXPECT_EQ(front->GetEndBarline(), Bar(1)->GetBeginBarline());
    EXPECT_EQ(front->GetEndBarline()->GetType(), nv::btDouble);
    // Asked by id and not through the old pointer, whose object is gone by now.
    EXPECT_EQ(Manager()->FindBarlineByID(oldFirstId), nullptr);
    // Before the first time signature a bar has none.
    EXPECT_EQ(front->GetTimeSignature(), nullptr);

    // At the end: it begins with the closing barline and joins the run of the time signature before it.
    CSystem* back = Manager()->InsertNewSystem(99, 5000, nv::btSingle);
    // The front insertion has left three bars, so 99 is cut to 3 and the new bar is the fourth.
    ASSERT_EQ(back, Bar(3));
    EXPECT_EQ(back->GetBeginBarline(), closing);
    EXPECT_EQ(back->GetTimeSignature(), Bar(2)->GetTimeSignature());
    // Four bars and the closing barline. The old bars were renumbered by both insertions, the one
    // at the front having moved each of them up by one.
    EXPECT_EQ(Numbers(Manager()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(Manager()->CheckStructure());
    EXPECT_TRUE(IdsAreUnique(Manager()));
}

TEST_F(BarStaffEditsTest, RemovingTheFirstBarHandsItsBeginBarlineToTheNextAndNumbersAfresh) {
    Build(1, 3);
    nv::CBarlineChunk* first = Bar(0)->GetBeginBarline();
    // A type of its own makes the barline worth keeping: the repeat start has to open the part
    // still when its first bar is gone.
    first->SetPropertyDirect(nv::bpType, nv::btRepeatStart);
    const unsigned between = Bar(0)->GetEndBarline()->GetID();
    Bar(0)->RemoveSelf(false, nullptr);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 2);
    // The outer barline object survives and the one between the two bars is dropped, the reverse
    // of what a plain removal of the bar with its begin barline would leave.
    EXPECT_EQ(Bar(0)->GetBeginBarline(), first);
    EXPECT_EQ(Manager()->FindBarlineByID(between), nullptr);
    EXPECT_EQ(Numbers(Manager()), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, ABarRemovedWithItsMeasuresCarriesItsClefChangeUnderAFreshId) {
    Build(1, 3);
    CSystem* bar = Bar(1);
    nv::CMeasure* next = Bar(2)->GetMeasureRef(0);
    const size_t steps = static_cast<size_t>(doc->m_undo.GetUndoStackLength());
    Manager()->RemoveSystemAndMeasures(bar, false, nullptr);
    // The manager lets the bar go but does not delete it.
    EXPECT_EQ(bar->GetMeasureRef(0), nullptr);
    // From here on the bar belongs to the caller. Its cells were emptied first, so the bar no
    // longer refers to any measure when it is destroyed.
    delete bar;
    EXPECT_EQ(static_cast<size_t>(doc->m_undo.GetUndoStackLength()), steps);
    ASSERT_EQ(Manager()->GetNumOfSystems(), 2);
    ASSERT_EQ(Bar(1)->GetMeasureRef(0), next);
    ASSERT_NE(next->GetBeginingClef(), nullptr);
    EXPECT_EQ(next->GetBeginingClef()->GetClefType(), nv::ctBass);
    EXPECT_TRUE(Manager()->CheckStructure());
    // The clef now at the start of the next bar is a new object. Had it kept the id of the one it
    // stands for, two objects of the part could end up under one id.
    EXPECT_TRUE(IdsAreUnique(Manager()));
}

TEST_F(BarStaffEditsTest, SwappingMeasuresExchangesTheCellsOfRowsAndBars) {
    Build(2, 2);
    nv::CMeasure* a = Bar(0)->GetMeasureRef(0);
    nv::CMeasure* b = Bar(1)->GetMeasureRef(1);
    // Exchanges two cells that differ in both row and bar, (0, 0) and (1, 1), so the links to the
    // row and to the bar both have to change in each measure.
    Manager()->SwapMeasures(Manager()->GetStaffRef(0), 0, Manager()->GetStaffRef(1), 1);
    EXPECT_EQ(Bar(0)->GetMeasureRef(0), b);
    EXPECT_EQ(Bar(1)->GetMeasureRef(1), a);
    EXPECT_EQ(a->GetStaff(), Manager()->GetStaffRef(1));
    EXPECT_EQ(a->GetSystem(), Bar(1));
    EXPECT_EQ(b->GetStaff(), Manager()->GetStaffRef(0));
    EXPECT_TRUE(Manager()->CheckStructure());

    // Within one row, and undoably through the atom.
    nv::CMeasure* first = Bar(0)->GetMeasureRef(1);
    // After the first exchange this cell holds measure a, so the second swap works on the already
    // changed grid.
    nv::CMeasure* second = Bar(1)->GetMeasureRef(1);
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) {
        CSystem::SwapMeasures(&op, Manager()->GetStaffRef(1), Bar(0), Manager()->GetStaffRef(1), Bar(1));
    }));
    EXPECT_EQ(Bar(0)->GetMeasureRef(1)->GetID(), second->GetID());
    EXPECT_EQ(Bar(1)->GetMeasureRef(1)->GetID(), first->GetID());
    EXPECT_TRUE(Manager()->CheckStructure());
}

// A row's name is a meta event in its first measure: swapping that measure away leaves the name where it was, and
// a measure coming in brings its own name event to the other cell; any other MIDI symbol goes with its measure.
TEST_F(BarStaffEditsTest, SwappedMeasuresLeaveTheStaffNameEventsInTheirCells) {
    Build(2, 2);
    using nv::CMetaEvChunk;
    nv::CMeasure* a = Bar(0)->GetMeasureRef(0);
    nv::CMeasure* b = Bar(1)->GetMeasureRef(1);
    CMetaEvChunk* nameA = CMetaEvChunk::CreateText(nullptr, a, doc->m_IDGen.GetNewID(), CMetaEvChunk::kStaffNameType, 0,
                                                   nv::CString("Violin"));
    CMetaEvChunk* lyricA = CMetaEvChunk::CreateText(nullptr, a, doc->m_IDGen.GetNewID(), 5, 0, nv::CString("la"));
    CMetaEvChunk* nameB = CMetaEvChunk::CreateText(nullptr, b, doc->m_IDGen.GetNewID(), CMetaEvChunk::kStaffNameType, 0,
                                                   nv::CString("Cello"));
    ASSERT_NE(nameA, nullptr);
    ASSERT_NE(lyricA, nullptr);
    ASSERT_NE(nameB, nullptr);
    EXPECT_EQ(a->GetFirstMidiChunk(CMetaEvChunk::kTag, CMetaEvChunk::kStaffNameType), nameA);
    // A type of -1 accepts any type under the tag. The staff name was created first in this
    // measure, so it is also what a walk from the start, begun with null, finds first.
    EXPECT_EQ(a->GetFirstMidiChunk(CMetaEvChunk::kTag, -1), a->GetNextMidiChunk(nullptr, 0, -1));

    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) {
        CSystem::SwapMeasures(&op, Manager()->GetStaffRef(0), Bar(0), Manager()->GetStaffRef(1), Bar(1));
    }));
    EXPECT_EQ(Bar(0)->GetMeasureRef(0)->GetID(), b->GetID());
    nv::CMeasure* atA = Bar(0)->GetMeasureRef(0);
    nv::CMeasure* atB = Bar(1)->GetMeasureRef(1);
    // Gives an empty string for a measure without a name event, so a lost name shows up as a
    // failed comparison and not as a null pointer being followed.
    const auto nameIn = [](nv::CMeasure* m) {
        auto* meta = static_cast<CMetaEvChunk*>(m->GetFirstMidiChunk(CMetaEvChunk::kTag, CMetaEvChunk::kStaffNameType));
        return meta ? meta->GetTextData() : nv::CString();
    };
    // Cell (0, 0) now holds measure b, which came with the name Cello. It still reads Violin
    // because the name events were exchanged back between the two measures.
    EXPECT_EQ(nameIn(atA), nv::CString("Violin"));
    EXPECT_EQ(nameIn(atB), nv::CString("Cello"));
    // The other meta event went with measure a into b's cell.
    auto* moved = static_cast<CMetaEvChunk*>(atB->GetFirstMidiChunk(CMetaEvChunk::kTag, 5));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetTextData(), nv::CString("la"));
    EXPECT_EQ(atA->GetFirstMidiChunk(CMetaEvChunk::kTag, 5), nullptr);
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, ANewRowModelledOnAnotherTakesItsMeasurePropertiesAndOpeningClef) {
    Build(1, 2);
    nv::CMeasure* model = doc->Measure(0);
    // Placed at position 0, so it is the opening clef of the row, which is the one a new row takes
    // over from its model.
    nv::COpClefIns::DoIt(model, 0, doc->m_IDGen.GetNewID())->SetClefTypeDirect(nv::ctPercussion);
    for (int b = 0; b < 2; ++b)
        doc->Measure(b)->SetFavouriteDistances(nullptr, 700, 900, 180);
    Manager()->CheckClefs();
    EXPECT_TRUE(Manager()->HasAnyPercussionStaff());

    unsigned id = 0;
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) {
        // The id is reserved first because two steps need it: the atom makes the row under this
        // id, and the call after it finds the row by the id to fill it. Between the two the row
        // has no measures, so both belong in one operation.
        id = op.GetNewID();
        op.ExecuteAtom(new nv::COpStaffIns(Manager()->GetPart(), 1, id, nv::stNormal));
        EXPECT_EQ(Manager()->CreateMeasuresForNewStaff(&op, id, Manager()->GetStaffRef(0)),
                  Manager()->FindStaffByID(id));
    }));
    // Fetched again by id, since redo may have made the row as a new object.
    nv::CStaff* made = Manager()->FindStaffByID(id);
    ASSERT_NE(made, nullptr);
    for (int b = 0; b < 2; ++b) {
        nv::CMeasure* m = made->GetMeasureRef(b);
        ASSERT_NE(m, nullptr) << b;
        EXPECT_EQ(m->GetFavouriteMeasureParam(nv::CMeasure::mpDistanceAbove), 700) << b;
        EXPECT_EQ(m->GetFavouriteMeasureParam(nv::CMeasure::mpLineDistance), 180) << b;
    }
    ASSERT_NE(made->GetMeasureRef(0)->GetBeginingClef(), nullptr);
    EXPECT_EQ(made->GetMeasureRef(0)->GetBeginingClef()->GetClefType(), nv::ctPercussion);
    EXPECT_TRUE(made->IsPercussionStaff());
    EXPECT_TRUE(Manager()->CheckStructure());

    // Without a model the row's measures are plain and it has no clef of its own.
    Build(1, 1);
    EXPECT_FALSE(Manager()->HasAnyPercussionStaff());
    doc->m_operator.BeginOperation(0);
    id = doc->m_operator.GetNewID();
    doc->m_operator.ExecuteAtom(new nv::COpStaffIns(Manager()->GetPart(), 0, id, nv::stNormal));
    // With null as the model there is nothing to copy from, but the row still gets its measures,
    // so the grid has no empty cell and passes the structure check.
    nv::CStaff* plain = Manager()->CreateMeasuresForNewStaff(&doc->m_operator, id, nullptr);
    doc->m_operator.FinishOperation();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetIndex(), 0);
    EXPECT_NE(plain->GetMeasureRef(0), nullptr);
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, TheRepeatMarkAndTheMultiRestOfAMeasureAreOneStepEach) {
    Build(1, 2);
    nv::CMeasure* m = doc->Measure(1);
    // Hidden beforehand to show that the edit also makes the measure visible; a repeat mark in a
    // hidden measure would not be seen.
    m->SetVisibleDirect(false);
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { m->MakeRepeatLast(&op); }));
    EXPECT_TRUE(m->IsRepeatLastMeasure());
    EXPECT_TRUE(m->IsVisible());
    // The mark replaces the content: the three events put there by Build are gone, and undo has to
    // bring them back together with the hidden state.
    EXPECT_EQ(m->GetNumVEs(), 0);
    EXPECT_TRUE(Bar(1)->HasRepeatLastMeasure());
    EXPECT_FALSE(Bar(0)->HasRepeatLastMeasure());

    // The multi-rest is kept by the bar, yet the edit goes through one of its measures, which
    // passes the change on to its bar.
    Bar(0)->SetMultiRest(4);
    EXPECT_TRUE(
        CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { doc->Measure(0)->RemoveMultiMeasureRest(&op); }));
    EXPECT_EQ(Bar(0)->GetMultiRest(), 0);
    // A bar without a multi-rest makes no step.
    const int steps = doc->m_undo.GetUndoStackLength();
    doc->m_operator.BeginOperation(0);
    doc->Measure(0)->RemoveMultiMeasureRest(&doc->m_operator);
    doc->m_operator.FinishOperation();
    EXPECT_EQ(doc->m_undo.GetUndoStackLength(), steps);
}

TEST_F(BarStaffEditsTest, TheStaffStepOfAPitchCountsFromTheLineOffset) {
    Build(1, 1);
    nv::CMeasure* m = doc->Measure(0);
    struct Case {
        int offset;
        int pitch;
        int field;
    };
    // The result is the pitch without its staff relation minus the low 16 bits of the offset:
    // 0x8004 - 0x8000 = 4, 0x7FFE - 0x8000 = -2 and 0x8004 - 0x8002 = 2. In the last case 0x18000
    // counts as 0x8000, which gives 0 for step 0.
    for (const Case& c : {Case{0x8000, Step(4), 4}, Case{0x8000, nv::staffpitch::kThisStaff | 0x7FFE, -2},
                          Case{0x8002, Step(4), 2}, Case{0x18000, Step(0), 0}}) {
        m->SetFavouriteMeasureParamDirect(nv::CMeasure::mpLineOffset, c.offset);
        EXPECT_EQ(m->GetFieldForPitch(c.pitch), c.field) << std::hex << c.offset << " " << c.pitch;
    }
}

TEST_F(BarStaffEditsTest, ANewRowJoinsTheGroupsOnItsReferencesSideAndARemovedLastRowEndsThem) {
    Build(2, 2);
    Manager()->GetStaffRef(0)->SetBracketingDirect(0x33);
    Manager()->GetStaffRef(1)->SetBracketingDirect(0x55);
    for (int bar = 0; bar < 2; ++bar)
        doc->Measure(bar, 1)->SetFavouriteDistances(nullptr, 640, 800, 200);
    nv::CStaff* made = nullptr;
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) {
        // Takes the row below as its reference, here the last row, and inserts at index 2,
        // directly after it. Bracketing and measure properties both come from that reference.
        made = Manager()->GetPart()->CreateNewStaff(&op, 2, nv::stNormal, Manager()->GetStaffRef(1));
    }));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 3);
    // The pointer set inside the edit is from before undo and redo, so the row is fetched again by
    // its index.
    made = Manager()->GetStaffRef(2);
    // The row below the reference continues its groups, whose last row it now is.
    EXPECT_EQ(Manager()->GetStaffRef(1)->GetBracketing(), 0x11u);
    // The new row takes the reference's full 0x55, while the reference itself loses the bits 0x44
    // (0x55 becomes 0x11) because the groups no longer end there.
    EXPECT_EQ(made->GetBracketing(), 0x55u);
    for (int b = 0; b < 2; ++b) {
        // The measures take over the line distance of 200 from the reference but start hidden, so
        // the new row does not show until something makes them visible.
        EXPECT_FALSE(made->GetMeasureRef(b)->IsVisible()) << b;
        EXPECT_EQ(made->GetMeasureRef(b)->GetFavouriteMeasureParam(nv::CMeasure::mpLineDistance), 200) << b;
    }
    EXPECT_TRUE(Manager()->CheckStructure());

    // Removing that last row leaves the row above it to end the groups.
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Manager()->GetStaffRef(2)->Remove(&op); }));
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 2);
    EXPECT_EQ(Manager()->GetStaffRef(0)->GetBracketing(), 0x33u);
    // The bits 0x44 are back: 0x11 becomes 0x55 again, so the groups do not run past the last row.
    // Row 0 was not next to the change and keeps its 0x33.
    EXPECT_EQ(Manager()->GetStaffRef(1)->GetBracketing(), 0x55u);
    EXPECT_TRUE(Manager()->CheckStructure());
}

} // namespace
} // namespace nvtest
