// The selection commands of the editing context: each runs one model command over what is selected in the
// current part (or the whole score) as one undo step, then lays the part out again where the change moves
// symbols.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

namespace nv {

namespace {

constexpr unsigned kBeamNotesName = 44016;
constexpr unsigned kFlipStemsName = 44092;
constexpr unsigned kDeleteSelectionName = 44043;
constexpr unsigned kSplitVoicesName = 44099;
constexpr unsigned kVerticalAlignmentName = 44136;
constexpr unsigned kSwapStemsName = 44155;
constexpr unsigned kHalfBeamDirectionName = 44197;
constexpr unsigned kDeleteArticulationsName = 44199;

} // namespace

void CScoreContext::BeamNotes() {
    if (!m_pCurrentPart || !m_pOperator)
        return;
    m_pOperator->BeginOperation(kBeamNotesName);
    m_pCurrentPart->BeamNotes(m_pOperator);
    m_pOperator->FinishOperation();
    // The first pass places the new beams, the second the stems that follow them.
    for (int pass = 0; pass < 2; ++pass) {
        m_pCurrentPart->RearrangePages();
        CheckLayout();
    }
    CancelSelectionRect(true);
}

bool CScoreContext::FlipStems() {
    CheckLayout();
    if (!m_pCurrentPart || !m_pOperator)
        return false;
    m_pOperator->BeginOperation(kFlipStemsName);
    const bool flipped = m_pCurrentPart->FlipStems(m_pOperator);
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
    CancelSelectionRect(true);
    return flipped;
}

void CScoreContext::RunPartCommand(unsigned name, void (CPart::*command)(CScoreOperator*), bool cancel) {
    CheckLayout();
    if (!m_pCurrentPart || !m_pOperator)
        return;
    m_pOperator->BeginOperation(name);
    (m_pCurrentPart->*command)(m_pOperator);
    m_pOperator->FinishOperation();
    if (cancel)
        CancelSelectionRect(true);
}

void CScoreContext::SplitVoices() {
    RunPartCommand(kSplitVoicesName, &CPart::SplitVoices, true);
}

void CScoreContext::VerticalAlignment() {
    RunPartCommand(kVerticalAlignmentName, &CPart::VerticalAlignment, true);
}

void CScoreContext::SwapStems() {
    RunPartCommand(kSwapStemsName, &CPart::SwapStems, true);
}

void CScoreContext::HalfBeamDirection() {
    RunPartCommand(kHalfBeamDirectionName, &CPart::HalfBeamDirection, true);
}

// The rubber band stays: the articulations go, the notes they sat on stay selected.
void CScoreContext::DeleteSelectedArticulations() {
    RunPartCommand(kDeleteArticulationsName, &CPart::DeleteSelectedArticulations, false);
}

void CScoreContext::DeleteSelected() {
    if (!m_pScore || !m_pOperator)
        return;
    m_pOperator->BeginOperation(kDeleteSelectionName);
    m_pScore->DeleteSelected(m_pOperator);
    m_pOperator->FinishOperation();
    DeleteTemporarySelection();
    CancelSelectionRect(true);
}

} // namespace nv
