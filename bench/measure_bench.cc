// Measure semantics over a whole score of 1,000 bars by 8 staff rows in 4/4, every measure holding eight stems
// of one voice (two eighths, four sixteenths, a quarter, two eighths: three beams when beamed): the time
// positions of every measure, automatic beaming of every measure (the beams of the previous pass removed and
// made again), and both in a row as an edit of the whole score would run them.
#include <benchmark/benchmark.h>

#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "base/logging.h"
#include "bench/BenchScore.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <vector>

namespace {

using namespace nv;

constexpr int kBars = 1000;
constexpr int kRows = 8;
const ENF_DURATION kValues[] = {ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH,  ENF_DURATION_16TH,
                                ENF_DURATION_16TH,   ENF_DURATION_16TH,    ENF_DURATION_16TH,
                                ENF_DURATION_QUARTER, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH};
constexpr int kBeamsPerMeasure = 3;

CSystemManager* BuildScore(CScore& score) {
    return nvbench::BuildScore(score, kBars, kRows, [](CScoreIdGenerator& ids, CMeasure* measure) {
        int position = 0;
        for (ENF_DURATION value : kValues) {
            auto* event = new CVerticalEventChunk(ids.GetNewID());
            event->SetLogicalPos(position);
            position += 32768 / 10;
            measure->InsertChunk(event);
            auto* stem = new CStemChunk(ids.GetNewID(), value, 0);
            stem->SetVoice(0);
            stem->InsertSelfToVE(event);
            stem->CreateNote(ids.GetNewID());
        }
    });
}

void AutoBeamEveryMeasure(CSystemManager* manager) {
    for (CSystem* bar : manager->GetSystems())
        for (int r = 0; r < kRows; ++r)
            bar->GetMeasureRef(static_cast<unsigned>(r))->RegenerateAutoBeams(nullptr);
}

size_t CountBeams(CSystemManager* manager) {
    size_t beams = 0;
    for (int r = 0; r < kRows; ++r)
        beams += manager->GetStaffRef(r)->GetLongChunks().size();
    return beams;
}

class Score {
public:
    Score() {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        score.CreateScoreEmpty(&doc);
        manager = BuildScore(score);
    }
    nvtest::CTestScoreDocument doc;
    CScore score;
    CSystemManager* manager = nullptr;
};

void BM_TimePositions(benchmark::State& state) {
    Score s;
    for (auto _ : state)
        s.manager->SetupTimePositions();
    state.counters["measures"] = kBars * kRows;
}
BENCHMARK(BM_TimePositions)->Unit(benchmark::kMillisecond);

void BM_AutoBeaming(benchmark::State& state) {
    Score s;
    s.manager->SetupTimePositions();
    for (auto _ : state)
        AutoBeamEveryMeasure(s.manager);
    if (CountBeams(s.manager) != static_cast<size_t>(kBars * kRows * kBeamsPerMeasure))
        state.SkipWithError("unexpected beam count");
    state.counters["beams"] = static_cast<double>(CountBeams(s.manager));
}
BENCHMARK(BM_AutoBeaming)->Unit(benchmark::kMillisecond);

void BM_TimePositionsAndBeaming(benchmark::State& state) {
    Score s;
    for (auto _ : state) {
        s.manager->SetupTimePositions();
        AutoBeamEveryMeasure(s.manager);
    }
    state.counters["beams"] = static_cast<double>(CountBeams(s.manager));
}
BENCHMARK(BM_TimePositionsAndBeaming)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
