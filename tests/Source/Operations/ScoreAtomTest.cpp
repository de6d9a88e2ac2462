// Score atoms: id paths filled from live objects, resolution in the score at every execution, and the undo
// round trip of score atoms through the harness.
#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Operations/ScoreTestAtoms.h"
#include "tests/support/AtomHarness.h"

#include <gtest/gtest.h>

namespace nvtest {
namespace {

using nv::CScoreAtomOperation;

// An atom that only addresses: its execution resolves the path.
class CPathProbe : public CScoreAtomOperation {
public:
    CPathProbe() = default;
    // The seven ids are copied as they are, with zeros for levels not named. The depth says how
    // many symbol levels below the measure must be found: 0 for none, 1 for the chunk, 2 for the
    // sub-chunk as well.
    CPathProbe(const Path& path, int depth) {
        std::copy(path.begin(), path.end(), m_IDs);
        SetDepth(depth);
    }
    // Resolving is all that happens, so the result tells whether the path was found and the score
    // stays unchanged.
    bool Execute() override { return ResolvePath(); }
    // There is nothing to take back, so a blank probe is enough to satisfy the interface.
    nv::COperation* CreateInverted() override { return new CPathProbe(); }
    // This and IDs() hand out the atom's own arrays, so that a test can call the path setters on
    // them and then see whether the resolved flag follows.
    void** Pointers() { return m_Pointers; }
    unsigned* IDs() { return m_IDs; }
    void SetKindForTest(unsigned kind) { SetKind(kind); }
};

// A score with one part of two rows and three bars; measure (bar 1, row 0) holds a test symbol at 1000 and a
// vertical event at 2000 with a rest in slot 1.
class ScoreAtomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two rows and three bars leave a neighbouring bar, which the tests use to look for a
        // measure in the wrong bar.
        part = doc.AddPart(2, 3);
        bar = part->GetSystemManager()->GetSystemRef(1);
        staff = part->GetSystemManager()->GetStaffRef(0);
        measure = bar->GetMeasureRef(0);
        // The symbol is made outside doc.m_operator and leaves no undo step. Tests that count
        // steps, or expect none, rely on this.
        symbol = static_cast<CTestSimplePosSymbol*>(
            CTestSymbolCreateAtom::DoIt(measure, doc.m_IDGen.GetNewID(), 1000, 0x08800400));
        // The fixture never deletes the event or the rest: once inserted they belong to the score.
        event = new nv::CVerticalEventChunk(doc.m_IDGen.GetNewID());
        event->SetLogicalPos(2000);
        measure->InsertChunk(event);
        rest = new nv::CRestChunk(doc.m_IDGen.GetNewID());
        int slot = 1;
        // A failed assertion here makes the test body be skipped, so no test runs with a rest that
        // is not in the score.
        ASSERT_TRUE(event->InsertStem(rest, slot));
    }

    // The order is part, bar, row, measure and then three symbol levels. Zero at a symbol level
    // means that no symbol is named there.
    Path MeasurePath() const { return {part->GetID(), bar->GetID(), staff->GetID(), measure->GetID(), 0, 0, 0}; }
    // The path is taken by value, so the caller's path stays as it was and calls can be nested to
    // set two levels.
    Path With(Path path, int level, unsigned id) const {
        path[static_cast<size_t>(level)] = id;
        return path;
    }

    CAtomTestDocument doc;
    // All of these pointers are borrowed from the score in doc. One goes stale as soon as a test
    // removes its object, while the id keeps its meaning.
    nv::CPart* part = nullptr;
    nv::CSystem* bar = nullptr;
    nv::CStaff* staff = nullptr;
    nv::CMeasure* measure = nullptr;
    CTestSimplePosSymbol* symbol = nullptr;
    nv::CVerticalEventChunk* event = nullptr;
    nv::CRestChunk* rest = nullptr;
};

