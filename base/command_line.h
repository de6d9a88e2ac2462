// A program's command line: the program path, switches (name to value) and plain arguments,
// with an argv form of them in order.
//
// Switches begin with "--" or "-"; a value follows the first "="; a lone "--" ends the switches;
// names are case-sensitive and a repeated switch keeps its last value. In argv the switches come
// first (in the order they were added), then the arguments.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/strings/string_piece.h"

namespace base {

class CommandLine {
public:
    typedef std::string StringType;
    typedef StringType::value_type CharType;
    typedef std::vector<StringType> StringVector;
    // Ordered by name; looked up with string pieces without building a string.
    typedef std::map<std::string, StringType, std::less<>> SwitchMap;

    enum NoProgram { NO_PROGRAM };
    explicit CommandLine(NoProgram no_program);
    explicit CommandLine(const FilePath& program);
    CommandLine(int argc, const CharType* const* argv);
    explicit CommandLine(const StringVector& argv);

    CommandLine(const CommandLine& other);
    CommandLine& operator=(const CommandLine& other);
    ~CommandLine();

    // Creates the process instance from argc/argv; false (and nothing changes) when it exists.
    static bool Init(int argc, const char* const* argv);
    // Deletes the process instance.
    static void Reset();
    // The process instance, null before Init.
    static CommandLine* ForCurrentProcess();
    static bool InitializedForCurrentProcess();

    void InitFromArgv(int argc, const CharType* const* argv);
    void InitFromArgv(const StringVector& argv);

    // Argv entry 0 followed by a blank and the arguments string when that is not empty.
    // Nothing is quoted; the flag is kept for callers and has no effect here.
    StringType GetCommandLineStringInternal(bool quote_placeholders) const;
    // Argv entries from 1 on, joined by blanks.
    StringType GetArgumentsStringInternal(bool quote_placeholders) const;

    const StringVector& argv() const { return argv_; }

    FilePath GetProgram() const;
    // Stores the path with ASCII whitespace trimmed at both ends.
    void SetProgram(const FilePath& program);

    bool HasSwitch(const StringPiece& switch_string) const;
    // A null name counts as the empty name.
    bool HasSwitch(const char switch_constant[]) const;

    // The value when present and pure ASCII; otherwise empty.
    std::string GetSwitchValueASCII(const StringPiece& switch_string) const;
    FilePath GetSwitchValuePath(const StringPiece& switch_string) const;
    StringType GetSwitchValueNative(const StringPiece& switch_string) const;

    const SwitchMap& GetSwitches() const { return switches_; }

    // The name may carry its prefix ("--x" or "x" both name the switch x).
    void AppendSwitch(const std::string& switch_string);
    void AppendSwitchPath(const std::string& switch_string, const FilePath& path);
    void AppendSwitchNative(const std::string& switch_string, const StringType& value);
    void AppendSwitchASCII(const std::string& switch_string, const std::string& value);

    // Removes the switch (name without prefix) and every argv entry that sets it.
    void RemoveSwitch(const StringPiece& switch_key_without_prefix);

    // Copies the listed switches that source has, in the order listed.
    void CopySwitchesFrom(const CommandLine& source, const char* const switches[], size_t count);

    // The arguments, without the first "--" entry.
    StringVector GetArgs() const;

    // Appended at the end, never parsed.
    void AppendArg(const std::string& value);
    void AppendArgPath(const FilePath& value);
    void AppendArgNative(const StringType& value);

    // Parses other's argv from entry 1 on as switches and arguments; with include_program, takes
    // other's program too.
    void AppendArguments(const CommandLine& other, bool include_program);

private:
    StringVector argv_;
    SwitchMap switches_;
    // Index in argv_ of the first argument.
    size_t begin_args_;
};

} // namespace base
