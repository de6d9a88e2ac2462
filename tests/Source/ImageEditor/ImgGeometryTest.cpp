// Rotation by quarter turns and by any angle, in-place rotation with its resolutions, cropping to the ink,
// despeckling, the orientation of a page, the hand-over to the recognition image and the scanner settings.
#include "Source/ImageEditor/ImgGeometry.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace img_geometry_test {

using namespace nv;
using namespace img_test_util;

// A grey page whose every pixel tells where it came from: level (x + 3 y) mod 251.
ImagePtr CodedGrey(int height, int width) {
    ImagePtr page = NewImage(height, width, GRAY);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            GetImgLine(page.get(), y)[x] = static_cast<unsigned char>((x + 3 * y) % 251);
    return page;
}

unsigned char Level(const IMGSTRUCT* img, int x, int y) {
    return GetImgLine(img, y)[x];
}

TEST(ImgGeometryTest, QuarterAndHalfTurnsMoveEveryPixelExactly) {
    ImagePtr page = CodedGrey(50, 100);
    IMGSTRUCT turned;
    ASSERT_EQ(Rotate(&turned, page.get(), 90, 1), 0);
    EXPECT_EQ(GetWidth(&turned), 50);
    EXPECT_EQ(GetHeight(&turned), 100);
    EXPECT_EQ(Level(&turned, 0, 0), Level(page.get(), 99, 0)); // the top-left pixel was the top-right one
    EXPECT_EQ(Level(&turned, 49, 99), Level(page.get(), 0, 49));
    EXPECT_DOUBLE_EQ(turned.transAngle, std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(turned.transY, 100);
    FreeImgstruct(&turned);
    ASSERT_EQ(Rotate(&turned, page.get(), -90, 1), 0);
    EXPECT_EQ(Level(&turned, 0, 0), Level(page.get(), 0, 49));
    FreeImgstruct(&turned);

    // Black and white, both byte-aligned and not: a half turn reverses rows and columns.
    for (int width : {16, 13}) {
        ImagePtr bw = NewImage(3, width, BINARY);
        SetBlack(bw.get(), 1, 0);
        SetBlack(bw.get(), width - 1, 2);
        ASSERT_EQ(Rotate(&turned, bw.get(), 180, 1), 0);
        EXPECT_TRUE(Black(&turned, width - 2, 2));
        EXPECT_TRUE(Black(&turned, 0, 0));
        EXPECT_EQ(CountBlack(&turned), 2);
        EXPECT_EQ(GetImgLine(&turned, 0)[GetRowSize(&turned) - 1], 0); // no pixel in the padding
        FreeImgstruct(&turned);
    }
}

TEST(ImgGeometryTest, AnglesAreBroughtIntoTheHalfOpenTurnOnce) {
    ImagePtr page = CodedGrey(30, 40);
    auto same = [&](double a, double b) {
        IMGSTRUCT first, second;
        EXPECT_EQ(Rotate(&first, page.get(), a, 1), 0);
        EXPECT_EQ(Rotate(&second, page.get(), b, 1), 0);
        const bool equal = SamePixels(&first, &second);
        FreeImgstruct(&first);
        FreeImgstruct(&second);
        return equal;
    };
    EXPECT_TRUE(same(450, 90));
    EXPECT_TRUE(same(-180, 180));
    EXPECT_TRUE(same(180.5, -179.5));
    EXPECT_FALSE(same(90, -90));
    IMGSTRUCT turned;
    EXPECT_EQ(Rotate(&turned, page.get(), std::nan(""), 1), -4);
    WarningLog log;
    EXPECT_EQ(Rotate(&turned, NewImage(2, 2, COLOR24).get(), 10, 1), -4);
    EXPECT_TRUE(log.Has("Rotate/1: Image type not supported"));
    EXPECT_TRUE(log.Has("Rotate/3: Rotation d'image d'un angle = 10.000000"));
    ASSERT_EQ(Rotate(&turned, NewImage(2, 2, COLOR24).get(), 0, 1), 0); // angle 0 copies any type
    FreeImgstruct(&turned);
}

TEST(ImgGeometryTest, APageTurnedByAnyAngleGrowsToHoldItsCorners) {
    ImagePtr page = NewImage(2000, 1000, BINARY);
    FillBlack(page.get(), 100, 1000, 800, 2);
    IMGSTRUCT turned;
    ASSERT_EQ(Rotate(&turned, page.get(), 0.01, 1), 0);
    EXPECT_TRUE(SamePixels(&turned, page.get())); // the new size rounds to the old one
    FreeImgstruct(&turned);

    ASSERT_EQ(Rotate(&turned, page.get(), 1, 1), 0);
    EXPECT_EQ(GetWidth(&turned), 1035);
    EXPECT_EQ(GetHeight(&turned), 2017);
    // Counter-clockwise: the line's right end rises by some 800 x sin 1 degree = 14 rows over its left end.
    auto inkRow = [&](int x) {
        for (int y = 0; y < GetHeight(&turned); ++y)
            if (Black(&turned, x, y))
                return y;
        return -1;
    };
    const int leftEnd = inkRow(17 + 110), rightEnd = inkRow(17 + 890);
    ASSERT_GE(leftEnd, 0);
    ASSERT_GE(rightEnd, 0);
    EXPECT_NEAR(leftEnd - rightEnd, 14, 1);
    EXPECT_NEAR(turned.transAngle, std::numbers::pi / 180, 1e-12);
    FreeImgstruct(&turned);

    // Grey pages are sampled; what comes from outside is white, or black without white background.
    ImagePtr grey = NewGrey(20, 20, 100);
    ASSERT_EQ(Rotate(&turned, grey.get(), 45, 1), 0);
    EXPECT_EQ(GetWidth(&turned), 28);
    EXPECT_EQ(Level(&turned, 0, 0), 255);
    EXPECT_EQ(Level(&turned, 14, 14), 100);
    FreeImgstruct(&turned);
    ASSERT_EQ(Rotate(&turned, page.get(), 30, 0), 0);
    EXPECT_TRUE(Black(&turned, 0, 0));
    FreeImgstruct(&turned);
}

TEST(ImgGeometryTest, RotatingInPlaceSwapsResolutionsOnExactQuarterTurnsOnly) {
    ImagePtr page = NewImage(4, 6, BINARY);
    SetXres(page.get(), 300);
    SetYres(page.get(), 200);
    IMGSTRUCT* record = page.get();
    ASSERT_EQ(RotateImg(record, 90), 0);
    EXPECT_EQ(page.get(), record);
    EXPECT_EQ(GetWidth(record), 4);
    EXPECT_EQ(GetXres(record), 200);
    EXPECT_EQ(GetYres(record), 300);
    ASSERT_EQ(RotateImg(record, 270), 0);
    EXPECT_EQ(GetXres(record), 200);
    EXPECT_EQ(GetWidth(record), 6);
    ImagePtr colour = NewImage(2, 2, COLOR24);
    EXPECT_EQ(RotateImg(colour.get(), 5), -1);
    EXPECT_EQ(GetType(colour.get()), COLOR24);
    EXPECT_EQ(RotateImgEx(colour.get(), 5, 0), 0);
    IMGSTRUCT empty;
    EXPECT_EQ(RotateImgEx(&empty, 5, 1), 0);
}

TEST(ImgGeometryTest, CroppingToTheInkFindsItsBoundingBox) {
    ImagePtr grey = NewGrey(40, 30, 255);
    IMGSTRUCT cropped;
    EXPECT_EQ(AutoCrop(&cropped, grey.get()), -4);
    GetImgLine(grey.get(), 20)[10] = 254;
    ASSERT_EQ(AutoCrop(&cropped, grey.get()), 0);
    EXPECT_EQ(GetWidth(&cropped), 1);
    EXPECT_EQ(GetHeight(&cropped), 1);
    EXPECT_EQ(Level(&cropped, 0, 0), 254);
    EXPECT_EQ(cropped.transX, -10);
    EXPECT_EQ(cropped.transY, -20);
    FreeImgstruct(&cropped);

    ImagePtr bw = NewImage(20, 30, BINARY);
    EXPECT_EQ(AutoCrop(&cropped, bw.get()), -4);
    SetBlack(bw.get(), 3, 15);
    SetBlack(bw.get(), 29, 4);
    WarningLog log;
    ASSERT_EQ(AutoCrop(&cropped, bw.get()), 0);
    EXPECT_EQ(GetWidth(&cropped), 27);
    EXPECT_EQ(GetHeight(&cropped), 12);
    EXPECT_TRUE(Black(&cropped, 0, 11));
    EXPECT_TRUE(log.Has("AutoCropBINARY/3: x=3 y=4 endx=29 endy=15 imgw=30 imgh=20"));
    FreeImgstruct(&cropped);
    EXPECT_EQ(AutoCrop(&cropped, NewImage(2, 2, COLOR32).get()), -4);
    EXPECT_TRUE(log.Has("AutoCrop/1: Image type not supported"));

    // Crop takes the rectangle exactly; one past the width is refused.
    EXPECT_EQ(Crop(&cropped, bw.get(), 1, 0, 30, 5), -4);
}

TEST(ImgGeometryTest, DespeckleRemovesSpecksAndKeepsShapes) {
    ImagePtr page = NewImage(30, 40, BINARY);
    SetBlack(page.get(), 5, 5);          // a lone pixel
    FillBlack(page.get(), 12, 5, 2, 2);  // a 2 x 2 block: each pixel has 3 black neighbours
    FillBlack(page.get(), 20, 5, 2, 3);  // a 2 x 3 block: each has 5
    FillBlack(page.get(), 5, 15, 20, 3); // a bar
    SetBlack(page.get(), 0, 0);          // a corner of the frame
    SetBlack(page.get(), 0, 12);         // the frame outside the corners is not cleaned
    SetBlack(page.get(), 39, 29);        // the opposite corner
    IMGSTRUCT clean;
    ASSERT_EQ(Despeckle(&clean, page.get()), 0);
    EXPECT_FALSE(Black(&clean, 5, 5));
    EXPECT_FALSE(Black(&clean, 12, 5));
    EXPECT_FALSE(Black(&clean, 13, 6));
    EXPECT_TRUE(Black(&clean, 20, 5));
    EXPECT_TRUE(Black(&clean, 21, 7));
    EXPECT_EQ(CountBlack(&clean), 6 + 60 + 1);
    EXPECT_TRUE(Black(&clean, 0, 12));
    EXPECT_FALSE(Black(&clean, 0, 0));
    EXPECT_FALSE(Black(&clean, 39, 29));
    FreeImgstruct(&clean);
    // Pages smaller than the window are cleaned in their corners only.
    ImagePtr tiny = NewImage(3, 3, BINARY);
    SetBlack(tiny.get(), 1, 1);
    SetBlack(tiny.get(), 2, 2);
    ASSERT_EQ(Despeckle(&clean, tiny.get()), 0);
    FreeImgstruct(&clean);
    WarningLog log;
    EXPECT_EQ(Despeckle(&clean, NewGrey(5, 5, 0).get()), -4);
    EXPECT_TRUE(log.Has("Despeckle/1: Image type not supported"));
}

TEST(ImgGeometryTest, APageOfTextLinesIsUprightAndOneOnItsSideIsTurned) {
    // Eight lines of "text" 10 rows high across a page.
    ImagePtr page = NewImage(300, 400, BINARY);
    for (int line = 0; line < 8; ++line)
        FillBlack(page.get(), 20, 20 + 35 * line, 360, 10);
    EXPECT_EQ(FindOrientation(page.get()), 0);
    IMGSTRUCT* record = page.get();
    ASSERT_EQ(RotateImg(record, 90), 0);
    const int angle = FindOrientation(record);
    EXPECT_TRUE(angle == 90 || angle == -90) << angle;
    ASSERT_EQ(FixOrientation(record), 0);
    EXPECT_EQ(GetWidth(record), 400);
    EXPECT_EQ(FindOrientation(record), 0);

    ImagePtr blank = NewImage(50, 50, BINARY);
    EXPECT_EQ(FindOrientation(blank.get()), 0);
    EXPECT_EQ(FixOrientation(blank.get()), 0);
    EXPECT_EQ(FindOrientation(NewImage(2, 2, COLOR24).get()), -1000);
    EXPECT_EQ(FixOrientation(NewImage(2, 2, COLOR24).get()), -1);
    // The halves of a white grey page sum to more than 32 bits can hold once multiplied by 100.
    ImagePtr white = NewGrey(2000, 2000, 255);
    EXPECT_EQ(FindOrientation(white.get()), 0);
}

TEST(ImgGeometryTest, AGreyPageIsHandedToTheRecognitionImageRowsFromTheTop) {
    ImagePtr grey = CodedGrey(2, 3);
    std::unique_ptr<quillon::Image> image(convertImgToQuillonImage(grey.get()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->format(), quillon::Image::Format_Grey);
    EXPECT_EQ(image->bits()[3 + 2], Level(grey.get(), 2, 1));
    std::unique_ptr<quillon::Image> rgb(convertImgToQuillonImage(grey.get(), quillon::Image::Format_RGB));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->format(), quillon::Image::Format_RGB);
    EXPECT_EQ(rgb->scanLine(1)[3 * 2 + 1], Level(grey.get(), 2, 1));
    std::unique_ptr<quillon::Image> back(rgb->convertToFormat(quillon::Image::Format_Grey));
    EXPECT_EQ(back->bits()[5], Level(grey.get(), 2, 1));
    EXPECT_EQ(convertImgToQuillonImage(grey.get(), quillon::Image::Format(1)), nullptr);
    EXPECT_EQ(convertImgToQuillonImage(NewImage(2, 2, BINARY).get()), nullptr);
}

TEST(ImgGeometryTest, TheScannerEntryPointsKeepTheirSettingsAndScanNothing) {
    EXPECT_EQ(ImgScanSettings().resolution, 300);
    EXPECT_EQ(ImgScanSettings().threshold, 128);
    ScanResolution(600);
    ScanThreshold(100);
    ScanInGray();
    EXPECT_EQ(ImgScanSettings().resolution, 600);
    EXPECT_EQ(ImgScanSettings().inGray, 1);
    EXPECT_EQ(ScanInit(nullptr, 0), 0);
    EXPECT_EQ(ScanAvailable(), 0);
    EXPECT_EQ(ScanImg(), nullptr);
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    EXPECT_EQ(ScanAndAddImage(set), 0);
    EXPECT_EQ(GetNbImages(set), 0);
    FreeMultipleImg(set);
    ScanResolution(300);
    ScanThreshold(128);
}

} // namespace img_geometry_test
