// The logging facility: line format, settings, sinks, checks and fatal stops.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iomanip>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LogTestSupport.h"
#include "base/logging.h"
#include "base/posix/safe_strerror.h"

namespace {

using nvtest::CHandlerCapture;
using nvtest::CLoggingTest;
using nvtest::CStderrCapture;
using nvtest::CTempDir;

// Counts how often a logged operand really ran. Tests that check it set it to zero first, because
// it is shared by the whole process.
int g_evaluations = 0;
int Evaluate() {
    ++g_evaluations;
    return 7;
}

// Gives nanoseconds, so 2 s and 5 ns become 2000000005. The test of the tick item needs the same
// clock and unit to bracket the logged value.
uint64_t MonotonicNow() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

using LoggingFormatTest = CLoggingTest;

TEST_F(LoggingFormatTest, DefaultLineHasTimestampSeverityFileAndLine) {
    CHandlerCapture capture(true);
    // The LOG statement must stay on the very next line, or the expected number no longer fits.
    const int line = __LINE__ + 1;
    LOG(INFO) << "hello " << 42;
    ASSERT_EQ(1u, capture.Lines().size());
    const nvtest::CHandledLine& got = capture.Lines()[0];
    std::vector<std::string> m;
    // The groups are month, day, hour, minute, second and source line. A prefix of
    // "[0314/150926.000001:INFO:LoggingTest.cpp(40)] " yields m[1] = "03", m[3] = "15" and m[6] =
    // "40"; m[0] is the whole line.
    ASSERT_TRUE(nvtest::FullMatch(
        got.text,
        "\\[([0-9]{2})([0-9]{2})/([0-9]{2})([0-9]{2})([0-9]{2})\\.[0-9]{6}:INFO:LoggingTest\\.cpp\\(([0-9]+)\\)\\] "
        "hello 42\n",
        &m))
        << got.text;
    EXPECT_GE(std::stoi(m[1]), 1);
    EXPECT_LE(std::stoi(m[1]), 12);
    EXPECT_LE(std::stoi(m[3]), 23);
    EXPECT_EQ(line, std::stoi(m[6]));
    EXPECT_EQ(line, got.line);
    EXPECT_EQ(logging::LOGGING_INFO, got.severity);
    EXPECT_STREQ(__FILE__, got.file); // the caller's pointer, not a copy
    // messageStart is the offset just behind the prefix and its blank, which is how Message() cuts
    // the prefix off.
    EXPECT_EQ(got.text.find("hello"), got.messageStart);
    EXPECT_EQ("hello 42", capture.Message(0));
}

TEST_F(LoggingFormatTest, EveryPrefixItemInOrder) {
    static const char kPrefix[] = "pfx";
    logging::SetLogPrefix(kPrefix);
    logging::SetLogItems(true, true, true, true);
    CHandlerCapture capture(true);
    // The two readings enclose the LOG call, so the tick value in the line has to fall between
    // them, both ends included.
    const uint64_t before = MonotonicNow();
    LOG(WARNING) << "w";
    const uint64_t after = MonotonicNow();
    ASSERT_EQ(1u, capture.Lines().size());
    std::vector<std::string> m;
    const std::string& text = capture.Lines()[0].text;
    ASSERT_TRUE(nvtest::FullMatch(
        text,
        "\\[pfx:([0-9]+):([0-9]+):[0-9]{4}/[0-9]{6}\\.[0-9]{6}:([0-9]+):WARNING:LoggingTest\\.cpp\\([0-9]+\\)\\] w\n",
        &m))
        << text;
    EXPECT_EQ(std::to_string(getpid()), m[1]);
    EXPECT_EQ(std::to_string(syscall(SYS_gettid)), m[2]);
    const uint64_t ticks = std::stoull(m[3]);
    EXPECT_LE(before, ticks);
    EXPECT_LE(ticks, after);

    // Items off, no prefix: "[" directly followed by the severity.
    logging::SetLogPrefix(nullptr);
    // The third flag is the timestamp, the one item that ResetLoggingSettings leaves on.
    logging::SetLogItems(false, false, false, false);
    LOG(ERROR) << "e";
    ASSERT_EQ(2u, capture.Lines().size());
    EXPECT_TRUE(nvtest::FullMatch(capture.Lines()[1].text, "\\[ERROR:LoggingTest\\.cpp\\([0-9]+\\)\\] e\n"))
        << capture.Lines()[1].text;
}

TEST_F(LoggingFormatTest, SeverityNamesAndFileBaseNames) {
    logging::SetLogItems(false, false, false, false);
    CHandlerCapture capture(true); // consumed, so FATAL returns normally
    // The base name starts after the last separator of either kind, so "mixed/dir\\file.h" gives
    // "file.h" and "dir/" gives nothing. Negative severities print as VERBOSE with the sign
    // dropped, and values above 3 print as UNKNOWN.
    struct Case {
        const char* file;
        int severity;
        const char* expected;
    } cases[] = {
        {"a/b/engine.cc", 0, "[INFO:engine.cc(12)] x\n"},
        {"a\\b\\engine.cc", 1, "[WARNING:engine.cc(12)] x\n"},
        {"mixed/dir\\file.h", 2, "[ERROR:file.h(12)] x\n"},
        {"plain.cc", 3, "[FATAL:plain.cc(12)] x\n"},
        {"dir/", -1, "[VERBOSE1:(12)] x\n"},
        {"f.cc", -2, "[VERBOSE2:f.cc(12)] x\n"},
        {nullptr, 4, "[UNKNOWN:(12)] x\n"}, // a null path leaves the base name empty
        {"f.cc", 7, "[UNKNOWN:f.cc(12)] x\n"},
    };
    for (const Case& c : cases) {
        // The object is built directly because the macros supply their own file and line. This
        // also goes past the minimum level, so -1 and -2 still produce lines. The temporary ends
        // with the statement, and its destructor is what sends the line out.
        logging::LogMessage(c.file, 12, c.severity).stream() << "x";
    }
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), capture.Lines().size());
    for (size_t i = 0; i < capture.Lines().size(); ++i) {
        EXPECT_EQ(cases[i].expected, capture.Lines()[i].text) << i;
    }
}

