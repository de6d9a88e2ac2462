/*
 * Gathers the atom kinds a test process ran and turns a round trip's recorded bytes into a gtest
 * verdict. NoteAtomKind fills a set that an exit handler appends to a file; JudgeRoundTrip checks
 * the stages in order, quoting DescribeDifference where bytes differ.
 */
#include "tests/support/AtomHarness.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

namespace nvtest {

namespace {

// Never destroyed: the exit handler that writes it runs after the static objects are gone.
std::set<std::string>& NotedKinds() {
    static auto* kinds = new std::set<std::string>;
    return *kinds;
}

void WriteNotedKinds() {
    const char* path = std::getenv("NV_ATOM_KINDS_FILE");
    if (!path || !*path)
        return;
    // Appending keeps what earlier processes wrote, so a kind noted by two of them is listed
    // twice.
    std::FILE* file = std::fopen(path, "a");
    if (!file)
        return;
    for (const std::string& kind : NotedKinds())
        std::fprintf(file, "%s\n", kind.c_str());
    std::fclose(file);
}

} // namespace

void NoteAtomKind(const char* typeName) {
    // The static initialiser runs on the first call only, so the handler is registered once.
    static const bool registered = std::atexit(WriteNotedKinds) == 0;
    (void)registered;
    int status = 0;
    // __cxa_demangle returns a malloc'd string, hence std::free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(typeName, nullptr, nullptr, &status),
                                                               &std::free);
    NotedKinds().insert(status == 0 && readable ? readable.get() : typeName);
}

std::string DescribeDifference(const Bytes& expected, const Bytes& actual) {
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    std::ostringstream text;
    text << expected.size() << " bytes expected, " << actual.size() << " found; first difference at offset " << at;
    // Byte values need both strings to reach this offset: with 3 bytes against 5 and the first 3
    // equal, the offset is 3 and only the sizes differ.
    if (at < expected.size() && at < actual.size())
        text << " (0x" << std::hex << int(expected[at]) << " expected, 0x" << int(actual[at]) << " found)";
    return text.str();
}

::testing::AssertionResult JudgeRoundTrip(const RoundTripBytes& seen, const RoundTripOptions& options) {
    // Depth and step count come first: CheckEditRoundTrip skips the cycles when either is wrong,
    // leaving undone and redone empty.
    if (seen.depthAfter != 0)
        return ::testing::AssertionFailure() << "the edit left " << seen.depthAfter << " bracket(s) open";
    if (seen.stepsAdded != 1)
        return ::testing::AssertionFailure()
               << "the edit recorded " << seen.stepsAdded << " steps instead of one (every atom refused?)";
    if (options.expectChange && seen.after == seen.before)
        return ::testing::AssertionFailure() << "the edit did not change the saved score";
    if (!options.expectChange && seen.after != seen.before)
        return ::testing::AssertionFailure()
               << "the edit changed the saved score: " << DescribeDifference(seen.before, seen.after);
    for (size_t i = 0; i < seen.undone.size(); ++i)
        if (seen.undone[i] != seen.before)
            return ::testing::AssertionFailure()
                   << "undo " << i + 1
                   << " did not restore the score: " << DescribeDifference(seen.before, seen.undone[i]);
    for (size_t i = 0; i < seen.redone.size(); ++i)
        if (seen.redone[i] != seen.after)
            return ::testing::AssertionFailure()
                   << "redo " << i + 1
                   << " did not repeat the change: " << DescribeDifference(seen.after, seen.redone[i]);
    // Cycles stop at the first refusal, so with one entry in undone the refused one is undo 2.
    if (seen.undoRefused)
        return ::testing::AssertionFailure() << "undo " << seen.undone.size() + 1 << " refused";
    if (seen.redoRefused)
        return ::testing::AssertionFailure() << "redo " << seen.redone.size() + 1 << " refused";
    return ::testing::AssertionSuccess();
}

} // namespace nvtest
