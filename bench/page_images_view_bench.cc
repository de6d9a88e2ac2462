// Page images beside the score and scanning:
// - the preview of an A4 page at 300 dots per inch (the program's own drawn score page, black and white) reduced
//   into a 300 x 400 area;
// - the associate dialog of a 100-page score opened with ten 10-page TIFF files loaded into it, and closed;
// - a 300-dpi grey page scanned from SANE's test device through the scan folder, up to the page image.
#include <benchmark/benchmark.h>

#include "Source/ImageEditor/AssociateDlg.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/PreviewWnd.h"
#include "Source/ImageEditor/Scanning/ScannerDeviceManagerPimplSane.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "base/logging.h"
#include "tests/support/ScorePageImage.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace nv;

// Times three kinds of work on page images: reducing a page for a preview, opening a dialog on a
// long image list, and scanning from a test device. The application, the temporary folder, the
// page and the ten files are statics built at first use, and the benchmarks fetch them before
// their loops, so making them is not timed. They build on one another: the files need the page and
// the folder, and the page needs the application, whose set-up loads the music font. The scan
// benchmark takes only the application and makes its own configuration.
QApplication& App() {
    static QApplication* app = [] {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so both
        // are static rather than locals of the lambda.
        static int argc = 1;
        static char name[] = "page_images_view_bench";
        static char* argv[] = {name, nullptr};
        // Qt chooses its platform plugin while the application is constructed, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        auto* made = new QApplication(argc, argv);
        made->installEventFilter(new GlobalEventFilter);
        QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        return made;
    }();
    return *app;
}

QTemporaryDir& Folder() {
    static QTemporaryDir* dir = new QTemporaryDir;
    return *dir;
}

// The drawn page in black and white, made once.
IMGSTRUCT* BlackAndWhitePage() {
    // The one page is shared by the callers and kept for the whole run: they borrow the pointer
    // and must not free or change it.
    static IMGSTRUCT* page = [] {
        App();
        const QImage drawn = nvtest::DrawScorePage300Dpi();
        IMGSTRUCT grey;
        auto* bw = CreateImg();
        if (AllocImgstruct(&grey, drawn.height(), drawn.width(), GRAY) != 0)
            std::abort();
        // Copied row by row, because QImage pads its scan lines to four bytes and the record finds
        // its own rows through GetImgLine. One byte is taken per pixel.
        for (int y = 0; y < drawn.height(); ++y)
            std::memcpy(GetImgLine(&grey, y), drawn.constScanLine(y), static_cast<size_t>(drawn.width()));
        if (GRAYToBINARY(bw, &grey, OptimalThreshold(&grey)) != 0)
            std::abort();
        FreeImgstruct(&grey);
        return bw;
    }();
    return page;
}

void BM_PreviewA4PageInto300By400(benchmark::State& state) {
    // Must come before the widget below: this call makes the application, and a QWidget cannot be
    // constructed without one.
    IMGSTRUCT* page = BlackAndWhitePage();
    QWidget area;
    area.resize(300, 400);
    CPreviewWnd preview;
    preview.Attach(&area);
    for (auto _ : state) {
        const int made = preview.SetPreviewImage(page);
        benchmark::DoNotOptimize(made);
    }
    // Nine is the smallest whole divisor that fits a 2480 x 3508 page into the area: 2480 / 300 is
    // 8.27 and 3508 / 400 is 8.77, and dividing by 9 gives about 275 x 389. Any other value would
    // mean that a different amount of work was timed.
    if (preview.m_nReduction != 9)
        state.SkipWithError("unexpected reduction");
    preview.Detach();
}
BENCHMARK(BM_PreviewA4PageInto300By400)->Unit(benchmark::kMillisecond);

