// Score-model edits over the benchmark score of 1,000 bars and 8 staff rows (music in every measure: chords with
// accidentals, beamed eighths, ties, rests, dynamics, changes of key, metre and clef):
// - inserting an empty part before index 4 as one undo step, then undoing and redoing that step; over the score
//   as one part (index 4 then means after the last part) and over the same music split into 8 parts of 125 bars,
//   where the new part goes into the middle;
// - hiding every stem of one staff row, through all its bars, as one undo step.
// Each runs a fixed 20 times: the untimed half of every round (the step undone or made again) costs as much as
// the timed one, and a round of microseconds would otherwise be repeated for minutes.
#include <benchmark/benchmark.h>

#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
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

#include <vector>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;
constexpr int kInsertIndex = 4;

class Score : public IOperationDocument {
public:
    // The benchmark music in `parts` parts of kBars / parts bars each.
    explicit Score(int parts) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        score.CreateScoreEmpty(&doc);
        for (int i = 0; i < parts; ++i)
            managers.push_back(nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, kBars / parts)));
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    nvtest::CTestScoreDocument doc;
    CScore score;
    std::vector<CSystemManager*> managers;
    CUndoManager undo;
    CScoreOperator op{this, &undo, &doc.m_IDGen};
};

// A wrong count ends the benchmark with an error (the caller leaves its loop).
bool CheckParts(benchmark::State& state, const Score& s, int expected) {
    if (s.score.GetNumOfParts() == expected)
        return true;
    state.SkipWithError("unexpected part count");
    return false;
}

void BM_InsertPart(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    Score s(parts);
    for (auto _ : state) {
        s.score.InsertPart(&s.op, kInsertIndex);
        state.PauseTiming();
        if (!CheckParts(state, s, parts + 1))
            break;
        s.undo.Undo();
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertPart)->Arg(1)->Arg(8)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_UndoInsertPart(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    Score s(parts);
    for (auto _ : state) {
        state.PauseTiming();
        s.score.InsertPart(&s.op, kInsertIndex);
        state.ResumeTiming();
        s.undo.Undo();
        state.PauseTiming();
        if (!CheckParts(state, s, parts))
            break;
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoInsertPart)->Arg(1)->Arg(8)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_RedoInsertPart(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    Score s(parts);
    s.score.InsertPart(&s.op, kInsertIndex);
    s.undo.Undo();
    for (auto _ : state) {
        s.undo.Redo();
        state.PauseTiming();
        if (!CheckParts(state, s, parts + 1))
            break;
        s.undo.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RedoInsertPart)->Arg(1)->Arg(8)->Iterations(20)->Unit(benchmark::kMillisecond);

// Every stem and rest of the row, bar by bar.
std::vector<CDurationChunk*> ChunksOfRow(CSystemManager& manager, unsigned row) {
    std::vector<CDurationChunk*> chunks;
    for (int bar = 0; bar < manager.GetNumOfSystems(); ++bar) {
        CMeasure* measure = manager.GetSystemRef(static_cast<size_t>(bar))->GetMeasureRef(row);
        for (CMeasureChunk* c = measure->GetFirstChunk(CVerticalEventChunk::kTag); c;
             c = measure->GetNextChunk(c, CVerticalEventChunk::kTag))
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                if (CDurationChunk* chunk = static_cast<CVerticalEventChunk*>(c)->GetStem(slot))
                    if (chunk->GetTag() == CStemChunk::kTag)
                        chunks.push_back(chunk);
    }
    return chunks;
}

// The stems of row 3, hidden as one step and shown again by its undo (untimed).
void BM_HideRowStems(benchmark::State& state) {
    Score s(1);
    const std::vector<CDurationChunk*> stems = ChunksOfRow(*s.managers.front(), 3);
    for (auto _ : state) {
        s.op.BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
        for (CDurationChunk* stem : stems)
            stem->SetHidden(&s.op, true);
        s.op.FinishOperation();
        state.PauseTiming();
        if (!stems.front()->IsHidden() || !stems.back()->IsHidden()) {
            state.SkipWithError("a stem stayed visible");
            break;
        }
        s.undo.Undo();
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
    state.counters["stems"] = static_cast<double>(stems.size());
}
BENCHMARK(BM_HideRowStems)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
