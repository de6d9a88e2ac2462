// Runs a test's checks in a death-test child process and ends that process: exit code 0 when every check passed,
// 1 otherwise. A death-test child reports nothing itself, so its failed checks are written to standard error,
// which the parent shows when the child does not end as expected. Tests that need a process of their own (the
// application object is the process's one Qt application) wrap their body this way:
//
//     TEST(SomethingDeathTest, Case) {
//         NV_EXPECT_CHILD_PASSES([] { ... EXPECT_...; });
//     }
#pragma once

#include <gtest/gtest.h>

#include <functional>

namespace nvtest {
[[noreturn]] void RunChildChecks(const std::function<void()>& body);
}

#define NV_EXPECT_CHILD_PASSES(...) EXPECT_EXIT(::nvtest::RunChildChecks(__VA_ARGS__), ::testing::ExitedWithCode(0), "")
