// Decimal and hexadecimal conversions.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/strings/string_number_conversions.h"

namespace {

TEST(NumberToString, WritesEveryTypeExactly) {
    EXPECT_EQ("-2147483648", base::NumberToString(std::numeric_limits<int>::min()));
    EXPECT_EQ("4294967295", base::NumberToString(std::numeric_limits<unsigned>::max()));
    EXPECT_EQ("-9223372036854775808", base::NumberToString(std::numeric_limits<long>::min()));
    EXPECT_EQ("18446744073709551615", base::NumberToString(std::numeric_limits<unsigned long>::max()));
    EXPECT_EQ("-9223372036854775808", base::NumberToString(std::numeric_limits<long long>::min()));
    EXPECT_EQ("18446744073709551615", base::NumberToString(std::numeric_limits<unsigned long long>::max()));
    EXPECT_EQ("0", base::NumberToString(0));
}

struct IntCase {
    const char* input;
    int output;
    bool success;
};

TEST(StringToInt, Table) {
    const IntCase cases[] = {
        {"0", 0, true},
        {"42", 42, true},
        {"-2147483648", std::numeric_limits<int>::min(), true},
        {"2147483647", std::numeric_limits<int>::max(), true},
        {"+7", 7, true},
        {" 42", 42, false}, // leading whitespace is read but fails
        {"\t\n 42", 42, false},
        {"42x", 42, false}, // digits up to the first other character
        {"42 ", 42, false},
        {"-", 0, false},
        {"+", 0, false},
        {"", 0, false},
        {"   ", 0, false},
        {"x1", 0, false},
        {"--1", 0, false},
        {"2147483648", std::numeric_limits<int>::max(), false},  // one above the largest
        {"-2147483649", std::numeric_limits<int>::min(), false}, // one below the smallest
        {"99999999999999", std::numeric_limits<int>::max(), false},
        {"0x10", 0, false},
    };
    for (const IntCase& c : cases) {
        int output = 12345;
        EXPECT_EQ(c.success, base::StringToInt(c.input, &output)) << c.input;
        EXPECT_EQ(c.output, output) << c.input;
    }
    // The length of the piece bounds the read, not a NUL.
    int output = 0;
    EXPECT_FALSE(base::StringToInt(base::StringPiece("6\0"
                                                     "6",
                                                     3),
                                   &output));
    EXPECT_EQ(6, output);
}

TEST(StringToUnsigned, MinusSignAndLimits) {
    unsigned u = 5;
    EXPECT_FALSE(base::StringToUint("-1", &u));
    EXPECT_EQ(0u, u);
    EXPECT_TRUE(base::StringToUint("4294967295", &u));
    EXPECT_EQ(4294967295u, u);
    EXPECT_FALSE(base::StringToUint("4294967296", &u));
    EXPECT_EQ(4294967295u, u);

    uint64_t u64 = 1;
    EXPECT_TRUE(base::StringToUint64("18446744073709551615", &u64));
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), u64);
    EXPECT_FALSE(base::StringToUint64("18446744073709551616", &u64));
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), u64);
    EXPECT_FALSE(base::StringToUint64("-0", &u64));
    EXPECT_EQ(0u, u64);

    int64_t i64 = 0;
    EXPECT_TRUE(base::StringToInt64("-9223372036854775808", &i64));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), i64);
    EXPECT_FALSE(base::StringToInt64("9223372036854775808", &i64));
    EXPECT_EQ(std::numeric_limits<int64_t>::max(), i64);

    size_t sz = 0;
    EXPECT_TRUE(base::StringToSizeT("123", &sz));
    EXPECT_EQ(123u, sz);
}

TEST(HexConversions, Table) {
    const IntCase cases[] = {
        {"0x1F", 31, true},
        {"0X1f", 31, true},
        {"1f", 31, true},
        {"-0x10", -16, true},
        {"+0x10", 16, true},
        {"7fffffff", std::numeric_limits<int>::max(), true},
        {"80000000", std::numeric_limits<int>::max(), false}, // eight digits starting with 8
        {"-80000000", std::numeric_limits<int>::min(), true},
        {"-80000001", std::numeric_limits<int>::min(), false},
        {"0x", 0, false}, // "0" then an invalid "x"
        {"0xg", 0, false},
        {" 1f", 31, false},
        {"1fz", 31, false},
        {"", 0, false},
    };
    for (const IntCase& c : cases) {
        int output = 12345;
        EXPECT_EQ(c.success, base::HexStringToInt(c.input, &output)) << c.input;
        EXPECT_EQ(c.output, output) << c.input;
    }
    uint32_t u32 = 0;
    EXPECT_TRUE(base::HexStringToUInt("0xFFFFFFFF", &u32));
    EXPECT_EQ(0xFFFFFFFFu, u32);
    EXPECT_FALSE(base::HexStringToUInt("-1", &u32));
    EXPECT_EQ(0u, u32);
    uint64_t u64 = 0;
    EXPECT_FALSE(base::HexStringToUInt64("10000000000000000", &u64));
    EXPECT_EQ(std::numeric_limits<uint64_t>::max(), u64);
    int64_t i64 = 0;
    EXPECT_TRUE(base::HexStringToInt64("-8000000000000000", &i64));
    EXPECT_EQ(std::numeric_limits<int64_t>::min(), i64);
}

TEST(HexConversions, EncodeAndDigits) {
    const uint8_t bytes[] = {0x00, 0x0a, 0x1B, 0xff};
    EXPECT_EQ("000A1BFF", base::HexEncode(bytes, sizeof(bytes)));
    EXPECT_EQ("", base::HexEncode(bytes, 0));
    EXPECT_EQ(0, base::HexDigitToInt('0'));
    EXPECT_EQ(9, base::HexDigitToInt('9'));
    EXPECT_EQ(10, base::HexDigitToInt('a'));
    EXPECT_EQ(15, base::HexDigitToInt('F'));
    EXPECT_EQ(0, base::HexDigitToInt('g'));
}

TEST(HexConversions, Bytes) {
    struct Case {
        const char* input;
        std::vector<uint8_t> bytes;
        bool success;
    } cases[] = {
        {"0a1B", {0x0a, 0x1b}, true}, {"", {}, false},
        {"0a1", {}, false},      // odd length: nothing appended
        {"0a1x", {0x0a}, false}, // stops at the bad pair, keeping what came before
        {"zz0a", {}, false},          {"FFff00", {0xff, 0xff, 0x00}, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out = {0x42};
        EXPECT_EQ(c.success, base::HexStringToBytes(c.input, &out)) << c.input;
        std::vector<uint8_t> expected = {0x42};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(expected, out) << c.input;
    }
    std::string s;
    EXPECT_TRUE(base::HexStringToString("41624300", &s));
    EXPECT_EQ(std::string("AbC\0", 4), s);
}

} // namespace
