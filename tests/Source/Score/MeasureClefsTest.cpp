// Clefs and key signatures in force in a measure: the clef at a position, the range and beginning-clef edits,
// useless clefs, the key of one measure, moving the signatures to another measure, and their layout widths.
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace nvtest {
namespace {

using nv::CClefChunk;
using nv::CKeySignatureChunk;
using nv::CMeasure;

// One staff row of `bars` 4/4 bars in a document with a recording operator; bar 0 starts with a treble clef.
class MeasureClefsTest : public ::testing::Test {
protected:
    void Build(int bars) {
        part = doc.AddPart(1, bars);
        first = nv::COpClefIns::DoIt(Measure(0), 0, doc.m_IDGen.GetNewID());
    }

    CMeasure* Measure(int bar) { return part->GetSystemManager()->GetSystemRef(bar)->GetMeasureRef(0); }

    CClefChunk* Clef(int bar, int pos, nv::ClefType type) {
        CClefChunk* clef = nv::COpClefIns::DoIt(Measure(bar), pos, doc.m_IDGen.GetNewID());
        nv::COpClefChg::DoIt(clef, type);
        return clef;
    }

    nv::CVerticalEventChunk* Event(int bar, int pos) {
        auto* ve = new nv::CVerticalEventChunk(doc.m_IDGen.GetNewID());
        ve->SetLogicalPos(pos);
        EXPECT_TRUE(ve->InsertSelfToMeasure(Measure(bar)));
        return ve;
    }

    CKeySignatureChunk* Key(int bar, int count, unsigned char kind) {
        CKeySignatureChunk* key = nv::COpKeySignatureIns::DoIt(Measure(bar), doc.m_IDGen.GetNewID());
        nv::COpKeySignatureChg::DoIt(key, count, kind, true);
        return key;
    }

    // (position, type) of every clef of a measure, in list order.
    std::vector<std::pair<int, nv::ClefType>> Clefs(int bar) {
        std::vector<std::pair<int, nv::ClefType>> clefs;
        for (nv::CMeasureChunk* chunk : Measure(bar)->GetChunks())
            if (chunk->GetTag() == CClefChunk::kTag)
                clefs.emplace_back(chunk->GetLogicalPos(), static_cast<CClefChunk*>(chunk)->GetClefType());
        return clefs;
    }

    // (count, kind, starts here) of a measure's key signature; (-1, 0, false) without one.
    std::tuple<int, int, bool> KeyOf(int bar) {
        const CKeySignatureChunk* key = Measure(bar)->GetKeySignature();
        if (!key)
            return {-1, 0, false};
        return {key->GetCount(), key->GetKind(), key->IsFirst(Measure(bar))};
    }

    CAtomTestDocument doc;
    nv::CPart* part = nullptr;
    CClefChunk* first = nullptr;
};

using ClefList = std::vector<std::pair<int, nv::ClefType>>;

TEST_F(MeasureClefsTest, ClefForPosLooksAtTheFirstSymbolBeyondThePosition) {
    Build(2);
    Event(1, 0);
    Event(1, 8000);
    CClefChunk* bass = Clef(1, 20000, nv::ctBass);
    CMeasure* measure = Measure(1);
    ASSERT_EQ(measure->GetBeginingClef(), first);

    // The clef is the first symbol beyond 10000, so it already counts there.
    EXPECT_EQ(measure->GetClefForPos(10000), bass);
    EXPECT_EQ(measure->GetClefForPos(0), first);
    EXPECT_EQ(measure->GetClefForPos(32768), bass);
    // An event at 12000 is now the first symbol beyond 10000: the walk stops before the clef.
    Event(1, 12000);
    EXPECT_EQ(measure->GetClefForPos(10000), first);

    EXPECT_EQ(measure->GetZeroClef(), nullptr);
    EXPECT_EQ(Measure(0)->GetZeroClef(), first);
}

TEST_F(MeasureClefsTest, ClefForWholeRangeRestoresTheInheritedClefInTheNextMeasure) {
    Build(3);
    CClefChunk* inserted = nullptr;
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { inserted = Measure(1)->SetClefForRange(&op, nv::ctBass, 0, -1); }));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(Clefs(0), (ClefList{{0, nv::ctTreble}}));
    EXPECT_EQ(Clefs(1), (ClefList{{0, nv::ctBass}}));
    EXPECT_EQ(Clefs(2), (ClefList{{0, nv::ctTreble}}));
    EXPECT_EQ(Measure(2)->GetBeginingClef()->GetClefType(), nv::ctTreble);
}

