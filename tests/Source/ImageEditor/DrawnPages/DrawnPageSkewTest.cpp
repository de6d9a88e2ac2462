// A page a user would recognise: a page of music drawn by the program into an A4 grey image at 300 dots per inch,
// turned as a careless scan turns it, measured, straightened and made black and white again: its staff lines run
// level once more.
//
// With NV_WRITE_SKEW_PICTURES=<folder> set, the drawn, the turned and the straightened pages are written there as
// PNG files to be looked at.
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgGeometry.h"
#include "Source/ImageEditor/ImgSkew.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScorePageImage.h"

#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace drawn_page_skew_test {

using namespace nv;

struct Image {
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() { FreeImgstruct(&record); }
    IMGSTRUCT record;
};

void FromQImage(const QImage& grey, IMGSTRUCT* img) {
    ASSERT_EQ(AllocImgstruct(img, grey.height(), grey.width(), GRAY), 0);
    SetXres(img, 300);
    SetYres(img, 300);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(GetImgLine(img, y), grey.constScanLine(y), static_cast<size_t>(grey.width()));
}

void WritePicture(const IMGSTRUCT* img, const char* name) {
    const QByteArray folder = qgetenv("NV_WRITE_SKEW_PICTURES");
    if (folder.isEmpty())
        return;
    const bool binary = GetType(img) == BINARY;
    QImage picture(GetWidth(img), GetHeight(img), QImage::Format_Grayscale8);
    for (int y = 0; y < GetHeight(img); ++y)
        for (int x = 0; x < GetWidth(img); ++x)
            picture.scanLine(y)[x] = binary ? (ImgRowBit(GetImgLine(img, y), x) ? 0 : 255) : GetImgLine(img, y)[x];
    picture.save(QString::fromUtf8(folder) + "/" + name);
}

// The staff lines of a black-and-white page: runs of rows in which more than a quarter of the page's width is
// black, as (first row, number of rows).
std::vector<std::pair<int, int>> StaffLines(const IMGSTRUCT* bw) {
    std::vector<std::pair<int, int>> lines;
    int32_t* rows = VertHisto(bw);
    if (!rows)
        return lines;
    const int height = GetHeight(bw);
    for (int y = 0; y < height; ++y) {
        if (rows[y] <= GetWidth(bw) / 4)
            continue;
        if (!lines.empty() && lines.back().first + lines.back().second == y)
            ++lines.back().second;
        else
            lines.push_back({y, 1});
    }
    FreeHisto(rows);
    return lines;
}

const QImage& DrawnPage() {
    static const QImage page = [] {
        nvtest::EnsureApplication();
        QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        return nvtest::DrawScorePage300Dpi();
    }();
    return page;
}

TEST(DrawnPageSkewTest, ATurnedPageOfMusicIsMeasuredAndComesOutLevel) {
    const QImage& drawn = DrawnPage();
    ASSERT_EQ(drawn.width(), 2480);
    ASSERT_EQ(drawn.height(), 3508);
    Image page;
    FromQImage(drawn, &page.record);
    WritePicture(&page.record, "drawn.png");

    // The drawn page's own staff lines, at its own threshold.
    Image drawnBw;
    ASSERT_EQ(GRAYToBINARY(&drawnBw.record, &page.record, OptimalThreshold(&page.record)), 0);
    const std::vector<std::pair<int, int>> level = StaffLines(&drawnBw.record);
    ASSERT_GE(level.size(), 5u * 8);
    int thickest = 0;
    for (const auto& line : level)
        thickest = std::max(thickest, line.second);
    EXPECT_LT(std::abs(FindSkewing(&page.record)), 0.01);

    for (double angle : {-0.5, 1.5}) {
        SCOPED_TRACE(angle);
        Image turned;
        ASSERT_EQ(Rotate(&turned.record, &page.record, angle, 1), 0);
        // No staff line of the turned page lies along the rows any more.
        Image turnedBw;
        ASSERT_EQ(GRAYToBINARY(&turnedBw.record, &turned.record, OptimalThreshold(&turned.record)), 0);
        EXPECT_LT(StaffLines(&turnedBw.record).size(), level.size() / 2);
        EXPECT_NEAR(FindSkewing(&turned.record), -angle, 0.05);
        WritePicture(&turned.record, angle < 0 ? "turned-minus-0.5.png" : "turned-1.5.png");

        ASSERT_EQ(DeskewImg(&turned.record), 0);
        Image straight;
        ASSERT_EQ(GRAYToBINARY(&straight.record, &turned.record, OptimalThreshold(&turned.record)), 0);
        WritePicture(&straight.record, angle < 0 ? "straight-minus-0.5.png" : "straight-1.5.png");
        // Every staff line is found again, each one's ink within two rows (as thick as it was drawn).
        const std::vector<std::pair<int, int>> lines = StaffLines(&straight.record);
        EXPECT_EQ(lines.size(), level.size());
        for (const auto& line : lines)
            EXPECT_LE(line.second, std::max(2, thickest)) << "line at row " << line.first;
    }
}

} // namespace drawn_page_skew_test
