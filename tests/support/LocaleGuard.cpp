/*
 * Puts the process into de_DE.UTF-8 and later back into the locale it had. A locale the system
 * already has is taken first; only if that fails does localedef build one, which setlocale then
 * finds through LOCPATH. If neither works, Active() answers false.
 */
#include "tests/support/LocaleGuard.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

namespace nvtest {

namespace {

// Built once per test process; the folder lives until the process ends.
const char* LocaleFolder() {
    static QTemporaryDir* dir = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        QString localedef = QStandardPaths::findExecutable("localedef");
        if (localedef.isEmpty())
            return nullptr;
        dir = new QTemporaryDir;
        if (!dir->isValid())
            return nullptr;
        QProcess p;
        p.start(localedef, {"-i", "de_DE", "-f", "UTF-8", dir->filePath("de_DE.UTF-8")});
        // The folder localedef should have written decides here, not its exit code, which can be
        // non-zero for mere warnings.
        if (!p.waitForFinished(60000) || !QDir(dir->filePath("de_DE.UTF-8")).exists())
            return nullptr;
    }
    static std::string path = dir ? dir->path().toStdString() : std::string();
    return path.empty() ? nullptr : path.c_str();
}

} // namespace

GermanLocale::GermanLocale() {
    // With a null locale this only asks; the string is copied because a later setlocale call may
    // overwrite it.
    const char* current = std::setlocale(LC_ALL, nullptr);
    m_saved = current ? current : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        m_active = true;
        return;
    }
    if (const char* folder = LocaleFolder()) {
        setenv("LOCPATH", folder, 1);
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
}

GermanLocale::~GermanLocale() {
    std::setlocale(LC_ALL, m_saved.c_str());
    unsetenv("LOCPATH");
}

} // namespace nvtest
