// The page-image pane paged through at 800 %: a score of 2, 6 or 60 pages, each with a scanned A4 page at 300 dots
// per inch (the program's own drawn score page, one bit a pixel, from a Group 4 TIFF file), drawn page after page
// into a 1200 x 900 view over each page's top left corner, every page seen for the first time. Reported: the time
// a page takes to appear (ms_per_page), the process's peak resident memory (peak_MB) and what it holds after the
// last page (held_MB). The zoomed images of pages out of view must not pile up: the memory stays bounded however
// many pages are seen.
#include <benchmark/benchmark.h>

#include "bench/ScoreViewWindow.h"

#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ScorePageImage.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace nv;

// A field of /proc/self/status in megabytes ("VmHWM", "VmRSS").
double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
    return 0;
}

// The drawn A4 page as a one-page Group 4 TIFF file, written once.
const std::string& ScanFile() {
    static QTemporaryDir* dir = new QTemporaryDir;
    static const std::string path = [] {
        const QImage drawn = nvtest::DrawScorePage300Dpi();
        IMGSTRUCT grey;
        IMGSTRUCT* bw = CreateImg();
        if (AllocImgstruct(&grey, drawn.height(), drawn.width(), GRAY) != 0)
            std::abort();
        for (int y = 0; y < drawn.height(); ++y)
            std::memcpy(GetImgLine(&grey, y), drawn.constScanLine(y), static_cast<size_t>(drawn.width()));
        if (GRAYToBINARY(bw, &grey, OptimalThreshold(&grey)) != 0)
            std::abort();
        FreeImgstruct(&grey);
        const std::string file = (dir->path() + "/scan.tif").toStdString();
        tagTIFFHANDLER* tiff = OpenTIFFFileWrite(file.c_str());
        if (!tiff || SendTIFFG4(tiff, bw) != 0 || CloseTIFF(tiff) != 0)
            std::abort();
        FreeImg(bw);
        return file;
    }();
    return path;
}

void BM_PageImagesPagedAt800Percent(benchmark::State& state) {
    const int wanted = static_cast<int>(state.range(0));
    // Four rows of twenty bars make a little more than a page.
    nvbench::CViewBenchWindow w("page_images_paging_bench", 4, wanted * 20 + 20);
    CScore& score = w.doc.m_score;
    CPart* part = score.GetPart(0);
    if (part->GetNumberOfPages() < wanted) {
        state.SkipWithError("too few pages");
        return;
    }
    const std::string& scan = ScanFile();
    for (int page = 0; page < wanted; ++page)
        score.AssociateImage(0, page, scan.c_str(), 1);
    CNotavia4View* pane = w.panes[0];
    pane->Zoom(800, nullptr, nullptr);
    CScoreContext* context = pane->GetContext();
    QImage target(1200, 900, QImage::Format_ARGB32_Premultiplied);
    double perPage = 0;
    for (auto _ : state) {
        pane->OnUpdate(nullptr, CNotavia4View::kHintImages, nullptr);
        QElapsedTimer timer;
        timer.start();
        for (int page = 0; page < wanted; ++page) {
            context->CheckLayout();
            const CRect frame = context->GetDC().GetPageWithoutShadowRect(page);
            CRect clip(frame.left, frame.top, frame.left + target.width(), frame.top + target.height());
            target.fill(Qt::lightGray);
            CDC dc(pane, new QPainter(&target), nullptr);
            dc.SetViewportOrg(-clip.left, -clip.top);
            context->DrawImages(&dc, clip);
        }
        perPage = static_cast<double>(timer.nsecsElapsed()) / 1e6 / wanted;
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["ms_per_page"] = perPage;
    state.counters["peak_MB"] = StatusMegabytes("VmHWM");
    state.counters["held_MB"] = StatusMegabytes("VmRSS");
}
BENCHMARK(BM_PageImagesPagedAt800Percent)->Arg(2)->Arg(6)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
