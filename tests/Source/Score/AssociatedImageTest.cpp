// The page-image table of a part: its block in the part record, finding and reading page images (moved, renamed,
// missing), their scale and zoomed bitmaps, the list of image files and the search under the home folder.
#include "Source/Score/AssociatedImage.h"
#include "Source/ImageEditor/ImgList.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScoreTestDoubles.h"
#include "tests/support/TiffPages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace associated_image_test {

using namespace nv;
using namespace nvtest;

namespace {

Bytes Str(const std::string& text) {
    return Concat({{3}, BigEndian(static_cast<uint32_t>(text.size()), 2), Bytes(text.begin(), text.end())});
}

// A two-page TIFF file: page 0 with a black square at the top left, page 1 grey with a dark band, 150 dots per
// inch.
std::string WriteScan(const QString& folder, const char* name) {
    const std::string path = QDir(folder).filePath(QString::fromUtf8(name)).toStdString();
    TiffPage first = BitonalPage(64, 48, 0, 0, 16, 16);
    TiffPage second = GreyPage(64, 48, 230, 0, 10, 64, 14, 20);
    second.xres = second.yres = 150;
    EXPECT_TRUE(WriteTiff(path, {first, second}));
    return path;
}

bool Ink(const CAssociatedImagePage& page, int x, int y) {
    const int rowSize = (page.GetSize().cx + 31) / 32 * 4;
    const unsigned char* row = page.GetBits().data() + static_cast<size_t>(page.GetSize().cy - 1 - y) * rowSize;
    return (row[x / 8] & (0x80 >> (x % 8))) != 0;
}

} // namespace

TEST(AssociatedImageTest, AnEmptyMiddleEntryIsWrittenEmptyAndReadBackEmpty) {
    const Bytes block = Concat({BigEndian(3, 2), Str("/a/scan.tif"), BigEndian(1, 2), Str(""), BigEndian(0, 2),
                                Str("/a/other.tif"), BigEndian(4, 2)});
    CByteStream stream(block);
    CAssociatedImage images;
    images.Load(stream.Loader());
    ASSERT_EQ(images.GetNumOfAssociations(), 3);
    CString path;
    int page = -1;
    EXPECT_TRUE(images.GetImageData(0, path, page));
    EXPECT_EQ(path, "/a/scan.tif");
    EXPECT_EQ(page, 1);
    EXPECT_FALSE(images.GetImageData(1, path, page));
    EXPECT_EQ(images.GetPage(2)->GetPageInFile(), 4);
    // The images themselves are not read yet.
    EXPECT_FALSE(images.ValidateImages());
    EXPECT_FALSE(images.HasAnyValidImage());

    CENFSaver saver{CString()};
    ASSERT_TRUE(images.Save(saver));
    EXPECT_EQ(SavedBytes(saver), block);
}

TEST(AssociatedImageTest, ACountTheDataCannotHoldMarksTheStreamDamaged) {
    CByteStream stream(Concat({BigEndian(500, 2), Str("x"), BigEndian(0, 2)}));
    CAssociatedImage images;
    images.Load(stream.Loader());
    EXPECT_TRUE(stream.Loader().HasError());
    EXPECT_EQ(images.GetNumOfAssociations(), 0);
}

TEST(AssociatedImageTest, AddDataFromMovesTheEntries) {
    CByteStream stream(Concat({BigEndian(1, 2), Str("p.tif"), BigEndian(0, 2)}));
    CAssociatedImage other;
    other.Load(stream.Loader());
    CAssociatedImage images;
    images.AddDataFrom(&other);
    EXPECT_EQ(images.GetNumOfAssociations(), 1);
    EXPECT_EQ(other.GetNumOfAssociations(), 0);
}

