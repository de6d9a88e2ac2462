// The command line: parsing, switches, arguments, editing and printing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/files/file_path.h"

namespace command_line_test {

namespace {

using base::CommandLine;
using base::FilePath;
using Strings = std::vector<std::string>;

TEST(CommandLine, ParsesTheProcessEntrySwitches) {
    CommandLine cl(Strings{"program", "--log-file=/tmp/x.log", "-v=1", "--vmodule=a=2", "file.enf"});
    EXPECT_EQ("program", cl.GetProgram().value());
    EXPECT_EQ("/tmp/x.log", cl.GetSwitchValueASCII("log-file"));
    EXPECT_EQ("1", cl.GetSwitchValueASCII("v"));
    EXPECT_EQ("a=2", cl.GetSwitchValueASCII("vmodule")); // only the first "=" separates
    EXPECT_EQ(3u, cl.GetSwitches().size());
    EXPECT_EQ(Strings{"file.enf"}, cl.GetArgs());
    // argv keeps the single dash of -v=1, switches ahead of the arguments.
    EXPECT_EQ((Strings{"program", "--log-file=/tmp/x.log", "-v=1", "--vmodule=a=2", "file.enf"}), cl.argv());
}

// Each row: argv after the program, then the switches (name=value) and the arguments expected.
TEST(CommandLine, ParsingTable) {
    struct Case {
        Strings args;
        std::vector<std::pair<std::string, std::string>> switches;
        Strings get_args;
        Strings argv_after_program;
    } cases[] = {
        // A repeated switch keeps its last value; argv keeps both entries.
        {{"--log-file=a", "--log-file=b"}, {{"log-file", "b"}}, {}, {"--log-file=a", "--log-file=b"}},
        // Without "=" the switch is present with an empty value.
        {{"--log-file"}, {{"log-file", ""}}, {}, {"--log-file"}},
        // After "--" everything is an argument; GetArgs drops only the first "--".
        {{"a", "--", "--x", "--"}, {}, {"a", "--x", "--"}, {"a", "--", "--x", "--"}},
        // A lone "-" is an argument; "-5" is the switch named 5.
        {{"-", "-5"}, {{"5", ""}}, {"-"}, {"-5", "-"}},
        // Blanks around an argv string go; blanks inside stay.
        {{"  --name=a b \t", " file name.enf\n"},
         {{"name", "a b"}},
         {"file name.enf"},
         {"--name=a b", "file name.enf"}},
        // Names are case-sensitive.
        {{"--V=1"}, {{"V", "1"}}, {}, {"--V=1"}},
        // "--=x" makes the empty name.
        {{"--=x"}, {{"", "x"}}, {}, {"--=x"}},
        // Switches after arguments move ahead of them in argv.
        {{"one", "--s", "two"}, {{"s", ""}}, {"one", "two"}, {"--s", "one", "two"}},
        {{"---triple=1"}, {{"-triple", "1"}}, {}, {"---triple=1"}},
    };
    for (const Case& c : cases) {
        Strings argv = {"prog"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine cl(argv);
        SCOPED_TRACE(cl.GetCommandLineStringInternal(false));
        CommandLine::SwitchMap expected(c.switches.begin(), c.switches.end());
        EXPECT_EQ(expected, cl.GetSwitches());
        EXPECT_EQ(c.get_args, cl.GetArgs());
        Strings expected_argv = {"prog"};
        expected_argv.insert(expected_argv.end(), c.argv_after_program.begin(), c.argv_after_program.end());
        EXPECT_EQ(expected_argv, cl.argv());
    }
}

TEST(CommandLine, SwitchLookups) {
    const char* argv[] = {"  /usr/bin/prog ", "--v=1", "--name=\xC3\xA4", "--=x", "--flag"};
    CommandLine cl(5, argv);
    EXPECT_EQ("/usr/bin/prog", cl.GetProgram().value());
    EXPECT_FALSE(cl.HasSwitch("V"));
    EXPECT_TRUE(cl.HasSwitch("v"));
    EXPECT_TRUE(cl.HasSwitch(std::string("flag")));
    EXPECT_FALSE(cl.HasSwitch("--flag")); // lookups take names without prefix
    // A null name is the empty name, which "--=x" created.
    const char* null_name = nullptr;
    EXPECT_TRUE(cl.HasSwitch(null_name));
    EXPECT_EQ("x", cl.GetSwitchValueNative(""));
    // Non-ASCII values read as empty through the ASCII accessor only.
    EXPECT_EQ("", cl.GetSwitchValueASCII("name"));
    EXPECT_EQ("\xC3\xA4", cl.GetSwitchValueNative("name"));
    EXPECT_EQ("\xC3\xA4", cl.GetSwitchValuePath("name").value());
    EXPECT_EQ("", cl.GetSwitchValueNative("absent"));
}

TEST(CommandLine, BuildsAndPrints) {
    CommandLine cl(CommandLine::NO_PROGRAM);
    EXPECT_EQ(Strings{""}, cl.argv());
    cl.SetProgram(FilePath("program"));
    cl.AppendSwitchASCII("log-file", "a.log");
    EXPECT_EQ((Strings{"program", "--log-file=a.log"}), cl.argv());

    cl.AppendArg("file one.enf");
    cl.AppendSwitch("-quiet");
    cl.AppendSwitchPath("--out", FilePath("o.enf"));
    cl.AppendArgPath(FilePath("--not-a-switch"));
    EXPECT_EQ((Strings{"program", "--log-file=a.log", "-quiet", "--out=o.enf", "file one.enf", "--not-a-switch"}),
              cl.argv());
    EXPECT_TRUE(cl.HasSwitch("quiet"));
    EXPECT_EQ("o.enf", cl.GetSwitchValuePath("out").value());
    // Nothing is quoted; an argument that looks like a switch is printed as it is.
    EXPECT_EQ("program --log-file=a.log -quiet --out=o.enf file one.enf --not-a-switch",
              cl.GetCommandLineStringInternal(true));

    CommandLine bare(FilePath(" bare "));
    EXPECT_EQ("bare", bare.GetCommandLineStringInternal(false));
    EXPECT_EQ("", bare.GetArgumentsStringInternal(false));

    CommandLine with_terminator(Strings{"p", "--a=1", "x", "--", "--b=2"});
    EXPECT_EQ("--a=1 x -- --b=2", with_terminator.GetArgumentsStringInternal(false));
}

TEST(CommandLine, RemoveSwitch) {
    CommandLine cl(Strings{"p", "--log-file=a", "-v=1", "-log-file=b", "arg", "--log-file=c"});
    // The last entry followed "arg" but is still a switch: argv has it ahead of the arguments.
    EXPECT_EQ((Strings{"p", "--log-file=a", "-v=1", "-log-file=b", "--log-file=c", "arg"}), cl.argv());
    cl.RemoveSwitch("log-file");
    EXPECT_FALSE(cl.HasSwitch("log-file"));
    EXPECT_EQ((Strings{"p", "-v=1", "arg"}), cl.argv());
    EXPECT_EQ(Strings{"arg"}, cl.GetArgs()); // the argument start dropped by 3
    cl.RemoveSwitch("absent");
    EXPECT_EQ((Strings{"p", "-v=1", "arg"}), cl.argv());
    cl.AppendSwitch("w");
    EXPECT_EQ((Strings{"p", "-v=1", "--w", "arg"}), cl.argv());
}

TEST(CommandLine, CopySwitchesAndAppendArguments) {
    CommandLine source(Strings{"src", "--a=1", "--b", "--c=3", "arg"});
    CommandLine target(FilePath("tgt"));
    const char* const names[] = {"c", "missing", "a"};
    target.CopySwitchesFrom(source, names, 3);
    EXPECT_EQ((Strings{"tgt", "--c=3", "--a=1"}), target.argv());

    CommandLine other(Strings{"other", "x", "--d=4", "--", "--e"});
    target.AppendArguments(other, false);
    EXPECT_EQ("tgt", target.GetProgram().value());
    EXPECT_EQ("4", target.GetSwitchValueASCII("d"));
    EXPECT_FALSE(target.HasSwitch("e"));
    EXPECT_EQ((Strings{"x", "--e"}), target.GetArgs());
    target.AppendArguments(other, true);
    EXPECT_EQ("other", target.GetProgram().value());

    // Appending a command line to itself works on a snapshot of it.
    CommandLine self(Strings{"p", "--s", "a"});
    self.AppendArguments(self, false);
    EXPECT_EQ((Strings{"p", "--s", "--s", "a", "a"}), self.argv());
}

TEST(CommandLine, CopiesAreIndependent) {
    CommandLine a(Strings{"p", "--s=1", "arg"});
    CommandLine b(a);
    b.AppendSwitchASCII("s", "2");
    EXPECT_EQ("1", a.GetSwitchValueASCII("s"));
    EXPECT_EQ("2", b.GetSwitchValueASCII("s"));
    a = b;
    EXPECT_EQ(b.argv(), a.argv());
    a.InitFromArgv(a.argv()); // reparsing its own argv
    EXPECT_EQ("2", a.GetSwitchValueASCII("s"));
    EXPECT_EQ(Strings{"arg"}, a.GetArgs());
}

TEST(CommandLine, ProcessInstance) {
    CommandLine::Reset();
    EXPECT_EQ(nullptr, CommandLine::ForCurrentProcess());
    EXPECT_FALSE(CommandLine::InitializedForCurrentProcess());

    const char* argv[] = {"prog", "--first"};
    EXPECT_TRUE(CommandLine::Init(2, argv));
    const char* argv2[] = {"prog", "--second"};
    EXPECT_FALSE(CommandLine::Init(2, argv2)); // the first call decides
    ASSERT_NE(nullptr, CommandLine::ForCurrentProcess());
    EXPECT_TRUE(CommandLine::ForCurrentProcess()->HasSwitch("first"));
    EXPECT_FALSE(CommandLine::ForCurrentProcess()->HasSwitch("second"));

    CommandLine::Reset();
    EXPECT_FALSE(CommandLine::InitializedForCurrentProcess());
    EXPECT_TRUE(CommandLine::Init(0, nullptr)); // no arguments at all: an empty program
    EXPECT_EQ("", CommandLine::ForCurrentProcess()->GetProgram().value());
    CommandLine::Reset();
}

TEST(FilePath, CutsAtTheFirstNul) {
    EXPECT_EQ("abc", FilePath(base::StringPiece("abc\0def", 7)).value());
    EXPECT_TRUE(FilePath().empty());
    EXPECT_EQ(FilePath("x/y"), FilePath(std::string("x/y")));
}

} // namespace

} // namespace command_line_test
