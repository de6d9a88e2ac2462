// The undo list: cursor, undo and redo, and dropping the redo steps.
#include "Source/Operations/UndoManager.h"

#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Operations/ValueAtom.h"

#include <gtest/gtest.h>

namespace nvtest {
namespace {

using nv::CUndoManager;

class UndoManagerTest : public ::testing::Test {
protected:
    CValueModel model;
    CValueDocument document;
    CUndoManager undo;
    nv::CScoreOperator op{&document, &undo, nullptr};

    // One recorded step that sets value key from its present value to value.
    nv::COperation* Step(unsigned key, int value) {
        const int old = model.values[key];
        op.BeginOperation(nv::IDS_PASTE);
        op.ExecuteAtom(new CSetValueAtom(&model, key, old, value));
        op.FinishOperation();
        return undo.GetLastOperation();
    }
};

TEST_F(UndoManagerTest, AnEmptyListHasNothingToUndoOrRedo) {
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_FALSE(undo.Undo());
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(undo.GetLastOperation(), nullptr);
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
    EXPECT_EQ(undo.GetRedoStackLength(), 0);
    undo.RemoveRedoOperations();
    undo.AddOperation(nullptr);
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
}

TEST_F(UndoManagerTest, ANewStepAfterUndoingDropsTheStepsThatCouldHaveBeenRedone) {
    nv::COperation* first = Step(1, 1);
    Step(2, 2);
    Step(3, 3);
    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(undo.GetLastOperation(), first);
    EXPECT_EQ(undo.GetRedoStackLength(), 2);
    EXPECT_EQ(model.values, (std::map<unsigned, int>{{1, 1}, {2, 0}, {3, 0}}));

    nv::COperation* fresh = Step(4, 4);
    EXPECT_EQ(undo.GetUndoStackLength(), 2);
    EXPECT_EQ(undo.GetRedoStackLength(), 0);
    EXPECT_EQ(undo.GetLastOperation(), fresh);
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_EQ(model.liveAtoms, 2);

    // The new step sits after the first: undoing twice undoes it, then the first.
    model.journal.clear();
    undo.Undo();
    undo.Undo();
    EXPECT_EQ(model.journal, (std::vector<std::string>{"4:4>0", "1:1>0"}));
}

TEST_F(UndoManagerTest, AfterUndoingEverythingRedoRunsTheFirstStepAgain) {
    Step(1, 1);
    Step(2, 2);
    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.Undo());
    EXPECT_FALSE(undo.Undo());
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_TRUE(undo.CanRedo());
    EXPECT_EQ(undo.GetLastOperation(), nullptr);
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
    EXPECT_EQ(undo.GetRedoStackLength(), 2);

    model.journal.clear();
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(model.journal, (std::vector<std::string>{"1:0>1"}));
    EXPECT_EQ(undo.GetUndoStackLength(), 1);
    ASSERT_TRUE(undo.Redo());
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(model.values, (std::map<unsigned, int>{{1, 1}, {2, 2}}));
}

TEST_F(UndoManagerTest, AStepAddedWithEverythingUndoneReplacesTheWholeList) {
    Step(1, 1);
    Step(2, 2);
    undo.Undo();
    undo.Undo();
    Step(3, 3);
    EXPECT_EQ(undo.GetUndoStackLength(), 1);
    EXPECT_EQ(undo.GetRedoStackLength(), 0);
    EXPECT_EQ(model.liveAtoms, 1);
}

TEST_F(UndoManagerTest, UndoAndRedoCarryOnPastAtomsWhoseTargetsAreGone) {
    model.values = {{1, 0}, {2, 0}};
    op.BeginOperation(nv::IDS_DELETE_SELECTION);
    op.ExecuteAtom(new CSetValueAtom(&model, 1, 0, 1));
    op.ExecuteAtom(new CSetValueAtom(&model, 2, 0, 2));
    op.FinishOperation();

    model.values.erase(1); // the first atom's target disappears
    model.journal.clear();
    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(model.journal, (std::vector<std::string>{"2:2>0", "miss 1"}));
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
    EXPECT_TRUE(undo.Redo());
    EXPECT_EQ(model.values[2], 2);
    EXPECT_EQ(undo.GetUndoStackLength(), 1);
}

TEST_F(UndoManagerTest, RemoveRedoOperationsKeepsWhatIsDone) {
    Step(1, 1);
    Step(2, 2);
    Step(3, 3);
    undo.Undo();
    undo.RemoveRedoOperations();
    EXPECT_EQ(undo.GetUndoStackLength(), 2);
    EXPECT_FALSE(undo.CanRedo());
    undo.Undo();
    undo.Undo();
    undo.RemoveRedoOperations();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(model.liveAtoms, 0);
}

} // namespace
} // namespace nvtest
