// The stem and note atoms and the model methods that run them: each through the undo round trip of the harness,
// the voice a created stem keeps, joins of note parameters, targets that are gone, and the direct changes.
#include "Source/Operations/StemNoteAtoms.h"

#include "Source/IO/ENFRecordTags.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace nv;

namespace nvtest {
namespace stem_note_atoms_test {
namespace {

using Level = CScoreAtomOperation::PathLevel;

// Neighbouring constants lie 2 apart and are all distinct, so a check after several pitch changes
// can tell which of them took effect.
constexpr int kC4 = 0x87FFE;
constexpr int kE4 = 0x88000;
constexpr int kG4 = 0x88002;
constexpr int kB4 = 0x88004;

// A score with one part of two rows and two bars. Measure (bar 1, row 0) holds a vertical event at 4000 with a
// stem (C4 and E4) in slot 0 and a rest in slot 2, and an empty stem in an event at 9000.
struct CScene {
    // Everything is built with the static DoIt functions or the operator without an undo manager,
    // so a new scene has an empty undo stack. Tests that check CanUndo count on that.
    CScene() {
        part = doc.AddPart(2, 2);
        manager = part->GetSystemManager();
        measure = manager->GetSystemRef(1)->GetMeasureRef(0);
        // The cast is unchecked and holds only because the tag passed to DoIt names the same
        // class. Change the two together.
        event = static_cast<CVerticalEventChunk*>(
            COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, doc.m_IDGen.GetNewID(), measure, 4000, 0));
        // The slot is passed in a variable that is set again before each call, so nothing a call
        // may leave in it reaches the next one. Slots 0 and 2 end up taken and slot 1 stays free,
        // which the tests that ask for the first free slot need.
        int voice = 0;
        stem = static_cast<CStemChunk*>(
            COpStemIns::DoIt(event, voice, CStemChunk::kTag, ENF_DURATION_QUARTER, doc.m_IDGen.GetNewID()));
        voice = 2;
        rest = static_cast<CRestChunk*>(
            COpStemIns::DoIt(event, voice, CRestChunk::kTag, ENF_DURATION_HALF, doc.m_IDGen.GetNewID()));
        c = CNoteChunk::Create(&plain, stem, kC4);
        e = CNoteChunk::Create(&plain, stem, kE4);
        other = static_cast<CVerticalEventChunk*>(
            COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, doc.m_IDGen.GetNewID(), measure, 9000, 0));
        voice = 0;
        empty = static_cast<CStemChunk*>(
            COpStemIns::DoIt(other, voice, CStemChunk::kTag, ENF_DURATION_EIGHTH, doc.m_IDGen.GetNewID()));
    }

