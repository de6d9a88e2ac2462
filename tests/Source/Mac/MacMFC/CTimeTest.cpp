/*
 * Checks a time value held as seconds since 1970 and read back as local calendar parts. The
 * results depend on the process's time zone, so the fixture sets TZ to UTC before each test, and
 * tests about local time switch to Central Europe themselves. They cover building from components,
 * system times and Qt date-times, then times that cannot be converted, and arithmetic.
 */
#include "Source/Mac/MacMFC/CTime.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace nv {
namespace {

// Switches the process to a fixed time zone for the test and back afterwards. Central European time is given
// as a POSIX rule, so it needs no zone database: UTC+1, summer time UTC+2 from the last Sunday of March to
// the last Sunday of October.
class CTimeTest : public testing::Test {
protected:
    void SetUp() override {
        // The optional tells a TZ that was unset from one that was set but empty, so TearDown can
        // restore either state.
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        UseZone("UTC0");
    }
    void TearDown() override {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // The C library may keep using the old rules until tzset runs, so the two calls belong
    // together.
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // POSIX offsets count westwards, so -1 means one hour ahead of UTC. Week 5 stands for the last
    // one in the month, day 0 is Sunday, and /3 ends summer time at 03:00 instead of the default
    // 02:00.
    static constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

private:
    std::optional<std::string> m_saved;
};

TEST_F(CTimeTest, ComponentsNormaliseLikeTheLibrary) {
    // February 2024 has 29 days, so day 30 runs over into 1 March.
    EXPECT_EQ(CTime(2024, 2, 30, 0, 0, 0, -1), CTime(2024, 3, 1, 0, 0, 0, -1));
    EXPECT_EQ(CTime(2024, 3, 1, 0, 0, 0, -1).GetTime(), 1709251200);
    EXPECT_EQ(CTime(2024, 13, 1, 0, 0, 0, -1).GetTime(), 1735689600); // month 13 is January of the next year
    // The -1 is the seconds value here, with the last argument left to its default. It gives
    // 23:59:59 on 29 February.
    EXPECT_EQ(CTime(2024, 3, 1, 0, 0, -1).GetTime(), 1709251200 - 1);
}

TEST_F(CTimeTest, ComponentsAreLocal) {
    UseZone(kCentralEurope);
    const CTime epoch(0);
    EXPECT_EQ(epoch.GetYear(), 1970);
    EXPECT_EQ(epoch.GetMonth(), 1);
    EXPECT_EQ(epoch.GetDay(), 1);
    EXPECT_EQ(epoch.GetHour(), 1);
    EXPECT_EQ(epoch.GetMinute(), 0);
    EXPECT_EQ(epoch.GetSecond(), 0);
    EXPECT_EQ(epoch.GetDayOfWeek(), 5); // a Thursday

    // Summer time: 12:00 UTC is 14:00 local.
    const CTime summer(2024, 7, 1, 14, 0, 0, -1);
    EXPECT_EQ(summer.GetTime(), 1719835200);
    EXPECT_EQ(summer.GetHour(), 14);
    // Asking for standard time reads the same clock as one hour later.
    EXPECT_EQ(CTime(2024, 7, 1, 14, 0, 0, 0).GetTime(), 1719835200 + 3600);

    // With a record passed in, that record is filled and its address returned; without one, the
    // call supplies its own. Months in it count from 0, so July is 6.
    std::tm out{};
    ASSERT_EQ(summer.GetLocalTm(&out), &out);
    EXPECT_EQ(out.tm_hour, 14);
    EXPECT_EQ(out.tm_isdst, 1);
    std::tm* shared = summer.GetLocalTm();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->tm_mon, 6);
    EXPECT_EQ(summer.GetGmtTm(&out), nullptr);
}

TEST_F(CTimeTest, SystemTime) {
    const CTime sunday(2024, 3, 3, 10, 20, 30, -1);
    // GetDayOfWeek counts Sunday as 1, while wDayOfWeek below counts it as 0.
    EXPECT_EQ(sunday.GetDayOfWeek(), 1);
    _SYSTEMTIME st;
    // Filling the record with ones first proves that the zero fields, such as the milliseconds,
    // are really written.
    std::memset(&st, 0xFF, sizeof(st));
    ASSERT_EQ(sunday.GetAsSystemTime(st), 1);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDayOfWeek, 0);
    EXPECT_EQ(st.wDay, 3);
    EXPECT_EQ(st.wHour, 10);
    EXPECT_EQ(st.wMinute, 20);
    EXPECT_EQ(st.wSecond, 30);
    EXPECT_EQ(st.wMilliseconds, 0);

