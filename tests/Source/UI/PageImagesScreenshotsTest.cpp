// Pictures of the page-image commands and the scan window for checking them by eye: skipped unless
// NV_SCREENSHOT_DIR names a folder, into which they are written as PNG files. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='PageImagesScreenshots*'
//
// The pages are a scan as a user would have it: the program's own score page drawn grey at 300 dots per inch,
// turned by 1.5 degrees, then straightened and thresholded by the page-image library; three of them go into a TIFF
// file and two into a PDF file.
#include "Source/IO/ENFSaver.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgSkew.h"
#include "Source/ImageEditor/Scanning/Native/MacNativeScanDialog.h"
#include "Source/ImageEditor/Scanning/ScannerDeviceManager.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/HiddenSettingsScope.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScorePageImage.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TaskFilterScope.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTransform>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace page_images_screenshots_test {

using namespace nv;
using namespace nvtest;

void Shoot(QWidget* widget, const char* name) {
    QCoreApplication::processEvents();
    widget->grab().save(nvtest::ScreenshotPath(name));
}

// A grey scan turned by 1.5 degrees, straightened and thresholded by the library; ink as set bits.
IMGSTRUCT* ScannedPage(int rows) {
    QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    const QImage drawn = DrawScorePage300Dpi(rows, 4 * rows);
    QImage turned(drawn.size(), QImage::Format_Grayscale8);
    turned.fill(255);
    {
        QPainter painter(&turned);
        painter.translate(drawn.width() / 2.0, drawn.height() / 2.0);
        painter.rotate(1.5);
        painter.translate(-drawn.width() / 2.0, -drawn.height() / 2.0);
        painter.drawImage(0, 0, drawn);
    }
    IMGSTRUCT grey;
    if (AllocImgstruct(&grey, turned.height(), turned.width(), GRAY) != 0)
        return nullptr;
    for (int y = 0; y < turned.height(); ++y)
        std::memcpy(GetImgLine(&grey, y), turned.constScanLine(y), static_cast<size_t>(turned.width()));
    SetXres(&grey, 300);
    SetYres(&grey, 300);
    DeskewImg(&grey);
    IMGSTRUCT* page = CreateImg();
    GRAYToBINARY(page, &grey, OptimalThreshold(&grey));
    FreeImgstruct(&grey);
    return page;
}

QImage AsQImage(const IMGSTRUCT* page) {
    QImage image(GetWidth(page), GetHeight(page), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), GetImgLine(page, y), static_cast<size_t>((image.width() + 7) / 8));
    return image;
}

// Scores with page images for trying the program itself, written when NV_PAGE_IMAGES_FIXTURE_DIR names a folder:
// six.enf, six pages paired with the pages of a.tif, b.tif and c.tif (two each; delete one to try a missing file),
// and long.enf, sixty pages each paired with the page of long.tif.
//
//     NV_PAGE_IMAGES_FIXTURE_DIR=/tmp/scores build/test/tests/nv_ui_tests --gtest_filter='*ScoresForTheProgram'
TEST(PageImagesScreenshots, ScoresForTheProgram) {
    const QString folder = QString::fromLocal8Bit(qgetenv("NV_PAGE_IMAGES_FIXTURE_DIR"));
    if (folder.isEmpty() || !QDir(folder).exists())
        GTEST_SKIP() << "NV_PAGE_IMAGES_FIXTURE_DIR names no folder";
    EnsureApplication();
    QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    auto writeTiff = [](const QString& path, const std::vector<int>& rows) {
        tagTIFFHANDLER* handle = OpenTIFFFileWrite(path.toUtf8().constData());
        ASSERT_NE(handle, nullptr);
        for (int count : rows) {
            IMGSTRUCT* page = ScannedPage(count);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(SendTIFFG4(handle, page), 0);
            FreeImg(page);
        }
        CloseTIFF(handle);
    };
    writeTiff(folder + "/a.tif", {12, 10});
    writeTiff(folder + "/b.tif", {11, 9});
    writeTiff(folder + "/c.tif", {12, 10});
    writeTiff(folder + "/long.tif", {12});
    const struct {
        const char* name;
        int pages;
    } scores[] = {{"six.enf", 6}, {"long.enf", 60}};
    for (const auto& made : scores) {
        CViewTestDocument doc;
        BuildMusicScore(doc.m_score, 4, made.pages * 20);
        doc.m_score.RearrangePages(nullptr);
        ASSERT_GE(doc.m_score.GetPart(0)->GetNumberOfPages(), made.pages);
        for (int page = 0; page < made.pages; ++page) {
            const QString file = made.pages == 6 ? folder + "/" + QChar('a' + page / 2) + ".tif" : folder + "/long.tif";
            doc.m_score.AssociateImage(0, page, file.toUtf8().constData(), made.pages == 6 ? page % 2 + 1 : 1);
        }
        ASSERT_TRUE(doc.m_score.ValidateImages());
        CENFSaver saver(CString((folder + "/" + made.name).toUtf8().constData()));
        ASSERT_TRUE(doc.m_score.Save(saver, false));
        ASSERT_TRUE(saver.SaveToDisk());
    }
}

