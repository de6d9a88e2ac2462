// A document's undo list: the recorded steps, oldest first, and a cursor on the step done last. The cursor can
// also stand before the first step (nothing done: an empty list, or every step undone). There is no limit on the
// number of steps.
//
// Undo and redo change the models only; the caller rearranges the pages and updates the views. Both count as a
// selection change (CScoreObject::NoteSelectionChange), since they can put back an object that was selected.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace nv {

class CListBox;
class COperation;

class CUndoManager {
public:
    // Empty, nothing done.
    CUndoManager() = default;
    // Deletes every step.
    ~CUndoManager();
    CUndoManager(const CUndoManager&) = delete;
    CUndoManager& operator=(const CUndoManager&) = delete;

    // Takes ownership. Drops the steps that could be redone, appends the step and makes it the step done last.
    void AddOperation(COperation* step);
    // Deletes every step after the cursor (every step when nothing is done).
    void RemoveRedoOperations();

    bool CanUndo() const { return m_nDone > 0; }
    bool CanRedo() const { return m_nDone < m_Steps.size(); }
    // Runs the inverse of the step done last and moves the cursor back; false when nothing can be undone.
    // Atoms of the step that no longer find their targets are skipped; the cursor moves all the same.
    bool Undo();
    // Runs the next step again and moves the cursor onto it; false when nothing can be redone.
    bool Redo();

    // Steps from the first to the cursor.
    int GetUndoStackLength() const { return static_cast<int>(m_nDone); }
    // Steps after the cursor.
    int GetRedoStackLength() const { return static_cast<int>(m_Steps.size() - m_nDone); }
    // The step done last; null when nothing is done.
    COperation* GetLastOperation() const { return m_nDone > 0 ? m_Steps[m_nDone - 1].get() : nullptr; }

    // Fills a list window with the names of the steps that can be undone (commandId 57643, the most recent
    // first) or redone (57644, the next one first), each loaded from its string id; at most 1000 rows, since no
    // one reads further down. Any other command leaves the list empty. Changes nothing in the undo list.
    void UpdateContentsList(CListBox* list, unsigned short commandId) const;

private:
    std::vector<std::unique_ptr<COperation>> m_Steps;
    // How many steps, from the first, are done: the cursor is on step m_nDone - 1.
    size_t m_nDone = 0;
};

} // namespace nv
