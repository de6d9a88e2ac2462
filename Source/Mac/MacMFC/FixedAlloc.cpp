#include "Source/Mac/MacMFC/FixedAlloc.h"

#include <cstddef>

namespace nv {

namespace {

constexpr unsigned kMinAllocSize = 8;
constexpr unsigned kDefaultBlocksPerChunk = 64;

// Blocks follow each other inside a chunk, and each free one holds a pointer at its start: sizes that are not a
// multiple of the pointer alignment would leave those pointers misaligned.
unsigned BlockBytes(unsigned nAllocSize) {
    if (nAllocSize <= kMinAllocSize)
        return kMinAllocSize;
    constexpr unsigned kAlign = alignof(void*);
    return (nAllocSize + kAlign - 1) / kAlign * kAlign;
}

} // namespace

CFixedAllocNoSync::CFixedAllocNoSync(unsigned nAllocSize, unsigned nBlockSize)
    : m_nAllocSize(BlockBytes(nAllocSize)), m_nBlockSize(nBlockSize <= 1 ? kDefaultBlocksPerChunk : nBlockSize) {}

CFixedAllocNoSync::~CFixedAllocNoSync() {
    FreeAll();
}

void CFixedAllocNoSync::FreeAll() {
    if (m_pBlocks)
        m_pBlocks->FreeDataChain();
    m_pBlocks = nullptr;
    m_pNodeFree = nullptr;
}

void* CFixedAllocNoSync::Alloc() {
    if (!m_pNodeFree) {
        CPlex* pNewBlock = CPlex::Create(m_pBlocks, m_nBlockSize, m_nAllocSize);
        auto* pBytes = static_cast<unsigned char*>(pNewBlock->data());
        for (unsigned i = m_nBlockSize; i-- > 0;) {
            auto* pNode = reinterpret_cast<CNode*>(pBytes + static_cast<std::size_t>(i) * m_nAllocSize);
            pNode->pNext = m_pNodeFree;
            m_pNodeFree = pNode;
        }
    }
    CNode* pNode = m_pNodeFree;
    m_pNodeFree = m_pNodeFree->pNext;
    return pNode;
}

void CFixedAllocNoSync::Free(void* p) {
    if (!p)
        return;
    auto* pNode = static_cast<CNode*>(p);
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
}

} // namespace nv
