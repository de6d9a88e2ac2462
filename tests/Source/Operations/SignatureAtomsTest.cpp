// The clef, signature, barline and jump atoms: each through the undo round trip of the harness; the model's
// removals, whose undo re-creates the object in its default state and then restores what the property atoms
// recorded; the runs of bars a new or deleted time signature takes; joined drags; targets that are gone.
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nv;

namespace nvtest {
namespace signature_atoms_test {
namespace {

// One part of two rows and four bars. Row 0: a treble clef at the start of bar 0, a C clef (mezzo-soprano) at
// 10000 in bar 1, two sharps from bar 0 and three flats from bar 2. Row 1: a tablature clef tuned 40 45. Bars 0
// and 1 in 4/4, bars 2 and 3 in 3/4. The barline after bar 1 holds a Segno.
struct CScene {
    // The DoIt forms change the model without recording, so a test starts with this scene in place
    // and an empty undo list. Most symbols are inserted in their default state first and then
    // changed, because the insertion takes no type, count or meter.
    CScene() {
        part = doc.AddPart(2, 4);
        manager = part->GetSystemManager();
        treble = COpClefIns::DoIt(M(0, 0), 0, NewID());
        cClef = COpClefIns::DoIt(M(1, 0), 10000, NewID());
        COpClefChg::DoIt(cClef, ctMezzoSoprano);
        tab = COpClefIns::DoIt(M(0, 1), 0, NewID());
        COpClefChg::DoIt(tab, ctTabulature);
        // Strings count from 0, so these two calls give the tuning 40 45.
        COpClefTabStringPitch::DoIt(tab, 0, 40);
        COpClefTabStringPitch::DoIt(tab, 1, 45);
        sharps = COpKeySignatureIns::DoIt(M(0, 0), NewID());
        COpKeySignatureChg::DoIt(sharps, 2, CKeySignatureChunk::kSharps, false);
        flats = COpKeySignatureIns::DoIt(M(2, 0), NewID());
        COpKeySignatureChg::DoIt(flats, 3, CKeySignatureChunk::kFlats, true);
        // The signature of bar 0 is not inserted here: it is there as soon as the part has been
        // added.
        common = Bar(0)->GetTimeSignature();
        // Inserting at bar 2 also takes bar 3, since a signature holds until the next one; bars 0
        // and 1 stay with the first signature.
        waltz = COpTimeSignatureIns::DoIt(Bar(2), NewID());
        COpTimeSignatureChg::DoIt(waltz, 3, 4, true);
        barline = Bar(1)->GetEndBarline();
        segno = new CJumpChunk(NewID(), rtSegno);
        segno->InsertSelfToBarline(barline);
    }

    unsigned NewID() { return doc.m_IDGen.GetNewID(); }
    CSystem* Bar(int b) { return manager->GetSystemRef(static_cast<size_t>(b)); }
    // The bar comes first and the row second, both from 0: M(0, 1) is the second row of the first
    // bar.
    CMeasure* M(int bar, int row) { return Bar(bar)->GetMeasureRef(row); }

