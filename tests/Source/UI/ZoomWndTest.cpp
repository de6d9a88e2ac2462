// The zoom window's options, its image and bitmap cache, its placement on the desktop, and the view's painting
// of it over an image of our own.
#include "Source/UI/ZoomWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/TiffPages.h"

#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace nv;

namespace {

// A page image of ours: white with a black square in its top-left quarter.
// A one-page TIFF of 400 x 300 pixels at 96 dots per inch, black in its top-left quarter.
QString WriteImage(const QTemporaryDir& dir, const char* name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    nvtest::TiffPage page = nvtest::BitonalPage(400, 300, 0, 0, 200, 150);
    page.xres = page.yres = 96;
    EXPECT_TRUE(nvtest::WriteTiff(path.toStdString(), {page}));
    return path;
}

// A pixel of the holder's page: paper is a set bit there.
bool Paper(const CGear& gear, int x, int y) {
    return ImgRowBit(GetImgLine(gear.m_pImage, y), x) != 0;
}

TEST(ZoomWndTest, OptionsAndTheSwallowedUpdate) {
    nvtest::EnsureApplication();
    CZoomWnd wnd(nullptr);
    EXPECT_EQ(wnd.GetMode(), CZoomWnd::kInitialMode);
    EXPECT_EQ(wnd.GetZoom(), 50);
    EXPECT_EQ(wnd.SetZoomWndOpt(2), 2);
    EXPECT_EQ(wnd.GetZoom(), 25);
    EXPECT_EQ(wnd.GetZoomWndMode(2), 4u);
    EXPECT_EQ(wnd.GetZoomWndMode(0), 0u);
    EXPECT_EQ(wnd.SetZoomWndOpt(4), -1);
    EXPECT_EQ(wnd.GetZoomWndMode(-1), 0u);
    EXPECT_EQ(CZoomWnd::FindMenuCmd(286), 1);
    // The empty entry's menu command is 0.
    EXPECT_EQ(CZoomWnd::FindMenuCmd(0), 3);
    EXPECT_EQ(CZoomWnd::FindSysCmd(0x0500), 2);
    EXPECT_EQ(CZoomWnd::FindSysCmd(0x0600), -1);

    wnd.SetView(0xFF00, CZoomWnd::kViewScore);
    EXPECT_EQ(wnd.GetView(), CZoomWnd::kViewScore);
    wnd.SetMode(wnd.GetMode() | CZoomWnd::kSwallowNext);
    const CPoint centre(10, 20);
    EXPECT_EQ(wnd.Update(&centre, 5, 0), 0);
    EXPECT_EQ(wnd.GetCenterPoint(), CPoint(0, 0));
    EXPECT_EQ(wnd.Update(&centre, 5, 0), 1);
    EXPECT_EQ(wnd.GetCenterPoint(), centre);
    EXPECT_EQ(wnd.GetValue(), 5);
}

TEST(ZoomWndTest, TheImageIsKeptForTheSamePathAndItsBitmapBuiltOncePerPercentage) {
    nvtest::EnsureApplication();
    QTemporaryDir dir;
    const QString path = WriteImage(dir, "page.tif");
    CZoomWnd wnd(nullptr);
    EXPECT_EQ(wnd.GetBitmap(50), nullptr);
    // Pages count from 1: there is no page 0.
    EXPECT_EQ(wnd.AssignImage(path.toUtf8().constData(), 0), 0);
    EXPECT_EQ(wnd.AssignImage(path.toUtf8().constData(), 1), 1);
    ASSERT_NE(wnd.GetImage(), nullptr);
    EXPECT_EQ(wnd.GetImage()->GetImageSize(), CSize(400, 300));

    CBitmap* bitmap = wnd.GetBitmap(50);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetSize(), CSize(200, 150));
    EXPECT_EQ(wnd.GetBitmap(50), bitmap);
    EXPECT_EQ(wnd.GetBitmapBuilds(), 1);
    // The same file in another case keeps the image and its bitmap.
    EXPECT_EQ(wnd.AssignImage(path.toUpper().toUtf8().constData(), 1), 0);
    EXPECT_EQ(wnd.GetBitmap(50), bitmap);
    EXPECT_EQ(wnd.GetBitmapBuilds(), 1);

