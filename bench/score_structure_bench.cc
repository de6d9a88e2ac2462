// The Score Structure editor: two open scores of bars x 4 rows, each of one part "Violin" with two voices, merged
// into one document and joined score part to score part, then "Apply to New" (the confirmed tree into document
// descriptions and the new document built through File New, its music copied slot after slot); 50 to 1,000
// bars show the growth in bars (the progress window stays up at least 500 ms, a floor for the short ones). And the
// structure of 32 open documents arranged and painted as the dialog shows it.
//   Targets: joining two 500-bar scores under 2 s (Release); arranging and painting 32 documents under 20 ms.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../score_structure_bench
#include <benchmark/benchmark.h>

#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/ScrStrucCtrl.h"
#include "Source/UI/Dialogs/ScrStrucDlg.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/MapScrStrucTree.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "bench/BenchApp.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/ScoreStructureFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

namespace {

using nvbench::CBenchEnvironment;

constexpr int kRows = 4;

CBenchEnvironment& Environment() {
    static CBenchEnvironment environment("nv-score-structure-bench");
    return environment;
}

// A score of one two-voice part "Violin" of kRows x bars, written once per path.
std::string ViolinScore(const char* name, int bars) {
    const std::string path = Environment().folder + "/" + name + std::to_string(bars) + ".enf";
    nvtest::CTestScoreDocument doc;
    nv::CScore score;
    score.CreateScoreEmpty(&doc);
    nvtest::AddTwoVoicePart(score, "Violin", kRows, bars);
    nv::CENFSaver saver{nv::CString(path.c_str())};
    if (!score.Save(saver, false) || !saver.SaveToDisk())
        return {};
    return path;
}

// The application, started once; null when it does not start.
nv::CNotavia4App* App() {
    static nv::CNotavia4App* app = [] {
        Environment();
        auto* started = new nv::CNotavia4App(nvbench::AppArgc(), nvbench::AppArgv());
        return nvbench::StartApplication(*started) ? started : nullptr;
    }();
    return app;
}

std::vector<nv::CDocument*> OpenDocuments() {
    std::vector<nv::CDocument*> docs;
    if (nv::CDocTemplate* scores = App()->GetTemplate(1))
        for (nv::POSITION pos = scores->GetFirstDocPosition(); pos;)
            docs.push_back(scores->GetNextDoc(pos));
    return docs;
}

void CloseAll() {
    for (nv::CDocument* doc : OpenDocuments()) {
        doc->SetModifiedFlag(false);
        doc->OnCloseDocument();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// While the Score Structure dialog is up: both documents merged, their score parts joined, then "Apply to New";
// the moment of the click is kept in start. Other modal windows (the builder's progress) are left alone.
class CApplyToNew {
public:
    CApplyToNew() {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }

    std::chrono::steady_clock::time_point start;
    bool clicked = false;

private:
    void Poll() {
        auto* shown = qobject_cast<nv::NVQtDialog*>(QApplication::activeModalWidget());
        auto* dialog = shown ? dynamic_cast<nv::CScrStrucDlg*>(shown->GetDialog()) : nullptr;
        if (!dialog || clicked || !shown->isVisible())
            return;
        clicked = true;
        nv::CScrStrucTree& tree = dialog->m_treeWork;
        tree.SelectCells(nv::CPoint(0, 0), nv::CPoint(0, 1));
        dialog->OnMerge();
        tree.SelectCells(nv::CPoint(1, 0), nv::CPoint(1, 1));
        dialog->OnJoin();
        start = std::chrono::steady_clock::now();
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    }

    QTimer m_timer;
};

void BM_JoinTwoScoresThroughApplyToNew(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    nv::CMainFrame* frame = App() ? dynamic_cast<nv::CMainFrame*>(App()->m_pMainWnd) : nullptr;
    if (!frame || Environment().folder.empty()) {
        state.SkipWithError("the application does not start");
        return;
    }
    const std::string a = ViolinScore("A", bars);
    const std::string b = ViolinScore("B", bars);
    CloseAll();
    if (a.empty() || b.empty() || !App()->OpenDocumentFile(a.c_str()) || !App()->OpenDocumentFile(b.c_str())) {
        state.SkipWithError("the scores do not open");
        return;
    }
    for (auto _ : state) {
        CApplyToNew apply;
        frame->OnScoreStruc();
        const auto end = std::chrono::steady_clock::now();
        const std::vector<nv::CDocument*> open = OpenDocuments();
        if (!apply.clicked || open.size() != 3) {
            state.SkipWithError("no new document");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - apply.start).count());
        open.back()->SetModifiedFlag(false);
        open.back()->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CloseAll();
}
BENCHMARK(BM_JoinTwoScoresThroughApplyToNew)
    ->Arg(50)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The structure of 32 open documents of one part each (two voices): Arrange, then one paint of the control.
void BM_ArrangeAndPaint32Documents(benchmark::State& state) {
    if (!App()) {
        state.SkipWithError("the application does not start");
        return;
    }
    CloseAll();
    // Each document from a file of its own: a file already open is not opened twice.
    for (int d = 0; d < 32; ++d)
        if (const std::string path = ViolinScore(("Small" + std::to_string(d) + "-").c_str(), 2);
            path.empty() || !App()->OpenDocumentFile(path.c_str())) {
            state.SkipWithError("the scores do not open");
            return;
        }
    nv::CScrStrucTree initial;
    nv::CMapScrStrucTree map(initial);
    nv::CScrStrucCtrl ctrl;
    ctrl.m_sizeCell.cx = (870 + nv::CScrStrucCtrl::kColumnGap) / 4;
    ctrl.m_rectView = nv::CRect(0, 0, 870, 450);
    QImage image(870, 450, QImage::Format_RGB32);
    for (auto _ : state) {
        nv::CScrStrucTree tree = initial;
        tree.m_sizeMatrix.cx = 4;
        ctrl.m_pTree = &tree;
        tree.Arrange();
        tree.UpdateMatrix();
        image.fill(Qt::white);
        {
            nv::CDC dc(&ctrl, new QPainter(&image), nullptr);
            ctrl.OnDraw(&dc);
        }
        benchmark::DoNotOptimize(image.bits());
        ctrl.m_pTree = nullptr;
    }
    CloseAll();
}
BENCHMARK(BM_ArrangeAndPaint32Documents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