TEST_F(ScoreAtomTest, TheConstructorFromLiveObjectsFillsTheWholePathAndCountsAsResolved) {
    // Only the rest is given; the event, measure, row, bar and part are found by going up from it.
    CTestRestPitchAtom atom(rest, 0x88006);
    EXPECT_TRUE(atom.IsResolved());
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plPart), part->GetID());
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plSystem), bar->GetID());
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plStaff), staff->GetID());
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plMeasure), measure->GetID());
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plChunk), event->GetID());
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plSubChunk), rest->GetID());
    // The rest sits directly in the event, at the sub-chunk level, so nothing fills the level
    // below it.
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plSubSubChunk), 0u);
    EXPECT_EQ(atom.GetPart(), part);
    EXPECT_EQ(atom.GetSystem(), bar);
    EXPECT_EQ(atom.GetStaff(), staff);
    EXPECT_EQ(atom.GetMeasure(), measure);
    EXPECT_EQ(atom.GetChunkAs<nv::CRestChunk>(CScoreAtomOperation::plSubChunk), rest);
    // The typed getter checks the class: the chunk level holds the event, which is no rest, so the
    // result is null and not a wrongly cast pointer.
    EXPECT_EQ(atom.GetChunkAs<nv::CRestChunk>(CScoreAtomOperation::plChunk), nullptr);

    // Dropping the pointers clears the resolved flag but keeps the ids, and these are what a later
    // execution resolves again.
    atom.RemovePointers();
    EXPECT_FALSE(atom.IsResolved());
    EXPECT_EQ(atom.GetMeasure(), nullptr);
    EXPECT_EQ(atom.GetID(CScoreAtomOperation::plMeasure), measure->GetID());
}

TEST_F(ScoreAtomTest, PathSettersFillOnlyTheirLevels) {
    CPathProbe probe;
    // With false as the last argument the part is not filled in, and the path does not count as
    // resolved.
    probe.SetSystem(bar, probe.IDs(), probe.Pointers(), false);
    EXPECT_EQ(probe.GetID(CScoreAtomOperation::plSystem), bar->GetID());
    EXPECT_EQ(probe.GetID(CScoreAtomOperation::plPart), 0u);
    EXPECT_FALSE(probe.IsResolved());

    // Without that argument the part is filled in too and the atom counts as resolved, even though
    // no measure is named.
    probe.SetStaff(staff, probe.IDs(), probe.Pointers());
    EXPECT_EQ(probe.GetID(CScoreAtomOperation::plStaff), staff->GetID());
    EXPECT_EQ(probe.GetID(CScoreAtomOperation::plPart), part->GetID());
    EXPECT_EQ(probe.GetID(CScoreAtomOperation::plSystem), bar->GetID()); // the staff leaves the bar alone
    EXPECT_TRUE(probe.IsResolved());

    // A second path of the atom's own is filled without touching the resolved flag.
    CPathProbe other;
    // An atom that needs two places, such as a source and a target, can keep a second pair of
    // arrays like these. The setters write to whichever arrays they are given.
    unsigned ids[CScoreAtomOperation::kLevels] = {};
    void* pointers[CScoreAtomOperation::kLevels] = {};
    other.SetMeasure(measure, ids, pointers);
    EXPECT_FALSE(other.IsResolved());
    EXPECT_EQ(ids[CScoreAtomOperation::plPart], part->GetID());
    EXPECT_EQ(ids[CScoreAtomOperation::plSystem], bar->GetID());
    EXPECT_EQ(ids[CScoreAtomOperation::plStaff], staff->GetID());
    EXPECT_EQ(ids[CScoreAtomOperation::plMeasure], measure->GetID());
    EXPECT_EQ(pointers[CScoreAtomOperation::plMeasure], measure);
    // The atom's own path stays empty, since everything went into the local arrays.
    EXPECT_EQ(other.GetID(CScoreAtomOperation::plMeasure), 0u);

    other.SetChunk(CScoreAtomOperation::plChunk, symbol);
    EXPECT_EQ(other.GetID(CScoreAtomOperation::plChunk), symbol->GetID());
    // Null clears the level, so an id from an earlier call does not stay behind.
    other.SetChunk(CScoreAtomOperation::plChunk, nullptr);
    EXPECT_EQ(other.GetID(CScoreAtomOperation::plChunk), 0u);
    other.SetChunk(CScoreAtomOperation::plMeasure, symbol); // not a symbol level: ignored
    EXPECT_EQ(other.GetID(CScoreAtomOperation::plMeasure), 0u);
}

