// Win32 movable memory blocks and page allocation over the C++ heap. A local-memory handle owns its block; the
// block may move when it is resized, the handle does not.
#pragma once

namespace nv {

// Flag of NV_LocalAlloc and NV_LocalReAlloc: new bytes are zero-filled.
constexpr int LMEM_ZEROINIT = 0x40;

// A new handle with a new block of size bytes; null when the memory cannot be had.
void* NV_LocalAlloc(int flags, unsigned long size);
// The same handle, its block replaced by one of the new size holding the old contents up to the smaller size
// (grown bytes zero-filled with LMEM_ZEROINIT); unchanged when the size is the same. Null when the new block
// cannot be had; the old block then stays.
void* NV_LocalReAlloc(void* handle, unsigned long size, int flags);
// The block's address; null for a null handle.
void* NV_LocalLock(void* handle);
// Nothing to undo: 0.
int NV_LocalUnlock(void* handle);
// The block's size in bytes; 0 for a null handle.
unsigned long long NV_LocalSize(void* handle);
// Frees block and handle; 0.
void* NV_LocalFree(void* handle);

// A new zero-filled block; VirtualFree releases it (null is ignored) and answers 1. VirtualProtect answers 1.
void* VirtualAlloc(void* address, unsigned long long size, unsigned allocationType, unsigned protect);
int VirtualFree(void* block, unsigned long long size, unsigned freeType);
int VirtualProtect(void* address, unsigned long long size, unsigned protect, unsigned* oldProtect);

void ZeroMemory(void* destination, unsigned long long length);
void CopyMemory(void* destination, const void* source, unsigned long long length);
// Pages are never locked here.
void GlobalPageLock(void* handle);
void GlobalPageUnlock(void* handle);

} // namespace nv
