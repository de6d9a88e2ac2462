// The score operator: brackets, recording of steps, cancelling, refused atoms and new ids.
#include "Source/Operations/ScoreOperator.h"

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/ScoreObject.h"
#include "Source/UI/Strings/StringIds.h"
#include "base/logging.h"
#include "tests/Source/Operations/ValueAtom.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace nvtest {
namespace {

using nv::CMultiOperation;
using nv::CScoreOperator;
using nv::CUndoManager;

// Collects warnings while it lives.
class CWarningCapture {
public:
    // The handler is a plain function pointer with no object behind it, so the lines it collects
    // are static and shared. Use one capture at a time: a second one would clear the lines of the
    // first.
    CWarningCapture() {
        s_lines.clear();
        m_previous = logging::GetLogMessageHandler();
        logging::SetLogMessageHandler(&Handle);
    }
    ~CWarningCapture() { logging::SetLogMessageHandler(m_previous); }
    const std::vector<std::string>& Lines() const { return s_lines; }

private:
    // Returning true ends the handling of the message, so nothing is printed while a capture
    // lives, whatever the severity. Only warnings are kept, cut at start to drop the prefix that
    // the logger puts before the text.
    static bool Handle(int severity, const char*, int, size_t start, const std::string& text) {
        if (severity == logging::LOGGING_WARNING)
            s_lines.push_back(text.substr(start));
        return true;
    }
    static inline std::vector<std::string> s_lines;
    logging::LogMessageHandlerFunction m_previous;
};

// The member order matters, since members are destroyed in reverse. The operator is given the
// addresses of the document, the undo list and the generator, and so goes first; the model, whose
// address every atom is given, goes last.
class ScoreOperatorTest : public ::testing::Test {
protected:
    CValueModel model;
    CValueDocument document;
    CUndoManager undo;
    nv::CScoreIdGenerator ids;
    CScoreOperator op{&document, &undo, &ids};

    // Returns a bare pointer that must go straight to ExecuteAtom, which deletes an atom it
    // refuses. A key that is missing from model.values makes the atom fail when it runs.
    CSetValueAtom* Set(unsigned key, int oldValue, int newValue, unsigned kind = nv::okNone) {
        return new CSetValueAtom(&model, key, oldValue, newValue, kind);
    }
};

TEST_F(ScoreOperatorTest, NestedBracketsRecordOneStepNamedByTheOutermostId) {
    model.values = {{1, 0}, {2, 0}};
    op.BeginOperation(nv::IDS_DELETE_SELECTION);
    EXPECT_TRUE(op.ExecuteAtom(Set(1, 0, 1)));
    // Raises the depth to 2 without opening a second step, so the atom for key 2 joins the one for
    // key 1 and the inner id is dropped.
    op.BeginOperation(nv::IDS_DELETE_SYMBOL); // called inside
    EXPECT_TRUE(op.ExecuteAtom(Set(2, 0, 2)));
    op.FinishOperation();
    EXPECT_EQ(op.GetDepth(), 1);
    // The inner finish only lowers the depth from 2 to 1; the step reaches the undo list when the
    // depth gets back to 0.
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
    op.FinishOperation();

    EXPECT_EQ(op.GetDepth(), 0);
    EXPECT_EQ(op.GetOpenStep(), nullptr);
    ASSERT_EQ(undo.GetUndoStackLength(), 1);
    auto* step = dynamic_cast<CMultiOperation*>(undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetCount(), 2);
    // The number is written out instead of the constant, so a changed string id fails here too.
    EXPECT_EQ(step->GetStringID(), 44043u);
    EXPECT_STREQ(nv::CString::LoadString_(step->GetStringID()), "Delete selection");
    EXPECT_TRUE(document.m_bModified);
    // The document is told once for the whole step, not once for each of its two atoms.
    EXPECT_EQ(document.m_nModifiedCalls, 1);
}

TEST_F(ScoreOperatorTest, ExecuteAtomGivesTheAtomTheDocumentAndRunsItAtOnce) {
    model.values = {{1, 0}};
    op.BeginOperation(nv::IDS_PASTE);
    auto* atom = Set(1, 0, 5);
    EXPECT_TRUE(op.ExecuteAtom(atom));
    EXPECT_EQ(atom->Document(), &document);
    // The value is already 5 while the bracket is still open: finishing records the change, it
    // does not apply it.
    EXPECT_EQ(model.values[1], 5);
    op.FinishOperation();
}

TEST_F(ScoreOperatorTest, AStepWhoseAtomsWereAllRefusedIsDroppedAndKeepsTheRedoSteps) {
    model.values = {{1, 0}};
    op.BeginOperation(nv::IDS_PASTE);
    op.ExecuteAtom(Set(1, 0, 1));
    op.FinishOperation();
    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.CanRedo());
    // The first bracket and the undo may have touched the document, so both fields are reset; the
    // count checked below then belongs to the refused step alone.
    document.m_bModified = false;
    document.m_nModifiedCalls = 0;

