/*
 * Parses argv into a program path, a map of switches and a list of plain arguments, and turns them
 * back into argv form or text. Two records are kept in step: switches_ answers lookups by name,
 * while argv_ holds entry 0 for the program, then the switches, then the arguments from
 * begin_args_ on. Parsing feeds entries one by one through AppendSwitchNative and AppendArgNative,
 * the same routes callers use for later additions. The process instance exists only between Init
 * and Reset.
 */
#include "base/command_line.h"

#include <algorithm>
#include <memory>

#include "base/strings/string_util.h"

namespace base {

namespace {

// The process instance. Only start-up code creates it, before other threads exist.
std::unique_ptr<CommandLine>& CurrentProcessCommandLine() {
    // Built on the first call, so it does not depend on the order in which static objects are
    // constructed. Returned by reference because Init fills the pointer and Reset clears it.
    static std::unique_ptr<CommandLine> instance;
    return instance;
}

const CommandLine::CharType kSwitchTerminator[] = "--";
const CommandLine::CharType kSwitchValueSeparator[] = "=";
// Tried in this order, so "--" wins over "-".
const CommandLine::CharType* const kSwitchPrefixes[] = {"--", "-"};

// Gives 2 for "--x", 1 for "-x" and 0 for "x". A string shorter than the prefix simply fails the
// comparison, since compare stops at the string's end.
size_t GetSwitchPrefixLength(const CommandLine::StringType& string) {
    for (const CommandLine::CharType* prefix : kSwitchPrefixes) {
        CommandLine::StringType prefix_str(prefix);
        if (string.compare(0, prefix_str.length(), prefix_str) == 0) {
            return prefix_str.length();
        }
    }
    return 0;
}

// Splits a switch argument into its switch text (prefix included) and its value.
bool IsSwitch(const CommandLine::StringType& string, CommandLine::StringType* switch_string,
              CommandLine::StringType* switch_value) {
    // Cleared first, so both outputs are empty whenever the result is false.
    switch_string->clear();
    switch_value->clear();
    size_t prefix_length = GetSwitchPrefixLength(string);
    // A bare "-" or "--" is all prefix and no name, so it counts as an argument.
    if (prefix_length == 0 || prefix_length == string.length()) {
        return false;
    }
    // Only the first "=" splits: "--a=b=c" gives "--a" and "b=c". Without one, npos makes substr
    // take the whole text and the value stays empty.
    const size_t equals_position = string.find(kSwitchValueSeparator);
    *switch_string = string.substr(0, equals_position);
    if (equals_position != CommandLine::StringType::npos) {
        *switch_value = string.substr(equals_position + 1);
    }
    return true;
}

// Starts at 1 because entry 0 is the program, which the caller sets itself. An empty argv adds
// nothing.
void AppendSwitchesAndArguments(CommandLine* command_line, const CommandLine::StringVector& argv) {
    bool parse_switches = true;
    for (size_t i = 1; i < argv.size(); ++i) {
        CommandLine::StringType arg;
        TrimWhitespaceASCII(argv[i], TRIM_ALL, &arg);

        CommandLine::StringType switch_string;
        CommandLine::StringType switch_value;
        // Once false this stays false, so in "-a -- -b" the "-b" becomes an argument. The "--" is
        // itself stored as an argument, which lets the terminator survive when argv is parsed
        // again.
        parse_switches &= (arg != kSwitchTerminator);
        if (parse_switches && IsSwitch(arg, &switch_string, &switch_value)) {
            command_line->AppendSwitchNative(switch_string, switch_value);
        } else {
            command_line->AppendArgNative(arg);
        }
    }
}

} // namespace

// Every constructor starts with one empty program entry and begin_args_ at 1, because the other
// methods read argv_[0] without testing for it.
CommandLine::CommandLine(NoProgram /*no_program*/) : argv_(1), begin_args_(1) {}

CommandLine::CommandLine(const FilePath& program) : argv_(1), begin_args_(1) {
    SetProgram(program);
}

CommandLine::CommandLine(int argc, const CharType* const* argv) : argv_(1), begin_args_(1) {
    InitFromArgv(argc, argv);
}

CommandLine::CommandLine(const StringVector& argv) : argv_(1), begin_args_(1) {
    InitFromArgv(argv);
}

// Memberwise copying is enough: begin_args_ is an index, not an iterator, so it stays valid for
// the copied argv_.
CommandLine::CommandLine(const CommandLine& other) = default;

CommandLine& CommandLine::operator=(const CommandLine& other) = default;

CommandLine::~CommandLine() = default;

bool CommandLine::Init(int argc, const char* const* argv) {
    std::unique_ptr<CommandLine>& current = CurrentProcessCommandLine();
    if (current) {
        // Start-up code may call this more than once; the first call decides.
        return false;
    }
    current = std::make_unique<CommandLine>(NO_PROGRAM);
    current->InitFromArgv(argc, argv);
    return true;
}

// Pointers obtained earlier from ForCurrentProcess dangle after this. A later Init can create a
// new instance.
void CommandLine::Reset() {
    CurrentProcessCommandLine().reset();
}

CommandLine* CommandLine::ForCurrentProcess() {
    return CurrentProcessCommandLine().get();
}

bool CommandLine::InitializedForCurrentProcess() {
    return CurrentProcessCommandLine() != nullptr;
}

void CommandLine::InitFromArgv(int argc, const CharType* const* argv) {
    StringVector new_argv;
    for (int i = 0; i < argc; ++i) {
        // A null entry reads as an empty string rather than being dereferenced.
        new_argv.push_back(argv[i] ? StringType(argv[i]) : StringType());
    }
    InitFromArgv(new_argv);
}

void CommandLine::InitFromArgv(const StringVector& argv) {
    // A copy, in case argv is our own argv_.
    const StringVector new_argv(argv);
    // All three members return to the empty state before parsing, since the append calls below
    // insert at begin_args_ and add to what is there.
    argv_ = StringVector(1);
    switches_.clear();
    begin_args_ = 1;
    SetProgram(new_argv.empty() ? FilePath() : FilePath(new_argv[0]));
    AppendSwitchesAndArguments(this, new_argv);
}

CommandLine::StringType CommandLine::GetCommandLineStringInternal(bool quote_placeholders) const {
    StringType string(argv_[0]);
    StringType params(GetArgumentsStringInternal(quote_placeholders));
    if (!params.empty()) {
        string.append(" ");
        string.append(params);
    }
    return string;
}

CommandLine::StringType CommandLine::GetArgumentsStringInternal(bool /*quote_placeholders*/) const {
    StringType params;
    bool parse_switches = true;
    for (size_t i = 1; i < argv_.size(); ++i) {
        const StringType& arg = argv_[i];
        StringType switch_string;
        StringType switch_value;
        // Follows the same terminator rule as parsing, so entries after "--" are written out
        // exactly as stored.
        parse_switches &= arg != kSwitchTerminator;
        if (i > 1) {
            params.append(" ");
        }
        if (parse_switches && IsSwitch(arg, &switch_string, &switch_value)) {
            params.append(switch_string);
            if (!switch_value.empty()) {
                params.append(kSwitchValueSeparator);
                params.append(switch_value);
            }
        } else {
            params.append(arg);
        }
    }
    return params;
}

FilePath CommandLine::GetProgram() const {
    return FilePath(argv_[0]);
}

void CommandLine::SetProgram(const FilePath& program) {
    TrimWhitespaceASCII(program.value(), TRIM_ALL, &argv_[0]);
}

// Keys are stored without their prefix, so the lookup needs "x", not "--x".
bool CommandLine::HasSwitch(const StringPiece& switch_string) const {
    return switches_.find(switch_string) != switches_.end();
}

bool CommandLine::HasSwitch(const char switch_constant[]) const {
    return HasSwitch(StringPiece(switch_constant));
}

// An empty result can mean absent, valueless or not ASCII; HasSwitch tells the first case apart.
std::string CommandLine::GetSwitchValueASCII(const StringPiece& switch_string) const {
    StringType value = GetSwitchValueNative(switch_string);
    if (!IsStringASCII(value)) {
        return std::string();
    }
    return value;
}

FilePath CommandLine::GetSwitchValuePath(const StringPiece& switch_string) const {
    return FilePath(GetSwitchValueNative(switch_string));
}

CommandLine::StringType CommandLine::GetSwitchValueNative(const StringPiece& switch_string) const {
    auto result = switches_.find(switch_string);
    return result == switches_.end() ? StringType() : result->second;
}

void CommandLine::AppendSwitch(const std::string& switch_string) {
    AppendSwitchNative(switch_string, StringType());
}

void CommandLine::AppendSwitchPath(const std::string& switch_string, const FilePath& path) {
    AppendSwitchNative(switch_string, path.value());
}

// Setting a switch again replaces its map value but adds another argv entry, so argv_ may hold
// "--x=1" and "--x=2" while the map holds only "2".
void CommandLine::AppendSwitchNative(const std::string& switch_string, const StringType& value) {
    const size_t prefix_length = GetSwitchPrefixLength(switch_string);
    switches_.insert_or_assign(switch_string.substr(prefix_length), value);

    // Keep the prefix that was written; add one only when there was none.
    StringType combined_switch_string(switch_string);
    if (prefix_length == 0) {
        combined_switch_string = kSwitchPrefixes[0] + combined_switch_string;
    }
    // An empty value is written without "=", so "--x=" is stored as "--x".
    if (!value.empty()) {
        combined_switch_string += kSwitchValueSeparator + value;
    }
    // Switches stay ahead of every argument.
    argv_.insert(argv_.begin() + static_cast<std::ptrdiff_t>(begin_args_), combined_switch_string);
    // Moves with the insertion: adding b to {app, --a, file} gives {app, --a, --b, file}, and
    // begin_args_ goes from 2 to 3 to keep pointing at "file".
    ++begin_args_;
}

void CommandLine::AppendSwitchASCII(const std::string& switch_string, const std::string& value) {
    AppendSwitchNative(switch_string, value);
}

void CommandLine::RemoveSwitch(const StringPiece& switch_key_without_prefix) {
    auto it = switches_.find(switch_key_without_prefix);
    if (it == switches_.end()) {
        return;
    }
    switches_.erase(it);

    // Drop every argv entry that sets this switch, keeping the order of the rest.
    auto switches_begin = argv_.begin() + 1;
    auto switches_end = argv_.begin() + static_cast<std::ptrdiff_t>(begin_args_);
    // The range leaves out the program and the arguments, so an argument that looks like this
    // switch stays. Names are compared without prefix, so "-x=1" and "--x" both go for "x".
    auto expelled = std::remove_if(switches_begin, switches_end, [&](const StringType& arg) {
        StringType switch_string;
        StringType switch_value;
        if (!IsSwitch(arg, &switch_string, &switch_value)) {
            return false;
        }
        return StringPiece(switch_string).substr(GetSwitchPrefixLength(switch_string)) == switch_key_without_prefix;
    });
    // Counted before the erase, which invalidates both iterators. begin_args_ must drop by the
    // same number or it would point past the first argument.
    const size_t removed = static_cast<size_t>(switches_end - expelled);
    argv_.erase(expelled, switches_end);
    begin_args_ -= removed;
}

// The name listed, not the source's argv entry, is appended, so a switch written "-x" there and
// listed as "x" becomes "--x" here.
void CommandLine::CopySwitchesFrom(const CommandLine& source, const char* const switches[], size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const char* name = switches[i] ? switches[i] : "";
        if (source.HasSwitch(name)) {
            AppendSwitchNative(name, source.GetSwitchValueNative(name));
        }
    }
}

