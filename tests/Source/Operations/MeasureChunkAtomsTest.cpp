// The measure-symbol and hiding atoms: each through the undo round trip of the harness, the edge cases of
// deletion, moves and re-homing, joins, targets that are gone, and the direct changes of DoIt.
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace nv;

namespace nvtest {
namespace measure_chunk_atoms_test {
namespace {

using Level = CScoreAtomOperation::PathLevel;

// A score with one part of two rows and three bars. Measure (bar 1, row 0) holds a breath mark at 1000, an
// empty vertical event at 2000 and a vertical event at 3000 with a rest in slot 0; the barline after bar 1 holds
// a Segno.
struct CScene {
    CScene() {
        part = doc.AddPart(2, 3);
        manager = part->GetSystemManager();
        measure = M(1, 0);
        // The two DoIt calls order their arguments differently: this one takes the measure first
        // and the id and position last, the next one takes the tag and id before the measure.
        breath = static_cast<CBreathChunk*>(
            COpSimpleMeasureChunkIns::DoIt(measure, CBreathChunk::kTag, 0, doc.m_IDGen.GetNewID(), 1000));
        empty = static_cast<CVerticalEventChunk*>(
            COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, doc.m_IDGen.GetNewID(), measure, 2000, 0));
        // Built by hand, since the insertion atom makes an empty event and this one needs a rest.
        // The position is set before the measure takes it, which keeps the measure in order.
        event = new CVerticalEventChunk(doc.m_IDGen.GetNewID());
        event->SetLogicalPos(3000);
        measure->InsertChunk(event);
        rest = new CRestChunk(doc.m_IDGen.GetNewID());
        int slot = 0;
        event->InsertStem(rest, slot);
        jump = new CJumpChunk(doc.m_IDGen.GetNewID(), rtSegno);
        // A jump sign hangs on a barline and not in a measure, so its atom names it by part,
        // barline and sign.
        jump->InsertSelfToBarline(manager->GetSystemRef(1)->GetEndBarline());
    }

    CMeasure* M(int bar, int row) { return manager->GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(row); }

