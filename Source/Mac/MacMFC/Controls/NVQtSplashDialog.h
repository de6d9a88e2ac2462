// The small frameless window shown while the audio plug-ins load: the logo above one message line.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/NVQtFormWidget.h"

#include <QDialog>

#include <memory>

class QLabel;
class QSpacerItem;
class QVBoxLayout;

namespace nv {

namespace Ui {
// The splash form: "logoLabel" (500 by 116), a vertical spacer, and the centred message "label".
class NVQtSplashDialog {
public:
    void setupUi(QDialog* pDialog);
    void retranslateUi(QDialog* pDialog);

    QVBoxLayout* verticalLayout = nullptr;
    QLabel* logoLabel = nullptr;
    QSpacerItem* verticalSpacer = nullptr;
    QLabel* label = nullptr;
};
} // namespace Ui

class NVQtSplashDialog : public QDialog {
    Q_OBJECT
public:
    // Modal and frameless, with the logo ":/logo/NV64Logo.png".
    explicit NVQtSplashDialog(QWidget* parent = nullptr);
    ~NVQtSplashDialog() override;

    void SetMessage(const CString& message);
    // The message line and the logo, for the caller that shows progress.
    QLabel* GetMessageLabel() const;
    QLabel* GetLogoLabel() const;

private:
    std::unique_ptr<NVQtUIImpl<Ui::NVQtSplashDialog, QDialog>> m_pUI;
};

} // namespace nv
