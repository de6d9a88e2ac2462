// The members a symbol shared by many others keeps: the measures a key signature, a clef or a dynamic mark
// governs, the vertical events under a clef or a mark. Each member is listed once, and a run kept in the order of
// a key (the bar index) stays in order as members join, without the whole run being sorted again.
//
// Runs are built member by member while a score opens or a row's clefs, keys and dynamics are worked out again,
// mostly at their ends: finding a member, joining at either end or near the end, and leaving cost no walk of the
// run, so that opening a long score stays linear in its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

namespace nv {

template <class T> class COrderedRun {
public:
    using List = std::list<T*>;

    const List& Items() const { return m_Items; }
    bool empty() const { return m_Items.empty(); }
    size_t size() const { return m_Items.size(); }
    T* front() const { return m_Items.empty() ? nullptr : m_Items.front(); }
    T* back() const { return m_Items.empty() ? nullptr : m_Items.back(); }
    bool Contains(const T* item) const { return m_Places.Find(item) != nullptr; }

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
        if (const auto* place = before ? m_Places.Find(before) : nullptr) {
            const auto k = key(item);
            const auto next = std::next(*place);
            if (!(key(**place) > k) && (next == m_Items.end() || key(*next) > k))
                return Place(next, item);
        }
        return InsertInOrder(item, key);
    }

    // False when the item is not a member.
    bool Remove(const T* item) {
        const auto* place = m_Places.Find(item);
        if (!place)
            return false;
        m_Items.erase(*place);
        m_Places.Erase(item);
        return true;
    }
    void Clear() {
        m_Items.clear();
        m_Places.Clear();
    }

    // A stable sort by key; members keep their places (list nodes are relinked, not copied).
    template <class Key> void Sort(Key key) {
        m_Items.sort([&key](const T* a, const T* b) { return key(a) < key(b); });
    }

private:
    bool Place(typename List::iterator at, T* item) {
        if (Contains(item))
            return false;
        m_Places.Insert(item, m_Items.insert(at, item));
        return true;
    }

    // Where each member stands in the list, by its address: an open-addressed table in one block, so that a
    // member joining costs no allocation of its own and a lookup reads one or two neighbouring slots. Removal
    // moves the entries that follow up (no tombstones), so lookups stay short however members come and go.
    class CPlaces {
    public:
        using Place = typename List::iterator;

        const Place* Find(const T* item) const {
            if (!item)
                return m_bHasNull ? &m_NullPlace : nullptr;
            if (m_Slots.empty())
                return nullptr;
            for (size_t slot = SlotOf(item);; slot = Next(slot)) {
                if (m_Slots[slot].first == item)
                    return &m_Slots[slot].second;
                if (!m_Slots[slot].first)
                    return nullptr;
            }
        }
        // The item must not be in the table.
        void Insert(const T* item, Place place) {
            // An empty slot is a null address, so a null member is kept beside the table.
            if (!item) {
                m_bHasNull = true;
                m_NullPlace = place;
                return;
            }
            if ((m_nSize + 1) * 4 > m_Slots.size() * 3)
                Grow();
            size_t slot = SlotOf(item);
            while (m_Slots[slot].first)
                slot = Next(slot);
            m_Slots[slot] = {item, place};
            ++m_nSize;
        }
        void Erase(const T* item) {
            if (!item)
                m_bHasNull = false;
            if (m_Slots.empty() || !item)
                return;
            size_t slot = SlotOf(item);
            while (m_Slots[slot].first != item) {
                if (!m_Slots[slot].first)
                    return;
                slot = Next(slot);
            }
            // Every entry after the hole whose probe passes through the hole moves into it.
            for (size_t next = Next(slot); m_Slots[next].first; next = Next(next)) {
                const size_t home = SlotOf(m_Slots[next].first);
                if (((next - home) & Mask()) >= ((next - slot) & Mask())) {
                    m_Slots[slot] = m_Slots[next];
                    slot = next;
                }
            }
            m_Slots[slot] = {};
            --m_nSize;
        }
        void Clear() {
            m_Slots.clear();
            m_nSize = 0;
            m_bHasNull = false;
        }

    private:
        size_t Mask() const { return m_Slots.size() - 1; }
        size_t Next(size_t slot) const { return (slot + 1) & Mask(); }
        size_t SlotOf(const T* item) const {
            // Fibonacci hashing of the address; the low bits of an address are all alike.
            const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(item));
            return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> m_nShift);
        }
        void Grow() {
            std::vector<std::pair<const T*, Place>> old(m_Slots.empty() ? 8 : m_Slots.size() * 2);
            old.swap(m_Slots);
            m_nShift = 64;
            for (size_t size = m_Slots.size(); size > 1; size /= 2)
                --m_nShift;
            m_nSize = 0;
            for (const auto& entry : old)
                if (entry.first)
                    Insert(entry.first, entry.second);
        }

        std::vector<std::pair<const T*, Place>> m_Slots;
        size_t m_nSize = 0;
        unsigned m_nShift = 64;
        bool m_bHasNull = false;
        Place m_NullPlace{};
    };

    List m_Items;
    CPlaces m_Places;
};

} // namespace nv