    // The pointers below lead into this document's score, so they must not outlive it. They also
    // go stale once an undone deletion has made a symbol anew.
    CAtomTestDocument doc;
    CPart* part = nullptr;
    CSystemManager* manager = nullptr;
    CMeasure* measure = nullptr;
    CBreathChunk* breath = nullptr;
    CVerticalEventChunk* empty = nullptr;
    CVerticalEventChunk* event = nullptr;
    CRestChunk* rest = nullptr;
    CJumpChunk* jump = nullptr;
};

TEST(MeasureChunkAtomsTest, EveryAtomPassesTheUndoRoundTrip) {
    struct Case {
        const char* what;
        std::function<CAtomOperation*(CScene&)> make;
        // False for an atom that succeeds without changing the saved score, such as giving a name
        // to a breath mark, which keeps none. The harness would otherwise take the unchanged bytes
        // for a failure.
        bool changesBytes = true;
    };
    const Case cases[] = {
        {"insert a vertical event",
         [](CScene& s) {
             // The operator hands out the id when the atom is built, and the atom keeps it, so a
             // redo creates the event under the same id.
             return new COpMeasureChunkIns(s.measure, CVerticalEventChunk::kTag, 4000, s.doc.m_operator.GetNewID(), 0);
         }},
        {"delete a vertical event", [](CScene& s) { return new COpMeasureChunkDel(s.empty); }},
        {"move a symbol", [](CScene& s) { return new COpMeasureChunkMove(s.breath, 20000); }},
        {"move a symbol to another measure",
         [](CScene& s) { return new COpMeasureChunkChangeMeasure(s.breath, s.M(2, 1)); }},
        {"change a base pitch", [](CScene& s) { return new COpMeasureChunkSimplePosPitch(s.breath, 0x08800400); }},
        {"name a symbol that keeps no name",
         [](CScene& s) { return new COpMeasureChunkSetUncommonName(s.breath, CString("con brio")); }, false},
        {"insert a breath mark",
         [](CScene& s) {
             return new COpSimpleMeasureChunkIns(s.M(0, 1), CBreathChunk::kTag, 0, s.doc.m_operator.GetNewID(), 500);
         }},
        {"delete a breath mark", [](CScene& s) { return new COpSimpleMeasureChunkDel(s.breath); }},
        {"hide a symbol", [](CScene& s) { return new COpHideChunk(s.breath, true); }},
        {"hide a rest", [](CScene& s) { return new COpHideDurationChunk(s.rest, true); }},
        {"hide the time signature",
         [](CScene& s) { return new COpHideTimeSignature(s.manager->GetSystemRef(0)->GetTimeSignature(), true); }},
        {"hide a jump sign", [](CScene& s) { return new COpHideJumpSymbol(s.jump, true); }},
        {"hide a measure", [](CScene& s) { return new COpHideMeasure(s.M(2, 0), true); }},
        {"hide a key signature",
         [](CScene& s) {
             // A key of two flats over the first two measures of row 0, found through the first of them.
             auto* key = new CKeySignatureChunk(s.doc.m_IDGen.GetNewID());
             key->Set(2, CKeySignatureChunk::kFlats, true);
             key->AssociateToMeasure(s.M(0, 0));
             key->AssociateToMeasure(s.M(1, 0));
             return new COpHideKeySignature(key, true);
         }},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case, because the round trip leaves its change in place.
        CScene scene;
        RoundTripOptions options;
        options.expectChange = c.changesBytes;
        EXPECT_TRUE(CheckAtomRoundTrip(scene.doc, c.make(scene), options)) << c.what;
    }
}

TEST(MeasureChunkAtomsTest, DeletingAHiddenSymbolAndUndoingBringsItBackHiddenWithItsIdAndPlace) {
    CScene s;
    // Both settings are given values a new breath mark does not have. If undo merely created a
    // default mark, the checks at the end would show it.
    s.breath->SetBasePitchExDirect(0x08800600);
    s.breath->SetHiddenDirect(true);
    const unsigned id = s.breath->GetID();
    // What the removal of a simple symbol records: its present pitch, its visibility, then the deletion.
    EXPECT_TRUE(CheckEditRoundTrip(s.doc, [&](CScoreOperator& op) {
        // Old and new pitch are the same here. The atom changes nothing now but carries the pitch
        // into the step, since the deletion keeps only tag, subtype, id and position.
        op.ExecuteAtom(new COpMeasureChunkSimplePosPitch(s.breath, s.breath->GetBasePitchEx()));
        // Showing the mark records that it was hidden. Undo runs backwards: the deletion's inverse
        // creates a default mark, then this atom hides it, then the first one sets 0x08800600.
        // Recorded after the deletion, both would find no target.
        op.ExecuteAtom(new COpHideChunk(s.breath, false));
        op.ExecuteAtom(new COpSimpleMeasureChunkDel(s.breath));
    }));
    EXPECT_EQ(s.measure->FindChunkByID(id), nullptr); // the round trip ends redone
    ASSERT_TRUE(s.doc.m_undo.Undo());
    // The mark that comes back has to be looked up by its id, since s.breath was deleted with the
    // first run.
    auto* back = dynamic_cast<CBreathChunk*>(s.measure->FindChunkByID(id));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetLogicalPos(), 1000);
    EXPECT_EQ(back->GetBasePitchEx(), 0x08800600);
    // At 1000 it is again the first symbol, ahead of the events at 2000 and 3000.
    EXPECT_EQ(s.measure->GetChunks().front(), back);
}

TEST(MeasureChunkAtomsTest, AnInsertedSymbolMovedTwiceInOneStepKeepsOneMoveAndUndoesInOrder) {
    CScene s;
    const unsigned id = s.doc.m_operator.GetNewID();
    s.doc.m_operator.BeginOperation(IDS_PASTE);
    ASSERT_TRUE(s.doc.m_operator.ExecuteAtom(new COpMeasureChunkIns(s.M(0, 0), CVerticalEventChunk::kTag, 100, id, 0)));
    CMeasureChunk* created = s.M(0, 0)->FindChunkByID(id);
    ASSERT_NE(created, nullptr);
    // The moves go from 100 to 200 and from 200 to 300. The second starts where the first ended,
    // so the step holds one move from 100 to 300.
    ASSERT_TRUE(s.doc.m_operator.ExecuteAtom(new COpMeasureChunkMove(created, 200)));
    ASSERT_TRUE(s.doc.m_operator.ExecuteAtom(new COpMeasureChunkMove(created, 300)));
    CMultiOperation* step = s.doc.m_operator.GetOpenStep();
    // Two atoms: the insertion and the joined move. The insertion keeps its own position 100 and
    // does not swallow the move.
    ASSERT_EQ(step->GetCount(), 2);
    auto* move = dynamic_cast<COpMeasureChunkMove*>(step->GetOperation(1));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetOldPosition(), 100);
    EXPECT_EQ(move->GetNewPosition(), 300);
    s.doc.m_operator.FinishOperation();
    EXPECT_EQ(created->GetLogicalPos(), 300);

