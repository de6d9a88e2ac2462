/*
 * Builds a form with one line edit and binds that edit to m_strName. The constructor only stores
 * the callback that creates the form and gives the edit its control id; the data exchange later
 * uses that id to load the name into the edit and to read it back.
 */
#include "Source/UI/Dialogs/PartNameDlg.h"

#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText PartNameText{"CPartNameDlg"};

// The form "CPartNameDlg", built in code: the label and the edit in a row, the buttons centred below.
struct CPartNameForm {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* lineEdit = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CPartNameDlg");
        dialog->resize(320, 90);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        verticalLayout->setSpacing(15);
        // Created without a parent, because addLayout below hands it to the vertical layout, which
        // then owns it.
        horizontalLayout = NamedFormWidget(new QHBoxLayout(), "horizontalLayout");
        horizontalLayout->setSpacing(15);
        label = NamedFormWidget(new QLabel(dialog), "label");
        // The label keeps its width and the edit expands, so widening the dialog gives the extra
        // room to the name.
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        horizontalLayout->addWidget(label);
        lineEdit = NamedFormWidget(new QLineEdit(dialog), "lineEdit");
        // The same limit as kMaxNameChars. The edit stops accepting input at 64 characters, so the
        // two numbers must change together.
        lineEdit->setMaxLength(64);
        lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        horizontalLayout->addWidget(lineEdit);
        verticalLayout->addLayout(horizontalLayout);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Horizontal);
        buttonBox->setCenterButtons(true);
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(PartNameText("Part Name"));
        label->setText(PartNameText("Part Name:"));
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CPartNameDlg, CDialog)

CPartNameDlg::CPartNameDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    // Only the width follows the user; the height stays what the contents need.
    SetHeightConstraint(SizeConstraintFixed);
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CPartNameForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        SetControlID(pUI->lineEdit, kIdName, kKindEdit);
        return pDialog;
    });
}

void CPartNameDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kIdName, m_strName);
    // The check follows the transfer of the same field, as MFC requires: it tests the string just
    // read, and on failure the focus returns to the control exchanged last.
    DDV_MaxChars(pDX, m_strName, kMaxNameChars);
}

} // namespace nv
