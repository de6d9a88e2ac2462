// Skew measured from the projection of a page's black pixels, and pages turned straight: the score of a
// projection, pages with and without ink at full and at half size, turns past a quarter, pages too wide for the
// point image, and lines that run level after deskewing.
#include "Source/ImageEditor/ImgSkew.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgGeometry.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace img_skew_test {

using namespace nv;
using namespace img_test_util;

// Groups of five lines 2 pixels thick across the page, descending to the right by the angle (degrees).
ImagePtr StaffPage(int height, int width, double angle) {
    ImagePtr page = NewImage(height, width, BINARY);
    const double slope = std::tan(angle * std::numbers::pi / 180);
    for (int top = 30; top + 60 < height; top += 100)
        for (int line = 0; line < 5; ++line)
            for (int x = 20; x < width - 20; ++x) {
                const int y = static_cast<int>(std::lround(top + 12 * line + (x - width / 2) * slope));
                if (y >= 0 && y + 1 < height)
                    FillBlack(page.get(), x, y, 1, 2);
            }
    return page;
}

ptimg Points(const IMGSTRUCT* img) {
    ptimg points;
    EXPECT_GE(img2ptimg(&points, img), 0);
    return points;
}

TEST(ImgSkewTest, TheScoreRewardsFewFullBins) {
    // Rows holding 5, 0 and 3 black pixels: sorted 5, 3, 0; weights 3 and 2; -(15 + 6) / 5.
    ImagePtr page = NewImage(3, 10, BINARY);
    FillBlack(page.get(), 0, 0, 5, 1);
    FillBlack(page.get(), 7, 2, 3, 1);
    ptimg points = Points(page.get());
    EXPECT_EQ(points.rows[0].count, 5);
    EXPECT_EQ(points.rows[1].xs, nullptr);
    EXPECT_EQ(points.rows[2].xs[0], 7);
    EXPECT_DOUBLE_EQ(VertHistoAngle(&points, 0), -4.2);
    FreePtimg(&points);
    EXPECT_EQ(points.rows, nullptr);

    // Turned past a quarter, as the bracketing may turn, the corner pixels stay in the bins.
    ImagePtr corners = NewImage(7, 9, BINARY);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{8, 0}, std::pair{0, 6}, std::pair{8, 6}})
        SetBlack(corners.get(), x, y);
    points = Points(corners.get());
    for (double angle : {89.9, 90.0, 90.1, 135.0, 180.0, -90.0, -91.0, 270.0, 1000.0})
        EXPECT_LT(VertHistoAngle(&points, angle), 0) << angle;
    EXPECT_EQ(VertHistoAngle(&points, std::nan("")), 0);
    FreePtimg(&points);
    EXPECT_EQ(FMAX(1, 2), 2);
}

TEST(ImgSkewTest, PagesAreMeasuredAtFullOrAtHalfSize) {
    ImagePtr blank = NewImage(200, 1200, BINARY);
    EXPECT_EQ(FindSkewing(blank.get()), 0);
    ptimg points;
    EXPECT_EQ(img2ptimg(&points, blank.get()), 1);
    FreePtimg(&points);

    // 1000 pixels across is measured as it stands, 1001 x 101 halved: both find the angle.
    struct Case {
        int height, width;
        double angle;
    };
    for (const Case& c : {Case{400, 1000, 0.5}, Case{400, 1000, -1.5}, Case{101, 1001, 1.0}, Case{600, 1600, 0.5},
                          Case{600, 1600, -2.0}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.angle);
        ImagePtr page = StaffPage(c.height, c.width, c.angle);
        EXPECT_NEAR(FindSkewing(page.get()), c.angle, 0.05);
    }
    // Halving drops a last odd row: a level line in the last row of a short tilted one decides the measure at
    // full size and is gone at half size.
    for (auto [width, angle] : {std::pair{1000, 0.0}, std::pair{1001, 1.0}}) {
        SCOPED_TRACE(width);
        ImagePtr page = NewImage(101, width, BINARY);
        FillBlack(page.get(), 0, 100, width, 1);
        const double slope = std::tan(std::numbers::pi / 180);
        for (int x = 350; x < 650; ++x)
            FillBlack(page.get(), x, 30 + static_cast<int>(std::lround((x - 500) * slope)), 1, 2);
        EXPECT_NEAR(FindSkewing(page.get()), angle, 0.05);
    }
    // A grey page is made black and white at 127 first.
    ImagePtr bw = StaffPage(300, 800, 0.7);
    IMGSTRUCT* grey = bw.get();
    ASSERT_EQ(ConvertImageToGray(grey), 0);
    EXPECT_NEAR(FindSkewing(grey), 0.7, 0.05);
}

