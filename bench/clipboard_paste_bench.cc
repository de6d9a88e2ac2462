// 100 bars of an 8-row part copied to the score clipboard, then pasted as new bars into the middle of the part as
// one undo step "Paste", that step undone and redone; over a part of 1,000 bars and, to show that the cost does
// not grow with the part, over one of 100 bars. The music is the benchmarks' own: chords with accidentals, beamed
// eighths, ties, key, metre and clef changes in every row.
#include <benchmark/benchmark.h>

#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Clipboard.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kCopied = 100;

QApplication& App() {
    static int argc = 1;
    static char name[] = "clipboard_paste_bench";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process, as the other benchmarks of the user interface leave theirs.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class Score : public IOperationDocument {
public:
    explicit Score(int bars) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        App();
        score.CreateScoreEmpty(&doc);
        manager = nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, bars));
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    // The first kCopied bars selected, as a drag over them leaves them, and copied.
    bool Copy() {
        for (int bar = 0; bar < manager->GetNumOfSystems(); ++bar) {
            CSystem* system = manager->GetSystemRef(static_cast<size_t>(bar));
            for (int row = 0; row < system->GetNumOfMeasures(); ++row) {
                CMeasure* m = system->GetMeasureRef(static_cast<unsigned>(row));
                if (bar < kCopied)
                    m->SelectMeasure();
                else
                    m->UnselectMeasure();
            }
        }
        return clipboard.CopySelected(manager->GetPart()) &&
               clipboard.GetPart()->GetSystemManager()->GetNumOfSystems() == kCopied;
    }
    // One undo step: the copy inserted before the middle bar.
    void Paste() {
        clipboard.GetData().m_bInsert = true;
        clipboard.Paste(manager, static_cast<unsigned long>(manager->GetNumOfSystems() / 2), &op, false);
    }

    nvtest::CTestScoreDocument doc;
    CScore score;
    CSystemManager* manager = nullptr;
    CUndoManager undo;
    CScoreOperator op{this, &undo, &doc.m_IDGen};
    CClipboard clipboard;
};

void Check(benchmark::State& state, const Score& s, int expected) {
    if (s.manager->GetNumOfSystems() != expected)
        state.SkipWithError("unexpected bar count");
}

void BM_CopyBars(benchmark::State& state) {
    Score s(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!s.Copy())
            state.SkipWithError("the copy does not hold the selected bars");
}
BENCHMARK(BM_CopyBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PasteBars(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(bars);
    if (!s.Copy())
        state.SkipWithError("the copy does not hold the selected bars");
    for (auto _ : state) {
        s.Paste();
        state.PauseTiming();
        Check(state, s, bars + kCopied);
        s.undo.Undo();
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_UndoPasteBars(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(bars);
    if (!s.Copy())
        state.SkipWithError("the copy does not hold the selected bars");
    for (auto _ : state) {
        state.PauseTiming();
        s.Paste();
        state.ResumeTiming();
        s.undo.Undo();
        state.PauseTiming();
        Check(state, s, bars);
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoPasteBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RedoPasteBars(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(bars);
    if (!s.Copy())
        state.SkipWithError("the copy does not hold the selected bars");
    s.Paste();
    s.undo.Undo();
    for (auto _ : state) {
        s.undo.Redo();
        state.PauseTiming();
        Check(state, s, bars + kCopied);
        s.undo.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RedoPasteBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
