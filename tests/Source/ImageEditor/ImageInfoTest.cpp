// The preview window's reduction and drawing of a page, and the image information dialog's fields in the three
// units, its path split and its remembered unit.
#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImageInfoDlg.h"
#include "Source/ImageEditor/PreviewWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "tests/Source/ImageEditor/ImgTestUtil.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/TiffPages.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace image_info_test {

using namespace nv;
using namespace nvtest;
using namespace img_test_util;

// An A4 page of one bit at 300 dots per inch.
ImagePtr A4Page() {
    // NewImage takes the height before the width, so this is 3508 rows of 2480 pixels. FitSize in
    // the tests below takes the width first.
    ImagePtr page = NewImage(3508, 2480, BINARY);
    // Resolutions are stored in dots per metre: 11811 x 0.0254 = 299.9994, which the dialog has to
    // round to 300 dots per inch.
    SetXres_DPM(page.get(), 11811);
    SetYres_DPM(page.get(), 11811);
    return page;
}

// The reduction is a whole number, the smallest at which both sides fit. 2480 / 300 = 8.27 and
// 3508 / 400 = 8.77 both round up to 9, while 8 would give 310 x 438. The displayed size rounds
// down: 2480 / 9 = 275 and 3508 / 9 = 389.
TEST(PreviewWndTest, AnA4PageFitsA300By400AreaAtReductionNine) {
    EnsureApplication();
    QWidget area;
    area.resize(300, 400);
    CPreviewWnd preview;
    preview.Attach(&area);
    ImagePtr page = A4Page();
    // 90 pixels are ten blocks of 9 each way, so the first display byte stands for a block that is
    // ink throughout.
    FillBlack(page.get(), 0, 0, 90, 90);
    EXPECT_EQ(preview.SetPreviewImage(page.get()), 1);
    EXPECT_EQ(preview.m_nReduction, 9);
    EXPECT_EQ(preview.m_nDisplayWidth, 275);
    EXPECT_EQ(preview.m_nDisplayHeight, 389);
    ASSERT_TRUE(preview.m_bHasBitmap);
    // The ink block at the page's top left is the darkest block, drawn black; paper is white.
    const auto& bytes = preview.DisplayBytes();
    EXPECT_EQ(bytes.front(), 0);
    EXPECT_EQ(bytes.back(), 255);
    // The library's image is given back with its own polarity.
    EXPECT_TRUE(Black(page.get(), 0, 0));
    // (100, 100) lies outside the 90 x 90 ink block. Checked together with the ink pixel, it shows
    // that the page was not left inverted.
    EXPECT_FALSE(Black(page.get(), 100, 100));
    preview.Detach();
}

TEST(PreviewWndTest, OriginCentresTheDisplayAndBlankOrEmptyAreasShowNothing) {
    EnsureApplication();
    CPreviewWnd preview;
    // The fit is worked out from the numbers alone, before a widget is attached or an image is
    // set.
    preview.FitSize(2480, 3508, 300, 400);
    EXPECT_EQ((preview.m_nDisplayWidth), 275);
    // Drawn through a frame of 300 x 400, the bitmap sits at (12, 5).
    QWidget area;
    area.resize(300, 400);
    preview.Attach(&area);
    ImagePtr blank = A4Page();
    EXPECT_EQ(preview.SetPreviewImage(blank.get()), 1);
    QImage target(300, 400, QImage::Format_RGB32);
    {
        // The inner block ends the context, and its painter with it, while target still exists. A
        // QPainter must not outlive the device it paints on.
        CDC dc(nullptr, new QPainter(&target), nullptr); // the context owns its painter
        preview.OnDraw(&dc);
    }
    // OnDraw sets the origin to half of the space left over, rounded down: (300 - 275) / 2 = 12
    // and (400 - 389) / 2 = 5.
    EXPECT_EQ(preview.m_nDisplayX, 12);
    EXPECT_EQ(preview.m_nDisplayY, 5);
    // A page without ink is pure white.
    for (unsigned char value : preview.DisplayBytes())
        ASSERT_EQ(value, 255);
    // area is declared after preview and is therefore destroyed first, so the preview has to let
    // go of the widget here.
    preview.Detach();

    // A window not laid out yet (no client area) gives a blank preview, not a division by zero.
    CPreviewWnd unplaced;
    unplaced.SetPreviewImage(blank.get());
    EXPECT_FALSE(unplaced.m_bHasBitmap);
    EXPECT_EQ(unplaced.m_nDisplayWidth, 0);
    // The cast picks the overload that takes a path. A null path is answered with 0, as is a file
    // that does not load.
    EXPECT_EQ(unplaced.SetPreviewImage(static_cast<const char*>(nullptr), 1), 0);
}

