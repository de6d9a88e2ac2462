// Undoable structure edits of a part: inserting, removing, dividing and merging bars and staff rows, each one
// undo step whose undo gives back the saved bytes and whose redo gives the bytes after the edit; the bar's time
// signature, widths and layout values; re-linking measures to rows.
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/SystemAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "tests/Source/Score/ChordTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace nvtest {
namespace {

using nv::CSystem;

// A part of rows × bars whose every measure holds a quarter chord, a quarter rest and a half note, with a
// clef change and a key signature in the second bar of the first row, as a score in use has them.
class BarStaffEditsTest : public ::testing::Test {
protected:
    void Build(int rows, int bars) {
        doc = std::make_unique<CChordFixture>(rows, bars);
        for (int b = 0; b < bars; ++b) {
            for (int r = 0; r < rows; ++r) {
                nv::CMeasure* m = doc->Measure(b, r);
                doc->Event(m, 0, doc->Stem(nv::ENF_DURATION_QUARTER, {0, 2, 4}));
                doc->Event(m, 8192, doc->Rest(nv::ENF_DURATION_QUARTER));
                doc->Event(m, 16384, doc->Stem(nv::ENF_DURATION_HALF, {3 + r}, false));
            }
        }
        if (bars > 1) {
            nv::COpClefIns::DoIt(doc->Measure(1), 8192, doc->m_IDGen.GetNewID())->SetClefTypeDirect(nv::ctBass);
            nv::CKeySignatureChunk* key = nv::COpKeySignatureIns::DoIt(doc->Measure(1), doc->m_IDGen.GetNewID());
            key->Set(2, 0x80, false);
        }
        for (nv::CStaff* staff : doc->manager->GetStaffs())
            staff->CheckKeySignatures();
    }
    nv::CSystemManager* Manager() { return doc->manager; }
    CSystem* Bar(int b) { return Manager()->GetSystemRef(static_cast<size_t>(b)); }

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
        const CSystem* bar = Bar(static_cast<int>(std::min<size_t>(c.position, 4)));
        EXPECT_EQ(bar->GetID(), added);
        // The new bar belongs to the time signature's run and every cell has a measure.
        EXPECT_EQ(bar->GetTimeSignature(), Bar(0)->GetTimeSignature());
    }
}

TEST_F(BarStaffEditsTest, AppendingAfterAFinalBarlineKeepsItAtTheEndOnlyWhenAskedTo) {
    for (bool keep : {true, false}) {
        Build(1, 2);
        Bar(1)->GetEndBarline()->SetPropertyDirect(nv::bpType, nv::btFinal);
        CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Manager()->InsertNewSystem(&op, 2, keep); });
        EXPECT_EQ(Bar(2)->GetEndBarline()->GetType(), keep ? nv::btFinal : nv::btSingle) << keep;
        EXPECT_EQ(Bar(1)->GetEndBarline()->GetType(), keep ? nv::btSingle : nv::btFinal) << keep;
    }
}

TEST_F(BarStaffEditsTest, RemovingABarIsOneStepAndHandsItsSignaturesToTheNextBar) {
    for (int which : {0, 1, 3}) {
        SCOPED_TRACE(which);
        Build(2, 4);
        // The removed bar starts its own 3/4 when it is the second.
        if (which == 1) {
            doc->m_operator.BeginOperation(0);
            Bar(1)->SetTimeSignature(&doc->m_operator, 3, 4);
            doc->m_operator.FinishOperation();
        }
        const unsigned removedId = Bar(which)->GetID();
        EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Bar(which)->Remove(&op); }));
        EXPECT_EQ(Manager()->GetNumOfSystems(), 3);
        EXPECT_EQ(Manager()->FindSystemByID(removedId), nullptr);
        EXPECT_TRUE(Manager()->CheckStructure());
        if (which == 1) {
            // The 3/4 and the key and clef that started in the removed bar now start in the next one.
            EXPECT_TRUE(Bar(1)->StartsTimeSignature());
            EXPECT_EQ(Bar(1)->GetTimeSignature()->GetNumerator(), 3);
            nv::CMeasure* next = Bar(1)->GetMeasureRef(0);
            ASSERT_NE(next->GetKeySignature(), nullptr);
            EXPECT_TRUE(next->GetKeySignature()->IsFirst(next));
            EXPECT_EQ(next->GetKeySignature()->GetCount(), 2);
            ASSERT_NE(next->GetBeginingClef(), nullptr);
            EXPECT_EQ(next->GetBeginingClef()->GetClefType(), nv::ctBass);
        }
    }
}