    // Undo must take back the move before the insertion. The other way round, the move would look
    // for a symbol that is already gone.
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.M(0, 0)->FindChunkByID(id), nullptr);
    ASSERT_TRUE(s.doc.m_undo.Redo());
    // Redo creates the event anew, so it is found by its id; created still points at the deleted
    // one.
    ASSERT_NE(s.M(0, 0)->FindChunkByID(id), nullptr);
    EXPECT_EQ(s.M(0, 0)->FindChunkByID(id)->GetLogicalPos(), 300);
}

TEST(MeasureChunkAtomsTest, MovesAndPitchChangesJoinOnlyWhenOneStartsWhereTheOtherEnded) {
    CScene s;
    COpMeasureChunkMove ab(s.breath, 2000);
    // An atom reads its old position when it is built. None of these three has been executed, so
    // all of them start at 1000.
    COpMeasureChunkMove bc(s.breath, 3000);
    COpMeasureChunkMove de(s.breath, 3000);
    EXPECT_FALSE(ab.IsJoinableWith(&de)); // starts at 1000, not at 2000
    // Puts the mark where the first move would have left it, so that the next atom starts at 2000
    // and fits on to the end of ab.
    s.breath->SetLogicalPos(2000);
    auto* joined = new COpMeasureChunkMove(s.breath, 3000);
    EXPECT_TRUE(ab.IsJoinableWith(joined));
    EXPECT_TRUE(ab.JoinWith(joined));
    // The joined move spans both, from the start of the first to the end of the second. Its
    // inverse goes straight back to 1000.
    EXPECT_EQ(ab.GetOldPosition(), 1000);
    EXPECT_EQ(ab.GetNewPosition(), 3000);
    // Another symbol never joins.
    COpMeasureChunkMove other(s.empty, 3000);
    EXPECT_FALSE(ab.IsJoinableWith(&other));
    EXPECT_FALSE(ab.IsJoinableWith(&bc)); // starts at 1000, not where ab now ends

    COpMeasureChunkSimplePosPitch up(s.breath, 0x08800E00);
    // As with the position above, the pitch is set directly so that the next atom starts where up
    // ended.
    s.breath->SetBasePitchExDirect(0x08800E00);
    auto* further = new COpMeasureChunkSimplePosPitch(s.breath, 0x08801000);
    ASSERT_TRUE(up.IsJoinableWith(further));
    EXPECT_TRUE(up.JoinWith(further));
    EXPECT_EQ(up.GetOldPitch(), CBreathChunk::kDefaultPitchEx);
    EXPECT_EQ(up.GetNewPitch(), 0x08801000);
    COpMeasureChunkSimplePosPitch unrelated(s.breath, 0x08800200);
    EXPECT_FALSE(up.IsJoinableWith(&unrelated)); // starts at 0x08800E00, not 0x08801000
    // An atom of another class does not join, even for the same symbol: a pitch change cannot hold
    // a position.
    EXPECT_FALSE(up.IsJoinableWith(&ab));
}

TEST(MeasureChunkAtomsTest, MovingAVerticalEventPlacesTheEventsOfItsMeasureInTimeAgain) {
    CScene s;
    CMeasure* m = s.M(0, 0);
    auto addRest = [&](int position, ENF_DURATION duration) {
        auto* event = new CVerticalEventChunk(s.doc.m_IDGen.GetNewID());
        // The order of positions in the measure, and not the order of insertion, decides which
        // event sounds first.
        event->SetLogicalPos(position);
        m->InsertChunk(event);
        int slot = 0;
        event->InsertStem(new CRestChunk(s.doc.m_IDGen.GetNewID(), duration, 0), slot);
        return event;
    };
    CVerticalEventChunk* quarter = addRest(1000, ENF_DURATION_QUARTER);
    CVerticalEventChunk* half = addRest(2000, ENF_DURATION_HALF);
    m->SetupTimePositions(false);
    ASSERT_EQ(quarter->GetTimePos(), 0);
    // The half starts when the quarter ends, at 43008, which is thus the length of a quarter in
    // these units. A half lasts twice that, 86016.
    ASSERT_EQ(half->GetTimePos(), 43008);

    // At 500 the half stands before the quarter at 1000. It then starts at 0 and pushes the
    // quarter back to 86016, the length of a half.
    EXPECT_TRUE(CheckAtomRoundTrip(s.doc, new COpMeasureChunkMove(half, 500)));
    EXPECT_EQ(half->GetTimePos(), 0);
    EXPECT_EQ(quarter->GetTimePos(), 86016);
    // The inverse is a move as well, so it must also place the events again; putting back the
    // positions alone would leave the times of the new order.
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(quarter->GetTimePos(), 0);
    EXPECT_EQ(half->GetTimePos(), 43008);
}

