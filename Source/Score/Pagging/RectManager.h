// A pool of plain layout records of one kind (hit rectangles, edit handles), addressed by index. Records refer
// to each other and are referred to by index; an index stays valid for the life of the pool.
//
// The records live in fixed blocks of kGrowBy that are never moved or freed before the pool goes: the editing
// context and the selections keep record pointers across a rebuild that may grow the pool, so growth only adds
// blocks. The free stack is a plain array that nobody points into.
#pragma once

#include <memory>
#include <vector>

namespace nv {

template <class T> class CRectManager {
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
        while (static_cast<int>(m_Blocks.size()) * kGrowBy < capacity)
            m_Blocks.push_back(std::make_unique<T[]>(static_cast<size_t>(kGrowBy)));
        m_FreeStack.reserve(static_cast<size_t>(capacity));
        for (int index = m_nCapacity; index < capacity; ++index)
            m_FreeStack.push_back(index);
        m_nCapacity = capacity;
    }

    // Takes a free record (growing by kGrowBy when none is free) and initialises it; returns its index.
    int Take() {
        if (m_FreeStack.empty())
            Allocate(m_nCapacity + kGrowBy);
        const int index = m_FreeStack.back();
        m_FreeStack.pop_back();
        Record(index).Initialize(this, index);
        return index;
    }

    // Frees the record and puts its index back on the free stack. A record that is not in use is left alone,
    // so an index never stands twice on the stack.
    void GiveBack(int index) {
        T* record = GetAt(index);
        if (!record || !record->IsInUse())
            return;
        record->Free();
        m_FreeStack.push_back(index);
    }

    // The record at index, null outside the pool.
    T* GetAt(int index) { return IsValidIndex(index) ? &Record(index) : nullptr; }
    const T* GetAt(int index) const { return IsValidIndex(index) ? &m_Blocks[Block(index)][Slot(index)] : nullptr; }
    bool IsValidIndex(int index) const { return index >= 0 && index < m_nCapacity; }

    int GetCapacity() const { return m_nCapacity; }
    int GetFreeCount() const { return static_cast<int>(m_FreeStack.size()); }

private:
    static size_t Block(int index) { return static_cast<size_t>(index / kGrowBy); }
    static size_t Slot(int index) { return static_cast<size_t>(index % kGrowBy); }
    T& Record(int index) { return m_Blocks[Block(index)][Slot(index)]; }

    std::vector<std::unique_ptr<T[]>> m_Blocks;
    std::vector<int> m_FreeStack;
    int m_nCapacity = 0;
};

} // namespace nv
