// Palettes: the tool cursor picked again on a pointer move (RedrawCursor with the cursor loaded already, as on
// every move after the first), the Symbol Selection window shown for the first time (its 167 buttons made and
// their icons drawn from their files), and every palette cursor loaded from its file with the cursor cache empty.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Themes/BitmapList.h"
#include "Source/UI/Themes/NVQtToolBtnStyle.h"
#include "Source/UI/tools/PaletteSelectorDlg.h"
#include "bench/BenchApp.h"

#include <QApplication>
#include <QFile>
#include <QPixmapCache>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

namespace {

using nvbench::CBenchEnvironment;

nv::CNotavia4App& App() {
    static CBenchEnvironment environment("nv-palette-bench");
    setenv("NV_APPEARANCE", "light", 1);
    static nv::CNotavia4App app(nvbench::AppArgc(), nvbench::AppArgv());
    return app;
}

void BM_RedrawCursorWarm(benchmark::State& state) {
    App();
    nv::CEMFPalettes* palettes = nv::CEMFPalettes::GetInstance();
    palettes->ResetToInitialState();
    palettes->UpdateCommandsState(16404); // an eighth with the left beam: the longest id rule
    palettes->UpdateCommandsState(16412);
    palettes->RedrawCursor(false, false, false);
    bool down = false;
    for (auto _ : state) {
        // The stem turns over as the pointer crosses the middle line, which changes the cursor each time.
        down = !down;
        palettes->Flags(nv::CEMFPalettes::kCursorFlip, down ? nv::CEMFPalettes::kCursorFlip : 0ULL);
        benchmark::DoNotOptimize(palettes->RedrawCursor(false, false, false));
    }
}
BENCHMARK(BM_RedrawCursorWarm)->Unit(benchmark::kMicrosecond);

// The same, with the cursor given to a widget as the view gives it to its page area.
void BM_RedrawCursorAndShowWarm(benchmark::State& state) {
    App();
    nv::CEMFPalettes* palettes = nv::CEMFPalettes::GetInstance();
    palettes->ResetToInitialState();
    palettes->UpdateCommandsState(16404);
    palettes->UpdateCommandsState(16412);
    QWidget area;
    area.resize(200, 200);
    bool down = false;
    for (auto _ : state) {
        down = !down;
        palettes->Flags(nv::CEMFPalettes::kCursorFlip, down ? nv::CEMFPalettes::kCursorFlip : 0ULL);
        palettes->RedrawCursor(false, false, false)->SetCursor(&area);
    }
}
BENCHMARK(BM_RedrawCursorAndShowWarm)->Unit(benchmark::kMicrosecond);

void BM_ShowSymbolSelectionFirst(benchmark::State& state) {
    App();
    for (auto _ : state) {
        state.PauseTiming();
        nv::NVQtToolBtnStyle::GetIconCache().clear();
        QPixmapCache::clear();
        state.ResumeTiming();
        nv::CPaletteSelectorDlg dialog(nullptr);
        dialog.Create(0u, nullptr);
        dialog.GetQtDialog()->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.GetQtDialog()->grab());
        dialog.GetQtDialog()->hide();
    }
}
BENCHMARK(BM_ShowSymbolSelectionFirst)->Unit(benchmark::kMillisecond);

void BM_LoadEveryPaletteCursorCold(benchmark::State& state) {
    App();
    int loaded = 0;
    for (auto _ : state) {
        nv::CCursor::FreeCursors();
        loaded = 0;
        for (const auto& [id, path] : nv::g_BitmapList.m_mapCursors) {
            if (path && nv::LoadCursorA(nullptr, reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id))))
                ++loaded;
        }
    }
    state.counters["cursors"] = loaded;
}
BENCHMARK(BM_LoadEveryPaletteCursorCold)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
