// A non-owning view of characters (a pointer and a length) with the read-only operations of a
// standard string. The viewed text must outlive the piece. Indexing and shrinking are bounds
// checked in every build: a violation is a FATAL failed check, never an out-of-range access.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <string>

#include "base/logging.h"
#include "base/strings/string16.h"
#include "base/strings/string_piece_forward.h"

namespace base {

// The searches are free functions so that the 8-bit piece can use a byte membership table
// while the 16-bit piece compares with every member of the set; the members forward here.
namespace internal {

size_t copy(const StringPiece& self, char* buf, size_t n, size_t pos);
size_t copy(const StringPiece16& self, char16* buf, size_t n, size_t pos);

size_t find(const StringPiece& self, const StringPiece& s, size_t pos);
size_t find(const StringPiece16& self, const StringPiece16& s, size_t pos);
size_t find(const StringPiece& self, char c, size_t pos);
size_t find(const StringPiece16& self, char16 c, size_t pos);

size_t rfind(const StringPiece& self, const StringPiece& s, size_t pos);
size_t rfind(const StringPiece16& self, const StringPiece16& s, size_t pos);
size_t rfind(const StringPiece& self, char c, size_t pos);
size_t rfind(const StringPiece16& self, char16 c, size_t pos);

size_t find_first_of(const StringPiece& self, const StringPiece& s, size_t pos);
size_t find_first_of(const StringPiece16& self, const StringPiece16& s, size_t pos);

size_t find_first_not_of(const StringPiece& self, const StringPiece& s, size_t pos);
size_t find_first_not_of(const StringPiece16& self, const StringPiece16& s, size_t pos);
size_t find_first_not_of(const StringPiece& self, char c, size_t pos);
size_t find_first_not_of(const StringPiece16& self, char16 c, size_t pos);

size_t find_last_of(const StringPiece& self, const StringPiece& s, size_t pos);
size_t find_last_of(const StringPiece16& self, const StringPiece16& s, size_t pos);
size_t find_last_of(const StringPiece& self, char c, size_t pos);
size_t find_last_of(const StringPiece16& self, char16 c, size_t pos);

size_t find_last_not_of(const StringPiece& self, const StringPiece& s, size_t pos);
size_t find_last_not_of(const StringPiece16& self, const StringPiece16& s, size_t pos);
size_t find_last_not_of(const StringPiece16& self, char16 c, size_t pos);
size_t find_last_not_of(const StringPiece& self, char c, size_t pos);

StringPiece substr(const StringPiece& self, size_t pos, size_t n);
StringPiece16 substr(const StringPiece16& self, size_t pos, size_t n);

} // namespace internal

template <typename STRING_TYPE> class BasicStringPiece {
public:
    typedef size_t size_type;
    typedef typename STRING_TYPE::value_type value_type;
    typedef const value_type* pointer;
    typedef const value_type& reference;
    typedef const value_type& const_reference;
    typedef ptrdiff_t difference_type;
    typedef const value_type* const_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    static constexpr size_type npos = static_cast<size_type>(-1);

    constexpr BasicStringPiece() : ptr_(nullptr), length_(0) {}
    BasicStringPiece(const value_type* str) // NOLINT: implicit on purpose
        : ptr_(str), length_(!str ? 0 : STRING_TYPE::traits_type::length(str)) {}
    BasicStringPiece(const STRING_TYPE& str) // NOLINT: implicit on purpose
        : ptr_(str.data()), length_(str.size()) {}
    constexpr BasicStringPiece(const value_type* offset, size_type len) : ptr_(offset), length_(len) {}
    BasicStringPiece(const typename STRING_TYPE::const_iterator& begin, const typename STRING_TYPE::const_iterator& end)
        : ptr_(nullptr), length_(0) {
        CHECK(begin <= end);
        length_ = static_cast<size_type>(end - begin);
        ptr_ = length_ > 0 ? &*begin : nullptr;
    }

    constexpr const value_type* data() const { return ptr_; }
    constexpr size_type size() const { return length_; }
    constexpr size_type length() const { return length_; }
    constexpr bool empty() const { return length_ == 0; }

    value_type operator[](size_type i) const {
        CHECK(i < length_);
        return ptr_[i];
    }

    value_type front() const {
        CHECK_NE(0UL, length_);
        return ptr_[0];
    }

    value_type back() const {
        CHECK_NE(0UL, length_);
        return ptr_[length_ - 1];
    }

    void remove_prefix(size_type n) {
        CHECK(n <= length_);
        ptr_ += n;
        length_ -= n;
    }

    void remove_suffix(size_type n) {
        CHECK(n <= length_);
        length_ -= n;
    }

    int compare(const BasicStringPiece<STRING_TYPE>& x) const {
        int r = wordmemcmp(ptr_, x.ptr_, (length_ < x.length_ ? length_ : x.length_));
        if (r == 0) {
            if (length_ < x.length_) {
                r = -1;
            } else if (length_ > x.length_) {
                r = +1;
            }
        }
        return r;
    }

    STRING_TYPE as_string() const {
        // A piece may hold a null pointer; build the empty string without touching it.
        return empty() ? STRING_TYPE() : STRING_TYPE(data(), size());
    }
    explicit operator STRING_TYPE() const { return as_string(); }

    const_iterator begin() const { return ptr_; }
    const_iterator end() const { return ptr_ + length_; }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(ptr_ + length_); }
    const_reverse_iterator rend() const { return const_reverse_iterator(ptr_); }

