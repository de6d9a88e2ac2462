// Win32 and C-runtime basics: the last error, integer scaling, the tick counter, sleeping and the 64-bit time
// functions of the runtime library.
#pragma once

#include <ctime>

namespace nv {

// The current errno value as a Win32 error code: EPERM and EACCES give 5, ENOENT and ENFILE 2, EIO 1117,
// EBADF 11, EAGAIN 33, EINVAL 87, EMFILE 4, ENOSPC 39; every other value gives 0.
unsigned GetLastError();

// a * b / c rounded: the 64-bit product divided in floating point, truncated toward zero and raised by one
// when the quotient exceeds the truncated value by more than one half. -1 when c is 0, and -1 when the result
// does not fit in 32 bits.
int MulDiv(int a, int b, int c);

// Milliseconds of the monotonic clock since the first call in the process (the first call answers 0).
unsigned GetTickCount();

// Suspends the calling thread for ms milliseconds.
void Sleep(unsigned ms);

// The current time in seconds since the epoch; the argument is not written.
long long _time64(long long* unused);
// The runtime library's ctime, gmtime and localtime of the value (shared static results); null for null.
char* _ctime64(const long long* time);
std::tm* _gmtime64(const long long* time);
std::tm* _localtime64(const long long* time);
long long _mktime64(std::tm* time);

} // namespace nv