TEST_F(LoggingFormatTest, FillDoesNotLeakIntoTheCallersText) {
    CHandlerCapture capture(true);
    // The date and time in the prefix are padded with zeros. If that fill character stayed on the
    // stream, this would print "007" instead of two blanks and a 7.
    LOG(INFO) << std::setw(3) << 7;
    EXPECT_EQ("  7", capture.Message(0));
}

using LoggingSettingsTest = CLoggingTest;

TEST_F(LoggingSettingsTest, MinLogLevelAndVerbosity) {
    // Levels are capped at 3 from above (9 is stored as 3) but have no lower limit. Verbosity is
    // the negated level, so -2 gives 2, while every level from 1 up gives -1. INT_MIN has no
    // positive counterpart in an int, so its verbosity stops at INT_MAX.
    struct Case {
        int set;
        int stored;
        int verbosity;
    } cases[] = {
        {9, 3, -1}, {3, 3, -1}, {1, 1, -1}, {0, 0, 0}, {-2, -2, 2}, {INT_MIN, INT_MIN, INT_MAX},
    };
    for (const Case& c : cases) {
        logging::SetMinLogLevel(c.set);
        EXPECT_EQ(c.stored, logging::GetMinLogLevel()) << c.set;
        EXPECT_EQ(c.verbosity, logging::GetVlogVerbosity()) << c.set;
        // Without a verbose control the per-file level is the verbosity.
        EXPECT_EQ(c.verbosity, logging::GetVlogLevelHelper(__FILE__, sizeof(__FILE__))) << c.set;
    }
}