// Spacing a bar moves the symbols of a measure in a batch: a move that passes no other symbol leaves the times as
// the batch's last placement left them; a move that passes one, or that follows a placement of another measure of
// the bar, places the measure again. Without a batch every move places it. A stale time shows which.
TEST(MeasureChunkAtomsTest, InABatchOfMovesAMoveThatKeepsTheOrderLeavesTheMeasureAsPlaced) {
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "alone");
        CScene s;
        CMeasure* m = s.M(0, 0);
        auto addRest = [&](int position, ENF_DURATION duration) {
            auto* event = new CVerticalEventChunk(s.doc.m_IDGen.GetNewID());
            event->SetLogicalPos(position);
            m->InsertChunk(event);
            int slot = 0;
            event->InsertStem(new CRestChunk(s.doc.m_IDGen.GetNewID(), duration, 0), slot);
            return event;
        };
        CVerticalEventChunk* quarter = addRest(1000, ENF_DURATION_QUARTER);
        CVerticalEventChunk* half = addRest(2000, ENF_DURATION_HALF);
        // A breath mark takes no time. It stands before both events, so that it can later be moved
        // past them.
        CMeasureChunk* breath = COpSimpleMeasureChunkIns::DoIt(m, CBreathChunk::kTag, 0, s.doc.m_IDGen.GetNewID(), 100);
        ASSERT_NE(breath, nullptr);
        m->SetupTimePositions(false);
        // Held in an optional so that the same code runs with and without a batch, and so that the
        // batch can be ended in the middle of the test.
        std::optional<CMeasure::CBatchedMoves> moves;
        if (batched)
            moves.emplace(m);

        // 7 is a time that no placement here would give. If it is still there after a move, the
        // measure was left alone; if it is replaced, the measure was placed again.
        half->SetTimePos(7);
        COpMeasureChunkMove::DoIt(quarter, 900); // the batch's first move places the measure
        EXPECT_EQ(half->GetTimePos(), 43008);
        half->SetTimePos(7);
        // From 900 to 800 the quarter passes nothing: the breath mark is at 100 and the half at
        // 2000. In a batch the 7 stays, alone it becomes 43008.
        COpMeasureChunkMove::DoIt(quarter, 800);
        EXPECT_EQ(half->GetTimePos(), batched ? 7 : 43008);

        // Placing the other row of the same bar makes the batch's last placement out of date. The
        // next move must place this measure again, although from 800 to 700 the order is kept.
        s.M(0, 1)->SetupTimePositions(false);
        COpMeasureChunkMove::DoIt(quarter, 700);
        EXPECT_EQ(half->GetTimePos(), 43008);

        half->SetTimePos(7);
        // The half passes the quarter, now at 700. Skipping the placement would keep the old order
        // of times, so even in a batch both events get new ones: 0 and 86016.
        COpMeasureChunkMove::DoIt(half, 500); // before the quarter
        EXPECT_EQ(half->GetTimePos(), 0);
        EXPECT_EQ(quarter->GetTimePos(), 86016);

        // A breath mark that passes both events changes the order of neither.
        half->SetTimePos(7);
        // The mark goes from 100 to 3000, past the events at 500 and 700. Only the order among the
        // events matters for the times, so the batch still skips the placement.
        COpMeasureChunkMove::DoIt(breath, 3000);
        EXPECT_EQ(half->GetTimePos(), batched ? 7 : 0);
        half->SetTimePos(0);

        // Destroying the object ends the batch. From here both passes must behave alike.
        moves.reset();
        half->SetTimePos(7);
        // From 500 to 400 the half stays ahead of the quarter at 700, a move a running batch would
        // have skipped. The time goes from 7 back to 0, which shows that the batch is over.
        COpMeasureChunkMove::DoIt(half, 400);
        EXPECT_EQ(half->GetTimePos(), 0);
    }
}

