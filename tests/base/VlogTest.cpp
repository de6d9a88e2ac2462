// Verbose logging control: --v, --vmodule patterns and their initialisation.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "LogTestSupport.h"
#include "base/command_line.h"
#include "base/logging.h"
#include "base/vlog.h"

namespace {

using logging::MatchVlogPattern;
using logging::VlogInfo;

TEST(MatchVlogPattern, Table) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    } cases[] = {
        {"", "", true},
        {"", "*", true},
        {"", "?", false}, // "?" never matches an empty text
        {"a", "", false},
        {"engine", "engine", true},
        {"engine", "Engine", false},
        {"engine", "eng", false}, // the whole text must match
        {"engine", "eng*", true},
        {"engine", "*ine", true},
        {"engine", "e*g*e", true},
        {"engine", "e?gine", true},
        {"engine", "e??ine", true},
        {"engine", "e?ine", false},
        {"engine", "**e**", true},
        {"engine", "*x*", false},
        {"ab", "a*b*", true},
        {"src/midi/x.cc", "*/midi/*", true},
        {"src\\midi\\x.cc", "*/midi/*", true}, // either separator
        {"src/midi\\x.cc", "*\\midi\\*", true},
        {"src/midix/x.cc", "*/midi/*", false},
        {"a/b", "a?b", true}, // "?" is any character, a separator too
        {"a/b", "a/b", true},
        {"a-b", "a/b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.match, MatchVlogPattern(c.text, c.pattern)) << '"' << c.text << "\" \"" << c.pattern << '"';
    }
}

TEST(VlogInfo, GlobalLevelFromV) {
    struct Case {
        const char* v;
        // Verbose levels are kept as negated log levels, so "2" gives -2. Text that is not wholly
        // a number, with a leading blank or a trailing letter, leaves the 0 set before the
        // constructor runs.
        int min_log_level;
    } cases[] = {
        {"2", -2},
        {"0", 0},
        {"-1", 1},
        {"+3", -3},
        {"2x", 0},
        {" 2", 0},
        {"", 0},
        {"99999999999", 0},       // not a clean number: nothing changes
        {"-2147483648", INT_MAX}, // the one level that cannot be negated
    };
    for (const auto& c : cases) {
        int min_log_level = 0;
        // The object keeps the pointer to the level and goes on using it after construction, so
        // the int has to outlive the object.
        VlogInfo info(c.v, "", &min_log_level);
        EXPECT_EQ(c.min_log_level, min_log_level) << c.v;
        // INT_MIN has no positive counterpart in an int. Asking for it stores INT_MAX, and
        // negating that gives INT_MIN + 1, one more than was asked for.
        EXPECT_EQ(c.min_log_level == INT_MAX ? INT_MIN + 1 : -c.min_log_level, info.GetMaxVlogLevel()) << c.v;
    }
    int min_log_level = 0;
    VlogInfo info("", "", &min_log_level);
    // The setter writes the negated value through the pointer given to the constructor. With no
    // patterns, a lookup for any file name gives this level.
    info.SetMaxVlogLevel(4);
    EXPECT_EQ(-4, min_log_level);
    EXPECT_EQ(4, info.GetVlogLevel("anything.cc"));
}

