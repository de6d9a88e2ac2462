// Case, comparison, trimming, whitespace, replacing, joining and C-string copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/string_util.h"
#include "base/strings/sys_string_conversions.h"

namespace {

using base::StringPiece;

// The bytes \xC3\x84 and \xC3\xA4 are the UTF-8 forms of capital and small A with diaeresis. Each
// input holds the form that a Unicode-aware conversion would change, so mapping anything beyond
// A-Z or a-z fails here.
TEST(StringUtil, CaseConversionTouchesOnlyAscii) {
    EXPECT_EQ("hello, world \xC3\x84", base::ToLowerASCII("HeLLo, World \xC3\x84"));
    EXPECT_EQ("HELLO, WORLD \xC3\xA4", base::ToUpperASCII("HeLLo, World \xC3\xA4"));
}

TEST(StringUtil, CaseInsensitiveComparison) {
    struct Case {
        const char* a;
        const char* b;
        // The result is compared as an exact number, so it has to be -1, 0 or 1 and not just carry
        // the right sign. A text that is a prefix of the other sorts first. The "[" row fixes the
        // direction of folding: 0x5B lies below 'a' (0x61) but above 'A' (0x41), so folding to
        // upper case would turn -1 into 1.
        int compare;
    } cases[] = {
        {"abc", "ABC", 0}, {"abc", "ABD", -1}, {"abd", "ABC", 1}, {"ab", "ABC", -1},
        {"abc", "AB", 1},  {"", "", 0},        {"[", "a", -1}, // '[' is between 'Z' and 'a'
        {"\x80", "a", -1},                                     // signed bytes: 0x80 is negative
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.compare, base::CompareCaseInsensitiveASCII(c.a, c.b)) << c.a << " " << c.b;
        // Equality has its own function, which must agree with the ordering on every row: true
        // exactly where the comparison gives 0.
        EXPECT_EQ(c.compare == 0, base::EqualsCaseInsensitiveASCII(c.a, c.b)) << c.a << " " << c.b;
    }
    EXPECT_TRUE(base::LowerCaseEqualsASCII("HeLLo", "hello"));
    EXPECT_FALSE(base::LowerCaseEqualsASCII("HeLLo", "HELLO")); // the second text is taken as lower-case
    EXPECT_FALSE(base::LowerCaseEqualsASCII("Hello", "hell"));
}

TEST(StringUtil, StartsWithEndsWith) {
    using base::CompareCase;
    EXPECT_TRUE(base::StartsWith("javascript:x", "javascript", CompareCase::SENSITIVE));
    EXPECT_FALSE(base::StartsWith("JavaScript:x", "javascript", CompareCase::SENSITIVE));
    EXPECT_TRUE(base::StartsWith("JavaScript:x", "javascript", CompareCase::INSENSITIVE_ASCII));
    EXPECT_FALSE(base::StartsWith("java", "javascript", CompareCase::INSENSITIVE_ASCII));
    EXPECT_TRUE(base::StartsWith("java", "", CompareCase::SENSITIVE));
    EXPECT_TRUE(base::EndsWith("Foo.Plugin", ".plugin", CompareCase::INSENSITIVE_ASCII));
    EXPECT_FALSE(base::EndsWith("Foo.Plugin", ".plugin", CompareCase::SENSITIVE));
    // The suffix is longer than the text, so the lengths have to be compared before counting back
    // from the end.
    EXPECT_FALSE(base::EndsWith("in", ".plugin", CompareCase::SENSITIVE));
    EXPECT_TRUE(base::EndsWith("", "", CompareCase::SENSITIVE));
    // The value 7 is neither of the two modes used above. It gives false although "abc" starts
    // with "a" under both of them.
    EXPECT_FALSE(base::StartsWith("abc", "a", static_cast<CompareCase>(7)));
}

