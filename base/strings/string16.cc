#include "base/strings/string16.h"

#include <cstring>

namespace base {

int c16memcmp(const char16* s1, const char16* s2, size_t n) {
    // Unsigned units, so a plain comparison of the values gives the order.
    while (n-- > 0) {
        if (*s1 != *s2) {
            return *s1 < *s2 ? -1 : 1;
        }
        ++s1;
        ++s2;
    }
    return 0;
}

size_t c16len(const char16* s) {
    const char16* s_orig = s;
    while (*s) {
        ++s;
    }
    return static_cast<size_t>(s - s_orig);
}

const char16* c16memchr(const char16* s, char16 c, size_t n) {
    while (n-- > 0) {
        if (*s == c) {
            return s;
        }
        ++s;
    }
    return nullptr;
}

char16* c16memmove(char16* s1, const char16* s2, size_t n) {
    // memmove with a null pointer is undefined even for zero bytes.
    if (n == 0) {
        return s1;
    }
    return static_cast<char16*>(memmove(s1, s2, n * sizeof(char16)));
}

char16* c16memcpy(char16* s1, const char16* s2, size_t n) {
    if (n == 0) {
        return s1;
    }
    return static_cast<char16*>(memcpy(s1, s2, n * sizeof(char16)));
}

char16* c16memset(char16* s, char16 c, size_t n) {
    char16* s_orig = s;
    while (n-- > 0) {
        *s = c;
        ++s;
    }
    return s_orig;
}

} // namespace base
