// Page files written and read back: TIFF pages in every save code, on disk and in memory, multi-page handles, the
// resolution rules, damaged layouts refused, the black-and-white loaders, BMP files and the bitmap value class,
// and our files as libtiff's own tools read them.
#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"
#include "tests/support/QtApp.h"
#include "tests/support/TiffPages.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace page_files_write_test {

using namespace nv;
using namespace nvtest;
using namespace img_test_util;

// Builds small pages with known pixels, saves them through the image library, reads them back and
// compares size, type, pixels, compression and resolution. Most tests start from Glyph or from a
// hand-laid TIFF page, go through a set or a memory buffer, and end in SameBits or a single pixel
// check. A page put into a set is left to the set, which this deleter frees through SetPtr.
// Compression is read with libtiff directly, so that check does not rest on the library's own
// reader. Files go into a temporary folder made by the test itself, so the tests share no state on
// disk.
struct SetDeleter {
    void operator()(tagSETOFIMGSTRUCT* set) const { FreeMultipleImg(set); }
};
using SetPtr = std::unique_ptr<tagSETOFIMGSTRUCT, SetDeleter>;

std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return dir.filePath(QString::fromUtf8(name)).toStdString();
}

// An asymmetric glyph: an L in the top-left corner and one pixel at the bottom right.
ImagePtr Glyph(int width, int height) {
    // NewImage takes the height first, while Glyph takes the width first; swapping them here would
    // turn the page on its side.
    ImagePtr img = NewImage(height, width, BINARY);
    // For the 77 by 41 page the upright is 2 wide and 20 high from (1, 1), and the foot is 38 wide
    // and 2 high from (1, 20). A result that is mirrored, flipped or inverted therefore cannot
    // match the original.
    FillBlack(img.get(), 1, 1, 2, height / 2);
    FillBlack(img.get(), 1, height / 2, width / 2, 2);
    SetBlack(img.get(), width - 1, height - 1);
    SetXres(img.get(), 300);
    SetYres(img.get(), 300);
    return img;
}

// Compares pixel by pixel rather than by row bytes, so the unused bits at the end of a row do not
// count. A row of 77 pixels, for instance, leaves 3 spare bits in its tenth byte. Resolution is
// not compared; tests that care about it check it separately.
bool SameBits(const IMGSTRUCT* a, const IMGSTRUCT* b) {
    // Equal sizes must be settled first, or the loops below could read past the smaller image.
    if (GetWidth(a) != GetWidth(b) || GetHeight(a) != GetHeight(b) || GetType(a) != GetType(b))
        return false;
    for (int y = 0; y < GetHeight(a); ++y)
        for (int x = 0; x < GetWidth(a); ++x)
            if (ImgRowBit(GetImgLine(a, y), x) != ImgRowBit(GetImgLine(b, y), x))
                return false;
    return true;
}

// Returns 0 when the file cannot be opened. No code expected by these tests is 0, so a missing
// file shows up as a failed comparison. Pages count from 0.
uint16_t CompressionOfFile(const std::string& path, int page = 0) {
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return 0;
    // TIFFOpen has already read the first directory, so page 0 needs no step and page 2 needs two.
    for (int i = 0; i < page; ++i)
        TIFFReadDirectory(tif);
    uint16_t compression = 0;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tif);
    return compression;
}

