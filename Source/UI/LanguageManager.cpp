/*
 * Decides which interface languages are offered, keeps the chosen one in the preferences and loads
 * its translators. The language's display name is the stored form, so GetLanguageName and
 * GetQLanguage must stay inverse to each other for a choice to survive a restart. Each preference
 * access builds its own store object, while the offered list and the replaceable coverage check
 * are shared by the whole process. InstallTranslator needs the application object to exist,
 * because its folder and its install calls depend on it.
 */
#include "Source/UI/LanguageManager.h"

#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "Source/UI/Strings/StringTable.h"
#include "base/logging.h"

#include <QCoreApplication>
#include <QTranslator>

#include <utility>

namespace nv {

namespace {

constexpr const char* kLanguageSection = "Language";
constexpr const char* kKey = "Language";

CMacPreferences Store() {
    return CMacPreferences(QCoreApplication::organizationName().toUtf8().constData(),
                           QCoreApplication::applicationName().toUtf8().constData(), CMacPreferences::CurrentUser,
                           CMacPreferences::AnyHost);
}

// A function-local static is built on first use, so the check can be set or read at any point of
// start-up.
std::function<bool(QLocale::Language)>& CoverageCheck() {
    static std::function<bool(QLocale::Language)> s_check;
    return s_check;
}

} // namespace

CLanguageManager::CLanguageManager() = default;
CLanguageManager::~CLanguageManager() = default;

const std::vector<QLocale::Language>& CLanguageManager::GetAvailableLanguages() {
    static std::vector<QLocale::Language> s_offered;
    const std::function<bool(QLocale::Language)>& check = CoverageCheck();
    // Callers hold a reference to this same vector, so a later call changes the list under them
    // and invalidates their iterators.
    s_offered.clear();
    for (QLocale::Language language : {QLocale::English, QLocale::German}) {
        if (check ? check(language) : CoversInterface(language))
            s_offered.push_back(language);
    }
    return s_offered;
}

bool CLanguageManager::CoversInterface(QLocale::Language language) {
    if (language == QLocale::English)
        return true;
    if (language != QLocale::German || !GetUntranslatedStringIds(EStringLanguage::German).empty())
        return false;
    // The translations folder is derived from the executable's path, which Qt can tell only once
    // an application object exists.
    if (!QCoreApplication::instance())
        return false;
    // A trial load into a local translator: nothing is installed, and a file that loads but holds
    // no texts does not count.
    QTranslator translation;
    return translation.load(QLocale(language), QStringLiteral("Notavia"), QStringLiteral("_"),
                            GetTranslationsDirectory()) &&
           !translation.isEmpty();
}

void CLanguageManager::SetCoverageCheck(std::function<bool(QLocale::Language)> check) {
    CoverageCheck() = std::move(check);
}

CString CLanguageManager::GetLanguageName(QLocale::Language language) {
    switch (language) {
    case QLocale::English:
        return CString("English");
    case QLocale::German:
        return CString("Deutsch");
    default:
        return CString();
    }
}

CString CLanguageManager::GetLanguageShortname(QLocale::Language language) {
    switch (language) {
    case QLocale::English:
        return CString("eng");
    case QLocale::German:
        return CString("ger");
    default:
        return CString();
    }
}

QLocale::Language CLanguageManager::GetQLanguage(const CString& name) {
    if (name == "English")
        return QLocale::English;
    if (name == "Deutsch")
        return QLocale::German;
    return QLocale::AnyLanguage;
}

QLocale::Language CLanguageManager::GetSelectedLanguage() const {
    return GetQLanguage(Store().GetString(kLanguageSection, kKey, ""));
}

void CLanguageManager::SetSelectedLanguage(const QLocale::Language& language) {
    Store().SetString(kLanguageSection, kKey, GetLanguageName(language).GetString());
}

void CLanguageManager::SetSelectedLanguage(const CString& name) {
    // An unknown name such as "French" becomes AnyLanguage, whose name is empty, so an earlier
    // stored choice is overwritten with an empty text.
    SetSelectedLanguage(GetQLanguage(name));
}

QString CLanguageManager::GetTranslationsDirectory() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/translations");
}

// Qt keeps the pointer it is given at installation, so each translator lives on the heap under its
// key and later calls reuse it.
QTranslator& CLanguageManager::Translator(int key) {
    std::unique_ptr<QTranslator>& slot = m_translators[key];
    if (!slot)
        slot = std::make_unique<QTranslator>();
    return *slot;
}

void CLanguageManager::InstallTranslator(QApplication*) {
    const QLocale locale(GetSelectedLanguage());
    const QString directory = GetTranslationsDirectory();
    QTranslator& application = Translator(0);
    // Without the application's texts the method stops here, so Qt's own are not installed alone.
    if (!application.load(locale, QStringLiteral("Notavia"), QStringLiteral("_"), directory)) {
        LOG(WARNING) << "Translation file not loaded";
        return;
    }
    QCoreApplication::installTranslator(&application);
    // Qt asks the translator installed last first, so its own file is searched before the
    // application's.
    QTranslator& qt = Translator(1);
    if (qt.load(locale, QStringLiteral("qt"), QStringLiteral("_"), directory))
        QCoreApplication::installTranslator(&qt);
    else
        LOG(WARNING) << "Qt translation file not loaded from directory: " << directory.toStdString();
}

} // namespace nv
