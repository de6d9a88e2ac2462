// What a piece of code writes to the process's standard error, for tests of messages that go there.
#pragma once

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace nvtest {

// Runs fn with file descriptor 2 sent into a temporary file and returns what was written there.
template <typename Fn> std::string CaptureStderr(Fn fn) {
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(file.handle(), 2);
    fn();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    file.seek(0);
    return file.readAll().toStdString();
}

} // namespace nvtest
