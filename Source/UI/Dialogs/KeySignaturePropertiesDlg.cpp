#include "Source/UI/Dialogs/KeySignaturePropertiesDlg.h"

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace nv {

namespace {

QString KeySignatureText(const char* text) {
    return QCoreApplication::translate("CKeySignaturePropertiesDlg", text);
}

// The form "CKeySignaturePropertiesDlg", built in code.
struct CKeySignaturePropertiesForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QComboBox* combo1 = nullptr;
    QCheckBox* check1 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CKeySignaturePropertiesDlg");
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName("gridLayout");
        static0 = new QLabel(dialog);
        static0->setObjectName("static0");
        gridLayout->addWidget(static0, 0, 0);
        combo1 = new QComboBox(dialog);
        combo1->setObjectName("combo1");
        for (const char* row :
             {"7b", "6b", "5b", "4b", "3b", "2b", "1b", "-", "1#", "2#", "3#", "4#", "5#", "6#", "7#"})
            combo1->addItem(QString::fromLatin1(row));
        gridLayout->addWidget(combo1, 0, 1);
        check1 = new QCheckBox(dialog);
        check1->setObjectName("check1");
        gridLayout->addWidget(check1, 1, 0, 1, 2);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName("buttonBox");
        gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
        dialog->setWindowTitle(KeySignatureText("Key Signature properties"));
        static0->setText(KeySignatureText("Signature type:"));
        check1->setText(KeySignatureText("Don't show key change at the end of staff."));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CKeySignaturePropertiesDlg, CDialog)

CKeySignaturePropertiesDlg::CKeySignaturePropertiesDlg(CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CKeySignaturePropertiesForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->combo1, kIdKey, kKindComboBox);
        SetControlID(pUI->check1, kIdDontShow, kKindCheckBox);
        return pDialog;
    });
}

bool CKeySignaturePropertiesDlg::OnInitDialog() {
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
    CDialog::OnOK();
    if (m_nKeyIndex < 0 || m_nKeyIndex >= kRows)
        m_nKeyIndex = m_nOpenedIndex;
}

} // namespace nv
