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
#include "base/logging.h"
#include "bench/BenchScore.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <initializer_list>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kInserted = 100;
// Undo-step name of the edit.
constexpr unsigned kStep = 44093;

void AddStem(CScoreIdGenerator& ids, CMeasure* measure, int position, ENF_DURATION value,
             std::initializer_list<int> steps, unsigned char accidental) {
    auto* event = new CVerticalEventChunk(ids.GetNewID());
    event->SetLogicalPos(position);
    measure->InsertChunk(event);
    auto* stem = new CStemChunk(ids.GetNewID(), value, 0);
    stem->SetVoice(0);
    stem->InsertSelfToVE(event);
    for (int step : steps) {
        auto* note = static_cast<CNoteChunk*>(stem->CreateNote(ids.GetNewID()));
        note->ChangePitchDirect(staffpitch::kThisStaff | (0x8000 + step), true);
        note->SetAccidentalDirect(accidental);
        accidental = 0;
    }
}

void FillWithMusic(CScoreIdGenerator& ids, CMeasure* measure) {
    AddStem(ids, measure, 0, ENF_DURATION_QUARTER, {0, 2, 4}, 0x80);
    AddStem(ids, measure, 8192, ENF_DURATION_EIGHTH, {5}, 0);
    AddStem(ids, measure, 12288, ENF_DURATION_EIGHTH, {6}, 0x20);
    auto* rest = new CVerticalEventChunk(ids.GetNewID());
    rest->SetLogicalPos(16384);
    measure->InsertChunk(rest);
    int slot = 0;
    rest->InsertStem(new CRestChunk(ids.GetNewID(), ENF_DURATION_QUARTER, 0), slot);
    AddStem(ids, measure, 24576, ENF_DURATION_QUARTER, {3}, 0);
}

class Score : public IOperationDocument {
public:
    explicit Score(int bars) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        score.CreateScoreEmpty(&doc);
        manager = nvbench::BuildScore(score, bars, kRows, FillWithMusic);
        manager->SetupClefsAndSignatures();
        manager->SetupTimePositions();
        for (CSystem* bar : manager->GetSystems())
            for (int r = 0; r < kRows; ++r)
                bar->GetMeasureRef(static_cast<unsigned>(r))->AutoBeamStems(nullptr);
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    // One undo step: kInserted new bars, each at the middle of the part.
    void InsertBars() {
        op.BeginOperation(kStep);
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
    state.counters["bars inserted"] = kInserted;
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
    state.counters["bars removed"] = kInserted;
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
    state.counters["bars inserted"] = kInserted;
}
BENCHMARK(BM_RedoInsertBars)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
