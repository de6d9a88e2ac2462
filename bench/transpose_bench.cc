// Transposing the benchmark score (8 staff rows of music in every measure: chords with accidentals, beamed
// eighths, ties, rests, dynamics, changes of key, metre and clef) by key, from its keys two sharps up, closest, as
// one undo step over every measure, followed by the pages laid out again; and undoing that step with the pages
// laid out again. At 100 and 1,000 bars, to see how the cost grows. Each runs a fixed few times: the untimed half
// of every round costs as much as the timed one.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TransposeScore.h"
#include "Source/UI/Strings/StringIds.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

namespace {

using namespace nv;

constexpr int kRows = 8;

class Score : public IOperationDocument {
public:
    explicit Score(int bars) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        score.CreateScoreEmpty(&doc);
        manager = nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, bars));
        score.RearrangePages(nullptr);
        for (int b = 0; b < manager->GetNumOfSystems(); ++b)
            for (int r = 0; r < manager->GetNumOfStaffs(); ++r)
                all.AddMeasure(manager->GetSystemRef(static_cast<size_t>(b))->GetMeasureRef(static_cast<unsigned>(r)));
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    // As the Transpose command does it: one step, then the pages laid out again.
    bool Transpose() {
        CTransposeScore job(nullptr, &all, 0, 1, manager->GetNumOfSystems(), 0, 2, -1, -1, 1, 1, ttKey, 1, ctTreble, 0);
        op.BeginOperation(IDS_TRANSPOSE);
        job.SetupTranspose(&op, 2, tdClosest, CGuitarChordChunk::GCLAttachMode{});
        const int result = job.Transpose();
        op.FinishOperation();
        score.RearrangePages(nullptr);
        return result == 1 && undo.GetUndoStackLength() == 1;
    }
    void Undo() {
        undo.Undo();
        undo.RemoveRedoOperations();
        score.RearrangePages(nullptr);
    }

    nvtest::CTestScoreDocument doc;
    CScore score;
    CSystemManager* manager = nullptr;
    CSelection all;
    CUndoManager undo;
    CScoreOperator op{this, &undo, &doc.m_IDGen};
};

void BM_TransposeByKey(benchmark::State& state) {
    Score s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!s.Transpose()) {
            state.SkipWithError("the transposition made no single step");
            break;
        }
        state.PauseTiming();
        s.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TransposeByKey)->Arg(100)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_UndoTransposeByKey(benchmark::State& state) {
    Score s(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.Transpose()) {
            state.SkipWithError("the transposition made no single step");
            break;
        }
        state.ResumeTiming();
        s.Undo();
    }
}
BENCHMARK(BM_UndoTransposeByKey)->Arg(100)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
