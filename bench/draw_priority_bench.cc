// The draw order of recognised chords: every vertical event of the 1,000-bar x 8-row score of music orders its
// chunks by the left edges that recognition gave their note heads.
#include <benchmark/benchmark.h>

#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <vector>

namespace {

// The score's events, each note given a recognised rectangle: chords of one event from right to left, so that
// the order differs from the slots'.
std::vector<nv::CVerticalEventChunk*> RecognisedEvents(nv::CSystemManager* manager) {
    std::vector<nv::CVerticalEventChunk*> events;
    int x = 0;
    for (int s = 0; s < manager->GetNumOfStaffs(); ++s) {
        nv::CStaff* staff = manager->GetStaffRef(s);
        for (int m = 0; m < staff->GetNumOfMeasures(); ++m) {
            nv::CMeasure* measure = staff->GetMeasureRef(m);
            for (nv::CMeasureChunk* chunk = measure->GetFirstChunk(nv::CVerticalEventChunk::kTag); chunk;
                 chunk = measure->GetNextChunk(chunk, nv::CVerticalEventChunk::kTag)) {
                auto* event = static_cast<nv::CVerticalEventChunk*>(chunk);
                x += 100;
                for (int slot = 0; slot < nv::CVerticalEventChunk::kNumSlots; ++slot)
                    if (auto* stem = dynamic_cast<nv::CStemChunk*>(event->GetStem(slot)))
                        for (nv::CNoteChunk* note : stem->GetNotes())
                            note->SetRecogRect(nv::CRecogRect(0, nv::CRect(x - 10 * slot, 0, x - 10 * slot + 9, 8)));
                events.push_back(event);
            }
        }
    }
    return events;
}

void BM_DrawPriorityByRecognition(benchmark::State& state) {
    nvtest::CTestScoreDocument doc;
    nv::CScore score;
    score.CreateScoreEmpty(&doc);
    nv::CSystemManager* manager = nvtest::BuildMusicScore(score, 8, static_cast<int>(state.range(0)));
    const std::vector<nv::CVerticalEventChunk*> events = RecognisedEvents(manager);
    for (auto _ : state) {
        for (nv::CVerticalEventChunk* event : events)
            event->SetupDravingPriorityByRecognition();
        benchmark::ClobberMemory();
    }
    state.counters["events"] = static_cast<double>(events.size());
}
BENCHMARK(BM_DrawPriorityByRecognition)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