// Ten files of ten pages each (a smaller page than A4, so that writing them stays quick; the dialog counts pages).
const std::vector<std::string>& TenFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> made;
        IMGSTRUCT* page = BlackAndWhitePage();
        IMGSTRUCT* small = CreateImg();
        if (Crop(small, page, 0, 0, 1240, 1754) != 0)
            std::abort();
        for (int f = 0; f < 10; ++f) {
            const std::string path = (Folder().path() + QString("/file%1.tif").arg(f)).toStdString();
            tagTIFFHANDLER* tiff = OpenTIFFFileWrite(path.c_str());
            // A null handle skips the loop and is caught by the check after it, which tests the
            // handle before closing it.
            for (int p = 0; tiff && p < 10; ++p)
                if (SendTIFFG4(tiff, small) != 0)
                    std::abort();
            if (!tiff || CloseTIFF(tiff) != 0)
                std::abort();
            made.push_back(path);
        }
        FreeImg(small);
        return made;
    }();
    return files;
}

void BM_AssociateDialogOpenWithTenFiles(benchmark::State& state) {
    App();
    const std::vector<std::string>& files = TenFiles();
    for (auto _ : state) {
        CAssociateDlg dialog(nullptr);
        // The first twenty score pages point into the first file, twice through its ten pages:
        // rows 0 to 9 get image pages 1 to 10, and rows 10 to 19 get 1 to 10 again. The other
        // eighty rows get zeros.
        for (int page = 0; page < 100; ++page)
            dialog.m_imgList.AddItem(page < 20 ? files[0].c_str() : "", page < 20 ? page % 10 + 1 : 0,
                                     page < 20 ? 10 : 0, 0, page);
        dialog.m_nParts = 1;
        int entries = 0;
        // DoModal blocks, so the loading is queued to run once its event loop turns. OnCancel then
        // ends that loop. The lambda may capture locals by reference because they outlive the
        // DoModal call.
        QTimer::singleShot(0, [&] {
            for (const std::string& file : files)
                entries += dialog.AddToListBox(file.c_str());
            dialog.OnCancel();
        });
        dialog.DoModal();
        if (entries != 100)
            state.SkipWithError("files not loaded");
    }
}
BENCHMARK(BM_AssociateDialogOpenWithTenFiles)->Unit(benchmark::kMillisecond);

void BM_SaneTestDeviceScan300DpiGrey(benchmark::State& state) {
    App();
    QTemporaryDir config, data;
    QFile conf(config.path() + "/dll.conf");
    conf.open(QIODevice::WriteOnly);
    conf.write("test\n");
    conf.close();
    // SANE reads its list of back ends from this folder, so the file is written and closed, and
    // the variable set, before the device manager is made. Only the test back end is listed.
    qputenv("SANE_CONFIG_DIR", config.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    {
        // The inner block destroys the device manager before the variable is cleared and the two
        // temporary folders are removed.
        CScannerDeviceManagerPimplSane backEnd;
        if (!backEnd.SelectDevice("test:0")) {
            state.SkipWithError("no SANE test device");
            return;
        }
        QElapsedTimer wait;
        wait.start();
        // The selection may still be pending when SelectDevice returns, so events are handled
        // until it is reported, for two seconds at most.
        while (!backEnd.IsDeviceSelected() && wait.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        CScannerDeviceCapabilities capabilities;
        capabilities.m_pixelDataType = 1;
        capabilities.m_bitDepth = 8;
        capabilities.m_resolution = 300;
        backEnd.ApplyCapabilities(capabilities);
        int width = 0, height = 0;
        for (auto _ : state) {
            // The page belongs to the caller, so each round frees it. A null result ends the loop
            // with an error.
            IMGSTRUCT* page = backEnd.AcquireImage();
            if (!page) {
                state.SkipWithError("scan failed");
                break;
            }
            width = GetWidth(page);
            height = GetHeight(page);
            FreeImg(page);
        }
        state.counters["width"] = width;
        state.counters["height"] = height;
    }
    qunsetenv("SANE_CONFIG_DIR");
}
BENCHMARK(BM_SaneTestDeviceScan300DpiGrey)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// The stock main makes no Qt application, which is why the benchmarks reach App() themselves
// before using widgets or events.
BENCHMARK_MAIN();
