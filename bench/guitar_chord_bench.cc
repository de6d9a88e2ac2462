// The guitar chord dialogs, offscreen, over a private user folder (so the library is the built-in one).
//   BM_BuiltInLibraryRead: the built-in library unpacked from the resources and read. Target: under 2 ms.
//   BM_GuitarChordDialogToFirstPaint: the guitar chord dialog made, initialised (its library loaded) and shown
//     until its diagram has been painted once. Target: under 150 ms.
//   BM_EditorRepaintDuringBarreDrag: one mouse move of a barre drag in the chord diagram editor and the diagram's
//     repaint. Target: under 2 ms.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../guitar_chord_bench
#include <benchmark/benchmark.h>

#include "bench/BenchQtApp.h"

#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/Score/GuitarChordChunk.h"
#include "Source/UI/Dialogs/GuchEditDlg.h"
#include "Source/UI/Dialogs/GuchMainDlg.h"
#include "Source/UI/GuchLibrary.h"
#include "Source/UI/Strings/StringIds.h"
#include "base/logging.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace nv;

QApplication& App() {
    static QTemporaryDir userFolder;
    static bool ready = [] {
        setenv("XDG_DATA_HOME", userFolder.path().toUtf8().constData(), 1);
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        return true;
    }();
    (void)ready;
    static QApplication& app = nvbench::BenchQtApp("guitar_chord_bench");
    static GlobalEventFilter* filter = [] {
        auto* made = new GlobalEventFilter;
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    (void)filter;
    return app;
}

void BM_BuiltInLibraryRead(benchmark::State& state) {
    App();
    for (auto _ : state) {
        CGuchLibrary library;
        benchmark::DoNotOptimize(library.LoadDefaultLibrary());
    }
}
BENCHMARK(BM_BuiltInLibraryRead)->Unit(benchmark::kMillisecond);

void BM_GuitarChordDialogToFirstPaint(benchmark::State& state) {
    App();
    for (auto _ : state) {
        CGuchMainDlg dialog(-1, nullptr);
        dialog.Create(CGuchMainDlg::kTemplateId, nullptr);
        QWidget* window = dialog.GetSafeHwnd();
        window->show();
        CGuchCtrl& control = dialog.m_ctrlGuch;
        while (!control.HasPositions())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        dialog.DestroyWindow();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GuitarChordDialogToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_EditorRepaintDuringBarreDrag(benchmark::State& state) {
    App();
    CGuchEditDlg editor(IDS_GUCH_CHANGE_TITLE, nullptr, 0, nullptr);
    editor.m_guch.MxSetDefault();
    editor.m_guch.SetDefault();
    CGuchEditDlg::m_idMode = CGuchEditDlg::kIdBarreTool;
    editor.Create(CGuchEditDlg::kTemplateId, nullptr);
    QWidget* window = editor.GetSafeHwnd();
    window->show();
    while (!editor.m_guchCtrl.HasPositions())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QWidget* frame = editor.m_guchCtrl.GetSafeHwnd();
    auto inDialog = [&](int string) {
        const QPoint at =
            frame->mapTo(window, QPoint(editor.m_guchCtrl.m_anStringX[string],
                                        (editor.m_guchCtrl.m_anLineY[0] + editor.m_guchCtrl.m_anLineY[1]) / 2));
        return CPoint(at.x(), at.y());
    };
    editor.OnLButtonDown(0, inDialog(0));
    int string = 1;
    for (auto _ : state) {
        // Each move changes the barre's end, so each one repaints.
        editor.OnMouseMove(0, inDialog(string));
        frame->repaint();
        string = string == 5 ? 1 : string + 1;
    }
    editor.OnLButtonUp(0, inDialog(string));
    CGuchEditDlg::m_idMode = CGuchEditDlg::kIdFingerTool;
    editor.DestroyWindow();
}
BENCHMARK(BM_EditorRepaintDuringBarreDrag)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
