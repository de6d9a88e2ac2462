/*
 * Compares integer scaling, error code translation, the tick count and the calendar functions with
 * known answers. Scaling and error codes are tables in which each row stands alone. The tick count
 * and the current time depend on the process and the system, so they are checked against ranges,
 * and local time by a round trip.
 */
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace nv {
namespace {

TEST(MulDiv, RoundsHalvesTowardZeroAndAnswersMinusOneForZeroDivisor) {
    struct Case {
        int a, b, c, expected;
    };
    // The quotient is cut toward zero and then raised by one if the remainder is more than half:
    // 2.75 is cut to 2, leaves 0.75 and becomes 3, while 7.5 leaves exactly 0.5 and stays 7. A
    // result outside 32 bits gives -1, as with INT_MIN * -1 = 2^31. Since -1 is also a valid
    // quotient, a caller cannot tell the two apart by the result.
    const Case cases[] = {
        {100, 72, 72, 100},   {5, 3, 2, 7}, // 7.5
        {11, 1, 4, 3},                      // 2.75
        {-7, 1, 2, -3},                     // -3.5
        {-11, 1, 4, -2},                    // -2.75: only a positive excess over the truncation rounds up
        {1, 1, 0, -1},        {0, 5, 3, 0}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the product needs 64 bits
        {INT_MAX, 2, 1, -1},                                                      // the result does not fit in 32 bits
        {INT_MIN, -1, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(GetLastError, MapsErrnoToWin32Codes) {
    struct Case {
        int errnoValue;
        unsigned expected;
    };
    // The mapping is not one to one: EPERM and EACCES share 5, ENOENT and ENFILE share 2. EEXIST
    // gives 0 just as errno 0 does, so a 0 does not prove success.
    const Case cases[] = {{EPERM, 5},   {EACCES, 5},  {ENOENT, 2}, {ENFILE, 2},  {EIO, 1117}, {EBADF, 11},
                          {EAGAIN, 33}, {EINVAL, 87}, {EMFILE, 4}, {ENOSPC, 39}, {EEXIST, 0}, {0, 0}};
    for (const Case& c : cases) {
        // Set directly before the call, because other library calls in between may change errno.
        errno = c.errnoValue;
        EXPECT_EQ(GetLastError(), c.expected) << "errno " << c.errnoValue;
    }
}

TEST(GetTickCountDeathTest, StartsAtZeroOnTheFirstCallOfTheProcess) {
    // Run in a process of its own so that no earlier call has started the count.
    EXPECT_EXIT(
        {
            const unsigned first = GetTickCount();
            Sleep(30);
            const unsigned later = GetTickCount();
            std::exit(first == 0 && later >= 30 && later < 5000 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RuntimeTime, SixtyFourBitFunctions) {
    long long untouched = 12345;
    const long long now = _time64(&untouched);
    EXPECT_EQ(untouched, 12345) << "the argument is not written";
    EXPECT_GT(now, 1600000000LL);

    const long long epochDay = 86400 + 3600; // 1970-01-02 01:00:00 UTC
    std::tm* utc = _gmtime64(&epochDay);
    ASSERT_NE(utc, nullptr);
    EXPECT_EQ(utc->tm_mday, 2);
    EXPECT_EQ(utc->tm_hour, 1);
    EXPECT_EQ(_gmtime64(nullptr), nullptr);
    EXPECT_EQ(_localtime64(nullptr), nullptr);
    EXPECT_EQ(_ctime64(nullptr), nullptr);
    ASSERT_NE(_localtime64(&epochDay), nullptr);
    // Copied because mktime adjusts the fields of its argument in place. Going to local time and
    // back must give the same instant in whatever time zone the test runs.
    std::tm copy = *_localtime64(&epochDay);
    EXPECT_EQ(_mktime64(&copy), epochDay);
}

} // namespace
} // namespace nv
