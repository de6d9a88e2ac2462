// The image selection: which part of a box a point grabs, and drags that make, move and end a box or a segment.
#include "Source/ImageEditor/ImgSelection.h"

#include <gtest/gtest.h>

namespace img_selection_test {

using namespace nv;

TEST(ImgSelectionTest, APointGrabsTheBoxItsEdgesOrItsCorners) {
    const CRect box(0, 0, 100, 100);
    CImgSelection selection(&box);
    struct Case {
        CPoint pt;
        int mode;
    };
    // Mode 1 is the inside, 2 to 5 the left, right, top and bottom edges, 6 to 9 the top-left,
    // bottom-right, top-right and bottom-left corners. An edge has some width: (50, 2) still grabs
    // the top, while (-5, 50) grabs nothing.
    for (const Case c : {Case{{50, 50}, 1}, Case{{0, 50}, 2}, Case{{99, 99}, 7}, Case{{-5, 50}, 0}, Case{{50, 2}, 4},
                         Case{{99, 50}, 3}, Case{{50, 99}, 5}, Case{{0, 0}, 6}, Case{{99, 0}, 8}, Case{{0, 99}, 9}}) {
        SCOPED_TRACE(c.pt.x * 1000 + c.pt.y);
        EXPECT_EQ(selection.DetermineMode(c.pt), c.mode);
    }
    EXPECT_EQ(CImgSelection().DetermineMode(CPoint(0, 0)), 0);
}

TEST(ImgSelectionTest, DragsMakeABoxOrASegment) {
    CImgSelection selection;
    // With no box given, the drag runs as mode 7, so the start stays put and the bottom-right
    // corner follows the pointer.
    EXPECT_EQ(selection.Begin(CPoint(10, 10), nullptr, 0, 5), 7);
    EXPECT_EQ(selection.DetermineMode(CPoint(500, 500)), 7); // the running drag
    selection.Update(CPoint(30, 40));
    EXPECT_TRUE(selection.End(true));
    EXPECT_TRUE(selection.m_rect == CRect(10, 10, 30, 40));
    EXPECT_EQ(selection.m_nData, 5u);

    selection.Begin(CPoint(10, 10), nullptr, 0, 0);
    // A drag that never moved leaves an empty rectangle, and End reports it by returning false.
    EXPECT_FALSE(selection.End(true));
    EXPECT_TRUE(selection.m_rect == CRect(10, 10, 10, 10));

    selection.Begin(CPoint(1, 1), nullptr, 11, 0);
    selection.Update(CPoint(5, 6));
    EXPECT_TRUE(selection.m_rect == CRect(1, 1, 5, 6));
    // In mode 11 the old end becomes the new start, and the rectangle is not normalized: bottom 2
    // stays above top 6.
    selection.Update(CPoint(9, 2));
    EXPECT_TRUE(selection.m_rect == CRect(5, 6, 9, 2));
    selection.End(false);
    EXPECT_EQ(selection.m_nMode, 0);
}

} // namespace img_selection_test
