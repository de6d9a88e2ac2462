// The About box: its banner name per language, its title and version line, and the auto-close that ends it as
// if OK were pressed.
#include "Source/UI/Dialogs/AboutDlg.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace about_dlg_test {

using namespace nv;

// BannerName only puts the language code into a file name, and whether such a picture exists shows
// at LoadLogo. That gives a null picture both for a file it does not find and for a null name.
TEST(AboutDlgTest, TheBannerIsChosenByTheLanguageAndAMissingOneLeavesNoPicture) {
    nvtest::EnsureApplication();
    EXPECT_EQ(CAboutDlg::BannerName("eng"), "NV64_Reader_banner_eng.png");
    EXPECT_EQ(CAboutDlg::BannerName("ger"), "NV64_Reader_banner_ger.png");
    EXPECT_EQ(CAboutDlg::BannerName(""), "NV64_Reader_banner_.png");
    EXPECT_TRUE(CAboutDlg::LoadLogo("NV64_Reader_banner_.png").isNull());
    EXPECT_TRUE(CAboutDlg::LoadLogo(nullptr).isNull());
}

TEST(AboutDlgTest, TheBoxShowsTitleVersionAndNoticeAndEndsWithOk) {
    nvtest::EnsureApplication();
    // The first argument switches the auto-close: 0 keeps the box open until a button ends it.
    CAboutDlg dlg(0, nullptr);
    EXPECT_FALSE(dlg.IsAutoClose());
    QString title;
    QString version;
    QString notice;
    nvtest::ModalAnswerer answerer;
    // The handler runs inside DoModal, while the labels can still be reached. The texts are copied
    // to locals there and compared after the box has ended.
    answerer.Handle([&](QWidget* pWidget) {
        title = pWidget->windowTitle();
        version = pWidget->findChild<QLabel*>("versionLabel")->text();
        notice = pWidget->findChild<QLabel*>("noticeLabel")->text();
        EXPECT_EQ(pWidget->findChild<QLabel*>("aboutLogo")->textFormat(), Qt::PlainText);
        pWidget->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(title, "About Notavia Reader");
    EXPECT_EQ(version, "Notavia Reader Version  1.3.0");
    EXPECT_TRUE(notice.startsWith(QString::fromUtf8("Copyright \xC2\xA9 Velmora")));
    // Exactly one line break, so the notice fills two lines.
    EXPECT_EQ(notice.count('\n'), 1);
}

TEST(AboutDlgTest, AnAutoClosingBoxEndsWithOkWhenItsTimerFires) {
    nvtest::EnsureApplication();
    CAboutDlg dlg(1, nullptr);
    EXPECT_TRUE(dlg.IsAutoClose());
    nvtest::ModalAnswerer answerer;
    // The 15-second timer is not waited for: its expiry is delivered at once.
    answerer.Handle([&](QWidget*) { dlg.OnTimer(CAboutDlg::kAutoCloseTimer); });
    // 1 is also what a press of OK returns in the test before, so a caller cannot tell the timer's
    // end from the user's.
    EXPECT_EQ(dlg.DoModal(), 1);
}

} // namespace about_dlg_test