TEST(AssociatedImageTest, PagesAreReadAsInkOnPaperWhateverTheirDepth) {
    QTemporaryDir dir;
    const std::string scan = WriteScan(dir.path(), "scan.tif");
    CAssociatedImage images;
    EXPECT_TRUE(images.SetAssociation(0, scan, 0, CString(), CString()));
    EXPECT_TRUE(images.SetAssociation(1, scan, 1, CString(), CString()));
    // Page 3 of a two-page file stays in the table, not loaded, and the file's page count is known.
    EXPECT_FALSE(images.SetAssociation(3, scan, 3, CString(), CString()));
    ASSERT_EQ(images.GetNumOfAssociations(), 4);
    EXPECT_EQ(images.GetPage(2), nullptr);
    EXPECT_FALSE(images.GetPage(3)->IsLoaded());
    EXPECT_EQ(images.GetPage(3)->GetPagesInFile(), 2);
    EXPECT_FALSE(images.ValidateImages());
    EXPECT_TRUE(images.HasAnyValidImage());

    const CAssociatedImagePage& bitonal = *images.GetPage(0);
    EXPECT_EQ(bitonal.GetSize(), CSize(64, 48));
    EXPECT_EQ(bitonal.GetPagesInFile(), 2);
    EXPECT_DOUBLE_EQ(bitonal.GetResolution(), 7800 * 0.0254);
    EXPECT_TRUE(Ink(bitonal, 15, 15));
    EXPECT_FALSE(Ink(bitonal, 16, 15));
    const CAssociatedImagePage& grey = *images.GetPage(1);
    EXPECT_EQ(grey.GetBits().size(), 8u * 48u);
    // The image library keeps 39 pixels per metre for each dot per inch.
    EXPECT_DOUBLE_EQ(grey.GetResolution(), 150 * 39 * 0.0254);
    EXPECT_TRUE(Ink(grey, 40, 12));
    EXPECT_FALSE(Ink(grey, 40, 14));

    // Every entry lists itself with its page counted from 1; the empty one as nothing.
    CImgList list;
    images.EnumerateImageFiles(&list, 5);
    ASSERT_EQ(list.GetCount(), 4);
    POSITION pos = list.GetHeadPosition();
    auto* first = static_cast<CImgItem*>(list.GetNext(pos));
    EXPECT_EQ(first->m_strFile, CString(scan.c_str()));
    EXPECT_EQ(first->m_nFilePage, 1);
    EXPECT_EQ(first->m_nFilePages, 2);
    EXPECT_EQ(first->m_nPart, 5);
    list.GetNext(pos);
    auto* empty = static_cast<CImgItem*>(list.GetNext(pos));
    EXPECT_TRUE(empty->m_strFile.IsEmpty());
    EXPECT_EQ(empty->m_nFilePage, 0);
    EXPECT_EQ(empty->m_nPage, 2);

    // An empty path empties the entry; an index outside the table's range is ignored.
    EXPECT_TRUE(images.SetAssociation(3, std::string(), 0, CString(), CString()));
    EXPECT_EQ(images.GetPage(3), nullptr);
    EXPECT_TRUE(images.ValidateImages());
    EXPECT_FALSE(images.SetAssociation(-1, scan, 0, CString(), CString()));
    EXPECT_FALSE(images.SetAssociation(CAssociatedImage::kMaxEntries, scan, 0, CString(), CString()));
    EXPECT_EQ(images.GetNumOfAssociations(), 4);
}

