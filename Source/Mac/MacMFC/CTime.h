// Calendar time: a signed 64-bit count of seconds since 1970-01-01 00:00:00 UTC. Calendar components are taken
// in the local time zone. Value 0 stands for an absent time.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <ctime>

class QDateTime;

namespace nv {

// The framework's system-time record.
struct _SYSTEMTIME {
    unsigned short wYear;
    unsigned short wMonth;     // 1 to 12
    unsigned short wDayOfWeek; // 0 = Sunday
    unsigned short wDay;
    unsigned short wHour;
    unsigned short wMinute;
    unsigned short wSecond;
    unsigned short wMilliseconds;
};

// Thrown (as a plain int) by the CTime constructors when a conversion fails.
constexpr int kCTimeInvalidArgument = static_cast<int>(0x80000003u);

// The difference of two times, in seconds.
class CTimeSpan {
public:
    CTimeSpan() : m_timeSpan(0) {}
    CTimeSpan(long long timeSpan) : m_timeSpan(timeSpan) {}

    long long GetTimeSpan() const { return m_timeSpan; }

    friend bool operator==(const CTimeSpan& a, const CTimeSpan& b) { return a.m_timeSpan == b.m_timeSpan; }
    friend bool operator!=(const CTimeSpan& a, const CTimeSpan& b) { return a.m_timeSpan != b.m_timeSpan; }

private:
    long long m_timeSpan;
};

class CTime {
public:
    CTime() : m_time(0) {}
    CTime(long long time) : m_time(time) {}
    // The local time of the components (month 1 to 12, full year), normalised as mktime does (month 13 is January
    // of the next year). nDST: positive for summer time, 0 for standard time, negative to let the library decide.
    // Throws kCTimeInvalidArgument when the conversion fails.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    // 0 for a year below 1900; otherwise from year, month, day, hour, minute and second.
    CTime(const _SYSTEMTIME& st, int nDST = -1);
    // A file time: its local date and time taken as a system time.
    CTime(const QDateTime& fileTime, int nDST = -1);

    CTime& operator=(long long time) {
        m_time = time;
        return *this;
    }

    static CTime GetCurrentTime();

    long long GetTime() const { return m_time; }

    // Local calendar components; 0 (date parts, day of week) or -1 (time parts) when the time cannot be converted.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 for Sunday to 7 for Saturday.
    int GetDayOfWeek() const;

    // The local broken-down time in *ptm, or with ptm null in the standard library's shared record (one thread
    // at a time). Null when the time cannot be converted.
    std::tm* GetLocalTm(std::tm* ptm = nullptr) const;
    // Not offered: always null.
    std::tm* GetGmtTm(std::tm* ptm = nullptr) const;
    // Local components with milliseconds 0; returns 0 and leaves st untouched when the time cannot be converted.
    int GetAsSystemTime(_SYSTEMTIME& st) const;

    // No format code is interpreted: these return an empty string.
    CString Format(const char* pszFormat) const;
    CString Format(unsigned nFormatID) const;
    CString FormatGmt(const char* pszFormat) const;
    CString FormatGmt(unsigned nFormatID) const;

    CTime& operator+=(CTimeSpan span) {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span) {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }

    bool operator==(CTime other) const { return m_time == other.m_time; }
    bool operator!=(CTime other) const { return m_time != other.m_time; }
    bool operator<(CTime other) const { return m_time < other.m_time; }
    bool operator>(CTime other) const { return m_time > other.m_time; }
    bool operator<=(CTime other) const { return m_time <= other.m_time; }
    bool operator>=(CTime other) const { return m_time >= other.m_time; }

private:
    long long m_time;
};

} // namespace nv
