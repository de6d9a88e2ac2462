#include "Source/Operations/ScoreOperator.h"

#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/ScoreObject.h"
#include "base/logging.h"

namespace nv {

CScoreOperator::CScoreOperator(IOperationDocument* document, CUndoManager* undoManager, CScoreIdGenerator* idGenerator)
    : m_pDocument(document), m_pUndoManager(undoManager), m_pIDGenerator(idGenerator) {
    if (m_pIDGenerator == nullptr) {
        m_pOwnIDGenerator = std::make_unique<CScoreIdGenerator>();
        m_pIDGenerator = m_pOwnIDGenerator.get();
    }
}

CScoreOperator::~CScoreOperator() {
    LOG_IF(WARNING, m_pOpenStep != nullptr)
        << "score operator destroyed with an operation still open (depth " << m_nDepth << ")";
}

void CScoreOperator::BeginOperation(unsigned stringId) {
    if (m_nDepth++ == 0)
        m_pOpenStep = std::make_unique<CMultiOperation>(stringId);
}

void CScoreOperator::FinishOperation() {
    // A finish that answers no begin (or one whose bracket a cancel already closed) must not take the depth
    // below 0: from there no begin would open a step again and every later edit would be dropped.
    if (m_nDepth <= 0) {
        LOG(WARNING) << "FinishOperation without an open operation ignored";
        m_nDepth = 0;
        return;
    }
    if (--m_nDepth != 0)
        return;
    std::unique_ptr<CMultiOperation> step = std::move(m_pOpenStep);
    if (step != nullptr && !step->IsEmpty() && m_pUndoManager != nullptr) {
        if (m_pDocument != nullptr)
            m_pDocument->SetModifiedState(true);
        m_pUndoManager->AddOperation(step.release());
    }
}

void CScoreOperator::CancelOperation() {
    if (m_pOpenStep == nullptr)
        return;
    std::unique_ptr<COperation> inverse(m_pOpenStep->CreateInverted());
    if (inverse != nullptr)
        inverse->Execute();
    // Undoing the open step can put selected objects back. A step of values alone cannot, and noting a change
    // for it would make the next paint look through the whole part for a selection (the spacing dialog undoes
    // its open step at every keystroke).
    if (m_pOpenStep->CanRestoreObjects())
        CScoreObject::NoteSelectionChange();
    m_pOpenStep.reset();
    m_nDepth = 0;
}

bool CScoreOperator::ExecuteAtom(CAtomOperation* atom) {
    std::unique_ptr<CAtomOperation> owned(atom);
    if (owned == nullptr || m_pOpenStep == nullptr)
        return false;
    owned->SetDocument(m_pDocument);
    if (!owned->Execute())
        return false;
    m_pOpenStep->AddOperation(owned.release());
    return true;
}

unsigned CScoreOperator::GetNewID() {
    return m_pIDGenerator->GetNewID();
}

bool RecordOrExecute(CScoreOperator* op, CAtomOperation* atom) {
    if (CScoreOperator::IsRecording(op))
        return op->ExecuteAtom(atom);
    std::unique_ptr<CAtomOperation> owned(atom);
    owned->SetDocument(op->GetDocument());
    return owned->Execute();
}

} // namespace nv
