// The preferences window in the started application: Program Preferences built to its first page (all fifteen
// pages made and the settings loaded into them), a switch between two pages, and OK with the 1,000-bar x 8-row
// benchmark score in the score view the main window remembers (exchange, store, the score laid out and every view
// updated), with the store's writes measured apart.
//   Targets: first page under 200 ms; a page switch under 10 ms; OK under 500 ms.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../preferences_bench
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/Settings/PropertiesManager.h"
#include "Source/UI/Dialogs/DialogPropertiesManager.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4View.h"
#include "bench/BenchApp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>

#include <chrono>
#include <memory>
#include <string>

namespace {

using nvbench::CBenchEnvironment;

constexpr int kRows = 8;
constexpr int kBars = 1000;

CBenchEnvironment& Environment() {
    static CBenchEnvironment environment("nv-preferences-bench");
    return environment;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The application, started once for the process, with the benchmark score open in its remembered score view.
struct CStarted {
    CStarted() : app(nvbench::AppArgc(), nvbench::AppArgv()) {
        Environment();
        started = nvbench::StartApplication(app);
        const std::string path = Environment().folder + "/benchmark.enf";
        if (!started || !nvbench::WriteBenchmarkScoreFile(path, kRows, kBars))
            return;
        view = nvbench::OpenScorePane(app, path, doc);
        if (auto* pMainFrame = dynamic_cast<nv::CMainFrame*>(nv::AfxGetMainWnd()); pMainFrame && view)
            pMainFrame->SetActiveScoreView(view);
    }
    nv::CNotavia4App app;
    bool started = false;
    nv::CDocument* doc = nullptr;
    nv::CNotavia4View* view = nullptr;
};

// Never destroyed: among the exit handlers the application would outlive the platform it runs on.
CStarted& Started() {
    static CStarted* started = new CStarted;
    return *started;
}

// The program's dialog as DialogDoModal makes it, shown modelessly so that the benchmark keeps control.
std::unique_ptr<nv::CDialogPropertiesManager> OpenProgramPreferences(nv::CNotavia4App& app) {
    nv::CPropertiesManager* manager = app.GetPropertiesManager();
    manager->UpdateValues(false);
    auto dialog = std::make_unique<nv::CDialogPropertiesManager>(false, -1, nullptr);
    dialog->SetManager(manager, nullptr);
    dialog->SetCaption(manager->GetDialogCaption());
    dialog->Create(nv::CDialogPropertiesManager::kDialogID);
    return dialog;
}

void Close(std::unique_ptr<nv::CDialogPropertiesManager>& dialog) {
    dialog->DestroyWindow();
    dialog.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_ProgramPreferencesToFirstPage(benchmark::State& state) {
    CStarted& s = Started();
    if (!s.started) {
        state.SkipWithError("the application does not start");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto dialog = OpenProgramPreferences(s.app);
        state.SetIterationTime(Seconds(start));
        Close(dialog);
    }
}
BENCHMARK(BM_ProgramPreferencesToFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PageSwitch(benchmark::State& state) {
    CStarted& s = Started();
    if (!s.started) {
        state.SkipWithError("the application does not start");
        return;
    }
    auto dialog = OpenProgramPreferences(s.app);
    auto* pList =
        qobject_cast<QListWidget*>(dialog->GetDlgItem(nv::CDialogPropertiesManager::kPageListID)->GetSafeHwnd());
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % pList->count();
        const auto start = std::chrono::steady_clock::now();
        pList->setCurrentRow(row);
        state.SetIterationTime(Seconds(start));
    }
    Close(dialog);
}
BENCHMARK(BM_PageSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_OKWithTheBenchmarkScore(benchmark::State& state) {
    CStarted& s = Started();
    if (!s.view) {
        state.SkipWithError("the benchmark score does not open");
        return;
    }
    for (auto _ : state) {
        auto dialog = OpenProgramPreferences(s.app);
        const auto start = std::chrono::steady_clock::now();
        dialog->OnOK();
        state.SetIterationTime(Seconds(start));
        Close(dialog);
    }
}
BENCHMARK(BM_OKWithTheBenchmarkScore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// OK with no score view remembered: the exchange and the store alone, so that the score's refresh is the
// difference to the figure above.
void BM_OKWithoutAScore(benchmark::State& state) {
    CStarted& s = Started();
    auto* pMainFrame = dynamic_cast<nv::CMainFrame*>(nv::AfxGetMainWnd());
    if (!s.view || !pMainFrame) {
        state.SkipWithError("the benchmark score does not open");
        return;
    }
    pMainFrame->SetActiveScoreView(nullptr);
    for (auto _ : state) {
        auto dialog = OpenProgramPreferences(s.app);
        const auto start = std::chrono::steady_clock::now();
        dialog->OnOK();
        state.SetIterationTime(Seconds(start));
        Close(dialog);
    }
    pMainFrame->SetActiveScoreView(s.view);
}
BENCHMARK(BM_OKWithoutAScore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The part of OK that writes every program setting to the store.
void BM_StoreWrites(benchmark::State& state) {
    CStarted& s = Started();
    if (!s.started) {
        state.SkipWithError("the application does not start");
        return;
    }
    nv::CPropertiesManager* manager = s.app.GetPropertiesManager();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        manager->PutItemsToRegistry();
        state.SetIterationTime(Seconds(start));
    }
    state.counters["items"] = static_cast<double>(manager->GetItems().size());
}
BENCHMARK(BM_StoreWrites)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
