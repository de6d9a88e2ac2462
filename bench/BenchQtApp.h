// What the benchmarks that show windows without starting the program share: the widget application (made once
// or run around the benchmarks by main), a frame for a view to live in, and a view of a pinned client size.
#pragma once

#include "Source/Mac/MacMFC/CFrameWnd.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace nvbench {

// Made once on the heap and never destroyed. A function-local static application is torn down by exit(), after
// Qt has already freed its per-thread storage; the offscreen platform's GL context then crashes the process after
// the results were printed, and the run ends with a signal instead of 0.
inline QApplication& BenchQtApp(const char* program) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The body of a benchmark's main that needs widgets: the application lives exactly as long as the run.
inline int RunBenchmarksWithWidgets(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A frame window over a plain widget of the given size; the view is made its first pane.
class CBenchFrame : public nv::CFrameWnd {
public:
    explicit CBenchFrame(int width = 1600, int height = 1000) {
        m_pWidget = std::make_unique<QWidget>();
        new QVBoxLayout(m_pWidget.get());
        m_pWidget->resize(width, height);
        m_hWnd = m_pWidget.get();
    }
    ~CBenchFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QWidget> m_pWidget;
};

// The view answers for a client of width x height whatever the platform shows.
template <class View, int Width, int Height> class CBenchPinnedView : public View {
public:
    void GetClientRect(nv::RECT* lpRect) const override { *lpRect = nv::CRect(0, 0, Width, Height); }
};

} // namespace nvbench
