/*
 * Asks for a rotation angle and a clip or expand choice in a form built with Qt. The constructor
 * only stores a callback; when that runs it creates the form and the Qt dialog and gives two
 * controls their ids. DoDataExchange then uses those ids to carry values between the controls and
 * m_dAngle and m_nMode, so a caller can set the members beforehand and read them back afterwards.
 */
#include "Source/ImageEditor/RotateDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nv {

namespace {

// The form "CRotateDlg", built in code.
struct CRotateForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QGroupBox* groupBox = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QRadioButton* radioButtonClip = nullptr;
    QRadioButton* radioButtonExpand = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        constexpr CFormText tr{"CRotateDlg"};
        dialog->setObjectName("CRotateDlg");
        dialog->resize(249, 168);
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        label = NamedFormWidget(new QLabel(dialog), "label");
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        gridLayout->addWidget(label, 0, 0);
        lineEdit = NamedFormWidget(new QLineEdit(dialog), "lineEdit");
        gridLayout->addWidget(lineEdit, 1, 0);
        groupBox = NamedFormWidget(new QGroupBox(dialog), "groupBox");
        verticalLayout = NamedFormWidget(new QVBoxLayout(groupBox), "verticalLayout");
        // Both radio buttons have the group box as parent, which is what makes Qt treat them as
        // mutually exclusive; a different parent for one would let both be checked.
        radioButtonClip = NamedFormWidget(new QRadioButton(groupBox), "radioButtonClip");
        verticalLayout->addWidget(radioButtonClip);
        radioButtonExpand = NamedFormWidget(new QRadioButton(groupBox), "radioButtonExpand");
        verticalLayout->addWidget(radioButtonExpand);
        gridLayout->addWidget(groupBox, 2, 0);
        buttonBox = NamedFormWidget(
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        // Starts at row 0, column 1 and spans 3 rows, so the vertical buttons stand beside the
        // label, the edit and the group box.
        gridLayout->addWidget(buttonBox, 0, 1, 3, 1);
        dialog->setWindowTitle(tr("Rotate"));
        label->setText(tr("Angle in degress"));
        groupBox->setTitle(tr("Mode"));
        radioButtonClip->setText(tr("Clip image"));
        radioButtonExpand->setText(tr("Expand image"));
    }
};

} // namespace

CRotateDlg::CRotateDlg(CWnd* pParent) : CDialog(kIDD, pParent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CRotateForm>;
        auto* pDialog = new NVQtDialog(pUI, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, this);
        // These ids must match the ones DoDataExchange passes, since the exchange finds its
        // controls by id and not by form field.
        SetControlID(pUI->radioButtonExpand, kExpandId, 0);
        SetControlID(pUI->lineEdit, kAngleId, 0);
        return pDialog;
    });
}

// The same calls serve both directions: pDX decides whether the members fill the controls or the
// controls fill the members.
void CRotateDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kExpandId, m_nMode);
    DDX_Text(pDX, kAngleId, m_dAngle);
}

} // namespace nv
