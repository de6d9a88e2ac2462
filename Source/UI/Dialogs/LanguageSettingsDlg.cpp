/*
 * Builds a dialog with one combo box of language names and passes the name shown there to the
 * language manager. There is no data exchange: the combo box is filled when the Qt dialog is
 * created, and SetLanguage reads its text directly. OnOK, OnClose and OnCancel all go through
 * SetLanguage before the base class acts.
 */
#include "Source/UI/Dialogs/LanguageSettingsDlg.h"

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/UI/LanguageManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace nv {

namespace {

// The form "CLanguageSettingsDlg", built in code.
struct CLanguageSettingsForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBox = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CLanguageSettingsDlg");
        dialog->resize(340, 86);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        label = NamedFormWidget(new QLabel(dialog), "label");
        verticalLayout->addWidget(label);
        comboBox = NamedFormWidget(new QComboBox(dialog), "comboBox");
        verticalLayout->addWidget(comboBox);
        buttonBox = NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok, dialog), "buttonBox");
        verticalLayout->addWidget(buttonBox);
        dialog->setWindowTitle(QCoreApplication::translate("CLanguageSettingsDlg", "Language Settings"));
        label->setText(QCoreApplication::translate("CLanguageSettingsDlg", "Choose language"));
    }
};

} // namespace

CLanguageSettingsDlg::CLanguageSettingsDlg(CLanguageManager& manager, CWnd* pParent)
    : CDialog(MainWindowIfNull(pParent)), m_languageManager(manager) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CLanguageSettingsForm>;
        auto* pDialog = new NVQtDialog(pUI, nullptr, this);
        // The first name added to an empty combo box becomes the current one. With AnyLanguage
        // selected nothing else is chosen below, so that first language is shown, and leaving the
        // dialog stores it.
        for (QLocale::Language language : CLanguageManager::GetAvailableLanguages())
            pUI->comboBox->addItem(CLanguageManager::GetLanguageName(language).GetString());
        const QLocale::Language selected = m_languageManager.GetSelectedLanguage();
        if (selected != QLocale::AnyLanguage)
            pUI->comboBox->setCurrentText(CLanguageManager::GetLanguageName(selected).GetString());
        return pDialog;
    });
}

QComboBox* CLanguageSettingsDlg::ComboBox() const {
    // The lookup depends on the object name given in setupUi. Without a Qt dialog the answer is
    // null, and SetLanguage then stores nothing.
    NVQtDialog* pDialog = GetQtDialog();
    return pDialog ? pDialog->findChild<QComboBox*>("comboBox") : nullptr;
}

void CLanguageSettingsDlg::SetLanguage() {
    if (QComboBox* pCombo = ComboBox())
        m_languageManager.SetSelectedLanguage(CString(pCombo->currentText()));
}

void CLanguageSettingsDlg::OnOK() {
    // This comes before the base call, while the combo box can still be read.
    SetLanguage();
    CDialog::OnOK();
}

void CLanguageSettingsDlg::OnClose() {
    SetLanguage();
    CDialog::OnClose();
}

void CLanguageSettingsDlg::OnCancel() {
    SetLanguage();
    CDialog::OnCancel();
}

} // namespace nv
