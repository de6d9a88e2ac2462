// The small dialog in which the user picks the interface language. OK and closing the window both store the
// language the combo box shows: the dialog cannot be left without a choice.
#pragma once

#include "Source/Mac/MacMFC/CDialog.h"

class QComboBox;

namespace nv {

class CLanguageManager;

class CLanguageSettingsDlg : public CDialog {
    Q_OBJECT
public:
    // Without a parent the main window, if any, becomes the parent.
    CLanguageSettingsDlg(CLanguageManager& manager, CWnd* pParent);

    // Stores the language whose name the combo box shows.
    void SetLanguage();
    void OnOK() override;
    void OnClose() override;
    // Escape stores the shown language too: the dialog has no way out without a choice.
    void OnCancel() override;

private:
    QComboBox* ComboBox() const;

    CLanguageManager& m_languageManager;
};

} // namespace nv
