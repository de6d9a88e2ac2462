/*
 * Builds the about box in code, without a form file, and can close it again by itself. The
 * constructor only stores a callback; when that runs, it creates the form with its default texts
 * and then puts the banner, version and ownership line over them. OnInitDialog sets the final
 * title and, if asked, starts a timer whose tick takes the same path as the OK button. Both ways
 * of closing stop that timer before the base class ends the dialog.
 */
#include "Source/UI/Dialogs/AboutDlg.h"

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/UI/LanguageManager.h"
#include "Source/UI/Notavia4App.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace nv {

namespace {

// Shown in the title, and its second word is part of the banner's file name, so a new name here
// also needs a banner resource to match.
constexpr const char* kApplicationName = "Notavia Reader";
// Not translated: it names the maker as the law has it.
constexpr const char* kOwnershipLine = "Copyright \xC2\xA9 Velmora. All rights reserved.";

// The form "CAboutDlg", built in code.
struct CAboutForm {
    // These pointers own nothing: the widgets are children of the dialog, and Qt deletes them with
    // it.
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* aboutLogo = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* versionSection = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* noticeLabel = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* contactSection = nullptr;
    QLabel* makerLogo = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* btnsSection = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Stacks four blocks from top to bottom: banner, version and notice, maker, button. A layout
    // made without a parent gets one when it is added to an outer layout, so each must be added to
    // have an owner.
    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CAboutDlg");
        dialog->resize(573, 488);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        aboutLogo = NewLabel(dialog, "aboutLogo");
        aboutLogo->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        verticalLayout->addWidget(aboutLogo);

        horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName("horizontalLayout");
        // This spacer and its twin after the version block share the spare width equally, which
        // keeps the block centred.
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        versionSection = new QVBoxLayout;
        versionSection->setObjectName("versionSection");
        versionLabel = NewLabel(dialog, "versionLabel");
        versionSection->addWidget(versionLabel);
        noticeLabel = NewLabel(dialog, "noticeLabel");
        versionSection->addWidget(noticeLabel);
        horizontalLayout->addLayout(versionSection);
        horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);

        horizontalLayout_2 = new QHBoxLayout;
        horizontalLayout_2->setObjectName("horizontalLayout_2");
        contactSection = new QVBoxLayout;
        contactSection->setObjectName("contactSection");
        makerLogo = NewLabel(dialog, "makerLogo");
        makerLogo->setAlignment(Qt::AlignCenter);
        contactSection->addWidget(makerLogo);
        label = NewLabel(dialog, "label");
        label->setAlignment(Qt::AlignCenter);
        contactSection->addWidget(label);
        // Stretch 1 lets the contact block take the full width of its row, so its centred labels
        // sit in the middle of the box.
        horizontalLayout_2->addLayout(contactSection, 1);
        verticalLayout->addLayout(horizontalLayout_2);

        btnsSection = new QHBoxLayout;
        btnsSection->setObjectName("btnsSection");
        btnsSection->setContentsMargins(0, 10, 0, 10);
        buttonBox = NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok, dialog), "buttonBox");
        buttonBox->setCenterButtons(true);
        btnsSection->addWidget(buttonBox);
        verticalLayout->addLayout(btnsSection);

        dialog->setWindowTitle(QCoreApplication::translate("CAboutDlg", "About Notavia 64"));
        versionLabel->setText(QCoreApplication::translate("CAboutDlg", "Version"));
        noticeLabel->setText(QCoreApplication::translate(
            "CAboutDlg", "This program is protected by copyright law and international treaties."));
        label->setText(QCoreApplication::translate("CAboutDlg", "Velmora\nMusic notation software"));
    }

    // Every text of the box is plain: none of it is markup.
    static QLabel* NewLabel(QDialog* dialog, const char* name) {
        auto* pLabel = NamedFormWidget(new QLabel(dialog), name);
        pLabel->setTextFormat(Qt::PlainText);
        return pLabel;
    }
};

// Without an application object the name is empty, and the banner name then has nothing in its
// language place.
QString SelectedLanguageShortName() {
    const CNotavia4App* pApp = CNotavia4App::GetInstance();
    if (!pApp)
        return QString();
    const QLocale::Language language = pApp->GetLanguageManager().GetSelectedLanguage();
    return QString(CLanguageManager::GetLanguageShortname(language).GetString());
}

} // namespace

CAboutDlg::CAboutDlg(int autoClose, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_bAutoClose(autoClose != 0) {
    // The callback captures this, so it must not run after this object is gone.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CAboutForm>;
        auto* pDialog = new NVQtDialog(pUI, nullptr, this);
        const QPixmap banner = LoadLogo(BannerName(SelectedLanguageShortName()).toUtf8().constData());
        // A resource that can't be loaded gives a null pixmap; the label then stays blank and the
        // box still opens.
        if (!banner.isNull())
            pUI->aboutLogo->setPixmap(banner);
        SetSizeConstraint(SizeConstraintFixed, SizeConstraintFixed);
        // Two spaces stand before the number.
        pUI->versionLabel->setText(QCoreApplication::translate("CAboutDlg", "Notavia Reader Version") + "  " +
                                   kVersion);
        pUI->noticeLabel->setText(QString::fromUtf8(kOwnershipLine) + "\n" + pUI->noticeLabel->text());
        return pDialog;
    });
}

QPixmap CAboutDlg::LoadLogo(const char* name) {
    // The ":/" prefix makes Qt look in the resources compiled into the program, not on disk; a
    // null name leaves just the folder.
    return QPixmap(QString(":/logo/") + QString::fromUtf8(name ? name : ""));
}

QString CAboutDlg::BannerName(const QString& languageShortName) {
    // The edition is the second word of the application's name.
    const QString edition = QString(kApplicationName).section(' ', 1, 1);
    // "Notavia Reader" gives the edition "Reader", so the short name "en" leads to
    // NV64_Reader_banner_en.png.
    return QString("NV64_%1_banner_%2.png").arg(edition, languageShortName);
}

bool CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Replaces the title given by the form. The translated part must keep its trailing space,
    // since the name is appended directly.
    if (NVQtDialog* pDialog = GetQtDialog())
        pDialog->setWindowTitle(QCoreApplication::translate("CAboutDlg", "About ") + kApplicationName);
    if (m_bAutoClose)
        SetTimer(kAutoCloseTimer, kAutoCloseMs);
    return true;
}

// The tick closes through OnOK, which also kills the timer, so it does not fire again; other timer
// ids go to the base class.
void CAboutDlg::OnTimer(std::uintptr_t nIDEvent) {
    if (nIDEvent == kAutoCloseTimer) {
        OnOK();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

void CAboutDlg::OnOK() {
    // The timer exists only when the flag is set, so the same test guards its removal here and in
    // OnCancel.
    if (m_bAutoClose)
        KillTimer(kAutoCloseTimer);
    CDialog::OnOK();
}

void CAboutDlg::OnCancel() {
    if (m_bAutoClose)
        KillTimer(kAutoCloseTimer);
    CDialog::OnCancel();
}

} // namespace nv