TEST(PreviewWndTest, AFileThatDoesNotLoadPreviewsBlank) {
    EnsureApplication();
    QWidget area;
    area.resize(100, 100);
    CPreviewWnd preview;
    preview.Attach(&area);
    EXPECT_EQ(preview.SetPreviewImage("/nonexistent/page.tif", 1), 0);
    EXPECT_FALSE(preview.m_bHasBitmap);
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/two.tif").toStdString();
    ASSERT_TRUE(WriteTiff(path, {BitonalPage(200, 100, 10, 10, 50, 50), BitonalPage(200, 100, 0, 0, 200, 100)}));
    // Pages are counted from 1 here: page 2 is the last of this file, and asking for page 3 gives
    // 0.
    EXPECT_EQ(preview.SetPreviewImage(path.c_str(), 2), 1);
    EXPECT_TRUE(preview.m_bHasBitmap);
    EXPECT_EQ(preview.SetPreviewImage(path.c_str(), 3), 0);
    preview.Detach();
}

TEST(PreviewWndTest, ContentBoundsNarrowToTheInkWithAMargin) {
    EnsureApplication();
    QWidget area;
    area.resize(64, 64);
    CPreviewWnd preview;
    preview.Attach(&area);
    ImagePtr page = NewImage(256, 256, BINARY);
    // The arguments are x, y, width and height, so the ink covers 64 columns from 64 and 48 rows
    // from 80.
    FillBlack(page.get(), 64, 80, 64, 48);
    CGear holder;
    ASSERT_EQ(holder.Copy(page.get()), 0);
    // The holder keeps paper as set bits.
    ASSERT_TRUE(preview.SetPreviewImage(holder, true));
    CRect rect;
    // The rectangle comes back in display pixels, not page pixels. It should lie near left 14, top
    // 18, right 34 and bottom 34, with a few pixels allowed for rounding to whole blocks.
    ASSERT_TRUE(preview.GetImageRect(rect));
    EXPECT_EQ(preview.m_nReduction, 4);
    // The ink spans columns 64..127 and rows 80..127; the margin is 256 >> 5 = 8, then everything is divided by 4.
    EXPECT_NEAR(rect.left, (64 - 8) / 4, 2);
    EXPECT_NEAR(rect.right, (128 + 8) / 4, 3);
    EXPECT_NEAR(rect.top, (80 - 8) / 4, 2);
    EXPECT_NEAR(rect.bottom, (128 + 8) / 4, 3);
    preview.Detach();
}

// What the dialog shows in its fields, by object name.
using Fields = std::map<QString, QString>;

// The texts are taken as a snapshot, so a later click on a unit button does not change fields
// already read. The name prefix leaves out labels that are named otherwise.
Fields ReadFields(QDialog* dialog) {
    Fields fields;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->objectName().startsWith("label"))
            fields[label->objectName()] = label->text();
    return fields;
}