    // The document holds the score, and the pointers below only refer into it. A pointer goes
    // stale once its object is deleted, and an undo creates a new object instead of reviving the
    // old one, so tests look it up again by its id.
    CAtomTestDocument doc;
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
    CClefChunk* treble = nullptr;
    CClefChunk* cClef = nullptr;
    CClefChunk* tab = nullptr;
    CKeySignatureChunk* sharps = nullptr;
    CKeySignatureChunk* flats = nullptr;
    CTimeSignatureChunk* common = nullptr;
    CTimeSignatureChunk* waltz = nullptr;
    CBarlineChunk* barline = nullptr;
    CJumpChunk* segno = nullptr;
};

TEST(SignatureAtomsTest, TheSceneIsWhatTheRowsAndBarsSay) {
    CScene s;
    // The C clef stands inside bar 1, at 10000, so this bar begins under the treble clef and ends
    // under the C clef; from bar 2 on, the C clef also holds at the start.
    EXPECT_EQ(s.M(1, 0)->GetBeginingClef(), s.treble);
    EXPECT_EQ(s.M(1, 0)->GetEndingClef(), s.cClef);
    EXPECT_EQ(s.M(3, 0)->GetBeginingClef(), s.cClef);
    EXPECT_EQ(s.M(1, 0)->GetKeySignature(), s.sharps);
    EXPECT_EQ(s.M(3, 0)->GetKeySignature(), s.flats);
    EXPECT_EQ(s.flats->GetPrevKeySignature(), s.sharps);
    EXPECT_EQ(s.Bar(1)->GetTimeSignature(), s.common);
    EXPECT_EQ(s.Bar(3)->GetTimeSignature(), s.waltz);
    // A quarter lasts 43008 units, so 3/4 gives 3 x 43008 = 129024.
    EXPECT_EQ(s.waltz->GetTimeDuration(), 129024);
}

TEST(SignatureAtomsTest, EveryAtomPassesTheUndoRoundTrip) {
    struct Case {
        const char* what;
        // A function instead of a finished atom, because the atom has to be built from the live
        // objects of the scene made for its own case.
        std::function<CAtomOperation*(CScene&)> make;
        bool changesBytes = true;
    };
    // Some deletions first insert their object with DoIt, which makes sure that it is in the
    // default state a lone deletion can restore. The pitch for string 4 goes past the two stored
    // strings, so its undo must also bring the list back to its old length. The insertions take
    // their id when the atom is made, so undo and redo keep using the same one.
    const Case cases[] = {
        {"change a clef's type", [](CScene& s) { return new COpClefChg(s.cClef, ctAlto); }},
        {"insert a clef", [](CScene& s) { return new COpClefIns(s.M(2, 0), 5000, s.doc.m_operator.GetNewID()); }},
        // A deletion alone re-creates the object in its default state on undo: the objects deleted here are in
        // it (the model's removals record the rest first, tested below).
        {"delete a clef", [](CScene& s) { return new COpClefDel(s.treble); }},
        {"tune a string", [](CScene& s) { return new COpClefTabStringPitch(s.tab, 1, 47); }},
        {"tune a string past the stored ones", [](CScene& s) { return new COpClefTabStringPitch(s.tab, 4, 60); }},
        {"tune a string of a clef in standard tuning",
         [](CScene& s) { return new COpClefTabStringPitch(s.treble, 2, 62); }},
        {"change a key",
         [](CScene& s) { return new COpKeySignatureChg(s.sharps, 5, CKeySignatureChunk::kFlats, true); }},
        {"insert a key", [](CScene& s) { return new COpKeySignatureIns(s.M(1, 0), s.doc.m_operator.GetNewID()); }},
        {"insert a key on the second row",
         [](CScene& s) { return new COpKeySignatureIns(s.M(2, 1), s.doc.m_operator.GetNewID()); }},
        {"delete a key",
         [](CScene& s) { return new COpKeySignatureDel(COpKeySignatureIns::DoIt(s.M(3, 0), s.NewID())); }},
        {"delete the first key of a row",
         [](CScene& s) { return new COpKeySignatureDel(COpKeySignatureIns::DoIt(s.M(1, 1), s.NewID())); }},
        {"change a time signature", [](CScene& s) { return new COpTimeSignatureChg(s.waltz, 6, 8, false); }},
        {"change to alla breve", [](CScene& s) { return new COpTimeSignatureChg(s.common, 2, 0, true); }},
        {"insert a time signature",
         [](CScene& s) { return new COpTimeSignatureIns(s.Bar(3), s.doc.m_operator.GetNewID()); }},
        {"insert a time signature inside the first run",
         [](CScene& s) { return new COpTimeSignatureIns(s.Bar(1), s.doc.m_operator.GetNewID()); }},
        {"delete a time signature",
         [](CScene& s) { return new COpTimeSignatureDel(COpTimeSignatureIns::DoIt(s.Bar(3), s.NewID())); }},
        {"change a barline's type", [](CScene& s) { return new COpBarlineParam(s.barline, bpType, btRepeatEnd); }},
        {"hide a barline", [](CScene& s) { return new COpBarlineParam(s.barline, bpHidden, 1); }},
        {"ask for a page break", [](CScene& s) { return new COpBarlineParam(s.barline, bpBreak, 1); }},
        {"change a repeat count", [](CScene& s) { return new COpBarlineParam(s.barline, bpRepeatCount, 5); }},
        {"start endings", [](CScene& s) { return new COpBarlineAltRepeatNum(s.barline, 0x3); }},
        {"close an ending", [](CScene& s) { return new COpBarlineAltRepeatEnd(s.barline, true); }},
        {"insert a jump sign",
         [](CScene& s) { return new COpJumpSymbolIns(s.barline, s.doc.m_operator.GetNewID(), rtCoda); }},
        {"delete a jump sign", [](CScene& s) { return new COpJumpSymbolDel(s.segno); }},
        {"move a jump sign", [](CScene& s) { return new COpJumpSymbolPos(s.segno, -200, 0x08800A00); }},
        // Deletions record present values first: the model's removals do, and these atoms leave the bytes alone.
        {"record a clef's present type", [](CScene& s) { return new COpClefChg(s.cClef, ctMezzoSoprano); }, false},
        {"record a present pitch", [](CScene& s) { return new COpClefTabStringPitch(s.tab, 0, 40); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so that no case sees the changes, ids or undo steps of
        // another.
        CScene s;
        RoundTripOptions options;
        options.expectChange = c.changesBytes;
        // The make function runs before the harness is entered, so whatever it inserts with DoIt
        // belongs to the starting state and not to the change under test.
        EXPECT_TRUE(CheckAtomRoundTrip(s.doc, c.make(s), options));
    }
}

TEST(SignatureAtomsTest, DeletingACClefAndUndoingGivesType3AndTheSameId) {
    CScene s;
    // Read now, because the clef is deleted by the removal and its pointer must not be used
    // afterwards.
    const unsigned id = s.cClef->GetID();
    CMeasure* measure = s.M(1, 0);
    // Hidden is not the default state, so the undo has something to restore beyond the type. It is
    // set directly and therefore leaves no step of its own.
    s.cClef->SetHiddenDirect(true);
    RoundTripOptions options;
    options.stringId = IDS_DELETE_CLEF;
    EXPECT_TRUE(CheckEditRoundTrip(
        s.doc, [&](CScoreOperator& op) { EXPECT_TRUE(s.cClef->Remove(&op, nullptr)); }, options));
    // The round trip ends with the edit applied, so the clef is gone at this point and the later
    // bars have fallen back to the treble clef.
    EXPECT_EQ(measure->FindChunkByID(id), nullptr);
    EXPECT_EQ(s.M(3, 0)->GetBeginingClef(), s.treble);

    // The step: the type back to treble, shown, then the deletion; its undo re-creates a treble clef under the
    // same id and position, and the inverses after it restore the type and the visibility.
    const auto* step = dynamic_cast<const CMultiOperation*>(s.doc.m_undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    // A single undo reverts the whole step: the deletion first, as the last atom, and then the
    // recorded properties, which need the object to exist again.
    ASSERT_TRUE(s.doc.m_undo.Undo());
    // Looked up by id because the re-created clef is a new object; s.cClef still points to the
    // deleted one.
    auto* back = dynamic_cast<CClefChunk*>(measure->FindChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetClefType(), ctMezzoSoprano);
    EXPECT_EQ(back->GetLogicalPos(), 10000);
    EXPECT_TRUE(back->IsHidden());
    // The later bars must be linked to the new object as well, not just the bar that holds it.
    EXPECT_EQ(s.M(3, 0)->GetBeginingClef(), back);
    EXPECT_EQ(back->GetLetterPitchForStaffPitch(32770), 35);
}

TEST(SignatureAtomsTest, RemovalsRestoreEverythingTheyRecordedOnUndo) {
    struct Case {
        const char* what;
        unsigned stringId;
        // Runs outside the recorded edit, to give the object properties that differ from its
        // default state. Without them a removal that failed to record something could still pass.
        std::function<void(CScene&)> prepare;
        std::function<bool(CScene&, CScoreOperator&)> remove;
    };
    const Case cases[] = {
        {"tablature clef with its tuning", IDS_DELETE_CLEF, [](CScene&) {},
         [](CScene& s, CScoreOperator& op) { return s.tab->Remove(&op, nullptr); }},
        {"hidden key signature", IDS_CHANGE_KEY_SIGNATURE, [](CScene& s) { s.flats->SetHiddenDirect(true); },
         [](CScene& s, CScoreOperator& op) { return s.flats->Remove(&op, nullptr); }},
        {"time signature", IDS_CHANGE_TIME_SIGNATURE, [](CScene&) {},
         [](CScene& s, CScoreOperator& op) { return s.waltz->Remove(&op, nullptr); }},
        {"hidden alla breve", IDS_CHANGE_TIME_SIGNATURE,
         [](CScene& s) {
             // Alla breve is stored as 2 over 0, so the undo has to bring back the 0 itself and
             // not a denominator with the same length.
             s.waltz->Set(2, 0, false);
             s.waltz->SetHiddenDirect(true);
         },
         [](CScene& s, CScoreOperator& op) { return s.waltz->Remove(&op, nullptr); }},
        {"moved and hidden jump sign", IDS_DELETE_JUMP_SYMBOL,
         [](CScene& s) {
             s.segno->SetPosDirect(150, 0x08800600);
             s.segno->SetHiddenDirect(true);
         },
         [](CScene& s, CScoreOperator& op) { return s.segno->Remove(&op, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScene s;
        // Has to come before the round trip, since the state at its start is the one that the undo
        // must reach.
        c.prepare(s);
        RoundTripOptions options;
        options.stringId = c.stringId;
        bool removed = false;
        // The edit returns nothing to the harness, so the result of the removal is carried out
        // through a captured variable and checked afterwards.
        EXPECT_TRUE(CheckEditRoundTrip(
            s.doc, [&](CScoreOperator& op) { removed = c.remove(s, op); }, options));
        EXPECT_TRUE(removed);
    }
}

TEST(SignatureAtomsTest, ANewTimeSignatureTakesTheRunAndItsDeletionGivesItBack) {
    CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 5);
    CSystemManager* manager = part->GetSystemManager();
    auto bar = [&](int b) { return manager->GetSystemRef(static_cast<size_t>(b)); };
    CTimeSignatureChunk* waltz = bar(0)->GetTimeSignature();
    // Changes the part's first signature in place, so all five bars are in 3/4 until the next
    // insertion takes the last one.
    ASSERT_TRUE(waltz->Set(3, 4, true));
    // A 2/4 bar at the end, so that the run of 3/4 stops before it.
    CTimeSignatureChunk* last = COpTimeSignatureIns::DoIt(bar(4), doc.m_IDGen.GetNewID());
    ASSERT_TRUE(last->Set(2, 4, true));

    const unsigned id = doc.m_operator.GetNewID();
    // Leaves the insertion applied, so the checks below see the state after a redo.
    ASSERT_TRUE(CheckAtomRoundTrip(doc, new COpTimeSignatureIns(bar(2), id)));
    CTimeSignatureChunk* inserted = bar(2)->GetTimeSignature();
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetID(), id);
    // The new signature takes bars 2 and 3 and stops before bar 4, which has its own; bars 0 and 1
    // keep the old one.
    EXPECT_EQ(bar(3)->GetTimeSignature(), inserted);
    EXPECT_EQ(bar(4)->GetTimeSignature(), last);
    EXPECT_EQ(bar(1)->GetTimeSignature(), waltz);
    // An inserted signature starts as 4/4 and does not copy the 3/4 it replaces: 4 x 43008 =
    // 172032.
    EXPECT_EQ(inserted->GetTimeDuration(), 172032);

    ASSERT_TRUE(doc.m_undo.Undo());
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(bar(b)->GetTimeSignature(), waltz) << b;
    // The signature keeps its own list of bars beside the pointer in each bar, and both must
    // agree. Four entries mean that bars 2 and 3 came back without being listed twice.
    EXPECT_EQ(waltz->GetSystems().size(), 4u);
    EXPECT_EQ(bar(4)->GetTimeSignature(), last);

    // Deleting the first signature of a part leaves its bars without one.
    COpTimeSignatureDel::DoIt(waltz);
    // There is no earlier signature whose run could be extended over bars 0 to 3, so they get a
    // null pointer. The deletion has also made waltz stale; it serves only as an old address from
    // here on.
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ(bar(b)->GetTimeSignature(), nullptr) << b;
    EXPECT_EQ(bar(4)->GetTimeSignature(), last);
}

TEST(SignatureAtomsTest, TheStoredDenominatorZeroComesBackOnUndo) {
    CScene s;
    ASSERT_TRUE(s.common->Set(2, 0, true));
    ASSERT_TRUE(CheckAtomRoundTrip(s.doc, new COpTimeSignatureChg(s.common, 6, 8, false)));
    EXPECT_EQ(s.common->GetDenominator(), 8);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.common->GetNumerator(), 2);
    EXPECT_EQ(s.common->GetDenominator(), 0);
    EXPECT_TRUE(s.common->GetShowChange());
    // With the stored 0 the beat is a half note: 2 x 43008 = 86016.
    EXPECT_EQ(s.common->GetBeatTimeDuration(), 86016);

    // A zero numerator is refused by the atom as by the signature: nothing is recorded.
    const int steps = s.doc.m_undo.GetUndoStackLength();
    // The refused atom leaves the step empty, and finishing drops an empty step, so the undo
    // length stays as it was.
    s.doc.m_operator.BeginOperation(IDS_CHANGE_TIME_SIGNATURE);
    EXPECT_FALSE(s.doc.m_operator.ExecuteAtom(new COpTimeSignatureChg(s.common, 0, 4, true)));
    s.doc.m_operator.FinishOperation();
    EXPECT_EQ(s.doc.m_undo.GetUndoStackLength(), steps);
    EXPECT_EQ(s.common->GetNumerator(), 2);
    // A denominator of 0 is allowed, as 2 over 0 shows above, so it is the numerator of 0 that
    // causes the refusal.
    EXPECT_FALSE(COpTimeSignatureChg::DoIt(s.common, 0, 0, true));
}

TEST(SignatureAtomsTest, ThreeDragsOfAJumpSignAreOneAtom) {
    CScene s;
    // The starting position is kept for the last two checks, since the drags overwrite it.
    const int x = s.segno->GetOffset();
    const int y = s.segno->GetVerticalPos();
    RoundTripOptions options;
    options.stringId = IDS_PASTE;
    EXPECT_TRUE(CheckEditRoundTrip(
        s.doc,
        [&](CScoreOperator& op) {
            // Each call hands its own atom to the operator inside the same bracket. Each starts
            // where the one before ended, so they join: the old position of the first stays, and
            // the new one becomes that of the last, 30 and y + 768.
            s.segno->SetPos(&op, 10, y + 256);
            s.segno->SetPos(&op, 20, y + 512);
            s.segno->SetPos(&op, 30, y + 768);
        },
        options));
    const auto* step = dynamic_cast<const CMultiOperation*>(s.doc.m_undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->GetCount(), 1);
    const auto* move = dynamic_cast<const COpJumpSymbolPos*>(step->GetOperation(0));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetNewX(), 30);
    EXPECT_EQ(move->GetNewY(), y + 768);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    // The undo goes straight to the start and does not stop at the positions of the first two
    // drags.
    EXPECT_EQ(s.segno->GetOffset(), x);
    EXPECT_EQ(s.segno->GetVerticalPos(), y);
}

TEST(SignatureAtomsTest, ModelMethodsThatDoNotRecordChangeAtOnce) {
    CScene s;
    // Without an undo list the model methods take the direct way, and no bracket is needed. With a
    // recording operator, an atom outside a bracket would be refused.
    CScoreOperator plain(&s.doc, nullptr, &s.doc.m_IDGen);
    s.cClef->SetClefType(&plain, ctBass);
    EXPECT_EQ(s.cClef->GetClefType(), ctBass);
    s.tab->SetMidiPitchForTabulatureString(&plain, 3, 55);
    // Only strings 0 and 1 were stored, so setting string 3 lengthens the list to four and fills
    // string 2 with 0.
    EXPECT_EQ(s.tab->GetStringPitches(), (std::vector<int>{40, 45, 0, 55}));
    CClefChunk* inserted = CClefChunk::InsertClef(&plain, s.M(3, 1), 20000, 4242);
    ASSERT_NE(inserted, nullptr);
    // The id passed in is used as it stands; the insertion does not draw one from the generator.
    EXPECT_EQ(inserted->GetID(), 4242u);
    inserted->MoveTo(&plain, -10);
    // The position is limited from below: -10 ends up at 1, not at 0.
    EXPECT_EQ(inserted->GetLogicalPos(), 1);
    s.sharps->Set(&plain, 4, CKeySignatureChunk::kSharps, true);
    EXPECT_EQ(s.sharps->GetCount(), 4);
    CKeySignatureChunk* key = CKeySignatureChunk::InsertKeySignature(&plain, 4343, s.M(1, 1));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetID(), 4343u);
    // The key was inserted in bar 1 and runs on to bar 3, because the second row has no other key
    // to stop it.
    EXPECT_EQ(s.M(3, 1)->GetKeySignature(), key);
    s.waltz->SetNumDenom(&plain, 6, 8, true);
    // The beat of 6/8 is an eighth, half of 43008.
    EXPECT_EQ(s.waltz->GetBeatTimeDuration(), 21504);
    CTimeSignatureChunk* signature = CTimeSignatureChunk::InsertTimeSignature(&plain, s.Bar(3), 4444);
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->GetID(), 4444u);
    s.barline->SetProperty(&plain, bpRepeatCount, 6);
    EXPECT_EQ(s.barline->GetRepeatCount(), 6);
    EXPECT_TRUE(s.cClef->Remove(&plain, nullptr));
    EXPECT_EQ(s.M(1, 0)->GetEndingClef(), s.treble);
    EXPECT_TRUE(key->Remove(&plain, nullptr));
    // No earlier key exists on this row, so nothing takes over and the pointer becomes null.
    EXPECT_EQ(s.M(3, 1)->GetKeySignature(), nullptr);
    EXPECT_EQ(s.doc.m_undo.GetUndoStackLength(), 0);
}

TEST(SignatureAtomsTest, TargetsThatAreGoneRefuseTheAtom) {
    CScene s;
    // Only ids are needed here: the constructors that take raw ids look nothing up, so a missing
    // target shows when the atom is executed and not when it is built.
    const unsigned partId = s.part->GetID();
    const unsigned barlineId = s.barline->GetID();
    std::vector<CAtomOperation*> atoms = {
        new COpBarlineParam(partId, 999999, 1, 2, bpType),
        new COpBarlineAltRepeatNum(partId, 999999, 1, 0),
        new COpBarlineAltRepeatEnd(partId, 999999, true, false),
        new COpJumpSymbolDel(partId, barlineId, 999999, rtCoda),
        new COpJumpSymbolPos(partId, barlineId, 999999, 0, 1, 0, 1),
        // A kind the flag arrays cannot hold, and an id the barline already holds.
        new COpJumpSymbolIns(partId, barlineId, 999998, static_cast<RepeatType>(13)),
        new COpJumpSymbolIns(partId, barlineId, s.segno->GetID(), rtCoda),
        new COpBarlineParam(999999, barlineId, 1, 2, bpType),
    };
    // The saved score is compared after all refusals, which also catches an atom that changes
    // something before it returns false.
    const Bytes before = SaveScoreBytes(s.doc.m_score);
    for (CAtomOperation* atom : atoms) {
        // Each atom gets an open bracket. Outside one it would be refused whatever its target, and
        // the test would prove nothing about the path.
        s.doc.m_operator.BeginOperation(IDS_PASTE);
        EXPECT_FALSE(s.doc.m_operator.ExecuteAtom(atom));
        s.doc.m_operator.FinishOperation();
    }
    EXPECT_EQ(SaveScoreBytes(s.doc.m_score), before);

    // A key or clef path whose symbol is gone.
    COpKeySignatureChg change(s.flats, 1, CKeySignatureChunk::kSharps, false);
    COpClefChg clefChange(s.cClef, ctBass);
    // These two atoms live on the stack and are executed directly, without an operator to give
    // them the document, so the score must be set by hand. They are built before the deletions
    // because their constructors read the live symbols.
    change.SetScore(&s.doc.m_score);
    clefChange.SetScore(&s.doc.m_score);
    COpKeySignatureDel::DoIt(s.flats);
    COpClefDel::DoIt(s.cClef);
    // Drops the addresses stored at construction, which now belong to deleted symbols. Execute
    // then has to resolve the path by its ids, finds no symbol and returns false.
    change.ForgetPointers();
    clefChange.ForgetPointers();
    EXPECT_FALSE(change.Execute());
    EXPECT_FALSE(clefChange.Execute());
}

} // namespace
} // namespace signature_atoms_test
} // namespace nvtest
