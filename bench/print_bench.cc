// Printing benchmark: a view whose pages each hold a grid and a few hundred short texts is printed to a PDF
// file through the framework's print loop; the figure is pages per second.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../print_bench
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Printing.h"

#include <QApplication>
#include <QTemporaryDir>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "print_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// A test view of n pages, printed to one PDF file.
class CPagesView : public nv::CView {
public:
    CPagesView(unsigned nPages, const QString& path) : m_nPages(nPages), m_strPath(path.toUtf8().constData()) {}
    void OnDraw(nv::CDC* pDC) override {
        for (int x = 0; x <= 500; x += 25) {
            pDC->MoveTo(x, 0);
            pDC->LineTo(x, 700);
        }
        for (int y = 0; y <= 700; y += 25) {
            pDC->MoveTo(0, y);
            pDC->LineTo(500, y);
        }
        for (int i = 0; i < 200; ++i)
            pDC->TextOut(10 + (i % 20) * 24, 12 + (i / 20) * 60, "Ab", 2);
    }
    bool OnPreparePrinting(nv::CPrintInfo* pInfo) override {
        pInfo->SetMaxPage(m_nPages);
        return DoPreparePrinting(pInfo);
    }
    bool Mac_IsPrintToPDF() override { return true; }
    nv::CString Mac_CreatePrintToPDFFilePath() override { return m_strPath; }

private:
    unsigned m_nPages;
    nv::CString m_strPath;
};

void BM_PrintPagesToPdf(benchmark::State& state) {
    App();
    QTemporaryDir dir;
    const auto nPages = static_cast<unsigned>(state.range(0));
    CPagesView view(nPages, dir.filePath("bench.pdf"));
    for (auto _ : state)
        view.OnFilePrint();
    state.counters["pages_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nPages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintPagesToPdf)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