TEST(PageImagesScreenshots, AssociateImageFilesSplitFrameAndImageInformation) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    // The window paints with the settings of a new installation: without them it reads a zoom calibration of 0
    // and lays every page out at no size, so that both panes show the desk alone.
    PaintSettingsScope settings({{193, 2}}, {{96, true}});
    ScoreViewWindow w(12, 48, nullptr, QSize(1200, 900));
    // The music font, as the application registers it at start-up.
    QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    QTemporaryDir dir;
    const QString tiff = dir.path() + "/Sonata scan.tif";
    const QString pdf = dir.path() + "/Sonata scan 2.pdf";
    std::vector<IMGSTRUCT*> pages;
    for (int rows : {12, 10, 11, 9, 12})
        pages.push_back(ScannedPage(rows));
    tagTIFFHANDLER* handle = OpenTIFFFileWrite(tiff.toUtf8().constData());
    ASSERT_NE(handle, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(SendTIFFG4(handle, pages[i]), 0);
    CloseTIFF(handle);
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        for (int i = 3; i < 5; ++i) {
            if (i > 3)
                writer.newPage();
            painter.drawImage(QRect(0, 0, GetWidth(pages[i]), GetHeight(pages[i])), AsQImage(pages[i]));
        }
    }
    for (IMGSTRUCT* page : pages)
        FreeImg(page);

    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->resize(1100, 620);
        QTimer::singleShot(0, dialog, [&answerer, dialog, tiff, pdf] {
            for (const QString& file : {tiff, pdf}) {
                answerer.Handle(AcceptFileDialog(file));
                dialog->findChild<QPushButton*>("pushButton1")->click();
            }
            auto* list = dialog->findChild<QListWidget*>("listWidget1");
            for (int i = 0; i < 4; ++i) {
                list->setCurrentRow(0);
                dialog->findChild<QPushButton*>("pushButton2")->click();
            }
            list->setCurrentRow(0);
            Shoot(dialog, "associate_dialog");
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
    });
    w.Score()->OnImageAssociate();
    QCoreApplication::processEvents();
    Shoot(w.frame.m_pSubWindow.get(), "score_with_page_images");

    answerer.Handle([](QWidget* widget) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        Shoot(dialog, "image_information");
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    w.Score()->OnImageInfo();
    for (const ModalAnswerer::Box& box : answerer.Seen())
        std::cout << "seen: " << box.className.toStdString() << " " << box.text.toStdString() << "\n";
}

// The scan window over SANE's test back end (a private configuration), and over the machine's own configuration.
void ShootScanWindow(const char* name, bool scan) {
    CScannerDeviceManager& manager = CScannerDeviceManager::Get();
    manager.Create();
    // The list of a back end made before is not this one's.
    bool refreshed = false;
    QObject::connect(manager.GetSignals(), &CScannerSignals::deviceListRefreshed, [&] { refreshed = true; });
    manager.RefreshDeviceList();
    QElapsedTimer wait;
    wait.start();
    while (!refreshed && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ModalAnswerer answerer;
    CMacNativeScanDialog dialog(nullptr);
    answerer.Handle([&](QWidget* widget) {
        auto* qt = qobject_cast<QDialog*>(widget);
        ASSERT_NE(qt, nullptr);
        auto* list = qt->findChild<QListWidget*>("deviceList");
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (scan && list->count() > 0) {
            dialog.GetProxy()->SetTransferType(CMacNativeScanProxy::MemoryBased);
            list->setCurrentRow(0);
            timer.restart();
            while (!CScannerDeviceManager::Get().IsDeviceSelected() && timer.elapsed() < 3000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const bool old = CProgressInterface::sWorkSyncAndDontShowProgress;
            CProgressInterface::sWorkSyncAndDontShowProgress = true;
            qt->findChild<QPushButton*>("scanButton")->click();
            CProgressInterface::sWorkSyncAndDontShowProgress = old;
            QCoreApplication::processEvents();
        }
        Shoot(qt, name);
        qt->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    dialog.DoModal();
    CScannerDeviceManager::Get().Release();
}

TEST(PageImagesScreenshots, TheScanWindowWithSanesTestDeviceAndWithoutAnyScanner) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    EnsureApplication();
    CTaskFilterScope tasks;
    HiddenSettingsScope settings({}, {{CMacNativeScanDialog::kHintSetting, false}});
    QTemporaryDir data;
    CScopedEnv userData("XDG_DATA_HOME", data.path().toUtf8().constData());
    {
        QTemporaryDir config;
        QFile conf(config.path() + "/dll.conf");
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("test\n");
        conf.close();
        CScopedEnv saneConfig("SANE_CONFIG_DIR", config.path().toUtf8().constData());
        ShootScanWindow("scan_window_sane_test", true);
    }
    ShootScanWindow("scan_window_no_scanner", false);
}

} // namespace page_images_screenshots_test
