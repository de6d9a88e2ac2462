/*
 * Gives out Win32-style memory from the C++ heap. A local-memory handle points to a small record
 * that owns the bytes, so a resize replaces the bytes and keeps the handle. An address from
 * NV_LocalLock is stale once the size changes or the handle is freed, and locking does not prevent
 * that. VirtualAlloc blocks are plain calloc memory and must go to VirtualFree, not to the local
 * functions.
 */
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace nv {

namespace {

struct CLocalBlock {
    std::unique_ptr<unsigned char[]> data;
    unsigned long long size = 0;
};

std::unique_ptr<unsigned char[]> NewBlock(unsigned long long size) {
    // Never a zero-byte array, so that a locked block of size 0 still has an address of its own.
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[size ? size : 1]);
}

} // namespace

void* NV_LocalAlloc(int flags, unsigned long size) {
    auto block = std::unique_ptr<CLocalBlock>(new (std::nothrow) CLocalBlock);
    if (!block)
        return nullptr;
    block->data = NewBlock(size);
    if (!block->data)
        return nullptr;
    block->size = size;
    if (flags & LMEM_ZEROINIT)
        std::memset(block->data.get(), 0, size);
    return block.release();
}

void* NV_LocalReAlloc(void* handle, unsigned long size, int flags) {
    if (!handle)
        return nullptr;
    auto* block = static_cast<CLocalBlock*>(handle);
    if (block->size == size)
        return handle;
    auto data = NewBlock(size);
    if (!data)
        return nullptr;
    // Growing from 10 to 16 bytes copies 10 and, with the flag, zeroes the 6 from offset 10;
    // without it those 6 are uninitialised.
    const unsigned long long kept = block->size < size ? block->size : size;
    if (kept)
        std::memcpy(data.get(), block->data.get(), kept);
    if ((flags & LMEM_ZEROINIT) && size > kept)
        std::memset(data.get() + kept, 0, size - kept);
    // This frees the old bytes, so it has to come after the copy.
    block->data = std::move(data);
    block->size = size;
    return handle;
}

void* NV_LocalLock(void* handle) {
    return handle ? static_cast<CLocalBlock*>(handle)->data.get() : nullptr;
}

int NV_LocalUnlock(void*) {
    return 0;
}

unsigned long long NV_LocalSize(void* handle) {
    return handle ? static_cast<CLocalBlock*>(handle)->size : 0;
}

void* NV_LocalFree(void* handle) {
    delete static_cast<CLocalBlock*>(handle);
    return nullptr;
}

void* VirtualAlloc(void*, unsigned long long size, unsigned, unsigned) {
    // calloc may answer null for zero bytes, which would look like a failure; hence at least one.
    return std::calloc(size ? size : 1, 1);
}

int VirtualFree(void* block, unsigned long long, unsigned) {
    std::free(block);
    return 1;
}

int VirtualProtect(void*, unsigned long long, unsigned, unsigned*) {
    return 1;
}

void ZeroMemory(void* destination, unsigned long long length) {
    if (length)
        std::memset(destination, 0, length);
}

void CopyMemory(void* destination, const void* source, unsigned long long length) {
    // memmove allows the two ranges to overlap.
    if (length)
        std::memmove(destination, source, length);
}

void GlobalPageLock(void*) {}

void GlobalPageUnlock(void*) {}

} // namespace nv
