// The controllers lane under the piano roll on a track of the benchmark score (1,000 bars of 8 rows, as the
// score's MIDI rendering), painted into a 1600 x 400 pane: the velocity lane with bar 1 and with bar 900 at the
// left edge (drawing walks only what is visible; the frame's whole budget is 16 ms with the roll), the tempo lane
// at bar 900, and a play-time hint through the lane, paint aside (under 0.5 ms together with the roll).
//
// Run: QT_QPA_PLATFORM=offscreen build/.../controllers_view_bench
#include <benchmark/benchmark.h>

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiControllersView.h"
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
#include <vector>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;

struct CBenchLane : nvbench::CBenchMidiView<CMidiControllersView, 1600, 400> {
    CBenchLane() : CBenchMidiView(kRows, kBars) {}
    bool Ready() const { return midi.GetNumParts() == 1 && view->GetDisplayedTrack() && !view->GetLines().empty(); }
    size_t Rects() const {
        size_t rects = 0;
        for (const CMidiMeasureRect& cell : view->GetLines()[0])
            rects += cell.m_lstRects.size();
        return rects;
    }
};

void BM_LanePaint(benchmark::State& state) {
    CBenchLane bench;
    if (!bench.Ready()) {
        state.SkipWithError("the score did not convert");
        return;
    }
    const long lane = state.range(1);
    bench.view->GetControllerCmb()->SetCurSel(static_cast<int>(lane));
    bench.view->OnControllerCmbChange();
    bench.ShowBar(state.range(0));
    for (auto _ : state) {
        bench.Paint();
        benchmark::ClobberMemory();
    }
    state.counters["scroll_x"] = bench.view->GetScrollPosition().x;
    state.counters["rects"] = static_cast<double>(bench.Rects());
}
// Velocity at bar 1 and bar 900, tempo at bar 900.
BENCHMARK(BM_LanePaint)->Args({1, 0})->Args({900, 0})->Args({900, 1})->Unit(benchmark::kMillisecond);

void BM_LanePlayTimeHint(benchmark::State& state) {
    CBenchLane bench;
    if (!bench.Ready()) {
        state.SkipWithError("the score did not convert");
        return;
    }
    bench.ShowBar(900);
    const long start = static_cast<long>(899 * 4 * bench.midi.GetDivision());
    long tick = 0;
    for (auto _ : state) {
        // The mark moves on inside the visible bars, as a period notice moves it.
        CPlayTimeHint hint(&bench.midi, std::vector<long>{start + tick % 960}, start + tick % 960, true);
        bench.view->OnUpdate(nullptr, kMidiHintPlayTime, &hint);
        tick += 10;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LanePlayTimeHint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return nvbench::RunBenchmarksWithWidgets(argc, argv);
}
