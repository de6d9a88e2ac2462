// The page-image holder: loading one page of a file, the codes of missing files and pages, saving and appending
// with the holder's pixels untouched, fitting and mapping, the display copy, rotations and row swaps.
#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"
#include "tests/support/QtApp.h"
#include "tests/support/TiffPages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gear_test {

using namespace nv;
using namespace nvtest;
using namespace img_test_util;

// These tests drive the holder with small TIFF files written to a temporary folder and with blank
// images made in memory, checking each return code together with the state the call leaves behind.
// Pixel snapshots taken before and after a call show whether the holder's own bits changed, while
// page counts are read back from the file itself and not from the holder. Within a test the calls
// build on one another, so their order matters: a later check often relies on the image, zoom or
// file that an earlier call left.
std::string PathIn(const QTemporaryDir& dir, const char* name) {
    return dir.filePath(QString::fromUtf8(name)).toStdString();
}

// Copies the bytes, so the snapshot stays valid after the holder changes or replaces its image.
std::vector<unsigned char> Pixels(const IMGSTRUCT* img) {
    return std::vector<unsigned char>(GetImgBitmap(img), GetImgBitmap(img) + GetImgBitmapSize(img));
}

// A file that can't be read as a set gives -1, which no real page count can equal. The count is
// taken before the set is freed.
int PagesIn(const std::string& path) {
    tagSETOFIMGSTRUCT* set = LoadSetofimgstruct(path.c_str());
    const int pages = set ? GetNbImages(set) : -1;
    FreeMultipleImg(set);
    return pages;
}

TEST(GearTest, LoadingAPageCountsFromOneAndEmptiesTheHolderOnAMissingPage) {
    EnsureApplication();
    QTemporaryDir dir;
    const std::string path = PathIn(dir, "three.tif");
    // The three pages differ in size, so the size alone tells which page was loaded: page 2 is 50
    // by 20, page 3 is 20 by 10.
    ASSERT_TRUE(WriteTiff(path, {BitonalPage(40, 30, 0, 0, 8, 4), BitonalPage(50, 20, 0, 0, 50, 1),
                                 GreyPage(20, 10, 200, 0, 0, 5, 5, 10)}));
    CGear gear;
    ASSERT_EQ(gear.LoadImage(path.c_str(), 2, 0), 0);
    EXPECT_EQ(gear.GetImageSize(), CSize(50, 20));
    // Paper is bit 1 in the holder: the black top row is ink, bit 0.
    EXPECT_FALSE(Black(gear.m_pImage, 0, 0));
    EXPECT_TRUE(Black(gear.m_pImage, 0, 1));
    EXPECT_TRUE(gear.m_rcImage == CRect(0, 0, 50, 20));
    ASSERT_NE(gear.m_pDisplay, nullptr);

    // A missing file leaves the image already loaded in place, unlike a page number outside a
    // readable file, which drops it.
    EXPECT_EQ(gear.LoadImage(PathIn(dir, "missing.tif").c_str(), 1, 0), -1);
    EXPECT_NE(gear.m_pImage, nullptr); // kept
    EXPECT_EQ(gear.LoadImage(path.c_str(), 0, 0), -2006);
    EXPECT_EQ(gear.m_pImage, nullptr);
    // Fills the holder again, since page 0 has just emptied it; otherwise the null check after
    // page 4 would prove nothing.
    ASSERT_EQ(gear.LoadImage(path.c_str(), 3, 0), 0);
    EXPECT_EQ(gear.GetImageSize(), CSize(20, 10));
    EXPECT_EQ(gear.LoadImage(path.c_str(), 4, 0), -2006);
    EXPECT_EQ(gear.m_nLastResult, -2006);
    EXPECT_EQ(gear.m_pImage, nullptr);
    const std::string junk = PathIn(dir, "junk.tif");
    QFile file(QString::fromStdString(junk));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    file.close();
    EXPECT_EQ(gear.LoadImage(junk.c_str(), 1, 0), -2010);
    // Starts at a wrong value, so a call that left the count unset would fail the check.
    unsigned count = 9;
    EXPECT_EQ(CGear::NumberOfPages(path.c_str(), &count), 0);
    EXPECT_EQ(count, 3u);
}

