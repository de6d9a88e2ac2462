/*
 * Pins down GCD and LCM at their edges (zero, overflow, INT_MIN) and the way SplitString and
 * JoinString treat empty parts.
 */
#include "Source/Mac/MacMFC/TextUtils.h"

#include <gtest/gtest.h>

#include <climits>

namespace nv {
namespace {

TEST(TextUtils, GreatestCommonDivisorAndLeastCommonMultiple) {
    struct Case {
        int a, b, gcd, lcm;
    };
    const Case cases[] = {
        {12, 18, 6, 36}, {18, 12, 6, 36}, {4, 6, 2, 12},
        {0, 5, 5, 0},    {5, 0, 5, 0},    {7, 13, 1, 91},
        {9, 9, 9, 9},    {1, 1, 1, 1},    {65536, 65536 * 3, 65536, 65536 * 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GCD(c.a, c.b), c.gcd) << c.a << ", " << c.b;
        EXPECT_EQ(LCM(c.a, c.b), c.lcm) << c.a << ", " << c.b;
    }
    EXPECT_EQ(LCM(0, 0), 0) << "no division by zero";
    // The two numbers share no factor, so the true result is their product, 4295229443; the answer
    // expected is the largest int instead.
    EXPECT_EQ(LCM(65537, 65539), INT_MAX) << "too large for 32 bits";
    EXPECT_EQ(GCD(INT_MIN, -1), -1) << "no overflow in the remainder";
}

TEST(TextUtils, SplitReadsLikeGetline) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitString("a,b", ','), (V{"a", "b"}));
    // A separator at the end closes the last part without opening an empty one, while a leading or
    // doubled separator does leave an empty part.
    EXPECT_EQ(SplitString("a,b,", ','), (V{"a", "b"}));
    EXPECT_EQ(SplitString(",a", ','), (V{"", "a"}));
    EXPECT_EQ(SplitString("a,,b", ','), (V{"a", "", "b"}));
    EXPECT_EQ(SplitString("", ','), V{});
    EXPECT_EQ(SplitString("abc", ';'), (V{"abc"}));
}

TEST(TextUtils, JoinAddsSeparatorsOnlyAfterTextHasBegun) {
    // The leading empty part adds nothing, not even a separator, so splitting ",a" and joining it
    // again gives "a".
    EXPECT_EQ(JoinString({"", "a", "", "b"}, ','), "a,,b");
    EXPECT_EQ(JoinString({"a", ""}, ','), "a,");
    EXPECT_EQ(JoinString({"", "", "x"}, ','), "x");
    EXPECT_EQ(JoinString({}, ','), "");
    EXPECT_EQ(JoinString({"a", "b", "c"}, ';'), "a;b;c");
}

} // namespace
} // namespace nv
