// Helpers for the logging tests: capturing standard error and the lines a handler sees, and
// resetting the process-wide logging settings around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/logging.h"

namespace nvtest {

// Points file descriptor 2 at a temporary file while it lives.
class CStderrCapture {
public:
    CStderrCapture();
    ~CStderrCapture();
    CStderrCapture(const CStderrCapture&) = delete;
    CStderrCapture& operator=(const CStderrCapture&) = delete;

    // Everything written to descriptor 2 so far.
    std::string Read() const;

private:
    int m_savedFd;
    int m_captureFd;
};

// One call of the message handler.
struct CHandledLine {
    int severity;
    const char* file;
    int line;
    size_t messageStart;
    std::string text;
};

// Installs a handler that records every line and answers consume.
class CHandlerCapture {
public:
    explicit CHandlerCapture(bool consume);
    ~CHandlerCapture();
    CHandlerCapture(const CHandlerCapture&) = delete;
    CHandlerCapture& operator=(const CHandlerCapture&) = delete;

    const std::vector<CHandledLine>& Lines() const;
    // The caller's text of line i (after the prefix, without the newline).
    std::string Message(size_t i) const;
};

// Puts every logging setting back to its default and forgets the process command line.
void ResetLoggingSettings();

class CLoggingTest : public testing::Test {
protected:
    void SetUp() override { ResetLoggingSettings(); }
    void TearDown() override { ResetLoggingSettings(); }
};

// A private temporary folder removed with its contents at the end.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// True when the POSIX extended regular expression matches the whole text; groups, when given,
// receive the whole match and every sub-expression.
bool FullMatch(const std::string& text, const std::string& pattern, std::vector<std::string>* groups = nullptr);

std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);

// Runs body in the current (death-test child) process and exits 0 when it returns an empty
// text, else prints the text and exits 1. Use inside EXPECT_EXIT, to try process-wide settings
// that cannot be undone.
[[noreturn]] void ExitWithResult(const std::function<std::string()>& body);

} // namespace nvtest