TEST(MeasureChunkAtomsTest, ASymbolMovedToAnotherMeasureComesBackUnderItsIdAndGoesAgainOnRedo) {
    CScene s;
    const unsigned id = s.breath->GetID();
    CMeasure* target = s.M(2, 1);
    EXPECT_TRUE(CheckAtomRoundTrip(s.doc, new COpMeasureChunkChangeMeasure(s.breath, target)));
    // The round trip ends redone.
    EXPECT_EQ(s.measure->FindChunkByID(id), nullptr);
    // The symbol itself is handed over and not copied, so the old pointer stays good and can be
    // compared with what is found.
    ASSERT_EQ(target->FindChunkByID(id), s.breath);
    EXPECT_EQ(s.breath->GetParentMeasure(), target);
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_EQ(s.measure->FindChunkByID(id), s.breath); // the same object, never deleted
    EXPECT_EQ(target->GetNumChunks(), 0);
    ASSERT_TRUE(s.doc.m_undo.Redo());
    EXPECT_EQ(target->FindChunkByID(id), s.breath);

    // The inverse swaps the paths and keeps the symbol's id.
    COpMeasureChunkChangeMeasure there(s.breath, s.measure);
    std::unique_ptr<COperation> back(there.CreateInverted());
    auto* inverse = dynamic_cast<COpMeasureChunkChangeMeasure*>(back.get());
    ASSERT_NE(inverse, nullptr);
    // The inverse starts where the atom would have put the symbol and leads to the measure the
    // symbol is in now.
    EXPECT_EQ(inverse->GetID(Level::plMeasure), s.measure->GetID());
    EXPECT_EQ(inverse->GetID(Level::plChunk), id);
    EXPECT_EQ(inverse->GetDestinationID(Level::plMeasure), target->GetID());
    // The destination names a measure only. The symbol's id stands in the first path, and the
    // symbol takes it along.
    EXPECT_EQ(inverse->GetDestinationID(Level::plChunk), 0u);
    // The inverse holds ids and has not yet looked up any object. This lets it be kept while other
    // steps delete objects and create them again.
    EXPECT_FALSE(inverse->IsResolved());
}

TEST(MeasureChunkAtomsTest, HidingSetsTheFlagsAndTheInversesRestoreThem) {
    CScene s;
    CMeasure* hidden = s.M(0, 1);
    // Hidden directly, outside any step, so that the atom below finds the state it is meant to
    // set.
    hidden->SetVisibleDirect(false);
    // Hiding a hidden measure again: the inverse restores "hidden", not "shown".
    EXPECT_TRUE(CheckAtomRoundTrip(s.doc, new COpHideMeasure(hidden, true), {IDS_PASTE, 2, false}));
    EXPECT_FALSE(hidden->IsVisible());
    ASSERT_TRUE(s.doc.m_undo.Undo());
    // Undoing sets the old state that was read from the measure. An inverse that simply turned the
    // flag round would show it.
    EXPECT_FALSE(hidden->IsVisible());

    EXPECT_TRUE(CheckAtomRoundTrip(s.doc, new COpHideMeasure(s.M(1, 1), true)));
    EXPECT_FALSE(s.M(1, 1)->IsVisible());
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_TRUE(s.M(1, 1)->IsVisible());

    EXPECT_TRUE(CheckAtomRoundTrip(s.doc, new COpHideJumpSymbol(s.jump, true)));
    EXPECT_TRUE(s.jump->IsHidden());
    ASSERT_TRUE(s.doc.m_undo.Undo());
    EXPECT_FALSE(s.jump->IsHidden());

    // The time signature is reached through the bar, not through a measure, so one flag serves
    // both rows.
    CTimeSignatureChunk* signature = s.manager->GetSystemRef(2)->GetTimeSignature();
    EXPECT_TRUE(CheckAtomRoundTrip(s.doc, new COpHideTimeSignature(signature, true)));
    EXPECT_TRUE(signature->IsHidden());

    EXPECT_TRUE(CheckAtomRoundTrip(s.doc, new COpHideDurationChunk(s.rest, true)));
    EXPECT_TRUE(s.rest->IsHidden());
}

