/*
 * Implements searching, copying, slicing and streaming for 8-bit and 16-bit string pieces. Most
 * overloads in internal forward to templates shared by both widths, while searches for a set of
 * characters are written per width: a lookup table for bytes, nested loops for 16-bit units.
 * Positions count units from the start of self, and a failed search gives npos. Backward scans
 * clamp pos to the last unit and walk down to index 0.
 */
#include "base/strings/string_piece.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>

namespace base {

// write takes a length, so the text needs no terminating NUL and embedded NULs are output too.
std::ostream& operator<<(std::ostream& o, const StringPiece& piece) {
    if (!piece.empty()) {
        o.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
    return o;
}

namespace internal {

namespace {

// A byte membership table of a set, built on the stack once per search.
inline void BuildLookupTable(const StringPiece& characters_wanted, bool* table) {
    // The table must have UCHAR_MAX + 1 entries. The cast to unsigned char keeps bytes above 127
    // from becoming negative indexes where char is signed.
    const size_t length = characters_wanted.length();
    const char* const data = characters_wanted.data();
    for (size_t i = 0; i < length; ++i) {
        table[static_cast<unsigned char>(data[i])] = true;
    }
}

// Returns the number of units copied, at most n; pos equal to the size is allowed and gives 0. No
// terminator is added, so the caller has to use the returned count. buf needs room for that many
// units and must not overlap the source.
template <typename STR>
size_t copyT(const BasicStringPiece<STR>& self, typename STR::value_type* buf, size_t n, size_t pos) {
    // A start beyond the end would read outside the viewed text.
    CHECK(pos <= self.size());
    size_t ret = std::min(self.size() - pos, n);
    if (ret > 0) {
        STR::traits_type::copy(buf, self.data() + pos, ret);
    }
    return ret;
}

template <typename STR> size_t findT(const BasicStringPiece<STR>& self, const BasicStringPiece<STR>& s, size_t pos) {
    if (pos > self.size()) {
        return BasicStringPiece<STR>::npos;
    }
    typename BasicStringPiece<STR>::const_iterator result =
        std::search(self.begin() + pos, self.end(), s.begin(), s.end());
    // std::search returns the end when nothing matches, which the length test turns into npos: for
    // "x" in "abc", 3 + 1 > 3. An empty s matches at pos itself.
    const size_t xpos = static_cast<size_t>(result - self.begin());
    return xpos + s.size() <= self.size() ? xpos : BasicStringPiece<STR>::npos;
}

template <typename STR> size_t findT(const BasicStringPiece<STR>& self, typename STR::value_type c, size_t pos) {
    if (pos >= self.size()) {
        return BasicStringPiece<STR>::npos;
    }
    typename BasicStringPiece<STR>::const_iterator result = std::find(self.begin() + pos, self.end(), c);
    return result != self.end() ? static_cast<size_t>(result - self.begin()) : BasicStringPiece<STR>::npos;
}

template <typename STR> size_t rfindT(const BasicStringPiece<STR>& self, const BasicStringPiece<STR>& s, size_t pos) {
    if (self.size() < s.size()) {
        return BasicStringPiece<STR>::npos;
    }
    // std::find_end returns last for an empty s, which the final test would take for no match, so
    // that case is answered here.
    if (s.empty()) {
        return std::min(self.size(), pos);
    }
    // last is the end of the latest match allowed to start at or before pos. For "abc" in
    // "abcabc", pos 2 gives 2 + 3 = 5, so only "abcab" is searched and the result is 0; pos 4 is
    // capped to 3 and finds 3.
    typename BasicStringPiece<STR>::const_iterator last =
        self.begin() + std::min(self.size() - s.size(), pos) + s.size();
    typename BasicStringPiece<STR>::const_iterator result = std::find_end(self.begin(), last, s.begin(), s.end());
    return result != last ? static_cast<size_t>(result - self.begin()) : BasicStringPiece<STR>::npos;
}

template <typename STR> size_t rfindT(const BasicStringPiece<STR>& self, typename STR::value_type c, size_t pos) {
    if (self.size() == 0) {
        return BasicStringPiece<STR>::npos;
    }
    // The loop has no condition because an unsigned i can never drop below 0; the break at 0 stops
    // --i from wrapping to a huge index. An empty self is excluded first, as size() - 1 would wrap
    // too.
    for (size_t i = std::min(pos, self.size() - 1);; --i) {
        if (self.data()[i] == c) {
            return i;
        }
        if (i == 0) {
            break;
        }
    }
    return BasicStringPiece<STR>::npos;
}

template <typename STR>
size_t find_first_not_ofT(const BasicStringPiece<STR>& self, typename STR::value_type c, size_t pos) {
    if (self.size() == 0) {
        return BasicStringPiece<STR>::npos;
    }
    for (; pos < self.size(); ++pos) {
        if (self.data()[pos] != c) {
            return pos;
        }
    }
    return BasicStringPiece<STR>::npos;
}

template <typename STR>
size_t find_last_not_ofT(const BasicStringPiece<STR>& self, typename STR::value_type c, size_t pos) {
    if (self.size() == 0) {
        return BasicStringPiece<STR>::npos;
    }
    // Same walk as in rfindT with the test inverted: for "ab--", '-' and pos npos it starts at 3
    // and returns 1.
    for (size_t i = std::min(pos, self.size() - 1);; --i) {
        if (self.data()[i] != c) {
            return i;
        }
        if (i == 0) {
            break;
        }
    }
    return BasicStringPiece<STR>::npos;
}

template <typename STR> BasicStringPiece<STR> substrT(const BasicStringPiece<STR>& self, size_t pos, size_t n) {
    // Out-of-range arguments are trimmed: on "hello", pos 3 with n 10 gives "lo", and pos 9 gives
    // an empty piece at the end.
    if (pos > self.size()) {
        pos = self.size();
    }
    // Comparing with the remaining length avoids computing pos + n, which could overflow when n is
    // npos.
    if (n > self.size() - pos) {
        n = self.size() - pos;
    }
    return BasicStringPiece<STR>(self.data() + pos, n);
}

} // namespace

size_t copy(const StringPiece& self, char* buf, size_t n, size_t pos) {
    return copyT(self, buf, n, pos);
}

size_t copy(const StringPiece16& self, char16* buf, size_t n, size_t pos) {
    return copyT(self, buf, n, pos);
}

size_t find(const StringPiece& self, const StringPiece& s, size_t pos) {
    return findT(self, s, pos);
}

size_t find(const StringPiece16& self, const StringPiece16& s, size_t pos) {
    return findT(self, s, pos);
}

size_t find(const StringPiece& self, char c, size_t pos) {
    return findT(self, c, pos);
}

size_t find(const StringPiece16& self, char16 c, size_t pos) {
    return findT(self, c, pos);
}

size_t rfind(const StringPiece& self, const StringPiece& s, size_t pos) {
    return rfindT(self, s, pos);
}

size_t rfind(const StringPiece16& self, const StringPiece16& s, size_t pos) {
    return rfindT(self, s, pos);
}

size_t rfind(const StringPiece& self, char c, size_t pos) {
    return rfindT(self, c, pos);
}

size_t rfind(const StringPiece16& self, char16 c, size_t pos) {
    return rfindT(self, c, pos);
}

// Building the table first makes the cost grow with the sum of the two lengths instead of their
// product.
size_t find_first_of(const StringPiece& self, const StringPiece& s, size_t pos) {
    if (self.size() == 0 || s.size() == 0) {
        return StringPiece::npos;
    }
    // A single character needs no table.
    if (s.size() == 1) {
        return find(self, s.data()[0], pos);
    }
    // The initializer sets all entries to false, which the search depends on, since
    // BuildLookupTable writes only true.
    bool lookup[UCHAR_MAX + 1] = {false};
    BuildLookupTable(s, lookup);
    for (size_t i = pos; i < self.size(); ++i) {
        if (lookup[static_cast<unsigned char>(self.data()[i])]) {
            return i;
        }
    }
    return StringPiece::npos;
}

size_t find_first_of(const StringPiece16& self, const StringPiece16& s, size_t pos) {
    for (size_t self_i = pos; self_i < self.size(); ++self_i) {
        for (size_t s_i = 0; s_i < s.size(); ++s_i) {
            if (self.data()[self_i] == s.data()[s_i]) {
                return self_i;
            }
        }
    }
    return StringPiece16::npos;
}

size_t find_first_not_of(const StringPiece& self, const StringPiece& s, size_t pos) {
    if (self.size() == 0) {
        return StringPiece::npos;
    }
    if (s.size() == 0) {
        return 0;
    }
    if (s.size() == 1) {
        return find_first_not_ofT(self, s.data()[0], pos);
    }
    bool lookup[UCHAR_MAX + 1] = {false};
    BuildLookupTable(s, lookup);
    for (size_t i = pos; i < self.size(); ++i) {
        if (!lookup[static_cast<unsigned char>(self.data()[i])]) {
            return i;
        }
    }
    return StringPiece::npos;
}

size_t find_first_not_of(const StringPiece16& self, const StringPiece16& s, size_t pos) {
    if (self.size() == 0) {
        return StringPiece16::npos;
    }
    for (size_t self_i = pos; self_i < self.size(); ++self_i) {
        // Reset for each unit of self; a unit that no element of s matches is the answer.
        bool found = false;
        for (size_t s_i = 0; s_i < s.size(); ++s_i) {
            if (self.data()[self_i] == s.data()[s_i]) {
                found = true;
                break;
            }
        }
        if (!found) {
            return self_i;
        }
    }
    return StringPiece16::npos;
}

size_t find_first_not_of(const StringPiece& self, char c, size_t pos) {
    return find_first_not_ofT(self, c, pos);
}

size_t find_first_not_of(const StringPiece16& self, char16 c, size_t pos) {
    return find_first_not_ofT(self, c, pos);
}

size_t find_last_of(const StringPiece& self, const StringPiece& s, size_t pos) {
    // Besides answering the empty set, this keeps size() - 1 below from wrapping for an empty
    // self.
    if (self.size() == 0 || s.size() == 0) {
        return StringPiece::npos;
    }
    if (s.size() == 1) {
        return rfind(self, s.data()[0], pos);
    }
    bool lookup[UCHAR_MAX + 1] = {false};
    BuildLookupTable(s, lookup);
    for (size_t i = std::min(pos, self.size() - 1);; --i) {
        if (lookup[static_cast<unsigned char>(self.data()[i])]) {
            return i;
        }
        if (i == 0) {
            break;
        }
    }
    return StringPiece::npos;
}

size_t find_last_of(const StringPiece16& self, const StringPiece16& s, size_t pos) {
    if (self.size() == 0) {
        return StringPiece16::npos;
    }
    for (size_t self_i = std::min(pos, self.size() - 1);; --self_i) {
        for (size_t s_i = 0; s_i < s.size(); ++s_i) {
            if (self.data()[self_i] == s.data()[s_i]) {
                return self_i;
            }
        }
        if (self_i == 0) {
            break;
        }
    }
    return StringPiece16::npos;
}

size_t find_last_of(const StringPiece& self, char c, size_t pos) {
    return rfindT(self, c, pos);
}

size_t find_last_of(const StringPiece16& self, char16 c, size_t pos) {
    return rfindT(self, c, pos);
}

size_t find_last_not_of(const StringPiece& self, const StringPiece& s, size_t pos) {
    if (self.size() == 0) {
        return StringPiece::npos;
    }
    size_t i = std::min(pos, self.size() - 1);
    // Every character lies outside an empty set, so the highest index examined is already the
    // answer.
    if (s.size() == 0) {
        return i;
    }
    if (s.size() == 1) {
        return find_last_not_ofT(self, s.data()[0], pos);
    }
    bool lookup[UCHAR_MAX + 1] = {false};
    BuildLookupTable(s, lookup);
    // For "a,b,;" with s ",;" and pos npos, i starts at 4, passes ';' and ',' and stops at 2.
    for (;; --i) {
        if (!lookup[static_cast<unsigned char>(self.data()[i])]) {
            return i;
        }
        if (i == 0) {
            break;
        }
    }
    return StringPiece::npos;
}

size_t find_last_not_of(const StringPiece16& self, const StringPiece16& s, size_t pos) {
    if (self.size() == 0) {
        return StringPiece16::npos;
    }
    // With an empty s the inner loop makes no pass, so found stays false and the clamped start
    // index is returned.
    for (size_t self_i = std::min(pos, self.size() - 1);; --self_i) {
        bool found = false;
        for (size_t s_i = 0; s_i < s.size(); ++s_i) {
            if (self.data()[self_i] == s.data()[s_i]) {
                found = true;
                break;
            }
        }
        if (!found) {
            return self_i;
        }
        if (self_i == 0) {
            break;
        }
    }
    return StringPiece16::npos;
}

size_t find_last_not_of(const StringPiece& self, char c, size_t pos) {
    return find_last_not_ofT(self, c, pos);
}

size_t find_last_not_of(const StringPiece16& self, char16 c, size_t pos) {
    return find_last_not_ofT(self, c, pos);
}

// Accepts any pos, in contrast to copy, whose CHECK rejects one past the end.
StringPiece substr(const StringPiece& self, size_t pos, size_t n) {
    return substrT(self, pos, n);
}

StringPiece16 substr(const StringPiece16& self, size_t pos, size_t n) {
    return substrT(self, pos, n);
}

} // namespace internal
} // namespace base