    // The document must stay declared ahead of the operator: members are initialised in
    // declaration order, and the operator's initialiser takes the addresses of the document and
    // its id generator.
    CAtomTestDocument doc;
    // Changes without undo, with the document's ids.
    CScoreOperator plain{&doc, nullptr, &doc.m_IDGen};
    // These pointers own nothing and are not reset when a test deletes an object or undoes its
    // creation. After such a step, find the object again by id or slot.
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
    CMeasure* measure = nullptr;
    CVerticalEventChunk* event = nullptr;
    CVerticalEventChunk* other = nullptr;
    CStemChunk* stem = nullptr;
    CStemChunk* empty = nullptr;
    CRestChunk* rest = nullptr;
    CNoteChunk* c = nullptr;
    CNoteChunk* e = nullptr;
};

// The table holds factories instead of finished atoms, because an atom points into a scene and
// each case gets a scene of its own.
TEST(StemNoteAtomsTest, EveryAtomPassesTheUndoRoundTrip) {
    struct Case {
        const char* what;
        std::function<CAtomOperation*(CScene&)> make;
    };
    const Case cases[] = {
        {"insert a stem",
         [](CScene& s) {
             // Slot 1 is the one gap between the chord in slot 0 and the rest in slot 2, so this
             // explicit request can be granted.
             return new COpStemIns(s.event, 1, CStemChunk::kTag, ENF_DURATION_EIGHTH, s.doc.m_operator.GetNewID());
         }},
        {"insert a rest",
         [](CScene& s) {
             // A voice of -1 asks for the first free slot, here 1. This runs the case where the
             // atom learns its slot only on execution.
             return new COpStemIns(s.event, -1, CRestChunk::kTag, ENF_DURATION_16TH, s.doc.m_operator.GetNewID());
         }},
        {"delete a stem with its notes", [](CScene& s) { return new COpStemDel(s.empty); }},
        {"delete a rest", [](CScene& s) { return new COpStemDel(s.rest); }},
        {"change the articulation",
         [](CScene& s) {
             // The record is a copy: the stem keeps its old articulation until the atom runs, so
             // the atom has a real difference to apply and take back.
             CStemArticulation record = s.stem->GetArticulation();
             record.Insert(atAccent, true);
             return new COpStemArticulationChg(s.stem, record);
         }},
        {"change the stem length", [](CScene& s) { return new COpStemHeight(s.stem, -1024); }},
        {"insert a note", [](CScene& s) { return new COpNoteIns(s.stem, s.doc.m_operator.GetNewID()); }},
        // The inverse makes the note anew with default values (the atoms that a deletion records first give
        // back the rest), so the note deleted here has them.
        {"delete a note", [](CScene& s) { return new COpNoteDel(s.stem->CreateNote(s.doc.m_IDGen.GetNewID())); }},
        {"change a pitch", [](CScene& s) { return new COpNoteParam(s.c, COpNoteParam::ptPitch, kB4); }},
        {"change a pitch alone", [](CScene& s) { return new COpNoteParam(s.c, COpNoteParam::ptPitchRaw, kG4); }},
        {"change an accidental", [](CScene& s) { return new COpNoteParam(s.c, COpNoteParam::ptAccidental, 0x84); }},
        {"change a velocity", [](CScene& s) { return new COpNoteParam(s.e, COpNoteParam::ptBaseVelocity, 20); }},
        {"change a notehead", [](CScene& s) { return new COpNoteParam(s.e, COpNoteParam::ptNotehead, 3); }},
        {"move a note to another stem", [](CScene& s) { return new COpNoteHeadChgStem(s.e, s.empty); }},
    };
    for (const Case& c : cases) {
        // A new scene for each case: a round trip changes the document, and the next case expects
        // both stems, the rest and both notes in their starting state.
        CScene scene;
        EXPECT_TRUE(CheckAtomRoundTrip(scene.doc, c.make(scene))) << c.what;
    }
}

// Here the model's own methods choose which atoms to record, so a case may put several into one
// step. The round trip then also covers the order in which they are undone.
TEST(StemNoteAtomsTest, ModelEditsPassTheUndoRoundTrip) {
    struct Case {
        const char* what;
        // The operator comes from the harness, so whatever the edit does through it is recorded.
        // The preparation gets no operator, and cases that need none leave it out and keep the
        // empty default.
        std::function<void(CScene&, CScoreOperator&)> edit;
        // Unrecorded changes to the scene before the round trip starts.
        std::function<void(CScene&)> prepare = [](CScene&) {};
    };
    const Case cases[] = {
        {"create a stem and a chord",
         [](CScene& s, CScoreOperator& op) {
             // Create answers a base type, so the cast also checks that a stem was made. A failed
             // ASSERT returns from this lambda alone; the round trip around it goes on.
             auto* stem = dynamic_cast<CStemChunk*>(CStemChunk::Create(&op, s.event, -1, ENF_DURATION_HALF));
             ASSERT_NE(stem, nullptr);
             EXPECT_EQ(stem->GetVoice(), 1);
             CNoteChunk::Create(&op, stem, kG4);
             CNoteChunk::Create(&op, stem, kB4);
         }},
        {"add the other stem's notes", [](CScene& s, CScoreOperator& op) { s.empty->CloneNotesFrom(&op, s.stem); }},
        {"raise a note and sharpen it",
         [](CScene& s, CScoreOperator& op) {
             s.c->SetPitch(&op, kG4, false);
             s.c->ChangeAccidental(&op, ACC_SHARP);
         }},
        {"set the velocity of a grace note",
         [](CScene& s, CScoreOperator& op) {
             // On a grace event the velocity reads back raised by a quarter: 60 comes back as 60 *
             // 5 / 4 = 75, the same ratio as the 64 that plays as 80 further down.
             s.c->SetVelocity(&op, 60);
             EXPECT_EQ(s.c->GetVelocity(), 75);
         },
         [](CScene& s) { s.event->SetGraceTypeDirect(GRACE_ACCIACCATURA); }},
        {"set a notehead", [](CScene& s, CScoreOperator& op) { s.e->SetNotehead(&op, 2); }},
        {"put a turn below", [](CScene& s, CScoreOperator& op) { s.stem->InsertArticulation(&op, atTurn, false); }},
        {"turn the stem down and lengthen it",
         [](CScene& s, CScoreOperator& op) {
             // Two lengths in a row for one stem, both negative, so the stem points down after
             // each. Undo has to pass over -1792 and give back the length from before the first
             // call.
             s.stem->SetHeight(&op, -1792);
             s.stem->SetHeight(&op, -2048);
             EXPECT_TRUE(s.stem->IsStemDown());
         }},
        {"move a note to another stem", [](CScene& s, CScoreOperator& op) { s.c->ChangeStem(&op, s.empty); }},
    };
    for (const Case& c : cases) {
        CScene scene;
        // Has to come before the round trip: the grace type then belongs to the state that undo
        // must return to, and is not taken for a change of the edit.
        c.prepare(scene);
        EXPECT_TRUE(CheckEditRoundTrip(scene.doc, [&](CScoreOperator& op) { c.edit(scene, op); })) << c.what;
    }
}

// The string id given to BeginOperation just names the step. No check in this test depends on
// which one is used.
TEST(StemNoteAtomsTest, ACreatedStemKeepsTheSlotItGotThroughUndoAndRedo) {
    CScene s;
    CScoreOperator& op = s.doc.m_operator;
    // Slot 0 holds the chord: a stem asked for there is refused and nothing is recorded.
    op.BeginOperation(IDS_SHOW_HIDE_MEASURE);
    EXPECT_FALSE(op.ExecuteAtom(new COpStemIns(s.event, 0, CStemChunk::kTag, ENF_DURATION_EIGHTH, op.GetNewID())));
    op.FinishOperation();
    // Finishing a step in which every atom was refused must not leave an empty step on the undo
    // stack.
    EXPECT_FALSE(s.doc.m_undo.CanUndo());

    // Asked for the first free slot, it gets slot 1; the atom keeps that slot.
    const unsigned id = op.GetNewID();
    // The pointer is still used after ExecuteAtom has taken the atom. That works as long as the
    // recorded step lives, and it shows that execution replaced the requested -1 by the slot
    // found.
    auto* insert = new COpStemIns(s.event, -1, CStemChunk::kTag, ENF_DURATION_EIGHTH, id);
    op.BeginOperation(IDS_SHOW_HIDE_MEASURE);
    ASSERT_TRUE(op.ExecuteAtom(insert));
    op.FinishOperation();
    EXPECT_EQ(insert->GetVoice(), 1);
    EXPECT_EQ(s.event->FindSubChunkByID(id), s.event->GetStem(1));
    // The second cycle checks that a redo leaves the step fit to be undone again. The stem is
    // looked up by slot and id each time, since a redo may make a new object.
    for (int cycle = 0; cycle < 2; ++cycle) {
        ASSERT_TRUE(s.doc.m_undo.Undo());
        EXPECT_EQ(s.event->FindSubChunkByID(id), nullptr);
        EXPECT_EQ(s.event->GetStem(1), nullptr);
        ASSERT_TRUE(s.doc.m_undo.Redo());
        ASSERT_NE(s.event->GetStem(1), nullptr);
        EXPECT_EQ(s.event->GetStem(1)->GetID(), id);
    }
}

TEST(StemNoteAtomsTest, ChangesOfOneNoteParameterJoinAndOthersDoNot) {
    CScene s;
    CUndoManager& undo = s.doc.m_undo;
    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_SHOW_HIDE_MEASURE);
    s.c->SetPitch(&op, kE4, false);
    s.c->SetPitch(&op, kG4, false);
    s.c->SetNotehead(&op, 1);
    s.c->SetNotehead(&op, 2);
    // The step's earlier pitch change of this note ends where this one starts: it takes this one in.
    s.c->SetPitch(&op, kB4, false);
    // Another note's pitch is a change of its own.
    s.e->SetPitch(&op, kG4, false);
    ASSERT_NE(op.GetOpenStep(), nullptr);
    // Six calls leave three atoms: the pitch of c from C4 to B4, its notehead from 0 to 2, and the
    // pitch of e from E4 to G4. The count is read while the step is open, because GetOpenStep
    // speaks of the step being recorded.
    EXPECT_EQ(op.GetOpenStep()->GetCount(), 3);
    op.FinishOperation();
    EXPECT_EQ(s.c->GetPitch(), kB4);
    EXPECT_EQ(s.c->GetNotehead(), 2);
    ASSERT_TRUE(undo.Undo());
    // A joined atom keeps the old value of its first change, so one undo goes straight to C4 and
    // not to E4 or G4 on the way.
    EXPECT_EQ(s.c->GetPitch(), kC4);
    EXPECT_EQ(s.c->GetNotehead(), 0);
    EXPECT_EQ(s.e->GetPitch(), kE4);
}

