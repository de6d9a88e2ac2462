#include "Source/Mac/MacMFC/Plex.h"

#include <cstdint>
#include <new>

namespace nv {

CPlex* CPlex::Create(CPlex*& pHead, unsigned nMax, unsigned cbElement) {
    // The storage size is a 32-bit quantity; a product that wraps would hand out a block smaller than the
    // elements later written into it.
    const std::uint64_t nBytes = static_cast<std::uint64_t>(nMax) * cbElement;
    if (nBytes > UINT32_MAX)
        throw std::bad_alloc();
    auto* p = static_cast<CPlex*>(::operator new(sizeof(CPlex) + static_cast<std::size_t>(nBytes)));
    p->pNext = pHead;
    pHead = p;
    return p;
}

void CPlex::FreeDataChain() {
    CPlex* p = this;
    while (p) {
        CPlex* next = p->pNext;
        ::operator delete(p);
        p = next;
    }
}

} // namespace nv
