// Doubly linked lists of the framework: CObList of CObject pointers (storable in an archive) and CPtrList of
// untyped pointers. Nodes come from a block pool (CPlex): adding allocates once per block, removal never frees a
// single node, and a list that becomes empty releases all of its memory at once.
//
// Elements are addressed by positions, which hold the node address and stay valid until their node is removed.
// Callers walk a list from GetHeadPosition() with GetNext(); removing the node just visited is safe, since the
// position has already moved on:
//
//     for (POSITION pos = list.GetHeadPosition(); pos;) {
//         POSITION cur = pos;
//         if (Unwanted(list.GetNext(pos)))
//             list.RemoveAt(cur);
//     }
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/Plex.h"
#include "base/logging.h"

namespace nv {

// The list machinery, shared by the list classes of every element type. TYPE is a pointer type.
template <class TYPE> class CPlexList : public CObject {
public:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

    // nBlockSize: nodes per block, at least 1.
    explicit CPlexList(int nBlockSize) : m_nBlockSize(nBlockSize) { CHECK_GE(nBlockSize, 1); }
    ~CPlexList() override { RemoveAll(); }
    CPlexList(const CPlexList&) = delete;
    CPlexList& operator=(const CPlexList&) = delete;

    // Size
    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    // End elements; the list must not be empty.
    TYPE& GetHead() {
        DCHECK(m_pNodeHead);
        return m_pNodeHead->data;
    }
    TYPE GetHead() const {
        DCHECK(m_pNodeHead);
        return m_pNodeHead->data;
    }
    TYPE& GetTail() {
        DCHECK(m_pNodeTail);
        return m_pNodeTail->data;
    }
    TYPE GetTail() const {
        DCHECK(m_pNodeTail);
        return m_pNodeTail->data;
    }

    // Removes the first or last node and returns its element; the list must not be empty.
    TYPE RemoveHead() { return RemoveEnd(m_pNodeHead, m_pNodeTail, &CNode::pNext, &CNode::pPrev); }
    TYPE RemoveTail() { return RemoveEnd(m_pNodeTail, m_pNodeHead, &CNode::pPrev, &CNode::pNext); }

    // New node at the front or the end; returns its position.
    POSITION AddHead(TYPE newElement) {
        return AddAtEnd(newElement, m_pNodeHead, m_pNodeTail, &CNode::pNext, &CNode::pPrev);
    }
    POSITION AddTail(TYPE newElement) {
        return AddAtEnd(newElement, m_pNodeTail, m_pNodeHead, &CNode::pPrev, &CNode::pNext);
    }

    // Adds every element of the other list in front, keeping their order, or at the end. The number of elements
    // is taken first, so a list added to itself doubles instead of growing without end.
    void AddHead(CPlexList* pNewList) {
        DCHECK(pNewList);
        int nLeft = pNewList->m_nCount;
        for (CNode* pNode = pNewList->m_pNodeTail; nLeft-- > 0; pNode = pNode->pPrev)
            AddHead(pNode->data);
    }
    void AddTail(CPlexList* pNewList) {
        DCHECK(pNewList);
        int nLeft = pNewList->m_nCount;
        for (CNode* pNode = pNewList->m_pNodeHead; nLeft-- > 0; pNode = pNode->pNext)
            AddTail(pNode->data);
    }

    // Forgets all nodes and frees every block.
    void RemoveAll() {
        m_nCount = 0;
        m_pNodeHead = m_pNodeTail = m_pNodeFree = nullptr;
        if (m_pBlocks)
            m_pBlocks->FreeDataChain();
        m_pBlocks = nullptr;
    }

    // Iteration
    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
    // The element at rPosition; rPosition moves to the next (or previous) node, null past the end.
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, &CNode::pNext)->data; }
    TYPE GetNext(POSITION& rPosition) const { return Step(rPosition, &CNode::pNext)->data; }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, &CNode::pPrev)->data; }
    TYPE GetPrev(POSITION& rPosition) const { return Step(rPosition, &CNode::pPrev)->data; }

    // Elements by position
    TYPE& GetAt(POSITION position) { return ToNode(position)->data; }
    TYPE GetAt(POSITION position) const { return ToNode(position)->data; }
    void SetAt(POSITION pos, TYPE newElement) { ToNode(pos)->data = newElement; }

    // Unlinks and frees the node at position.
    void RemoveAt(POSITION position) {
        CNode* pOldNode = ToNode(position);
        DCHECK(pOldNode);
        if (pOldNode == m_pNodeHead)
            m_pNodeHead = pOldNode->pNext;
        else
            pOldNode->pPrev->pNext = pOldNode->pNext;
        if (pOldNode == m_pNodeTail)
            m_pNodeTail = pOldNode->pPrev;
        else
            pOldNode->pNext->pPrev = pOldNode->pPrev;
        FreeNode(pOldNode);
    }

    // New node before (after) position; a null position means the front (the end). Returns its position.
    POSITION InsertBefore(POSITION position, TYPE newElement) {
        if (!position)
            return AddHead(newElement);
        return InsertBeside(ToNode(position), newElement, m_pNodeHead, &CNode::pPrev, &CNode::pNext);
    }
    POSITION InsertAfter(POSITION position, TYPE newElement) {
        if (!position)
            return AddTail(newElement);
        return InsertBeside(ToNode(position), newElement, m_pNodeTail, &CNode::pNext, &CNode::pPrev);
    }

    // Position of the n-th node from the head (0-based); null when nIndex is negative or not below the count.
    POSITION FindIndex(int nIndex) const {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        CNode* pNode = m_pNodeHead;
        while (nIndex--)
            pNode = pNode->pNext;
        return ToPosition(pNode);
    }

    // Position of the first node holding searchValue (pointer equality), looking after startAfter, or from the
    // head when it is null; null when there is none.
    POSITION Find(TYPE searchValue, POSITION startAfter = nullptr) const {
        CNode* pNode = startAfter ? ToNode(startAfter)->pNext : m_pNodeHead;
        for (; pNode; pNode = pNode->pNext) {
            if (pNode->data == searchValue)
                return ToPosition(pNode);
        }
        return nullptr;
    }