TEST_F(LoggingSettingsTest, ShouldCreateAndShouldLogToStderr) {
    // The two answers are independent. In the last row the message is not created, as -1 is below
    // the minimum, yet the standard error question is still answered true because that destination
    // is set.
    struct Case {
        uint32_t destinations;
        bool handler;
        int severity;
        bool create;
        bool to_stderr;
    } cases[] = {
        {logging::LOG_NONE, false, 0, false, false},
        {logging::LOG_NONE, false, 1, false, false},
        {logging::LOG_NONE, false, 2, true, true}, // errors always reach standard error
        {logging::LOG_NONE, false, 3, true, true},
        {logging::LOG_NONE, true, 0, true, false},
        {logging::LOG_TO_FILE, false, 0, true, false},
        {logging::LOG_TO_FILE, false, 2, true, true},
        {logging::LOG_TO_SYSTEM_DEBUG_LOG, false, 2, true, false},
        {logging::LOG_TO_STDERR, false, 0, true, true},
        {logging::LOG_DEFAULT, false, 1, true, true},
        {logging::LOG_DEFAULT, false, -1, false, true}, // below the minimum severity
    };
    CTempDir dir;
    const std::string path = dir.Path() + "/dest.log";
    for (const Case& c : cases) {
        logging::LoggingSettings settings;
        settings.logging_dest = c.destinations;
        settings.log_file = path.c_str();
        // Each row initialises again and so replaces the destinations of the row before it. The
        // path is given in every row, although only those with the file bit need it.
        EXPECT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
        // The capture ends with the loop round, which uninstalls the handler before the next row.
        // Left installed, it would turn the "create" answer true even for LOG_NONE.
        std::unique_ptr<CHandlerCapture> capture;
        if (c.handler) {
            capture = std::make_unique<CHandlerCapture>(true);
        }
        EXPECT_EQ(c.create, logging::ShouldCreateLogMessage(c.severity)) << c.destinations << " " << c.severity;
        EXPECT_EQ(c.to_stderr, logging::ShouldLogToStderr(c.severity)) << c.destinations << " " << c.severity;
    }
}

TEST_F(LoggingSettingsTest, DisabledMessagesEvaluateNothing) {
    g_evaluations = 0;
    // With ERROR as the minimum, INFO, WARNING and VLOG(1), which has severity -1, are all too
    // low. LOG_IF(ERROR, false) passes the level and stops at its condition, and the passing
    // checks have no failure text to build.
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    LOG(INFO) << Evaluate();
    LOG(WARNING) << Evaluate();
    LOG_IF(ERROR, false) << Evaluate();
    VLOG(1) << Evaluate();
    PLOG(INFO) << Evaluate();
    CHECK(true) << Evaluate();
    CHECK_EQ(1, 1) << Evaluate();
    EXPECT_EQ(0, g_evaluations);

    CHandlerCapture capture(true);
    LOG_IF(ERROR, true) << Evaluate();
    EXPECT_EQ(1, g_evaluations);
    EXPECT_EQ(1u, capture.Lines().size());
    // A minimum of -1 admits VLOG(1) but not VLOG(2), whose severity is -2. Together with the
    // LOG_IF line above that makes two recorded lines.
    logging::SetMinLogLevel(-1);
    VLOG(1) << "v1";
    VLOG(2) << "v2";
    ASSERT_EQ(2u, capture.Lines().size());
    EXPECT_EQ(-1, capture.Lines()[1].severity);
}

TEST_F(LoggingSettingsTest, HandlerThatReturnsFalseLetsTheLineThrough) {
    CStderrCapture err;
    CHandlerCapture capture(false);
    LOG(WARNING) << "both";
    EXPECT_EQ(1u, capture.Lines().size());
    EXPECT_NE(std::string::npos, err.Read().find("WARNING:LoggingTest.cpp"));
    // Exact equality shows that standard error got this one line, prefix and newline included, and
    // nothing besides.
    EXPECT_EQ(capture.Lines()[0].text, err.Read());
}

TEST_F(LoggingSettingsTest, HandlerThatConsumesSwallowsEvenFatal) {
    CStderrCapture err;
    CHandlerCapture capture(true);
    LOG(ERROR) << "swallowed";
    // A handler that returns true ends the processing before the fatal stop, so execution goes on
    // here. Other tests use the same effect to collect several failed checks in one process.
    LOG(FATAL) << "returns";
    CHECK(false) << "also returns";
    ASSERT_EQ(3u, capture.Lines().size());
    EXPECT_EQ("returns", capture.Message(1));
    EXPECT_EQ("Check failed: false. also returns", capture.Message(2));
    EXPECT_EQ(logging::LOGGING_FATAL, capture.Lines()[2].severity);
    EXPECT_EQ("", err.Read());
}

