// Splitting into pieces and key/value pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/string_split.h"

namespace string_split_test {

namespace {

using Strings = std::vector<std::string>;

TEST(SplitString, Table) {
    struct Case {
        const char* input;
        const char* separators;
        base::WhitespaceHandling whitespace;
        base::SplitResult result;
        Strings expected;
    } cases[] = {
        {",a,,b,", ",", base::KEEP_WHITESPACE, base::SPLIT_WANT_ALL, {"", "a", "", "b", ""}},
        {",a,,b,", ",", base::KEEP_WHITESPACE, base::SPLIT_WANT_NONEMPTY, {"a", "b"}},
        {"", ",", base::KEEP_WHITESPACE, base::SPLIT_WANT_ALL, {}},
        {"a, b ;c", ",;", base::KEEP_WHITESPACE, base::SPLIT_WANT_ALL, {"a", " b ", "c"}},
        {"a, b ;c", ",;", base::TRIM_WHITESPACE, base::SPLIT_WANT_ALL, {"a", "b", "c"}},
        {" , ", ",", base::TRIM_WHITESPACE, base::SPLIT_WANT_NONEMPTY, {}}, // empty after trimming
        {" , ", ",", base::TRIM_WHITESPACE, base::SPLIT_WANT_ALL, {"", ""}},
        {"abc", "", base::KEEP_WHITESPACE, base::SPLIT_WANT_ALL, {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, base::SplitString(c.input, c.separators, c.whitespace, c.result))
            << '"' << c.input << '"';
        std::vector<base::StringPiece> pieces = base::SplitStringPiece(c.input, c.separators, c.whitespace, c.result);
        Strings from_pieces;
        for (base::StringPiece p : pieces) {
            from_pieces.push_back(p.as_string());
        }
        EXPECT_EQ(c.expected, from_pieces) << '"' << c.input << '"';
    }
}

TEST(SplitStringUsingSubstr, Table) {
    struct Case {
        const char* input;
        const char* delimiter;
        base::WhitespaceHandling whitespace;
        base::SplitResult result;
        Strings expected;
    } cases[] = {
        {"", "DELIMITER", base::KEEP_WHITESPACE, base::SPLIT_WANT_ALL, {""}}, // one empty piece
        {"", "DELIMITER", base::KEEP_WHITESPACE, base::SPLIT_WANT_NONEMPTY, {}},
        {"alongwordwithnodelimiter",
         "DELIMITER",
         base::KEEP_WHITESPACE,
         base::SPLIT_WANT_ALL,
         {"alongwordwithnodelimiter"}},
        {"unoDELIMITERDELIMITERdos DELIMITER",
         "DELIMITER",
         base::KEEP_WHITESPACE,
         base::SPLIT_WANT_ALL,
         {"uno", "", "dos ", ""}},
        {"unoDELIMITERDELIMITERdos DELIMITER",
         "DELIMITER",
         base::TRIM_WHITESPACE,
         base::SPLIT_WANT_NONEMPTY,
         {"uno", "dos"}},
        {"aaa", "aa", base::KEEP_WHITESPACE, base::SPLIT_WANT_ALL, {"", "a"}},
        // An empty delimiter splits nothing (and must not loop forever).
        {"a b", "", base::KEEP_WHITESPACE, base::SPLIT_WANT_ALL, {"a b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, base::SplitStringUsingSubstr(c.input, c.delimiter, c.whitespace, c.result))
            << '"' << c.input << '"';
        EXPECT_EQ(c.expected.size(),
                  base::SplitStringPieceUsingSubstr(c.input, c.delimiter, c.whitespace, c.result).size());
    }
}

TEST(SplitStringIntoKeyValuePairs, Table) {
    struct Case {
        const char* input;
        bool success;
        base::StringPairs expected;
    } cases[] = {
        {"", true, {}},
        {"key1=value1,key2=value2", true, {{"key1", "value1"}, {"key2", "value2"}}},
        {" key1 = value1 , ,key2==value2", true, {{"key1 ", " value1"}, {"key2", "value2"}}},
        {"key1,key2=value2", false, {{"", ""}, {"key2", "value2"}}},      // no delimiter: an empty pair
        {"key1=,key2=value2", false, {{"key1", ""}, {"key2", "value2"}}}, // no value
        {"=value", true, {{"", "value"}}},
        {"a=b=c", true, {{"a", "b=c"}}}, // only the run after the key is skipped
    };
    for (const auto& c : cases) {
        base::StringPairs pairs = {{"stale", "entry"}};
        EXPECT_EQ(c.success, base::SplitStringIntoKeyValuePairs(c.input, '=', ',', &pairs)) << c.input;
        EXPECT_EQ(c.expected, pairs) << c.input;
    }
    base::StringPairs pairs;
    EXPECT_TRUE(base::SplitStringIntoKeyValuePairsUsingSubstr("a:=1;;b:=:=2", ":=", ";;", &pairs));
    EXPECT_EQ((base::StringPairs{{"a", "1"}, {"b", "2"}}), pairs);
}

} // namespace

} // namespace string_split_test
