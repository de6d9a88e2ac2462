/*
 * Exercises a fixed-size block allocator through a probe subclass that can see its protected chunk
 * list. Addresses show which block was handed out, and the chunk count shows whether the allocator
 * reused memory or went for more. Together the tests follow blocks from first use through free and
 * reuse to the release of all chunks, and end with a request too large to serve.
 */
#include "Source/Mac/MacMFC/FixedAlloc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace nv {
namespace {

class CProbeAlloc : public CFixedAllocNoSync {
public:
    using CFixedAllocNoSync::CFixedAllocNoSync;
    // Walks the linked list from m_pBlocks, so an allocator that has not yet allocated counts as
    // 0.
    int ChunkCount() const {
        int n = 0;
        for (CPlex* p = m_pBlocks; p; p = p->pNext)
            ++n;
        return n;
    }
    unsigned BlocksPerChunk() const { return m_nBlockSize; }
};

// Expected sizes are the request rounded up to a multiple of 8, with 8 as the minimum: 9 gives 16
// and 100 gives 104. A per-chunk count of 0 or 1 becomes 64, while 2 is kept.
TEST(FixedAllocTest, SizesAndChunkCounts) {
    struct Row {
        unsigned allocSize;
        unsigned blocksPerChunk;
        unsigned expectedSize;
        unsigned expectedPerChunk;
    };
    const Row rows[] = {
        {0, 0, 8, 64},  {4, 0, 8, 64},  {8, 1, 8, 64},    {9, 2, 16, 2},
        {12, 5, 16, 5}, {24, 3, 24, 3}, {40, 64, 40, 64}, {100, 10, 104, 10},
    };
    for (const Row& row : rows) {
        CProbeAlloc alloc(row.allocSize, row.blocksPerChunk);
        EXPECT_EQ(alloc.GetAllocSize(), row.expectedSize) << row.allocSize;
        EXPECT_EQ(alloc.BlocksPerChunk(), row.expectedPerChunk) << row.allocSize;

        // A chunk's blocks are handed out in order, each usable in full and aligned for a pointer.
        std::vector<unsigned char*> blocks;
        for (unsigned i = 0; i < row.expectedPerChunk; ++i) {
            blocks.push_back(static_cast<unsigned char*>(alloc.Alloc()));
            // Each block is filled before the next is taken, so a block shorter than its reported
            // size would spill into memory the allocator still uses.
            std::memset(blocks.back(), 0xAB, row.expectedSize);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back()) % alignof(void*), 0u);
        }
        for (unsigned i = 1; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i] - blocks[i - 1], static_cast<std::ptrdiff_t>(row.expectedSize)) << row.allocSize;
        EXPECT_EQ(alloc.ChunkCount(), 1) << row.allocSize;
        // One block more than the chunk holds must start the second chunk.
        alloc.Alloc();
        EXPECT_EQ(alloc.ChunkCount(), 2) << row.allocSize;
    }
}

TEST(FixedAllocTest, SixtyFifthAllocTakesASecondChunk) {
    CProbeAlloc alloc(4, 0);
    EXPECT_EQ(alloc.ChunkCount(), 0);
    std::set<void*> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.insert(alloc.Alloc());
    // The set drops duplicates, so 64 entries mean that no address was handed out twice.
    EXPECT_EQ(blocks.size(), 64u);
    EXPECT_EQ(alloc.ChunkCount(), 1);
    blocks.insert(alloc.Alloc());
    EXPECT_EQ(blocks.size(), 65u);
    EXPECT_EQ(alloc.ChunkCount(), 2);
}

TEST(FixedAllocTest, FreedBlocksAreReusedFirst) {
    CProbeAlloc alloc(32, 4);
    void* a = alloc.Alloc();
    void* b = alloc.Alloc();
    void* c = alloc.Alloc();
    alloc.Free(b);
    EXPECT_EQ(alloc.Alloc(), b);
    // Most recently freed first.
    alloc.Free(a);
    alloc.Free(c);
    EXPECT_EQ(alloc.Alloc(), c);
    EXPECT_EQ(alloc.Alloc(), a);
    alloc.Free(nullptr); // ignored
    // Blocks a, b and c are in use, so this takes the fourth and last block of the first chunk.
    void* d = alloc.Alloc();
    EXPECT_NE(d, nullptr);
    EXPECT_NE(d, a);
    EXPECT_NE(d, b);
    EXPECT_NE(d, c);
    EXPECT_EQ(alloc.ChunkCount(), 1);

    // A chunk's worth freed and taken again needs no new chunk.
    std::vector<void*> taken;
    // All four blocks of the first chunk are out, so these four need a second one.
    for (int i = 0; i < 4; ++i)
        taken.push_back(alloc.Alloc());
    EXPECT_EQ(alloc.ChunkCount(), 2);
    for (void* p : taken)
        alloc.Free(p);
    for (int i = 0; i < 4; ++i)
        alloc.Alloc();
    EXPECT_EQ(alloc.ChunkCount(), 2);
}

TEST(FixedAllocTest, FreeAllReleasesEveryChunk) {
    CProbeAlloc alloc(16, 2);
    for (int i = 0; i < 5; ++i)
        alloc.Alloc();
    // Five blocks at two per chunk fill two chunks and start a third.
    EXPECT_EQ(alloc.ChunkCount(), 3);
    alloc.FreeAll();
    EXPECT_EQ(alloc.ChunkCount(), 0);
    // FreeAll leaves the allocator usable: the next request builds a new chunk.
    EXPECT_NE(alloc.Alloc(), nullptr);
    EXPECT_EQ(alloc.ChunkCount(), 1);
}

TEST(FixedAllocTest, ChunkSizeBeyond32BitsIsRefused) {
    // 0x10000000 * 64 is 2^34, which would wrap to 0 in 32 bits. The throw must come before a
    // chunk is linked, hence the count of 0.
    CProbeAlloc alloc(0x10000000u, 64);
    EXPECT_THROW(alloc.Alloc(), std::bad_alloc);
    EXPECT_EQ(alloc.ChunkCount(), 0);
}

} // namespace
} // namespace nv
