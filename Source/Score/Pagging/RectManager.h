// A pool of plain layout records of one kind (hit rectangles, edit handles), addressed by index. Records refer
// to each other and are referred to by index, never by pointer: an index stays valid for the life of the pool,
// while the array moves when the pool grows.
#pragma once

#include <cstring>
#include <memory>
#include <type_traits>

namespace nv {

template <class T> class CRectManager {
    // Growth copies the records byte for byte.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr int kGrowBy = 1000;

    explicit CRectManager(int capacity = kGrowBy) { Allocate(capacity); }
    CRectManager(const CRectManager&) = delete;
    CRectManager& operator=(const CRectManager&) = delete;

    // Grows to capacity records, pushing the new indexes in ascending order on top of the free stack, so that
    // the next record taken is the last one added. A smaller capacity changes nothing.
    void Allocate(int capacity) {
        if (capacity <= m_nCapacity)
            return;
        auto records = std::make_unique<T[]>(static_cast<size_t>(capacity));
        auto freeStack = std::make_unique<int[]>(static_cast<size_t>(capacity));
        if (m_nCapacity > 0) {
            std::memcpy(static_cast<void*>(records.get()), m_pRecords.get(),
                        sizeof(T) * static_cast<size_t>(m_nCapacity));
            std::memcpy(freeStack.get(), m_pFreeStack.get(), sizeof(int) * static_cast<size_t>(m_nFreeCount));
        }
        for (int index = m_nCapacity; index < capacity; ++index)
            freeStack[static_cast<size_t>(m_nFreeCount++)] = index;
        m_pRecords = std::move(records);
        m_pFreeStack = std::move(freeStack);
        m_nCapacity = capacity;
    }

    // Takes a free record (growing by kGrowBy when none is free) and initialises it; returns its index.
    int Take() {
        if (m_nFreeCount == 0)
            Allocate(m_nCapacity + kGrowBy);
        const int index = m_pFreeStack[static_cast<size_t>(--m_nFreeCount)];
        m_pRecords[static_cast<size_t>(index)].Initialize(this, index);
        return index;
    }

    // Frees the record and puts its index back on the free stack. A record that is not in use is left alone,
    // so an index never stands twice on the stack.
    void GiveBack(int index) {
        T* record = GetAt(index);
        if (!record || !record->IsInUse())
            return;
        record->Free();
        m_pFreeStack[static_cast<size_t>(m_nFreeCount++)] = index;
    }

    // The record at index, null outside the pool.
    T* GetAt(int index) { return IsValidIndex(index) ? &m_pRecords[static_cast<size_t>(index)] : nullptr; }
    const T* GetAt(int index) const { return IsValidIndex(index) ? &m_pRecords[static_cast<size_t>(index)] : nullptr; }
    bool IsValidIndex(int index) const { return index >= 0 && index < m_nCapacity; }

    int GetCapacity() const { return m_nCapacity; }
    int GetFreeCount() const { return m_nFreeCount; }

private:
    std::unique_ptr<T[]> m_pRecords;
    std::unique_ptr<int[]> m_pFreeStack;
    int m_nCapacity = 0;
    int m_nFreeCount = 0;
};

} // namespace nv