    size_type max_size() const { return length_; }
    size_type capacity() const { return length_; }

    static int wordmemcmp(const value_type* p, const value_type* p2, size_type n) {
        if (n == 0) {
            return 0;
        }
        return STRING_TYPE::traits_type::compare(p, p2, n);
    }

    size_type copy(value_type* buf, size_type n, size_type pos = 0) const { return internal::copy(*this, buf, n, pos); }

    bool starts_with(const BasicStringPiece& x) const {
        return ((this->length_ >= x.length_) && (wordmemcmp(this->ptr_, x.ptr_, x.length_) == 0));
    }

    bool ends_with(const BasicStringPiece& x) const {
        return ((this->length_ >= x.length_) &&
                (wordmemcmp(this->ptr_ + (this->length_ - x.length_), x.ptr_, x.length_) == 0));
    }

    size_type find(const BasicStringPiece<STRING_TYPE>& s, size_type pos = 0) const {
        return internal::find(*this, s, pos);
    }
    size_type find(value_type c, size_type pos = 0) const { return internal::find(*this, c, pos); }

    size_type rfind(const BasicStringPiece& s, size_type pos = npos) const { return internal::rfind(*this, s, pos); }
    size_type rfind(value_type c, size_type pos = npos) const { return internal::rfind(*this, c, pos); }

    size_type find_first_of(const BasicStringPiece& s, size_type pos = 0) const {
        return internal::find_first_of(*this, s, pos);
    }
    size_type find_first_of(value_type c, size_type pos = 0) const { return find(c, pos); }

    size_type find_first_not_of(const BasicStringPiece& s, size_type pos = 0) const {
        return internal::find_first_not_of(*this, s, pos);
    }
    size_type find_first_not_of(value_type c, size_type pos = 0) const {
        return internal::find_first_not_of(*this, c, pos);
    }

    size_type find_last_of(const BasicStringPiece& s, size_type pos = npos) const {
        return internal::find_last_of(*this, s, pos);
    }
    size_type find_last_of(value_type c, size_type pos = npos) const { return rfind(c, pos); }

    size_type find_last_not_of(const BasicStringPiece& s, size_type pos = npos) const {
        return internal::find_last_not_of(*this, s, pos);
    }
    size_type find_last_not_of(value_type c, size_type pos = npos) const {
        return internal::find_last_not_of(*this, c, pos);
    }

    BasicStringPiece substr(size_type pos, size_type n = npos) const { return internal::substr(*this, pos, n); }

    // Comparisons are hidden friends so that a standard string or a literal on either side
    // converts to a piece.
    friend bool operator==(const BasicStringPiece& x, const BasicStringPiece& y) {
        return x.size() == y.size() && wordmemcmp(x.data(), y.data(), x.size()) == 0;
    }
    friend bool operator!=(const BasicStringPiece& x, const BasicStringPiece& y) { return !(x == y); }
    friend bool operator<(const BasicStringPiece& x, const BasicStringPiece& y) { return x.compare(y) < 0; }
    friend bool operator>(const BasicStringPiece& x, const BasicStringPiece& y) { return y < x; }
    friend bool operator<=(const BasicStringPiece& x, const BasicStringPiece& y) { return !(x > y); }
    friend bool operator>=(const BasicStringPiece& x, const BasicStringPiece& y) { return !(x < y); }

protected:
    const value_type* ptr_;
    size_type length_;
};

// Writes the piece's bytes unchanged; no terminator is needed.
std::ostream& operator<<(std::ostream& o, const StringPiece& piece);

} // namespace base
