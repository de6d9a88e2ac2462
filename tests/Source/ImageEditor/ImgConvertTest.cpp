// Conversions between image types and the reductions of black-and-white pages to grey: the half-size table
// against the blocks it stands for, the general shrink's rounding, sizes of 0 refused, resizing with thresholds,
// and the row and column histograms.
#include "Source/ImageEditor/ImgConvert.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"

#include <gtest/gtest.h>

namespace img_convert_test {

using namespace nv;
using namespace img_test_util;

// The same seed gives the same page on every run, because unsigned arithmetic wraps in a defined
// way. The seed advances once per pixel, row by row, and about one pixel in three turns black. The
// shift by 16 skips the low bits, which repeat after short periods in a generator of this kind.
ImagePtr RandomPage(int height, int width, unsigned seed) {
    ImagePtr page = NewImage(height, width, BINARY);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (((seed = seed * 1103515245u + 12345u) >> 16) % 3 == 0)
                SetBlack(page.get(), x, y);
    return page;
}

TEST(ImgConvertTest, HalvingGivesEveryBlockItsShareOfWhite) {
    // One black pixel of four: 191 by the half-size table, 192 by the general shrink of a four-pixel block.
    ImagePtr block = NewImage(2, 2, BINARY);
    SetBlack(block.get(), 1, 0);
    IMGSTRUCT half;
    ASSERT_EQ(BWHalfSizeToGrayscale(&half, block.get()), 0);
    // The table rounds the white share down: 3 x 255 / 4 = 191.25 gives 191.
    EXPECT_EQ(GetImgLine(&half, 0)[0], 191);
    FreeImgstruct(&half);
    // A block of four may lie in one row or in one column, and both have to average alike.
    for (auto [height, width] : {std::pair{1, 4}, std::pair{4, 1}}) {
        ImagePtr strip = NewImage(height, width, BINARY);
        SetBlack(strip.get(), 0, 0);
        IMGSTRUCT shrunk;
        ASSERT_EQ(ShrinkBWToGrayscale(&shrunk, strip.get(), 1, 1), 0);
        // The shrink rounds the black share down and subtracts it: 255 / 4 = 63 and 255 - 63 =
        // 192, one more than the table gives.
        EXPECT_EQ(GetImgLine(&shrunk, 0)[0], 192);
        FreeImgstruct(&shrunk);
    }

    // The table, on pages of every odd width, gives what each 2 x 2 block counts; the last odd column is dropped.
    for (int width : {7, 8, 9, 17, 37}) {
        SCOPED_TRACE(width);
        // The widths 7, 8 and 9 lie around a full byte of one-bit pixels, while 17 and 37 end
        // inside a later byte. The nine rows make four rows of blocks, and the last row is left
        // out.
        ImagePtr page = RandomPage(9, width, static_cast<unsigned>(width));
        IMGSTRUCT grey;
        ASSERT_EQ(BWHalfSizeToGrayscale(&grey, page.get()), 0);
        EXPECT_EQ(GetWidth(&grey), width / 2);
        EXPECT_EQ(GetHeight(&grey), 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < width / 2; ++x) {
                const int black = Black(page.get(), 2 * x, 2 * y) + Black(page.get(), 2 * x + 1, 2 * y) +
                                  Black(page.get(), 2 * x, 2 * y + 1) + Black(page.get(), 2 * x + 1, 2 * y + 1);
                // The five possible counts of black give 255, 191, 127, 63 and 0.
                ASSERT_EQ(GetImgLine(&grey, y)[x], (4 - black) * 255 / 4) << x << " " << y;
            }
        FreeImgstruct(&grey);
    }
}

TEST(ImgConvertTest, TheGeneralShrinkAveragesItsBlocks) {
    ImagePtr page = RandomPage(10, 30, 7);
    IMGSTRUCT grey;
    // The sizes are the width and then the height of the result. Border k lies at k x 30 / 4 or k
    // x 10 / 3, rounded down, so the blocks differ in size.
    ASSERT_EQ(ShrinkBWToGrayscale(&grey, page.get(), 4, 3), 0);
    // Column borders 0, 7, 15, 22, 30; row ranges 0-2, 3-5, 6-9.
    const int columns[] = {0, 7, 15, 22, 30}, rows[] = {0, 3, 6, 10};
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 4; ++k) {
            // Pixels are counted for each block because the areas vary, from 7 x 3 = 21 to 8 x 4 =
            // 32.
            int black = 0, pixels = 0;
            for (int y = rows[j]; y < rows[j + 1]; ++y)
                for (int x = columns[k]; x < columns[k + 1]; ++x, ++pixels)
                    black += Black(page.get(), x, y);
            // The order of the rounding matters: one black pixel in 21 gives 255 - 12 = 243, while
            // rounding the white share down would give 242.
            EXPECT_EQ(GetImgLine(&grey, j)[k], 255 - black * 255 / pixels) << k << " " << j;
        }
    FreeImgstruct(&grey);
    // Larger than the source: every output pixel still covers one source pixel at least.
    ASSERT_EQ(ShrinkBWToGrayscale(&grey, page.get(), 61, 23), 0);
    // Output column 60 starts at 60 x 30 / 61 = 29 and row 22 at 22 x 10 / 23 = 9. The last output
    // pixel is thus the last source pixel alone, either fully black or fully white.
    EXPECT_EQ(GetImgLine(&grey, 22)[60], Black(page.get(), 29, 9) ? 0 : 255);
    FreeImgstruct(&grey);
}