    // A folder, a missing file and no path leave no image.
    EXPECT_EQ(wnd.AssignImage(dir.path().toUtf8().constData(), 1), 0);
    EXPECT_EQ(wnd.GetImage(), nullptr);
    EXPECT_EQ(wnd.AssignImage((path + "x").toUtf8().constData(), 1), 0);
    EXPECT_EQ(wnd.AssignImage(nullptr, 0), 0);
    EXPECT_EQ(wnd.GetBitmap(25), nullptr);
}

TEST(ZoomWndTest, ScannedTiffPagesAreReadByThePageImageLibrary) {
    nvtest::EnsureApplication();
    QTemporaryDir dir;
    const std::string path = dir.filePath("scan.tif").toStdString();
    nvtest::TiffPage grey = nvtest::GreyPage(120, 80, 240, 0, 0, 30, 20, 10);
    grey.xres = grey.yres = 300;
    ASSERT_TRUE(nvtest::WriteTiff(path, {nvtest::BitonalPage(64, 48, 0, 0, 8, 8), grey}));
    CZoomWnd wnd(nullptr);
    EXPECT_EQ(wnd.AssignImage(path.c_str(), 2), 1);
    ASSERT_NE(wnd.GetImage(), nullptr);
    EXPECT_EQ(wnd.GetImage()->GetImageSize(), CSize(120, 80));
    // The grey page is black and white at its optimal threshold, held with paper as a set bit.
    EXPECT_FALSE(Paper(*wnd.GetImage(), 5, 5));
    EXPECT_TRUE(Paper(*wnd.GetImage(), 50, 50));
    // 300 dots per inch are kept as 300 x 39 pixels a metre, which read back as 297.
    EXPECT_EQ(wnd.GetImage()->GetImageResolution(), 297);
    ASSERT_NE(wnd.GetBitmap(50), nullptr);
    EXPECT_EQ(wnd.GetBitmap(50)->GetSize(), CSize(60, 40));
    // A page the file does not have.
    EXPECT_EQ(wnd.AssignImage(path.c_str(), 3), 0);
    EXPECT_EQ(wnd.GetImage(), nullptr);
}

TEST(ZoomWndTest, AWindowOffTheDesktopIsShiftedBack) {
    const CRect desktop(0, 0, 1600, 1000);
    EXPECT_EQ(CZoomWnd::PlaceOnDesktop(CRect(1394, 100, 1650, 356), desktop), CRect(1344, 100, 1600, 356));
    EXPECT_EQ(CZoomWnd::PlaceOnDesktop(CRect(-30, -10, 226, 246), desktop), CRect(0, 0, 256, 256));
    EXPECT_EQ(CZoomWnd::PlaceOnDesktop(CRect(10, 900, 266, 1156), desktop), CRect(10, 744, 266, 1000));
}

TEST(ZoomWndTest, WithTheScoreViewFlagTheViewPaintsTheScoreAtTheImagesZoom) {
    nvtest::ScoreViewWindow w(2, 8);
    QTemporaryDir dir;
    // A page of 96 dots per inch: below the trusted resolution, so its page is fitted to the score page.
    const QString path = WriteImage(dir, "page.tif");
    CZoomWnd wnd(&w.frame);
    CNotavia4View::SetZoomWnd(&wnd);
    ASSERT_TRUE(wnd.Create(0u, &w.frame));
    wnd.SetActive(true);
    wnd.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    wnd.SetActiveView(w.Score());
    wnd.SetZoom(1);
    wnd.SetView(0xFF00, CZoomWnd::kViewScore);
    wnd.AssignImage(path.toUtf8().constData(), 1);
    const CPoint centre(100, 75);
    wnd.Update(&centre, 0, 1);
    const double zoomBefore = w.Score()->GetContext()->GetZoom();

    QImage target(200, 200, QImage::Format_ARGB32);
    target.fill(Qt::red);
    {
        CDC dc(&wnd, new QPainter(&target), nullptr);
        EXPECT_TRUE(w.Score()->OnZoomWindowPaint(&dc, 0));
    }
    // The desk and the score replace the image's pale background, and the view keeps its own zoom.
    CRect client;
    wnd.GetClientRect(&client);
    const int width = std::min(client.Width(), target.width());
    const int height = std::min(client.Height(), target.height());
    int desk = 0, pale = 0, unpainted = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pale += target.pixel(x, y) == qRgb(255, 255, 192);
            unpainted += target.pixel(x, y) == QColor(Qt::red).rgba();
            desk += target.pixel(x, y) == qRgb(204, 204, 204);
        }
    }
    EXPECT_EQ(pale, 0);
    EXPECT_EQ(unpainted, 0);
    EXPECT_LT(desk, width * height);
    EXPECT_EQ(w.Score()->GetContext()->GetZoom(), zoomBefore);
    CNotavia4View::SetZoomWnd(nullptr);
    wnd.DestroyWindow();
}

