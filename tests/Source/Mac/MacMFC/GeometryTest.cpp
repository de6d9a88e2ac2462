/*
 * Checks the integer point, size and rectangle types against literal values, so that each
 * expectation fixes one edge or arithmetic rule. The right and bottom edges lie outside a
 * rectangle, and the Qt conversions, hit testing and emptiness checks all follow from that. The
 * intersection and union tables run the named function, the binary operator and the compound
 * operator over the same rows, so the three cannot drift apart. The tests share no state, and the
 * PrintTo overloads only shape failure messages and traces.
 */
#include "Source/Mac/MacMFC/Geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace nv {

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look inside the unnamed
// namespace below. Moved there, the overload would no longer be picked up.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
void PrintTo(const CPoint& p, std::ostream* os) {
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

TEST(Geometry, QtRectanglesHaveInclusiveEdgesSoConversionsAddAndSubtractOne) {
    struct Case {
        QRect qt;
        CRect ours;
    };
    // QRect takes x, y, width and height, while CRect takes four edges. In the first row the right
    // edge is 10 + 30 = 40 and the bottom edge is 20 + 40 = 60; Qt reports 39 and 59 for the same
    // area.
    const Case cases[] = {
        {QRect(10, 20, 30, 40), CRect(10, 20, 40, 60)},
        {QRect(-5, -7, 1, 1), CRect(-5, -7, -4, -6)},
        {QRect(3, 4, 0, 0), CRect(3, 4, 3, 4)}, // empty: Qt's right is left - 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ours));
        EXPECT_EQ(CRect(c.qt), c.ours);
        EXPECT_EQ(QRect(c.ours), c.qt);
        EXPECT_EQ(QRect(c.ours).right(), c.ours.right - 1);
        EXPECT_EQ(QRect(c.ours).bottom(), c.ours.bottom - 1);
        EXPECT_EQ(c.ours.Width(), c.qt.width());
        EXPECT_EQ(c.ours.Height(), c.qt.height());
    }
    EXPECT_EQ(QPoint(CPoint(QPoint(-3, 9))), QPoint(-3, 9));
    EXPECT_EQ(QSize(CSize(QSize(4, 0))), QSize(4, 0));
}

TEST(Geometry, PointsOnTheRightAndBottomEdgesAreOutside) {
    const CRect r(0, 0, 10, 20);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
    EXPECT_TRUE(r.PtInRect(CPoint(9, 19)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
    EXPECT_FALSE(r.PtInRect(CPoint(5, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(-1, 5)));
    // Zero width is enough to be empty, whatever the height. In the next line the height is 5 - 9
    // = -4, and a negative extent counts as empty too.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 9, 6, 5).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 6, 6).IsRectEmpty());
    // Null is stricter than empty and needs all four edges to be zero.
    EXPECT_TRUE(CRect(0, 0, 0, 0).IsRectNull());
    EXPECT_FALSE(CRect(0, 0, 0, 1).IsRectNull());
}

TEST(Geometry, Intersection) {
    struct Case {
        CRect a, b, result;
        int ok;
    };
    // The result takes the larger left and top and the smaller right and bottom: for the second
    // row max(0, 5) = 5 and min(10, 15) = 10. The last row returns 1 with a result of no width, so
    // success cannot be decided by checking the result for emptiness.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, 0}, // touching edges share no area
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, 1},
        {{5, 5, 15, 15}, {0, 0, 10, 10}, {5, 5, 10, 10}, 1},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, 1},
        {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, 0},
        // An empty input whose edge lies inside the other is not tested for emptiness.
        {{0, 0, 10, 10}, {4, 2, 4, 8}, {4, 2, 4, 8}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " & " + testing::PrintToString(c.b));
        // Starting from -1 shows that a failed intersection writes zeros instead of leaving the
        // target untouched.
        CRect r(-1, -1, -1, -1);
        EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.ok);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(c.a & c.b, c.result);
        CRect in(c.a);
        in &= c.b;
        EXPECT_EQ(in, c.result);
    }
}

