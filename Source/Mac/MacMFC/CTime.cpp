/*
 * Converts between a count of seconds and local calendar components by way of the C library. The
 * constructors form a chain: a QDateTime is turned into a _SYSTEMTIME, that into separate
 * components, and mktime makes the count from them. In the other direction the component getters
 * and GetAsSystemTime go through LocalTm, which converts afresh on each call. Nothing but the
 * count is stored, so the components follow the time zone in force when they are asked for.
 */
#include "Source/Mac/MacMFC/CTime.h"

#include <QDateTime>

#include <limits>

namespace nv {

namespace {

// The local broken-down time of t; false when the platform cannot represent it.
bool LocalTm(long long t, std::tm& out) {
    // localtime_r fills the caller's record, so threads converting at the same time do not
    // overwrite each other's result.
    const std::time_t tt = static_cast<std::time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}

} // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) : m_time(0) {
    // Components that the broken-down record cannot hold fail like any other unconvertible time.
    if (nYear < std::numeric_limits<int>::min() + 1900 || nMonth == std::numeric_limits<int>::min())
        throw kCTimeInvalidArgument;
    std::tm atm{};
    atm.tm_sec = nSec;
    atm.tm_min = nMin;
    atm.tm_hour = nHour;
    atm.tm_mday = nDay;
    // The record counts months from 0 and years from 1900, so March 2024 is stored as 2 and 124.
    // The check above keeps both subtractions from overflowing.
    atm.tm_mon = nMonth - 1;
    atm.tm_year = nYear - 1900;
    atm.tm_isdst = nDST;
    const std::time_t t = std::mktime(&atm);
    // mktime reports failure as -1, which is also the count for the last second before 1970 in
    // UTC; that second is therefore refused as well.
    if (t == static_cast<std::time_t>(-1))
        throw kCTimeInvalidArgument;
    m_time = static_cast<long long>(t);
}

CTime::CTime(const _SYSTEMTIME& st, int nDST) : m_time(0) {
    // An early year quietly gives the absent time 0, while a later date that mktime rejects still
    // throws from the constructor called below. The weekday and milliseconds of st are not used.
    if (st.wYear < 1900)
        return;
    *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const QDateTime& fileTime, int nDST) : m_time(0) {
    // A file time is held in UTC; its local date and time make the system time. An invalid time has no date,
    // so its year 0 gives the absent time.
    const QDateTime local = fileTime.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    _SYSTEMTIME st{};
    // The year must fit 16 bits; without the upper bound 67536 would wrap to 2000. A date outside
    // the range leaves st zeroed, and its year 0 then leads to the absent time.
    if (date.isValid() && date.year() > 0 && date.year() <= 0xFFFF) {
        st.wYear = static_cast<unsigned short>(date.year());
        st.wMonth = static_cast<unsigned short>(date.month());
        // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and keeps the other
        // days.
        st.wDayOfWeek = static_cast<unsigned short>(date.dayOfWeek() % 7);
        st.wDay = static_cast<unsigned short>(date.day());
        st.wHour = static_cast<unsigned short>(time.hour());
        st.wMinute = static_cast<unsigned short>(time.minute());
        st.wSecond = static_cast<unsigned short>(time.second());
        st.wMilliseconds = static_cast<unsigned short>(time.msec());
    }
    *this = CTime(st, nDST);
}

CTime CTime::GetCurrentTime() {
    return CTime(static_cast<long long>(std::time(nullptr)));
}

int CTime::GetYear() const {
    std::tm atm;
    return LocalTm(m_time, atm) ? atm.tm_year + 1900 : 0;
}

int CTime::GetMonth() const {
    std::tm atm;
    return LocalTm(m_time, atm) ? atm.tm_mon + 1 : 0;
}

int CTime::GetDay() const {
    std::tm atm;
    return LocalTm(m_time, atm) ? atm.tm_mday : 0;
}

int CTime::GetHour() const {
    std::tm atm;
    // Failure is -1 for the time parts because 0 is a valid hour, minute and second.
    return LocalTm(m_time, atm) ? atm.tm_hour : -1;
}

int CTime::GetMinute() const {
    std::tm atm;
    return LocalTm(m_time, atm) ? atm.tm_min : -1;
}

int CTime::GetSecond() const {
    std::tm atm;
    return LocalTm(m_time, atm) ? atm.tm_sec : -1;
}

int CTime::GetDayOfWeek() const {
    std::tm atm;
    // Shifting the range 0 to 6 up to 1 to 7 frees 0 to mean failure. GetAsSystemTime does not
    // shift, so Sunday is 1 here and 0 there.
    return LocalTm(m_time, atm) ? atm.tm_wday + 1 : 0;
}

std::tm* CTime::GetLocalTm(std::tm* ptm) const {
    if (!ptm) {
        const std::time_t tt = static_cast<std::time_t>(m_time);
        return std::localtime(&tt);
    }
    // Converting into a local record first leaves *ptm unchanged when the conversion fails.
    std::tm atm;
    if (!LocalTm(m_time, atm))
        return nullptr;
    *ptm = atm;
    return ptm;
}

std::tm* CTime::GetGmtTm(std::tm*) const {
    return nullptr;
}

int CTime::GetAsSystemTime(_SYSTEMTIME& st) const {
    std::tm atm;
    if (!LocalTm(m_time, atm))
        return 0;
    st.wYear = static_cast<unsigned short>(atm.tm_year + 1900);
    st.wMonth = static_cast<unsigned short>(atm.tm_mon + 1);
    st.wDayOfWeek = static_cast<unsigned short>(atm.tm_wday);
    st.wDay = static_cast<unsigned short>(atm.tm_mday);
    st.wHour = static_cast<unsigned short>(atm.tm_hour);
    st.wMinute = static_cast<unsigned short>(atm.tm_min);
    st.wSecond = static_cast<unsigned short>(atm.tm_sec);
    st.wMilliseconds = 0;
    return 1;
}

CString CTime::Format(const char*) const {
    return CString();
}

CString CTime::Format(unsigned) const {
    return CString();
}

CString CTime::FormatGmt(const char*) const {
    return CString();
}

CString CTime::FormatGmt(unsigned) const {
    return CString();
}

} // namespace nv
