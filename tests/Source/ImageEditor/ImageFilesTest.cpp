// Page-image files read into image sets: multi-page TIFF files with their resolutions and polarities, BMP files
// tried first, and files that must not be read (damaged, compressed BMP, not a regular file).
#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "tests/support/QtApp.h"
#include "tests/support/TiffPages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace image_files_test {

using namespace nv;
using namespace nvtest;

struct SetDeleter {
    void operator()(tagSETOFIMGSTRUCT* set) const { FreeMultipleImg(set); }
};
using SetPtr = std::unique_ptr<tagSETOFIMGSTRUCT, SetDeleter>;

bool Black(const IMGSTRUCT* img, int x, int y) {
    return (GetImgLine(img, y)[x >> 3] & (0x80 >> (x & 7))) != 0;
}

std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return dir.filePath(QString::fromUtf8(name)).toStdString();
}

TEST(ImageFilesTest, EveryPageOfATiffFileIsReadInItsOwnType) {
    QTemporaryDir dir;
    TiffPage bitonal = BitonalPage(40, 30, 0, 0, 8, 4);
    bitonal.xres = bitonal.yres = 120; // 304.8 dots per inch, given per centimetre
    bitonal.resolutionUnit = 3;
    TiffPage grey = GreyPage(20, 10, 200, 0, 0, 5, 5, 10);
    TiffPage inverted = BitonalPage(16, 2, 0, 0, 16, 1); // black is zero: the set top row is white
    inverted.photometric = 1;
    const std::string path = PathIn(dir, "scan.tif");
    ASSERT_TRUE(WriteTiff(path, {bitonal, grey, inverted}));

    unsigned short code = 0;
    SetPtr set(LoadMultipleImgComp(path.c_str(), &code));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(code, 1); // no compression
    ASSERT_EQ(GetNbImages(set.get()), 3);
    const IMGSTRUCT* first = GetImage(set.get(), 0);
    EXPECT_EQ(GetType(first), BINARY);
    EXPECT_EQ(GetWidth(first), 40);
    EXPECT_EQ(GetXres(first), 304);
    EXPECT_TRUE(Black(first, 7, 3));
    EXPECT_FALSE(Black(first, 8, 3));
    EXPECT_FALSE(Black(first, 0, 4));
    const IMGSTRUCT* second = GetImage(set.get(), 1);
    EXPECT_EQ(GetType(second), GRAY);
    EXPECT_EQ(GetImgLine(second, 4)[4], 10);
    EXPECT_EQ(GetImgLine(second, 5)[4], 200);
    EXPECT_EQ(GetXres(second), 200); // no resolution written
    const IMGSTRUCT* third = GetImage(set.get(), 2);
    EXPECT_FALSE(Black(third, 0, 0));
    EXPECT_TRUE(Black(third, 0, 1));
}

TEST(ImageFilesTest, DamagedAndForbiddenFilesAreNotRead) {
    QTemporaryDir dir;
    const std::string path = PathIn(dir, "page.tif");
    ASSERT_TRUE(WriteTiff(path, {GreyPage(300, 300, 255, 0, 0, 1, 1, 0)}));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 2));
    file.close();
    unsigned short code = 0;
    EXPECT_EQ(LoadMultipleImgComp(path.c_str(), &code), nullptr);

    // A pipe named in a score file must not be opened: reading it would wait for a writer.
    const std::string fifo = PathIn(dir, "fifo.tif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(IsImgFileReadable(fifo.c_str()));
    EXPECT_EQ(LoadMultipleImgComp(fifo.c_str(), &code), nullptr);
    EXPECT_EQ(LoadMultipleImgComp(dir.path().toUtf8().constData(), &code), nullptr);
    EXPECT_EQ(LoadMultipleImgComp(PathIn(dir, "missing.tif").c_str(), &code), nullptr);
    IMGSTRUCT img;
    EXPECT_EQ(LoadTIFF(fifo.c_str(), &img), -5);
}

TEST(ImageFilesTest, BmpFilesAreTriedFirstAndCheckedAgainstTheirLength) {
    EnsureApplication();
    QTemporaryDir dir;
    // A one-bit BMP file whose palette has black first: its bits are turned so that a set bit is black.
    QImage mono(64, 8, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.fill(1);
    for (int x = 0; x < 10; ++x)
        mono.setPixel(x, 2, 0);
    const std::string path = PathIn(dir, "page.bmp");
    ASSERT_TRUE(mono.save(QString::fromStdString(path), "BMP"));

    unsigned short code = 0;
    SetPtr set(LoadMultipleImgComp(path.c_str(), &code));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(code, CBmpMgr::kStatusBmp);
    ASSERT_EQ(GetNbImages(set.get()), 1);
    const IMGSTRUCT* page = GetImage(set.get(), 0);
    EXPECT_EQ(GetType(page), BINARY);
    EXPECT_TRUE(Black(page, 9, 2));
    EXPECT_FALSE(Black(page, 10, 2));
    EXPECT_FALSE(Black(page, 0, 3));

    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // Pixel data shorter than the header declares.
    const std::string shortPath = PathIn(dir, "short.bmp");
    QByteArray cut = bytes.left(bytes.size() - 8);
    cut[2] = static_cast<char>(cut.size() & 0xFF);
    cut[3] = static_cast<char>((cut.size() >> 8) & 0xFF);
    QFile shortFile(QString::fromStdString(shortPath));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(cut);
    shortFile.close();
    EXPECT_EQ(LoadBmpImage(shortPath.c_str(), &code), nullptr);
    // A compressed BMP file is reported and not read.
    QByteArray compressed = bytes;
    compressed[30] = 1;
    QFile compressedFile(QString::fromStdString(PathIn(dir, "rle.bmp")));
    ASSERT_TRUE(compressedFile.open(QIODevice::WriteOnly));
    compressedFile.write(compressed);
    compressedFile.close();
    code = 0;
    EXPECT_EQ(LoadBmpImage(PathIn(dir, "rle.bmp").c_str(), &code), nullptr);
    EXPECT_EQ(code, CBmpMgr::kStatusCompressedBmp);
}

} // namespace image_files_test
