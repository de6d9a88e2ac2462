// The image drawing context: lines and dots of a width and colour, the reach of a holder's pixel rows, and the
// copy of what was drawn back into the holder, which never writes past the holder's pixels.
#include "Source/ImageEditor/ImageDC.h"

#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"
#include "tests/support/ImageDCHolderDouble.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace image_dc_test {

using namespace nv;

constexpr unsigned kRed = 0x0000FF;

// A context drawing into a white image without anti-aliasing, so that pixels read back exactly.
struct CDrawnImage {
    CDrawnImage() {
        nvtest::EnsureApplication();
        image.fill(Qt::white);
        auto* painter = new QPainter(&image);
        painter->setRenderHint(QPainter::Antialiasing, false);
        dc.Attach(painter);
    }
    bool Red(int x, int y) const { return (image.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u; }

    QImage image{120, 120, QImage::Format_ARGB32_Premultiplied};
    CImageDC dc;
};

TEST(ImageDCTest, ALineJoinsTheCornersAndACoincidentPairMakesASquareOfTheWidth) {
    CDrawnImage drawn;
    CPen before(PS_SOLID, 1, 0);
    drawn.dc.SelectObject(&before);
    const tagRECT line{10, 10, 40, 10};
    const tagRECT wide{50, 50, 50, 50};
    const tagRECT odd{80, 80, 80, 80};
    const tagRECT dot{100, 30, 100, 30};
    EXPECT_EQ(drawn.dc.Line(&line, 3, kRed), 1);
    EXPECT_EQ(drawn.dc.Line(&wide, 4, kRed), 1);
    EXPECT_EQ(drawn.dc.Line(&odd, 5, kRed), 1);
    EXPECT_EQ(drawn.dc.Line(&dot, 1, kRed), 1);
    EXPECT_EQ(drawn.dc.Line(nullptr, 3, kRed), 0);
    EXPECT_EQ(drawn.dc.GetCurrentPen(), &before) << "the pen selected before stays selected";
    drawn.dc.DeleteDC();

    EXPECT_TRUE(drawn.Red(25, 10));
    EXPECT_FALSE(drawn.Red(25, 20));
    // Side 4 round (50, 50): from 48 to 51; side 5 round (80, 80): from 78 to 82.
    const struct {
        int x, y;
        bool red;
    } pixels[] = {{48, 48, true},  {51, 51, true},   {47, 50, false}, {52, 50, false}, {50, 47, false},
                  {50, 52, false}, {78, 78, true},   {82, 82, true},  {77, 80, false}, {83, 80, false},
                  {100, 30, true}, {101, 30, false}, {99, 30, false}, {100, 31, false}};
    for (const auto& p : pixels)
        EXPECT_EQ(drawn.Red(p.x, p.y), p.red) << p.x << ", " << p.y;
}

TEST(ImageDCTest, WithoutAHolderNothingIsMadeOrReached) {
    CImageDC dc(nullptr, nullptr);
    EXPECT_EQ(dc.CreateImageDC(nullptr, nullptr), 0);
    EXPECT_EQ(dc.GetSafeHdc(), nullptr) << "creating makes no drawing surface";
    EXPECT_EQ(dc.GetDIBSize(0), 0u);
    EXPECT_EQ(dc.GetDIBBits(0), nullptr);
    EXPECT_EQ(dc.DeleteImageDC(), 1);
}

TEST(ImageDCTest, TheRowsOfTheHoldersImageAreReachedFromTheTopAndNotBeyondIt) {
    // 20 one-bit pixels take one 32-bit word a row; the library keeps the rows bottom first.
    CGear gear;
    img_test_util::ImagePtr page = img_test_util::NewImage(10, 20, BINARY);
    ASSERT_EQ(gear.Copy(page.get()), 0);
    nvtest::CImageDCWithHolder dc;
    dc.AttachHolder(&gear);
    EXPECT_EQ(dc.GetDIBSize(0), 40u);
    EXPECT_EQ(dc.GetDIBSize(3), 12u);
    EXPECT_EQ(dc.GetDIBSize(-1), 0u);

    // A header without a palette count gets the one its depth implies, and the rows start after that palette.
    gear.GetDIBPtr()->bmiHeader.biClrUsed = 0;
    unsigned char* bits = gear.GetDIBBitmapPtr();
    EXPECT_EQ(dc.GetDIBBits(0), bits);
    EXPECT_EQ(gear.GetDIBPtr()->bmiHeader.biClrUsed, 2u);
    EXPECT_EQ(dc.GetDIBBits(1), bits + 4 * 8);
    EXPECT_EQ(dc.GetDIBBits(9), bits) << "the bottom row is stored first";
    EXPECT_EQ(dc.GetDIBBits(10), nullptr);
    EXPECT_EQ(dc.GetDIBBits(-1), nullptr);

    CGear grey;
    img_test_util::ImagePtr greyPage = img_test_util::NewImage(4, 6, GRAY);
    ASSERT_EQ(grey.Copy(greyPage.get()), 0);
    dc.AttachHolder(&grey);
    EXPECT_EQ(dc.GetDIBSize(0), 4u * 8u);
    grey.GetDIBPtr()->bmiHeader.biClrUsed = 0;
    dc.GetDIBBits(0);
    EXPECT_EQ(grey.GetDIBPtr()->bmiHeader.biClrUsed, 256u);
}

TEST(ImageDCTest, WhatWasDrawnGoesBackIntoTheHoldersPixelsAndNoFurther) {
    nvtest::EnsureApplication();
    CGear gear;
    img_test_util::ImagePtr page = img_test_util::NewImage(10, 20, BINARY);
    ASSERT_EQ(gear.Copy(page.get()), 0);
    std::vector<unsigned char> drawn(1000, 0xAB);

    {
        // Without a drawing surface nothing goes back; the holder is let go all the same.
        nvtest::CImageDCWithHolder dc;
        dc.AttachHolder(&gear);
        dc.NoteCopyBack(drawn.data(), gear.GetDIBBitmapPtr(), 40);
        EXPECT_EQ(dc.DeleteImageDC(), 1);
        EXPECT_EQ(dc.GetHolder(), nullptr);
        EXPECT_EQ(gear.GetDIBBitmapPtr()[0], 0);
    }
    {
        // A noted size larger than the holder's pixel rows copies only those rows (the sanitizer run would see
        // a write past them).
        QImage surface(8, 8, QImage::Format_ARGB32_Premultiplied);
        nvtest::CImageDCWithHolder dc;
        dc.Attach(new QPainter(&surface));
        dc.AttachHolder(&gear);
        dc.NoteCopyBack(drawn.data(), gear.GetDIBBitmapPtr(), drawn.size());
        EXPECT_EQ(dc.DeleteImageDC(), 1);
        EXPECT_EQ(dc.GetHolder(), nullptr);
        EXPECT_EQ(dc.GetNotedSize(), 0u);
        EXPECT_EQ(dc.GetSafeHdc(), nullptr) << "the surface goes";
        const unsigned char* pixels = gear.GetDIBBitmapPtr();
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(pixels[i], 0xAB) << i;
    }
}

} // namespace image_dc_test
