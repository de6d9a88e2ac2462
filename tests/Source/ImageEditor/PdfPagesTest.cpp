// PDF pages as page images: the pixel size of a page by the single-precision rule, a multi-page PDF written by Qt
// made a grey LZW TIFF of 300 dots per inch, PDF files read by the page loaders, and unreadable PDF files.
#include "Source/ImageEditor/PdfPages.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Recognition/TiffRW.h"
#include "tests/support/QtApp.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <tiffio.h>

#include <gtest/gtest.h>

#include <string>

namespace pdf_pages_test {

using namespace nv;
using namespace nvtest;

// Writes PDF files with Qt, turns them into page images and checks the pixels and tags that come
// out. WritePdf lays a black bar at a known place, so a test can tell the bar from the blank page
// by looking at fixed rows. The pages are then read either through a TIFF made by
// ConvertPdf2TiffMac or straight through the page loaders. The last tests cover refusals: a broken
// PDF, which must leave an existing target alone, and a recognition writer whose file could not be
// opened.
std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return dir.filePath(QString::fromUtf8(name)).toStdString();
}

// A PDF of Letter pages, each with a black bar across its top.
void WritePdf(const std::string& path, int pages) {
    QPdfWriter writer(QString::fromStdString(path));
    writer.setPageSize(QPageSize(QPageSize::Letter));
    // At 72 dots per inch one painter unit is one point, so the Letter page is 612 by 792 units.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The page layout is set before the painter starts on the first page. The painter is declared
    // after the writer and so is destroyed first, which ends the painting while the writer still
    // exists.
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer begins with a page already open, so three pages need only two calls to
        // newPage.
        if (i > 0)
            writer.newPage();
        // 36 points are half an inch, about 150 rows at 300 dots per inch.
        painter.fillRect(QRectF(0, 0, 612, 36), Qt::black);
    }
}

TEST(PdfPagesTest, APageOfPointsBecomesPixelsByTheSinglePrecisionScale) {
    // Exact arithmetic gives 612 * 300 / 72 = 2550 and 792 * 300 / 72 = 3300. The single-precision
    // scale falls just short and the result is cut down, hence one pixel less each way. Rounding
    // would break these values.
    EXPECT_EQ(PdfPagePixels(QSizeF(612, 792)), QSize(2549, 3299));
    EXPECT_EQ(PdfPagePixels(QSizeF(595.276, 841.89)), QSize(2480, 3507));
}

TEST(PdfPagesTest, AThreePagePdfBecomesAThreePageGreyLzwTiff) {
    EnsureApplication();
    QTemporaryDir dir;
    const std::string pdf = PathIn(dir, "score.pdf");
    const std::string tiff = PathIn(dir, "score.tif");
    WritePdf(pdf, 3);
    ASSERT_TRUE(ConvertPdf2TiffMac(pdf, tiff, nullptr));
    TIFF* tif = TIFFOpen(tiff.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    int pages = 0;
    // The body runs before the first TIFFReadDirectory because opening the file has already read
    // page one.
    do {
        // The values start at zero so that a missing tag fails the checks below.
        uint32_t width = 0, height = 0;
        uint16_t bits = 0, compression = 0;
        float xres = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
        EXPECT_EQ(width, 2549u);
        EXPECT_EQ(height, 3299u);
        EXPECT_EQ(bits, 8);
        EXPECT_EQ(compression, COMPRESSION_LZW);
        EXPECT_EQ(xres, 300.0f);
        ++pages;
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    EXPECT_EQ(pages, 3);
    // The bar is black, the rest of the page white.
    IMGSTRUCT page;
    ASSERT_EQ(LoadTIFF(tiff.c_str(), &page), 0);
    // Row 50 lies inside the bar and row 2000 far below it. The bar is given some room, under 20,
    // while the blank page must be exactly 255.
    EXPECT_LT(GetImgLine(&page, 50)[1000], 20);
    EXPECT_EQ(GetImgLine(&page, 2000)[1000], 255);
    FreeImgstruct(&page);
}

TEST(PdfPagesTest, ThePageLoadersReadAPdfAsGreyPages) {
    EnsureApplication();
    QTemporaryDir dir;
    const std::string pdf = PathIn(dir, "score.pdf");
    WritePdf(pdf, 2);
    unsigned short code = 0;
    tagSETOFIMGSTRUCT* grey = LoadMultipleImgComp(pdf.c_str(), &code);
    ASSERT_NE(grey, nullptr);
    ASSERT_EQ(GetNbImages(grey), 2);
    // The second page is checked, to show that pages after the first get the same type and
    // resolution.
    EXPECT_EQ(GetType(GetImage(grey, 1)), GRAY);
    EXPECT_EQ(GetXres(GetImage(grey, 1)), 300);
    FreeMultipleImg(grey);
    tagSETOFIMGSTRUCT* bw = LoadMultipleImgCompBW(pdf.c_str(), 0, &code);
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(GetType(GetImage(bw, 0)), BINARY);
    // In the one-bit page a set bit is black, so the same point in the bar must read as set.
    EXPECT_TRUE(ImgRowBit(GetImgLine(GetImage(bw, 0), 50), 1000));
    FreeMultipleImg(bw);
}

TEST(PdfPagesTest, AnUnreadablePdfMakesNoTiff) {
    EnsureApplication();
    QTemporaryDir dir;
    const std::string pdf = PathIn(dir, "broken.pdf");
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts like a PDF but has no objects, so its opening bytes alone must not be enough
    // to accept it.
    file.write("%PDF-1.4\nnothing else");
    file.close();
    const std::string tiff = PathIn(dir, "kept.tif");
    QFile old(QString::fromStdString(tiff));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The target exists beforehand with 12 bytes, which lets the size show whether the failed
    // conversion touched it.
    old.write("old contents");
    old.close();
    EXPECT_FALSE(ConvertPdf2TiffMac(pdf, tiff, nullptr));
    EXPECT_EQ(QFile(QString::fromStdString(tiff)).size(), 12); // left as it was
    EXPECT_EQ(LoadMultipleImgComp(pdf.c_str(), nullptr), nullptr);
}

TEST(PdfPagesTest, TheRecognitionWriterRefusesWithoutAnOpenFile) {
    QTemporaryDir dir;
    const unsigned char pixels[4] = {0, 64, 128, 255};
    quillon::TiffRW closed(PathIn(dir, "no/such/folder.tif").c_str(), quillon::TiffRW::Write);
    // Constructing the writer on a path that cannot be opened raises nothing; the failure shows
    // only in the result of WriteImage.
    EXPECT_FALSE(closed.WriteImage(pixels, 2, 2, quillon::Image::Format_Grey, 5, 300, 300));
    const std::string path = PathIn(dir, "grey.tif");
    {
        // The inner block destroys the writer before the file is loaded below.
        quillon::TiffRW writer(path.c_str(), quillon::TiffRW::Write);
        // A resolution of -1 leaves the tags out, and the loader then falls back to 200.
        EXPECT_TRUE(writer.WriteImage(pixels, 2, 2, quillon::Image::Format_Grey, 1, -1, -1));
    }
    IMGSTRUCT img;
    ASSERT_EQ(LoadTIFF(path.c_str(), &img), 0);
    EXPECT_EQ(GetImgLine(&img, 1)[1], 255);
    EXPECT_EQ(GetXres(&img), 200); // no resolution written
    FreeImgstruct(&img);
}

} // namespace pdf_pages_test
