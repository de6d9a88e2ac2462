// Entry point of every test executable.
#include "tests/support/SettingTypeCheck.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests fork; the threadsafe style re-executes the binary, which is what Qt and the sanitizers want.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    nvtest::InstallSettingTypeCheck();
    return RUN_ALL_TESTS();
}
