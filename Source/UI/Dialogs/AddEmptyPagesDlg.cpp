#include "Source/UI/Dialogs/AddEmptyPagesDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace nv {

namespace {

QString AddEmptyPagesText(const char* text) {
    return QCoreApplication::translate("CAddEmptyPagesDlg", text);
}

// The form "CAddEmptyPagesDlg", built in code: a two-column grid.
struct CAddEmptyPagesForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* label_2 = nullptr;
    NVQtSpinBox* spinBoxNSystems = nullptr;
    QLabel* label = nullptr;
    NVQtSpinBox* spinBoxNMeasures = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CAddEmptyPagesDlg");
        dialog->resize(293, 107);
        gridLayout = new QGridLayout(dialog);
        gridLayout->setObjectName("gridLayout");
        label_2 = new QLabel(dialog);
        label_2->setObjectName("label_2");
        gridLayout->addWidget(label_2, 0, 0);
        spinBoxNSystems = new NVQtSpinBox(dialog);
        spinBoxNSystems->setObjectName("spinBoxNSystems");
        gridLayout->addWidget(spinBoxNSystems, 0, 1);
        label = new QLabel(dialog);
        label->setObjectName("label");
        gridLayout->addWidget(label, 1, 0);
        spinBoxNMeasures = new NVQtSpinBox(dialog);
        spinBoxNMeasures->setObjectName("spinBoxNMeasures");
        gridLayout->addWidget(spinBoxNMeasures, 1, 1);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName("buttonBox");
        buttonBox->setCenterButtons(true);
        gridLayout->addWidget(buttonBox, 2, 0, 1, 2);
        dialog->setWindowTitle(AddEmptyPagesText("Add empty pages"));
        label_2->setText(AddEmptyPagesText("Number of systems"));
        label->setText(AddEmptyPagesText("Number of measures per system"));
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CAddEmptyPagesDlg, CDialog)

CAddEmptyPagesDlg::CAddEmptyPagesDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CAddEmptyPagesForm>;
        CWnd* pParentWnd = MainWindowIfNull(m_pParentWnd);
        auto* pDialog = new NVQtDialog(pUI, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->spinBoxNSystems, kIdSystemsSpin, kKindSpin);
        SetControlID(pUI->spinBoxNSystems->GetRelatedLineEdit(), kIdSystems, kKindEdit);
        SetControlID(pUI->spinBoxNMeasures, kIdMeasuresSpin, kKindSpin);
        SetControlID(pUI->spinBoxNMeasures->GetRelatedLineEdit(), kIdMeasures, kKindEdit);
        return pDialog;
    });
}

void CAddEmptyPagesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdSystemsSpin, m_SystemsSpin);
    DDX_Control(pDX, kIdMeasuresSpin, m_MeasuresSpin);
    DDX_Text(pDX, kIdSystems, m_nSystems);
    DDX_Text(pDX, kIdMeasures, m_nMeasures);
}

bool CAddEmptyPagesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Only the arrows keep to these ranges; a number typed beyond them is taken as it stands.
    m_SystemsSpin.SetRange32(1, 100);
    m_SystemsSpin.SetBuddy(GetDlgItem(kIdSystems));
    m_MeasuresSpin.SetRange32(1, 10);
    m_MeasuresSpin.SetBuddy(GetDlgItem(kIdMeasures));
    return true;
}

} // namespace nv
