// The object through which model code changes a document. A model method brackets its work with BeginOperation
// and FinishOperation; inside, when the operator records (IsRecording), it builds an atom for each change from
// the live objects and hands it to ExecuteAtom, and otherwise calls the atom class's static DoIt, which makes
// the same change without a record. Brackets nest: a method called on its own forms its own undo step, the same
// method called inside a larger action becomes part of that action's step, and only the outermost bracket's
// string id names the step.
//
// Each document has one recording operator over its undo list and its id generator. Work that must not be
// undoable (loading, templates, conversions, clipboard preparation) runs through an operator without an undo
// list: its changes are applied, nothing is recorded and the document is not marked modified.
#pragma once

#include <memory>

namespace nv {

class CAtomOperation;
class CMultiOperation;
class CScoreIdGenerator;
class CUndoManager;
class IOperationDocument;

class CScoreOperator {
public:
    // Depth 0, no open step. Without an id generator the operator makes one of its own (counter 0). The
    // document, the undo list and a given generator are not owned; each may be null.
    CScoreOperator(IOperationDocument* document, CUndoManager* undoManager, CScoreIdGenerator* idGenerator);
    // A step still open is discarded; its changes stay applied.
    ~CScoreOperator();
    CScoreOperator(const CScoreOperator&) = delete;
    CScoreOperator& operator=(const CScoreOperator&) = delete;

    // Opens a bracket. The outermost one starts a new step named by stringId; inner ids are dropped.
    void BeginOperation(unsigned stringId);
    // Closes a bracket. Closing the outermost one hands a non-empty step to the undo list and marks the
    // document modified; without an undo list, or when nothing was recorded, the step is discarded. A finish
    // with no bracket open (none was opened, or a cancel closed them) is logged and changes nothing.
    void FinishOperation();
    // Abandons the action in progress at any depth: every change of the open step is undone, last first, the
    // step is discarded and every bracket is closed. Nothing happens when no step is open.
    void CancelOperation();
    // Takes ownership of atom. Gives it the document, executes it and adds it to the open step (where it may
    // join an earlier like atom). Without an open step, or when the atom finds no target, the atom is deleted
    // and the answer is false.
    bool ExecuteAtom(CAtomOperation* atom);
    // A new object id from the generator (the first from a fresh generator is 1).
    unsigned GetNewID();

    // Null when the operator does not record.
    CUndoManager* GetUndoManager() const { return m_pUndoManager; }
    // Whether model code is to build atoms: the operator exists and has an undo list.
    static bool IsRecording(const CScoreOperator* op) { return op != nullptr && op->m_pUndoManager != nullptr; }

    IOperationDocument* GetDocument() const { return m_pDocument; }
    CScoreIdGenerator* GetIDGenerator() const { return m_pIDGenerator; }
    // The number of open brackets.
    int GetDepth() const { return m_nDepth; }
    // The step being collected; null when no bracket is open.
    CMultiOperation* GetOpenStep() const { return m_pOpenStep.get(); }

private:
    int m_nDepth = 0;
    IOperationDocument* m_pDocument;
    std::unique_ptr<CMultiOperation> m_pOpenStep;
    CUndoManager* m_pUndoManager;
    CScoreIdGenerator* m_pIDGenerator;
    // Set when the operator made its generator itself.
    std::unique_ptr<CScoreIdGenerator> m_pOwnIDGenerator;
};

// The one way model code makes a change whose atom class offers a DoIt with the constructor's arguments: an atom
// of class Atom handed to op when op records, otherwise the same change made by Atom::DoIt without a record. The
// arguments are passed on as they are (DoIt may write back through a reference). Answers the atom's execution
// (false: it found no target) when recording, true when the change was made directly.
template <class Atom, class... Args> bool RecordOrApply(CScoreOperator* op, Args&&... args) {
    if (CScoreOperator::IsRecording(op))
        return op->ExecuteAtom(new Atom(args...));
    Atom::DoIt(args...);
    return true;
}

// The same for a change that has no DoIt of its own (the atom is the only code that makes it): the atom handed to
// op when op records, otherwise executed on op's document and deleted. Answers the atom's execution. op is not null.
bool RecordOrExecute(CScoreOperator* op, CAtomOperation* atom);

} // namespace nv