    op.BeginOperation(nv::IDS_DELETE_SYMBOL);
    EXPECT_FALSE(op.ExecuteAtom(Set(9, 0, 1))); // no value 9: the target is missing
    op.FinishOperation();

    // The only recorded step was undone and now waits on the redo side. If the empty step had been
    // recorded, this length would be 1.
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
    EXPECT_EQ(undo.GetRedoStackLength(), 1);
    EXPECT_TRUE(undo.CanRedo());
    EXPECT_EQ(document.m_nModifiedCalls, 0);
    EXPECT_EQ(model.liveAtoms, 1); // the refused atom was deleted; the recorded one lives in the list
}

TEST_F(ScoreOperatorTest, AnAtomThatFindsNoTargetIsNotRecordedAndTheOthersAre) {
    model.values = {{1, 0}, {3, 0}};
    op.BeginOperation(nv::IDS_DELETE_SELECTION);
    EXPECT_TRUE(op.ExecuteAtom(Set(1, 0, 1)));
    // Key 2 has no value, so this atom fails. The failure neither ends the step nor reverts key 1,
    // and key 3 is still applied and recorded, which gives a count of 2.
    EXPECT_FALSE(op.ExecuteAtom(Set(2, 0, 2)));
    EXPECT_TRUE(op.ExecuteAtom(Set(3, 0, 3)));
    op.FinishOperation();
    auto* step = dynamic_cast<CMultiOperation*>(undo.GetLastOperation());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetCount(), 2);
    EXPECT_EQ(model.values[3], 3);
}

TEST_F(ScoreOperatorTest, AtomsOutsideABracketAreRefusedAndDeleted) {
    model.values = {{1, 0}};
    // The atom is refused before it runs, as the empty journal shows, and is already deleted when
    // false comes back, so a caller must not touch it afterwards.
    EXPECT_FALSE(op.ExecuteAtom(Set(1, 0, 1)));
    EXPECT_EQ(model.values[1], 0);
    EXPECT_TRUE(model.journal.empty());
    EXPECT_EQ(model.liveAtoms, 0);
    EXPECT_FALSE(op.ExecuteAtom(nullptr));
}

TEST_F(ScoreOperatorTest, AnOperatorWithoutUndoListAppliesChangesAndRecordsNothing) {
    model.values = {{1, 0}};
    CScoreOperator plain(&document, nullptr, &ids);
    EXPECT_FALSE(CScoreOperator::IsRecording(&plain));
    EXPECT_FALSE(CScoreOperator::IsRecording(nullptr));
    EXPECT_TRUE(CScoreOperator::IsRecording(&op));

    plain.BeginOperation(nv::IDS_PASTE);
    // True means that the change was applied, not that it was recorded: the atom is gone again
    // once the bracket is closed, and the document is never told of a modification.
    EXPECT_TRUE(plain.ExecuteAtom(Set(1, 0, 7)));
    plain.FinishOperation();
    EXPECT_EQ(model.values[1], 7);
    EXPECT_EQ(model.liveAtoms, 0);
    EXPECT_EQ(document.m_nModifiedCalls, 0);
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
}

