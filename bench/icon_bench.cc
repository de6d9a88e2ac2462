// Icons: building the icon map (what the program does before its entry runs), and painting 200 themed tool
// buttons into an image with the icon cache cold (every icon made and drawn from its file) and warm (every icon
// made already, as after the first paint of the program's buttons).
#include <benchmark/benchmark.h>

#include "Source/UI/Notavia4App.h"
#include "Source/UI/Themes/BitmapList.h"
#include "Source/UI/Themes/NVQtToolBtnStyle.h"
#include "Source/UI/Themes/Theme.h"
#include "bench/BenchApp.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionToolButton>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using nvbench::CBenchEnvironment;

void BM_BuildIconMap(benchmark::State& state) {
    for (auto _ : state) {
        nv::CBitmapList list;
        benchmark::DoNotOptimize(list.m_mapBitmaps.size());
    }
    state.counters["entries"] = static_cast<double>(nv::CBitmapList::kIconEntryCount);
}
BENCHMARK(BM_BuildIconMap)->Unit(benchmark::kMillisecond);

// The application (which owns the theme), made once for the painting benchmarks.
nv::CNotavia4App& App() {
    static CBenchEnvironment environment("nv-icon-bench");
    setenv("NV_APPEARANCE", "light", 1);
    static nv::CNotavia4App app(nvbench::AppArgc(), nvbench::AppArgv());
    return app;
}

// The styles of 200 buttons of the tool bars, the status bar and the consoles, in the light theme.
std::vector<std::unique_ptr<nv::NVQtToolBtnStyle>> MakeStyles() {
    static const int commands[] = {
        57600,  57601,  57603,  57607,  32863,  32867, 34109,  64719,  32925,  32807,  32808,  16529, 16530,
        16531,  32836,  33207,  32834,  33186,  32855, 32851,  57643,  57644,  33159,  63506,  63505, 32853,
        32820,  32819,  33174,  32872,  33134,  33132, 33133,  33131,  32810,  22464,  142,    143,   365,
        371,    372,    373,    374,    375,    32771, 32805,  33173,  33194,  34107,  902,    903,   904,
        905,    906,    1171,   1172,   1173,   32839, 33189,  647906, 647907, 647908, 647958, 32935, 647970,
        647971, 647972, 647973, 647968, 647967, 34110, 647965, 647966};
    const nv::CTheme* pTheme = nv::CTheme::Get();
    std::vector<std::unique_ptr<nv::NVQtToolBtnStyle>> styles;
    for (int i = 0; i < 200; ++i) {
        const int command = commands[static_cast<std::size_t>(i) % std::size(commands)];
        int icons[4];
        for (int s = 0; s < 4; ++s)
            icons[s] =
                pTheme->GetButtonIconId(command, static_cast<nv::CTheme::ButtonState>(s), nv::CTheme::ToolBar, false);
        styles.push_back(std::make_unique<nv::NVQtToolBtnStyle>(icons[0], icons[1], icons[2], icons[3]));
    }
    return styles;
}

// Paints the buttons in a 20 x 10 grid of 44 x 44 buttons, each in one of its four looks.
void PaintButtons(const std::vector<std::unique_ptr<nv::NVQtToolBtnStyle>>& styles, QImage& image) {
    static const QStyle::State looks[4] = {QStyle::State_Enabled, QStyle::State_Enabled | QStyle::State_MouseOver,
                                           QStyle::State_Enabled | QStyle::State_On, QStyle::State_None};
    QPainter painter(&image);
    QStyleOptionToolButton option;
    for (std::size_t i = 0; i < styles.size(); ++i) {
        option.rect = QRect(static_cast<int>(i % 20) * 44, static_cast<int>(i / 20) * 44, 44, 44);
        option.state = looks[i % 4];
        styles[i]->drawComplexControl(QStyle::CC_ToolButton, &option, &painter);
    }
}

void BM_PaintToolButtonsColdCache(benchmark::State& state) {
    App();
    const auto styles = MakeStyles();
    QImage image(20 * 44, 10 * 44, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing of an earlier round is kept: no icon, and no picture Qt drew from one.
        nv::NVQtToolBtnStyle::GetIconCache().clear();
        QPixmapCache::clear();
        image.fill(Qt::transparent);
        state.ResumeTiming();
        PaintButtons(styles, image);
    }
}
BENCHMARK(BM_PaintToolButtonsColdCache)->Unit(benchmark::kMillisecond);

void BM_PaintToolButtonsWarmCache(benchmark::State& state) {
    App();
    const auto styles = MakeStyles();
    QImage image(20 * 44, 10 * 44, QImage::Format_ARGB32_Premultiplied);
    PaintButtons(styles, image);
    for (auto _ : state) {
        PaintButtons(styles, image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintToolButtonsWarmCache)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