TEST_F(ScoreAtomTest, ResolvingIdPaths) {
    // No object in the test document has this id.
    const unsigned gone = 999999;
    const Path measurePath = MeasurePath();
    struct Case {
        const char* name;
        Path path;
        int depth;
        bool found;
    };
    // A zero id leaves its level out of the lookup, but a level that is named must exist and fit
    // its parents. So a measure is not found when its bar is 0 or is another bar, and a missing
    // row fails the path even if the measure exists. Ids below the depth are ignored, which lets a
    // creation carry the id of a symbol that does not exist yet.
    const Case cases[] = {
        {"the part alone", {part->GetID(), 0, 0, 0, 0, 0, 0}, 0, true},
        {"part and bar", {part->GetID(), bar->GetID(), 0, 0, 0, 0, 0}, 0, true},
        {"part and staff", {part->GetID(), 0, staff->GetID(), 0, 0, 0, 0}, 0, true},
        {"a measure", measurePath, 0, true},
        {"a symbol", With(measurePath, 4, symbol->GetID()), 1, true},
        {"a rest in its event", With(With(measurePath, 4, event->GetID()), 5, rest->GetID()), 2, true},
        {"depth 2 with no sub-symbol id", With(measurePath, 4, event->GetID()), 2, true},
        {"a creation's new id at depth 0", With(measurePath, 4, gone), 0, true},
        {"a part that is gone", {gone, 0, 0, 0, 0, 0, 0}, 0, false},
        {"a bar that is gone", With(measurePath, 1, gone), 0, false},
        {"a staff that is gone, bar and measure still there", With(measurePath, 2, gone), 0, false},
        {"a measure that is gone", With(measurePath, 3, gone), 0, false},
        {"a measure of another bar",
         With(measurePath, 3, part->GetSystemManager()->GetSystemRef(2)->GetMeasureRef(0)->GetID()), 0, false},
        {"a measure named without its bar", With(measurePath, 1, 0), 0, false},
        {"a symbol that is gone", With(measurePath, 4, gone), 1, false},
        {"a sub-symbol that is gone", With(With(measurePath, 4, event->GetID()), 5, gone), 2, false},
        {"a sub-symbol below the depth is not looked up", With(With(measurePath, 4, event->GetID()), 5, gone), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new probe for each row starts unresolved, so a result cannot leak from one row into
        // the next.
        CPathProbe probe(c.path, c.depth);
        // The score has to be set before executing, as there is nothing to search without it.
        probe.SetDocument(&doc);
        EXPECT_EQ(probe.Execute(), c.found);
        // The flag has to agree with the result: a path that fails half way must not leave the
        // atom looking resolved.
        EXPECT_EQ(probe.IsResolved(), c.found);
    }

    CPathProbe full(With(With(measurePath, 4, event->GetID()), 5, rest->GetID()), 2);
    full.SetDocument(&doc);
    ASSERT_TRUE(full.Execute());
    EXPECT_EQ(full.GetPart(), part);
    EXPECT_EQ(full.GetSystem(), bar);
    EXPECT_EQ(full.GetStaff(), staff);
    EXPECT_EQ(full.GetMeasure(), measure);
    EXPECT_EQ(full.GetChunk(CScoreAtomOperation::plChunk), event);
    EXPECT_EQ(full.GetChunk(CScoreAtomOperation::plSubChunk), rest);
}

TEST_F(ScoreAtomTest, APathWithoutPartResolvesWithoutLookupAndLeavesThePointersAlone) {
    CPathProbe probe(Path{}, 0);
    int marker = 0;
    // The address of a local int serves as a mark that the lookup must neither overwrite nor
    // clear. It is no measure, so it must not be used through GetMeasure().
    probe.Pointers()[CScoreAtomOperation::plMeasure] = &marker;
    // A part id of 0 means that the atom has no path in the score, which counts as success.
    EXPECT_TRUE(probe.FindPointers(&doc.m_score, probe.IDs(), probe.Pointers()));
    EXPECT_EQ(probe.Pointers()[CScoreAtomOperation::plMeasure], &marker);
    // The missing score is noticed even for an empty path, so the same ids that succeeded above
    // now fail.
    EXPECT_FALSE(probe.FindPointers(nullptr, probe.IDs(), probe.Pointers())); // no score
}

TEST_F(ScoreAtomTest, SetDocumentTakesTheDocumentsScore) {
    CPathProbe probe;
    probe.SetDocument(&doc);
    EXPECT_EQ(probe.GetScore(), &doc.m_score);
    probe.SetDocument(nullptr);
    // Setting a null document is allowed and takes the earlier score away again.
    EXPECT_EQ(probe.GetScore(), nullptr);
    EXPECT_FALSE(probe.Execute()); // no score: nothing resolves
}

TEST_F(ScoreAtomTest, TheSameKindComparesAllSevenIds) {
    // The paths of a and c differ only in the last of the seven ids, 5 against 6, so a comparison
    // that stops early would take them for the same.
    CPathProbe a(With(MeasurePath(), 6, 5), 3), b(With(MeasurePath(), 6, 5), 3), c(With(MeasurePath(), 6, 6), 3);
    // The kinds have to be equal and not zero first, or the atoms would differ for that reason and
    // the ids would not be tested.
    a.SetKindForTest(nv::okNoteParam);
    b.SetKindForTest(nv::okNoteParam);
    c.SetKindForTest(nv::okNoteParam);
    EXPECT_TRUE(a.IsTheSameKind(&b));
    EXPECT_FALSE(a.IsTheSameKind(&c));
    b.SetKindForTest(nv::okPitch);
    EXPECT_FALSE(a.IsTheSameKind(&b));
}

TEST_F(ScoreAtomTest, AtomsRoundTripThroughUndoAndRedo) {
    // Each atom is built from the live objects just before its own check, so it picks up the state
    // that the earlier checks left.
    EXPECT_TRUE(CheckAtomRoundTrip(doc, new CTestSymbolMoveAtom(symbol, 3000)));
    EXPECT_TRUE(CheckAtomRoundTrip(doc, new CTestBarWidthAtom(bar, 5000)));
    EXPECT_TRUE(CheckAtomRoundTrip(doc, new CTestRestPitchAtom(rest, 0x88006)));
    EXPECT_TRUE(CheckAtomRoundTrip(doc, new CTestSymbolCreateAtom(measure, doc.m_operator.GetNewID(), 500, 0x08800200),
                                   {nv::IDS_PASTE, 3}));
    // The deletion comes last because it takes the object behind symbol out of the score; nothing
    // after it uses that pointer.
    EXPECT_TRUE(CheckAtomRoundTrip(doc, new CTestSymbolDeleteAtom(symbol), {nv::IDS_DELETE_SYMBOL, 3}));
    // Each of the five checks leaves one step on the undo stack, and the fixture has added none.
    EXPECT_EQ(doc.m_undo.GetUndoStackLength(), 5);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ScoreAtomTest, TheHarnessCatchesAnAtomThatDoesNotUndoWhatItDid) {
    // Its inverse forgets the old value: undo leaves the symbol where the move put it.
    class CForgetfulMove : public CTestSymbolMoveAtom {
    public:
        using CTestSymbolMoveAtom::CTestSymbolMoveAtom;
        // A proper inverse of 1000>3000 is 3000>1000. This one passes New() twice and gives
        // 3000>3000, so undo runs without an error but changes nothing.
        nv::COperation* CreateInverted() override {
            Path path;
            std::copy(m_IDs, m_IDs + kLevels, path.begin());
            auto* inverse = new CTestSymbolMoveAtom(path, New(), New());
            // The inverse is built from ids alone, so it needs the score to find its symbol when
            // it runs.
            inverse->SetScore(GetScore());
            return inverse;
        }
    };
    const ::testing::AssertionResult result = CheckAtomRoundTrip(doc, new CForgetfulMove(symbol, 3000));
    EXPECT_FALSE(result);
    // The text is matched so that a failure for some other reason does not pass for the expected
    // one. Changing the wording in the harness means changing it here too.
    EXPECT_NE(std::string(result.message()).find("undo 1 did not restore"), std::string::npos) << result.message();

    // No symbol has the id 424242, so the atom cannot be executed. The harness must report this
    // and not take an unchanged score for a successful round trip.
    const ::testing::AssertionResult refused = CheckAtomRoundTrip(
        doc, new CTestSymbolMoveAtom(Path{part->GetID(), bar->GetID(), staff->GetID(), measure->GetID(), 424242, 0, 0},
                                     0, 1));
    EXPECT_FALSE(refused);
}

TEST_F(ScoreAtomTest, MovesOfOneSymbolInOneStepJoinAndUndoToTheStart) {
    const Bytes before = SaveScoreBytes(doc.m_score);
    doc.m_operator.BeginOperation(nv::IDS_EDIT_SHAPE_AND_POSITION);
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new CTestSymbolMoveAtom(symbol, 1500))); // A -> B
    // The atom takes its old value from the symbol when it is constructed, so it must be created
    // after the first one has run. Built beforehand it would start at 1000 instead of 1500 and
    // would not continue the first move.
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new CTestSymbolMoveAtom(symbol, 2500))); // B -> C
    doc.m_operator.FinishOperation();
    EXPECT_EQ(symbol->GetLogicalPos(), 2500);

    // The undo manager still owns the step, so it is only looked at here and not deleted.
    auto* step = dynamic_cast<nv::CMultiOperation*>(doc.m_undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->GetCount(), 1);
    auto* joined = dynamic_cast<CTestSymbolMoveAtom*>(step->GetOperation(0));
    ASSERT_NE(joined, nullptr);
    // The moves 1000>1500 and 1500>2500 have become 1000>2500, so one undo goes straight to the
    // start.
    EXPECT_EQ(joined->Old(), 1000);
    EXPECT_EQ(joined->New(), 2500);
    // A recorded atom keeps no pointers into the score, because an object can be removed and
    // created again between an undo and a redo. It finds its target by id each time.
    EXPECT_FALSE(joined->IsResolved());

    ASSERT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(symbol->GetLogicalPos(), 1000);
    EXPECT_EQ(SaveScoreBytes(doc.m_score), before);
}