TEST(ZoomWndTest, TheImagePanePaintsThePageImageOfEachPageAtItsZoom) {
    nvtest::ScoreViewWindow w(2, 8);
    QTemporaryDir dir;
    // A letter page at 100 dots per inch, black in its top-left quarter.
    const std::string path = dir.filePath("scan.tif").toStdString();
    ASSERT_TRUE(nvtest::WriteTiff(path, {nvtest::BitonalPage(850, 1100, 0, 0, 425, 550)}));
    w.doc.m_score.AssociateImage(0, 0, path.c_str(), 1);
    ASSERT_TRUE(w.doc.m_score.ValidateImages());
    w.Images()->OnUpdate(nullptr, CNotavia4View::kHintImages, nullptr);
    CScoreContext* context = w.Images()->GetContext();
    ASSERT_NE(context, nullptr);

    QImage target(1200, 1600, QImage::Format_ARGB32);
    target.fill(Qt::red);
    CRect clip(0, 0, target.width(), target.height());
    {
        CDC dc(w.Images(), new QPainter(&target), nullptr);
        context->DrawImages(&dc, clip);
    }
    // Ink of the page image is on the target.
    int ink = 0;
    for (int y = 0; y < target.height(); y += 4)
        for (int x = 0; x < target.width(); x += 4)
            ink += qGray(target.pixel(x, y)) < 64;
    // A quarter of the page is black: far more than any frame line.
    EXPECT_GT(ink, 5000);
    QImage scoreTarget(200, 200, QImage::Format_ARGB32);
    scoreTarget.fill(Qt::red);
    {
        CDC dc(w.Score(), new QPainter(&scoreTarget), nullptr);
        w.Context()->DrawImages(&dc, clip);
    }
    // The score pane's context made no page images.
    EXPECT_EQ(scoreTarget.pixel(100, 100), QColor(Qt::red).rgba());
}

TEST(ZoomWndTest, TheViewPaintsTheImageAroundTheCentre) {
    nvtest::ScoreViewWindow w(2, 8);
    QTemporaryDir dir;
    const QString path = WriteImage(dir, "page.tif");
    CZoomWnd wnd(&w.frame);
    CNotavia4View::SetZoomWnd(&wnd);
    ASSERT_TRUE(wnd.Create(0u, &w.frame));
    wnd.SetActive(true);
    wnd.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    wnd.SetActiveView(w.Score());
    wnd.SetZoom(1);
    wnd.AssignImage(path.toUtf8().constData(), 1);
    const CPoint centre(100, 75);
    wnd.Update(&centre, 0, 1);

    QImage target(200, 200, QImage::Format_ARGB32);
    target.fill(Qt::red);
    {
        CDC dc(&wnd, new QPainter(&target), nullptr);
        EXPECT_TRUE(w.Score()->OnZoomWindowPaint(&dc, 0));
    }
    // The window's centre shows the image point (100, 75), inside the black square; its far corner the paper.
    CRect client;
    wnd.GetClientRect(&client);
    EXPECT_LT(qGray(target.pixel(client.Width() / 2, client.Height() / 2)), 128);
    EXPECT_NE(target.pixel(0, 0), QColor(Qt::red).rgba());
    CNotavia4View::SetZoomWnd(nullptr);
    wnd.DestroyWindow();
}

