/*
 * Runs the given checks with GoogleTest's results from all threads collected in an array, prints
 * the failed ones to stderr and ends the process with status 0 or 1, so the call never returns.
 */
#include "tests/support/ChildChecks.h"

#include <gtest/gtest-spi.h>

#include <cstdio>
#include <cstdlib>

namespace nvtest {

void RunChildChecks(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        // Successes and skips do not affect the status.
        if (!result.failed())
            continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                     result.message());
    }
    std::exit(failures == 0 ? 0 : 1);
}

} // namespace nvtest