TEST(StringUtil, AsciiAndCharacterSets) {
    EXPECT_TRUE(base::IsStringASCII(StringPiece("")));
    // 0x7F is the last ASCII code and 0x80, on the next line, the first one outside.
    EXPECT_TRUE(base::IsStringASCII(StringPiece("abc\x7f")));
    EXPECT_FALSE(base::IsStringASCII(StringPiece("ab\x80")));
    // The closing 0 ends the text for the view built from the bare array; the view with length 1
    // sees only 'a'. The low byte of 0x100 is zero, so a check that looked at low bytes alone
    // would miss it.
    const base::char16 u16[] = {'a', 0x100, 0};
    EXPECT_FALSE(base::IsStringASCII(base::StringPiece16(u16)));
    EXPECT_TRUE(base::IsStringASCII(base::StringPiece16(u16, 1)));
    EXPECT_TRUE(base::IsStringASCII(std::wstring(L"abc")));
    // One wide character of value 0x10000, whose low 16 bits are zero: the whole width of wchar_t
    // has to be tested.
    EXPECT_FALSE(base::IsStringASCII(std::wstring(L"ab\x10000")));

    EXPECT_TRUE(base::ContainsOnlyChars("", ""));
    EXPECT_TRUE(base::ContainsOnlyChars("", "abc"));
    EXPECT_FALSE(base::ContainsOnlyChars("a", ""));
    EXPECT_TRUE(base::ContainsOnlyChars("aabbc", "abc"));
    EXPECT_FALSE(base::ContainsOnlyChars("abcd", "abc"));

    EXPECT_TRUE(base::IsUnicodeWhitespace(L' '));
    EXPECT_TRUE(base::IsUnicodeWhitespace(0x3000));
    EXPECT_TRUE(base::IsUnicodeWhitespace(0x2028));
    EXPECT_FALSE(base::IsUnicodeWhitespace(L'x'));
    EXPECT_FALSE(base::IsUnicodeWhitespace(0x200B)); // zero width space is not white space
    EXPECT_FALSE(base::IsUnicodeWhitespace(0));

    EXPECT_EQ(std::string("\xEF\xBB\xBF"), base::kUtf8ByteOrderMark);
    EXPECT_EQ(std::string("\t\v\f \n\r"), base::kWhitespaceASCII);
}

// "abc %" ends inside a conversion, which counts as portable.
TEST(StringUtil, WprintfPortability) {
    struct Case {
        const wchar_t* format;
        // Flags, width and precision are skipped before the conversion letter is judged, as in
        // "%-10ls" and "%5.2f". Text conversions pass only with the "l" prefix, because plain %s
        // and %c in a wide format mean narrow text on some platforms and wide text on others.
        bool portable;
    } cases[] = {
        {L"%ls", true},   {L"%s", false},    {L"%S", false}, {L"%lS", false}, {L"%c", false},
        {L"%lc", true},   {L"%d %u", true},  {L"%D", false}, {L"%F", false},  {L"%5.2f %%", true},
        {L"abc %", true}, {L"%-10ls", true}, {L"%O", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.portable, base::IsWprintfFormatPortable(c.format))
            << testing::PrintToString(std::wstring(c.format));
    }
}

TEST(StringUtil, TrimWhitespaceAscii) {
    struct Case {
        const char* input;
        base::TrimPositions positions;
        const char* output;
        // Tells which ends really lost characters, not which were asked for: " a" with TRIM_ALL
        // gives TRIM_LEADING.
        base::TrimPositions result;
    } cases[] = {
        {" \t a b \n", base::TRIM_ALL, "a b", base::TRIM_ALL},
        {" a", base::TRIM_ALL, "a", base::TRIM_LEADING},
        {"a ", base::TRIM_ALL, "a", base::TRIM_TRAILING},
        {" a ", base::TRIM_LEADING, "a ", base::TRIM_LEADING},
        {" a ", base::TRIM_TRAILING, " a", base::TRIM_TRAILING},
        {" a ", base::TRIM_NONE, " a ", base::TRIM_NONE},
        {"a", base::TRIM_ALL, "a", base::TRIM_NONE},
        {"   ", base::TRIM_ALL, "", base::TRIM_ALL}, // only whitespace: the positions asked for
        {"   ", base::TRIM_LEADING, "", base::TRIM_LEADING},
        {"", base::TRIM_ALL, "", base::TRIM_NONE},
    };
    for (const auto& c : cases) {
        // Starts with other text, so that a call which leaves the output unwritten fails, also in
        // the rows that expect an empty result.
        std::string output = "junk";
        EXPECT_EQ(c.result, base::TrimWhitespaceASCII(c.input, c.positions, &output)) << '"' << c.input << '"';
        EXPECT_EQ(c.output, output) << '"' << c.input << '"';
        EXPECT_EQ(c.output, base::TrimWhitespaceASCII(c.input, c.positions).as_string()) << '"' << c.input << '"';
    }
    // Trimming a string into itself.
    std::string self = "  x  ";
    // The input is a view of the very string that receives the output, so the result must not
    // depend on characters already overwritten.
    base::TrimWhitespaceASCII(self, base::TRIM_ALL, &self);
    EXPECT_EQ("x", self);
}

