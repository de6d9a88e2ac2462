// Printing a long score to a PDF file: the 1,000-bar x 8-row benchmark score opened from its file through the
// application's open road and printed, every page of it, to a PDF file with the score view's print command (the
// save dialog answered with the file), in one process. Reports the pages printed, the time of the print alone and
// the peak memory. The settings store and data folder are in a temporary folder, the language chosen there.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4View.h"
#include "bench/BenchApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>

namespace {

using nvbench::CBenchEnvironment;

constexpr int kRows = 8;
constexpr int kBars = 1000;

CBenchEnvironment& Environment() {
    static CBenchEnvironment environment("nv-score-pdf-bench");
    return environment;
}

const std::string& ScorePath() {
    static const std::string path = Environment().folder + "/benchmark.enf";
    return path;
}

const std::string& PdfPath() {
    static const std::string path = Environment().folder + "/benchmark.pdf";
    return path;
}

// Answers the save dialog with the PDF file as soon as it shows, as the user would.
class CSaveDialogAnswer {
public:
    explicit CSaveDialogAnswer(const std::string& path) {
        QObject::connect(&m_timer, &QTimer::timeout, [file = QString::fromStdString(path)] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->selectFile(file);
                QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            }
        });
        m_timer.start(1);
    }

private:
    QTimer m_timer;
};

void BM_OpenAndPrintToPdf(benchmark::State& state) {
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
    CSaveDialogAnswer answer(PdfPath());
    for (auto _ : state) {
        QFile::remove(QString::fromStdString(PdfPath()));
        const auto start = std::chrono::steady_clock::now();
        nv::CDocument* doc = nullptr;
        nv::CNotavia4View* pane = nvbench::OpenScorePane(app, ScorePath(), doc);
        if (!pane) {
            state.SkipWithError(doc ? "the score has no score pane" : "the score does not open");
            return;
        }
        const auto printing = std::chrono::steady_clock::now();
        pane->OnFilePrintToPdf();
        const auto end = std::chrono::steady_clock::now();
        if (QFile(QString::fromStdString(PdfPath())).size() <= 0) {
            state.SkipWithError("no PDF was written");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        state.counters["pages"] = static_cast<double>(pane->GetScore()->GetPages().size());
        state.counters["print_ms"] = std::chrono::duration<double, std::milli>(end - printing).count();
        state.counters["pdf_kB"] = static_cast<double>(QFile(QString::fromStdString(PdfPath())).size()) / 1024;
        state.counters["peak_kB"] = static_cast<double>(nvbench::PeakMemoryKb("self"));
        doc->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OpenAndPrintToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