TEST(ImageInfoDlgTest, TheFieldsInPixelsInchesAndMillimetres) {
    EnsureApplication();
    HiddenSettingsScope settings({{CImageInfoDlg::kUnitSetting, 0}});
    ImagePtr page = A4Page();
    std::vector<Fields> seen;
    ModalAnswerer answerer;
    // The handler is registered before DoModal, which does not return until the dialog is closed.
    // It reads the fields once for each unit and presses OK last.
    answerer.Handle([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        // An ASSERT inside the lambda leaves only the lambda, so the test body checks the size of
        // seen again before it indexes it.
        ASSERT_NE(dialog, nullptr);
        seen.push_back(ReadFields(dialog));
        dialog->findChild<QRadioButton*>("radioButtonInch")->click();
        seen.push_back(ReadFields(dialog));
        dialog->findChild<QRadioButton*>("radioButtonMilimeter")->click();
        seen.push_back(ReadFields(dialog));
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    CImageInfoDlg dialog(nullptr);
    dialog.SetImg(page.get());
    dialog.SetInfo("/scans/Sonata.tif", 1);
    EXPECT_EQ(dialog.DoModal(), 1);
    ASSERT_EQ(seen.size(), 3u);
    struct Expected {
        const char *width, *height, *sizeUnit, *xres, *yres, *resUnit;
    };
    // The rows follow the order of the clicks. At 300 dots per inch 2480 pixels are 8.27 inches,
    // shown as 8.3, and at 11.811 dots per millimetre they are 209.97 mm, shown as 210. The
    // resolution itself rounds to 12 per millimetre.
    const Expected expected[] = {
        {"2480", "3508", "pixels", "300", "300", "dpi"},
        {"8.3", "11.7", "inches", "300", "300", "dpi"},
        {"210", "297", "mm", "12", "12", "dpmm"},
    };
    for (size_t i = 0; i < 3; ++i) {
        // The reference is not const because operator[] of a map may insert. A label the dialog
        // lacks reads as an empty text and fails the comparison.
        Fields& f = seen[i];
        EXPECT_EQ(f["labelBitsPerPixel"], "1") << i;
        EXPECT_EQ(f["labelWidth"], expected[i].width) << i;
        EXPECT_EQ(f["labelHeight"], expected[i].height) << i;
        EXPECT_EQ(f["labelWidthUnit"], expected[i].sizeUnit) << i;
        EXPECT_EQ(f["labelHeightUnit"], expected[i].sizeUnit) << i;
        EXPECT_EQ(f["labelHorizontalResolution"], expected[i].xres) << i;
        EXPECT_EQ(f["labelVerticalResolution"], expected[i].yres) << i;
        EXPECT_EQ(f["labelHorizontalResolutionUnit"], expected[i].resUnit) << i;
        EXPECT_EQ(f["labelVerticalResolutionUnit"], expected[i].resUnit) << i;
    }
    // Title, type, folder and page do not depend on the unit, so the first snapshot is enough. The
    // type is the file's extension in capitals.
    EXPECT_EQ(seen[0]["labelTitle"], "Sonata");
    EXPECT_EQ(seen[0]["labelType"], "TIF");
    EXPECT_EQ(seen[0]["labelFolder"], "/scans");
    EXPECT_EQ(seen[0]["labelPage"], "1");
    // OK remembers the unit.
    EXPECT_EQ(settings.Owner().GetHiddenPropertyValue_int(CImageInfoDlg::kUnitSetting), 2);
}

TEST(ImageInfoDlgTest, APageWithoutResolutionShowsZeroes) {
    // The braces set every other field to zero, among them both resolutions in pixels per metre.
    BITMAPINFOHEADER header{};
    header.biWidth = 100;
    header.biHeight = 50;
    header.biBitCount = 1;
    for (int unit = 0; unit < 3; ++unit) {
        const CImageInfoDlg::InfoTexts texts = CImageInfoDlg::ComposeInfo(header, unit, 0);
        EXPECT_EQ(CString(texts.xres), "0") << unit;
        EXPECT_EQ(CString(texts.yres), "0") << unit;
        // Pixels need no resolution and keep their count. The other units show a zero in their
        // usual format, with one decimal for inches and none for millimetres.
        const char* width = unit == 0 ? "100" : unit == 1 ? "0.0" : "0";
        EXPECT_EQ(CString(texts.width), width) << unit;
    }
    // The bits per pixel shown can be another than the image's own (a grey page shown reduced).
    EXPECT_EQ(CString(CImageInfoDlg::ComposeInfo(header, 0, 8).bitsPerPixel), "8");
}

TEST(ImageInfoDlgTest, PathsSplitIntoFolderTitleAndType) {
    struct Case {
        const char* path;
        const char* folder;
        const char* title;
        const char* type;
    };
    // Only the last dot after the last slash starts the type, so "Page.one" keeps its inner dot. A
    // dot that begins the name belongs to the title, and a path without a slash has an empty
    // folder.
    const Case cases[] = {
        {"scan.tif", "", "scan", "TIF"},
        {"/home/u/scores/Page.one.bmp", "/home/u/scores", "Page.one", "BMP"},
        {"/home/u/README", "/home/u", "README", ""},
        {"/home/u/.hidden", "/home/u", ".hidden", ""},
    };
    for (const Case& c : cases) {
        // SetInfo fills the members at once, so the split can be checked without showing the
        // dialog.
        CImageInfoDlg dialog(nullptr);
        dialog.SetInfo(c.path, 3);
        EXPECT_EQ(dialog.m_strFolder, c.folder) << c.path;
        EXPECT_EQ(dialog.m_strTitle, c.title) << c.path;
        EXPECT_EQ(dialog.m_strType, c.type) << c.path;
        EXPECT_EQ(dialog.m_nPage, 3);
    }
}

TEST(ImageInfoDlgTest, AHolderWithoutAFolderShowsCurrentAndAGreyFileShowsItsOwnDepth) {
    EnsureApplication();
    // 7 is outside the stored units 0 to 2, which makes the dialog fall back to pixels.
    HiddenSettingsScope settings({{CImageInfoDlg::kUnitSetting, 7}});
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/grey.tif").toStdString();
    TiffPage grey = GreyPage(80, 60, 220, 10, 10, 40, 30, 20);
    grey.xres = grey.yres = 200;
    ASSERT_TRUE(WriteTiff(path, {grey}));
    std::vector<Fields> seen;
    ModalAnswerer answerer;
    const auto readAndClose = [&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        seen.push_back(ReadFields(dialog));
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    };
    answerer.Handle(readAndClose);
    CString file(path.c_str());
    // ShowImageInfo counts pages from 0, unlike LoadImage further down, which gets 1 for the same
    // page.
    CImageInfoDlg::ShowImageInfo(file, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["labelBitsPerPixel"], "8");
    // A stored unit that names no button shows pixels.
    EXPECT_EQ(seen[0]["labelWidthUnit"], "pixels");

    // No page 2, an empty path and a missing file show nothing.
    CImageInfoDlg::ShowImageInfo(file, 1);
    CString empty;
    CImageInfoDlg::ShowImageInfo(empty, 0);
    CString missing("/nonexistent/file.tif");
    CImageInfoDlg::ShowImageInfo(missing, 0);
    // The count is still 1, so none of the three calls opened a dialog that reached the handler.
    EXPECT_EQ(seen.size(), 1u);

    CGear holder;
    ASSERT_EQ(holder.LoadImage(path.c_str(), 1, 0), 0);
    answerer.Handle(readAndClose);
    holder.ImageInfo("scan.tif", 4);
    ASSERT_EQ(seen.size(), 2u);
    // "scan.tif" has no folder part, and ImageInfo shows "Current" in its place, where SetInfo
    // alone leaves the folder empty.
    EXPECT_EQ(seen[1]["labelFolder"], "Current");
    EXPECT_EQ(seen[1]["labelTitle"], "scan");
    EXPECT_EQ(seen[1]["labelPage"], "4");
    // The same file showed 8 bits when read directly. The holder reports 1 because it holds the
    // loaded page in black and white.
    EXPECT_EQ(seen[1]["labelBitsPerPixel"], "1");
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

} // namespace image_info_test
