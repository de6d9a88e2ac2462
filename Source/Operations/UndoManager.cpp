#include "Source/Operations/UndoManager.h"

#include "Source/Operations/Operation.h"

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
    return true;
}

bool CUndoManager::Redo() {
    if (!CanRedo())
        return false;
    COperation* step = m_Steps[m_nDone].get();
    ++m_nDone;
    step->Execute();
    return true;
}

} // namespace nv