TEST_F(MeasureClefsTest, ClefForInnerRangePutsTheOldClefBackAtItsEnd) {
    Build(2);
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { Measure(1)->SetClefForRange(&op, nv::ctBass, 8000, 16000); }));
    EXPECT_EQ(Clefs(1), (ClefList{{8000, nv::ctBass}, {16000, nv::ctTreble}}));

    // A range over both clefs removes them and puts back the treble clef that was in force at its end.
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { Measure(1)->SetClefForRange(&op, nv::ctTenor, 4000, 20000); }));
    EXPECT_EQ(Clefs(1), (ClefList{{4000, nv::ctTenor}, {20000, nv::ctTreble}}));
}

TEST_F(MeasureClefsTest, ClefForRangeCountsAClefRightAfterItsEndAsInForceThere) {
    Build(2);
    Clef(1, 24000, nv::ctAlto);
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { Measure(1)->SetClefForRange(&op, nv::ctBass, 8000, 16000); }));
    // The alto clef is the first symbol beyond 16000, so it is what holds after the range: nothing to restore.
    EXPECT_EQ(Clefs(1), (ClefList{{8000, nv::ctBass}, {24000, nv::ctAlto}}));
}

TEST_F(MeasureClefsTest, ClefForRangeInsertsNothingWhenTheTypeIsInForce) {
    Build(2);
    nv::CScoreOperator& op = doc.m_operator;
    op.BeginOperation(0);
    EXPECT_EQ(Measure(1)->SetClefForRange(&op, nv::ctTreble, 0, -1), nullptr);
    EXPECT_EQ(Measure(1)->SetClefForRange(&op, nv::ctTreble, 8000, 16000), nullptr);
    op.FinishOperation();
    EXPECT_EQ(Clefs(1), ClefList{});
    EXPECT_EQ(Clefs(0), (ClefList{{0, nv::ctTreble}}));
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 0);
    // Without an operator nothing can be recorded or numbered: nothing happens.
    EXPECT_EQ(Measure(1)->SetClefForRange(nullptr, nv::ctBass, 0, -1), nullptr);
    EXPECT_EQ(Clefs(1), ClefList{});
}

TEST_F(MeasureClefsTest, BeginingClefChangesTheSharedClefOrGetsOneOfItsOwn) {
    Build(3);
    // Measure 1 inherits the first clef: changing it changes the row from the start.
    CClefChunk* changed = nullptr;
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { changed = Measure(1)->SetBeginingClef(&op, nv::ctBass); }));
    EXPECT_EQ(changed, first);
    EXPECT_EQ(first->GetClefType(), nv::ctBass);
    EXPECT_EQ(Clefs(1), ClefList{});

    // Measure 2 inherits a clef written inside measure 1: that clef changes, from where it stands.
    CClefChunk* alto = Clef(1, 16000, nv::ctAlto);
    ASSERT_EQ(Measure(2)->GetBeginingClef(), alto);
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { changed = Measure(2)->SetBeginingClef(&op, nv::ctTenor); }));
    EXPECT_EQ(changed, alto);
    EXPECT_EQ(alto->GetClefType(), nv::ctTenor);

    // The same type: nothing.
    EXPECT_EQ(Measure(2)->SetBeginingClef(&doc.m_operator, nv::ctTenor), alto);
}

