// The whole-score commands on the benchmark score of 1,000 bars x 8 staff rows of music (chords with accidentals,
// beamed eighths, ties, rests, dynamics, changes of key, metre and clef), each as the editing context runs it after
// its dialog's OK: Format Score with all five boxes, Format Score with only "Set num of measures per system", and
// Zivad Erido with every option; each is one undo step, undone untimed after every round. And the task window
// from its command to its first paint.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/TaskDlg.h"
#include "base/logging.h"
#include "tests/support/QuietScoreView.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <functional>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;

// The format and unify dialogs confirmed with the benchmark's choices; every other dialog answers Cancel.
class BenchAnswers : public nvtest::CScoreDialogsDouble {
public:
    BenchAnswers() {
        ok = false;
        result = IDCANCEL;
        guitarChordResult = IDCANCEL;
    }
    int RunUnifyScoreDialog(int& dontLaunch, CPart::UnifyScoreOptions& options) override {
        CScoreDialogsDouble::RunUnifyScoreDialog(dontLaunch, options);
        return IDOK;
    }
};

class Score : public IOperationDocument {
public:
    Score() {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, kBars));
        score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&score, &op, &view);
        context->SetZoom(100);
        context->CheckLayout();
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    bool OneStep() const { return undo.GetUndoStackLength() == 1; }
    void Undo() {
        undo.Undo();
        undo.RemoveRedoOperations();
        score.RearrangePages(nullptr);
        context->CheckLayout();
    }

    nvtest::CTestScoreDocument doc;
    CScore score;
    CUndoManager undo;
    CScoreOperator op{this, &undo, &doc.m_IDGen};
    nvtest::CQuietScoreView view;
    std::unique_ptr<CScoreContext> context;
};

void RunRounds(benchmark::State& state, Score& s, const std::function<void()>& command) {
    for (auto _ : state) {
        command();
        if (!s.OneStep()) {
            state.SkipWithError("the command made no single step");
            break;
        }
        state.PauseTiming();
        s.Undo();
        state.ResumeTiming();
    }
}

void BM_FormatScoreAllBoxes(benchmark::State& state) {
    Score s;
    BenchAnswers dialogs;
    dialogs.answerFormat = [](CFormatScoreValues& v) {
        v.m_bScale = 1;
        v.m_nScale = 90;
        v.m_bMeasures = 1;
        v.m_nMeasures = 4;
        v.m_bIndents = 1;
        v.m_dIndent = 0.5;
        v.m_bSpacing = 1;
        v.m_bPunctuation = 1;
    };
    RunRounds(state, s, [&] { s.context->FormatScore(false); });
}
BENCHMARK(BM_FormatScoreAllBoxes)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FormatScoreMeasuresPerSystem(benchmark::State& state) {
    Score s;
    BenchAnswers dialogs;
    dialogs.answerFormat = [](CFormatScoreValues& v) {
        v.m_bMeasures = 1;
        v.m_nMeasures = 2;
    };
    RunRounds(state, s, [&] { s.context->FormatScore(false); });
}
BENCHMARK(BM_FormatScoreMeasuresPerSystem)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ZivadEridoEveryOption(benchmark::State& state) {
    Score s;
    BenchAnswers dialogs;
    dialogs.answerUnify = [](int&, CPart::UnifyScoreOptions& o) {
        o.keySignatures = 1;
        o.timeSignatures = 1;
        o.clefs = 1;
        o.spacing = 1;
        o.keysFromFirstMeasure = 1;
        o.unused = 1;
        o.clefMode = 1;
    };
    RunRounds(state, s, [&] { s.context->UnifyScore(); });
}
BENCHMARK(BM_ZivadEridoEveryOption)->Iterations(3)->Unit(benchmark::kMillisecond);

// Closes the task window at its first paint and reads the time since the command started.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            elapsed = clock.nsecsElapsed();
            QTimer::singleShot(0, [] { CTaskDlg::CloseTaskDlg(); });
        }
        return QObject::eventFilter(watched, event);
    }
    QElapsedTimer clock;
    bool painted = false;
    qint64 elapsed = 0;
};

// A task window that starts the watch's filter before it is first shown.
class WatchedTaskDlg : public CTaskDlg {
public:
    explicit WatchedTaskDlg(FirstPaint& watch) : CTaskDlg(nullptr), m_watch(watch) {}
    bool OnInitDialog() override {
        const bool result = CTaskDlg::OnInitDialog();
        if (NVQtDialog* window = GetQtDialog())
            window->installEventFilter(&m_watch);
        return result;
    }

private:
    FirstPaint& m_watch;
};

void BM_TaskWindowToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        FirstPaint watch;
        watch.clock.start();
        WatchedTaskDlg dialog(watch);
        dialog.DoModal();
        state.SetIterationTime(static_cast<double>(watch.elapsed) / 1e9);
        if (!watch.painted) {
            state.SkipWithError("the task window was never painted");
            break;
        }
    }
}
BENCHMARK(BM_TaskWindowToFirstPaint)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
