// The ids that a score object's record names, parked until the objects they name are loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace nv {

class CENFLoader;
class CLoadIDLists;

// One parked list, read-only: a view into its object's lists, valid until those lists change.
class CConstLoadIDList {
public:
    using value_type = unsigned;
    using const_iterator = const unsigned*;
    using iterator = const unsigned*;

    CConstLoadIDList() = default;
    CConstLoadIDList(const unsigned* begin, const unsigned* end) : m_pBegin(begin), m_pEnd(end) {}

    size_t size() const { return static_cast<size_t>(m_pEnd - m_pBegin); }
    bool empty() const { return m_pBegin == m_pEnd; }
    unsigned operator[](size_t i) const { return m_pBegin[i]; }
    const unsigned* begin() const { return m_pBegin; }
    const unsigned* end() const { return m_pEnd; }

    friend bool operator==(CConstLoadIDList a, CConstLoadIDList b);
    friend bool operator==(CConstLoadIDList a, const std::vector<unsigned>& b) {
        return a == CConstLoadIDList(b.data(), b.data() + b.size());
    }

private:
    const unsigned* m_pBegin = nullptr;
    const unsigned* m_pEnd = nullptr;
};

// One parked list of an object, to read and change like a std::vector<unsigned>. It names the list by its number,
// so it stays usable while other lists of the object grow; pointers and references into it do not.
class CLoadIDList {
public:
    using value_type = unsigned;
    using const_iterator = const unsigned*;
    using iterator = unsigned*;

    CLoadIDList(CLoadIDLists& owner, size_t list) : m_rOwner(owner), m_nList(list) {}
    CLoadIDList(const CLoadIDList& other) = default;
    // Assigning to a list replaces its ids (the list, not the view, is what a view stands for).
    CLoadIDList& operator=(const CLoadIDList& other);
    CLoadIDList& operator=(std::initializer_list<unsigned> ids);
    CLoadIDList& operator=(const std::vector<unsigned>& ids);

    // Inline below: every field of every record is read through them while a score opens.
    size_t size() const;
    bool empty() const { return size() == 0; }
    unsigned& operator[](size_t i) const { return begin()[i]; }
    unsigned* begin() const;
    unsigned* end() const { return begin() + size(); }

    // New entries are 0, or value. Inline below for the common call that changes nothing: the record classes
    // clear and shape lists that are already as asked.
    void resize(size_t count) const;
    void resize(size_t count, unsigned value) const;
    void clear() const { resize(0); }
    void push_back(unsigned id) const;
    void assign(size_t count, unsigned id) const;
    void assign(const unsigned* first, const unsigned* last) const;
    // Entry i := id, the list first lengthened to hold it when it is shorter (new entries 0).
    void SetAt(size_t i, unsigned id) const;

    // Reads a counted id list (CENFLoader::LoadIDList) into this list.
    void Load(CENFLoader& loader) const;

    operator CConstLoadIDList() const { return CConstLoadIDList(begin(), end()); }
    friend bool operator==(const CLoadIDList& a, const CLoadIDList& b) {
        return CConstLoadIDList(a) == CConstLoadIDList(b);
    }
    friend bool operator==(const CLoadIDList& a, const std::vector<unsigned>& b) { return CConstLoadIDList(a) == b; }

private:
    CLoadIDLists& m_rOwner;
    size_t m_nList;
};

// The parked id lists of one object, numbered from 0, with the interface of a vector of vectors. All lists share
// one buffer, which lives inside the object while it is small: the lists of most symbols need no allocation.
class CLoadIDLists {
public:
    CLoadIDLists() = default;
    CLoadIDLists(std::initializer_list<std::vector<unsigned>> lists);
    CLoadIDLists(const CLoadIDLists& other);
    CLoadIDLists(CLoadIDLists&& other) noexcept;
    CLoadIDLists& operator=(const CLoadIDLists& other);
    CLoadIDLists& operator=(CLoadIDLists&& other) noexcept;
    CLoadIDLists& operator=(std::initializer_list<std::vector<unsigned>> lists);
    ~CLoadIDLists();

    // Walks the lists in order, as read-only views.
    class const_iterator {
    public:
        using value_type = CConstLoadIDList;
        using difference_type = std::ptrdiff_t;

        const_iterator(const CLoadIDLists* lists, size_t list) : m_pLists(lists), m_nList(list) {}
        CConstLoadIDList operator*() const { return (*m_pLists)[m_nList]; }
        const_iterator& operator++() {
            ++m_nList;
            return *this;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        const CLoadIDLists* m_pLists;
        size_t m_nList;
    };

    size_t size() const { return m_nLists; }
    bool empty() const { return m_nLists == 0; }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_nLists); }
    CLoadIDList operator[](size_t list) { return CLoadIDList(*this, list); }
    CConstLoadIDList operator[](size_t list) const { return CConstLoadIDList(Ids() + Begin(list), Ids() + End(list)); }

    // New lists are empty; lists cut off go with their ids.
    void resize(size_t count);
    void clear() { resize(0); }
    void assign(size_t count, const std::vector<unsigned>& ids);
    void push_back(const std::vector<unsigned>& ids);
    // The shape that a record class gives its lists before they are read: exactly count lists (as resize), then
    // each (list, size) pair gives that list its size (ids it keeps stay, new ones are 0).
    void Prepare(size_t count, std::initializer_list<std::pair<size_t, size_t>> sizes);
    // Entry i of list `list`; 0 when there is no such list or entry.
    unsigned IdAt(size_t list, size_t i) const;

    friend bool operator==(const CLoadIDLists& a, const CLoadIDLists& b);

private:
    friend class CLoadIDList;

    // Words of the buffer kept inside the object: the end offsets of three lists and room for a few ids.
    static constexpr uint32_t kInlineWords = 12;

    // The buffer holds the end offset of every list (into the ids), then the ids of all lists one after another.
    unsigned* Ids() { return m_pWords + m_nLists; }
    const unsigned* Ids() const { return m_pWords + m_nLists; }
    size_t Begin(size_t list) const { return list == 0 ? 0 : m_pWords[list - 1]; }
    size_t End(size_t list) const { return m_pWords[list]; }
    size_t TotalIds() const { return m_nLists == 0 ? 0 : m_pWords[m_nLists - 1]; }
    // Gives list `list` count entries: ids it keeps stay, new ones are 0.
    void ResizeList(size_t list, size_t count);
    void Reserve(size_t words);
    bool IsInline() const { return m_pWords == m_Inline; }
    void CopyFrom(const CLoadIDLists& other);
    void Release();

    unsigned* m_pWords = m_Inline;
    uint32_t m_nLists = 0;
    uint32_t m_nCapacity = kInlineWords;
    unsigned m_Inline[kInlineWords] = {};
};

inline size_t CLoadIDList::size() const {
    return m_rOwner.End(m_nList) - m_rOwner.Begin(m_nList);
}

inline unsigned* CLoadIDList::begin() const {
    return m_rOwner.Ids() + m_rOwner.Begin(m_nList);
}

inline void CLoadIDList::resize(size_t count) const {
    if (count != size())
        m_rOwner.ResizeList(m_nList, count);
}

} // namespace nv
