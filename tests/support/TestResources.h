// Makes the embedded-resource fixtures of tests/fixtures/resources (prefix "/nvtest") readable as ":" paths.
#pragma once

namespace nvtest {

// True when ":/nvtest/ten.txt" can be read: either the resources were compiled into the test executable, or
// they are compiled now from fixturesDir + "/resources/nvtest.qrc" with Qt's rcc and registered for the rest of
// the process. Tests pass NV_TEST_FIXTURES.
bool EnsureTestResources(const char* fixturesDir);

} // namespace nvtest
