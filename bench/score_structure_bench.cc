// The Score Structure editor: two open scores of bars x 4 rows, each of one part "Violin" with two voices, merged
// into one document and joined score part to score part, then "Apply to New" (the confirmed tree into document
// descriptions and the new document built through File New, its music copied slot after slot); compare 50 with 500
// bars for the growth in bars. And the structure of 32 open documents arranged and painted as the dialog shows it.
//   Targets: joining two 500-bar scores under 2 s (Release); arranging and painting 32 documents under 20 ms.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../score_structure_bench
#include <benchmark/benchmark.h>

#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/ScrStrucCtrl.h"
#include "Source/UI/Dialogs/ScrStrucDlg.h"
#include "Source/UI/MapScrStrucTree.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/ScoreStructure4.h"
#include "bench/BenchApp.h"
#include "tests/support/ScoreDocumentDouble.h"
#include "tests/support/ScoreStructureFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <memory>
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

// The dialog's Merge of both documents and Join of both score parts, on a dialog that is never shown.
bool MergeAndJoin(nv::CScrStrucDlg& dialog) {
    nv::CScrStrucTree& tree = dialog.m_treeWork;
    dialog.ImportTree();
    tree.SelectCells(nv::CPoint(0, 0), nv::CPoint(0, 1));
    dialog.OnMerge();
    tree.SelectCells(nv::CPoint(1, 0), nv::CPoint(1, 1));
    dialog.OnJoin();
    tree.ReorderAll();
    nv::CPoint bad;
    if (tree.m_arCol[1].GetSize() != 1 || tree.VerifyTree(bad) != 0 ||
        tree.VerifyTreeWithOrgTree(dialog.m_treeInit, bad) != 0)
        return false;
    dialog.ExportTree();
    return true;
}

void BM_JoinTwoScoresThroughApplyToNew(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    if (!App() || Environment().folder.empty()) {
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
        nv::CScrStrucDlg dialog(nullptr);
        nv::CMapScrStrucTree map(dialog.m_treeInit);
        if (!MergeAndJoin(dialog)) {
            state.SkipWithError("the structure does not join");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        std::vector<nv::CScrStrucDoc> list;
        map.CreateDocList(dialog.m_treeInit, list);
        nv::CScoreStructure4 builder;
        builder.CreateAllDocs(list);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        const std::vector<nv::CDocument*> open = OpenDocuments();
        if (open.size() != 3) {
            state.SkipWithError("no new document");
            break;
        }
        open.back()->SetModifiedFlag(false);
        open.back()->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CloseAll();
}
BENCHMARK(BM_JoinTwoScoresThroughApplyToNew)
    ->Arg(50)
    ->Arg(500)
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
