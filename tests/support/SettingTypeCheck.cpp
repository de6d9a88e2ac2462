/*
 * Turns a setting accessed through the wrong type into a failure of the running test, or merely
 * counts it while an allowance object is alive.
 */
#include "tests/support/SettingTypeCheck.h"

#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"

#include <gtest/gtest.h>

#include <atomic>

namespace nvtest {

namespace {

std::atomic<int> g_allowances{0};
std::atomic<int> g_allowed{0};

// Codes 33 to 126 print as their character; others, such as 0 or a space (32), become '?'.
char TypeLetter(int type) {
    return type > 32 && type < 127 ? static_cast<char>(type) : '?';
}

void OnMismatch(unsigned id, int itemType, int askedType) {
    if (g_allowances.load() > 0) {
        ++g_allowed;
        return;
    }
    ADD_FAILURE() << "setting " << id << " of type '" << TypeLetter(itemType) << "' was accessed as type '"
                  << TypeLetter(askedType) << "'";
}

} // namespace

void InstallSettingTypeCheck() {
    nv::CPropertiesManager::SetTypeMismatchHandler(&OnMismatch);
}

CSettingTypeMismatchAllowance::CSettingTypeMismatchAllowance() {
    ++g_allowances;
    // The tally is shared and restarts with each allowance, even a nested one.
    g_allowed = 0;
}

CSettingTypeMismatchAllowance::~CSettingTypeMismatchAllowance() {
    --g_allowances;
}

int CSettingTypeMismatchAllowance::Count() const {
    return g_allowed.load();
}

} // namespace nvtest
