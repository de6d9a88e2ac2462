/*
 * Shows one key signature as a combo box row and a check box, and hands both back in m_nKeyIndex
 * and m_nDontShow. The caller sets these fields before the dialog runs, and DoDataExchange carries
 * them to the widgets and back by control id. OnInitDialog and OnOK work as a pair, so that an
 * index without a row survives the dialog.
 */
#include "Source/UI/Dialogs/KeySignaturePropertiesDlg.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Dialogs/SignatureTypeForm.h"

#include <QCoreApplication>

namespace nv {

namespace {

constexpr CFormText KeySignatureText{"CKeySignaturePropertiesDlg"};

// The form "CKeySignaturePropertiesDlg", built in code.
struct CKeySignaturePropertiesForm : CSignatureTypeForm {
    void setupUi(QDialog* dialog) {
        // A label's position is the key index, so the order matters and the count has to equal
        // kRows: row 4 is "3b" (4 - 7 = -3), row 10 is "3#".
        Build(dialog, "CKeySignaturePropertiesDlg",
              {"7b", "6b", "5b", "4b", "3b", "2b", "1b", "-", "1#", "2#", "3#", "4#", "5#", "6#", "7#"}, false);
        SetTexts(dialog, KeySignatureText("Key Signature properties"), KeySignatureText("Signature type:"),
                 KeySignatureText("Don't show key change at the end of staff."));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CKeySignaturePropertiesDlg, CDialog)

CKeySignaturePropertiesDlg::CKeySignaturePropertiesDlg(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CKeySignaturePropertiesForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->combo1, kIdKey, kKindComboBox);
        SetControlID(pUI->check1, kIdDontShow, kKindCheckBox);
        return pDialog;
    });
}

bool CKeySignaturePropertiesDlg::OnInitDialog() {
    // Taken before the widgets are filled or read, so OnOK can fall back on it.
    m_nOpenedIndex = m_nKeyIndex;
    const bool result = CDialog::OnInitDialog();
    // A key the list has no row for shows no row, rather than the first one.
    if (m_nKeyIndex < 0 || m_nKeyIndex >= kRows)
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(kIdKey)))
            combo->SetCurSel(-1);
    return result;
}

void CKeySignaturePropertiesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kIdDontShow, m_nDontShow);
    DDX_CBIndex(pDX, kIdKey, m_nKeyIndex);
}

void CKeySignaturePropertiesDlg::OnOK() {
    // The base class reads the widgets first, so the test below sees the new index. Opened with
    // 20, the list is blank and yields -1, and 20 is put back.
    CDialog::OnOK();
    if (m_nKeyIndex < 0 || m_nKeyIndex >= kRows)
        m_nKeyIndex = m_nOpenedIndex;
}

} // namespace nv
