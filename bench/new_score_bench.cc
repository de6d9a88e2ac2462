// New scores and page templates: the Orchestra template turned into its laid-out score as OK in the new-score
// dialog does it, one paint of the page template editor's preview while a margin line is dragged, and page
// settings from Letter to A4 (and back) with line breaks kept on the 1,000-bar x 8-row benchmark score, as the
// editing context applies the page setup dialog's OK: one undo step on the progress thread, then the new layout
// of every page.
//   Targets: Orchestra under 100 ms; one preview paint under 2 ms; page settings under 200 ms.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../new_score_bench
#include <benchmark/benchmark.h>

#include "bench/BenchQtApp.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/PageInfo.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/PagePreviewWnd.h"
#include "base/logging.h"
#include "tests/support/QuietScoreView.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <memory>

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

QApplication& App() {
    return nvbench::BenchQtApp("new_score_bench");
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

// The page setup dialog confirmed with the built-in centred portrait page of the paper asked for; every other
// dialog answers Cancel.
class CPaperAnswer : public nvtest::CScoreDialogsDouble {
public:
    CPaperAnswer() {
        ok = false;
        result = nv::IDCANCEL;
        guitarChordResult = nv::IDCANCEL;
        formatResult = nv::IDCANCEL;
        formatAutoResult = nv::IDCANCEL;
    }
    int AskPageSettings(bool, int, nv::CPageSettingsChoice& choice) override {
        nv::CPageInfo centred;
        centred.LoadFromResources(m_paper == nv::CPageInfo::pkA4 ? 1 : 5);
        choice.templates.SetPageAtPosition(nv::CPageInfoManager::ppCentered, centred);
        choice.templates.SetLayoutType(1);
        choice.templates.SetFitValues(m_paper, nv::CPageInfo::orPortrait);
        choice.allParts = false;
        return nv::IDOK;
    }
    int m_paper = nv::CPageInfo::pkA4;
};

class CPageSettingsScore : public nv::IOperationDocument {
public:
    CPageSettingsScore() {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(8, 1000));
        score.RearrangePages(nullptr);
        context = std::make_unique<nv::CScoreContext>(&score, &op, &pane);
        context->SetZoom(100);
        context->CheckLayout();
    }
    nv::CScore* GetScore() override { return &score; }
    nv::CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    nvtest::CTestScoreDocument doc;
    nv::CScore score;
    nv::CUndoManager undo;
    nv::CScoreOperator op{this, &undo, &doc.m_IDGen};
    nvtest::CQuietScoreView pane;
    std::unique_ptr<nv::CScoreContext> context;
};

// Each round changes the paper, Letter to A4 and A4 to Letter, and lays out every page again.
void BM_PageSettingsLetterToA4(benchmark::State& state) {
    App();
    CPageSettingsScore s;
    CPaperAnswer answer;
    for (auto _ : state) {
        s.context->PageSettings(false);
        answer.m_paper = answer.m_paper == nv::CPageInfo::pkA4 ? nv::CPageInfo::pkLetter : nv::CPageInfo::pkA4;
    }
    if (s.undo.GetUndoStackLength() != static_cast<int>(state.iterations()))
        state.SkipWithError("a round made no undo step");
    state.counters["pages"] = static_cast<double>(s.score.GetPages().size());
}
BENCHMARK(BM_PageSettingsLetterToA4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
