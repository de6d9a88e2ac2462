// 16-bit code-unit strings and the array functions their character traits rest on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>

namespace base {

// One unsigned 16-bit code unit.
typedef uint16_t char16;

// Compares n units as unsigned values: -1, 0 or 1.
int c16memcmp(const char16* s1, const char16* s2, size_t n);
// Number of units before the first 0 unit.
size_t c16len(const char16* s);
// First of n units equal to c, or null.
const char16* c16memchr(const char16* s, char16 c, size_t n);
// Move (overlap allowed) and copy of n units; both return s1.
char16* c16memmove(char16* s1, const char16* s2, size_t n);
char16* c16memcpy(char16* s1, const char16* s2, size_t n);
// Stores c into n units; returns s.
char16* c16memset(char16* s, char16 c, size_t n);

namespace string16_internals {

struct string16_char_traits {
    typedef char16 char_type;
    typedef int int_type;

    typedef std::streamoff off_type;
    typedef mbstate_t state_type;
    typedef std::fpos<state_type> pos_type;

    static void assign(char_type& c1, const char_type& c2) { c1 = c2; }

    static bool eq(const char_type& c1, const char_type& c2) { return c1 == c2; }
    static bool lt(const char_type& c1, const char_type& c2) { return c1 < c2; }

    static int compare(const char_type* s1, const char_type* s2, size_t n) { return c16memcmp(s1, s2, n); }

    static size_t length(const char_type* s) { return c16len(s); }

    static const char_type* find(const char_type* s, size_t n, const char_type& a) { return c16memchr(s, a, n); }

    static char_type* move(char_type* s1, const char_type* s2, size_t n) { return c16memmove(s1, s2, n); }

    static char_type* copy(char_type* s1, const char_type* s2, size_t n) { return c16memcpy(s1, s2, n); }

    static char_type* assign(char_type* s, size_t n, char_type a) { return c16memset(s, a, n); }

    static int_type not_eof(const int_type& c) { return eq_int_type(c, eof()) ? 0 : c; }

    static char_type to_char_type(const int_type& c) { return static_cast<char_type>(c); }

    static int_type to_int_type(const char_type& c) { return int_type(c); }

    static bool eq_int_type(const int_type& c1, const int_type& c2) { return c1 == c2; }

    static int_type eof() { return static_cast<int_type>(EOF); }
};

} // namespace string16_internals

typedef std::basic_string<char16, string16_internals::string16_char_traits> string16;

} // namespace base