TEST(StringUtil, TrimStringAndUnicodeWhitespace) {
    std::string out;
    // This overload returns whether anything was trimmed; the one that takes positions returns the
    // trimmed piece instead.
    EXPECT_TRUE(base::TrimString("xxhixx", "x", &out));
    EXPECT_EQ("hi", out);
    EXPECT_FALSE(base::TrimString("hi", "x", &out));
    EXPECT_EQ("hi", out);
    EXPECT_EQ("hixx", base::TrimString("xxhixx", "x", base::TRIM_LEADING).as_string());
    EXPECT_EQ("", base::TrimString("xxxx", "x", base::TRIM_ALL).as_string());

    // An ideographic space leads; a no-break space and a paragraph separator trail. Trimming
    // leaves 'a', the inner blank and 'b', hence size 3. The result is a view into this array,
    // which has to outlive it.
    const base::char16 text[] = {0x3000, 'a', 0x20, 'b', 0x00A0, 0x2029, 0};
    base::StringPiece16 trimmed = base::TrimWhitespace(base::StringPiece16(text), base::TRIM_ALL);
    EXPECT_EQ(3u, trimmed.size());
    EXPECT_EQ('a', trimmed[0]);
    EXPECT_EQ('b', trimmed[2]);
}

TEST(StringUtil, CollapseWhitespaceAscii) {
    struct Case {
        const char* input;
        // Decides what becomes of an inner whitespace run that holds a CR or LF: one blank when
        // false, nothing when true. In "  a  b \n c " the run after "b" holds a line break, so the
        // outputs are "a b c" and "a bc". Runs without a break shrink to one blank either way, and
        // runs at the ends vanish.
        bool trim_line_breaks;
        const char* output;
    } cases[] = {
        {"  a  b \n c ", false, "a b c"},
        {"  a  b \n c ", true, "a bc"},
        {"", false, ""},
        {"   ", false, ""},
        {"\n\r ", true, ""},
        {"a\r\nb", false, "a b"},
        {"a\r\nb", true, "ab"},
        {"a \t\v\f b", true, "a b"},
        {"abc", true, "abc"},
        {"a\n", true, "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.output, base::CollapseWhitespaceASCII(c.input, c.trim_line_breaks))
            << '"' << c.input << "\" " << c.trim_line_breaks;
    }
}

TEST(StringUtil, ReplaceAndRemoveChars) {
    std::string out;
    EXPECT_TRUE(base::ReplaceChars("a.b.c", ".", "::", &out));
    EXPECT_EQ("a::b::c", out);
    // The second argument is a set of characters, not a substring. With no match the call returns
    // false but still writes the input to the output, replacing the "a::b::c" left from before.
    EXPECT_FALSE(base::ReplaceChars("abc", "xy", "-", &out));
    EXPECT_EQ("abc", out);
    EXPECT_FALSE(base::ReplaceChars("abc", "", "-", &out));
    EXPECT_TRUE(base::ReplaceChars("aaa", "a", "aa", &out)); // the replacement is not searched again
    EXPECT_EQ("aaaaaa", out);
    EXPECT_TRUE(base::RemoveChars("a-b_c", "-_", &out));
    EXPECT_EQ("abc", out);
    std::string self = "x.y";
    // Source and destination are one string and the result is longer than the input, so characters
    // not yet read must survive the growth.
    EXPECT_TRUE(base::ReplaceChars(self, ".", "..", &self));
    EXPECT_EQ("x..y", self);
}

TEST(StringUtil, ReplaceSubstrings) {
    struct Case {
        const char* str;
        size_t offset;
        const char* find;
        const char* replace;
        // Expected after replacing only the first match at or after the offset; the next field is
        // for all such matches. With "aaa" and offset 1, index 0 stays: "aba" and "abb". For
        // "aaaa" the pairs at 0 and 2 give "aa"; searching the result again would shrink it to
        // "a".
        const char* first;
        const char* all;
    } cases[] = {
        {"aaa", 0, "a", "b", "baa", "bbb"},
        {"aaa", 1, "a", "b", "aba", "abb"},
        {"aaaa", 0, "aa", "a", "aaa", "aa"},             // non-overlapping, left to right
        {"abab", 0, "ab", "abab", "ababab", "abababab"}, // the replacement is never searched
        {"abc", 0, "", "x", "abc", "abc"},               // empty find: nothing
        {"abc", 0, "d", "x", "abc", "abc"},
        {"abc", 5, "a", "x", "abc", "abc"}, // offset past the end
        {"abcabc", 3, "abc", "", "abc", "abc"},
    };
    for (const auto& c : cases) {
        std::string first = c.str;
        base::ReplaceFirstSubstringAfterOffset(&first, c.offset, c.find, c.replace);
        EXPECT_EQ(c.first, first) << c.str << " " << c.find;
        std::string all = c.str;
        base::ReplaceSubstringsAfterOffset(&all, c.offset, c.find, c.replace);
        EXPECT_EQ(c.all, all) << c.str << " " << c.find;
    }
    // The pattern may view the string being changed.
    std::string s = "xyxy";
    // The pattern views "xy" and the replacement "y", both inside s. Both matches must use the
    // original contents, although the first replacement already moves the characters under those
    // views.
    base::ReplaceSubstringsAfterOffset(&s, 0, StringPiece(s.data(), 2), StringPiece(s.data() + 1, 1));
    EXPECT_EQ("yy", s);
}

TEST(StringUtil, ReplaceStringPlaceholders) {
    std::vector<size_t> offsets;
    // "$$3" yields a literal "$3" and records no offset. "$4" has no substitution and writes
    // nothing, yet its position is reported: 12, the length of the whole output.
    EXPECT_EQ("A and B, $3 ", base::ReplaceStringPlaceholders("$1 and $2, $$3 $4", {"A", "B"}, &offsets));
    // Placeholder 1 at 0, 2 at 6, 4 (no substitution) at 12.
    EXPECT_EQ((std::vector<size_t>{0, 6, 12}), offsets);

    // A run of several dollar signs loses one: "$$$$" gives "$$$". A single dollar before
    // something other than a digit from 1 to 9 disappears together with that character, so "$x$1"
    // gives "one".
    struct Case {
        const char* format;
        const char* output;
    } cases[] = {
        {"$", ""},       {"a$", "a"}, {"$$", "$"},    {"$$$$", "$$$"},
        {"$x$1", "one"}, {"$0", ""},  {"$9", "nine"}, {"$1$1", "oneone"},
    };
    std::vector<std::string> subst = {"one", "2", "3", "4", "5", "6", "7", "8", "nine"};
    for (const auto& c : cases) {
        EXPECT_EQ(c.output, base::ReplaceStringPlaceholders(c.format, subst, nullptr)) << c.format;
    }

    // Offsets come ordered by placeholder number, stable for repeats.
    offsets.clear();
    EXPECT_EQ("bab", base::ReplaceStringPlaceholders("$2$1$2", {"a", "b"}, &offsets));
    // In "bab", placeholder 1 stands at 1 and placeholder 2 at 0 and 2. Sorting by number puts the
    // 1 first, then 0 and 2 in the order of their appearance.
    EXPECT_EQ((std::vector<size_t>{1, 0, 2}), offsets);
}

TEST(StringUtil, JoinString) {
    EXPECT_EQ("", base::JoinString(std::vector<std::string>(), ", "));
    EXPECT_EQ("a", base::JoinString(std::vector<std::string>{"a"}, ", "));
    // An empty part still gets its separator, so the result ends in ", ".
    EXPECT_EQ("a, b, ", base::JoinString(std::vector<std::string>{"a", "b", ""}, ", "));
    EXPECT_EQ("ab", base::JoinString(std::vector<StringPiece>{"a", "b"}, ""));
    EXPECT_EQ("x-y-z", base::JoinString({"x", "y", "z"}, "-"));
}

TEST(StringUtil, WriteIntoAndLcpy) {
    std::string s;
    // The length counts the terminator: 6 gives a string of size 5 with room for "hello". The
    // pointer goes into the string's own buffer, so the string must not be resized before the
    // write.
    char* buf = base::WriteInto(&s, 6);
    memcpy(buf, "hello", 5);
    EXPECT_EQ("hello", s);

    char dst[4];
    // Returns the length of the source, not the number copied, so a result of at least the buffer
    // size means truncation. Of 10 characters, 3 fit beside the terminator.
    EXPECT_EQ(10u, base::strlcpy(dst, "0123456789", sizeof(dst)));
    EXPECT_STREQ("012", dst);
    EXPECT_EQ(2u, base::strlcpy(dst, "ab", sizeof(dst)));
    EXPECT_STREQ("ab", dst);
    char untouched = 'q';
    // With size 0 not even a terminator is written, but the source length still comes back.
    EXPECT_EQ(3u, base::strlcpy(&untouched, "abc", 0));
    EXPECT_EQ('q', untouched);

    wchar_t wdst[3];
    // The size counts characters, not bytes; sizeof(wdst) would overstate the room.
    EXPECT_EQ(4u, base::wcslcpy(wdst, L"wxyz", 3));
    EXPECT_EQ(std::wstring(L"wx"), wdst);
}

TEST(StringUtil, SysCFStringRefToUTF8ReturnsTheText) {
    EXPECT_EQ("\xC3\xA4pfel", base::SysCFStringRefToUTF8("\xC3\xA4pfel"));
    EXPECT_EQ("", base::SysCFStringRefToUTF8(StringPiece()));
}

} // namespace
