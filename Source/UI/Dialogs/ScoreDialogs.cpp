#include "Source/UI/Dialogs/ScoreDialogs.h"

#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"
#include "Source/UI/Dialogs/KeySignaturePropertiesDlg.h"
#include "Source/UI/Dialogs/NewEmfDlg.h"
#include "Source/UI/Dialogs/TempoDlg.h"
#include "Source/UI/Dialogs/TimeSignaturePropertiesDlg.h"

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

int CScoreDialogs::RunKeySignatureDialog(int& keyIndex, int& dontShow) {
    CKeySignaturePropertiesDlg dialog(nullptr);
    dialog.m_nKeyIndex = keyIndex;
    dialog.m_nDontShow = dontShow;
    const int result = dialog.DoModal();
    keyIndex = dialog.m_nKeyIndex;
    dontShow = dialog.m_nDontShow;
    return result;
}

int CScoreDialogs::RunTimeSignatureDialog(int& numerator, int& denominator, int& suppressCourtesy) {
    CTimeSignaturePropertiesDlg dialog(nullptr);
    dialog.m_nNumerator = numerator;
    dialog.m_nDenominator = denominator;
    dialog.m_nSuppressCourtesy = suppressCourtesy;
    const int result = dialog.DoModal();
    numerator = dialog.m_nNumerator;
    denominator = dialog.m_nDenominator;
    suppressCourtesy = dialog.m_nSuppressCourtesy;
    return result;
}

int CScoreDialogs::RunTempoDialog(ENF_DURATION& baseNote, int& baseDots, int& tempo) {
    CTempoDlg dialog(nullptr);
    dialog.m_nBaseNoteValue = baseNote;
    dialog.m_nBaseDots = baseDots;
    dialog.m_nTempo = tempo;
    const int result = dialog.DoModal();
    baseNote = dialog.m_nBaseNoteValue;
    baseDots = dialog.m_nBaseDots;
    tempo = dialog.m_nTempo;
    return result;
}

int CScoreDialogs::AskPageSettings(bool bAuto, int scoreParts, CPageSettingsChoice& choice) {
    CDialogDocumentPageSetup dialog(nullptr);
    dialog.m_PageInfoManager = choice.templates;
    dialog.m_nScoreParts = scoreParts;
    int result = IDCANCEL;
    if (!bAuto) {
        result = dialog.DoModal();
    } else {
        // Only pages laid out from their recognised templates are centred on the paper.
        if (dialog.GetDocumentLayoutSet() != 2 || dialog.m_PageInfoManager.GetLayoutType() != 0)
            return IDCANCEL;
        if (!dialog.Create(CDialogDocumentPageSetup::kIDD))
            return IDCANCEL;
        result = dialog.AutoCenterOnPage();
        dialog.DestroyWindow();
    }
    if (result == IDOK || result == CDialogDocumentPageSetup::kEndApply) {
        choice.templates = dialog.m_PageInfoManager;
        choice.allParts = dialog.m_bAllParts != 0;
    }
    return result;
}

CScoreDialogs& CScoreDialogs::Instance() {
    static CScoreDialogs dialogs;
    return dialogs;
}

} // namespace nv