TEST_F(MeasureClefsTest, BeginingClefOfAMeasureWithItsOwnClefAtZeroWritesANewClef) {
    Build(2);
    CClefChunk* own = Clef(1, 0, nv::ctBass);
    // Measure 1's beginning clef is its own: the one before ends with the first clef, so a clef is written.
    ASSERT_EQ(Measure(1)->GetBeginingClef(), own);
    ASSERT_EQ(Measure(0)->GetEndingClef(), first);
    CClefChunk* result = nullptr;
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { result = Measure(1)->SetBeginingClef(&op, nv::ctAlto); }));
    ASSERT_NE(result, nullptr);
    // Undo and redo made the objects anew: they are looked up again.
    EXPECT_EQ(Clefs(1), (ClefList{{0, nv::ctBass}, {0, nv::ctAlto}}));
    EXPECT_EQ(Measure(1)->GetBeginingClef()->GetClefType(), nv::ctAlto);
}

TEST_F(MeasureClefsTest, UselessClefsGoOnlyAtPositionZero) {
    Build(2);
    Clef(1, 0, nv::ctTreble);
    Clef(1, 10000, nv::ctTreble);
    Clef(1, 20000, nv::ctBass);
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { Measure(1)->RemoveUselessClefs(&op); }));
    // The clef at 0 repeats the treble clef in force and goes; the mid-measure treble clef stays.
    EXPECT_EQ(Clefs(1), (ClefList{{10000, nv::ctTreble}, {20000, nv::ctBass}}));
    EXPECT_EQ(Measure(1)->GetEndingClef()->GetClefType(), nv::ctBass);
}

TEST_F(MeasureClefsTest, UselessClefWalkGoesOnAfterTheSymbolBeforeARemoval) {
    Build(2);
    // An event in the begin zone comes before the clef at 0: the walk resumes after it.
    Event(1, -100);
    Clef(1, 0, nv::ctTreble);
    Clef(1, 12000, nv::ctBass);
    Clef(1, 20000, nv::ctBass);
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { Measure(1)->RemoveUselessClefs(&op); }));
    // A second clef of the same type away from 0 stays.
    EXPECT_EQ(Clefs(1), (ClefList{{12000, nv::ctBass}, {20000, nv::ctBass}}));
    EXPECT_EQ(Measure(1)->GetEndingClef(), Measure(1)->GetLastChunk(CClefChunk::kTag));
    // Without a measure before, the first clef of the row is in force and stays.
    doc.m_operator.BeginOperation(0);
    Measure(0)->RemoveUselessClefs(&doc.m_operator);
    doc.m_operator.FinishOperation();
    EXPECT_EQ(Clefs(0), (ClefList{{0, nv::ctTreble}}));
}

TEST_F(MeasureClefsTest, RowRemovesUselessClefsOfEveryMeasureAndRebuildsTheChain) {
    Build(4);
    Clef(1, 0, nv::ctTreble);
    Clef(2, 0, nv::ctBass);
    Clef(3, 0, nv::ctBass);
    nv::CStaff* row = part->GetSystemManager()->GetStaffRef(0);
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { row->RemoveUselessClefs(&op); }));
    EXPECT_EQ(Clefs(0), (ClefList{{0, nv::ctTreble}}));
    EXPECT_EQ(Clefs(1), ClefList{});
    EXPECT_EQ(Clefs(2), (ClefList{{0, nv::ctBass}}));
    EXPECT_EQ(Clefs(3), ClefList{});
    EXPECT_TRUE(row->IsClefRecalculationEnabled());
    EXPECT_EQ(Measure(1)->GetBeginingClef(), first);
    EXPECT_EQ(Measure(3)->GetBeginingClef(), Measure(2)->GetZeroClef());
}

