#include "tests/support/AtomHarness.h"

#include <sstream>

namespace nvtest {

std::string DescribeDifference(const Bytes& expected, const Bytes& actual) {
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    std::ostringstream text;
    text << expected.size() << " bytes expected, " << actual.size() << " found; first difference at offset " << at;
    if (at < expected.size() && at < actual.size())
        text << " (0x" << std::hex << int(expected[at]) << " expected, 0x" << int(actual[at]) << " found)";
    return text.str();
}

::testing::AssertionResult JudgeRoundTrip(const RoundTripBytes& seen, const RoundTripOptions& options) {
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
    if (seen.undoRefused)
        return ::testing::AssertionFailure() << "undo " << seen.undone.size() + 1 << " refused";
    if (seen.redoRefused)
        return ::testing::AssertionFailure() << "redo " << seen.redone.size() + 1 << " refused";
    return ::testing::AssertionSuccess();
}

} // namespace nvtest
