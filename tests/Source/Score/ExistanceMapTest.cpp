/*
 * Checks that the map keeps a separate running count for each chunk tag, with one-argument adds
 * accumulating and absent tags reading as zero.
 */
#include "Source/Score/ExistanceMap.h"

#include "Source/Score/ClefChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/ScoreObject.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(ExistanceMapTest, CountsByTagAndReadsZeroForTagsNeverAdded) {
    CExistanceMap map;
    EXPECT_EQ(map.GetCount(CVerticalEventChunk::kTag), 0);
    map.Add(CVerticalEventChunk::kTag);
    map.Add(CVerticalEventChunk::kTag);
    map.Add(CKeySignatureChunk::kTag);
    // The explicit 0 must leave this tag's count at 0, where the one-argument form would give 1.
    map.Add(CTimeSignatureChunk::kTag, 0);
    EXPECT_EQ(map.GetCount(CVerticalEventChunk::kTag), 2);
    EXPECT_EQ(map.GetCount(CKeySignatureChunk::kTag), 1);
    EXPECT_EQ(map.GetCount(CTimeSignatureChunk::kTag), 0);
    EXPECT_EQ(map.GetCount(CClefChunk::kTag), 0);
}

} // namespace
} // namespace nv
