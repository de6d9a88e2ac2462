// The language choice: names, short names, the stored choice and the translators.
#include "Source/UI/LanguageManager.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace nv {
namespace {

class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        organization = QCoreApplication::organizationName();
        application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName("Velmora");
        QCoreApplication::setApplicationName("Notavia Reader");
    }
    // The names choose the settings store that every later test of the process reads: left as the program's,
    // a preferences test then read another store's language, announced a change in a message box nobody answered,
    // and hung.
    void TearDown() override {
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(application);
    }
    static CString Stored() {
        CMacPreferences store("Velmora", "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
        return store.GetString("Language", "Language", "<none>");
    }
    nvtest::CSettingsSandbox sandbox;
    QString organization;
    QString application;
};

TEST_F(LanguageManagerTest, NamesAndShortNames) {
    EXPECT_EQ(CLanguageManager::GetAvailableLanguages(),
              (std::vector<QLocale::Language>{QLocale::English, QLocale::German}));
    EXPECT_EQ(&CLanguageManager::GetAvailableLanguages(), &CLanguageManager::GetAvailableLanguages());
    const struct {
        QLocale::Language language;
        const char* name;
        const char* shortName;
    } rows[] = {{QLocale::English, "English", "eng"},
                {QLocale::German, "Deutsch", "ger"},
                {QLocale::French, "", ""},
                {QLocale::AnyLanguage, "", ""}};
    for (const auto& row : rows) {
        EXPECT_EQ(std::string(CLanguageManager::GetLanguageName(row.language)), row.name);
        EXPECT_EQ(std::string(CLanguageManager::GetLanguageShortname(row.language)), row.shortName);
    }
    EXPECT_EQ(CLanguageManager::GetQLanguage("English"), QLocale::English);
    EXPECT_EQ(CLanguageManager::GetQLanguage("Deutsch"), QLocale::German);
    EXPECT_EQ(CLanguageManager::GetQLanguage("english"), QLocale::AnyLanguage);
    EXPECT_EQ(CLanguageManager::GetQLanguage("German"), QLocale::AnyLanguage);
    EXPECT_EQ(CLanguageManager::GetQLanguage(""), QLocale::AnyLanguage);
}

TEST_F(LanguageManagerTest, TheChoiceLivesInTheStore) {
    CLanguageManager manager;
    EXPECT_EQ(manager.GetSelectedLanguage(), QLocale::AnyLanguage);
    manager.SetSelectedLanguage(QLocale::German);
    EXPECT_EQ(std::string(Stored()), "Deutsch");
    EXPECT_EQ(manager.GetSelectedLanguage(), QLocale::German);
    manager.SetSelectedLanguage(CString("English"));
    EXPECT_EQ(std::string(Stored()), "English");
    // Any other name is stored as no choice.
    manager.SetSelectedLanguage(CString("Klingon"));
    EXPECT_EQ(std::string(Stored()), "");
    EXPECT_EQ(manager.GetSelectedLanguage(), QLocale::AnyLanguage);
    manager.SetSelectedLanguage(QLocale::French);
    EXPECT_EQ(std::string(Stored()), "");
}

TEST_F(LanguageManagerTest, AMissingTranslationLeavesTheTextsEnglish) {
    CLanguageManager manager;
    manager.SetSelectedLanguage(QLocale::German);
    const QString before = QCoreApplication::translate("QObject", "Ready");
    manager.InstallTranslator(nullptr);
    EXPECT_EQ(QCoreApplication::translate("QObject", "Ready"), before);
}

} // namespace
} // namespace nv
