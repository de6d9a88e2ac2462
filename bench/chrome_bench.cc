// The main window's chrome: the tool search as the user types (one keystroke in a shown search box: the completion
// prefix follows the text, the list filters the 166 phrases and opens on its first row), for a text that matches
// many rows and for one that matches a few; filling the search model once with every row's icon, as the main
// window does for its first document window; and what the mini console adds to start-up (its floating window and
// the two docked widgets with their buttons and sliders).
#include <benchmark/benchmark.h>

#include "Source/UI/Notavia4App.h"
#include "Source/UI/tools/MiniConsole.h"
#include "Source/UI/tools/ToolSearch.h"
#include "bench/BenchApp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QString>

#include <cstdlib>

namespace {

using nvbench::CBenchEnvironment;

nv::CNotavia4App& App() {
    static CBenchEnvironment environment("nv-chrome-bench");
    setenv("NV_APPEARANCE", "light", 1);
    static nv::CNotavia4App app(nvbench::AppArgc(), nvbench::AppArgv());
    return app;
}

// Types the text's last character again and again: the text goes back one character, then forward.
void TypeLastCharacter(benchmark::State& state, const QString& text) {
    App();
    nv::CToolSearchModel model(nullptr);
    nv::CToolSearchWidget box(nullptr);
    box.SetModel(&model);
    box.resize(250, 26);
    box.show();
    const QString shorter = text.left(text.size() - 1);
    box.SetText(shorter);
    for (auto _ : state) {
        box.SetText(text);
        benchmark::DoNotOptimize(box.GetCompleter()->completionCount());
        state.PauseTiming();
        box.SetText(shorter);
        state.ResumeTiming();
    }
    state.counters["offered"] = box.GetCompleter()->completionCount();
    box.GetCompleter()->popup()->hide();
}

void BM_ToolSearchKeystrokeManyRows(benchmark::State& state) {
    TypeLastCharacter(state, QStringLiteral("pa")); // the start of "palette": nearly every row
}
BENCHMARK(BM_ToolSearchKeystrokeManyRows)->Unit(benchmark::kMicrosecond);

void BM_ToolSearchKeystrokeFewRows(benchmark::State& state) {
    TypeLastCharacter(state, QStringLiteral("coda")); // 4 rows
}
BENCHMARK(BM_ToolSearchKeystrokeFewRows)->Unit(benchmark::kMicrosecond);

void BM_ToolSearchModelFill(benchmark::State& state) {
    App();
    for (auto _ : state) {
        nv::CToolSearchModel model(nullptr);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ToolSearchModelFill)->Unit(benchmark::kMillisecond);

void BM_MiniConsoleWithTwoDockedWidgets(benchmark::State& state) {
    App();
    for (auto _ : state) {
        QWidget tabBar;
        nv::CNVMiniConsole console(nullptr);
        console.Create(static_cast<unsigned>(-1), nullptr);
        console.CreateWidget(&tabBar);
        console.CreateWidget(&tabBar);
        console.EnableControls(0);
        benchmark::DoNotOptimize(console.GetDockedWidgets().size());
    }
}
BENCHMARK(BM_MiniConsoleWithTwoDockedWidgets)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