TEST_F(BarStaffEditsTest, InsertingAndRemovingStaffRowsAreOneStepEach) {
    for (size_t position : {size_t{0}, size_t{1}, size_t{500}}) {
        SCOPED_TRACE(position);
        Build(2, 3);
        unsigned added = 0;
        EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) {
            nv::CStaff* staff = Manager()->InsertNewStaff(&op, nv::stNormal, position);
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
    nv::CStaff* upper = staff->GetCreateTopOssia(&doc->m_operator, 0, staff);
    // Index 1 when one exists: a second ossia between the existing one and the staff.
    nv::CStaff* lower = staff->GetCreateTopOssia(&doc->m_operator, 1, staff);
    nv::CStaff* below = staff->GetCreateBottomOssia(&doc->m_operator, 0, staff);
    doc->m_operator.FinishOperation();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(upper, top);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 5);
    EXPECT_EQ(staff->GetTopOssiasCount(), 2);
    EXPECT_EQ(staff->GetTopOssia(0), top);
    EXPECT_EQ(staff->GetTopOssia(1), lower);
    EXPECT_EQ(staff->GetBottomOssia(0), below);
    EXPECT_EQ(staff->GetTopOssia(2), nullptr);
    EXPECT_EQ(staff->GetCreateTopOssia(&doc->m_operator, 3, staff), nullptr);
    EXPECT_EQ(top->GetTopOssiasCount(), -1);
    EXPECT_EQ(top->GetTopOssia(0), nullptr);
    EXPECT_TRUE(Manager()->CheckStructure());

    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { staff->Remove(&op); }));
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, DividingABarSplitsItsWidthAndMovesAShortMultiRest) {
    struct Case {
        int position;
        bool moves;
    };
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
    nv::CMeasure* moved = lower->GetMeasureRef(0);
    Manager()->GetStaffRef(0)->SetTemplateIndexDirect(9);
    bool merged = false;
    EXPECT_TRUE(
        CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { merged = lower->MergeWithSystemUp(upper, &op); }));
    EXPECT_TRUE(merged);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 2);
    ASSERT_EQ(Manager()->GetNumOfStaffs(), 2);
    EXPECT_TRUE(Manager()->CheckStructure());
    // The moved content stands on the new row, which took the source row's voice.
    EXPECT_EQ(Bar(0)->GetMeasureRef(1)->GetNumVEs(), moved ? 3 : 0);
    EXPECT_EQ(Manager()->GetStaffRef(1)->GetTemplateIndex(), 9);
}

TEST_F(BarStaffEditsTest, ReducingAPartToOneRowAndBarIsUndoable) {
    Build(3, 4);
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Manager()->RemoveAllButOne(&op); }));
    EXPECT_EQ(Manager()->GetNumOfStaffs(), 1);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 1);
    EXPECT_TRUE(Bar(0)->GetMeasureRef(0)->IsEmpty());
    EXPECT_TRUE(Manager()->CheckStructure());
}

TEST_F(BarStaffEditsTest, RemovingABarlineJoinsItsTwoBars) {
    Build(2, 4);
    nv::CBarlineChunk* between = Bar(1)->GetEndBarline();
    const int widths = Bar(1)->GetCurrentWidth() + Bar(2)->GetCurrentWidth();
    bool removed = false;
    EXPECT_TRUE(
        CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { removed = between->Remove(&op, false, nullptr); }));
    EXPECT_TRUE(removed);
    EXPECT_EQ(Manager()->GetNumOfSystems(), 3);
    EXPECT_EQ(Bar(1)->GetFavouriteWidth(), widths);
    EXPECT_EQ(Bar(1)->GetMeasureRef(0)->GetNumVEs(), 6);
    EXPECT_TRUE(Manager()->CheckStructure());

    // The part's first and last barlines stay.
    doc->m_operator.BeginOperation(0);
    EXPECT_FALSE(Bar(0)->GetBeginBarline()->Remove(&doc->m_operator, false, nullptr));
    EXPECT_FALSE(Bar(2)->GetEndBarline()->Remove(&doc->m_operator, false, nullptr));
    doc->m_operator.FinishOperation();
    EXPECT_EQ(Manager()->GetNumOfSystems(), 3);
}

TEST_F(BarStaffEditsTest, SetTimeSignatureChangesOnlyWhatDiffers) {
    Build(1, 4);
    nv::CTimeSignatureChunk* common = Bar(0)->GetTimeSignature();
    doc->m_operator.BeginOperation(0);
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
    EXPECT_EQ(Bar(3)->GetTimeSignature(), changed);
    EXPECT_EQ(Bar(1)->GetTimeSignature(), common);
    EXPECT_EQ(Bar(2)->GetTimeSignatureSize(100), 200);
    EXPECT_EQ(Bar(3)->GetTimeSignatureSize(100), 0);

    // A signature stored as 4 over 0 is not 4/4: it is changed where it starts.
    common->Set(4, 0, true);
    doc->m_operator.BeginOperation(0);
    EXPECT_EQ(Bar(0)->SetTimeSignature(&doc->m_operator, 4, 4), common);
    doc->m_operator.FinishOperation();
    EXPECT_EQ(common->GetDenominator(), 4);
}