TEST(AssociatedImageTest, AMovedImageIsFoundBesideTheScoreOrByTheScoresName) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    WriteScan(dir.path(), "scan.tif");
    // The stored folder is gone; the file of that name beside the score is taken and becomes the stored path.
    CAssociatedImagePage moved("/a/b/scan.tif", 1);
    EXPECT_TRUE(moved.Load(CString(folder.toUtf8().constData()), CString((folder + "opus.enf").toUtf8().constData())));
    EXPECT_EQ(moved.GetPath(), (folder + "scan.tif").toStdString());

    // Under another name: the image named like the score, whatever the case of its extension; a PNG is no page
    // image, and stems are compared as they are.
    CAssociatedImagePage renamed("/gone/other.tif", 0);
    const CString document((folder + "opus.enf").toUtf8().constData());
    ASSERT_TRUE(QFile::copy(folder + "scan.tif", folder + "opus.png"));
    EXPECT_FALSE(renamed.Load(CString(folder.toUtf8().constData()), document));
    ASSERT_TRUE(QFile::copy(folder + "scan.tif", folder + "OPUS.tif"));
    EXPECT_FALSE(renamed.Load(CString(folder.toUtf8().constData()), document));
    ASSERT_TRUE(QFile::copy(folder + "scan.tif", folder + "opus.TIFF"));
    EXPECT_TRUE(renamed.Load(CString(folder.toUtf8().constData()), document));
    EXPECT_EQ(renamed.GetPath(), (folder + "opus.TIFF").toStdString());

    // Without a folder nothing else is tried; a missing file reads nothing.
    CAssociatedImagePage missing("/gone/other.tif", 0);
    EXPECT_FALSE(missing.Load(CString(), document));
    EXPECT_EQ(missing.GetPagesInFile(), -1);
    // A folder named as the image is no file.
    CAssociatedImagePage notAFile(dir.path().toStdString(), 0);
    EXPECT_FALSE(notAFile.Load(CString(), CString()));
}

// A scan larger than its page (here a 300-dpi scan twice the page's size) is shown whole within the page's frame,
// not run over it. Enlarged, a zoomed page stays one bit a pixel with no 32-bit copy beside it; reduced, it is
// grey.
TEST(AssociatedImageTest, AZoomedPageFitsItsFrameAndAnEnlargedOneKeepsOneBitAPixel) {
    nvtest::EnsureApplication();
    QTemporaryDir dir;
    TiffPage page = BitonalPage(300, 400, 0, 0, 150, 200);
    page.xres = page.yres = 300;
    const std::string scan = (dir.path() + "/big.tif").toStdString();
    ASSERT_TRUE(WriteTiff(scan, {page}));
    CAssociatedImage images;
    ASSERT_TRUE(images.SetAssociation(0, scan, 0, CString(), CString()));
    const int pageWidth = 150 * 9144 / 300;
    const int pageHeight = 200 * 9144 / 300;
    const struct {
        double zoom;
        int depth;
    } cases[] = {{2, 32}, {20, 1}, {100, 1}};
    for (const auto& c : cases) {
        CString message;
        std::unique_ptr<CBitmap> zoomed(images.CreateZoomed(0, c.zoom, pageWidth, pageHeight, message));
        ASSERT_NE(zoomed, nullptr) << c.zoom;
        EXPECT_EQ(zoomed->GetSize(),
                  CSize(static_cast<int>(pageWidth * c.zoom / 100), static_cast<int>(pageHeight * c.zoom / 100)))
            << c.zoom;
        EXPECT_EQ(zoomed->GetPixmap()->depth(), c.depth) << c.zoom;
        if (c.depth == 1) {
            EXPECT_EQ(zoomed->GetBits(), nullptr) << c.zoom;
        }
    }
    // The enlarged page keeps its ink where the scan has it: the top left quarter.
    CString message;
    std::unique_ptr<CBitmap> zoomed(images.CreateZoomed(0, 20, pageWidth, pageHeight, message));
    const QImage bits = zoomed->GetPixmap()->toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(qGray(bits.pixel(10, 10)), 0);
    EXPECT_EQ(qGray(bits.pixel(bits.width() - 10, bits.height() - 10)), 255);
}

namespace {

// A picture of 64 x 48 pixels, a dark blue block at its top left on pale yellow paper, as a BMP file of the kind
// and resolution given (0: none in its header, as paint programs often write).
std::string WriteBmpPage(const QString& folder, const char* name, int bitCount, int compression,
                         uint32_t pelsPerMeter) {
    ColourPicture picture;
    picture.width = 64;
    picture.height = 48;
    picture.paper[2] = 190;
    picture.ink[0] = 20;
    picture.ink[1] = 30;
    picture.ink[2] = 110;
    picture.x1 = 16;
    picture.y1 = 12;
    const std::vector<uint8_t> bytes =
        IndexedBmp(picture, bitCount, bitCount == 8 ? 256 : 16, compression, pelsPerMeter);
    const QString path = QDir(folder).filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path.toStdString();
}

} // namespace

