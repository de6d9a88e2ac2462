// Qt images into the page-image library's record: the type by depth, rows copied as stored, the polarity of one-bit
// images by their colour table, the resolution, and the refusals.
#include "Source/ImageEditor/QImageConvert.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"

#include <QImage>

#include <gtest/gtest.h>

namespace q_image_convert_test {

using namespace nv;
using namespace img_test_util;

// A one-bit image whose left half has bit 1 and right half bit 0, with the given colour table.
QImage HalfSetMono(QList<QRgb> colours) {
    QImage image(32, 4, QImage::Format_Mono);
    image.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        row[0] = row[1] = 0xFF;
        row[2] = row[3] = 0x00;
    }
    return image;
}

TEST(QImageConvertTest, OneBitPolarityFollowsTheColourTable) {
    struct Case {
        const char* name;
        QList<QRgb> colours;
        unsigned char firstByte;
    };
    const Case cases[] = {
        {"white then black: copied", {qRgb(255, 255, 255), qRgb(0, 0, 0)}, 0xFF},
        {"black then white: inverted", {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 0x00},
    };
    for (const Case& c : cases) {
        QImage image = HalfSetMono(c.colours);
        ImagePtr record(QImageToIMG(image));
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(GetType(record.get()), BINARY) << c.name;
        EXPECT_EQ(GetImgLine(record.get(), 0)[0], c.firstByte) << c.name;
        EXPECT_EQ(GetImgLine(record.get(), 0)[2], static_cast<unsigned char>(~c.firstByte)) << c.name;
    }
}

TEST(QImageConvertTest, IndexedEightBitIsNeverInvertedAndKeepsItsBytes) {
    QImage image(5, 3, QImage::Format_Indexed8);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.scanLine(y)[x] = static_cast<uchar>(y * 10 + x);
    ImagePtr record(QImageToIMG(image));
    ASSERT_NE(record, nullptr);
    // An 8-bit record with the library's grey ramp reads back as grey.
    EXPECT_EQ(GetImgBitCount(record.get()), 8);
    // Rows are copied as stored after the mirror, so the top row of the record is the image's top row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(GetImgLine(record.get(), y)[x], y * 10 + x);
}

TEST(QImageConvertTest, DeepImagesKeepTheirByteOrderAndTheResolution) {
    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(qRgb(10, 20, 30));
    rgb.setDotsPerMeterX(11811);
    rgb.setDotsPerMeterY(7874);
    ImagePtr record(QImageToIMG(rgb));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GetType(record.get()), COLOR24);
    const unsigned char* row = GetImgLine(record.get(), 0);
    EXPECT_EQ(row[0], 10);
    EXPECT_EQ(row[1], 20);
    EXPECT_EQ(row[2], 30);
    EXPECT_EQ(GetImgBitmapInfo(record.get())->biXPelsPerMeter, 11811);
    EXPECT_EQ(GetImgBitmapInfo(record.get())->biYPelsPerMeter, 7874);

    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.fill(qRgba(1, 2, 3, 4));
    ImagePtr deep(QImageToIMG(argb));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(GetType(deep.get()), COLOR32);
    EXPECT_EQ(std::memcmp(GetImgLine(deep.get(), 0), argb.constScanLine(0), 12), 0);
}

TEST(QImageConvertTest, TheCallersImageEndsUpsideDown) {
    QImage image(4, 2, QImage::Format_Grayscale8);
    image.scanLine(0)[0] = 1;
    image.scanLine(1)[0] = 2;
    IMGSTRUCT record;
    ASSERT_EQ(QImageToIMGSTRUCT(image, &record), 0);
    EXPECT_EQ(image.constScanLine(0)[0], 2);
    EXPECT_EQ(GetImgLine(&record, 0)[0], 1);
    FreeImgstruct(&record);
}

TEST(QImageConvertTest, UnsupportedDepthsAndNullImagesAreRefused) {
    QImage wide(4, 4, QImage::Format_RGBA64);
    wide.fill(Qt::white);
    IMGSTRUCT record;
    EXPECT_EQ(QImageToIMGSTRUCT(wide, &record), -1);
    QImage again(4, 4, QImage::Format_RGBA64);
    EXPECT_EQ(QImageToIMG(again), nullptr);
    QImage none;
    EXPECT_EQ(QImageToIMG(none), nullptr);
}

} // namespace q_image_convert_test