TEST(GearTest, SavingAppendsAPageAndLeavesTheHoldersPixelsAsTheyWere) {
    QTemporaryDir dir;
    const std::string path = PathIn(dir, "scan.tif");
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(64, 32, 1), 0);
    CATRect ink(4, 4, 20, 10);
    gear.EraseRectWith(ink, 0); // ink is bit 0 in the holder
    const std::vector<unsigned char> before = Pixels(gear.m_pImage);
    ASSERT_EQ(gear.SaveImage(path.c_str(), 262184, 0), 0);
    EXPECT_EQ(PagesIn(path), 1);
    ASSERT_EQ(gear.SaveImage(path.c_str(), 262184, 1), 0);
    ASSERT_EQ(gear.SaveImage(path.c_str(), 262184, 2), 0);
    EXPECT_EQ(PagesIn(path), 3);
    // The file stores ink with the opposite bit from the holder, so a save that inverted the
    // holder's bits and didn't turn them back would show here.
    EXPECT_EQ(Pixels(gear.m_pImage), before);
    // In the file the ink is bit 1.
    tagSETOFIMGSTRUCT* set = LoadSetofimgstruct(path.c_str());
    ASSERT_NE(set, nullptr);
    // GetImage counts from zero, so 2 is the last page appended. The point (4, 4) is the ink's top
    // left corner and (30, 20) lies on the paper.
    EXPECT_TRUE(Black(GetImage(set, 2), 4, 4));
    EXPECT_FALSE(Black(GetImage(set, 2), 30, 20));
    FreeMultipleImg(set);
    // Page 0 replaces the file with one page; a later page on a file that is no TIFF set starts one.
    ASSERT_EQ(gear.SaveImage(path.c_str(), 262184, 0), 0);
    EXPECT_EQ(PagesIn(path), 1);
    const std::string other = PathIn(dir, "new.tif");
    ASSERT_EQ(gear.SaveImage(other.c_str(), 262184, 1), 0);
    EXPECT_EQ(PagesIn(other), 1);
    // The folder doesn't exist, so the write fails; the holder's pixels must come through a failed
    // save unchanged too.
    EXPECT_EQ(gear.SaveImage(PathIn(dir, "no/such/folder.tif").c_str(), 262184, 0), -1);
    EXPECT_EQ(Pixels(gear.m_pImage), before);
}

TEST(GearTest, FittingIntoAWindowGivesTheDeviceRectangleAndZoom) {
    EnsureApplication();
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(1000, 2000, 1), 0);
    QWidget widget;
    widget.resize(400, 400);
    tagAT_RECT rect;
    unsigned zoom = 0;
    ASSERT_EQ(gear.FitImageMethod(&widget, &rect, &zoom, 0), 0);
    // The height limits the fit: 400 / 2000 is 0.2 against 400 / 1000 for the width. The page
    // becomes 200 by 400 at zoom 20, and the 200 columns left over are split into margins of 100.
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 300);
    EXPECT_EQ(rect.bottom, 400);
    EXPECT_EQ(zoom, 20u);
    ASSERT_NE(gear.m_pDisplay, nullptr);
    EXPECT_EQ(GetWidth(gear.m_pDisplay), 200);
    EXPECT_EQ(GetHeight(gear.m_pDisplay), 400);
}

