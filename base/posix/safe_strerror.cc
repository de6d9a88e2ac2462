#include "base/posix/safe_strerror.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace base {

namespace {

// glibc's default strerror_r is the GNU one: it always succeeds and returns a pointer that may
// point at a static text instead of buf.
[[maybe_unused]] void HandleStrerrorResult(char* result, int /*err*/, char* buf, size_t len, int /*old_errno*/) {
    if (result != buf) {
        snprintf(buf, len, "%s", result ? result : "");
    }
    buf[len - 1] = '\0';
}

// The POSIX form returns 0 or an error code (or -1 with errno set).
[[maybe_unused]] void HandleStrerrorResult(int result, int err, char* buf, size_t len, int old_errno) {
    if (result == 0) {
        buf[len - 1] = '\0';
        return;
    }
    int strerror_error;
    int new_errno = errno;
    if (new_errno != old_errno) {
        strerror_error = new_errno;
    } else {
        strerror_error = result;
    }
    snprintf(buf, len, "Error %d while retrieving error %d", strerror_error, err);
}

} // namespace

void safe_strerror_r(int err, char* buf, size_t len) {
    if (buf == nullptr || len == 0) {
        return;
    }
    int old_errno = errno;
    HandleStrerrorResult(strerror_r(err, buf, len), err, buf, len, old_errno);
    errno = old_errno;
}

std::string safe_strerror(int err) {
    const int buffer_size = 256;
    char buf[buffer_size];
    safe_strerror_r(err, buf, sizeof(buf));
    return std::string(buf);
}

} // namespace base
