// The test fixtures: files under tests/fixtures, and the embedded-resource fixtures of tests/fixtures/resources
// (prefix "/nvtest") readable as ":" paths.
#pragma once

namespace nvtest {

// Absolute path of tests/fixtures, and of `relative` below it (e.g. "enf/part-record.enf"). The text lives until the
// process ends. Only TestResources.cpp is compiled with the checkout's folder, so every other test file compiles to
// the same bytes in any checkout and a build in another folder takes it from the compiler cache.
const char* FixturesDir();
const char* FixturePath(const char* relative);

// True when ":/nvtest/ten.txt" can be read: either the resources were compiled into the test executable, or
// they are compiled now from fixturesDir + "/resources/nvtest.qrc" with Qt's rcc and registered for the rest of
// the process. Tests pass FixturesDir().
bool EnsureTestResources(const char* fixturesDir);

} // namespace nvtest