TEST(ImgConvertTest, ASizeOfNothingIsRefusedRatherThanDividedBy) {
    // One column halves to a width of 0, although the five rows would still give two.
    ImagePtr narrow = NewImage(5, 1, BINARY);
    ImagePtr page = NewImage(5, 8, BINARY);
    IMGSTRUCT grey;
    EXPECT_EQ(BWHalfSizeToGrayscale(&grey, narrow.get()), -4);
    EXPECT_EQ(ShrinkBWToGrayscale(&grey, page.get(), 0, 3), -4);
    EXPECT_EQ(ShrinkBWToGrayscale(&grey, page.get(), 3, 0), -4);
    // The functions that return a new image report a refusal with a null pointer, where those that
    // fill a record return -4.
    EXPECT_EQ(HalfSizeImg(narrow.get()), nullptr);
    EXPECT_EQ(ShrinkImg(page.get(), 0, 2), nullptr);
    EXPECT_EQ(ResizeImgWithThreshold(page.get(), 2, 0, 128), nullptr);
    EXPECT_EQ(ResizeImg(page.get(), 0, 0), nullptr);
    ImagePtr greyPage = NewGrey(4, 4, 100);
    EXPECT_EQ(ResizeImg(greyPage.get(), -1, 2), nullptr);
    // Here the size is valid and the type is what gets refused. The temporary page lives until the
    // end of the whole expression, so the pointer stays good during the call.
    EXPECT_EQ(ResizeImg(NewImage(2, 2, COLOR24).get(), 1, 1), nullptr);
}

TEST(ImgConvertTest, ResizedPagesKeepTheirKindAndHalvedOnesTheirDotsPerInch) {
    ImagePtr page = NewImage(40, 40, BINARY);
    FillBlack(page.get(), 0, 0, 20, 40); // left half black
    // Two different resolutions would show up a mix of the axes.
    SetXres(page.get(), 300);
    SetYres(page.get(), 200);
    ImagePtr half(HalfSizeImg(page.get()));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(GetType(half.get()), GRAY);
    EXPECT_EQ(GetXres(half.get()), 150);
    EXPECT_EQ(GetYres(half.get()), 100);
    ImagePtr bw(ResizeImg(page.get(), 10, 10));
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(GetType(bw.get()), BINARY);
    EXPECT_TRUE(Black(bw.get(), 0, 0));
    EXPECT_FALSE(Black(bw.get(), 9, 9));
    // Each output pixel stands for a 10 x 10 block that is all black or all white, so even a
    // threshold of 1 separates them. The two left columns of four rows make 8 black pixels.
    ImagePtr thresholded(ResizeImgWithThreshold(page.get(), 4, 4, 1));
    ASSERT_NE(thresholded, nullptr);
    EXPECT_EQ(CountBlack(thresholded.get()), 8);

    ImagePtr grey = NewGrey(40, 40, 250);
    for (int y = 0; y < 40; ++y)
        std::memset(GetImgLine(grey.get(), y), 10, 20);
    ImagePtr small(ResizeImg(grey.get(), 5, 5));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(GetType(small.get()), GRAY);
    // The levels 10 and 250 come out as 0 and 255. The result keeps the grey type but does not
    // carry the plain average of its blocks.
    EXPECT_EQ(GetImgLine(small.get(), 2)[0], 0);
    EXPECT_EQ(GetImgLine(small.get(), 2)[4], 255);
}