TEST_F(BarStaffEditsTest, WidthsAndLayoutValues) {
    Build(1, 3);
    EXPECT_EQ(Bar(0)->SetFavouriteWidth(0), 1);
    EXPECT_EQ(Bar(0)->SetFavouriteWidth(-5), 1);
    EXPECT_EQ(Bar(0)->GetCurrentWidth(), 1);

    Bar(0)->SetFavouriteWidth(10668);
    Bar(0)->SetFavouriteSystemParamDirect(CSystem::spSystemDistance, 301);
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Bar(0)->Scale(&op, 50); }));
    EXPECT_EQ(Bar(0)->GetFavouriteWidth(), 5334);
    EXPECT_EQ(Bar(0)->GetFavouriteSystemParam(CSystem::spSystemDistance), 150);
    Bar(0)->SetCurrentWidthByFactor(1.5);
    EXPECT_EQ(Bar(0)->GetCurrentWidth(), 8001);

    Bar(0)->GetEndBarline()->SetPropertyDirect(nv::bpBreak, nv::CBarlineChunk::bkKeepInLine);
    EXPECT_TRUE(Bar(0)->KeepInLineWithNext());
    EXPECT_TRUE(Bar(1)->KeepInLineWithPrev());
    EXPECT_FALSE(Bar(1)->BreakPageAfter());
    EXPECT_EQ(Bar(0)->GetFavouriteWidthWithNextConnected(), 5334 + Bar(1)->GetFavouriteWidth());
    EXPECT_EQ(Bar(1)->GetFavouriteWidthWithNextConnected(), Bar(1)->GetFavouriteWidth());

    // Successive resizes of one bar make one atom.
    doc->m_operator.BeginOperation(0);
    Bar(2)->Resize(&doc->m_operator, 500);
    Bar(2)->Resize(&doc->m_operator, 700);
    doc->m_operator.FinishOperation();
    EXPECT_EQ(Bar(2)->GetFavouriteWidth(), 700);
    ASSERT_TRUE(doc->m_undo.Undo());
    EXPECT_EQ(Bar(2)->GetFavouriteWidth(), CSystem::kDefaultWidth);
}

TEST_F(BarStaffEditsTest, ADistanceBeyondItsSixteenBitsFailsTheSave) {
    Build(1, 2);
    doc->m_operator.BeginOperation(0);
    Bar(1)->SetFavouriteSystemParamDirect(CSystem::spSystemDistance, 30000);
    Bar(1)->Scale(&doc->m_operator, 200);
    doc->m_operator.FinishOperation();
    nv::CENFSaver saver(nv::CString(""));
    EXPECT_FALSE(doc->m_score.Save(saver, false));
    EXPECT_TRUE(saver.HasError());
    Bar(1)->SetFavouriteSystemParamDirect(CSystem::spSystemDistance, -32768);
    nv::CENFSaver again(nv::CString(""));
    EXPECT_TRUE(doc->m_score.Save(again, false));
}

TEST_F(BarStaffEditsTest, EmptyBarsAndTheirRemovalAtTheEnds) {
    Build(1, 1);
    doc->m_operator.BeginOperation(0);
    for (int i = 0; i < 3; ++i)
        Manager()->InsertNewSystem(&doc->m_operator, 99, true);
    doc->m_operator.FinishOperation();
    nv::CMeasure* last = Bar(3)->GetMeasureRef(0);
    doc->Event(last, 0, doc->Stem(nv::ENF_DURATION_WHOLE, {4}));
    // Bar 1 lies between bars with notes; bar 2 too (bar 3 has notes).
    EXPECT_TRUE(Bar(1)->IsEmpty());
    EXPECT_FALSE(Bar(0)->IsEmpty()); // it starts the time signature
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
    int targets[] = {0, 2, 4};
    EXPECT_TRUE(CheckEditRoundTrip(*doc, [&](nv::CScoreOperator& op) { Bar(0)->RelinkStaves(targets, 3, &op, 8); }));
    const std::vector<nv::CMeasure*> expected = {original[0][0], original[0][4], original[0][1], original[0][3],
                                                 original[0][2]};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Bar(0)->GetMeasureRef(static_cast<unsigned>(r)), expected[static_cast<size_t>(r)]) << r;
        EXPECT_EQ(Bar(1)->GetMeasureRef(static_cast<unsigned>(r)), original[1][static_cast<size_t>(r)]) << r;
        EXPECT_EQ(Manager()->GetStaffRef(r)->GetMeasureRef(0), expected[static_cast<size_t>(r)]) << r;
    }
    EXPECT_TRUE(Manager()->CheckStructure());
}

} // namespace
} // namespace nvtest
