// The score view's commands that reshape the whole score through a dialog: Format Score, the header, Zivad
// Erido, empty pages and the percussion map, and Fit to Page.
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

void CNotavia4View::RegisterWorkflowActions() {
    using V = CNotavia4View;
    RegisterViewCommands({
        {kFormatScoreCommand, &V::OnFormatScore},
        {kScoreHeaderCommand, &V::OnScoreHeader},
        {kUnifyScoreCommand, &V::OnUnifyScore},
        {kAddEmptyPagesCommand, &V::OnAddEmptyPages},
        {kMasterPercussionMapCommand, &V::OnMasterPercussionMap, &V::OnUpdateMasterPercussionMap},
    });
}

void CNotavia4View::OnFormatScore() {
    BeginScoreModify();
    if (m_pContext)
        m_pContext->FormatScore(false);
    UpdateAllViews();
    FinishScoreModify(true);
}

void CNotavia4View::FitToPage() {
    BeginScoreModify();
    if (m_pContext) {
        m_pContext->PageSettings(true);
        m_pContext->FormatScore(true);
    }
    UpdateAllViews();
    FinishScoreModify(true);
}

void CNotavia4View::OnScoreHeader() {
    if (m_pContext)
        m_pContext->EditScoreHeader();
    UpdateAllViews();
}

void CNotavia4View::OnUnifyScore() {
    if (m_pContext)
        m_pContext->UnifyScore();
    UpdateAllViews();
}

void CNotavia4View::OnAddEmptyPages() {
    if (m_pContext)
        m_pContext->AddEmptyPages();
    UpdateAllViews();
}

void CNotavia4View::OnMasterPercussionMap() {
    if (!m_pContext)
        return;
    BeginScoreModify();
    m_pContext->MasterPercussionMap();
    UpdateAllViews();
    FinishScoreModify(true);
}

void CNotavia4View::OnUpdateMasterPercussionMap(CCmdUI* pCmdUI) {
    CPart* part = m_pContext ? m_pContext->GetCurrentPart() : nullptr;
    CSystemManager* bars = part ? part->GetSystemManager() : nullptr;
    pCmdUI->Enable(bars && bars->HasAnyPercussionStaff());
}

} // namespace nv
