// The image record: row layout by type, the grey-ramp type test, areas cut at the edges, inversion, the
// reduction to black and white and the page-image holder's polarity.
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgList.h"

#include <gtest/gtest.h>

#include <memory>

namespace img_struct_test {

using namespace nv;

struct ImageDeleter {
    void operator()(IMGSTRUCT* img) const { FreeImg(img); }
};
using ImagePtr = std::unique_ptr<IMGSTRUCT, ImageDeleter>;

ImagePtr NewImage(int height, int width, int type) {
    ImagePtr img(CreateImg());
    EXPECT_EQ(AllocImgstruct(img.get(), height, width, type), 0);
    return img;
}

bool Black(const IMGSTRUCT* img, int x, int y) {
    return (GetImgLine(img, y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

TEST(ImgStructTest, RowsArePaddedToWholeWordsForEveryType) {
    struct Case {
        int type;
        int width;
        int rowSize;
        int bitCount;
    };
    const Case cases[] = {{BINARY, 1, 4, 1},   {BINARY, 33, 8, 1},  {GRAY, 1, 4, 8},
                          {GRAY, 5, 8, 8},     {COLOR24, 1, 4, 24}, {COLOR24, 3, 12, 24},
                          {COLOR32, 1, 4, 32}, {GRAY16, 3, 8, 16},  {INDEX4, 9, 8, 4}};
    for (const Case& c : cases) {
        ImagePtr img = NewImage(3, c.width, c.type);
        EXPECT_EQ(GetRowSize(img.get()), c.rowSize) << c.type << " " << c.width;
        EXPECT_EQ(GetImgBitCount(img.get()), c.bitCount);
        EXPECT_EQ(GetImgBitmapSize(img.get()), 3 * c.rowSize);
        EXPECT_EQ(GetImgBitmapInfo(img.get())->biSizeImage, static_cast<uint32_t>(3 * c.rowSize));
        // The top row is the last one stored.
        EXPECT_EQ(GetImgLine(img.get(), 0), GetImgBitmap(img.get()) + 2 * c.rowSize);
    }
    EXPECT_EQ(GetXres(NewImage(1, 1, BINARY).get()), 200);

    ImagePtr indexed = NewImage(2, 2, INDEX8);
    EXPECT_EQ(GetType(indexed.get()), GRAY);
    GetImgPalette(indexed.get())[7].rgbRed = 0;
    EXPECT_EQ(GetType(indexed.get()), INDEX8);

    // Sizes from a damaged file are refused, not allocated.
    IMGSTRUCT record;
    EXPECT_EQ(AllocImgstruct(&record, 0, 10, BINARY), -1);
    EXPECT_EQ(AllocImgstruct(&record, 100000, 100000, COLOR32), -1);
    EXPECT_EQ(AllocImgstruct(&record, 10, 10, 5), -4);
    EXPECT_EQ(record.dib, nullptr);
}

TEST(ImgStructTest, AnAreaKeepsItsPixelsAndIsCutAtTheEdges) {
    ImagePtr page = NewImage(20, 30, BINARY);
    std::fill_n(GetImgBitmap(page.get()), GetImgBitmapSize(page.get()), 0);
    // One black pixel at (13, 5), off a byte boundary, and the page's resolution and transform.
    GetImgLine(page.get(), 5)[1] |= 0x80 >> 5;
    GetImgBitmapInfo(page.get())->biXPelsPerMeter = 11811;
    page->userWord = 7;

    ImagePtr area(ExtractImgArea(page.get(), 10, 4, 100, 100));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(GetWidth(area.get()), 20);
    EXPECT_EQ(GetHeight(area.get()), 16);
    EXPECT_TRUE(Black(area.get(), 3, 1));
    EXPECT_FALSE(Black(area.get(), 4, 1));
    EXPECT_EQ(GetImgBitmapInfo(area.get())->biXPelsPerMeter, 11811);
    EXPECT_EQ(area->transX, -10.0);
    EXPECT_EQ(area->transY, -4.0);
    EXPECT_EQ(area->userWord, 7);

    EXPECT_EQ(ExtractImgArea(page.get(), 30, 0, 5, 5), nullptr);
    EXPECT_EQ(ExtractImgArea(page.get(), -1, 0, 5, 5), nullptr);
    IMGSTRUCT exact;
    EXPECT_EQ(Crop(&exact, page.get(), 1, 0, 30, 20), -4);
}

// Black-and-white areas are copied a byte at a time: every offset into a byte and every length of the last byte
// give the pixels a pixel-by-pixel copy gives, and nothing after the area's width.
TEST(ImgStructTest, BlackAndWhiteAreasKeepEveryPixelAtEveryBitOffset) {
    ImagePtr page = NewImage(3, 61, BINARY);
    unsigned seed = 12345;
    for (int i = 0; i < GetImgBitmapSize(page.get()); ++i)
        GetImgBitmap(page.get())[i] = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 16);
    for (int x = 0; x < 16; ++x) {
        for (int width = 1; x + width <= 61; width += 3) {
            IMGSTRUCT area;
            ASSERT_EQ(Crop(&area, page.get(), x, 1, width, 2), 0) << x << " " << width;
            for (int y = 0; y < 2; ++y) {
                for (int c = 0; c < GetRowSize(&area) * 8; ++c) {
                    const bool expected = c < width && Black(page.get(), x + c, y + 1);
                    ASSERT_EQ(Black(&area, c, y), expected) << "x " << x << " width " << width << " pixel " << c;
                }
            }
            FreeImgstruct(&area);
        }
    }
}

TEST(ImgStructTest, GreyPagesBecomeBlackAndWhiteWithPaperAsTheMajority) {
    // Grey levels 127 and 128 on both sides of the threshold 128: 127 is ink.
    ImagePtr grey = NewImage(4, 16, GRAY);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            GetImgLine(grey.get(), y)[x] = x < 4 ? 127 : 128;
    IMGSTRUCT bw;
    ASSERT_EQ(GRAYToBINARY(&bw, grey.get(), 128), 0);
    EXPECT_TRUE(Black(&bw, 3, 0));
    EXPECT_FALSE(Black(&bw, 4, 0));
    EXPECT_DOUBLE_EQ(ComputeBackgroundPercent(&bw), 0.25);
    FreeImgstruct(&bw);

    // The holder keeps paper as bit 1: the reduction inverts a page that is mostly white.
    IMGSTRUCT* image = grey.get();
    ASSERT_EQ(CGear::ReduceToBitonal(&image, 0x180), 0);
    EXPECT_EQ(GetType(image), BINARY);
    EXPECT_FALSE(Black(image, 3, 0));
    EXPECT_TRUE(Black(image, 4, 0));
    EXPECT_EQ(GetImgPalette(image)[0].rgbRed, 255);
    EXPECT_EQ(GetImgPalette(image)[1].rgbRed, 0);
    // A one-bit image is left as it is; the correction does not turn it back.
    EXPECT_EQ(CGear::ReduceToBitonal(image, 128), 0);
    CGear::CorrectImage(&image, nullptr);
    EXPECT_TRUE(Black(image, 4, 0));
    EXPECT_EQ(InvertImg(image), 0);
    EXPECT_TRUE(Black(image, 3, 0));

    ImagePtr colour = NewImage(1, 1, COLOR24);
    GetImgLine(colour.get(), 0)[0] = 255;
    GetImgLine(colour.get(), 0)[1] = 255;
    GetImgLine(colour.get(), 0)[2] = 254;
    IMGSTRUCT fromColour;
    ASSERT_EQ(COLOR24ToGRAY(&fromColour, colour.get()), 0);
    EXPECT_EQ(GetImgLine(&fromColour, 0)[0], 254);
    FreeImgstruct(&fromColour);
    EXPECT_EQ(ReduceToBW(NewImage(2, 2, INDEX4).get(), 128), -1);
    EXPECT_EQ(CGear::ReduceToBitonal(static_cast<IMGSTRUCT**>(nullptr), 128), -1);
}

TEST(ImgStructTest, TheOptimalThresholdSeparatesTheTwoLevelsOfAPage) {
    struct Case {
        int low;
        int high;
        int lowPixels; // of 100
        int threshold;
    };
    const Case cases[] = {
        {128, 128, 100, 20}, // one level: every correlation is 0
        {0, 255, 50, 20},    // black and white: every level between them is as good, the lowest wins
        {50, 200, 30, 70},   // the best split lies just above the lower level
        {250, 255, 50, 254}, // never above 254
    };
    for (const Case& c : cases) {
        ImagePtr grey = NewImage(10, 10, GRAY);
        for (int i = 0; i < 100; ++i)
            GetImgLine(grey.get(), i / 10)[i % 10] = static_cast<unsigned char>(i < c.lowPixels ? c.low : c.high);
        EXPECT_EQ(OptimalThreshold(grey.get()), c.threshold) << c.low << " " << c.high;
    }
    // A grey page made black and white by the BMP loader's conversion: the dark level is ink.
    ImagePtr grey = NewImage(10, 10, GRAY);
    for (int i = 0; i < 100; ++i)
        GetImgLine(grey.get(), i / 10)[i % 10] = static_cast<unsigned char>(i < 30 ? 50 : 200);
    ImagePtr bw(CBmpMgr::ConvertToBW(grey.release()));
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(GetType(bw.get()), BINARY);
    EXPECT_TRUE(Black(bw.get(), 9, 2));
    EXPECT_FALSE(Black(bw.get(), 0, 3));
    EXPECT_EQ(CBmpMgr::ConvertToBW(NewImage(2, 2, COLOR24).release()), nullptr);
}

TEST(ImgStructTest, ASetOwnsThePixelsOfItsImages) {
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    ASSERT_NE(set, nullptr);
    for (int i = 0; i < 130; ++i) {
        IMGSTRUCT page;
        ASSERT_EQ(AllocImgstruct(&page, 2, 2 + i, BINARY), 0);
        ASSERT_EQ(AddImage(set, &page), 0);
    }
    EXPECT_EQ(GetNbImages(set), 130);
    EXPECT_EQ(set->capacity, 256);
    EXPECT_EQ(GetWidth(GetImage(set, 129)), 131);
    FreeMultipleImg(set);
}

TEST(ImgStructTest, TheImageListFindsItemsIgnoringCase) {
    CImgList list;
    list.AddItem("/a/Scan.tif", 1, 2, 0, 0);
    CImgItem* second = list.AddItem("/a/scan.tif", 2, 2, 0, 1);
    EXPECT_EQ(list.FindItem("/A/SCAN.TIF", 2), second);
    EXPECT_EQ(list.FindItem("/a/scan.tif", 3), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    list.Empty();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace img_struct_test