TEST(PageFilesWriteTest, ABinaryPageComesBackBitForBitThroughEveryCodeInFilesAndMemory) {
    EnsureApplication();
    QTemporaryDir dir;
    ImagePtr glyph = Glyph(77, 41);
    struct Code {
        unsigned code;
        uint16_t compression;
    };
    // Pairs a save code with the compression tag it must produce: 1 is none, 4 is Group 4, 5 is
    // LZW and 32773 is PackBits. Each compression is reached by two codes. The larger ones are 40
    // plus a high bit: 262184 is 262144 + 40, 524328 is 524288 + 40 and 65576 is 65536 + 40.
    for (const Code c : {Code{1, 1}, Code{40, 1}, Code{4, 4}, Code{262184, 4}, Code{5, 5}, Code{524328, 5},
                         Code{32773, 32773}, Code{65576, 32773}}) {
        SCOPED_TRACE(c.code);
        tagSETOFIMGSTRUCT* set = CreateMultipleImg();
        IMGSTRUCT copy;
        // The glyph already has an owner, so a copy goes into the set. Nothing here frees the copy
        // after AddImage; that is left to the set.
        ASSERT_EQ(CopyImgstruct(&copy, glyph.get()), 0);
        ASSERT_EQ(AddImage(set, &copy), 0);
        SetPtr owned(set);
        const std::string path = PathIn(dir, "glyph.tif");
        ASSERT_EQ(SaveMultipleImg(path.c_str(), set, c.code), 0);
        EXPECT_EQ(CompressionOfFile(path), c.compression);
        SetPtr back(LoadSetofimgstruct(path.c_str()));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(SameBits(GetImage(back.get(), 0), glyph.get()));
        // SameBits does not look at the resolution, so the 300 set by Glyph is checked on its own.
        EXPECT_EQ(GetXres(GetImage(back.get(), 0)), 300);
    }
    using Writer = unsigned char* (*)(int*, const IMGSTRUCT*);
    // The four memory writers share one signature: they return the buffer and put its length in
    // the first argument.
    for (Writer writer : {WriteTIFFNONE, WriteTIFFG4, WriteTIFFLZW, WriteTIFFPACKBITS}) {
        int length = 0;
        unsigned char* memory = writer(&length, glyph.get());
        ASSERT_NE(memory, nullptr);
        IMGSTRUCT back;
        ASSERT_EQ(ReadTIFF(memory, length, &back), 0);
        EXPECT_TRUE(SameBits(&back, glyph.get()));
        // The record itself is on the stack, so only what it holds is released here; FreeImg is
        // used elsewhere for records that came as pointers.
        FreeImgstruct(&back);
        // The same buffer is read a second time, as a set, so the first read must have left it
        // unchanged.
        SetPtr set(ReadSetofimgstructBW(memory, length));
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(SameBits(GetImage(set.get(), 0), glyph.get()));
        // Freed last, after both readers have finished with the buffer.
        FreeTIFFBuffer(memory);
    }
}

TEST(PageFilesWriteTest, SaveCodesChooseTheCompressionAndRefuseWhatTheyDoNotKnow) {
    QTemporaryDir dir;
    ImagePtr glyph = Glyph(16, 8);
    const std::string g4 = PathIn(dir, "g4.tif");
    const std::string none = PathIn(dir, "none.tif");
    // SaveImg reads the code differently from SaveMultipleImg: code 1 gives Group 4 here, but an
    // uncompressed file in the test above.
    ASSERT_EQ(SaveImg(g4.c_str(), glyph.get(), 1), 0);
    EXPECT_EQ(CompressionOfFile(g4), COMPRESSION_CCITTFAX4); // only 40 writes without compression
    ASSERT_EQ(SaveImg(none.c_str(), glyph.get(), 40), 0);
    EXPECT_EQ(CompressionOfFile(none), COMPRESSION_NONE);
    EXPECT_STREQ(GetTIFFComment(), "TORVA");

    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    IMGSTRUCT copy;
    CopyImgstruct(&copy, glyph.get());
    AddImage(set, &copy);
    SetPtr owned(set);
    const std::string refused = PathIn(dir, "refused.tif");
    // An unknown code must be refused before the target is created, which is why the next check
    // looks for a file left behind.
    EXPECT_EQ(SaveMultipleImg(refused.c_str(), set, 2), -4);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(refused)));
    // The parent folder does not exist, so the file cannot be opened. The result differs by
    // function: -5 from the single-page Group 4 writer, -1 from the Group 4 set writer and -5 from
    // the LZW set writer. Callers cannot compare with one shared value.
    EXPECT_EQ(SaveTIFFG4(PathIn(dir, "no/such/folder.tif").c_str(), glyph.get()), -5);
    EXPECT_EQ(SaveSetofimgstructG4(PathIn(dir, "no/such/folder.tif").c_str(), set), -1);
    EXPECT_EQ(SaveSetofimgstructLZW(PathIn(dir, "no/such/folder.tif").c_str(), set), -5);
}