TEST(StemNoteAtomsTest, SuccessiveLengthChangesOfOneStemJoin) {
    CScene s;
    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_SHOW_HIDE_MEASURE);
    // The last value changes sign, from -512 to 2048. Turning the stem over must not stop the
    // changes from joining.
    for (int height : {-256, -512, 2048})
        s.stem->SetHeight(&op, height);
    s.empty->SetHeight(&op, 512);
    ASSERT_NE(op.GetOpenStep(), nullptr);
    // One atom for the three lengths of the chord's stem and one for the other stem: joining
    // depends on the target as well as on the kind of change.
    EXPECT_EQ(op.GetOpenStep()->GetCount(), 2);
    op.FinishOperation();
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.stem->GetStemLength(), CStemChunk::kDefaultLength);
    EXPECT_EQ(s.empty->GetStemLength(), CStemChunk::kDefaultLength);
}

// The atom must record the base and not the velocity as played. If undo wrote the played 80 back
// as the base, the note would then play as 100.
TEST(StemNoteAtomsTest, UndoingAVelocityChangeOfAGraceNoteRestoresItsBase) {
    CScene s;
    s.event->SetGraceTypeDirect(GRACE_APPOGGIATURA);
    s.c->SetBaseVelocityDirect(64); // plays as 80
    CScoreOperator& op = s.doc.m_operator;
    op.BeginOperation(IDS_SHOW_HIDE_MEASURE);
    s.c->SetBaseVelocity(&op, 40);
    op.FinishOperation();
    EXPECT_EQ(s.c->GetBaseVelocity(), 40);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.c->GetBaseVelocity(), 64);
    EXPECT_EQ(s.c->GetVelocity(), 80);
}