TEST_F(ScoreOperatorTest, CancelRevertsEveryChangeLastFirstAndClosesEveryBracket) {
    model.values = {{1, 10}, {2, 20}, {3, 30}};
    op.BeginOperation(nv::IDS_DELETE_SELECTION);
    op.BeginOperation(nv::IDS_DELETE_SYMBOL);
    op.ExecuteAtom(Set(1, 10, 11));
    op.ExecuteAtom(Set(2, 20, 21));
    op.ExecuteAtom(Set(3, 30, 31));
    // Drops the entries of the forward changes, so that the journal holds just what the cancel
    // does, in the form key:from>to.
    model.journal.clear();

    // One cancel takes the depth from 2 to 0; it does not close the inner bracket alone.
    op.CancelOperation();
    EXPECT_EQ(model.journal, (std::vector<std::string>{"3:31>30", "2:21>20", "1:11>10"}));
    EXPECT_EQ(model.values, (std::map<unsigned, int>{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(op.GetDepth(), 0);
    EXPECT_EQ(op.GetOpenStep(), nullptr);
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
    EXPECT_EQ(document.m_nModifiedCalls, 0);
    EXPECT_EQ(model.liveAtoms, 0);

    // Nothing open: a second cancel does nothing.
    model.journal.clear();
    op.CancelOperation();
    EXPECT_TRUE(model.journal.empty());
}

// An atom that only sets a value on an object that stays in the score.
class CValueOnlyAtom : public CSetValueAtom {
public:
    using CSetValueAtom::CSetValueAtom;
    // The operator asks this when it cancels. One atom in the step that does not answer false is
    // enough for a selection change to be noted, as the mixed case below shows.
    bool CanRestoreObjects() const override { return false; }
};

TEST_F(ScoreOperatorTest, CancellingNotesASelectionChangeOnlyWhenTheStepCanPutObjectsBack) {
    // A selection change makes the next paint look through the whole part for selected objects.
    const struct {
        // Only the first entries, as many as atoms says, are read; the rest of the array has no
        // meaning.
        bool valuesOnly[2];
        int atoms;
        bool noted;
    } cases[] = {{{true, true}, 2, false}, {{true, false}, 2, true}, {{false, false}, 1, true}, {{}, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.atoms);
        model.values = {{1, 10}, {2, 20}};
        op.BeginOperation(nv::IDS_DELETE_SELECTION);
        for (int i = 0; i < c.atoms; ++i) {
            const unsigned key = static_cast<unsigned>(i + 1);
            const int value = model.values[key];
            op.ExecuteAtom(c.valuesOnly[i] ? new CValueOnlyAtom(&model, key, value, value + 1)
                                           : Set(key, value, value + 1));
        }
        // Read after the atoms have run, so that only the cancel can make a difference. The
        // counter is static and keeps its value between cases, hence the comparison with an
        // earlier reading instead of a fixed number.
        const unsigned before = nv::CScoreObject::GetSelectionChangeCount();
        op.CancelOperation();
        EXPECT_EQ(nv::CScoreObject::GetSelectionChangeCount() != before, c.noted);
        EXPECT_EQ(model.values, (std::map<unsigned, int>{{1, 10}, {2, 20}}));
    }
}

TEST_F(ScoreOperatorTest, CancellingAJoinedDragReturnsTheTargetToWhereItStarted) {
    model.values = {{1, 10}};
    op.BeginOperation(nv::IDS_EDIT_SHAPE_AND_POSITION);
    op.ExecuteAtom(Set(1, 10, 20, nv::okMeasureChunkMove));
    // This atom starts at 20, where the first one ended, and has the same kind, so both join into
    // one change from 10 to 30. Reverting it must lead to 10, not to the 20 in between.
    op.ExecuteAtom(Set(1, 20, 30, nv::okMeasureChunkMove));
    ASSERT_EQ(op.GetOpenStep()->GetCount(), 1);
    op.CancelOperation();
    EXPECT_EQ(model.values[1], 10);
}

TEST_F(ScoreOperatorTest, AFinishThatAnswersNoBeginIsLoggedAndHarmless) {
    model.values = {{1, 0}};
    {
        CWarningCapture warnings;
        // The depth has to stay at 0 instead of dropping to -1, since the bracket opened further
        // down counts from it.
        op.FinishOperation();
        EXPECT_EQ(op.GetDepth(), 0);
        ASSERT_EQ(warnings.Lines().size(), 1u);
        EXPECT_NE(warnings.Lines()[0].find("FinishOperation"), std::string::npos);
    }
    // Editing still records afterwards.
    op.BeginOperation(nv::IDS_PASTE);
    EXPECT_TRUE(op.ExecuteAtom(Set(1, 0, 1)));
    op.FinishOperation();
    EXPECT_EQ(undo.GetUndoStackLength(), 1);
}

TEST_F(ScoreOperatorTest, CallersFinishingAfterACancelDoNotBreakLaterEdits) {
    model.values = {{1, 0}};
    op.BeginOperation(nv::IDS_DELETE_SELECTION);
    op.BeginOperation(nv::IDS_DELETE_SYMBOL);
    op.ExecuteAtom(Set(1, 0, 1));
    op.CancelOperation();
    {
        CWarningCapture warnings;
        // The cancel has already closed both brackets, but the callers that opened them still run
        // their own finish. Each of these is unmatched and gives one warning.
        op.FinishOperation(); // the inner caller
        op.FinishOperation(); // the outer caller
        EXPECT_EQ(warnings.Lines().size(), 2u);
    }
    EXPECT_EQ(op.GetDepth(), 0);

    op.BeginOperation(nv::IDS_PASTE);
    // The old value is 0 again because the cancel took back the first change.
    EXPECT_TRUE(op.ExecuteAtom(Set(1, 0, 2)));
    op.FinishOperation();
    EXPECT_EQ(undo.GetUndoStackLength(), 1);
    EXPECT_EQ(model.values[1], 2);
}

TEST_F(ScoreOperatorTest, NewIdsComeFromTheGivenGeneratorOrAnOwnOne) {
    // The counter holds the last id given out, so 41 makes 42 the next one. The operator draws
    // from this same object, which therefore stands at 43 after two calls.
    ids.SetCounter(41);
    EXPECT_EQ(op.GetNewID(), 42u);
    EXPECT_EQ(op.GetNewID(), 43u);
    EXPECT_EQ(ids.GetCounter(), 43u);

    // Without a generator the operator makes its own, which starts at 1 and knows nothing of ids
    // given out elsewhere.
    CScoreOperator own(nullptr, nullptr, nullptr);
    ASSERT_NE(own.GetIDGenerator(), nullptr);
    EXPECT_EQ(own.GetNewID(), 1u);
    EXPECT_EQ(own.GetNewID(), 2u);
}

TEST_F(ScoreOperatorTest, AStepLeftOpenIsDiscardedWithTheOperator) {
    model.values = {{1, 0}};
    {
        // Declared before the operator and so destroyed after it, which keeps the capture in place
        // while the operator's destructor runs.
        CWarningCapture warnings;
        CScoreOperator transient(&document, &undo, nullptr);
        transient.BeginOperation(nv::IDS_PASTE);
        transient.ExecuteAtom(Set(1, 0, 1));
    }
    // Discarding is not cancelling: the value stays at 1, while the atom is deleted and no step
    // reaches the undo list.
    EXPECT_EQ(model.values[1], 1);
    EXPECT_EQ(model.liveAtoms, 0);
    EXPECT_EQ(undo.GetUndoStackLength(), 0);
}

} // namespace
} // namespace nvtest
