// What the application needs before its object is made, with everything it writes kept in temporary folders:
// the settings store in a sandbox, the data folder (XDG_DATA_HOME) in a folder of its own, and the names that
// select the store. With the language chosen (the default) start-up asks nothing; without it, a start is a first
// start and shows the language dialog.
#pragma once

#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "tests/support/SettingsSandbox.h"

#include <QTemporaryDir>

namespace nvtest {

class CAppEnvironment {
public:
    explicit CAppEnvironment(bool chooseLanguage = true);
    CAppEnvironment(const CAppEnvironment&) = delete;
    CAppEnvironment& operator=(const CAppEnvironment&) = delete;

    // The application's settings store, as the program sees it.
    static nv::CMacPreferences Store();

    CSettingsSandbox settings;
    QTemporaryDir data;
};

} // namespace nvtest
