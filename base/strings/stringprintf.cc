/*
 * Formats printf-style text into standard strings. Every entry point ends in StringAppendV, which
 * tries a stack buffer first and turns to heap buffers when the text does not fit. Text reaches
 * dst only after a pass that held all of it, so a truncated result is never appended.
 */
#include "base/strings/stringprintf.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace base {

namespace {

// Larger results are refused rather than allocated.
constexpr size_t kMaxFormattedSize = 32 * 1024 * 1024;

} // namespace

void StringAppendV(std::string* dst, const char* format, va_list ap) {
    int saved_errno = errno;
    // Cleared so that a value left by an earlier call is not taken for a formatting error below.
    errno = 0;

    char stack_buf[1024];
    // vsnprintf uses up the list it is given, so each attempt works on a fresh copy and ap stays
    // usable.
    va_list ap_copy;
    va_copy(ap_copy, ap);
    int result = vsnprintf(stack_buf, sizeof(stack_buf), format, ap_copy);
    va_end(ap_copy);

    if (result >= 0 && static_cast<size_t>(result) < sizeof(stack_buf)) {
        dst->append(stack_buf, static_cast<size_t>(result));
        errno = saved_errno;
        return;
    }

    // Grow until the text fits.
    size_t mem_length = sizeof(stack_buf);
    while (true) {
        if (result < 0) {
            if (errno != 0 && errno != EOVERFLOW) {
                break; // A real formatting error, not a short buffer.
            }
            // No length is known here, so the size doubles: 1024, 2048, 4096, up to the limit.
            mem_length *= 2;
        } else {
            // The returned length excludes the terminator: 1500 characters need 1501 bytes.
            mem_length = static_cast<size_t>(result) + 1;
        }

        if (mem_length > kMaxFormattedSize) {
            break;
        }

        std::vector<char> mem_buf(mem_length);
        va_copy(ap_copy, ap);
        result = vsnprintf(&mem_buf[0], mem_length, format, ap_copy);
        va_end(ap_copy);

        if (result >= 0 && static_cast<size_t>(result) < mem_length) {
            dst->append(&mem_buf[0], static_cast<size_t>(result));
            break;
        }
    }
    errno = saved_errno;
}

std::string StringPrintV(const char* format, va_list ap) {
    std::string result;
    StringAppendV(&result, format, ap);
    return result;
}

std::string StringPrintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string result;
    StringAppendV(&result, format, ap);
    va_end(ap);
    return result;
}

const std::string& SStringPrintf(std::string* dst, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    dst->clear();
    StringAppendV(dst, format, ap);
    va_end(ap);
    return *dst;
}

void StringAppendF(std::string* dst, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    StringAppendV(dst, format, ap);
    va_end(ap);
}

} // namespace base