TEST(MeasureChunkAtomsTest, AtomsWhoseTargetsAreGoneChangeNothing) {
    CScene s;
    // The scene hands out far fewer ids than this, so nothing in it can have the number.
    const unsigned gone = 999999;
    // Good down to the measure; only the symbol's id leads nowhere. The paths below vary one level
    // each, so that a case fails at the level it is meant to test.
    unsigned path[CScoreAtomOperation::kLevels] = {s.part->GetID(),
                                                   s.measure->GetSystem()->GetID(),
                                                   s.measure->GetStaff()->GetID(),
                                                   s.measure->GetID(),
                                                   gone,
                                                   0,
                                                   0};
    unsigned measureOnly[CScoreAtomOperation::kLevels] = {
        s.part->GetID(), s.measure->GetSystem()->GetID(), s.measure->GetStaff()->GetID(), s.measure->GetID(), 0, 0, 0};
    unsigned goneMeasure[CScoreAtomOperation::kLevels] = {
        s.part->GetID(), s.measure->GetSystem()->GetID(), s.measure->GetStaff()->GetID(), gone, 0, 0, 0};
    unsigned withBreath[CScoreAtomOperation::kLevels] = {s.part->GetID(),
                                                         s.measure->GetSystem()->GetID(),
                                                         s.measure->GetStaff()->GetID(),
                                                         s.measure->GetID(),
                                                         s.breath->GetID(),
                                                         0,
                                                         0};
    // All ids are 0, so the lookup already fails at the part, the first level.
    unsigned noPart[CScoreAtomOperation::kLevels] = {};
    const Bytes before = SaveScoreBytes(s.doc.m_score);

    struct Case {
        const char* what;
        std::function<CScoreAtomOperation*()> make;
    } cases[] = {
        {"delete a symbol that is gone", [&] { return new COpMeasureChunkDel(path, 0, CBreathChunk::kTag, 0); }},
        {"move a symbol that is gone", [&] { return new COpMeasureChunkMove(path, 0, 10); }},
        {"re-home into a measure that is gone",
         [&] { return new COpMeasureChunkChangeMeasure(withBreath, goneMeasure); }},
        {"re-home into no measure", [&] { return new COpMeasureChunkChangeMeasure(withBreath, noPart); }},
        {"pitch of a symbol that is gone", [&] { return new COpMeasureChunkSimplePosPitch(path, 1, 2); }},
        {"pitch of a symbol of another class",
         [&] {
             // A copy keeps withBreath as it is for the other cases. Its symbol id is replaced by
             // that of an empty vertical event, which exists but has no base pitch this atom could
             // set.
             unsigned ids[CScoreAtomOperation::kLevels];
             std::copy(withBreath, withBreath + CScoreAtomOperation::kLevels, ids);
             ids[Level::plChunk] = s.empty->GetID();
             return new COpMeasureChunkSimplePosPitch(ids, 1, 2);
         }},
        {"hide a symbol that is gone", [&] { return new COpHideChunk(path, false, true); }},
        {"hide a rest that is gone",
         [&] {
             unsigned ids[CScoreAtomOperation::kLevels];
             std::copy(measureOnly, measureOnly + CScoreAtomOperation::kLevels, ids);
             // A rest is not a direct symbol of the measure: the path names its vertical event
             // first and the rest one level deeper. The event is real here, only the rest is
             // missing.
             ids[Level::plChunk] = s.event->GetID();
             ids[Level::plSubChunk] = gone;
             return new COpHideDurationChunk(ids, false, true);
         }},
        {"hide a measure that is gone", [&] { return new COpHideMeasure(goneMeasure, false, true); }},
        {"a path without a part", [&] { return new COpHideMeasure(noPart, false, true); }},
        {"hide the time signature of a bar that is gone",
         [&] { return new COpHideTimeSignature(s.part->GetID(), gone, false, true); }},
        {"hide a jump sign of a barline that is gone",
         [&] { return new COpHideJumpSymbol(s.part->GetID(), gone, s.jump->GetID(), false, true); }},
        {"hide a jump sign that is gone",
         [&] { return new COpHideJumpSymbol(s.part->GetID(), s.jump->GetBarline()->GetID(), gone, false, true); }},
        {"insert by a tag this atom makes nothing of",
         [&] {
             unsigned ids[CScoreAtomOperation::kLevels];
             std::copy(measureOnly, measureOnly + CScoreAtomOperation::kLevels, ids);
             // With an unused id and a real measure, the unknown tag is the only reason left for
             // the insertion to fail.
             ids[Level::plChunk] = s.doc.m_IDGen.GetNewID();
             return new COpMeasureChunkIns(ids, 0, MakeTag("zzzz"), 0);
         }},
        {"insert a simple symbol by a tag this atom makes nothing of",
         [&] {
             unsigned ids[CScoreAtomOperation::kLevels];
             std::copy(measureOnly, measureOnly + CScoreAtomOperation::kLevels, ids);
             ids[Level::plChunk] = s.doc.m_IDGen.GetNewID();
             // The tag is good for COpMeasureChunkIns but not here: a vertical event is no simple
             // symbol, and this atom has to refuse it.
             return new COpSimpleMeasureChunkIns(ids, CVerticalEventChunk::kTag, 0, 0);
         }},
        {"insert under an id the measure already holds",
         [&] { return new COpMeasureChunkIns(withBreath, 0, CVerticalEventChunk::kTag, 0); }},
        {"insert without a new id",
         [&] { return new COpMeasureChunkIns(measureOnly, 0, CVerticalEventChunk::kTag, 0); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CScoreAtomOperation> atom(c.make());
        // The atoms are run without an operator, so they need the document from here to look up
        // their ids.
        atom->SetDocument(&s.doc);
        EXPECT_FALSE(atom->Execute()) << c.what;
        // The inverse is made from what the atom stores, so it must exist even when the target was
        // not found.
        std::unique_ptr<COperation> inverse(atom->CreateInverted());
        EXPECT_NE(inverse, nullptr) << c.what;
    }
    // One comparison after all the cases: a failed atom must not leave half a change behind, such
    // as a symbol taken out of its measure and put nowhere.
    EXPECT_EQ(SaveScoreBytes(s.doc.m_score), before);

    // The operator records no atom whose first execution fails: the step stays empty and is dropped.
    const int steps = s.doc.m_undo.GetUndoStackLength();
    s.doc.m_operator.BeginOperation(IDS_PASTE);
    EXPECT_FALSE(s.doc.m_operator.ExecuteAtom(
        new COpMeasureChunkIns(s.measure, MakeTag("zzzz"), 0, s.doc.m_operator.GetNewID(), 0)));
    s.doc.m_operator.FinishOperation();
    EXPECT_EQ(s.doc.m_undo.GetUndoStackLength(), steps);
}

TEST(MeasureChunkAtomsTest, DoItMakesTheChangesWithoutARecord) {
    CScene s;
    CMeasure* m = s.M(0, 0);
    // The caller chooses the id here; nothing is drawn from the generator, and no step has to be
    // open.
    CMeasureChunk* event = COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, 500, m, 16384, 0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetParentMeasure(), m);
    EXPECT_EQ(event->GetLogicalPos(), 16384);
    // An unknown tag and a missing measure both give null and put nothing into the score, so a
    // caller has to check the result.
    EXPECT_EQ(COpMeasureChunkIns::DoIt(MakeTag("zzzz"), 501, m, 0, 0), nullptr);
    EXPECT_EQ(COpMeasureChunkIns::DoIt(CVerticalEventChunk::kTag, 502, nullptr, 0, 0), nullptr);

    CSimpleMeasureChunk* breath = COpSimpleMeasureChunkIns::DoIt(m, CBreathChunk::kTag, 0, 503, 100);
    ASSERT_NE(breath, nullptr);
    // 100 lies before the event at 16384, so the mark comes first although it was inserted second.
    EXPECT_EQ(m->GetChunks().front(), breath);
    // Moving re-sorts the measure.
    COpMeasureChunkMove::DoIt(breath, 20000);
    EXPECT_EQ(m->GetChunks().back(), breath);
    // The general deletion also serves a simple symbol when it is called directly; only the
    // vertical event is left afterwards.
    COpMeasureChunkDel::DoIt(breath);
    EXPECT_EQ(m->FindChunkByID(503), nullptr);
    EXPECT_EQ(m->GetNumChunks(), 1);

    COpHideMeasure::DoIt(m, true);
    EXPECT_FALSE(m->IsVisible());
    COpHideMeasure::DoIt(m, false);
    EXPECT_TRUE(m->IsVisible());
    // This also shows that the scene, which is built with the same DoIt calls, starts with an
    // empty undo stack.
    EXPECT_EQ(s.doc.m_undo.GetUndoStackLength(), 0);
}

TEST(MeasureChunkAtomsTest, CreationsAndDeletionsInvertIntoEachOther) {
    CScene s;
    const unsigned id = s.doc.m_IDGen.GetNewID();
    // Only built, never executed: the event does not exist, and the id is merely the last filled
    // entry of the path. The inverse can be made all the same.
    COpMeasureChunkIns insert(s.measure, CVerticalEventChunk::kTag, 7000, id, 3);
    EXPECT_EQ(insert.GetDepth(), 0);
    EXPECT_EQ(insert.GetID(Level::plChunk), id);
    std::unique_ptr<COperation> del(insert.CreateInverted());
    auto* deletion = dynamic_cast<COpMeasureChunkDel*>(del.get());
    ASSERT_NE(deletion, nullptr);
    // A creation has depth 0 and a deletion 1, so inverting has to switch the depth and not copy
    // it.
    EXPECT_EQ(deletion->GetDepth(), 1);
    EXPECT_EQ(deletion->GetID(Level::plChunk), id);
    // The deletion must carry position and subtype although it needs neither to find its target.
    // Undoing it has to create the same symbol again.
    EXPECT_EQ(deletion->GetPosition(), 7000);
    EXPECT_EQ(deletion->GetSubType(), 3);
    EXPECT_EQ(deletion->GetScore(), insert.GetScore());

    COpSimpleMeasureChunkDel simpleDel(s.breath);
    // The inverse takes tag, position and id from the deletion, which read them from the mark when
    // it was built. It must not need the mark itself, since by the time of an undo that is gone.
    std::unique_ptr<COperation> ins(simpleDel.CreateInverted());
    auto* simpleIns = dynamic_cast<COpSimpleMeasureChunkIns*>(ins.get());
    ASSERT_NE(simpleIns, nullptr);
    EXPECT_EQ(simpleIns->GetTag(), CBreathChunk::kTag);
    EXPECT_EQ(simpleIns->GetPosition(), 1000);
    EXPECT_EQ(simpleIns->GetID(Level::plChunk), s.breath->GetID());
    EXPECT_EQ(simpleIns->GetDepth(), 0);
}

TEST(BreathChunkTest, RecordCommandsAndOperations) {
    // The mark belongs to no measure, so what follows is what a new one answers by itself.
    CBreathChunk breath(4);
    EXPECT_EQ(breath.GetTag(), CBreathChunk::kTag);
    EXPECT_EQ(breath.GetWidthFactor(), 1);
    EXPECT_EQ(breath.GetSubType(), 0);
    EXPECT_EQ(breath.GetBasePitchEx(), 0x08800C00);
    EXPECT_EQ(breath.GetMainCommand(nullptr), 16551);
    EXPECT_TRUE(breath.IsSimpleMeasureChunk());
    CENFSaver saver{CString("")};
    breath.Save(saver, false);
    // The record is the tag, the id 4 and 15 bytes of contents: two numbers of four bytes, the
    // pitch in four, then one byte and two. Numbers are stored with the high byte first.
    EXPECT_EQ(SavedBytes(saver), Record(CBreathChunk::kTag, 4,
                                        Concat({BigEndian(0, 4), BigEndian(0, 4), BigEndian(0x08800C00, 4),
                                                BigEndian(0, 1), BigEndian(0, 2)})));

    // Each row is one question to the mark. The same command can be accepted in one mode and
    // refused in another: 16551, its own main command, is accepted with 0x40 but refused with 0x10
    // and 0x10000 together.
    const struct {
        unsigned mode;
        int command;
        int extra;
        bool realizable;
    } cases[] = {
        {0x40, 0, 0, true},  {0x40, 16551, 0, true},       {0x40, 16513, 0, false},           {0x100, 12345, 0, true},
        {0x10, 0, 0, false}, {0x10 | 0x10000, 0, 0, true}, {0x10 | 0x10000, 16551, 0, false}, {0x100000, 0, 0, false},
        {0, 7, 1, true},
    };
    // The message gives the mode in hex, as the table has it. The switch back to decimal is needed
    // because std::hex stays in force for the numbers that follow.
    for (const auto& c : cases)
        EXPECT_EQ(breath.IsOperationRealizable(nullptr, c.mode, c.command, c.extra), c.realizable)
            << std::hex << c.mode << " " << std::dec << c.command;
}

} // namespace
} // namespace measure_chunk_atoms_test
} // namespace nvtest
