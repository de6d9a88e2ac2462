// The members a symbol shared by many others keeps: the measures a key signature, a clef or a dynamic mark
// governs, the vertical events under a clef or a mark. Each member is listed once, and a run kept in the order of
// a key (the bar index) stays in order as members join, without the whole run being sorted again.
//
// Runs are built member by member while a score opens or a row's clefs, keys and dynamics are worked out again,
// mostly at their ends: finding a member, joining at either end or near the end, and leaving cost no walk of the
// run, so that opening a long score stays linear in its length.
#pragma once

#include <iterator>
#include <list>
#include <unordered_map>

namespace nv {

template <class T> class COrderedRun {
public:
    using List = std::list<T*>;

    const List& Items() const { return m_Items; }
    bool empty() const { return m_Items.empty(); }
    size_t size() const { return m_Items.size(); }
    T* front() const { return m_Items.empty() ? nullptr : m_Items.front(); }
    T* back() const { return m_Items.empty() ? nullptr : m_Items.back(); }
    bool Contains(const T* item) const { return m_Places.count(item) != 0; }

    // Each answers false, changing nothing, when the item is already a member.
    bool Append(T* item) { return Place(m_Items.end(), item); }
    bool Prepend(T* item) { return Place(m_Items.begin(), item); }
    // Where a stable sort by key of the members with the item appended puts it, provided the members are in
    // order: after the last member whose key is not greater. The walk starts at the end, where runs grow.
    template <class Key> bool InsertInOrder(T* item, Key key) {
        if (Contains(item))
            return false;
        const auto k = key(item);
        auto at = m_Items.end();
        while (at != m_Items.begin() && key(*std::prev(at)) > k)
            --at;
        return Place(at, item);
    }

    // The same, given the member that may stand right before the item's place (the measure before it in its
    // row): when it does, the item joins after it without a walk, so that a bar inserted in the middle of a long
    // row costs no more than one at its end. Otherwise as InsertInOrder.
    template <class Key> bool InsertInOrderAfter(T* item, const T* before, Key key) {
        if (Contains(item))
            return false;
        const auto place = before ? m_Places.find(before) : m_Places.end();
        if (place != m_Places.end()) {
            const auto k = key(item);
            const auto next = std::next(place->second);
            if (!(key(*place->second) > k) && (next == m_Items.end() || key(*next) > k))
                return Place(next, item);
        }
        return InsertInOrder(item, key);
    }

    // False when the item is not a member.
    bool Remove(const T* item) {
        const auto place = m_Places.find(item);
        if (place == m_Places.end())
            return false;
        m_Items.erase(place->second);
        m_Places.erase(place);
        return true;
    }
    void Clear() {
        m_Items.clear();
        m_Places.clear();
    }

    // A stable sort by key; members keep their places (list nodes are relinked, not copied).
    template <class Key> void Sort(Key key) {
        m_Items.sort([&key](const T* a, const T* b) { return key(a) < key(b); });
    }

private:
    bool Place(typename List::iterator at, T* item) {
        if (Contains(item))
            return false;
        m_Places.emplace(item, m_Items.insert(at, item));
        return true;
    }

    List m_Items;
    std::unordered_map<const T*, typename List::iterator> m_Places;
};

} // namespace nv