TEST_F(MeasureClefsTest, KeySignatureForOneMeasureLeavesTheNextInTheOldKey) {
    Build(4);
    Key(0, 0, CKeySignatureChunk::kSharps);
    CKeySignatureChunk* result = nullptr;
    EXPECT_TRUE(CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) {
        result = Measure(1)->SetKeySignature(&op, 2, CKeySignatureChunk::kSharps, 1);
    }));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(KeyOf(0), std::make_tuple(0, 128, true));
    EXPECT_EQ(KeyOf(1), std::make_tuple(2, 128, true));
    EXPECT_EQ(KeyOf(2), std::make_tuple(0, 128, true));
    EXPECT_EQ(KeyOf(3), std::make_tuple(0, 128, false));
    EXPECT_TRUE(Measure(1)->GetKeySignature()->GetShowChange());
}

TEST_F(MeasureClefsTest, KeySignatureWithoutFlagGovernsTheFollowingMeasures) {
    Build(3);
    Key(0, 0, CKeySignatureChunk::kSharps);
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { Measure(1)->SetKeySignature(&op, 3, CKeySignatureChunk::kFlats, 0); }));
    EXPECT_EQ(KeyOf(1), std::make_tuple(3, 32, true));
    EXPECT_EQ(KeyOf(2), std::make_tuple(3, 32, false));

    // A key that starts in the measure is changed in place; with the flag, measure 2, which followed it, gets
    // the old key as its own.
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { Measure(1)->SetKeySignature(&op, 1, CKeySignatureChunk::kSharps, 1); }));
    EXPECT_EQ(KeyOf(1), std::make_tuple(1, 128, true));
    EXPECT_EQ(KeyOf(2), std::make_tuple(3, 32, true));

    // The key in force again: nothing is recorded.
    const int steps = doc.m_undo.GetUndoStackLength();
    doc.m_operator.BeginOperation(0);
    EXPECT_EQ(Measure(1)->SetKeySignature(&doc.m_operator, 1, CKeySignatureChunk::kSharps, 1),
              Measure(1)->GetKeySignature());
    doc.m_operator.FinishOperation();
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), steps);
}

TEST_F(MeasureClefsTest, KeySignatureInARowWithoutOne) {
    Build(2);
    EXPECT_TRUE(CheckEditRoundTrip(
        doc, [&](nv::CScoreOperator& op) { Measure(0)->SetKeySignature(&op, 4, CKeySignatureChunk::kFlats, 1); }));
    EXPECT_EQ(KeyOf(0), std::make_tuple(4, 32, true));
    // The measure after had no key to keep.
    EXPECT_EQ(KeyOf(1), std::make_tuple(4, 32, false));
}

TEST_F(MeasureClefsTest, SignaturesMoveToTheStartOfAnotherMeasure) {
    Build(3);
    Clef(1, 0, nv::ctBass);
    Key(1, 3, CKeySignatureChunk::kFlats);
    Event(1, 8000);
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { Measure(1)->MoveSignaturesTo(&op, Measure(2)); }));
    EXPECT_EQ(Clefs(1), ClefList{});
    EXPECT_EQ(Clefs(2), (ClefList{{0, nv::ctBass}}));
    EXPECT_EQ(KeyOf(2), std::make_tuple(3, 32, true));
    EXPECT_FALSE(std::get<2>(KeyOf(1)));
}

TEST_F(MeasureClefsTest, SignaturesStayWhenTheTargetHasItsOwn) {
    Build(3);
    Clef(1, 0, nv::ctBass);
    Key(1, 3, CKeySignatureChunk::kFlats);
    Clef(2, 0, nv::ctAlto);
    Key(2, 1, CKeySignatureChunk::kSharps);
    const Bytes before = SaveScoreBytes(doc.m_score);
    doc.m_operator.BeginOperation(0);
    Measure(1)->MoveSignaturesTo(&doc.m_operator, Measure(2));
    doc.m_operator.FinishOperation();
    EXPECT_EQ(SaveScoreBytes(doc.m_score), before);
}