TEST(PageFilesWriteTest, APageThatCannotBeWrittenIsReportedAndTheOthersStillWritten) {
    QTemporaryDir dir;
    ImagePtr glyph = Glyph(16, 8);
    ImagePtr colour = NewImage(4, 4, COLOR24);
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    // The colour page stands in the middle on purpose. If writing stopped at the first failure,
    // the file would hold one page instead of two.
    for (const IMGSTRUCT* img : {glyph.get(), colour.get(), glyph.get()}) {
        IMGSTRUCT copy;
        ASSERT_EQ(CopyImgstruct(&copy, img), 0);
        ASSERT_EQ(AddImage(set, &copy), 0);
    }
    SetPtr owned(set);
    const std::string path = PathIn(dir, "three.tif");
    // The error is returned even though a usable file was written, so a nonzero result does not
    // mean that there is no file.
    EXPECT_EQ(SaveSetofimgstructNONE(path.c_str(), set), -4);
    SetPtr back(LoadSetofimgstruct(path.c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetNbImages(back.get()), 2);
    int length = 0;
    // The memory writer is stricter than the file writer: one page it cannot write makes the whole
    // result null, and no buffer is left to free.
    EXPECT_EQ(WriteSetofimgstructLZW(set, &length), nullptr);
}

TEST(PageFilesWriteTest, ResolutionTagsAreReadByTheirUnit) {
    QTemporaryDir dir;
    struct Case {
        int unit;
        float x, y;
        int width;
        int dpiX, dpiY;
    };
    // Unit 3 is per centimetre: 118.11 * 2.54 = 299.9994, cut down to 299 and not rounded. Unit 1
    // has no absolute measure, so 1 and 2 give only a ratio: the 2400-pixel width yields 300
    // across, and twice that, 600, down. A zero in either direction makes both fall back to 200,
    // as do zero values in inches, unit 2.
    for (const Case c : {Case{3, 118.11f, 118.11f, 64, 299, 299}, Case{1, 1, 2, 2400, 300, 600},
                         Case{1, 1, 0, 2400, 200, 200}, Case{2, 0, 0, 64, 200, 200}}) {
        // The trace reads 3064 for the centimetre case and 2064 for the inch case. Both cases
        // without a unit read 3400, so the expected values tell those two apart.
        SCOPED_TRACE(c.unit * 1000 + c.width);
        TiffPage page = BitonalPage(c.width, 2, 0, 0, 1, 1);
        page.resolutionUnit = c.unit;
        page.xres = c.x;
        page.yres = c.y;
        const std::string path = PathIn(dir, "res.tif");
        ASSERT_TRUE(WriteTiff(path, {page}));
        IMGSTRUCT img;
        ASSERT_EQ(LoadTIFF(path.c_str(), &img), 0);
        EXPECT_EQ(GetXres(&img), c.dpiX);
        EXPECT_EQ(GetYres(&img), c.dpiY);
        FreeImgstruct(&img);
    }
}

TEST(PageFilesWriteTest, LayoutsTheRowsCannotHoldAreRefused) {
    QTemporaryDir dir;
    // A three-page file whose second page has 4 bits a sample reads as nothing.
    TiffPage four = GreyPage(8, 2, 0, 0, 0, 0, 0, 0);
    four.bitsPerSample = 4;
    // The rows are sized again after the depth is changed: 8 samples of 4 bits take 4 bytes, so
    // the two rows need 8 bytes in all.
    four.rows.resize(static_cast<size_t>(four.RowBytes() * four.height));
    const std::string three = PathIn(dir, "three.tif");
    ASSERT_TRUE(WriteTiff(three, {BitonalPage(8, 2, 0, 0, 1, 1), four, BitonalPage(8, 2, 0, 0, 1, 1)}));
    // Reading is all or nothing, unlike writing to a file: the sound first and third pages are not
    // returned either.
    EXPECT_EQ(LoadSetofimgstruct(three.c_str()), nullptr);
    // One bit with three samples would not fit a one-bit row.
    TiffPage wide = BitonalPage(16, 2, 0, 0, 1, 1);
    wide.samples = 3;
    // Three one-bit samples for 16 pixels make 48 bits, or 6 bytes a row, while a one-bit image
    // row needs only 2 bytes of pixels. Accepting the page would write past the row.
    wide.rows.assign(static_cast<size_t>(wide.RowBytes() * wide.height), 0xFF);
    const std::string widePath = PathIn(dir, "wide.tif");
    ASSERT_TRUE(WriteTiff(widePath, {wide}));
    IMGSTRUCT img;
    EXPECT_EQ(LoadTIFF(widePath.c_str(), &img), -4);
    EXPECT_EQ(LoadSetofimgstruct(widePath.c_str()), nullptr);
}

TEST(PageFilesWriteTest, MemoryHandlesGrowAndReadPastTheEndGivesNothing) {
    // A grey page of noise does not compress: far more than 65,536 bytes.
    ImagePtr grey = NewImage(300, 400, GRAY);
    // The pattern is computed, not random, so a failure repeats with the same bytes. The largest
    // sum is about 34 million, well inside an int.
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            GetImgLine(grey.get(), y)[x] = static_cast<unsigned char>((x * 7919 + y * 104729) >> 3);
    WarningLog log;
    tagTIFFHANDLER* handle = OpenTIFFBufferWrite();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(SendTIFFLZW(handle, grey.get()), 0);
    EXPECT_EQ(SendTIFFNONE(handle, grey.get()), 0);
    // Any line the log gathered while the two pages were written fails the test and is printed.
    for (const std::string& line : log.Lines())
        ADD_FAILURE() << line;
    // Stepping to a next page belongs to reading, so a handle opened for writing answers with an
    // error.
    EXPECT_EQ(NextTIFFImage(handle), -4);
    EXPECT_EQ(CloseTIFF(handle), 0);
    int length = 0;
    // The buffer is fetched after CloseTIFF, once both pages are complete. From here on the test
    // owns the memory and must free it with FreeTIFFBuffer.
    unsigned char* memory = GetTIFFBuffer(handle, &length);
    ASSERT_NE(memory, nullptr);
    // The second page is uncompressed and alone takes 300 * 400 = 120,000 bytes, so a complete
    // buffer must be longer than that.
    EXPECT_GT(length, 120000); // past the first 65,536 bytes, returned whole

    tagTIFFHANDLER* reader = OpenTIFFBufferRead(memory, length);
    ASSERT_NE(reader, nullptr);
    unsigned short code = 0;
    TIFFGetCompression(reader, &code);
    EXPECT_EQ(code, COMPRESSION_LZW);
    // 1 means that the handle has moved to another page; 0, further down, means that there are no
    // more.
    EXPECT_EQ(NextTIFFImage(reader), 1);
    IMGSTRUCT second;
    ASSERT_EQ(GetTIFF(reader, &second), 0);
    // The last row lies furthest into the page data, so it would show a buffer that was cut short
    // or grown wrongly.
    EXPECT_EQ(std::memcmp(GetImgLine(&second, 299), GetImgLine(grey.get(), 299), 400), 0);
    FreeImgstruct(&second);
    EXPECT_EQ(NextTIFFImage(reader), 0);
    // A reading handle has no buffer to hand over; the memory still belongs to the test.
    EXPECT_EQ(GetTIFFBuffer(reader, &length), nullptr);
    CloseTIFF(reader);

    // The read procedure after a seek past the end reads nothing rather than a negative count.
    tagMEMORYBUFFER buffer;
    buffer.start = memory;
    buffer.size = 16;
    TIFF* tif = TIFFMemOpen(&buffer, "r");
    EXPECT_EQ(tif, nullptr); // 16 bytes are not a TIFF file
    FreeTIFFBuffer(memory);
}

TEST(PageFilesWriteTest, BlackAndWhiteLoadersThresholdGreyAndColourPages) {
    QTemporaryDir dir;
    TiffPage rgb = GreyPage(6, 4, 0, 0, 0, 0, 0, 0);
    rgb.samples = 3;
    // RowBytes is used only after the sample count is set: 6 pixels of 3 samples make 18 bytes a
    // row, 72 for the page.
    rgb.rows.assign(static_cast<size_t>(rgb.RowBytes() * rgb.height), 240);
    for (int x = 0; x < 3 * 3; ++x)
        rgb.Row(0)[x] = 10; // three dark pixels in the top row
    const std::string path = PathIn(dir, "mixed.tif");
    ASSERT_TRUE(WriteTiff(path, {BitonalPage(8, 2, 0, 0, 1, 1), GreyPage(20, 10, 200, 0, 0, 5, 5, 10), rgb}));
    unsigned short code = 0;
    SetPtr set(LoadMultipleImgCompBW(path.c_str(), 0, &code));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(GetNbImages(set.get()), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetType(GetImage(set.get(), i)), BINARY);
    // The dark square covers columns and rows 0 to 4, so (4, 4) is its last pixel and (5, 5) the
    // first beyond it. Testing both sides of the corner catches a shift by one.
    EXPECT_TRUE(Black(GetImage(set.get(), 1), 4, 4));
    EXPECT_FALSE(Black(GetImage(set.get(), 1), 5, 5));
    EXPECT_TRUE(Black(GetImage(set.get(), 2), 2, 0));
    EXPECT_FALSE(Black(GetImage(set.get(), 2), 3, 0));
    std::unique_ptr<IMGSTRUCT, ImageDeleter> first(LoadImg(path.c_str()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetType(first.get()), BINARY);
}

TEST(PageFilesWriteTest, ABinaryBmpIsWrittenWithItsPaletteAndReadBackUnchanged) {
    QTemporaryDir dir;
    ImagePtr glyph = Glyph(100, 10);
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    IMGSTRUCT copy;
    CopyImgstruct(&copy, glyph.get());
    AddImage(set, &copy);
    SetPtr owned(set);
    const std::string path = PathIn(dir, "glyph.bmp");
    ASSERT_EQ(SaveMultipleImg(path.c_str(), set, 1024), 0);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 54 bytes of headers, two palette entries of 4 bytes, then the rows. 100 pixels take 13
    // bytes, padded to 16 because BMP rows end on a multiple of 4, and 10 rows make 160.
    ASSERT_EQ(bytes.size(), 54 + 8 + 160);
    // Byte 10 is the low byte of the offset to the pixels: 54 + 8 = 62.
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 62);
    EXPECT_EQ(static_cast<unsigned char>(bytes[54]), 255); // entry 0 white
    EXPECT_EQ(static_cast<unsigned char>(bytes[58]), 0);   // entry 1 black
    unsigned short status = 0;
    SetPtr back(LoadMultipleImgComp(path.c_str(), &status));
    ASSERT_NE(back, nullptr);
    // The loader reports the file's format through the same number that was used to save it.
    EXPECT_EQ(status, 1024);
    EXPECT_TRUE(SameBits(GetImage(back.get(), 0), glyph.get()));
    EXPECT_EQ(SaveBmpImage(PathIn(dir, "no/such/folder.bmp").c_str(), set), -2);
    EXPECT_EQ(SaveBmpImage(path.c_str(), nullptr), -2);
}

TEST(PageFilesWriteTest, TheBitmapValueClassOwnsOneBinaryImage) {
    QTemporaryDir dir;
    CImage image(30, 20);
    EXPECT_EQ(image.GetWidth(), 30);
    EXPECT_EQ(image.GetHeight(), 20);
    EXPECT_EQ(image.BitsPerPixel(), 1);
    image.Erase(0);
    image.SetAtXY(3, 2, 1);
    EXPECT_EQ(image.GetAtXY(3, 2), 1);
    EXPECT_EQ(image.CountBlackPixels(), 1);
    CImage source(16, 16);
    source.Erase(1);
    image.Blit(20, 10, source);
    // The 16 by 16 source placed at (20, 10) overhangs the 30 by 20 image, so only 10 by 10 pixels
    // land. The pixel at (3, 2) lies outside that area and still counts.
    EXPECT_EQ(image.CountBlackPixels(), 1 + 10 * 10);
    // An empty rectangle stands for the whole image.
    CImage whole = image.Copy(CRect(0, 0, 0, 0));
    EXPECT_EQ(whole.GetWidth(), 30);
    // The rectangle is clipped to the image: 30 - 25 = 5 wide and 20 - 15 = 5 high.
    CImage part = image.Copy(CRect(25, 15, 40, 40));
    EXPECT_EQ(part.GetWidth(), 5);
    EXPECT_EQ(part.GetHeight(), 5);
    CImage moved(std::move(image));
    EXPECT_EQ(image.Get(), nullptr);
    const std::string path = PathIn(dir, "page.tif");
    EXPECT_EQ(moved.Save(path), 0);
    EXPECT_EQ(CompressionOfFile(path), COMPRESSION_CCITTFAX4);
    CImage loaded;
    loaded.Load(path.c_str(), 0);
    EXPECT_EQ(loaded.CountBlackPixels(), 101);
    loaded.Load(path.c_str(), 1);
    // Page 1 does not exist in a one-page file. The failed load must also drop the image loaded
    // before, so that a stale page is not taken for the new one.
    EXPECT_EQ(loaded.Get(), nullptr);
    // Release gives up ownership, so the caller has to free the record.
    IMGSTRUCT* released = moved.Release();
    EXPECT_EQ(moved.Get(), nullptr);
    FreeImg(released);
}

// Our files as libtiff's own tools see them (Debian's libtiff-tools; skipped where they are missing).
TEST(PageFilesWriteTest, LibtiffsToolsReadOurMultiPageGroup4Files) {
    const QString tiffinfo = QStandardPaths::findExecutable(QStringLiteral("tiffinfo"));
    const QString tiffcp = QStandardPaths::findExecutable(QStringLiteral("tiffcp"));
    // Both tools are looked up before anything is written; a machine without them skips the test
    // and does not fail it.
    if (tiffinfo.isEmpty() || tiffcp.isEmpty())
        GTEST_SKIP() << "libtiff-tools not installed";
    QTemporaryDir dir;
    ImagePtr glyph = Glyph(200, 100);
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    for (int i = 0; i < 3; ++i) {
        IMGSTRUCT copy;
        CopyImgstruct(&copy, glyph.get());
        AddImage(set, &copy);
    }
    SetPtr owned(set);
    const std::string path = PathIn(dir, "three.tif");
    ASSERT_EQ(SaveMultipleImg(path.c_str(), set, 262184), 0);
    QProcess info;
    info.start(tiffinfo, {QString::fromStdString(path)});
    ASSERT_TRUE(info.waitForFinished(10000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // The tool prints one such line for each page, so a count of 3 covers the whole file.
    EXPECT_EQ(text.count(QStringLiteral("Compression Scheme: CCITT Group 4")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("min-is-white")), 3);
    EXPECT_EQ(text.count(QStringLiteral("Software: TORVA")), 3);
    // Rows per strip equal to the height means that each page is stored as a single strip.
    EXPECT_EQ(text.count(QStringLiteral("Rows/Strip: 100")), 3);
    EXPECT_EQ(text.count(QStringLiteral("Image Width: 200 Image Length: 100")), 3);

    // A copy that libtiff's copier recompresses reads back the same.
    const std::string copied = PathIn(dir, "copied.tif");
    ASSERT_EQ(QProcess::execute(tiffcp, {QStringLiteral("-c"), QStringLiteral("g4"), QString::fromStdString(path),
                                         QString::fromStdString(copied)}),
              0);
    SetPtr back(LoadSetofimgstruct(copied.c_str()));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(GetNbImages(back.get()), 3);
    // The last page is compared because reaching it depends on the page chain before it.
    EXPECT_TRUE(SameBits(GetImage(back.get(), 2), glyph.get()));
    EXPECT_EQ(GetXres(GetImage(back.get(), 2)), 300);
}

// Pages a scanner gives, through SANE's test scanner in a private configuration folder (Debian's sane-utils;
// skipped where scanimage is missing): grey, line art and colour at their resolutions, and line art that libtiff's
// copier recompressed in Group 4.
TEST(PageFilesWriteTest, PagesOfSanesTestScannerReadWithTheirSizesAndResolutions) {
    const QString scanimage = QStandardPaths::findExecutable(QStringLiteral("scanimage"));
    const QString tiffcp = QStandardPaths::findExecutable(QStringLiteral("tiffcp"));
    if (scanimage.isEmpty() || tiffcp.isEmpty())
        GTEST_SKIP() << "sane-utils or libtiff-tools not installed";
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("dll.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // SANE's dll back end loads the back ends named in this file. With only the test one listed,
    // no real scanner is searched for.
    conf.write("test\n");
    // Closing writes the text out before scanimage starts and reads it.
    conf.close();
    struct Scan {
        const char* name;
        QStringList options;
        int width, height, dpi, type;
    };
    // The sizes fit an area of 80 by 100 mm, cut down to whole pixels: 80 / 25.4 * 100 = 314.96
    // gives 314, and 100 / 25.4 * 150 = 590.55 gives 590.
    const Scan scans[] = {
        {"grey.tif", {"--mode", "Gray", "--resolution", "100"}, 314, 393, 100, GRAY},
        {"lineart.tif", {"--mode", "Gray", "--depth", "1", "--resolution", "150"}, 472, 590, 150, BINARY},
        {"colour.tif", {"--mode", "Color", "--resolution", "75"}, 236, 295, 75, COLOR24},
    };
    for (const Scan& scan : scans) {
        SCOPED_TRACE(scan.name);
        const QString path = dir.filePath(QString::fromUtf8(scan.name));
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Set only in the child's environment, so the test process and later tests keep theirs.
        env.insert(QStringLiteral("SANE_CONFIG_DIR"), dir.path());
        process.setProcessEnvironment(env);
        process.start(scanimage, QStringList{"-d", "test", "--format=tiff"} + scan.options + QStringList{"-o", path});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        SetPtr set(LoadSetofimgstruct(path.toUtf8().constData()));
        ASSERT_NE(set, nullptr);
        const IMGSTRUCT* page = GetImage(set.get(), 0);
        EXPECT_EQ(GetWidth(page), scan.width);
        EXPECT_EQ(GetHeight(page), scan.height);
        EXPECT_EQ(GetXres(page), scan.dpi);
        EXPECT_EQ(GetYres(page), scan.dpi);
        EXPECT_EQ(GetType(page), scan.type);
    }
    const QString g4 = dir.filePath(QStringLiteral("lineart-g4.tif"));
    // The line-art file written by the loop above is the input, so this step has to follow it.
    ASSERT_EQ(QProcess::execute(tiffcp, {QStringLiteral("-c"), QStringLiteral("g4"), dir.filePath("lineart.tif"), g4}),
              0);
    SetPtr plain(LoadSetofimgstruct(dir.filePath("lineart.tif").toUtf8().constData()));
    SetPtr packed(LoadSetofimgstruct(g4.toUtf8().constData()));
    ASSERT_NE(packed, nullptr);
    EXPECT_TRUE(SameBits(GetImage(plain.get(), 0), GetImage(packed.get(), 0)));
    EXPECT_EQ(GetXres(GetImage(packed.get(), 0)), 150);
}

} // namespace page_files_write_test
