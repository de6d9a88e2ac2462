// The chord organiser over every vertical event of the dense benchmark score (1,000 bars by 8 staff rows of the
// shared score builder's music: chords with accidentals, beamed eighths, quarters and rests, two voices where the
// builder writes them), as a measure's recalculation of all its events runs it after an edit of the whole score.
//   BM_OrganizeAllEvents: one pass over every event; events_per_pass counts them. Target: under 20 ms a pass.
#include <benchmark/benchmark.h>

#include "Source/Score/Measure.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/VerticalEventOrganizer.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <vector>

namespace {

using namespace nv;

constexpr int kBars = 1000;
constexpr int kRows = 8;

std::vector<CVerticalEventChunk*> AllEvents(CSystemManager* manager) {
    std::vector<CVerticalEventChunk*> events;
    for (CSystem* bar : manager->GetSystems())
        for (int r = 0; r < kRows; ++r)
            for (CMeasureChunk* chunk : bar->GetMeasureRef(static_cast<unsigned>(r))->GetChunks())
                if (chunk->GetTag() == CVerticalEventChunk::kTag)
                    events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    return events;
}

void BM_OrganizeAllEvents(benchmark::State& state) {
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    nvtest::CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    CSystemManager* manager = nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, kBars));
    const std::vector<CVerticalEventChunk*> events = AllEvents(manager);
    for (auto _ : state)
        for (CVerticalEventChunk* event : events)
            CVerticalEventOrganizer(event).Organize();
    state.counters["events_per_pass"] = static_cast<double>(events.size());
}
BENCHMARK(BM_OrganizeAllEvents)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
