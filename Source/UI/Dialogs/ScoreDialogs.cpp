#include "Source/UI/Dialogs/ScoreDialogs.h"

#include "Source/UI/Dialogs/NewEmfDlg.h"

namespace nv {

bool CScoreDialogs::AskNewPart(CScore* pScore, CPageInfo& page, CScoreSetup& setup, CSystemSetup& staffSetup,
                               CPageInfoManager& templates) {
    CNewEmfDlg dialog(nullptr);
    if (dialog.DoPartModal(pScore) != IDOK)
        return false;
    page = dialog.m_PageInfo;
    setup = dialog.m_ScoreSetup;
    staffSetup = dialog.m_SystemSetup;
    templates = dialog.m_PageInfoManager;
    return true;
}

CScoreDialogs& CScoreDialogs::Instance() {
    static CScoreDialogs dialogs;
    return dialogs;
}

} // namespace nv