TEST(Geometry, Union) {
    struct Case {
        CRect a, b, result;
        int ok;
    };
    // An empty input is left out even when its coordinates lie elsewhere: {7, 7, 7, 9} does not
    // stretch the union to 7. With two empty inputs the result is all zeros and the return value
    // 0. The last row takes min(0, -3) = -3 on the left and max(6, 20) = 20 at the bottom.
    const Case cases[] = {
        {{0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}, 1},
        {{1, 2, 3, 4}, {7, 7, 7, 9}, {1, 2, 3, 4}, 1},
        {{5, 5, 5, 5}, {9, 9, 8, 8}, {0, 0, 0, 0}, 0},
        {{0, 5, 10, 6}, {-3, 0, 2, 20}, {-3, 0, 10, 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " | " + testing::PrintToString(c.b));
        CRect r;
        EXPECT_EQ(r.UnionRect(&c.a, &c.b), c.ok);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(c.a | c.b, c.result);
        CRect in(c.a);
        in |= c.b;
        EXPECT_EQ(in, c.result);
    }
}

TEST(Geometry, SubtractionCoversWhatIsLeft) {
    const CRect a(0, 0, 10, 10);
    struct Case {
        CRect b, result;
    };
    // A cut happens only if b spans the whole of a in one direction and also reaches one of the
    // other two edges, because otherwise the remainder is no single rectangle. In the second row b
    // runs from -5 to 15 across and starts at 7, so the bottom of a moves from 10 to 7.
    const Case cases[] = {
        {{0, 0, 10, 5}, {0, 5, 10, 10}},    // top band
        {{-5, 7, 15, 20}, {0, 0, 10, 7}},   // bottom band, reaching beyond
        {{0, 0, 3, 10}, {3, 0, 10, 10}},    // left band
        {{8, -1, 12, 11}, {0, 0, 8, 10}},   // right band
        {{0, 4, 10, 6}, {0, 0, 10, 10}},    // a band in the middle leaves both sides
        {{0, 0, 5, 5}, {0, 0, 10, 10}},     // a corner leaves an L shape
        {{20, 20, 30, 30}, {0, 0, 10, 10}}, // no overlap
        {{0, 0, 10, 0}, {0, 0, 10, 10}},    // an empty b covers nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.b));
        CRect r(1, 1, 1, 1);
        EXPECT_EQ(r.SubtractRect(&a, &c.b), 1);
        EXPECT_EQ(r, c.result);
    }
    // Nothing left: 0, and the rectangle keeps its value.
    CRect r(1, 2, 3, 4);
    const CRect whole(-1, -1, 11, 11);
    EXPECT_EQ(r.SubtractRect(&a, &a), 0);
    EXPECT_EQ(r.SubtractRect(&a, &whole), 0);
    const CRect empty(4, 4, 4, 9);
    // An empty first rectangle has nothing left to keep, so this also returns 0. The next line
    // checks r after all three failing calls.
    EXPECT_EQ(r.SubtractRect(&empty, &a), 0);
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
}

TEST(Geometry, PackedFormsTakeTwoSigned16BitHalves) {
    // The low half is x and the high half y: 0x0001 gives 1 and 0xFFFF gives -1. In the next case
    // 0x8000 becomes -32768 and the leading 0x7FFF is dropped.
    EXPECT_EQ(CPoint(0xFFFF0001LL), CPoint(1, -1));
    EXPECT_EQ(CPoint(0x7FFF12348000LL), CPoint(-32768, 0x1234)) << "bits above 31 are ignored";
    EXPECT_EQ(CSize(0x8000FFFFu), CSize(-1, -32768));
    EXPECT_EQ(CSize(0x00020003u), CSize(3, 2));
}

TEST(Geometry, CentreTruncatesTowardZero) {
    // -3 / 2 truncates to -1, where an arithmetic right shift would give -2.
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));
    EXPECT_EQ(CRect(0, 0, 3, 5).CenterPoint(), CPoint(1, 2));
    // The sum of these two edges does not fit in 32 bits. Wrapped, it would be -3 and the centre
    // would come out as -1.
    EXPECT_EQ(CRect(INT_MAX - 1, 0, INT_MAX, 2).CenterPoint(), CPoint(INT_MAX - 1, 1));
}

