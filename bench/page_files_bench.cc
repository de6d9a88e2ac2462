// Page files and the page-image holder on pages a scanner gives: the first page of a score of the shared builder's
// music drawn by the program into an A4 grey image at 300 dots per inch (2480 x 3508 pixels), made black and white.
// - page 2 of a 10-page Group 4 TIFF file of that page loaded into a holder (every page read and binarised, as the
//   holder does);
// - the holder's display copy at 1000 x 1414 pixels;
// - a Letter page of a PDF file (written by Qt) rendered and written as a grey LZW TIFF page.
#include <benchmark/benchmark.h>

#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/PdfPages.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "base/logging.h"
#include "tests/support/ScorePageImage.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace {

using namespace nv;

QTemporaryDir& Folder() {
    static QTemporaryDir* dir = new QTemporaryDir;
    return *dir;
}

// The drawn page in black and white, made once.
const IMGSTRUCT& BlackAndWhitePage() {
    static IMGSTRUCT page = [] {
        static int argc = 1;
        static char name[] = "page_files_bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        static auto* app = new QGuiApplication(argc, argv);
        (void)app;
        QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        const QImage drawn = nvtest::DrawScorePage300Dpi();
        IMGSTRUCT grey, bw;
        if (AllocImgstruct(&grey, drawn.height(), drawn.width(), GRAY) != 0)
            std::abort();
        for (int y = 0; y < drawn.height(); ++y)
            std::memcpy(GetImgLine(&grey, y), drawn.constScanLine(y), static_cast<size_t>(drawn.width()));
        if (GRAYToBINARY(&bw, &grey, OptimalThreshold(&grey)) != 0)
            std::abort();
        FreeImgstruct(&grey);
        SetXres(&bw, 300);
        SetYres(&bw, 300);
        return bw;
    }();
    return page;
}

const std::string& TenPageFile() {
    static const std::string path = [] {
        tagSETOFIMGSTRUCT* set = CreateMultipleImg();
        for (int i = 0; i < 10; ++i) {
            IMGSTRUCT copy;
            if (CopyImgstruct(&copy, &BlackAndWhitePage()) != 0 || AddImage(set, &copy) != 0)
                std::abort();
        }
        const std::string file = Folder().filePath(QStringLiteral("ten.tif")).toStdString();
        if (SaveMultipleImg(file.c_str(), set, 262184) != 0)
            std::abort();
        FreeMultipleImg(set);
        return file;
    }();
    return path;
}

void BM_HolderLoadsPage2OfTenPageGroup4File(benchmark::State& state) {
    const std::string& path = TenPageFile();
    for (auto _ : state) {
        CGear gear;
        if (gear.LoadImage(path.c_str(), 2, 0) != 0)
            std::abort();
        benchmark::DoNotOptimize(gear.m_pImage);
    }
}
BENCHMARK(BM_HolderLoadsPage2OfTenPageGroup4File)->Unit(benchmark::kMillisecond);

void BM_HolderDisplayCopyAt1000x1414(benchmark::State& state) {
    CGear gear;
    if (gear.Copy(const_cast<IMGSTRUCT*>(&BlackAndWhitePage())) != 0)
        std::abort();
    gear.m_rcDevice = CRect(0, 0, 1000, 1414);
    for (auto _ : state) {
        gear.RefreshImage();
        benchmark::DoNotOptimize(gear.m_pDisplay);
    }
}
BENCHMARK(BM_HolderDisplayCopyAt1000x1414)->Unit(benchmark::kMillisecond);

void BM_LetterPdfPageToTiff(benchmark::State& state) {
    BlackAndWhitePage(); // the application
    const std::string pdf = Folder().filePath(QStringLiteral("letter.pdf")).toStdString();
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.drawImage(QRectF(0, 0, writer.width(), writer.height()), nvtest::DrawScorePage300Dpi());
    }
    const std::string tiff = Folder().filePath(QStringLiteral("letter.tif")).toStdString();
    for (auto _ : state)
        if (!ConvertPdf2TiffMac(pdf, tiff, nullptr))
            std::abort();
}
BENCHMARK(BM_LetterPdfPageToTiff)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
