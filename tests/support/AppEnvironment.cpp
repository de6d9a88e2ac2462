/*
 * Points the data folder at a temporary one and names the application for Qt.
 */
#include "tests/support/AppEnvironment.h"

#include <QCoreApplication>

namespace nvtest {

CAppEnvironment::CAppEnvironment(bool chooseLanguage) {
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication::setOrganizationName("Velmora");
    QCoreApplication::setApplicationName("Notavia Reader");
    // Members are built before this body runs, so the sandbox already exists when the language is
    // stored.
    if (chooseLanguage)
        Store().SetString("Language", "Language", "English");
}

nv::CMacPreferences CAppEnvironment::Store() {
    return nv::CMacPreferences("Velmora", "Notavia Reader", nv::CMacPreferences::CurrentUser,
                               nv::CMacPreferences::AnyHost);
}

} // namespace nvtest
