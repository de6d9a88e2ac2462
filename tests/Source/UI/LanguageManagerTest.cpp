// The language choice: names, short names, the stored choice and the translators.
#include "Source/UI/LanguageManager.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/UI/Strings/StringTable.h"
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
    CLanguageManager::SetCoverageCheck([](QLocale::Language) { return true; });
    EXPECT_EQ(CLanguageManager::GetAvailableLanguages(),
              (std::vector<QLocale::Language>{QLocale::English, QLocale::German}));
    CLanguageManager::SetCoverageCheck(nullptr);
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

// German used to be offered at the first start although its table held 233 of the English table's 1513 texts and
// no translation file of the menus and dialogs exists: choosing it changed the About box's subtitle and nothing
// else. A language is offered only when its texts cover the interface.
TEST_F(LanguageManagerTest, OnlyALanguageWhoseTextsCoverTheInterfaceIsOffered) {
    const std::vector<unsigned> untranslated = GetUntranslatedStringIds(EStringLanguage::German);
    EXPECT_GT(untranslated.size(), 1000u) << "the German table has grown: measure again what German covers";
    EXPECT_TRUE(GetUntranslatedStringIds(EStringLanguage::English).empty());
    EXPECT_TRUE(CLanguageManager::CoversInterface(QLocale::English));
    EXPECT_FALSE(CLanguageManager::CoversInterface(QLocale::German));
    EXPECT_FALSE(CLanguageManager::CoversInterface(QLocale::French));
    EXPECT_EQ(CLanguageManager::GetAvailableLanguages(), (std::vector<QLocale::Language>{QLocale::English}));
    // The check decides what is offered, in the manager's order.
    CLanguageManager::SetCoverageCheck([](QLocale::Language language) { return language == QLocale::German; });
    EXPECT_EQ(CLanguageManager::GetAvailableLanguages(), (std::vector<QLocale::Language>{QLocale::German}));
    CLanguageManager::SetCoverageCheck(nullptr);
    EXPECT_EQ(CLanguageManager::GetAvailableLanguages(), (std::vector<QLocale::Language>{QLocale::English}));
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