    st.wMilliseconds = 999;
    st.wDayOfWeek = 5; // both ignored
    EXPECT_EQ(CTime(st, -1), sunday);

    // The third field is the day of the week, so this is 31 December 1899. It gives 0, not a
    // negative time.
    _SYSTEMTIME old{1899, 12, 0, 31, 23, 59, 59, 0};
    EXPECT_EQ(CTime(old, -1).GetTime(), 0);
}

TEST_F(CTimeTest, FileTimes) {
    UseZone(kCentralEurope);
    // The 789 milliseconds are dropped. In early March the zone is one hour ahead, so 12:34 UTC
    // reads as hour 13.
    const QDateTime utc(QDate(2024, 3, 3), QTime(12, 34, 56, 789), QTimeZone::utc());
    const CTime t(utc, -1);
    EXPECT_EQ(t.GetTime(), utc.toSecsSinceEpoch());
    EXPECT_EQ(t.GetHour(), 13);
    EXPECT_EQ(CTime(QDateTime(), -1).GetTime(), 0); // a missing file's invalid time
}

TEST_F(CTimeTest, UnconvertibleTimes) {
    // No calendar year can hold this time. Hour, minute and second then report -1, because 0 is a
    // valid value for them; the other parts report 0.
    const CTime huge(LLONG_MAX);
    EXPECT_EQ(huge.GetYear(), 0);
    EXPECT_EQ(huge.GetMonth(), 0);
    EXPECT_EQ(huge.GetDay(), 0);
    EXPECT_EQ(huge.GetHour(), -1);
    EXPECT_EQ(huge.GetMinute(), -1);
    EXPECT_EQ(huge.GetSecond(), -1);
    EXPECT_EQ(huge.GetDayOfWeek(), 0);
    std::tm out{};
    EXPECT_EQ(huge.GetLocalTm(&out), nullptr);
    // The distinct values show that a failed conversion leaves the record untouched.
    _SYSTEMTIME st{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(huge.GetAsSystemTime(st), 0);
    EXPECT_EQ(st.wYear, 1);
    EXPECT_EQ(st.wMilliseconds, 8);

    // Years the broken-down record cannot hold, before or after normalisation.
    const struct {
        // Each pair overflows an int on the way: carrying months into the year, subtracting 1900
        // from it, or making the month count from 0.
        int year;
        int month;
    } kBad[] = {{INT_MAX, INT_MAX}, {INT_MIN, 1}, {2024, INT_MIN}};
    for (const auto& c : kBad) {
        SCOPED_TRACE(c.year);
        try {
            CTime t(c.year, c.month, 1, 0, 0, 0, -1);
            FAIL() << "no exception, time " << t.GetTime();
        } catch (int e) {
            EXPECT_EQ(static_cast<unsigned>(e), 0x80000003u);
        }
    }
}

TEST_F(CTimeTest, ArithmeticAndComparison) {
    EXPECT_EQ((CTime(10) - CTime(4)).GetTimeSpan(), 6);
    EXPECT_LT(CTime(4), CTime(10));
    EXPECT_GT(CTime(10), CTime(4));
    EXPECT_LE(CTime(4), CTime(4));
    EXPECT_GE(CTime(4), CTime(4));
    EXPECT_NE(CTime(4), CTime(5));
    CTime t(100);
    t += CTimeSpan(20);
    EXPECT_EQ(t.GetTime(), 120);
    t -= CTimeSpan(50);
    EXPECT_EQ(t.GetTime(), 70);
    EXPECT_EQ((t + CTimeSpan(5)).GetTime(), 75);
    EXPECT_EQ((t - CTimeSpan(5)).GetTime(), 65);
    t = 7LL;
    EXPECT_EQ(t.GetTime(), 7);
    EXPECT_EQ(CTime().GetTime(), 0);
    // The clock is read before the call, so the result cannot be earlier; five seconds allow for a
    // slow machine.
    const long long before = static_cast<long long>(std::time(nullptr));
    const long long now = CTime::GetCurrentTime().GetTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 5);
}

TEST_F(CTimeTest, FormatInterpretsNothing) {
    const CTime t(2024, 3, 3, 10, 20, 30, -1);
    EXPECT_TRUE(t.Format("%Y-%m-%d").IsEmpty());
    EXPECT_TRUE(t.Format(61443u).IsEmpty());
    EXPECT_TRUE(t.FormatGmt("%H").IsEmpty());
    EXPECT_TRUE(t.FormatGmt(61443u).IsEmpty());
}

} // namespace
} // namespace nv
