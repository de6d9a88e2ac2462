#include "Source/UI/Dialogs/ScoreDialogs.h"

#include "Source/UI/Dialogs/DialogDocumentPageSetup.h"
#include "Source/UI/Dialogs/KeySignaturePropertiesDlg.h"
#include "Source/UI/Dialogs/NewEmfDlg.h"
#include "Source/UI/Dialogs/TempoDlg.h"
#include "Source/UI/Dialogs/TimeSignaturePropertiesDlg.h"

namespace nv {

namespace {

// One value a dialog edits: the dialog's member and the caller's variable.
template <class TDialog, class TValue> struct CDialogField {
    TValue TDialog::*member;
    TValue& value;
};

template <class TDialog, class TValue>
CDialogField<TDialog, TValue> DialogField(TValue TDialog::*member, TValue& value) {
    return {member, value};
}

// Runs the dialog on the caller's values; they take the dialog's values afterwards, whichever button closed it.
// Answers the closing button.
template <class TDialog, class... TValue> int RunModalWith(CDialogField<TDialog, TValue>... fields) {
    TDialog dialog(nullptr);
    ((dialog.*fields.member = fields.value), ...);
    const int result = dialog.DoModal();
    ((fields.value = dialog.*fields.member), ...);
    return result;
}

} // namespace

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
    return RunModalWith(DialogField(&CKeySignaturePropertiesDlg::m_nKeyIndex, keyIndex),
                        DialogField(&CKeySignaturePropertiesDlg::m_nDontShow, dontShow));
}

int CScoreDialogs::RunTimeSignatureDialog(int& numerator, int& denominator, int& suppressCourtesy) {
    return RunModalWith(DialogField(&CTimeSignaturePropertiesDlg::m_nNumerator, numerator),
                        DialogField(&CTimeSignaturePropertiesDlg::m_nDenominator, denominator),
                        DialogField(&CTimeSignaturePropertiesDlg::m_nSuppressCourtesy, suppressCourtesy));
}

int CScoreDialogs::RunTempoDialog(ENF_DURATION& baseNote, int& baseDots, int& tempo) {
    return RunModalWith(DialogField(&CTempoDlg::m_nBaseNoteValue, baseNote),
                        DialogField(&CTempoDlg::m_nBaseDots, baseDots), DialogField(&CTempoDlg::m_nTempo, tempo));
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