protected:
    // Takes a node from the free list, carving a new block into it when it is empty; the block's first node
    // is taken first.
    CNode* NewNode(CNode* pPrev, CNode* pNext) {
        if (!m_pNodeFree) {
            CPlex* pNewBlock = CPlex::Create(m_pBlocks, static_cast<unsigned>(m_nBlockSize), sizeof(CNode));
            CNode* pNode = static_cast<CNode*>(pNewBlock->data()) + m_nBlockSize - 1;
            for (int i = m_nBlockSize - 1; i >= 0; --i, --pNode) {
                pNode->pNext = m_pNodeFree;
                m_pNodeFree = pNode;
            }
        }
        CNode* pNode = m_pNodeFree;
        m_pNodeFree = m_pNodeFree->pNext;
        pNode->pPrev = pPrev;
        pNode->pNext = pNext;
        pNode->data = nullptr;
        ++m_nCount;
        return pNode;
    }

    // Returns the node to the free list; the last one releases every block.
    void FreeNode(CNode* pNode) {
        pNode->pNext = m_pNodeFree;
        m_pNodeFree = pNode;
        if (--m_nCount == 0)
            RemoveAll();
    }

    // Head and tail are mirror images: each helper takes one end (end, the other end other) and the links that
    // point away from it into the list (inward: pNext from the head) or out of it (outward: pPrev from the head).
    using CLink = CNode* CNode::*;

    // Unlinks and frees the node at the end; answers its element. The list must not be empty.
    TYPE RemoveEnd(CNode*& end, CNode*& other, CLink inward, CLink outward) {
        DCHECK(end);
        CNode* pOldNode = end;
        TYPE returnValue = pOldNode->data;
        end = pOldNode->*inward;
        if (end)
            end->*outward = nullptr;
        else
            other = nullptr;
        FreeNode(pOldNode);
        return returnValue;
    }
    // A new node beyond the end, which it becomes.
    POSITION AddAtEnd(TYPE newElement, CNode*& end, CNode*& other, CLink inward, CLink outward) {
        CNode* pNewNode = NewNode(nullptr, nullptr);
        pNewNode->*inward = end;
        pNewNode->data = newElement;
        if (end)
            end->*outward = pNewNode;
        else
            other = pNewNode;
        end = pNewNode;
        return ToPosition(pNewNode);
    }
    // A new node next to pOldNode on the side its link toward points to (pPrev: before it); end is the end on
    // that side, which the new node becomes when pOldNode was it.
    POSITION InsertBeside(CNode* pOldNode, TYPE newElement, CNode*& end, CLink toward, CLink back) {
        CNode* pNewNode = NewNode(nullptr, nullptr);
        pNewNode->*toward = pOldNode->*toward;
        pNewNode->*back = pOldNode;
        pNewNode->data = newElement;
        if (pOldNode->*toward)
            (pOldNode->*toward)->*back = pNewNode;
        else
            end = pNewNode;
        pOldNode->*toward = pNewNode;
        return ToPosition(pNewNode);
    }
    // The node at rPosition; rPosition moves along the link.
    static CNode* Step(POSITION& rPosition, CLink link) {
        CNode* pNode = ToNode(rPosition);
        rPosition = ToPosition(pNode->*link);
        return pNode;
    }

    static POSITION ToPosition(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
    static CNode* ToNode(POSITION pos) { return reinterpret_cast<CNode*>(pos); }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    CNode* m_pNodeFree = nullptr;
    CPlex* m_pBlocks = nullptr;
    int m_nBlockSize;
};

// List of CObject pointers. The list does not own its elements.
class CObList : public CPlexList<CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CPlexList(nBlockSize) {}

    // Storing writes the count and then each object from head to tail; loading reads the count and appends
    // that many objects at the tail, without clearing the list first.
    void Serialize(CArchive& ar) override;
};

// List of untyped pointers.
class CPtrList : public CPlexList<void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CPlexList(nBlockSize) {}
};

} // namespace nv
