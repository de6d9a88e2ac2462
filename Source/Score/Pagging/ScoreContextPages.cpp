// The editing context's commands that make new parts from the new-score dialog.
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"

namespace nv {

namespace {

IScoreDialogs*& InstalledScoreDialogs() {
    static IScoreDialogs* dialogs = nullptr;
    return dialogs;
}

} // namespace

IScoreDialogs* IScoreDialogs::Get() {
    return InstalledScoreDialogs();
}

void IScoreDialogs::Install(IScoreDialogs* pDialogs) {
    InstalledScoreDialogs() = pDialogs;
}

void CScoreContext::InsertPart(int index) {
    CheckLayout();
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    CPageInfo page;
    CScoreSetup setup;
    CSystemSetup staffSetup;
    CPageInfoManager templates;
    if (dialogs && m_pScore && dialogs->AskNewPart(nullptr, page, setup, staffSetup, templates)) {
        m_pScore->InsertPart(index, m_pOperator, page, setup, staffSetup, templates);
        if (CPart* part = m_pScore->GetPart(index)) {
            m_pCurrentPart = part;
            m_nPartIndex = index;
            m_pCurrentPage = part->GetFirstPage();
            m_nPageIndex = m_pCurrentPage ? m_pScore->GetPageNum(m_pCurrentPage) : 0;
            m_nLineIndex = 0;
        }
    }
    // Whatever was chosen, the pages are laid out again and the current line shown from its start.
    ForceLayout();
    ShowCurrentSystem(0, nullptr);
}

void CScoreContext::InsertPartAbove() {
    InsertPart(m_nPartIndex);
}

void CScoreContext::InsertPartBelow() {
    InsertPart(m_nPartIndex + 1);
}

} // namespace nv
