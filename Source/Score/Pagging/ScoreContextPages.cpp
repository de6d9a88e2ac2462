// The editing context's commands that make new parts from the new-score dialog and change the page templates
// from the page setup dialog.
#include "Source/Score/Pagging/ScoreContext.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreBusyScope.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreDocument.h"

namespace nv {

namespace {

constexpr unsigned kPageSettingsName = 44135; // "Page settings"
// End codes of the page setup dialog beside OK and Cancel.
constexpr int kPageSetupApply = 20900;
constexpr int kPageSetupFitToPage = 10;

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

int __PageSettings(CProgressInterface* progress, void* context) {
    return context && static_cast<CScoreContext*>(context)->PageSettingsProc(progress) ? 1 : 0;
}

bool CScoreContext::PageSettings(bool bFit) {
    CheckLayout();
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pScore || !m_pCurrentPart)
        return true;
    CPageSettingsChoice choice;
    choice.templates = m_pCurrentPart->GetPageTemplates();
    const int result = dialogs->AskPageSettings(bFit, m_pScore->GetNumOfParts(), choice);
    if (result == kPageSetupFitToPage) {
        // The view fits the pages: page settings and then Format Score, both without their dialogs.
        if (m_pView)
            m_pView->FitToPage();
        return true;
    }
    if (result != IDOK && result != kPageSetupApply)
        return true;

    m_pOperator->BeginOperation(kPageSettingsName);
    // Command states stay as they are while the templates change on the worker thread.
    {
        const CScoreBusyScope busy(m_pScore);
        CProgressInterface progress(&__PageSettings, this, false);
        progress.m_pUserData = &choice;
        progress.SetMessage(kPageSettingsName);
        progress.Run();
    }
    BreakTiffSynchro();
    m_pOperator->FinishOperation();
    m_pScore->RearrangePages(nullptr);
    ForceLayout();
    return result != kPageSetupApply;
}

bool CScoreContext::PageSettingsProc(CProgressInterface* progress) {
    auto* choice = progress ? static_cast<CPageSettingsChoice*>(progress->m_pUserData) : nullptr;
    if (!choice || !m_pScore || !m_pCurrentPart)
        return false;
    progress->BeginSubproces(1);
    if (choice->allParts)
        m_pScore->ChangePageTemplatesInAllParts(m_pOperator, choice->templates, true, progress);
    else
        m_pCurrentPart->SetPageTemplates(m_pOperator, choice->templates, true, progress);
    progress->EndSubproces();
    return true;
}

void CScoreContext::BreakTiffSynchro() {
    if (m_pScore && m_pScore->GetScoreParam(CScore::spPageImageSync) != 0)
        m_pScore->SetScoreParam(m_pOperator, CScore::spPageImageSync, 0);
}

void CScoreContext::InsertPartAbove() {
    InsertPart(m_nPartIndex);
}

void CScoreContext::InsertPartBelow() {
    InsertPart(m_nPartIndex + 1);
}

} // namespace nv