TEST_F(LoggingSettingsTest, LoggingPreservesErrno) {
    CTempDir dir;
    const std::string path = dir.Path() + "/errno.log";
    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_FILE | logging::LOG_TO_STDERR;
    settings.log_file = path.c_str();
    CStderrCapture err;
    // Set only after the folder, the path and the capture are ready, since their system calls may
    // change errno themselves. From here on each logging call has to leave the value as it found
    // it.
    errno = EDOM;
    ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
    EXPECT_EQ(EDOM, errno);
    LOG(ERROR) << "e";
    EXPECT_EQ(EDOM, errno);
    PLOG(ERROR) << "p";
    EXPECT_EQ(EDOM, errno);
    {
        // The inner scope limits the handler to this one line; the calls after it run without a
        // handler again.
        CHandlerCapture capture(true);
        LOG(WARNING) << "handled";
        EXPECT_EQ(EDOM, errno);
    }
    logging::CloseLogFile();
    EXPECT_EQ(EDOM, errno);
    logging::RawLog(logging::LOGGING_ERROR, "raw");
    EXPECT_EQ(EDOM, errno);
    (void)logging::SystemErrorCodeToString(ENOENT);
    EXPECT_EQ(EDOM, errno);
}

TEST_F(LoggingSettingsTest, PlogAppendsTheErrorText) {
    CHandlerCapture capture(true);
    // errno must be set directly before PLOG, which takes its error text from it; a call in
    // between could replace the value.
    errno = ENOENT;
    PLOG(ERROR) << "open failed";
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ("open failed: No such file or directory (2)", capture.Message(0));
    EXPECT_EQ("No such file or directory (2)", logging::SystemErrorCodeToString(ENOENT));
}

using LoggingCheckTest = CLoggingTest;

TEST_F(LoggingCheckTest, FailedComparisonTexts) {
    CHandlerCapture capture(true);
    const int* null_int = nullptr;
    std::string a = "a";
    size_t four = 4;
    // The failures below are all FATAL, and the consuming handler is what lets the test reach the
    // next one. The recorded order must match the order of the expected texts.
    CHECK_EQ(1, 2);
    CHECK_NE(a, "a") << " more";
    CHECK_LE(3, 2);
    CHECK_LT(four, 4u);
    CHECK_GE(1, 2);
    CHECK_GT(-1, 4294967295u); // compares by value, not by unsigned conversion
    // Converted to unsigned, -1 would become 4294967295 and this check would pass. It is meant to
    // fail, because the values differ.
    CHECK_EQ(-1, 4294967295u);
    // The two nulls print differently: the typed pointer as 0, the literal as nullptr.
    CHECK_NE(null_int, nullptr);
    const std::vector<std::string> expected = {
        "Check failed: 1 == 2 (1 vs. 2)",
        "Check failed: a != \"a\" (a vs. a) more",
        "Check failed: 3 <= 2 (3 vs. 2)",
        "Check failed: four < 4u (4 vs. 4)",
        "Check failed: 1 >= 2 (1 vs. 2)",
        "Check failed: -1 > 4294967295u (-1 vs. 4294967295)",
        "Check failed: -1 == 4294967295u (-1 vs. 4294967295)",
        "Check failed: null_int != nullptr (0 vs. nullptr)",
    };
    ASSERT_EQ(expected.size(), capture.Lines().size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i], capture.Message(i));
        EXPECT_EQ(logging::LOGGING_FATAL, capture.Lines()[i].severity);
    }

    // Passing checks write nothing.
    CHECK_EQ(four, 4u);
    // This passes only when compared by value; as unsigned numbers it would ask whether 4294967295
    // is below 1.
    CHECK_LT(-1, 1u);
    CHECK_NE(a, "b");
    EXPECT_EQ(expected.size(), capture.Lines().size());
}