TEST(VlogInfo, ModulePatterns) {
    struct Case {
        const char* v;
        const char* vmodule;
        // A pattern without a slash is compared with the module name: the path without its
        // folders, without the part from the last dot on, and then without a trailing "-inl". So
        // "src/engine-inl.h" becomes "engine-inl" and then "engine".
        const char* file;
        // Numbers are read more leniently here than for --v. "7x" counts as 7 and a value too
        // large is clamped to INT_MAX, whereas the global switch ignores such texts. A pattern
        // that matches decides alone, even with level 0: "engine=" hides the global 1.
        int level;
    } cases[] = {
        {"", "engine=2", "src/engine.cc", 2},
        {"", "engine=2", "src/engine-inl.h", 2},
        {"", "engine=2", "src\\engine.h", 2},
        {"", "engine=2", "src/engine2.cc", 0},
        {"", "engine=2", "engine", 2},        // no extension
        {"", "engine=2", "-inl.h", 0},        // module "" after dropping "-inl"
        {"", "foo.bar=3", "x/foo.bar.cc", 3}, // everything up to the last dot
        {"", "foo=3", "x/foo.bar.cc", 0},
        {"", "engine=2,player=1", "player.cc", 1},
        {"", "eng*=2,engine=5", "engine.cc", 2}, // the first match wins
        {"", "*=4", "whatever.cc", 4},
        {"", "*/midi/*=3", "Source/MIDI/x.cc", 0},
        {"", "*/MIDI/*=3", "Source/MIDI/x.cc", 3},
        {"", "*/MIDI/*=3", "Source\\MIDI\\x.cc", 3},
        {"", "*/MIDI/*=3", "MIDI.cc", 0}, // a slash pattern is tried against the path only
        {"3", "engine", "dir/.cc", 0},    // no "=": empty pattern, level 0, empty module only
        {"3", "engine", "engine.cc", 3},
        {"", " engine = 2", "engine.cc", 0}, // inner blanks stay: the pattern is "engine "
        {"", " engine = 2", "engine .cc", 2},
        {"", "engine=x", "engine.cc", 0},
        {"1", "engine=", "engine.cc", 0}, // no value: level 0
        {"", "engine=99999999999", "engine.cc", INT_MAX},
        {"", "engine=-99999999999", "engine.cc", INT_MIN},
        {"", "engine=7x", "engine.cc", 7},
        {"", "engine==4", "engine.cc", 4},
        {"2", "other=5", "engine.cc", 2}, // patterns present, none matching: the global level
    };
    for (const auto& c : cases) {
        int min_log_level = 0;
        VlogInfo info(c.v, c.vmodule, &min_log_level);
        EXPECT_EQ(c.level, info.GetVlogLevel(c.file)) << c.v << " / " << c.vmodule << " / " << c.file;
    }

    // Below -1 is possible with patterns present.
    int min_log_level = 0;
    // The pattern is there only so that the lookup has to try it, fail and fall back to the global
    // level.
    VlogInfo info("", "other=5", &min_log_level);
    // Changed after construction on purpose: the fallback reads the int at the time of the lookup,
    // so 2 comes back as -2.
    min_log_level = 2;
    EXPECT_EQ(-2, info.GetVlogLevel("engine.cc"));
}

TEST(VlogInfo, PatternTargets) {
    EXPECT_EQ(VlogInfo::VmodulePattern::MATCH_MODULE, VlogInfo::VmodulePattern("engine").match_target);
    // One slash of either kind anywhere in the pattern switches the target from the module name to
    // the whole path.
    EXPECT_EQ(VlogInfo::VmodulePattern::MATCH_FILE, VlogInfo::VmodulePattern("a/b").match_target);
    EXPECT_EQ(VlogInfo::VmodulePattern::MATCH_FILE, VlogInfo::VmodulePattern("a\\b").match_target);
    VlogInfo::VmodulePattern empty;
    EXPECT_EQ("", empty.pattern);
    EXPECT_EQ(VlogInfo::kDefaultVlogLevel, empty.vlog_level);
    EXPECT_EQ(VlogInfo::VmodulePattern::MATCH_MODULE, empty.match_target);
}

// The initialisation keeps the verbose controls for the life of the process, so these run in a
// child process each.
void InitLoggingWith(std::vector<std::string> args) {
    // The command line belongs to the process, and some tests below initialise several times in
    // one child. The former one has to go before Init can take the new arguments.
    base::CommandLine::Reset();
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        // The pointers lead into the strings of args, so the loop variable must stay a reference;
        // a copy would be gone after each round. args itself lives until the function returns,
        // which covers the Init call.
        argv.push_back(a.c_str());
    }
    base::CommandLine::Init(static_cast<int>(argv.size()), argv.data());
    logging::LoggingSettings settings;
    // Death tests match their pattern against the child's stderr, so the message of a failed check
    // has to go there.
    settings.logging_dest = logging::LOG_TO_STDERR;
    logging::BaseInitLoggingImpl_built_with_NDEBUG(settings);
}

TEST(VlogInitDeathTest, VSwitchSelectsVerboseLines) {
    // The lambda runs in the child process, where a failed EXPECT would not reach the parent.
    // Problems are therefore gathered as text and reported through the exit code; the empty
    // pattern accepts any output.
    EXPECT_EXIT(nvtest::ExitWithResult([] {
                    std::string failures;
                    nvtest::CHandlerCapture capture(true);
                    InitLoggingWith({"prog", "--v=2"});
                    if (logging::GetMinLogLevel() != -2) {
                        failures += "min level; ";
                    }
                    VLOG(1) << "one";
                    VLOG(2) << "two";
                    VLOG(3) << "three";
                    // Level 3 lies above the limit of 2, so only "one" and "two" arrive and "two"
                    // has index 1. The size is tested first, since the other conditions index the
                    // second line. The expected prefix stops at the parenthesis, so that moving
                    // code within this file does not break the test.
                    if (capture.Lines().size() != 2 || capture.Message(1) != "two" ||
                        capture.Lines()[1].text.find("VERBOSE2:VlogTest.cpp(") == std::string::npos) {
                        failures += "verbose lines; ";
                    }
                    return failures;
                }),
                testing::ExitedWithCode(0), "");
}

