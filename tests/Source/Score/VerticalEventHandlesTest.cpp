// The drag handles of a vertical event: one above and one below the staff at the event's x, joined, both
// moving the event along its measure.
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/RectManager.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/VerticalEvent.h"

#include <gtest/gtest.h>

#include <list>

namespace vertical_event_handles_test {

using namespace nv;

TEST(VerticalEventHandlesTest, TwoJoinedHandlesAboveAndBelowTheStaff) {
    // The pools outlive the event, which gives its records back when it goes.
    CRectManager<CStaffRect> rects;
    CRectManager<CEditShapePoint> handles;
    CVerticalEventChunk event(7);
    const int r = rects.Take();
    rects.GetAt(r)->Set(&event, 4000, 0, 4001, 1, 4000);
    std::list<int> indexes;
    event.CreateEditShapePoints(&handles, indexes, rects.GetAt(r));
    ASSERT_EQ(indexes.size(), 2u);
    const CEditShapePoint* upper = handles.GetAt(indexes.front());
    const CEditShapePoint* lower = handles.GetAt(indexes.back());
    EXPECT_EQ(upper->GetX(), 4000);
    EXPECT_EQ(lower->GetX(), 4000);
    EXPECT_EQ(upper->GetY(), 0x8012 * 256);
    EXPECT_EQ(lower->GetY(), 0x7FF6 * 256);
    for (const CEditShapePoint* handle : {upper, lower}) {
        EXPECT_EQ(handle->GetMoveType(), static_cast<ESMoveType>(2));
        EXPECT_EQ(handle->GetPointNumber(), 1);
    }
    EXPECT_EQ(upper->GetPair(), lower);
    // Without a rectangle there is no place for handles.
    std::list<int> none;
    event.CreateEditShapePoints(&handles, none, nullptr);
    EXPECT_TRUE(none.empty());
}

} // namespace vertical_event_handles_test
