// The node of an intrusive doubly linked list: the model's systems and measures carry their own next and previous
// links, so a list of them allocates nothing per element.
#pragma once

namespace nv {

class ILinkedItem {
public:
    ILinkedItem() = default;
    virtual ~ILinkedItem() = default;
    ILinkedItem(const ILinkedItem&) = delete;
    ILinkedItem& operator=(const ILinkedItem&) = delete;

    ILinkedItem* GetNextItem() const { return m_pNext; }
    ILinkedItem* GetPrevItem() const { return m_pPrev; }

    // Links this unlinked item into the list between prev and next (either may be null), fixing head and tail.
    void LinkBetween(ILinkedItem* prev, ILinkedItem* next, ILinkedItem*& head, ILinkedItem*& tail) {
        m_pPrev = prev;
        m_pNext = next;
        if (prev)
            prev->m_pNext = this;
        else
            head = this;
        if (next)
            next->m_pPrev = this;
        else
            tail = this;
    }
    // Takes this item out of the list, fixing head and tail; its links become null.
    void Unlink(ILinkedItem*& head, ILinkedItem*& tail) {
        if (m_pPrev)
            m_pPrev->m_pNext = m_pNext;
        else if (head == this)
            head = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrev = m_pPrev;
        else if (tail == this)
            tail = m_pPrev;
        m_pPrev = m_pNext = nullptr;
    }

private:
    ILinkedItem* m_pNext = nullptr;
    ILinkedItem* m_pPrev = nullptr;
};

} // namespace nv
