// The tracks overview of the benchmark score (1,000 bars of 8 rows, as the score's MIDI rendering) painted into a
// 1600 x 1000 picture: with bar 1 and with bar 900 at the left edge, which must cost the same because drawing
// walks only what is visible (target under 16 ms each); and the full rebuild of every rectangle on hint 0 (target
// under 30 ms).
//
// Run: QT_QPA_PLATFORM=offscreen build/.../midi_overview_bench
#include <benchmark/benchmark.h>

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Score.h"
#include "bench/MidiViewBench.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;

using CBenchOverview = nvbench::CBenchMidiView<CMidiOverView, 1600, 1000>;

void BM_OverviewPaint(benchmark::State& state) {
    CBenchOverview bench(kRows, kBars);
    if (bench.midi.GetNumParts() != 1 || bench.view->GetLines().size() < 2) {
        state.SkipWithError("the score did not convert");
        return;
    }
    const long bar = state.range(0);
    bench.ShowBar(bar);
    for (auto _ : state) {
        bench.Paint();
        benchmark::ClobberMemory();
    }
    state.counters["scroll_x"] = bench.view->GetScrollPosition().x;
}
BENCHMARK(BM_OverviewPaint)->Arg(1)->Arg(900)->Unit(benchmark::kMillisecond);

void BM_OverviewRebuild(benchmark::State& state) {
    CBenchOverview bench(kRows, kBars);
    size_t rects = 0;
    for (auto _ : state) {
        bench.view->OnUpdate(nullptr, kMidiHintRebuild, nullptr);
        benchmark::ClobberMemory();
    }
    for (const auto& line : bench.view->GetLines())
        for (const CMidiMeasureRect& cell : line)
            rects += cell.m_lstRects.size();
    state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_OverviewRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
