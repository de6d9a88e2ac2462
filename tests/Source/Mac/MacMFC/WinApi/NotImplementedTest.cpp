/*
 * Checks the text that the not-implemented warnings write to stderr and the environment values
 * that silence them. Each call runs inside CaptureStderr and its whole output is compared, so an
 * extra or missing character fails too.
 */
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include "tests/support/ScopedEnv.h"
#include "tests/support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace nv {
namespace {

using nvtest::CaptureStderr;

class NotImplementedTest : public testing::Test {
protected:
    // An ignore inherited from the calling shell would silence the macros and fail the first test.
    nvtest::CScopedEnv m_env{"NV_NOT_IMPLEMENTED", nullptr};
};

TEST_F(NotImplementedTest, WritesBothFormsWithCallersFileAndLine) {
    int line = 0;
    std::string out = CaptureStderr([&] {
        // The number is that of the macro on the next line, so these two lines must stay together.
        line = __LINE__ + 1;
        NOT_IMPLEMENTED_WARN("HiView API");
    });
    EXPECT_EQ(out, "NOT_IMPLEMENTED_WARN: HiView API at " + std::string(__FILE__) + ":" + std::to_string(line) + "\n");

    out = CaptureStderr([&] {
        line = __LINE__ + 1;
        NOT_IMPLEMENTED();
    });
    EXPECT_EQ(out, "NOT_IMPLEMENTED_WARN: " + std::string(__FILE__) + ":" + std::to_string(line) + "\n");
}

TEST_F(NotImplementedTest, EnvironmentIsReadAtEveryCall) {
    struct Case {
        const char* value;
        bool silent;
    };
    // Only the two exact values silence it; the check is case-sensitive.
    const Case cases[] = {{"ignore", true}, {"ignore_assert", true}, {"IGNORE", false}, {"ignore ", false}, {"", false},
                          {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("NV_NOT_IMPLEMENTED", c.value, 1);
        std::string out = CaptureStderr([] { NotImplementedWarn("Audio Time", "file.cpp", 7); });
        EXPECT_EQ(out, c.silent ? "" : "NOT_IMPLEMENTED_WARN: Audio Time at file.cpp:7\n");
    }
    unsetenv("NV_NOT_IMPLEMENTED");
    // A null text drops the word "at" as well, which gives the same form as NOT_IMPLEMENTED()
    // without an argument.
    EXPECT_EQ(CaptureStderr([] { NotImplementedWarn(nullptr, "file.cpp", 9); }), "NOT_IMPLEMENTED_WARN: file.cpp:9\n");
}

} // namespace
} // namespace nv
