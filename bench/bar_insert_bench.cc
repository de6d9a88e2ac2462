// Inserting 100 bars into the middle of a part as one undo step, then undoing and redoing that step, over a part
// of 8 staff rows and 1,000 bars and, to show that the cost per inserted bar does not grow with the part, over
// one of 100 bars. Every measure holds music: a chord of three notes with an accidental, two beamed eighths, a
// quarter rest and a quarter note, under a 4/4 time signature.
#include <benchmark/benchmark.h>

#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <initializer_list>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kInserted = 100;

class Score : public IOperationDocument {
public:
    explicit Score(int bars) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        score.CreateScoreEmpty(&doc);
        manager = nvtest::BuildMusicScore(score, kRows, bars);
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    // One undo step: kInserted new bars, each at the middle of the part.
    void InsertBars() {
        op.BeginOperation(IDS_PASTE);
        for (int i = 0; i < kInserted; ++i)
            manager->InsertNewSystem(&op, static_cast<size_t>(manager->GetNumOfSystems() / 2), true);
        op.FinishOperation();
    }

    nvtest::CTestScoreDocument doc;
    CScore score;
    CSystemManager* manager = nullptr;
    CUndoManager undo;
    CScoreOperator op{this, &undo, &doc.m_IDGen};
};

// Seconds per bar that the step inserts or removes: the figure that must not grow with the part's length.
void CountPerBar(benchmark::State& state) {
    state.counters["per bar"] =
        benchmark::Counter(kInserted, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Check(benchmark::State& state, const Score& s, int expected) {
    if (s.manager->GetNumOfSystems() != expected)
        state.SkipWithError("unexpected bar count");
}

void BM_InsertBars(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(bars);
    for (auto _ : state) {
        s.InsertBars();
        state.PauseTiming();
        Check(state, s, bars + kInserted);
        s.undo.Undo();
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
    CountPerBar(state);
}
BENCHMARK(BM_InsertBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_UndoInsertBars(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(bars);
    for (auto _ : state) {
        state.PauseTiming();
        s.InsertBars();
        state.ResumeTiming();
        s.undo.Undo();
        state.PauseTiming();
        Check(state, s, bars);
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
    CountPerBar(state);
}
BENCHMARK(BM_UndoInsertBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RedoInsertBars(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(bars);
    s.InsertBars();
    s.undo.Undo();
    for (auto _ : state) {
        s.undo.Redo();
        state.PauseTiming();
        Check(state, s, bars + kInserted);
        s.undo.Undo();
        state.ResumeTiming();
    }
    CountPerBar(state);
}
BENCHMARK(BM_RedoInsertBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
