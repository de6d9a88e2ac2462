#include "Source/Score/ExistanceMap.h"

#include "Source/Score/ScoreObject.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(ExistanceMapTest, CountsByTagAndReadsZeroForTagsNeverAdded) {
    CExistanceMap map;
    EXPECT_EQ(map.GetCount(MakeTag("vert")), 0);
    map.Add(MakeTag("vert"));
    map.Add(MakeTag("vert"));
    map.Add(MakeTag("kysg"));
    map.Add(MakeTag("tmsg"), 0);
    EXPECT_EQ(map.GetCount(MakeTag("vert")), 2);
    EXPECT_EQ(map.GetCount(MakeTag("kysg")), 1);
    EXPECT_EQ(map.GetCount(MakeTag("tmsg")), 0);
    EXPECT_EQ(map.GetCount(MakeTag("clef")), 0);
}

} // namespace
} // namespace nv