TEST(StemNoteAtomsTest, AtomsWhoseTargetsAreGoneChangeNothing) {
    CScene s;
    const unsigned noteId = s.e->GetID();
    std::unique_ptr<COperation> param(new COpNoteParam(s.e, COpNoteParam::ptPitch, kB4));
    std::unique_ptr<COperation> move(new COpNoteHeadChgStem(s.c, s.empty));
    std::unique_ptr<COperation> articulation(new COpStemArticulationChg(s.empty, CStemArticulation()));
    std::unique_ptr<COperation> note(new COpNoteIns(s.empty, noteId));
    // These atoms are run by hand and not through an operator, so each must be given the document
    // in which it finds its targets by id.
    static_cast<CAtomOperation*>(param.get())->SetDocument(&s.doc);
    static_cast<CAtomOperation*>(move.get())->SetDocument(&s.doc);
    static_cast<CAtomOperation*>(articulation.get())->SetDocument(&s.doc);
    static_cast<CAtomOperation*>(note.get())->SetDocument(&s.doc);
    // Must happen before the deletions below. The atoms then have to look their targets up by id
    // and cannot reach deleted objects through pointers kept from construction.
    param->ForgetPointers();
    move->ForgetPointers();
    articulation->ForgetPointers();
    note->ForgetPointers();

    // With e and the empty stem gone, each atom lacks something different: the note to change, the
    // stem to move to, the stem to articulate, and the parent for a new note.
    COpNoteDel::DoIt(s.e, nullptr);
    COpStemDel::DoIt(s.empty);
    EXPECT_FALSE(param->Execute());
    EXPECT_FALSE(move->Execute());
    EXPECT_FALSE(articulation->Execute());
    EXPECT_FALSE(note->Execute());
    // The refused move must not have taken the note out of its old stem before finding that the
    // new one is missing.
    EXPECT_EQ(s.c->GetParent(), s.stem);

    // A creation under an id the stem already holds makes nothing.
    std::unique_ptr<COperation> again(new COpNoteIns(s.stem, s.c->GetID()));
    static_cast<CAtomOperation*>(again.get())->SetDocument(&s.doc);
    EXPECT_FALSE(again->Execute());
    // Of the two notes e was deleted above, which leaves c. The refused creation must not add a
    // second note with the same id.
    EXPECT_EQ(s.stem->GetNumNotes(), 1);

    // Neither a rest nor an unknown tag takes part: no note goes into a rest, no object is made for the tag.
    int voice = -1;
    EXPECT_EQ(COpStemIns::DoIt(s.event, voice, MakeTag("zzzz"), ENF_DURATION_QUARTER, 900), nullptr);
    EXPECT_EQ(COpNoteIns::DoIt(s.rest, 901, nullptr), nullptr);
    EXPECT_EQ(s.event->FindSubChunkByID(900), nullptr);
}

