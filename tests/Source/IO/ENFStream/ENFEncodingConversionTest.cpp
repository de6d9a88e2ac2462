/*
 * Runs CEncodingConversion over text in Latin-1, in UTF-8 and under other encoding tags, and
 * compares the bytes that come out. A table of cases goes through Convert three ways: into a
 * separate string, in place, and as a CString when the text has no zero byte. A second test sends
 * the non-zero Latin-1 bytes to UTF-8 and back through the two one-way calls.
 */
#include "Source/IO/EncodingConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace nv {
namespace {

using E = CEncodingConversion;

struct ConversionCase {
    const char* name;
    std::string text;
    E::Encoding from;
    E::Encoding to;
    std::string expected;
};

TEST(ENFEncodingConversionTest, ConvertsBetweenLatin1AndUtf8) {
    // Rows that cast a plain number use a tag that is neither Latin1 nor UTF8; such text is
    // decoded and written as UTF-8, with EF BF BD for an invalid byte.
    const ConversionCase cases[] = {
        {"Latin-1 to UTF-8", "Stra\xDF\x65", E::Latin1, E::UTF8, "Stra\xC3\x9F\x65"},
        {"Latin-1 stops at zero", std::string("\xE9\0x", 3), E::Latin1, E::UTF8, "\xC3\xA9"},
        {"UTF-8 to UTF-8 copies everything", std::string("a\0\xFF", 3), E::UTF8, E::UTF8, std::string("a\0\xFF", 3)},
        {"other tag decoded as UTF-8", "ok\xC3\xA4\xFF", static_cast<E::Encoding>(2), E::UTF8,
         "ok\xC3\xA4\xEF\xBF\xBD"},
        {"other tag stops at zero", std::string("a\0b", 3), static_cast<E::Encoding>(0), E::UTF8, "a"},
        {"UTF-8 to Latin-1", "\xC3\xA9t\xC3\xA9", E::UTF8, E::Latin1, "\xE9t\xE9"},
        // One '?' per character, whatever its length in UTF-8 or UTF-16.
        {"unrepresentable in Latin-1", "\xE2\x82\xAC \xF0\x9D\x84\x9E", E::UTF8, E::Latin1, "? ?"},
        {"UTF-8 to other tag re-encodes", "a\xFF", E::UTF8, static_cast<E::Encoding>(9), "a\xEF\xBF\xBD"},
        {"Latin-1 to Latin-1 through UTF-8", std::string("\xE9\0x", 3), E::Latin1, E::Latin1, "\xE9"},
        {"Latin-1 to other tag", "\xFC", E::Latin1, static_cast<E::Encoding>(5), "\xC3\xBC"},
        {"empty", "", E::Latin1, E::UTF8, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The old content must be replaced even when the converted text is empty.
        std::string result = "old";
        E::Convert(c.text, c.from, result, c.to);
        EXPECT_EQ(result, c.expected);

        // The text and the result may be one object.
        std::string inPlace = c.text;
        E::Convert(inPlace, c.from, inPlace, c.to);
        EXPECT_EQ(inPlace, c.expected);

        // The framework string gives the same answer (it holds no bytes after a zero byte of its own).
        if (c.text.find('\0') == std::string::npos) {
            CString mfc(c.text);
            E::Convert(mfc, c.from, mfc, c.to);
            EXPECT_EQ(std::string(mfc.GetString(), static_cast<size_t>(mfc.GetLength())), c.expected);
        }
    }
}

TEST(ENFEncodingConversionTest, EveryLatin1ByteSurvivesTheRoundTrip) {
    std::string all;
    // Starts at 1 because Latin-1 text ends at its first zero byte, which would leave nothing to
    // compare.
    for (int c = 1; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    std::string utf8, back;
    E::ConvertToUtf8(all, E::Latin1, utf8);
    // Bytes 1 to 127 stay single and 128 to 255 take two each: 127 + 256 = 383 bytes.
    EXPECT_EQ(utf8.size(), 127u + 2 * 128u);
    E::ConvertFromUtf8(utf8, E::Latin1, back);
    EXPECT_EQ(back, all);

    CString mfcUtf8, mfcBack;
    E::ConvertToUtf8(CString(all), E::Latin1, mfcUtf8);
    EXPECT_EQ(std::string(mfcUtf8.GetString()), utf8);
    E::ConvertFromUtf8(mfcUtf8, E::Latin1, mfcBack);
    EXPECT_EQ(std::string(mfcBack.GetString()), all);
}

} // namespace
} // namespace nv
