/*
 * Builds a frameless modal dialog in two stages: the form class creates the labels and the layout,
 * then the dialog class adds the logo picture and the window flags. SetMessage and the two getters
 * reach the labels through m_pUI, so they depend on the constructor having filled the form. The
 * widgets get pDialog as parent, and Qt's parent ownership deletes them with the dialog.
 */
#include "Source/Mac/MacMFC/Controls/NVQtSplashDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace nv {

namespace Ui {

void NVQtSplashDialog::setupUi(QDialog* pDialog) {
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName("NVQtSplashDialog");
    pDialog->resize(518, 159);
    verticalLayout = new QVBoxLayout(pDialog);
    verticalLayout->setObjectName("verticalLayout");
    logoLabel = new QLabel(pDialog);
    logoLabel->setObjectName("logoLabel");
    logoLabel->setMinimumSize(QSize(500, 116));
    logoLabel->setMaximumSize(QSize(500, 116));
    verticalLayout->addWidget(logoLabel);
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);
    label = new QLabel(pDialog);
    label->setObjectName("label");
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    verticalLayout->addWidget(label);
    retranslateUi(pDialog);
    QMetaObject::connectSlotsByName(pDialog);
}

void NVQtSplashDialog::retranslateUi(QDialog* pDialog) {
    pDialog->setWindowTitle(QCoreApplication::translate("NVQtSplashDialog", "Splash Dialog"));
    // A QLabel shows either text or a pixmap, so this call also clears a logo set earlier; the
    // pixmap must therefore be set after it.
    logoLabel->setText(QString());
    label->setText(QCoreApplication::translate("NVQtSplashDialog", "Initializing Plug-in"));
}

} // namespace Ui

NVQtSplashDialog::NVQtSplashDialog(QWidget* parent)
    : QDialog(parent), m_pUI(std::make_unique<NVQtUIImpl<Ui::NVQtSplashDialog, QDialog>>()) {
    m_pUI->SetupUi(this);
    setModal(true);
    setWindowFlag(Qt::FramelessWindowHint, true);
    m_pUI->logoLabel->setPixmap(QPixmap(QStringLiteral(":/logo/NV64Logo.png")));
}

NVQtSplashDialog::~NVQtSplashDialog() = default;

void NVQtSplashDialog::SetMessage(const CString& message) {
    // The message bytes are read as UTF-8.
    m_pUI->label->setText(QString::fromUtf8(static_cast<const char*>(message)));
}

QLabel* NVQtSplashDialog::GetMessageLabel() const {
    return m_pUI->label;
}

QLabel* NVQtSplashDialog::GetLogoLabel() const {
    return m_pUI->logoLabel;
}

} // namespace nv