TEST(StemNoteAtomsTest, InversesExchangeWhatTheyChange) {
    CScene s;
    // The move is never executed; its inverse is built from what the atom recorded at
    // construction. The inverse's path starts where the note would be after the move: event at
    // plChunk, stem at plSubChunk, note at plSubSubChunk.
    COpNoteHeadChgStem move(s.c, s.empty);
    std::unique_ptr<COperation> back(move.CreateInverted());
    auto* inverse = dynamic_cast<COpNoteHeadChgStem*>(back.get());
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(inverse->GetID(Level::plSubChunk), s.empty->GetID());
    EXPECT_EQ(inverse->GetID(Level::plSubSubChunk), s.c->GetID());
    EXPECT_EQ(inverse->GetID(Level::plChunk), s.other->GetID());

    // The note starts with accidental 0, so the inverse must run from ACC_FLAT to 0, old and new
    // value exchanged.
    COpNoteParam change(s.c, COpNoteParam::ptAccidental, ACC_FLAT);
    std::unique_ptr<COperation> undo(change.CreateInverted());
    auto* param = dynamic_cast<COpNoteParam*>(undo.get());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetNewValue(), 0);
    EXPECT_EQ(param->GetOldValue(), ACC_FLAT);

    // The inverse has to carry slot and id of the rest. Without the id, later steps that name the
    // rest by it would not find it after an undo.
    COpStemDel del(s.rest);
    std::unique_ptr<COperation> ins(del.CreateInverted());
    auto* create = dynamic_cast<COpStemIns*>(ins.get());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->GetVoice(), 2);
    EXPECT_EQ(create->GetID(Level::plSubChunk), s.rest->GetID());
}

} // namespace
} // namespace stem_note_atoms_test
} // namespace nvtest
