// Every test executable fails the running test when code reads or writes a setting through the getter or setter
// of another type than the setting's own (a bool read as an int answers -1, "on", and nobody notices). A test
// that asks for such a read on purpose, to check what the settings answer, holds a CSettingTypeMismatchAllowance
// while it does.
#pragma once

namespace nvtest {

// Installs the failing handler; TestMain calls it before the tests run.
void InstallSettingTypeCheck();

class CSettingTypeMismatchAllowance {
public:
    CSettingTypeMismatchAllowance();
    ~CSettingTypeMismatchAllowance();
    CSettingTypeMismatchAllowance(const CSettingTypeMismatchAllowance&) = delete;
    CSettingTypeMismatchAllowance& operator=(const CSettingTypeMismatchAllowance&) = delete;

    // How many mismatched accesses were made while the allowance was held.
    int Count() const;
};

} // namespace nvtest
