/*
 * Checks memory reached through a handle, then the page and copy calls. A handle stays the same
 * through resizing while the bytes behind it may move, so callers lock it to get a pointer and
 * free the handle, not the pointer.
 */
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nv {
namespace {

TEST(LocalMemory, ResizingKeepsTheHandleAndTheContents) {
    void* handle = NV_LocalAlloc(LMEM_ZEROINIT, 4);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(NV_LocalSize(handle), 4u);
    auto* bytes = static_cast<unsigned char*>(NV_LocalLock(handle));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0) << "zero-filled";
    std::memcpy(bytes, "abcd", 4);
    EXPECT_EQ(NV_LocalUnlock(handle), 0);

    EXPECT_EQ(NV_LocalReAlloc(handle, 4, 0), handle);
    EXPECT_EQ(NV_LocalLock(handle), bytes) << "the same size keeps the block";

    EXPECT_EQ(NV_LocalReAlloc(handle, 8, LMEM_ZEROINIT), handle);
    EXPECT_EQ(NV_LocalSize(handle), 8u);
    // The pointer is fetched again because growing the block may have moved it.
    bytes = static_cast<unsigned char*>(NV_LocalLock(handle));
    EXPECT_EQ(std::memcmp(bytes, "abcd\0\0\0\0", 8), 0) << "old contents kept, grown bytes zero";

    EXPECT_EQ(NV_LocalReAlloc(handle, 2, 0), handle);
    EXPECT_EQ(NV_LocalSize(handle), 2u);
    EXPECT_EQ(std::memcmp(NV_LocalLock(handle), "ab", 2), 0);
    EXPECT_EQ(NV_LocalFree(handle), nullptr);
}

TEST(LocalMemory, NullHandlesGiveNullOrZero) {
    EXPECT_EQ(NV_LocalLock(nullptr), nullptr);
    EXPECT_EQ(NV_LocalSize(nullptr), 0u);
    EXPECT_EQ(NV_LocalReAlloc(nullptr, 4, 0), nullptr);
    EXPECT_EQ(NV_LocalFree(nullptr), nullptr);
    // A size of zero still gives a real handle with a lockable address, which has to be freed like
    // any other.
    void* empty = NV_LocalAlloc(0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(NV_LocalLock(empty), nullptr);
    EXPECT_EQ(NV_LocalSize(empty), 0u);
    NV_LocalFree(empty);
}

TEST(LocalMemory, PagesAndCopies) {
    auto* block = static_cast<unsigned char*>(VirtualAlloc(nullptr, 64, 0, 0));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(block[i], 0);
    CopyMemory(block, "xyz", 3);
    EXPECT_EQ(std::memcmp(block, "xyz", 3), 0);
    // Clearing two of the three copied bytes shows that the length is respected, since "z"
    // survives.
    ZeroMemory(block, 2);
    EXPECT_EQ(block[0] | block[1], 0);
    EXPECT_EQ(block[2], 'z');
    EXPECT_EQ(VirtualProtect(block, 64, 0, nullptr), 1);
    EXPECT_EQ(VirtualFree(block, 0, 0), 1);
    EXPECT_EQ(VirtualFree(nullptr, 0, 0), 1);
}

} // namespace
} // namespace nv
