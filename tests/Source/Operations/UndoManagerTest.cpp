// The undo list: cursor, undo and redo, and dropping the redo steps.
#include "Source/Operations/UndoManager.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/UI/Strings/StringIds.h"
#include "tests/Source/Operations/ValueAtom.h"
#include "tests/support/QtApp.h"

#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nvtest {
namespace {

using nv::CUndoManager;

// Drives the undo list through a score operator that files each finished operation in it, and
// checks both the list's cursor and the effect on a small key-to-value model. The atoms write to
// that model, which also keeps a journal of the changes and a count of the atoms alive, so a test
// can see the order in which steps ran and whether dropped steps were freed. A derived fixture
// adds a list box and reads back the rows that the undo list writes for the undo and redo
// commands.
class UndoManagerTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the recorded atoms keep a pointer to the model, and
    // the undo list that holds their steps must go before it.
    CValueModel model;
    CValueDocument document;
    CUndoManager undo;
    nv::CScoreOperator op{&document, &undo, nullptr};

    // One recorded step that sets value key from its present value to value.
    nv::COperation* Step(unsigned key, int value) {
        // Reading through the map's index operator creates a missing key with 0, so a first step
        // on key 2 records 0 as its old value and undoing it leaves {2, 0} in the map rather than
        // no entry.
        const int old = model.values[key];
        op.BeginOperation(nv::IDS_PASTE);
        op.ExecuteAtom(new CSetValueAtom(&model, key, old, value));
        op.FinishOperation();
        // The last operation is the one just before the cursor, which right after FinishOperation
        // is the step recorded here.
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
    // Neither call may disturb an empty list: there are no redo steps to drop, and a null
    // operation is not added as a step.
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
    // Four atoms were made, one for each step; those of steps 2 and 3 were destroyed with their
    // steps, which leaves 4 - 2 = 2.
    EXPECT_EQ(model.liveAtoms, 2);

    // The new step sits after the first: undoing twice undoes it, then the first.
    model.journal.clear();
    undo.Undo();
    undo.Undo();
    // A journal entry reads key:from>to, so 4:4>0 is key 4 going back from 4 to 0.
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
    // Both keys must exist beforehand, because these atoms are built directly and not through
    // Step, whose read would have created them.
    model.values = {{1, 0}, {2, 0}};
    op.BeginOperation(nv::IDS_DELETE_SELECTION);
    op.ExecuteAtom(new CSetValueAtom(&model, 1, 0, 1));
    op.ExecuteAtom(new CSetValueAtom(&model, 2, 0, 2));
    op.FinishOperation();

    model.values.erase(1); // the first atom's target disappears
    model.journal.clear();
    EXPECT_TRUE(undo.Undo());
    // Undo runs the atoms of a step in reverse, so key 2 is restored before the atom of key 1
    // reports its miss. The miss neither makes Undo return false nor keeps the cursor from moving.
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
    // With the cursor before the first step, every remaining step counts as a redo step, so this
    // call empties the list and frees the last atoms.
    undo.RemoveRedoOperations();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(model.liveAtoms, 0);
}

// A list window over a real list widget, to read back what the undo list wrote into it.
class UndoContentsTest : public UndoManagerTest {
protected:
    // The application object has to exist before the widget, since Qt cannot construct a widget
    // without one.
    void SetUp() override {
        nvtest::EnsureApplication();
        widget = std::make_unique<QListWidget>();
        ASSERT_TRUE(box.SubclassWindow(widget.get()));
    }
    // Unties the box from the widget while both still exist.
    void TearDown() override { box.Detach(); }

    std::vector<std::string> Rows(unsigned short commandId) {
        // Each call replaces the rows of the call before, so one box serves for undo and redo in
        // turn.
        undo.UpdateContentsList(&box, commandId);
        std::vector<std::string> rows;
        for (int i = 0; i < box.GetCount(); ++i) {
            nv::CString text;
            box.GetText(i, text);
            rows.emplace_back(static_cast<const char*>(text));
        }
        return rows;
    }
    // A step named by a string id of its own, to tell the rows apart.
    void NamedStep(unsigned stringId, unsigned key) {
        op.BeginOperation(stringId);
        op.ExecuteAtom(new CSetValueAtom(&model, key, model.values[key], model.values[key] + 1));
        op.FinishOperation();
    }
    static std::string Name(unsigned stringId) { return static_cast<const char*>(nv::CString::LoadString_(stringId)); }

    static constexpr unsigned short kUndo = 57643;
    static constexpr unsigned short kRedo = 57644;
    std::unique_ptr<QListWidget> widget;
    nv::CListBox box;
};

TEST_F(UndoContentsTest, UndoRowsRunBackFromTheCursorAndRedoRowsForward) {
    NamedStep(nv::IDS_PASTE, 1);
    NamedStep(nv::IDS_DELETE_SELECTION, 2);
    NamedStep(nv::IDS_PASTE, 3);
    const std::string paste = Name(nv::IDS_PASTE);
    const std::string del = Name(nv::IDS_DELETE_SELECTION);
    // If the strings failed to load, both names would be empty and the row comparisons below would
    // prove nothing.
    ASSERT_FALSE(paste.empty());
    ASSERT_NE(paste, del);

    EXPECT_EQ(Rows(kUndo), (std::vector<std::string>{paste, del, paste}));
    EXPECT_TRUE(Rows(kRedo).empty());
    undo.Undo();
    // Step 3 has moved to the redo side; of the two left, step 2 comes first as the nearest to the
    // cursor.
    EXPECT_EQ(Rows(kUndo), (std::vector<std::string>{del, paste}));
    EXPECT_EQ(Rows(kRedo), (std::vector<std::string>{paste}));
    // Every step undone: nothing to undo, the redo rows name every step, the first step first.
    undo.Undo();
    undo.Undo();
    EXPECT_TRUE(Rows(kUndo).empty());
    EXPECT_EQ(Rows(kRedo), (std::vector<std::string>{paste, del, paste}));
    // Another command clears the list; the undo list itself is untouched by all of it.
    EXPECT_TRUE(Rows(57600).empty());
    EXPECT_EQ(undo.GetRedoStackLength(), 3);
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
}

TEST_F(UndoContentsTest, ALongListShowsTheThousandMostRecentSteps) {
    // Together with the deletion below this makes 1500 steps. The 1000 rows are the deletion and
    // then 999 pastes, from key 1498 back to key 500.
    for (unsigned key = 0; key < 1499; ++key)
        NamedStep(nv::IDS_PASTE, key);
    NamedStep(nv::IDS_DELETE_SELECTION, 2000);
    const std::vector<std::string> rows = Rows(kUndo);
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows.front(), Name(nv::IDS_DELETE_SELECTION));
    EXPECT_EQ(rows.back(), Name(nv::IDS_PASTE));
    // A null list box must be tolerated; the check is simply that the call returns.
    undo.UpdateContentsList(nullptr, kUndo);
}

} // namespace
} // namespace nvtest
