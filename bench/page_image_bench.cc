// The page-image library on a page a scanner gives: the first page of a score of the shared builder's music drawn
// by the program into an A4 grey image at 300 dots per inch (2480 x 3508 pixels), as in the skew tests.
// - the page made black and white at its best threshold (OptimalThreshold, then GRAYToBINARY);
// - the black-and-white page halved to grey, as the display and the skew measure halve it;
// - the skew measured on the grey page turned by -0.5 degrees (at full size, as grey pages are measured) and on
//   its black-and-white form (at half size);
// - DeskewImg of the black-and-white page turned by 1 degree: the measure and the turn back, in place;
// - the turn alone (Rotate by 1 degree of the black-and-white page, and of the grey one).
#include <benchmark/benchmark.h>

#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgGeometry.h"
#include "Source/ImageEditor/ImgSkew.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "base/logging.h"
#include "tests/support/ScorePageImage.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cstring>

namespace {

using namespace nv;

// The drawn page as a GRAY record, made once.
const IMGSTRUCT& GreyPage() {
    static IMGSTRUCT page = [] {
        static int argc = 1;
        static char name[] = "page_image_bench";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        static auto* app = new QGuiApplication(argc, argv);
        (void)app;
        QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
        const QImage drawn = nvtest::DrawScorePage300Dpi();
        IMGSTRUCT img;
        if (AllocImgstruct(&img, drawn.height(), drawn.width(), GRAY) != 0)
            std::abort();
        for (int y = 0; y < drawn.height(); ++y)
            std::memcpy(GetImgLine(&img, y), drawn.constScanLine(y), static_cast<size_t>(drawn.width()));
        return img;
    }();
    return page;
}

// The page turned by the angle, grey or black and white.
IMGSTRUCT TurnedPage(double angle, bool binary) {
    IMGSTRUCT turned, bw;
    if (Rotate(&turned, &GreyPage(), angle, 1) != 0)
        std::abort();
    if (!binary)
        return turned;
    if (GRAYToBINARY(&bw, &turned, OptimalThreshold(&turned)) != 0)
        std::abort();
    FreeImgstruct(&turned);
    return bw;
}

IMGSTRUCT BlackAndWhitePage() {
    IMGSTRUCT bw;
    if (GRAYToBINARY(&bw, &GreyPage(), OptimalThreshold(&GreyPage())) != 0)
        std::abort();
    return bw;
}

void BM_OptimalThresholdAndGRAYToBINARY(benchmark::State& state) {
    const IMGSTRUCT& page = GreyPage();
    int threshold = 0;
    for (auto _ : state) {
        IMGSTRUCT bw;
        threshold = OptimalThreshold(&page);
        benchmark::DoNotOptimize(GRAYToBINARY(&bw, &page, threshold));
        FreeImgstruct(&bw);
    }
    state.counters["threshold"] = threshold;
}
BENCHMARK(BM_OptimalThresholdAndGRAYToBINARY)->Unit(benchmark::kMillisecond);

void BM_BWHalfSizeToGrayscale(benchmark::State& state) {
    IMGSTRUCT bw = BlackAndWhitePage();
    for (auto _ : state) {
        IMGSTRUCT half;
        benchmark::DoNotOptimize(BWHalfSizeToGrayscale(&half, &bw));
        FreeImgstruct(&half);
    }
    FreeImgstruct(&bw);
}
BENCHMARK(BM_BWHalfSizeToGrayscale)->Unit(benchmark::kMillisecond);

void BM_FindSkewing(benchmark::State& state) {
    const bool binary = state.range(0) != 0;
    IMGSTRUCT turned = TurnedPage(-0.5, binary);
    double angle = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(angle = FindSkewing(&turned));
    state.counters["angle"] = angle;
    state.SetLabel(binary ? "BINARY, at half size" : "GRAY, at full size");
    FreeImgstruct(&turned);
}
BENCHMARK(BM_FindSkewing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DeskewImg(benchmark::State& state) {
    const IMGSTRUCT turned = TurnedPage(1.0, true);
    double angle = 0;
    for (auto _ : state) {
        state.PauseTiming();
        IMGSTRUCT page;
        CopyImgstruct(&page, &turned);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DeskewImg(&page));
        state.PauseTiming();
        angle = page.transAngle * 180 / 3.141592653589793;
        FreeImgstruct(&page);
        state.ResumeTiming();
    }
    // The black-and-white page starts with no transform of its own: what it holds after is the turn back.
    state.counters["turned by"] = angle;
    IMGSTRUCT copy = turned;
    FreeImgstruct(&copy);
}
BENCHMARK(BM_DeskewImg)->Unit(benchmark::kMillisecond);

void BM_Rotate(benchmark::State& state) {
    const bool binary = state.range(0) != 0;
    IMGSTRUCT page = binary ? BlackAndWhitePage() : IMGSTRUCT();
    const IMGSTRUCT& source = binary ? page : GreyPage();
    for (auto _ : state) {
        IMGSTRUCT turned;
        benchmark::DoNotOptimize(Rotate(&turned, &source, 1.0, 1));
        FreeImgstruct(&turned);
    }
    state.SetLabel(binary ? "BINARY, forward" : "GRAY, sampled");
    FreeImgstruct(&page);
}
BENCHMARK(BM_Rotate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
