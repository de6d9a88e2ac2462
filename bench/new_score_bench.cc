// New scores and page templates: the Orchestra template turned into its laid-out score as OK in the new-score
// dialog does it, and one paint of the page template editor's preview while a margin line is dragged.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../new_score_bench
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/PagePreviewWnd.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "new_score_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The catalogue's Orchestra entry on letter paper, its setups filled as the dialog fills them.
void BM_OrchestraScoreFromTemplate(benchmark::State& state) {
    App();
    nv::CNewScoreTemplates catalogue;
    const int orchestra = catalogue.FindTemplateById("IDR_ST_SYSTEM_ORCHESTRA");
    nv::CPageInfo page;
    page.SetValues(nv::CPageInfo::pkLetter, nv::CPageInfo::orPortrait);
    nv::CSystemSetup staffSetup;
    staffSetup.LoadTemplate(catalogue, orchestra, page.m_nPaperKind);
    nv::CScoreSetup setup;
    setup.TakeStaffSetup(staffSetup);
    setup.m_nTemplateIndex = orchestra;
    for (auto _ : state) {
        nvtest::CTestScoreDocument doc;
        nv::CScore score;
        if (!score.CreateScoreFromTemplate(&doc, page, setup, staffSetup, nv::CPageInfoManager(), catalogue)) {
            state.SkipWithError("the Orchestra template did not build");
            break;
        }
        benchmark::DoNotOptimize(score.GetNumOfParts());
    }
}
BENCHMARK(BM_OrchestraScoreFromTemplate)->Unit(benchmark::kMillisecond);

// One paint into an image of the preview's size, the left margin one step further each time.
void BM_PreviewPaintWhileDragging(benchmark::State& state) {
    App();
    QImage image(180, 230, QImage::Format_ARGB32_Premultiplied);
    nv::CPagePreviewWnd preview;
    nv::SIZE size{77724, 100584};
    nv::RECT margins{6858, 6858, 6858, 6858};
    const nv::CRect client(0, 0, image.width(), image.height());
    int step = 0;
    for (auto _ : state) {
        margins.left = 6858 + (step++ % 200) * 100;
        preview.SetMeasure(&size, &margins, 1);
        image.fill(Qt::white);
        nv::CDC dc(nullptr, new QPainter(&image), nullptr);
        preview.DrawPreview(dc, client);
    }
}
BENCHMARK(BM_PreviewPaintWhileDragging)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
