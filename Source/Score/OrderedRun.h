// The members a symbol shared by many others keeps: the measures a key signature, a clef or a dynamic mark
// governs, the vertical events under a clef or a mark. Each member is listed once, and a run kept in the order of
// a key (the bar index) stays in order as members join, without the whole run being sorted again.
//
// Runs are built member by member while a score opens or a row's clefs, keys and dynamics are worked out again,
// mostly at their ends: finding a member, joining at either end or near the end, and leaving cost no walk of the
// run, so that opening a long score stays linear in its length. Runs of measures find their members through
// links kept in the measures, so that bars inserted into or removed from a long score cost no more than in a
// short one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

namespace nv {

// Where a member stands in the runs it belongs to, kept in the member itself: for members that are many and
// belong to a few runs at a time (the measures under clefs, keys and dynamic marks). Finding a member then reads
// the member, which the caller has at hand, and no table as large as the run, which in a long score is no longer
// in the cache: a table grows with the score, the member's own links do not. Every run has an id that no other
// run ever has, and a run that is cleared takes a new one, so that what it leaves behind in its old members (which
// may be gone, and are not read) is never matched again. A member whose links are all in use is kept in its run's
// own table instead.
template <class T> class CRunLinks {
public:
    using Place = typename std::list<T*>::iterator;

    CRunLinks() = default;
    // A copy of a member is a member of no run.
    CRunLinks(const CRunLinks&) {}
    CRunLinks& operator=(const CRunLinks&) { return *this; }

    const Place* Find(uint64_t run) const {
        for (int i = 0; i < kLinks; ++i)
            if (m_Runs[i] == run)
                return &m_Places[i];
        return nullptr;
    }
    // False when every link is in use.
    bool Add(uint64_t run, Place place) {
        for (int i = 0; i < kLinks; ++i) {
            if (m_Runs[i] == 0) {
                m_Runs[i] = run;
                m_Places[i] = place;
                return true;
            }
        }
        return false;
    }
    // False when the member has no link to the run.
    bool Remove(uint64_t run) {
        for (int i = 0; i < kLinks; ++i) {
            if (m_Runs[i] == run) {
                m_Runs[i] = 0;
                return true;
            }
        }
        return false;
    }

    // A new id, never 0.
    static uint64_t NewRunId() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }

private:
    // A measure begins and ends under one clef and one dynamic mark each and has one key: five runs.
    static constexpr int kLinks = 6;
    uint64_t m_Runs[kLinks] = {};
    Place m_Places[kLinks]{};
};

// Linked: the members keep their places themselves (T has `CRunLinks<T>& GetRunLinks() const`); such a run is
// not copied.
template <class T, bool Linked = false> class COrderedRun {
public:
    using List = std::list<T*>;

    COrderedRun() = default;
    COrderedRun(const COrderedRun& other) requires(!Linked) = default;
    COrderedRun& operator=(const COrderedRun& other) requires(!Linked) = default;
    COrderedRun(COrderedRun&& other) requires(!Linked) = default;
    COrderedRun& operator=(COrderedRun&& other) requires(!Linked) = default;

    const List& Items() const { return m_Items; }
    bool empty() const { return m_Items.empty(); }
    size_t size() const { return m_Items.size(); }
    T* front() const { return m_Items.empty() ? nullptr : m_Items.front(); }
    T* back() const { return m_Items.empty() ? nullptr : m_Items.back(); }
    bool Contains(const T* item) const { return FindPlace(item) != nullptr; }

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
        if (const auto* place = before ? FindPlace(before) : nullptr) {
            const auto k = key(item);
            const auto next = std::next(*place);
            if (!(key(**place) > k) && (next == m_Items.end() || key(*next) > k))
                return Place(next, item);
        }
        return InsertInOrder(item, key);
    }

    // False when the item is not a member.
    bool Remove(const T* item) {
        if constexpr (Linked) {
            if (item) {
                CRunLinks<T>& links = item->GetRunLinks();
                if (const auto* place = links.Find(m_nRunId)) {
                    m_Items.erase(*place);
                    links.Remove(m_nRunId);
                    return true;
                }
            }
        }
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
        if constexpr (Linked)
            m_nRunId = CRunLinks<T>::NewRunId();
    }

    // A stable sort by key; members keep their places (list nodes are relinked, not copied).
    template <class Key> void Sort(Key key) {
        m_Items.sort([&key](const T* a, const T* b) { return key(a) < key(b); });
    }

private:
    const typename List::iterator* FindPlace(const T* item) const {
        if constexpr (Linked) {
            if (item)
                if (const auto* place = item->GetRunLinks().Find(m_nRunId))
                    return place;
            // The table holds only members whose own links were all in use (and a null member).
            if (m_Places.Empty())
                return nullptr;
        }
        return m_Places.Find(item);
    }
    bool Place(typename List::iterator at, T* item) {
        if (Contains(item))
            return false;
        const auto place = m_Items.insert(at, item);
        if constexpr (Linked)
            if (item && item->GetRunLinks().Add(m_nRunId, place))
                return true;
        m_Places.Insert(item, place);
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
        bool Empty() const { return m_nSize == 0 && !m_bHasNull; }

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
    uint64_t m_nRunId = Linked ? CRunLinks<T>::NewRunId() : 0;
};

} // namespace nv