TEST_F(LoggingCheckTest, CheckOpBindsACallersElseCorrectly) {
    CHandlerCapture capture(true);
    bool else_taken = false;
    // The missing braces are the point of the test. Were the macro to expand to a bare if, the
    // else below would attach to it, and else_taken would stay false.
    if (false)
        CHECK_EQ(1, 2);
    else
        else_taken = true;
    EXPECT_TRUE(else_taken);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(LoggingCheckTest, DebugChecksAndNotReached) {
    CHandlerCapture capture(true);
    g_evaluations = 0;
    // Evaluate() returns 7, so both debug checks fail whenever they are compiled to run, and the
    // counter tells whether they did.
    DCHECK(Evaluate() == 0);
    DCHECK_EQ(Evaluate(), 0);
    logging::LogErrorNotReached("x/file.cc", 9);
    NOTREACHED() << "tail";
#if DCHECK_IS_ON()
    EXPECT_EQ(2, g_evaluations);
    ASSERT_EQ(4u, capture.Lines().size());
    // A plain check ends its text with ". " to make room for streamed words, so the blank stays
    // when nothing follows. The comparison form ends at its closing parenthesis.
    EXPECT_EQ("Check failed: Evaluate() == 0. ", capture.Message(0));
    EXPECT_EQ("Check failed: Evaluate() == 0 (7 vs. 0)", capture.Message(1));
    const size_t not_reached = 2;
#else
    EXPECT_EQ(0, g_evaluations); // compiled, never evaluated
    ASSERT_EQ(2u, capture.Lines().size());
    const size_t not_reached = 0;
#endif
    // NOTREACHED() is the same ERROR line in every build; the streamed text is not evaluated.
    EXPECT_EQ("NOTREACHED() hit.", capture.Message(not_reached + 1));
    EXPECT_EQ("NOTREACHED() hit.", capture.Message(not_reached));
    EXPECT_EQ(logging::LOGGING_ERROR, capture.Lines()[not_reached].severity);
    EXPECT_EQ(9, capture.Lines()[not_reached].line);
}

using LoggingDeathTest = CLoggingTest;

TEST_F(LoggingDeathTest, FatalAndFailedChecksStopTheProcess) {
    // The statement runs in a child process, and the pattern is searched for anywhere in the
    // child's standard error, so it can leave out the timestamp. No handler may be installed here,
    // as a consuming one would keep the child alive.
    EXPECT_DEATH(LOG(FATAL) << "boom", "FATAL:LoggingTest\\.cpp\\([0-9]+\\)\\] boom");
    EXPECT_DEATH(CHECK(1 + 1 == 3) << "math", "Check failed: 1 \\+ 1 == 3\\. math");
    EXPECT_DEATH(CHECK_EQ(1, 2), "Check failed: 1 == 2 \\(1 vs\\. 2\\)");
    // Even with nowhere to go, a FATAL line reaches standard error.
    EXPECT_DEATH(
        {
            logging::LoggingSettings settings;
            settings.logging_dest = logging::LOG_NONE;
            logging::BaseInitLoggingImpl_built_with_NDEBUG(settings);
            LOG(FATAL) << "nowhere";
        },
        "nowhere");
}

TEST_F(LoggingDeathTest, FatalLineReachesTheFileBeforeTheStop) {
    // The death-test child reruns this test from the start: share the path through the
    // environment so that the child writes where the parent looks.
    std::optional<CTempDir> dir;
    // The parent finds no variable and creates the folder. A rerun child finds it set and leaves
    // dir empty, so the child never owns or deletes the folder that the parent is going to read.
    if (!getenv("NV_TEST_FATAL_LOG")) {
        dir.emplace();
        setenv("NV_TEST_FATAL_LOG", (dir->Path() + "/fatal.log").c_str(), 1);
    }
    // A copy is taken because the pointer from getenv need not stay valid once the variable is
    // removed further down.
    const std::string path = getenv("NV_TEST_FATAL_LOG");
    EXPECT_DEATH(
        {
            logging::LoggingSettings settings;
            settings.logging_dest = logging::LOG_TO_FILE | logging::LOG_TO_STDERR;
            settings.log_file = path.c_str();
            settings.delete_old = logging::DELETE_OLD_LOG_FILE;
            logging::BaseInitLoggingImpl_built_with_NDEBUG(settings);
            LOG(ERROR) << "before";
            LOG(FATAL) << "last words";
        },
        "last words");
    // EXPECT_DEATH returns after the child has ended, so the file is final. The child never closed
    // the log, hence both lines must have been handed to the system before the stop.
    const std::string text = nvtest::ReadFileText(path);
    // Removing the variable lets a repeated run in the same process create its own folder instead
    // of using the deleted one.
    unsetenv("NV_TEST_FATAL_LOG");
    EXPECT_NE(std::string::npos, text.find("] before\n"));
    EXPECT_NE(std::string::npos, text.find("FATAL:LoggingTest.cpp"));
    EXPECT_NE(std::string::npos, text.find("] last words\n"));
}

using LoggingFileTest = CLoggingTest;

TEST_F(LoggingFileTest, OldFileChoiceRemovesOrAppends) {
    CTempDir dir;
    const std::string path = dir.Path() + "/app.log";
    // The existing line makes deletion visible: it has to be gone after the first initialisation.
    nvtest::WriteFileText(path, "old line\n");

    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_FILE;
    settings.log_file = path.c_str();
    settings.delete_old = logging::DELETE_OLD_LOG_FILE;
    ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
    EXPECT_EQ(path, logging::GetLogFileFullPath());
    LOG(INFO) << "first";
    std::string text = nvtest::ReadFileText(path);
    EXPECT_EQ(std::string::npos, text.find("old line"));
    EXPECT_NE(std::string::npos, text.find("] first\n"));

    // Initialising again closes and reopens; with choice 1 the lines are appended.
    settings.delete_old = logging::APPEND_TO_OLD_LOG_FILE;
    ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
    LOG(INFO) << "second";
    text = nvtest::ReadFileText(path);
    EXPECT_NE(std::string::npos, text.find("] first\n"));
    EXPECT_NE(std::string::npos, text.find("] second\n"));
    EXPECT_LT(text.find("first"), text.find("second"));

    // Closing keeps the file bit (a path is set): the next line reopens the file.
    logging::CloseLogFile();
    LOG(INFO) << "third";
    EXPECT_NE(std::string::npos, nvtest::ReadFileText(path).find("] third\n"));
}

TEST_F(LoggingFileTest, FileOnlyDestination) {
    CTempDir dir;
    const std::string path = dir.Path() + "/only.log";
    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_FILE;
    settings.log_file = path.c_str();
    ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
    // Capturing starts once logging is set up, so the text read below comes from the log
    // statements alone.
    CStderrCapture err;
    LOG(INFO) << "info line";
    LOG(WARNING) << "warning line";
    EXPECT_EQ("", err.Read());
    LOG(ERROR) << "error line";
    // The log file is still open at this point, so finding the lines shows that each one is
    // written out without waiting for a close.
    const std::string text = nvtest::ReadFileText(path);
    EXPECT_NE(std::string::npos, text.find("info line"));
    EXPECT_NE(std::string::npos, text.find("warning line"));
    EXPECT_NE(std::string::npos, text.find("error line"));
    EXPECT_NE(std::string::npos, err.Read().find("ERROR:LoggingTest.cpp"));
    EXPECT_EQ(std::string::npos, err.Read().find("info line"));
}

TEST_F(LoggingFileTest, UnopenableFileFailsButOtherSinksWork) {
    CTempDir dir;
    // The folders "missing/dir" do not exist and initialising does not create them, so opening the
    // file fails.
    const std::string path = dir.Path() + "/missing/dir/x.log";
    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_FILE | logging::LOG_TO_STDERR;
    settings.log_file = path.c_str();
    EXPECT_FALSE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
    CStderrCapture err;
    // Initialisation returned false, but the chosen destinations took effect all the same, so
    // standard error still receives the line.
    LOG(WARNING) << "still here";
    EXPECT_NE(std::string::npos, err.Read().find("still here"));

    // A file bit without a path is refused rather than guessed.
    settings.log_file = nullptr;
    EXPECT_FALSE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
}

TEST_F(LoggingFileTest, LinesFromManyThreadsStayWhole) {
    CTempDir dir;
    const std::string path = dir.Path() + "/threads.log";
    logging::LoggingSettings settings;
    settings.logging_dest = logging::LOG_TO_FILE;
    settings.log_file = path.c_str();
    ASSERT_TRUE(logging::BaseInitLoggingImpl_built_with_NDEBUG(settings));
    // Thread numbers pick the letters a to d, and the pattern below allows just those and a single
    // digit. Raising this count means widening the pattern too.
    const int kThreads = 4;
    const int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                // The long run of one letter ties the text to its thread: thread 2 writes one
                // hundred times "c". A line mixed from two threads would then fail the pattern or
                // the letter comparison.
                LOG(INFO) << "thread " << t << " line " << i << " " << std::string(100, 'a' + t);
            }
        });
    }
    // Closing while others write: each write holds the log lock, so a line never meets a
    // closed handle; the next line reopens the file for appending.
    std::atomic<bool> writers_done{false};
    std::thread closer([&writers_done] {
        while (!writers_done) {
            logging::CloseLogFile();
            std::this_thread::yield();
        }
    });
    // The writers are joined before the flag is set, so the closing thread keeps interfering until
    // the last line is written. Setting the flag earlier would weaken the test.
    for (std::thread& thread : threads) {
        thread.join();
    }
    writers_done = true;
    closer.join();
    logging::CloseLogFile();
    const std::string text = nvtest::ReadFileText(path);
    const std::string line_re = "\\[[0-9]{4}/[0-9]{6}\\.[0-9]{6}:INFO:LoggingTest\\.cpp\\([0-9]+\\)\\] thread ([0-9]) "
                                "line ([0-9]+) ([a-d]{100})";
    size_t count = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line needs its newline as well; a missing one means that the text was cut
        // short.
        ASSERT_NE(std::string::npos, end);
        std::vector<std::string> m;
        std::string line = text.substr(start, end - start);
        ASSERT_TRUE(nvtest::FullMatch(line, line_re, &m)) << line;
        // The thread number from the line gives back the expected letter, for example "1" gives
        // "b".
        EXPECT_EQ(std::string(100, static_cast<char>('a' + std::stoi(m[1]))), m[3]);
        ++count;
        start = end + 1;
    }
    // 4 threads with 300 lines each make 1200. A smaller count would mean that a line was lost
    // around a close, or that reopening had emptied the file.
    EXPECT_EQ(static_cast<size_t>(kThreads * kLines), count);
}