// The settings a painted score reads, as a new installation starts with them (black symbols on white paper).
class CZoomShotSettings : public IPropertiesOwner {
public:
    CZoomShotSettings() {
        InitializeProperties(false);
        CreateItem_int(48, false, 0);
        CreateItem_double(49, false, 4.3);
        CreateItem_bool(66, false, false);
        CreateItem_bool(1539, false, false);
        const std::pair<unsigned, unsigned> colours[] = {
            {1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
            {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
            {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x0BADBF}, {1568, 0xF9EDD7},
            {1565, 0x6DA4F4}, {1567, 0xFF008E}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF},
        };
        for (const auto& [id, colour] : colours)
            CreateItem_dword(id, false, colour);
        // The voice colouring is a hidden setting.
        InitializeHiddenProperties(false);
        CreateItem_dword(160, false, 1);
        CGProperties::getInstance() = this;
    }
    ~CZoomShotSettings() override { CGProperties::getInstance() = nullptr; }
};

// Under Xvfb with NV_ZOOMWND_SCREENSHOT naming a file, a score whose pages have a 3-page TIFF and a PDF page as
// their images is shown with the Scan View window, which follows the pointer over the score; the score window is
// saved to the file and the Scan View window beside it ("-zoom" before the extension).
TEST(ZoomWndTest, Screenshot) {
    const char* target = std::getenv("NV_ZOOMWND_SCREENSHOT");
    if (!target)
        GTEST_SKIP() << "NV_ZOOMWND_SCREENSHOT not set";
    nvtest::EnsureApplication();
    ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    CZoomShotSettings settings;
    nvtest::ScoreViewWindow w(3, 48, nullptr, QSize(1200, 900));
    QTemporaryDir dir;
    const std::string tiff = dir.filePath("scan.tif").toStdString();
    // Three letter pages at 100 dots per inch, each with its own black bars.
    std::vector<nvtest::TiffPage> pages;
    for (int i = 0; i < 3; ++i) {
        nvtest::TiffPage page = nvtest::BitonalPage(850, 1100, 0, 0, 0, 0);
        for (int bar = 0; bar <= i; ++bar)
            for (int y = 100 + bar * 60; y < 130 + bar * 60; ++y)
                for (int x = 100; x < 750; ++x)
                    page.Row(y)[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        page.xres = page.yres = 100;
        pages.push_back(page);
    }
    ASSERT_TRUE(nvtest::WriteTiff(tiff, pages));
    const QString pdf = dir.filePath("scan.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.setPen(QPen(Qt::black, 3));
        for (int line = 0; line < 5; ++line)
            painter.drawLine(60, 100 + line * 8, 550, 100 + line * 8);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
        painter.drawText(QPointF(60, 200), QStringLiteral("PDF page"));
    }
    for (int i = 0; i < 3; ++i)
        w.doc.m_score.AssociateImage(0, i, tiff.c_str(), i + 1);
    w.doc.m_score.AssociateImage(0, 3, pdf.toUtf8().constData(), 1);
    w.Images()->OnUpdate(nullptr, CNotavia4View::kHintImages, nullptr);
    CZoomWnd wnd(&w.frame);
    CNotavia4View::SetZoomWnd(&wnd);
    ASSERT_TRUE(wnd.Create(0u, &w.frame));
    // The window shows the score under the pointer, at the zoom of the page's image (a built score has no
    // recognised measures, which the image view would point into).
    w.Score()->OnRangeZoomWnd(288);
    wnd.SetMode(CZoomWnd::kViewScore | CZoomWnd::kFollowMouse | 1);
    QTest::qWait(200);
    // The pointer over the score, on the first page's first staff.
    w.Score()->OnMouseMove(0, CPoint(300, 140));
    wnd.Update(nullptr, 0, 1);
    QTest::qWait(300);
    const QString file = QString::fromUtf8(target);
    EXPECT_TRUE(w.frame.m_pSubWindow->grab().save(file));
    QString zoomFile = file;
    zoomFile.insert(zoomFile.lastIndexOf('.'), QStringLiteral("-zoom"));
    ASSERT_NE(wnd.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(wnd.GetSafeHwnd()->grab().save(zoomFile));
    CNotavia4View::SetZoomWnd(nullptr);
    wnd.DestroyWindow();
}

} // namespace