// A BMP page without a resolution fills its page's frame as the same picture at 150 dots per inch does, not half
// of it as if it were at 300; and an indexed page, plain or in runs, shows its ink.
TEST(AssociatedImageTest, ABmpPageWithoutAResolutionFillsItsFrameAsOneWithAResolutionDoes) {
    nvtest::EnsureApplication();
    QTemporaryDir dir;
    const int pageWidth = 64 * 9144 / 150;
    const int pageHeight = 48 * 9144 / 150;
    const struct {
        const char* name;
        int bitCount;
        int compression;
        uint32_t pelsPerMeter;
    } cases[] = {
        {"at150.bmp", 8, 0, 5906},
        {"none.bmp", 8, 0, 0},
        {"none-rle8.bmp", 8, 1, 0},
        {"none-rle4.bmp", 4, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAssociatedImage images;
        ASSERT_TRUE(images.SetAssociation(
            0, WriteBmpPage(dir.path(), c.name, c.bitCount, c.compression, c.pelsPerMeter), 0, CString(), CString()));
        const CAssociatedImagePage& page = *images.GetPage(0);
        ASSERT_EQ(page.GetSize(), CSize(64, 48));
        EXPECT_TRUE(Ink(page, 15, 11));
        EXPECT_FALSE(Ink(page, 16, 11));
        EXPECT_FALSE(Ink(page, 15, 12));
        EXPECT_FALSE(Ink(page, 63, 47));
        CString message;
        std::unique_ptr<CBitmap> zoomed(images.CreateZoomed(0, 100, pageWidth, pageHeight, message));
        ASSERT_NE(zoomed, nullptr);
        EXPECT_NEAR(zoomed->GetSize().cx, pageWidth, 1);
        EXPECT_NEAR(zoomed->GetSize().cy, pageHeight, 1);
    }
}

TEST(AssociatedImageTest, TheScaleFitsUntrustedResolutionsAndNeverDividesByZero) {
    struct Case {
        CSize image;
        CSize page;
        double dpi;
        double scale;
    };
    const Case cases[] = {
        {CSize(1275, 1650), CSize(77724, 100584), 150, 60.96}, // fitted: exactly the page
        {CSize(1275, 1650), CSize(38862, 100584), 150, 30.48}, // fitted across a page of half the width
        {CSize(2550, 3300), CSize(77724, 100584), 300, 30.48}, // trusted
        {CSize(2550, 3300), CSize(77724, 100584), 0, 30.48},   // no resolution: fitted
        {CSize(2550, 3300), CSize(77724, 100584), -5, 30.48},
        {CSize(1275, 1650), CSize(77724, 100584), 0, 60.96}, // fitted, as at 150, not taken as 300
        {CSize(1275, 1650), CSize(0, 0), 0, 30.48},          // nothing to fit into: 300
        {CSize(0, 0), CSize(77724, 100584), 100, 91.44},     // an empty image is not fitted
        {CSize(1275, 1650), CSize(0, 0), 150, 60.96},        // nor into an empty page
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CAssociatedImagePage::GetScale(c.image, c.page, c.dpi), c.scale, 1e-9) << c.dpi;
}

TEST(AssociatedImageTest, AZoomedPageIsItsImageAtTheZoomOrTheMessageThatItIsMissing) {
    nvtest::EnsureApplication();
    QTemporaryDir dir;
    const std::string scan = WriteScan(dir.path(), "scan.tif");
    CAssociatedImage images;
    images.SetAssociation(0, scan, 1, CString(), CString());
    images.SetAssociation(2, "/gone/scan.tif", 1, CString(), CString());

    CString message("untouched");
    // 150 dots per inch on a page of 64 x 48 pixels at that resolution: the page is filled.
    const int pageWidth = 64 * 9144 / 150;
    const int pageHeight = 48 * 9144 / 150;
    std::unique_ptr<CBitmap> zoomed(images.CreateZoomed(0, 50, pageWidth, pageHeight, message));
    ASSERT_NE(zoomed, nullptr);
    const double scale = CAssociatedImagePage::GetScale(CSize(64, 48), CSize(pageWidth, pageHeight), 150);
    EXPECT_EQ(zoomed->GetSize(),
              CSize(static_cast<int>(64 * 50 * scale / 100), static_cast<int>(48 * 50 * scale / 100)));
    EXPECT_EQ(message, "untouched");

    EXPECT_EQ(images.CreateZoomed(1, 50, pageWidth, pageHeight, message), nullptr);
    EXPECT_EQ(images.CreateZoomed(7, 50, pageWidth, pageHeight, message), nullptr);
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(images.CreateZoomed(2, 50, pageWidth, pageHeight, message), nullptr);
    EXPECT_EQ(message, "\n Image not found.\n\n File: /gone/scan.tif\n page: 2");
    // A zoom of nothing, or one too large to hold, draws nothing.
    EXPECT_EQ(images.CreateZoomed(0, 0, pageWidth, pageHeight, message), nullptr);
    EXPECT_EQ(images.CreateZoomed(0, 1e7, pageWidth, pageHeight, message), nullptr);

    std::vector<CBitmap*> cache(1, zoomed.get());
    images.CreateEmptyZoomed(cache);
    EXPECT_EQ(cache, std::vector<CBitmap*>(3, nullptr));
}

TEST(AssociatedImageTest, TheSearchUnderHomeTakesLiteralNamesFollowsNoLinksAndStopsAtItsDepth) {
    QTemporaryDir home;
    QTemporaryDir outside;
    const QString root = home.path();
    // A linked folder that comes first in listing order and holds a readable image of the name: never entered.
    WriteScan(outside.path(), "scan.tif");
    ASSERT_TRUE(QFile::link(outside.path(), root + "/a_link"));
    // A name that matches "scan.*" only as a pattern.
    ASSERT_TRUE(QDir(root).mkpath("b"));
    WriteScan(root + "/b", "scanXtif");
    ASSERT_TRUE(QDir(root).mkpath("music/2024"));
    const std::string found = WriteScan(root + "/music/2024", "scan.tif");
    nvtest::CScopedEnv env("HOME", root.toUtf8().constData());

    CAssociatedImage images;
    images.SetAssociation(1, "/old/place/scan.tif", 1, CString(), CString());
    CProgressInterface progress([](CProgressInterface*) { return true; }, false);
    EXPECT_TRUE(images.SearchAssociation(&progress));
    EXPECT_EQ(images.GetPage(1)->GetPath(), found);
    EXPECT_EQ(images.GetPage(1)->GetPageInFile(), 1);

    // Too deep below home: not found.
    CAssociatedImage deep;
    const QString far = root + "/1/2/3/4/5/6/7/8/9/10";
    ASSERT_TRUE(QDir(root).mkpath(far));
    WriteScan(far, "deep.tif");
    deep.SetAssociation(0, "/old/deep.tif", 0, CString(), CString());
    EXPECT_FALSE(deep.SearchAssociation(nullptr));
    EXPECT_FALSE(deep.GetPage(0)->IsLoaded());

    // A cancelled search answers false at once.
    CAssociatedImage cancelled;
    cancelled.SetAssociation(0, "/old/place/scan.tif", 0, CString(), CString());
    progress.Cancel();
    EXPECT_FALSE(cancelled.SearchAssociation(&progress));
    EXPECT_FALSE(cancelled.GetPage(0)->IsLoaded());
}

} // namespace associated_image_test
