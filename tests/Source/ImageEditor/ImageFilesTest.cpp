// Page-image files read into image sets: multi-page TIFF files with their resolutions and polarities, BMP files
// tried first, colour BMP files made black and white as colour TIFF files are, and files that must not be read
// (damaged, compressed BMP, not a regular file).
#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "tests/support/QtApp.h"
#include "tests/support/TestResources.h"
#include "tests/support/TiffPages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// Headers of 56-byte files that the BMP reader once broke on. fuzz-1: three rows of 83,427,328 pixels of 16 bits,
// taken as usable, with half a gigabyte asked for before the two bytes of pixels were found. fuzz-2: 1,090,519,045
// pixels of 30,319 bits in 543,293,440 rows, whose size overflowed the first form of that check.
TEST(ImageFilesTest, ABmpHeaderDeclaringMoreRowsThanTheFileHoldsIsRefusedBeforeReading) {
    for (const char* name : {"images/fuzz-1.bmp", "images/fuzz-2.bmp"}) {
        SCOPED_TRACE(name);
        CBmpMgr manager;
        EXPECT_EQ(manager.LoadBitmapA(FixturePath(name)), 0);
        EXPECT_EQ(manager.ConvertToImgStruct(), nullptr);
        unsigned short code = 0;
        EXPECT_EQ(LoadMultipleImgComp(FixturePath(name), &code), nullptr);
        EXPECT_EQ(code, CBmpMgr::kStatusBmp);
    }
}

// A BMP file of our own: the 14-byte file header, the 40-byte information header, paletteEntries grey levels
// from black to white, then height rows of rowBytes bytes each (padded to 4), every pixel byte set to the row's
// number times 37.
QByteArray BmpFile(int width, int height, int bitCount, int paletteEntries, uint32_t compression = 0) {
    const int rowBytes = (width * bitCount + 31) / 32 * 4;
    const int offBits = 14 + 40 + 4 * paletteEntries;
    const int fileSize = offBits + rowBytes * height;
    QByteArray bytes;
    const auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    bytes.append("BM");
    put(static_cast<uint32_t>(fileSize), 4);
    put(0, 4);
    put(static_cast<uint32_t>(offBits), 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<uint32_t>(bitCount), 2);
    put(compression, 4);
    put(static_cast<uint32_t>(rowBytes * height), 4);
    put(11811, 4); // 300 dots per inch
    put(11811, 4);
    put(static_cast<uint32_t>(paletteEntries), 4);
    put(0, 4);
    for (int i = 0; i < paletteEntries; ++i) {
        const uint32_t level = paletteEntries > 1 ? static_cast<uint32_t>(255 * i / (paletteEntries - 1)) : 0;
        put(level | level << 8 | level << 16, 4);
    }
    for (int y = 0; y < height; ++y)
        bytes.append(QByteArray(rowBytes, static_cast<char>(y * 37)));
    return bytes;
}

