// The user-interface language: English (the source texts, no translation file) or German (translation files
// loaded at start-up), of which only those whose texts cover the interface are offered. The choice lives in the
// settings store, section "Language", key "Language", as "English" or "Deutsch"; any other text counts as no
// choice, so the next start asks again. Translators are installed only during start-up, so a new choice takes
// effect at the next start.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <QLocale>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QApplication;
class QTranslator;

namespace nv {

class CLanguageManager {
public:
    CLanguageManager();
    ~CLanguageManager();
    CLanguageManager(const CLanguageManager&) = delete;
    CLanguageManager& operator=(const CLanguageManager&) = delete;

    // The languages offered to the user, of English then German: those whose texts cover the interface. One list
    // for the process, brought up to date on each call.
    static const std::vector<QLocale::Language>& GetAvailableLanguages();
    // Whether the interface exists in the language. English always (the source texts); another language when its
    // string table has every text of the English one and the application's translation file for it (the menus',
    // dialogs' and messages' texts) is found in the translations folder. Offering a language that only the About
    // box's subtitle would speak would leave its user with an English program.
    static bool CoversInterface(QLocale::Language language);
    // Replaces CoversInterface for what GetAvailableLanguages offers; a null check puts it back. For tests of the
    // language dialog's mechanics, which need a second language to choose.
    static void SetCoverageCheck(std::function<bool(QLocale::Language)> check);
    // "English", "Deutsch", else "".
    static CString GetLanguageName(QLocale::Language language);
    // "eng", "ger", else "" (names the splash and About images).
    static CString GetLanguageShortname(QLocale::Language language);
    // 75 for exactly "English", 94 for exactly "Deutsch", 0 (no choice) otherwise.
    static QLocale::Language GetQLanguage(const CString& name);

    // The stored choice; 0 when none.
    QLocale::Language GetSelectedLanguage() const;
    // Stores the language's name ("" for a language other than the two).
    void SetSelectedLanguage(const QLocale::Language& language);
    void SetSelectedLanguage(const CString& name);

    // Loads the application's translation for the stored language from the translations folder beside the
    // executable and installs it, then Qt's own; a missing file leaves the texts English and logs a warning.
    void InstallTranslator(QApplication* application);

    // The folder the translation files are looked up in.
    static QString GetTranslationsDirectory();

private:
    QTranslator& Translator(int key);

    // Key 0 the application's translator, key 1 Qt's own.
    std::map<int, std::unique_ptr<QTranslator>> m_translators;
};

} // namespace nv
