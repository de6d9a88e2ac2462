#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace nv {
namespace {

// Runs fn with file descriptor 2 sent into a temporary file and returns what was written there.
template <typename Fn> std::string CaptureStderr(Fn fn) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stderr);
    int saved = dup(2);
    dup2(file.handle(), 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    file.seek(0);
    return file.readAll().toStdString();
}

class NotImplementedTest : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("NV_NOT_IMPLEMENTED");
        m_hadValue = old != nullptr;
        if (old)
            m_oldValue = old;
        unsetenv("NV_NOT_IMPLEMENTED");
    }
    void TearDown() override {
        if (m_hadValue)
            setenv("NV_NOT_IMPLEMENTED", m_oldValue.c_str(), 1);
        else
            unsetenv("NV_NOT_IMPLEMENTED");
    }
    bool m_hadValue = false;
    std::string m_oldValue;
};

TEST_F(NotImplementedTest, WritesBothFormsWithCallersFileAndLine) {
    int line = 0;
    std::string out = CaptureStderr([&] {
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
    EXPECT_EQ(CaptureStderr([] { NotImplementedWarn(nullptr, "file.cpp", 9); }), "NOT_IMPLEMENTED_WARN: file.cpp:9\n");
}

} // namespace
} // namespace nv