TEST(Geometry, PointAndSizeArithmetic) {
    const CPoint p(5, 7);
    EXPECT_EQ(p - CPoint(2, 3), CSize(3, 4));
    EXPECT_EQ(p + CSize(1, 1), CPoint(6, 8));
    EXPECT_EQ(p - CSize(1, 1), CPoint(4, 6));
    EXPECT_EQ(p + CPoint(1, 2), CPoint(6, 9));
    EXPECT_EQ(-p, CPoint(-5, -7));
    EXPECT_EQ(CSize(1, 2) + CPoint(10, 20), CPoint(11, 22));
    EXPECT_EQ(CSize(1, 2) - CPoint(10, 20), CPoint(-9, -18));
    EXPECT_EQ(CPoint(CSize(3, 4)), CPoint(3, 4));
    EXPECT_EQ(CSize(CPoint(3, 4)), CSize(3, 4));

    const CRect r(0, 0, 10, 10);
    EXPECT_EQ(p + &r, CRect(5, 7, 15, 17));
    // Despite the operand order, this moves the rectangle by the negated point: the left edge is 0
    // - 5 and the right edge 10 - 5.
    EXPECT_EQ(p - &r, CRect(-5, -7, 5, 3));
    EXPECT_EQ(CSize(1, 2) + &r, CRect(1, 2, 11, 12));
    EXPECT_EQ(CSize(1, 2) - &r, CRect(-1, -2, 9, 8));

    CPoint q(1, 1);
    q += CSize(2, 3);
    q -= CPoint(1, 0);
    q.Offset(10, 10);
    EXPECT_EQ(q, CPoint(12, 14));
}

TEST(Geometry, RectangleEdits) {
    EXPECT_EQ(CRect(CPoint(1, 2), CSize(3, 4)), CRect(1, 2, 4, 6));
    EXPECT_EQ(CRect::Create(1, 2, 3, 4), CRect(1, 2, 4, 6));
    EXPECT_EQ(CRect(CPoint(1, 2), CPoint(7, 8)), CRect(1, 2, 7, 8));

    CRect r(10, 10, 20, 30);
    r.InflateRect(1, 2);
    EXPECT_EQ(r, CRect(9, 8, 21, 32));
    // The four-argument form moves each edge by its own amount: 9 + 1, 8 + 2, 21 - 3 and 32 - 4.
    r.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(10, 10, 18, 28));
    // A rectangle operand acts as four margins, so adding it grows r on every side: 10 - 1 on the
    // left, 18 + 2 on the right. Adding a point or a size shifts r instead.
    const CRect margins(1, 1, 2, 2);
    EXPECT_EQ(r + &margins, CRect(9, 9, 20, 30));
    EXPECT_EQ(r - &margins, CRect(11, 11, 16, 26));
    EXPECT_EQ(r + CPoint(1, 1), CRect(11, 11, 19, 29));
    EXPECT_EQ(r - CSize(1, 1), CRect(9, 9, 17, 27));

    r.MoveToXY(100, 200);
    EXPECT_EQ(r, CRect(100, 200, 108, 218));
    // TopLeft and BottomRight refer to the rectangle's own edges, so these two lines change r
    // itself. Returning copies would break the check below.
    r.TopLeft() = CPoint(90, 190);
    r.BottomRight().Offset(1, 1);
    EXPECT_EQ(r, CRect(90, 190, 109, 219));
    EXPECT_EQ(r.Size(), CSize(19, 29));

    CRect flipped(10, 20, 0, 5);
    // Normalizing swaps only pairs that are reversed, while SwapLeftRight below swaps without
    // looking and so flips the rectangle again.
    flipped.NormalizeRect();
    EXPECT_EQ(flipped, CRect(0, 5, 10, 20));
    flipped.SwapLeftRight();
    EXPECT_EQ(flipped, CRect(10, 5, 0, 20));

    EXPECT_EQ(CRect(10, 20, 30, 40).MulDiv(3, 2), CRect(15, 30, 45, 60));
    // A zero divisor yields -1 for each edge instead of a division trap.
    EXPECT_EQ(CRect(1, 1, 1, 1).MulDiv(1, 0), CRect(-1, -1, -1, -1));

    tagRECT* raw = r; // a rectangle converts to a pointer at itself
    EXPECT_EQ(raw, static_cast<tagRECT*>(&r));
}

// The width is INT_MAX - INT_MIN, which is 2^32 - 1 and wraps to -1. INT_MIN has no positive
// counterpart in 32 bits, so negating it gives INT_MIN back.
TEST(Geometry, ArithmeticWrapsLikeThirtyTwoBitMachineArithmetic) {
    // No overflow checks; the sanitizers must not stop on these.
    EXPECT_EQ(CRect(INT_MIN, 0, INT_MAX, 1).Width(), -1);
    CRect r(INT_MAX, 0, INT_MAX, 0);
    r.OffsetRect(1, 0);
    EXPECT_EQ(r.left, INT_MIN);
    EXPECT_EQ(-CPoint(INT_MIN, 0), CPoint(INT_MIN, 0));
}

} // namespace
} // namespace nv