TEST_F(ScoreAtomTest, ACancelledOperationLeavesTheScoreAsItWas) {
    const Bytes before = SaveScoreBytes(doc.m_score);
    doc.m_operator.BeginOperation(nv::IDS_DELETE_SELECTION);
    // A second operation is opened inside the first, so the cancel below has to deal with two
    // levels.
    doc.m_operator.BeginOperation(nv::IDS_DELETE_SYMBOL);
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new CTestSymbolMoveAtom(symbol, 3000)));
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new CTestBarWidthAtom(bar, 4000)));
    EXPECT_TRUE(
        doc.m_operator.ExecuteAtom(new CTestSymbolCreateAtom(measure, doc.m_operator.GetNewID(), 100, 0x08800000)));
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new CTestRestPitchAtom(rest, 0x88001)));
    // Without this check the comparison after the cancel would also hold if none of the atoms had
    // changed anything.
    ASSERT_NE(SaveScoreBytes(doc.m_score), before);

    doc.m_operator.CancelOperation();
    // One call closes both levels and takes back all four changes; there is no cancel for each
    // BeginOperation.
    EXPECT_EQ(doc.m_operator.GetDepth(), 0);
    EXPECT_EQ(SaveScoreBytes(doc.m_score), before);
    // A cancelled operation leaves no step to undo, and the document does not count as modified.
    EXPECT_FALSE(doc.m_undo.CanUndo());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ScoreAtomTest, UndoAppliesWhatItCanWhenOneTargetHasDisappeared) {
    doc.m_operator.BeginOperation(nv::IDS_DELETE_SELECTION);
    doc.m_operator.ExecuteAtom(new CTestSymbolMoveAtom(symbol, 3000));
    doc.m_operator.ExecuteAtom(new CTestBarWidthAtom(bar, 4000));
    doc.m_operator.FinishOperation();

    // The symbol goes without a record (as a loader or a non-recording operator would remove it).
    measure->RemoveChunk(symbol, true, nullptr);
    // The fixture's pointer must not be used after the removal, so it is cleared.
    symbol = nullptr;
    // Undo reports success although the move no longer finds its symbol; the failure of one member
    // does not stop the bar width from going back.
    EXPECT_TRUE(doc.m_undo.Undo());
    EXPECT_EQ(bar->GetFavouriteWidth(), nv::CSystem::kDefaultWidth);
    // Redo is just as tolerant: the move misses again and the width returns to 4000.
    EXPECT_TRUE(doc.m_undo.Redo());
    EXPECT_EQ(bar->GetFavouriteWidth(), 4000);
}

TEST_F(ScoreAtomTest, AnAtomWhoseTargetIsGoneIsRefusedAndTheStepKeepsTheOthers) {
    doc.m_operator.BeginOperation(nv::IDS_DELETE_SELECTION);
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new CTestBarWidthAtom(bar, 4000)));
    // The atom is refused because its path cannot be resolved, but the operation stays open and
    // takes the next atom.
    EXPECT_FALSE(
        doc.m_operator.ExecuteAtom(new CTestSymbolMoveAtom(With(MeasurePath(), 4, 424242), 0, 1))); // no such symbol
    EXPECT_TRUE(doc.m_operator.ExecuteAtom(new CTestSymbolMoveAtom(symbol, 3000)));
    doc.m_operator.FinishOperation();
    auto* step = dynamic_cast<nv::CMultiOperation*>(doc.m_undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    // Three atoms were offered and two recorded. The refused one must not enter the step, as undo
    // would then try to take back a change that was never made.
    EXPECT_EQ(step->GetCount(), 2);
    EXPECT_EQ(symbol->GetLogicalPos(), 3000);
}

} // namespace
} // namespace nvtest