void WriteBytes(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A colour page read in black and white: a BMP file of 24 or 32 bits a pixel, or of palette indices of 4 or 8 bits
// (plain or run-length compressed), gives the bits a colour TIFF file of the same picture gives (dark blue ink
// black, pale yellow paper white), whatever the palette's first two entries. 16-bit colour BMP files are still not
// read.
TEST(ImageFilesTest, AColourBmpFileIsMadeBlackAndWhiteAsAColourTiffFileIs) {
    EnsureApplication();
    QTemporaryDir dir;
    ColourPicture picture;
    picture.width = 37;
    picture.height = 21;
    picture.paper[2] = 200;
    picture.ink[0] = 30;
    picture.ink[1] = 20;
    picture.ink[2] = 90;
    picture.x0 = 5, picture.y0 = 3, picture.x1 = 29, picture.y1 = 12;
    const std::string tiff = PathIn(dir, "colour.tif");
    ASSERT_TRUE(WriteTiff(tiff, {ColourPage(picture)}));
    unsigned short code = 0;
    SetPtr fromTiff(LoadMultipleImgCompBW(tiff.c_str(), 0, &code));
    ASSERT_NE(fromTiff, nullptr);
    const IMGSTRUCT* expected = GetImage(fromTiff.get(), 0);
    ASSERT_EQ(GetType(expected), BINARY);

    const auto bytesOf = [](const std::vector<uint8_t>& bytes) {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    };
    const unsigned short plain = CBmpMgr::kStatusBmp;
    const unsigned short compressed = CBmpMgr::kStatusCompressedBmp;
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
        unsigned short code;
    } cases[] = {
        {"rgb24.bmp", bytesOf(ColourBmp(picture, 24)), true, plain},
        {"rgb32.bmp", bytesOf(ColourBmp(picture, 32)), true, plain},
        {"index4.bmp", bytesOf(IndexedBmp(picture, 4, 16, 0)), true, plain},
        {"index8.bmp", bytesOf(IndexedBmp(picture, 8, 256, 0)), true, plain},
        {"index8-short-palette.bmp", bytesOf(IndexedBmp(picture, 8, 12, 0)), true, plain},
        {"rle8.bmp", bytesOf(IndexedBmp(picture, 8, 256, 1)), true, compressed},
        {"rle4.bmp", bytesOf(IndexedBmp(picture, 4, 16, 2)), true, compressed},
        {"rgb16.bmp", BmpFile(5, 3, 16, 0), false, plain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathIn(dir, c.name);
        WriteBytes(path, c.bytes);
        code = 0;
        SetPtr set(LoadMultipleImgCompBW(path.c_str(), 0, &code));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(BmpFileRefusal(path.c_str()), c.read ? BmpRefusal::None : BmpRefusal::BitCount);
        if (!c.read) {
            EXPECT_EQ(set, nullptr);
            continue;
        }
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(GetNbImages(set.get()), 1);
        const IMGSTRUCT* page = GetImage(set.get(), 0);
        ASSERT_EQ(GetType(page), BINARY);
        ASSERT_EQ(GetWidth(page), picture.width);
        ASSERT_EQ(GetHeight(page), picture.height);
        int differing = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                differing += Black(page, x, y) != Black(expected, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        EXPECT_TRUE(Black(page, 5, 3));
        EXPECT_TRUE(Black(page, 28, 11));
        EXPECT_FALSE(Black(page, 4, 3));
        EXPECT_FALSE(Black(page, 29, 12));
    }
}

// An 8-bit BMP file of width x height whose pixel data is the given bytes, run-length compressed (RLE8) or, for
// bitCount 4, RLE4; its palette the given greys.
QByteArray RunLengthBmp(int width, int height, int bitCount, const std::vector<int>& greys, const QByteArray& runs) {
    QByteArray bytes;
    const auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto offBits = static_cast<uint32_t>(14 + 40 + 4 * greys.size());
    bytes.append("BM");
    put(offBits + static_cast<uint32_t>(runs.size()), 4);
    put(0, 4);
    put(offBits, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<uint32_t>(bitCount), 2);
    put(bitCount == 8 ? 1 : 2, 4);
    put(static_cast<uint32_t>(runs.size()), 4);
    put(0, 4);
    put(0, 4);
    put(static_cast<uint32_t>(greys.size()), 4);
    put(0, 4);
    for (int grey : greys)
        put(static_cast<uint32_t>(grey * 0x010101), 4);
    bytes.append(runs);
    return bytes;
}

// Runs that a damaged or hostile file may hold are decoded only into the bitmap: a run longer than its row, a move
// past the last row, an absolute run longer than the data left, an index past the palette (black), data that ends
// without its end-of-bitmap escape. Each picture is given as its rows from the top, one grey a pixel.
TEST(ImageFilesTest, RunLengthDataIsDecodedOnlyIntoTheBitmap) {
    const std::vector<int> greys = {250, 100, 180};
    const auto rows = [](std::initializer_list<std::vector<int>> list) { return std::vector<std::vector<int>>(list); };
    const struct {
        const char* name;
        int bitCount;
        QByteArray runs;
        std::vector<std::vector<int>> picture; // top row first
    } cases[] = {
        {"run past the row's end", 8, QByteArray("\x09\x01\x00\x00\x01\x02", 6),
         rows({{180, 250, 250}, {100, 100, 100}})},
        {"move past the last row", 8, QByteArray("\x00\x02\x01\x05\x03\x01", 6),
         rows({{250, 250, 250}, {250, 250, 250}})},
        {"move then run", 8, QByteArray("\x00\x02\x01\x01\x05\x02\x00\x01", 8),
         rows({{250, 180, 180}, {250, 250, 250}})},
        {"absolute run longer than the data", 8, QByteArray("\x01\x01\x00\xff\x02\x02", 6),
         rows({{250, 250, 250}, {100, 250, 250}})},
        {"absolute run, padded", 8, QByteArray("\x00\x03\x02\x01\x02\x00\x00\x00\x01\x01\x00\x01", 12),
         rows({{100, 250, 250}, {180, 100, 180}})},
        {"index past the palette", 8, QByteArray("\x02\x07\x00\x00\x03\xff", 6), rows({{0, 0, 0}, {0, 0, 250}})},
        {"data cut short", 8, QByteArray("\x02\x01\x00", 3), rows({{250, 250, 250}, {100, 100, 250}})},
        {"four bits, alternating", 4, QByteArray("\x03\x12\x00\x00\x00\x03\x21\x00\x00\x01", 10),
         rows({{180, 100, 250}, {100, 180, 100}})},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathIn(dir, "runs.bmp");
        WriteBytes(path, RunLengthBmp(3, 2, c.bitCount, greys, c.runs));
        unsigned short code = 0;
        IMGSTRUCT* img = LoadBmpSingleImage(path.c_str(), &code);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(code, CBmpMgr::kStatusCompressedBmp);
        EXPECT_EQ(GetType(img), GRAY);
        std::vector<std::vector<int>> seen(2, std::vector<int>(3));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                seen[static_cast<size_t>(y)][static_cast<size_t>(x)] = GetImgLine(img, y)[x];
        EXPECT_EQ(seen, c.picture);
        FreeImg(img);
    }
}

// The reasons a BMP file gives no page, for the message that names it.
TEST(ImageFilesTest, ABmpFileThatGivesNoPageTellsWhy) {
    QTemporaryDir dir;
    QByteArray bitFields = BmpFile(4, 2, 32, 0, 3);
    QByteArray topDown = BmpFile(4, 2, 24, 0);
    topDown[22] = static_cast<char>(0xFE); // a height of -2
    topDown[23] = topDown[24] = topDown[25] = static_cast<char>(0xFF);
    const QByteArray cut = BmpFile(40, 6, 8, 256).left(14 + 40 + 1024 + 40);
    QByteArray shortCut = cut;
    shortCut[2] = static_cast<char>(cut.size() & 0xFF);
    shortCut[3] = static_cast<char>(cut.size() >> 8);
    const struct {
        const char* name;
        QByteArray bytes;
        BmpRefusal refusal;
    } cases[] = {
        {"bit fields", bitFields, BmpRefusal::Compression},
        {"RLE8 of one bit a pixel", BmpFile(8, 2, 1, 2, 1), BmpRefusal::Compression},
        {"top-down rows", topDown, BmpRefusal::TopDown},
        {"16 bits a pixel", BmpFile(5, 3, 16, 0), BmpRefusal::BitCount},
        {"12 bits a pixel", BmpFile(5, 3, 12, 0), BmpRefusal::BitCount},
        {"rows cut short", shortCut, BmpRefusal::Damaged},
        {"declares more than the file", cut, BmpRefusal::Damaged},
        {"a TIFF file", QByteArray("II*\0", 4), BmpRefusal::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathIn(dir, "page.bmp");
        WriteBytes(path, c.bytes);
        EXPECT_EQ(BmpFileRefusal(path.c_str()), c.refusal);
        unsigned count = 7;
        CGear::NumberOfPages(path.c_str(), &count);
        EXPECT_EQ(count, 0u);
    }
}

// A three-sample page of 8 bits a sample, the samples counting up.// A three-sample page of 8 bits a sample, the
// samples counting up.
TiffPage RgbPage(int width, int height) {
    TiffPage page;
    page.width = width;
    page.height = height;
    page.bitsPerSample = 8;
    page.samples = 3;
    page.photometric = 2;
    page.rows.resize(static_cast<size_t>(page.RowBytes()) * static_cast<size_t>(height));
    for (size_t i = 0; i < page.rows.size(); ++i)
        page.rows[i] = static_cast<uint8_t>(i * 7);
    return page;
}

TiffPage Compressed(TiffPage page, int compression) {
    page.compression = compression;
    return page;
}

// The seeds of the page-image fuzzer (tests/fuzz/ImageFileFuzzer.cpp), written into the folder named by
// NV_WRITE_IMAGE_SEEDS; tests/fixtures/images holds them.
TEST(ImageFilesTest, WritesFuzzSeedsWhenAsked) {
    const char* folder = std::getenv("NV_WRITE_IMAGE_SEEDS");
    if (!folder)
        GTEST_SKIP() << "NV_WRITE_IMAGE_SEEDS not set";
    const QDir out(QString::fromUtf8(folder));
    const std::pair<const char*, QByteArray> bmps[] = {
        {"seed-mono.bmp", BmpFile(40, 6, 1, 2)},     {"seed-index4.bmp", BmpFile(9, 4, 4, 16)},
        {"seed-grey8.bmp", BmpFile(10, 5, 8, 16)},   {"seed-rgb16.bmp", BmpFile(5, 3, 16, 0)},
        {"seed-rgb24.bmp", BmpFile(7, 4, 24, 0)},    {"seed-rgb32.bmp", BmpFile(4, 4, 32, 0)},
        {"seed-rle8.bmp", BmpFile(10, 5, 8, 16, 1)},
    };
    for (const auto& [name, bytes] : bmps) {
        QFile file(out.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    TiffPage bitonal = BitonalPage(40, 30, 3, 2, 20, 9);
    bitonal.xres = bitonal.yres = 120;
    bitonal.resolutionUnit = 3;
    TiffPage inverted = BitonalPage(16, 4, 0, 0, 16, 1);
    inverted.photometric = 1;
    const TiffPage grey = GreyPage(20, 10, 200, 2, 2, 9, 6, 10);
    const std::pair<const char*, std::vector<TiffPage>> tiffs[] = {
        {"seed-bitonal.tif", {bitonal}},
        {"seed-grey.tif", {grey}},
        {"seed-three-pages.tif", {bitonal, grey, inverted}},
        {"seed-rgb.tif", {RgbPage(6, 4)}},
        {"seed-packbits.tif", {Compressed(grey, 32773)}},
        {"seed-lzw.tif", {Compressed(RgbPage(6, 4), 5)}},
        {"seed-g4.tif", {Compressed(bitonal, 4)}},
    };
    for (const auto& [name, pages] : tiffs)
        ASSERT_TRUE(WriteTiff(out.filePath(QString::fromUtf8(name)).toStdString(), pages)) << name;
}

// Every file kept for the page-image fuzzer (its seeds and what it once broke a reader with) reads or is refused;
// the seeds of a type the reader handles read.
TEST(ImageFilesTest, TheFuzzersFilesAreReadOrRefused) {
    const QDir folder(QString::fromUtf8(FixturePath("images")));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    EXPECT_GE(names.size(), 14);
    for (const QString& name : names) {
        if (name.endsWith(".md"))
            continue;
        SCOPED_TRACE(name.toStdString());
        const std::string path = folder.filePath(name).toStdString();
        unsigned short code = 0;
        SetPtr set(LoadMultipleImgComp(path.c_str(), &code));
        if (name.startsWith("seed-") && name != "seed-rle8.bmp") {
            EXPECT_NE(set, nullptr);
        }
        for (int i = 0; set && i < GetNbImages(set.get()); ++i)
            EXPECT_GT(GetImgBitmapSize(GetImage(set.get(), i)), 0);
    }
}

TEST(ImageFilesTest, AFileIsReadWholeOrNotAtAll) {
    QTemporaryDir dir;
    QFile file(dir.filePath("page.bmp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("BM and the rest of the page"));
    file.close();
    CBmpMgr manager;
    // A file that is not open gives nothing.
    EXPECT_EQ(manager.LoadBmpFileData(file), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(manager.LoadBmpFileData(file), 1);
    // The data read is the file's: too short for a BMP header, it is refused by the check that follows.
    EXPECT_EQ(manager.CheckBmpData(), 0);
}

} // namespace image_files_test
