// The pools of layout records: indexes handed out last in, first out, growth by whole blocks that never move.
#include "Source/Score/Pagging/ControllerRects.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/StaffRect.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nv;

TEST(RectPoolTest, AFullPoolGrowsByABlockAndHandsOutItsLastIndexFirst) {
    CRectManager<CStaffRect> pool(1000);
    std::vector<CStaffRect*> taken;
    for (int i = 0; i < 1000; ++i)
        taken.push_back(pool.GetAt(pool.Take()));
    EXPECT_EQ(pool.GetFreeCount(), 0);
    const int index = pool.Take();
    EXPECT_EQ(index, 1999);
    EXPECT_EQ(pool.GetCapacity(), 2000);
    EXPECT_EQ(pool.Take(), 1998);
    // Growth leaves every record where it was: pointers kept by a selection stay good.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(pool.GetAt(taken[static_cast<size_t>(i)]->GetIndex()), taken[static_cast<size_t>(i)]);
    // An index given back is the next one taken; giving back a free record twice changes nothing.
    pool.GiveBack(5);
    pool.GiveBack(5);
    EXPECT_EQ(pool.Take(), 5);
    EXPECT_EQ(pool.Take(), 1997);
    pool.Allocate(10);
    EXPECT_EQ(pool.GetCapacity(), 2000);
    EXPECT_EQ(pool.GetAt(2000), nullptr);
    EXPECT_EQ(pool.GetAt(-1), nullptr);
}

TEST(RectPoolTest, RecordsNormaliseTheirCornersAndClipWithEdgesIncluded) {
    CRectManager<CStaffRect> pool(10);
    CStaffRect* rect = pool.GetAt(pool.Take());
    rect->Set(nullptr, 30, 40, 10, 20, 5);
    EXPECT_EQ(rect->GetRect(), CRect(10, 20, 30, 40));
    EXPECT_TRUE(rect->ClippingRects(CRect(30, 40, 50, 60)));  // touches the corner
    EXPECT_FALSE(rect->ClippingRects(CRect(32, 40, 50, 60))); // two units right of it
    EXPECT_TRUE(rect->ClippingRects(CRect(0, 0, 100, 100)));  // around it
    EXPECT_TRUE(rect->IsInUpperPart(31));
    EXPECT_FALSE(rect->IsInUpperPart(30));
    EXPECT_EQ(rect->GetVoice(), -1);

    CRectManager<CVelocityControllerRect> lane(10);
    CVelocityControllerRect* point = lane.GetAt(lane.Take());
    point->Set(nullptr, 10, 0x8800F00, 6, 0x87FF900, 6);
    EXPECT_EQ(point->GetRect(), CRect(6, 0x87FF900, 10, 0x8800F00));
    EXPECT_EQ(CVelocityControllerRect().GetIndex(), -1);
}
