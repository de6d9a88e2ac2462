#include "Source/Score/LoadIDLists.h"

#include "Source/IO/ENFLoader.h"

#include <algorithm>
#include <cstring>

namespace nv {

bool operator==(CConstLoadIDList a, CConstLoadIDList b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

CLoadIDList& CLoadIDList::operator=(const CLoadIDList& other) {
    if (&other.m_rOwner == &m_rOwner) {
        if (other.m_nList != m_nList) {
            // Both lists live in one buffer, which the assignment may move.
            const std::vector<unsigned> ids(other.begin(), other.end());
            *this = ids;
        }
        return *this;
    }
    assign(other.begin(), other.end());
    return *this;
}

CLoadIDList& CLoadIDList::operator=(std::initializer_list<unsigned> ids) {
    assign(ids.begin(), ids.end());
    return *this;
}

CLoadIDList& CLoadIDList::operator=(const std::vector<unsigned>& ids) {
    assign(ids.data(), ids.data() + ids.size());
    return *this;
}

void CLoadIDList::resize(size_t count, unsigned value) const {
    const size_t kept = size();
    m_rOwner.ResizeList(m_nList, count);
    if (count > kept)
        std::fill(begin() + kept, end(), value);
}

void CLoadIDList::SetAt(size_t i, unsigned id) const {
    if (size() <= i)
        resize(i + 1);
    begin()[i] = id;
}

void CLoadIDList::push_back(unsigned id) const {
    const size_t count = size();
    m_rOwner.ResizeList(m_nList, count + 1);
    begin()[count] = id;
}

void CLoadIDList::assign(size_t count, unsigned id) const {
    m_rOwner.ResizeList(m_nList, count);
    std::fill(begin(), end(), id);
}

void CLoadIDList::assign(const unsigned* first, const unsigned* last) const {
    // Ids from the same buffer would move under the copy when the list is resized.
    const unsigned* words = m_rOwner.m_pWords;
    if (first != last && first >= words && first < words + m_rOwner.m_nCapacity) {
        const std::vector<unsigned> ids(first, last);
        assign(ids.data(), ids.data() + ids.size());
        return;
    }
    m_rOwner.ResizeList(m_nList, static_cast<size_t>(last - first));
    std::copy(first, last, begin());
}

void CLoadIDList::Load(CENFLoader& loader) const {
    // The reader's own list reading, through a buffer that stays allocated between records.
    thread_local std::vector<unsigned> scratch;
    loader.LoadIDList(scratch);
    assign(scratch.data(), scratch.data() + scratch.size());
}

CLoadIDLists::CLoadIDLists(std::initializer_list<std::vector<unsigned>> lists) {
    *this = lists;
}

CLoadIDLists::CLoadIDLists(const CLoadIDLists& other) {
    CopyFrom(other);
}

CLoadIDLists::CLoadIDLists(CLoadIDLists&& other) noexcept {
    *this = std::move(other);
}

CLoadIDLists& CLoadIDLists::operator=(const CLoadIDLists& other) {
    if (this != &other)
        CopyFrom(other);
    return *this;
}

CLoadIDLists& CLoadIDLists::operator=(CLoadIDLists&& other) noexcept {
    if (this == &other)
        return *this;
    Release();
    if (other.IsInline()) {
        std::memcpy(m_Inline, other.m_Inline, sizeof m_Inline);
        m_pWords = m_Inline;
        m_nCapacity = kInlineWords;
    } else {
        m_pWords = other.m_pWords;
        m_nCapacity = other.m_nCapacity;
        other.m_pWords = other.m_Inline;
        other.m_nCapacity = kInlineWords;
    }
    m_nLists = other.m_nLists;
    other.m_nLists = 0;
    return *this;
}

CLoadIDLists& CLoadIDLists::operator=(std::initializer_list<std::vector<unsigned>> lists) {
    resize(0);
    resize(lists.size());
    size_t list = 0;
    for (const std::vector<unsigned>& ids : lists)
        (*this)[list++] = ids;
    return *this;
}

CLoadIDLists::~CLoadIDLists() {
    Release();
}

void CLoadIDLists::resize(size_t count) {
    const size_t lists = m_nLists;
    if (count == lists)
        return;
    const size_t total = TotalIds();
    if (count > lists) {
        Reserve(count + total);
        // The ids move up behind the new end offsets; the new lists end where the ids end. Every record's object
        // shapes its lists while it has none with ids yet: then nothing moves.
        if (total > 0)
            std::memmove(m_pWords + count, m_pWords + lists, total * sizeof(unsigned));
        for (size_t list = lists; list < count; ++list)
            m_pWords[list] = static_cast<unsigned>(total);
    } else {
        // The ids of the lists that stay move down over the end offsets of those that go.
        const size_t kept = count == 0 ? 0 : m_pWords[count - 1];
        std::memmove(m_pWords + count, m_pWords + lists, kept * sizeof(unsigned));
    }
    m_nLists = static_cast<uint32_t>(count);
}

void CLoadIDLists::assign(size_t count, const std::vector<unsigned>& ids) {
    resize(0);
    resize(count);
    for (size_t list = 0; list < count; ++list)
        (*this)[list] = ids;
}

void CLoadIDLists::push_back(const std::vector<unsigned>& ids) {
    resize(m_nLists + 1u);
    (*this)[m_nLists - 1u] = ids;
}

void CLoadIDLists::Prepare(size_t count, std::initializer_list<std::pair<size_t, size_t>> sizes) {
    resize(count);
    for (const auto& [list, length] : sizes)
        (*this)[list].resize(length);
}

unsigned CLoadIDLists::IdAt(size_t list, size_t i) const {
    if (list >= size())
        return 0;
    const CConstLoadIDList ids = (*this)[list];
    return i < ids.size() ? ids[i] : 0;
}

bool operator==(const CLoadIDLists& a, const CLoadIDLists& b) {
    if (a.size() != b.size())
        return false;
    for (size_t list = 0; list < a.size(); ++list)
        if (!(a[list] == b[list]))
            return false;
    return true;
}

void CLoadIDLists::ResizeList(size_t list, size_t count) {
    const size_t begin = Begin(list);
    const size_t end = End(list);
    const size_t size = end - begin;
    if (count == size)
        return;
    const size_t total = TotalIds();
    if (end == total && m_nLists + begin + count <= m_nCapacity) {
        // No ids behind this list, as while a record class shapes its lists first to last: the lists behind are
        // empty and all end where this one now ends, and nothing moves.
        unsigned* ids = Ids();
        for (size_t i = end; i < begin + count; ++i)
            ids[i] = 0;
        for (size_t later = list; later < m_nLists; ++later)
            m_pWords[later] = static_cast<unsigned>(begin + count);
        return;
    }
    Reserve(m_nLists + total - size + count);
    unsigned* ids = Ids();
    // The lists behind this one move to make room or to close the gap; a record class shapes its lists first to
    // last, so while an object loads there are mostly none with ids.
    if (end < total)
        std::memmove(ids + begin + count, ids + end, (total - end) * sizeof(unsigned));
    if (count > size)
        std::fill(ids + end, ids + begin + count, 0u);
    for (size_t later = list; later < m_nLists; ++later)
        m_pWords[later] = static_cast<unsigned>(m_pWords[later] + count - size);
}

void CLoadIDLists::Reserve(size_t words) {
    if (words <= m_nCapacity)
        return;
    const size_t capacity = std::max<size_t>(words, size_t(m_nCapacity) * 2);
    unsigned* grown = new unsigned[capacity];
    std::memcpy(grown, m_pWords, (m_nLists + TotalIds()) * sizeof(unsigned));
    Release();
    m_pWords = grown;
    m_nCapacity = static_cast<uint32_t>(capacity);
}

void CLoadIDLists::CopyFrom(const CLoadIDLists& other) {
    const size_t words = other.m_nLists + other.TotalIds();
    m_nLists = 0;
    Reserve(words);
    std::memcpy(m_pWords, other.m_pWords, words * sizeof(unsigned));
    m_nLists = other.m_nLists;
}

void CLoadIDLists::Release() {
    if (!IsInline())
        delete[] m_pWords;
    m_pWords = m_Inline;
    m_nCapacity = kInlineWords;
}

} // namespace nv
