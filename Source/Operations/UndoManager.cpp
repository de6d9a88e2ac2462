#include "Source/Operations/UndoManager.h"

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/ScoreObject.h"

namespace nv {

CUndoManager::~CUndoManager() = default;

void CUndoManager::AddOperation(COperation* step) {
    if (step == nullptr)
        return;
    std::unique_ptr<COperation> owned(step);
    RemoveRedoOperations();
    m_Steps.push_back(std::move(owned));
    m_nDone = m_Steps.size();
}

void CUndoManager::RemoveRedoOperations() {
    m_Steps.erase(m_Steps.begin() + static_cast<std::ptrdiff_t>(m_nDone), m_Steps.end());
}

bool CUndoManager::Undo() {
    if (!CanUndo())
        return false;
    COperation* step = m_Steps[m_nDone - 1].get();
    if (step == nullptr)
        return false;
    std::unique_ptr<COperation> inverse(step->CreateInverted());
    if (inverse == nullptr)
        return false;
    inverse->Execute();
    --m_nDone;
    CScoreObject::NoteSelectionChange();
    return true;
}

bool CUndoManager::Redo() {
    if (!CanRedo())
        return false;
    COperation* step = m_Steps[m_nDone].get();
    ++m_nDone;
    step->Execute();
    CScoreObject::NoteSelectionChange();
    return true;
}

namespace {
constexpr unsigned short kUndoCommand = 57643;
constexpr unsigned short kRedoCommand = 57644;
constexpr size_t kMaxContentRows = 1000;

void AddStepRow(CListBox* list, const COperation* step) {
    CString name;
    if (step != nullptr)
        name.LoadString(step->GetStringID());
    list->AddString(name);
}
} // namespace

void CUndoManager::UpdateContentsList(CListBox* list, unsigned short commandId) const {
    if (list == nullptr)
        return;
    list->ResetContent();
    if (commandId == kUndoCommand) {
        // Walk back from the cursor; only the first rows are read, so a long list costs no more than a short one.
        for (size_t i = m_nDone, rows = 0; i > 0 && rows < kMaxContentRows; --i, ++rows)
            AddStepRow(list, m_Steps[i - 1].get());
    } else if (commandId == kRedoCommand) {
        for (size_t i = m_nDone, rows = 0; i < m_Steps.size() && rows < kMaxContentRows; ++i, ++rows)
            AddStepRow(list, m_Steps[i].get());
    }
}

} // namespace nv