TEST(ImgConvertTest, TypesConvertToGreyAndColoursSwapInPlace) {
    ImagePtr bw = NewImage(1, 3, BINARY);
    SetBlack(bw.get(), 1, 0);
    ASSERT_EQ(ConvertImageToGray(bw.get()), 0);
    EXPECT_EQ(GetType(bw.get()), GRAY);
    EXPECT_EQ(GetImgLine(bw.get(), 0)[0], 255);
    EXPECT_EQ(GetImgLine(bw.get(), 0)[1], 0);
    // A page that is grey already counts as a success, while an unsupported type and a null
    // pointer both give -1.
    EXPECT_EQ(ConvertImageToGray(bw.get()), 0);
    EXPECT_EQ(ConvertImageToGray(NewImage(1, 1, INDEX4).get()), -1);
    EXPECT_EQ(ConvertImageToGray(nullptr), -1);

    ImagePtr grey16 = NewImage(1, 2, GRAY16);
    // A pixel of this type takes two bytes, so byte 2 is the first byte of the second pixel, and
    // that byte becomes its grey level.
    GetImgLine(grey16.get(), 0)[2] = 77;
    ASSERT_EQ(ConvertImageToGray(grey16.get()), 0);
    EXPECT_EQ(GetImgLine(grey16.get(), 0)[1], 77);

    // A plain pointer is used because Color24ToGray takes the record over. An owning pointer would
    // free it a second time.
    IMGSTRUCT* colour = CreateImg();
    ASSERT_EQ(AllocImgstruct(colour, 1, 2, COLOR24), 0);
    unsigned char* row = GetImgLine(colour, 0);
    const unsigned char pixels[] = {1, 2, 3, 30, 60, 90};
    std::memcpy(row, pixels, 6);
    // The outer bytes of each pixel change places: 1, 2, 3 becomes 3, 2, 1 and 30, 60, 90 becomes
    // 90, 60, 30. This happens in the same buffer, so row stays valid until the record is freed.
    RGBToBGR(colour);
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(row[2], 1);
    EXPECT_EQ(row[5], 30);
    ImagePtr fromColour(Color24ToGray(colour)); // frees the colour record
    ASSERT_NE(fromColour, nullptr);
    // 60 is the plain mean of 90, 60 and 30.
    EXPECT_EQ(GetImgLine(fromColour.get(), 0)[1], 60);
    EXPECT_EQ(Color24ToGray(NewImgBW(1, 1)), nullptr);
    EXPECT_EQ(OptimalThreshold(NewImage(2, 2, BINARY).get()), -4);
}

TEST(ImgConvertTest, HistogramsCountInkByRowAndByColumn) {
    ImagePtr page = NewImage(3, 12, BINARY);
    FillBlack(page.get(), 2, 0, 10, 1);
    FillBlack(page.get(), 11, 2, 1, 1);
    // VertHisto gives one sum per row and HorzHisto one per column. The caller owns both arrays
    // and returns them with FreeHisto.
    int32_t* rows = VertHisto(page.get());
    int32_t* columns = HorzHisto(page.get());
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(std::vector<int32_t>(rows, rows + 3), (std::vector<int32_t>{10, 0, 1}));
    EXPECT_EQ(columns[0], 0);
    EXPECT_EQ(columns[2], 1);
    // Column 11 has ink in row 0, from the run over columns 2 to 11, and in row 2, from the single
    // pixel.
    EXPECT_EQ(columns[11], 2);
    FreeHisto(rows);
    FreeHisto(columns);

    ImagePtr grey = NewGrey(2, 3, 100);
    rows = VertHisto(grey.get());
    columns = HorzHisto(grey.get());
    // On a grey page the levels themselves are added up: 3 pixels of 100 in a row give 300, and 2
    // in a column give 200.
    EXPECT_EQ(rows[1], 300);
    EXPECT_EQ(columns[2], 200);
    FreeHisto(rows);
    FreeHisto(columns);

    // The log has to exist before the refused calls, so that their messages reach it.
    WarningLog log;
    EXPECT_EQ(VertHisto(NewImage(1, 1, COLOR24).get()), nullptr);
    EXPECT_EQ(HorzHisto(NewImage(1, 1, COLOR32).get()), nullptr);
    EXPECT_TRUE(log.Has("VertHisto/1: Image type not supported"));
    EXPECT_TRUE(log.Has("HorzHisto/1: Image type not supported"));
}

} // namespace img_convert_test
