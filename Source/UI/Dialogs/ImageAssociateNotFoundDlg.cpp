/*
 * Builds and runs a small question with three radio buttons and one OK button. The creation
 * callback given to the base class makes the Qt form when the dialog is created, with the ignore
 * choice checked. On OK the code looks the buttons up by object name, turns the checked one into
 * an option value and stores it for the caller to read. The button names in the form and in the
 * lookup must therefore stay the same.
 */
#include "Source/UI/Dialogs/ImageAssociateNotFoundDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nv {

namespace {

constexpr CFormText ImageNotFoundText{"CImageAssociateNotFoundDlg"};

// The form "CImageAssociateNotFoundDlg", built in code.
struct CImageAssociateNotFoundForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QRadioButton* radioButtonSearch = nullptr;
    QRadioButton* radioButtonOpen = nullptr;
    QRadioButton* radioButtonIgnore = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QButtonGroup* buttonGroup = nullptr;

    // The form is not kept by the dialog class, so the object names set here are the link by which
    // OnOK finds the buttons again.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CImageAssociateNotFoundDlg");
        dialog->resize(504, 290);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        label = NamedFormWidget(new QLabel(dialog), "label");
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        verticalLayout->addWidget(label);
        buttonGroup = NamedFormWidget(new QButtonGroup(dialog), "buttonGroup");
        // An exclusive group keeps at most one radio button checked, so the loop in OnOK meets no
        // second match.
        buttonGroup->setExclusive(true);
        const struct {
            QRadioButton** button;
            const char* name;
        } radios[] = {{&radioButtonSearch, "radioButtonSearch"},
                      {&radioButtonOpen, "radioButtonOpen"},
                      {&radioButtonIgnore, "radioButtonIgnore"}};
        for (const auto& radio : radios) {
            *radio.button = new QRadioButton(dialog);
            (*radio.button)->setObjectName(radio.name);
            buttonGroup->addButton(*radio.button);
            verticalLayout->addWidget(*radio.button);
        }
        // This start choice agrees with the initial value of m_nSelected, kIgnore, so the shown
        // answer and the stored one match before the user does anything.
        radioButtonIgnore->setChecked(true);
        buttonBox = NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok, dialog), "buttonBox");
        verticalLayout->addWidget(buttonBox);

        dialog->setWindowTitle(ImageNotFoundText("Associated Image File"));
        label->setText(
            ImageNotFoundText("The TIF image associated with this file was not found in its original location."));
        radioButtonSearch->setText(ImageNotFoundText("Search my computer for missing .TIF file"));
        radioButtonOpen->setText(ImageNotFoundText("Open \"View > Associate Image Files\""));
        radioButtonIgnore->setText(ImageNotFoundText("Ignore the .TIF image. Open just the ENF file"));
    }
};

} // namespace

CImageAssociateNotFoundDlg::CImageAssociateNotFoundDlg(CWnd* pParent)
    : CDialog(static_cast<unsigned>(-1), MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CImageAssociateNotFoundForm>;
        return NewQtDialogOver(pUI);
    });
}

void CImageAssociateNotFoundDlg::OnOK() {
    if (QWidget* pDialog = GetSafeHwnd()) {
        const struct {
            const char* name;
            int option;
        } choices[] = {
            {"radioButtonSearch", kSearch}, {"radioButtonOpen", kOpenAssociation}, {"radioButtonIgnore", kIgnore}};
        // A button that is not found is skipped. If none is checked, m_nSelected keeps its earlier
        // value.
        for (const auto& choice : choices) {
            auto* pButton = pDialog->findChild<QRadioButton*>(choice.name);
            if (pButton && pButton->isChecked())
                m_nSelected = choice.option;
        }
    }
    // The base class closes the dialog, so the choice has to be read from the buttons before this
    // call.
    CDialog::OnOK();
}

} // namespace nv