CommandLine::StringVector CommandLine::GetArgs() const {
    // Works on a copy, so the terminator stays in argv_ and still shields the entries after it in
    // later parsing.
    StringVector args(argv_.begin() + static_cast<std::ptrdiff_t>(begin_args_), argv_.end());
    // Only the first "--" is the terminator; later ones are ordinary arguments.
    auto switch_terminator = std::find(args.begin(), args.end(), kSwitchTerminator);
    if (switch_terminator != args.end()) {
        args.erase(switch_terminator);
    }
    return args;
}

void CommandLine::AppendArg(const std::string& value) {
    AppendArgNative(value);
}

void CommandLine::AppendArgPath(const FilePath& path) {
    AppendArgNative(path.value());
}

// Being past begin_args_ is what makes an entry an argument, so a value such as "--x" does not
// reach switches_.
void CommandLine::AppendArgNative(const StringType& value) {
    argv_.push_back(value);
}

// The other line is parsed afresh, so one of its arguments that looks like a switch becomes a
// switch here unless a "--" precedes it.
void CommandLine::AppendArguments(const CommandLine& other, bool include_program) {
    if (include_program) {
        SetProgram(other.GetProgram());
    }
    // A copy, in case other is this command line.
    const StringVector other_argv(other.argv());
    AppendSwitchesAndArguments(this, other_argv);
}

} // namespace base