TEST(GearTest, MappingTruncatesAndAZoomOfNothingHasNoMapping) {
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(100, 100, 1), 0);
    gear.m_nZoom = 150;
    gear.m_rcDevice.left = 10;
    tagAT_POINT pt{3, 0};
    ASSERT_EQ(gear.IG10DsplImageToDevice(nullptr, &pt), 0);
    // 3 * 150 / 100 is 4.5, cut to 4, plus the left edge 10 gives 14. Going back, (14 - 10) * 100
    // / 150 is 2.67, cut to 2, so a round trip can lose a pixel.
    EXPECT_EQ(pt.x, 14);
    ASSERT_EQ(gear.IG10DsplDeviceToImage(nullptr, &pt), 0);
    EXPECT_EQ(pt.x, 2);
    gear.m_nZoom = 0;
    EXPECT_EQ(gear.IG10DsplDeviceToImage(nullptr, &pt), -1);
    // The refused mapping leaves the caller's point as it was.
    EXPECT_EQ(pt.x, 2);
    gear.m_rcDevice = CRect(0, 0, 0, 0);
    gear.RefreshImage(); // no size: no display copy, no division
    EXPECT_EQ(gear.m_pDisplay, nullptr);
}

TEST(GearTest, RotationsKeepThePaletteAndRowSwapsUndoThemselves) {
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(60, 30, 1), 0);
    CATRect ink(0, 0, 10, 5);
    gear.EraseRectWith(ink, 0);
    EXPECT_EQ(gear.RotateMultiple90(4), -1);
    ASSERT_EQ(gear.RotateMultiple90(3), 0);
    EXPECT_EQ(gear.GetImageSize(), CSize(30, 60));
    EXPECT_TRUE(gear.m_rcImage == CRect(0, 0, 30, 60));
    // Bit 0 is ink only while palette entry 0 is black, so a turn that lost or swapped the entries
    // would change how the page looks.
    const RGBQUAD* palette = GetImgPalette(gear.m_pImage);
    EXPECT_EQ(palette[0].rgbRed, 0);
    EXPECT_EQ(palette[1].rgbRed, 255);
    const std::vector<unsigned char> before = Pixels(gear.m_pImage);
    gear.Mac_SwapLines(5, 40);
    // A swap shows only if the two rows differ: the turned ink is about 10 rows high, so it can
    // cross row 5 while row 40 stays paper.
    EXPECT_NE(Pixels(gear.m_pImage), before);
    // Takes no row numbers, so it depends on the swap made just before.
    gear.Mac_SwapLinesRestore();
    EXPECT_EQ(Pixels(gear.m_pImage), before);
    ASSERT_EQ(gear.RotateAnyAngle(90, 1), 0);
    EXPECT_EQ(gear.GetImageSize(), CSize(60, 30));
}

TEST(GearTest, RasterRowsAreCheckedAgainstTheImage) {
    CGear gear;
    ASSERT_EQ(gear.CreateEmpty(64, 4, 1), 0);
    std::vector<unsigned char> row(8, 0x0F);
    EXPECT_EQ(CGear::DIBRasterSet(gear.m_ppImage, 0, row.data()), 0);
    EXPECT_EQ(GetImgLine(gear.m_pImage, 0)[0], 0xF0);
    EXPECT_EQ(row[0], 0xF0); // the caller's buffer is inverted too
    // With 4 rows the valid numbers are 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(CGear::DIBRasterSet(gear.m_ppImage, 4, row.data()), -1);
    EXPECT_EQ(CGear::DIBRasterSet(gear.m_ppImage, -1, row.data()), -1);
    // Starting at column 32, 64 pixels would end at 96, past the width of 64; the 32 pixels of the
    // next call end exactly at the edge.
    EXPECT_EQ(CGear::DIBRasterSet(gear.m_ppImage, 32, 1, 64, row.data()), -1);
    EXPECT_EQ(CGear::DIBRasterSet(gear.m_ppImage, 32, 1, 32, row.data()), 0);
    EXPECT_EQ(CGear::ImageResolutionSet(gear.m_pImage, 300, 0, 300, 0, 3), 0); // no division by zero
    EXPECT_EQ(CGear::ImageResolutionSet(gear.m_pImage, 300, 1, 600, 1, 3), 0);
    unsigned x = 0, y = 0;
    // Null is accepted for the values not wanted. The two resolutions differ, so mixed-up axes
    // would show.
    CGear::ImageResolutionGet(gear.m_pImage, &x, nullptr, &y, nullptr, nullptr);
    EXPECT_EQ(x, 300u);
    EXPECT_EQ(y, 600u);
}

} // namespace gear_test