TEST(ImgSkewTest, PagesThatCannotBeMeasuredSaySo) {
    WarningLog log;
    EXPECT_EQ(FindSkewing(NewImage(20, 20, COLOR24).get()), -1000);
    EXPECT_TRUE(log.Has("Deskew/1: Works only with BINARY or GRAY images"));
    IMGSTRUCT straight;
    EXPECT_EQ(Deskew(&straight, NewImage(20, 20, COLOR24).get()), -1);
    ImagePtr colour = NewImage(20, 20, COLOR24);
    EXPECT_EQ(DeskewImg(colour.get()), -1);
    EXPECT_EQ(GetType(colour.get()), COLOR24);

    // Columns are kept in 16 bits: a page wider than that is not measured rather than measured wrong.
    ImagePtr wide = NewImage(2, 65536, BINARY);
    SetBlack(wide.get(), 65535, 0);
    ptimg points;
    EXPECT_EQ(img2ptimg(&points, wide.get()), -1);
    EXPECT_EQ(FindSkewing(wide.get()), -1000);
    ImagePtr widest = NewImage(2, 65535, BINARY);
    SetBlack(widest.get(), 65534, 0);
    EXPECT_EQ(img2ptimg(&points, widest.get()), 0);
    EXPECT_EQ(points.rows[0].xs[0], 65534);
    FreePtimg(&points);
}

// The rows that hold ink in the middle half of the page's columns, for the line whose ink is nearest to row y.
int InkRowsAround(const IMGSTRUCT* img, int y, int reach) {
    int first = -1, last = -1;
    const int width = GetWidth(img);
    for (int r = std::max(0, y - reach); r < std::min(GetHeight(img), y + reach); ++r)
        for (int x = width / 4; x < 3 * width / 4; ++x)
            if (Black(img, x, r)) {
                first = first < 0 ? r : first;
                last = r;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST(ImgSkewTest, ADescendingPageComesOutLevelAndALevelOneUnchanged) {
    ImagePtr page = StaffPage(700, 1400, 0.5);
    IMGSTRUCT* record = page.get();
    ASSERT_EQ(DeskewImg(record), 0);
    // The record now holds the page turned counter-clockwise: every line's ink lies within its thickness and a
    // row of rounding, where the tilted line spread over 1400 x tan 0.5 = 12 rows.
    EXPECT_NEAR(record->transAngle, 0.5 * std::numbers::pi / 180, 0.05 * std::numbers::pi / 180);
    const int offset = (GetHeight(record) - 700) / 2;
    for (int top = 30; top + 60 < 700; top += 100)
        for (int line = 0; line < 5; ++line) {
            SCOPED_TRACE(testing::Message() << "staff at " << top << " line " << line);
            EXPECT_LE(InkRowsAround(record, offset + top + 12 * line, 5), 3);
        }

    ImagePtr level = StaffPage(700, 1400, 0);
    EXPECT_LT(std::abs(FindSkewing(level.get())), 0.01);
    IMGSTRUCT copy;
    ASSERT_EQ(Deskew(&copy, level.get()), 0);
    EXPECT_TRUE(SamePixels(&copy, level.get()));
    FreeImgstruct(&copy);
}

} // namespace img_skew_test
