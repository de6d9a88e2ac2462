// Block pools shared by the framework's collections. Lists, maps and the fixed-size allocator keep their
// elements in fixed-size records carved out of blocks; the blocks of one collection form a chain and are freed
// together, so adding an element allocates only once per block and emptying a collection frees everything.
#pragma once

#include <cstdint>

namespace nv {

// Collections hand out positions: opaque pointers to their nodes or associations.
struct __POSITION {};
using POSITION = __POSITION*;

// The position before the first association of a map; null is the end.
#define BEFORE_START_POSITION (reinterpret_cast<::nv::POSITION>(~static_cast<std::uintptr_t>(0)))

// One block: a link to the next block, then the element storage.
struct CPlex {
    CPlex* pNext;

    void* data() { return this + 1; }

    // Allocates a block of nMax elements of cbElement bytes and links it at the front of the chain. The
    // storage is uninitialised. Throws std::bad_alloc when the allocation fails or the storage size does not
    // fit in 32 bits.
    static CPlex* Create(CPlex*& pHead, unsigned nMax, unsigned cbElement);

    // Frees this block and every block after it.
    void FreeDataChain();
};

} // namespace nv