TEST(VlogInitDeathTest, NegativeVHidesInfo) {
    EXPECT_EXIT(nvtest::ExitWithResult([] {
                    InitLoggingWith({"prog", "--v=-1"});
                    std::string failures;
                    // A verbose level of -1 becomes a minimum log level of 1, which shuts out INFO
                    // (0) and still lets WARNING (1) through.
                    if (logging::ShouldCreateLogMessage(logging::LOGGING_INFO)) {
                        failures += "INFO still created; ";
                    }
                    if (!logging::ShouldCreateLogMessage(logging::LOGGING_WARNING)) {
                        failures += "WARNING not created; ";
                    }
                    return failures;
                }),
                testing::ExitedWithCode(0), "");
}

TEST(VlogInitDeathTest, VmoduleSelectsThisFile) {
    EXPECT_EXIT(nvtest::ExitWithResult([] {
                    std::string failures;
                    nvtest::CHandlerCapture capture(true);
                    // "V" is not "v": names are case-sensitive, so only vmodule counts.
                    InitLoggingWith({"prog", "--V=9", "--vmodule=other=5,Vlog*=2"});
                    // The length passed includes the terminating zero, as sizeof of a literal
                    // gives it. This file's module is "VlogTest", which fails "other" and matches
                    // "Vlog*"; renaming the file to something without that prefix would break the
                    // test.
                    if (logging::GetVlogLevelHelper(__FILE__, sizeof(__FILE__)) != 2) {
                        failures += "this file; ";
                    }
                    if (logging::GetVlogLevelHelper("x/other.cc", sizeof("x/other.cc")) != 5) {
                        failures += "other; ";
                    }
                    // No pattern matches, so the global level applies. It is still 0, which shows
                    // that "--V=9" was not taken for "--v".
                    if (logging::GetVlogLevelHelper("x/none.cc", sizeof("x/none.cc")) != 0) {
                        failures += "default; ";
                    }
                    VLOG(2) << "two";
                    VLOG(3) << "three";
                    if (capture.Lines().size() != 1) {
                        failures += "verbose lines; ";
                    }
                    return failures;
                }),
                testing::ExitedWithCode(0), "");
}

TEST(VlogInitDeathTest, SecondInitReplacesTheControlAndAThirdStops) {
    EXPECT_EXIT(nvtest::ExitWithResult([] {
                    std::string failures;
                    InitLoggingWith({"prog", "--v=1"});
                    if (logging::GetVlogLevelHelper(__FILE__, sizeof(__FILE__)) != 1) {
                        failures += "first; ";
                    }
                    // The control from the first call is kept as the previous one rather than
                    // dropped, and lookups use the new one at once.
                    InitLoggingWith({"prog", "--v=3"});
                    if (logging::GetVlogLevelHelper(__FILE__, sizeof(__FILE__)) != 3) {
                        failures += "second; ";
                    }
                    // Without the switches an initialisation leaves the controls alone.
                    InitLoggingWith({"prog"});
                    // This is the third initialisation in the child, yet it passes: without either
                    // switch no new control is made, so the check on the previous one is not
                    // reached.
                    if (logging::GetVlogLevelHelper(__FILE__, sizeof(__FILE__)) != 3) {
                        failures += "no switch; ";
                    }
                    return failures;
                }),
                testing::ExitedWithCode(0), "");

    // Either switch creates a control. The first call sets it, the second moves it to the previous
    // slot, and the third finds that slot taken, which fails the check and ends the process. This
    // needs a child of its own, as the count starts anew there.
    EXPECT_DEATH(
        {
            InitLoggingWith({"prog", "--v=1"});
            InitLoggingWith({"prog", "--vmodule=a=1"});
            InitLoggingWith({"prog", "--v=2"});
        },
        "FATAL:logging\\.cc\\([0-9]+\\)\\] Check failed: !g_vlog_info_prev\\. ");
}

} // namespace