TEST_F(LoggingFileTest, RawLogWritesToDescriptorTwo) {
    CStderrCapture err;
    logging::RawLog(logging::LOGGING_INFO, "no newline");
    logging::RawLog(logging::LOGGING_INFO, "with newline\n");
    logging::RawLog(logging::LOGGING_INFO, "");
    logging::RawLog(logging::LOGGING_INFO, nullptr);
    logging::RawLog(logging::LOGGING_FATAL, "fatal does not stop");
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    logging::RawLog(logging::LOGGING_WARNING, "below the minimum");
    // One comparison covers all the calls: a newline is added only where it is missing, empty and
    // null texts write nothing, FATAL does not stop the process, and the WARNING below the minimum
    // is dropped.
    EXPECT_EQ("no newline\nwith newline\nfatal does not stop\n", err.Read());
}

TEST(SafeStrerror, TextsAndTruncation) {
    EXPECT_EQ("No such file or directory", base::safe_strerror(ENOENT));
    EXPECT_EQ("Unknown error 99999", base::safe_strerror(99999));
    // Five bytes hold four characters and the terminator, which gives "No s". Filling the buffer
    // with x first ensures that the terminator can only come from the call.
    char buf[5];
    memset(buf, 'x', sizeof(buf));
    base::safe_strerror_r(ENOENT, buf, sizeof(buf));
    EXPECT_STREQ("No s", buf);
    base::safe_strerror_r(ENOENT, buf, 0); // nothing written
    EXPECT_STREQ("No s", buf);
    // There is no result to compare; the call passes by returning normally with a null buffer and
    // a nonzero size.
    base::safe_strerror_r(ENOENT, nullptr, 10);
    // EPERM differs from the code being looked up, so a lookup that stored its argument in errno
    // would be noticed.
    errno = EPERM;
    (void)base::safe_strerror(ENOENT);
    EXPECT_EQ(EPERM, errno);
}

} // namespace
