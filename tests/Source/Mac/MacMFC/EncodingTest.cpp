#include "Source/Mac/MacMFC/Encoding.h"

#include <gtest/gtest.h>

namespace nv {
namespace encoding_test {
namespace {

// "G clef 𝄞 ä €": one character each of one, two, three and four UTF-8 bytes.
const std::string kUtf8 = "G clef \xF0\x9D\x84\x9E \xC3\xA4 \xE2\x82\xAC";
const std::wstring kWide = L"G clef \U0001D11E \u00E4 \u20AC";
const std::u32string kUtf32 = U"G clef \U0001D11E \u00E4 \u20AC";

TEST(EncodingTest, RoundTripsThroughAllForms) {
    EXPECT_EQ(Utf8ToWide(kUtf8), kWide);
    EXPECT_EQ(WideToUtf8(kWide), kUtf8);
    EXPECT_EQ(Utf8ToUtf32(kUtf8), kUtf32);
    EXPECT_EQ(Utf32ToUtf8(kUtf32), kUtf8);
    EXPECT_EQ(WideToUtf8(Utf8ToWide(Utf32ToUtf8(Utf8ToUtf32(kUtf8)))), kUtf8);

    std::wstring wide;
    ASSERT_TRUE(Utf8ToWide(kUtf8.data(), kUtf8.size(), &wide));
    EXPECT_EQ(wide, kWide);
    std::string utf8;
    ASSERT_TRUE(WideToUtf8(kWide.data(), kWide.size(), &utf8));
    EXPECT_EQ(utf8, kUtf8);
}

TEST(EncodingTest, CharacterOutsideBasicPlaneIsOneCodePointAndBack) {
    const std::string clef = "\xF0\x9D\x84\x9E";
    std::u32string points = Utf8ToUtf32(clef);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0], U'\U0001D11E');
    EXPECT_EQ(Utf32ToUtf8(points), clef);
    EXPECT_EQ(Utf8ToWide(clef), std::wstring(1, L'\U0001D11E'));
}

TEST(EncodingTest, CountLimitsInputAndEmbeddedNulsAreKept) {
    std::wstring wide;
    ASSERT_TRUE(Utf8ToWide("abcdef", 3, &wide));
    EXPECT_EQ(wide, L"abc");
    std::string utf8;
    ASSERT_TRUE(WideToUtf8(L"xyz", 2, &utf8));
    EXPECT_EQ(utf8, "xy");

    const std::string withNul("a\0b", 3);
    EXPECT_EQ(Utf8ToWide(withNul), std::wstring(L"a\0b", 3));
    EXPECT_EQ(Utf8ToUtf32(withNul), std::u32string(U"a\0b", 3));
}

TEST(EncodingTest, EmptyInputGivesEmptyOutputAndSuccess) {
    std::wstring wide = L"old";
    EXPECT_TRUE(Utf8ToWide("", 0, &wide));
    EXPECT_TRUE(wide.empty());
    std::string utf8 = "old";
    EXPECT_TRUE(WideToUtf8(L"", 0, &utf8));
    EXPECT_TRUE(utf8.empty());
    EXPECT_TRUE(Utf8ToWide(nullptr, 0, &wide));
    EXPECT_TRUE(Utf8ToWide(std::string()).empty());
    EXPECT_TRUE(WideToUtf8(std::wstring()).empty());
    EXPECT_TRUE(Utf8ToUtf32(std::string()).empty());
    EXPECT_TRUE(Utf32ToUtf8(std::u32string()).empty());
}

TEST(EncodingTest, InvalidUtf8FailsWithWorstCaseBuffer) {
    // A stray continuation byte, an overlong form, a byte that never occurs in UTF-8, a sequence cut short,
    // and a well-formed sequence for a value above the Unicode range (0x110000).
    const std::string cases[] = {"ab\x80", "ab\xC0\xAF", "ab\xFF", "ab\xF0\x9D\x84", "ab\xF4\x90\x80\x80"};
    for (const std::string& bad : cases) {
        SCOPED_TRACE(testing::PrintToString(bad));
        std::wstring wide = L"old";
        EXPECT_FALSE(Utf8ToWide(bad.data(), bad.size(), &wide));
        ASSERT_EQ(wide.size(), bad.size());
        EXPECT_EQ(wide.substr(0, 2), L"ab");
        for (size_t i = 2; i < wide.size(); ++i)
            EXPECT_EQ(wide[i], L'\0');
        EXPECT_EQ(Utf8ToWide(bad), wide);
        EXPECT_TRUE(Utf8ToUtf32(bad).empty());
    }
}

TEST(EncodingTest, InvalidCodePointsFail) {
    // A lone surrogate and values beyond the Unicode range have no UTF-8 form.
    for (char32_t bad : {char32_t(0xD800), char32_t(0x110000), char32_t(0x7FFFFFFF)}) {
        SCOPED_TRACE(static_cast<unsigned>(bad));
        std::u32string points = U"ab";
        points += bad;
        EXPECT_TRUE(Utf32ToUtf8(points).empty());

        std::wstring wide = L"ab";
        wide += static_cast<wchar_t>(bad);
        std::string utf8 = "old";
        EXPECT_FALSE(WideToUtf8(wide.data(), wide.size(), &utf8));
        ASSERT_EQ(utf8.size(), wide.size() * 4);
        EXPECT_EQ(utf8.substr(0, 2), "ab");
        EXPECT_EQ(utf8.find_first_not_of('\0', 2), std::string::npos);
        EXPECT_EQ(WideToUtf8(wide), utf8);
    }
}

// A cut by bytes stops before a character it would split; a cut at or after the end keeps the text.
TEST(EncodingTest, Utf8PrefixNeverEndsInsideACharacter) {
    const struct {
        std::string text;
        size_t max;
        std::string expected;
    } cases[] = {
        {"Untitled", 15, "Untitled"},
        {"Sans titre, partition", 15, "Sans titre, par"},
        {"Partitura sin t\xC3\xADtulo", 15, "Partitura sin t"}, // the cut lands on a character's start
        {"Partitur ohne T\xC3\xADtel", 16, "Partitur ohne T"},  // between the two bytes of one
        {"Partitur ohne T\xC3\xADtel", 17, "Partitur ohne T\xC3\xAD"},
        {"Partitur ohne \xC3\xADtel", 15, "Partitur ohne "}, // the cut falls between its two bytes
        {"\xE6\x97\xA0\xE9\xA2\x98\xE7\x9A\x84\xE4\xB9\x90\xE8\xB0\xB1\xE5\x90\x8D", 15,
         "\xE6\x97\xA0\xE9\xA2\x98\xE7\x9A\x84\xE4\xB9\x90\xE8\xB0\xB1"},
        {"\xE6\x97\xA0\xE9\xA2\x98\xE7\x9A\x84\xE4\xB9\x90\xE8\xB0\xB1\xE5\x90\x8D", 16,
         "\xE6\x97\xA0\xE9\xA2\x98\xE7\x9A\x84\xE4\xB9\x90\xE8\xB0\xB1"},
        {"\xF0\x9D\x84\x9E clef", 2, ""},
        {"", 15, ""},
    };
    for (const auto& c : cases) {
        const std::string cut = Utf8Prefix(c.text, c.max);
        EXPECT_EQ(cut, c.expected) << c.text;
        EXPECT_LE(cut.size(), c.max);
        EXPECT_FALSE(Utf8ToUtf32(c.expected).empty() && !c.expected.empty()) << "whole characters only";
    }
}

} // namespace
} // namespace encoding_test
} // namespace nv

namespace nv {
namespace encoding_test {
namespace {

TEST(DictionaryTest, MarkersBecomeOneSpaceOrVanish) {
    const struct {
        const char* word;
        const char* spaced;
        const char* removed;
    } cases[] = {
        {"a~b", "a b", "ab"},        {"a~@^b", "a b", "ab"}, // a run of markers merges into one space
        {"a*****b", "a  b", "ab"},                           // the two run rules merge up to four markers at a time
        {"plain", "plain", "plain"}, {"", "", ""},
    };
    for (const auto& c : cases) {
        CString spaced(c.word);
        CDictionary::RemoveIncorrectLetters(spaced, true);
        EXPECT_STREQ(spaced, c.spaced) << c.word;
        CString removed(c.word);
        CDictionary::RemoveIncorrectLetters(removed, false);
        EXPECT_STREQ(removed, c.removed) << c.word;
    }
}

} // namespace
} // namespace encoding_test
} // namespace nv
