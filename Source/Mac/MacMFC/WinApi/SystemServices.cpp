/*
 * Answers Win32 and runtime-library calls from errno, std::chrono and the C time functions. The
 * only state held here is the tick counter's start time. The time conversions return pointers into
 * the C library's shared static storage, so a result must be copied before the next such call.
 */
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

namespace nv {

unsigned GetLastError() {
    // errno is read but not cleared, and a later library call may overwrite it, so ask straight
    // after the call that failed.
    switch (errno) {
    case EPERM:
    case EACCES:
        return 5; // access denied
    case ENOENT:
    case ENFILE:
        return 2; // file not found
    case EIO:
        return 1117; // I/O device error
    case EBADF:
        return 11; // bad format
    case EAGAIN:
        return 33; // lock violation
    case EINVAL:
        return 87; // invalid parameter
    case EMFILE:
        return 4; // too many open files
    case ENOSPC:
        return 39; // disk full
    default:
        return 0;
    }
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // Widening before the multiplication keeps the product exact: 100000 * 100000 overflows 32
    // bits. 4 * 2 / 3 is 2.67, cut to 2 and raised to 3; 7 * 3 / 2 is 10.5 and stays 10.
    const double quotient = static_cast<double>(static_cast<long long>(a) * b) / c;
    // |a * b| < 2^62, so the quotient and its truncation fit in 64 bits.
    const long long truncated = static_cast<long long>(quotient);
    long long result = truncated;
    if (quotient - static_cast<double>(truncated) > 0.5)
        ++result;
    if (result < INT_MIN || result > INT_MAX)
        return -1;
    return static_cast<int>(result);
}

unsigned GetTickCount() {
    // Fixed by the first call. The result wraps to 0 after 2^32 ms, about 49.7 days, so measure
    // intervals by unsigned subtraction.
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void Sleep(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

long long _time64(long long*) {
    return static_cast<long long>(std::time(nullptr));
}

char* _ctime64(const long long* time) {
    if (!time)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*time);
    return std::ctime(&t);
}

std::tm* _gmtime64(const long long* time) {
    if (!time)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*time);
    return std::gmtime(&t);
}

std::tm* _localtime64(const long long* time) {
    if (!time)
        return nullptr;
    const std::time_t t = static_cast<std::time_t>(*time);
    return std::localtime(&t);
}

long long _mktime64(std::tm* time) {
    return static_cast<long long>(std::mktime(time));
}

} // namespace nv
