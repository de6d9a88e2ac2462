// Opening a long score to its first painted page: the 1,000-bar x 8-row benchmark score opened through the
// application's open road (reading, building the score, its frame and both panes, the layout) until the visible page
// of the score pane has been painted, with the peak memory while the score is open. The settings store and data
// folder are in a temporary folder, the language chosen there, so that no start asks for it.
// The program started with the file on its command line is not timed: it opens the file only after the user has
// closed the About box that greets every start, and nothing outside the process can close it.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4View.h"
#include "bench/BenchApp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QWidget>

#include <chrono>
#include <string>

namespace {

using nvbench::CBenchEnvironment;

constexpr int kRows = 8;
constexpr int kBars = 1000;

// The private folder of the store, the data folder and the score file.
CBenchEnvironment& Environment() {
    static CBenchEnvironment environment("nv-doc-open-bench");
    return environment;
}

const std::string& ScorePath() {
    static const std::string path = Environment().folder + "/benchmark.enf";
    return path;
}

// Writes the benchmark score once; false when it can't be written.
void BM_OpenToFirstPaintInProcess(benchmark::State& state) {
    Environment();
    if (!nvbench::WriteBenchmarkScoreFile(ScorePath(), kRows, kBars)) {
        state.SkipWithError("the benchmark score can't be written");
        return;
    }
    nv::CNotavia4App app(nvbench::AppArgc(), nvbench::AppArgv());
    if (!nvbench::StartApplication(app)) {
        state.SkipWithError("the application does not start");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        nv::CDocument* doc = nullptr;
        nv::CNotavia4View* pane = nvbench::OpenScorePane(app, ScorePath(), doc);
        if (!pane) {
            state.SkipWithError(doc ? "the score has no score pane" : "the score does not open");
            return;
        }
        // The visible page painted as the window would paint it.
        benchmark::DoNotOptimize(pane->GetScrollArea()->viewport()->grab());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["peak_kB"] = static_cast<double>(nvbench::PeakMemoryKb("self"));
        doc->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenToFirstPaintInProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
