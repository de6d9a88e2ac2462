// Pool of equal-sized blocks, carved out of chunks (CPlex) and kept on a free list. Freed blocks are handed out
// again before any new chunk is taken, the most recently freed first. There is no lock: the owner serialises
// all calls.
#pragma once

#include "Source/Mac/MacMFC/Plex.h"

namespace nv {

class CFixedAllocNoSync {
public:
    // nAllocSize: bytes per block, at least 8 and rounded up to a multiple of the pointer alignment, so that
    // each block can hold the free-list link. nBlockSize: blocks per chunk; 1 or less selects 64.
    explicit CFixedAllocNoSync(unsigned nAllocSize, unsigned nBlockSize = 64);
    ~CFixedAllocNoSync();
    CFixedAllocNoSync(const CFixedAllocNoSync&) = delete;
    CFixedAllocNoSync& operator=(const CFixedAllocNoSync&) = delete;

    unsigned GetAllocSize() const { return m_nAllocSize; }

    // A block of GetAllocSize() bytes; a new chunk is taken only when no freed block is left, and its first
    // block is handed out first.
    void* Alloc();
    // Gives the block back for the next Alloc; null is ignored.
    void Free(void* p);
    // Frees every chunk; blocks already handed out become invalid.
    void FreeAll();

protected:
    struct CNode {
        CNode* pNext;
    };

    unsigned m_nAllocSize;
    unsigned m_nBlockSize;
    CPlex* m_pBlocks = nullptr;
    CNode* m_pNodeFree = nullptr;
};

} // namespace nv
