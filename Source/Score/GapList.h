// A list of values with the interface of the vectors it replaces, for lists that edits grow and shrink in one
// place again and again: a part's bars, a row's measure slots, a time signature's bars.
//
// The storage keeps a gap of unused entries where the last insertion or removal was. An insertion or removal
// moves only the entries between the gap and its place, so a run of them at one place (a hundred bars put into
// the middle of a long part) costs the same per entry in a long list as in a short one, where a vector would
// move every entry after the place each time. Reading stays a single index away: entries before the gap stand
// at their index, those after it at their index plus the gap's length.
//
// Entries in the gap hold T(), and nothing reads them. Iterators are a list and an index: they stay valid while
// the list keeps its length, whatever moves in its storage.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace nv {

template <class T> class CGapList {
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;

    template <bool Const> class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using List = std::conditional_t<Const, const CGapList, CGapList>;

        Iterator() = default;
        Iterator(List* list, difference_type index) : m_pList(list), m_nIndex(index) {}
        // A list's iterator goes where its const iterator goes.
        template <bool OtherConst, class = std::enable_if_t<Const && !OtherConst>>
        Iterator(const Iterator<OtherConst>& other) : m_pList(other.m_pList), m_nIndex(other.m_nIndex) {}

        reference operator*() const { return (*m_pList)[static_cast<size_type>(m_nIndex)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iterator& operator++() { return ++m_nIndex, *this; }
        Iterator operator++(int) { return Iterator(m_pList, m_nIndex++); }
        Iterator& operator--() { return --m_nIndex, *this; }
        Iterator operator--(int) { return Iterator(m_pList, m_nIndex--); }
        Iterator& operator+=(difference_type n) { return m_nIndex += n, *this; }
        Iterator& operator-=(difference_type n) { return m_nIndex -= n, *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.m_nIndex - b.m_nIndex; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_nIndex == b.m_nIndex; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.m_nIndex <=> b.m_nIndex; }

        difference_type Index() const { return m_nIndex; }

    private:
        template <bool> friend class Iterator;
        List* m_pList = nullptr;
        difference_type m_nIndex = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    CGapList() = default;
    CGapList(size_type count, const T& value) : m_Data(count, value) {}
    CGapList(std::initializer_list<T> values) : m_Data(values) {}

    size_type size() const { return m_Data.size() - m_nGapLength; }
    bool empty() const { return size() == 0; }

    T& operator[](size_type i) { return m_Data[Slot(i)]; }
    const T& operator[](size_type i) const { return m_Data[Slot(i)]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size() - 1]; }
    const T& back() const { return (*this)[size() - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, static_cast<difference_type>(size())); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, static_cast<difference_type>(size())); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    std::reverse_iterator<iterator> rbegin() { return std::reverse_iterator<iterator>(end()); }
    std::reverse_iterator<iterator> rend() { return std::reverse_iterator<iterator>(begin()); }
    std::reverse_iterator<const_iterator> rbegin() const { return std::reverse_iterator<const_iterator>(end()); }
    std::reverse_iterator<const_iterator> rend() const { return std::reverse_iterator<const_iterator>(begin()); }

    // Count copies of value before position (an index up to size()); answers an iterator to the first.
    iterator insert(const_iterator position, size_type count, const T& value) {
        const auto at = static_cast<size_type>(position.Index());
        if (count == 0)
            return iterator(this, position.Index());
        if (m_nGapLength < count)
            Widen(at, count);
        else
            MoveGapTo(at);
        std::fill_n(m_Data.begin() + static_cast<difference_type>(at), count, value);
        m_nGapStart = at + count;
        m_nGapLength -= count;
        return iterator(this, position.Index());
    }
    iterator insert(const_iterator position, const T& value) { return insert(position, 1, value); }
    void push_back(const T& value) { insert(end(), 1, value); }

    // Takes the entries [first, last) out; answers an iterator to the entry that followed them.
    iterator erase(const_iterator first, const_iterator last) {
        const auto from = static_cast<size_type>(first.Index());
        const auto to = static_cast<size_type>(last.Index());
        if (from < to) {
            MoveGapTo(to);
            std::fill(m_Data.begin() + static_cast<difference_type>(from),
                      m_Data.begin() + static_cast<difference_type>(to), T());
            m_nGapStart = from;
            m_nGapLength += to - from;
        }
        return iterator(this, first.Index());
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }

    void resize(size_type count, const T& value = T()) {
        if (count < size())
            erase(begin() + static_cast<difference_type>(count), end());
        else
            insert(end(), count - size(), value);
    }
    void clear() {
        m_Data.clear();
        m_nGapStart = 0;
        m_nGapLength = 0;
    }
    template <class Input> void assign(Input first, Input last) {
        clear();
        m_Data.assign(first, last);
    }
    void assign(size_type count, const T& value) {
        clear();
        m_Data.assign(count, value);
    }
    // Entries in order, as a vector of their own (also where a vector of them is asked for).
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }
    operator std::vector<T>() const { return ToVector(); }
    friend bool operator==(const CGapList& a, const CGapList& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const CGapList& a, const std::vector<T>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    size_type Slot(size_type i) const { return i < m_nGapStart ? i : i + m_nGapLength; }

    // The entries between the gap and its new start cross it; the places they leave join the gap.
    void MoveGapTo(size_type at) {
        const auto data = m_Data.begin();
        const auto gap = static_cast<difference_type>(m_nGapLength);
        const auto start = static_cast<difference_type>(m_nGapStart);
        const auto to = static_cast<difference_type>(at);
        if (to < start) {
            std::move_backward(data + to, data + start, data + start + gap);
            std::fill(data + to, data + to + std::min(start - to, gap), T());
        } else if (to > start) {
            std::move(data + start + gap, data + to + gap, data + start);
            std::fill(data + std::max(to, start + gap), data + to + gap, T());
        }
        m_nGapStart = at;
    }

    // A gap too short for count entries at `at` is made anew there, with room for an eighth of the list more:
    // the list is copied once per that many insertions, not once per insertion.
    void Widen(size_type at, size_type count) {
        const size_type length = size();
        const size_type gap = count + std::max<size_type>(kMinGap, length / 8);
        std::vector<T> data;
        data.reserve(length + gap);
        for (size_type i = 0; i < at; ++i)
            data.push_back(std::move((*this)[i]));
        data.resize(at + gap);
        for (size_type i = at; i < length; ++i)
            data.push_back(std::move((*this)[i]));
        m_Data = std::move(data);
        m_nGapStart = at;
        m_nGapLength = gap;
    }

    static constexpr size_type kMinGap = 16;
    std::vector<T> m_Data;
    size_type m_nGapStart = 0;
    size_type m_nGapLength = 0;
};

} // namespace nv