TEST_F(MeasureClefsTest, HiddenClefMovesHidden) {
    Build(3);
    CClefChunk* bass = Clef(1, 0, nv::ctBass);
    bass->SetHiddenDirect(true);
    EXPECT_TRUE(
        CheckEditRoundTrip(doc, [&](nv::CScoreOperator& op) { Measure(1)->MoveSignaturesTo(&op, Measure(2)); }));
    CClefChunk* moved = Measure(2)->GetZeroClef();
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(moved->IsHidden());
    EXPECT_EQ(moved->GetClefType(), nv::ctBass);
}

TEST_F(MeasureClefsTest, ClefAndKeyWidths) {
    Build(2);
    Key(0, 2, CKeySignatureChunk::kSharps);
    const int size = 600;
    // A clef is 7/2 line distances wide; a key (count + naturals) line distances plus a half.
    EXPECT_EQ(Measure(0)->GetClefSize(size), 2100);
    EXPECT_EQ(Measure(1)->GetClefSize(size), 2100);
    EXPECT_EQ(Measure(0)->GetKeySize(size, false), 2 * size + size / 2);
    EXPECT_EQ(Measure(1)->GetKeySize(size, false), 0);
    EXPECT_EQ(Measure(1)->GetKeySize(size, true), 2 * size + size / 2);
    // At 1 the clef is drawn only in the measure that holds it.
    doc.SetPropertyValue_int(8254, 1);
    EXPECT_EQ(Measure(0)->GetClefSize(size), 2100);
    EXPECT_EQ(Measure(1)->GetClefSize(size), 0);

    CAtomTestDocument empty;
    nv::CPart* bare = empty.AddPart(1, 1);
    CMeasure* measure = bare->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    EXPECT_EQ(measure->GetClefSize(size), 0);
    EXPECT_EQ(measure->GetKeySize(size, true), 0);
}

TEST_F(MeasureClefsTest, TablaturePitchFromTheClefOrTheStandardTuning) {
    Build(1);
    // A five-line staff without a tablature clef: the standard tuning an octave down.
    EXPECT_EQ(Measure(0)->GetMidiPitchForTabulature(0, 3), 52 - 12 + 3);
    nv::COpClefChg::DoIt(first, nv::ctTabulature);
    first->SetMidiPitchForTabulatureStringDirect(1, 50);
    EXPECT_EQ(Measure(0)->GetMidiPitchForTabulature(1, 2), 52);
    // A string the clef has no tuning for and the standard tuning has none either: pitch 0 plus the fret.
    EXPECT_EQ(Measure(0)->GetMidiPitchForTabulature(40, 2), 2);
}

TEST_F(MeasureClefsTest, BeginingClefForAMeasureThatTakesOverAndClefReferences) {
    Build(2);
    CClefChunk* bass = Clef(0, 16000, nv::ctBass);
    nv::CVerticalEventChunk* ve = Event(0, 20000);
    Measure(0)->SetupClefAndSignaturesinVEs();
    ASSERT_EQ(ve->GetOwnClef(), bass);

    Measure(1)->InsertBeginingClef(bass, doc.m_IDGen.GetNewID());
    CClefChunk* copy = Measure(1)->GetZeroClef();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetClefType(), nv::ctBass);
    EXPECT_EQ(Measure(1)->GetBeginingClef(), copy);
    EXPECT_EQ(Measure(1)->GetEndingClef(), copy);

    EXPECT_TRUE(Measure(0)->RemoveClefReferences(bass));
    EXPECT_EQ(ve->GetOwnClef(), nullptr);
    ve->SetClef(first);
    EXPECT_FALSE(Measure(0)->RemoveClefReferences(bass));
    EXPECT_EQ(ve->GetOwnClef(), first);
}

} // namespace
} // namespace nvtest
