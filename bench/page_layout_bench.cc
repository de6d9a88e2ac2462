// Page layout of whole scores: the page build of a part (bars broken into lines and pages, rows built, spanning
// symbols re-placed) over the 1,000-bar by 8-row music score of the score-file benchmarks and over a denser
// score of nine stems in every measure (as the measure benchmark has it); and the relayout that follows an edit
// of one note in bar 500 (the bar is re-spaced, then the part's pages are rebuilt, all of them or only those
// around the bar), for 100 and 1,000 bars.
#include <benchmark/benchmark.h>

#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

namespace {

using namespace nv;

constexpr int kBars = 1000;
constexpr int kRows = 8;
const ENF_DURATION kValues[] = {ENF_DURATION_EIGHTH,  ENF_DURATION_EIGHTH, ENF_DURATION_16TH,
                                ENF_DURATION_16TH,    ENF_DURATION_16TH,   ENF_DURATION_16TH,
                                ENF_DURATION_QUARTER, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH};

// Nine stems of one note in every measure.
void BuildDenseScore(CScore& score, int bars) {
    CScoreIdGenerator& ids = *score.GetIDGen();
    auto* part = new CPart(ids.GetNewID());
    part->AssignScoreCreateManager(&score);
    score.AddPart(part);
    nvtest::CPartLayout layout;
    layout.rows = kRows;
    layout.bars = bars;
    layout.lastBarline = btFinal;
    nvtest::LayOutPart(*part, ids, layout);
    for (CSystem* bar : part->GetSystemManager()->GetSystems())
        for (int r = 0; r < kRows; ++r) {
            CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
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
        }
}

class Score {
public:
    Score(bool dense, int bars) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        score.CreateScoreEmpty(&doc);
        if (dense)
            BuildDenseScore(score, bars);
        else
            nvtest::BuildMusicScore(score, kRows, bars);
        part = score.GetPart(0);
        part->RearrangePages(false);
    }
    nvtest::CTestScoreDocument doc;
    CScore score;
    CPart* part = nullptr;
};

void BM_RearrangePages(benchmark::State& state) {
    Score s(state.range(0) != 0, kBars);
    for (auto _ : state)
        s.part->RearrangePages(false);
    state.counters["pages"] = s.part->GetNumberOfPages();
}
BENCHMARK(BM_RearrangePages)->ArgName("dense")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One note of bar 500 (of the middle bar for shorter scores) gets another value, the bar is spaced again and
// the part's pages are rebuilt.
void BM_RelayoutAfterNoteEdit(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(true, bars);
    CSystem* bar = s.part->GetSystemManager()->GetSystemRef(static_cast<size_t>(std::min(500, bars / 2)));
    CMeasure* measure = bar->GetMeasureRef(0);
    auto* event = static_cast<CVerticalEventChunk*>(measure->GetChunks().front());
    CDurationChunk* stem = event->GetStem(0);
    bool eighth = true;
    for (auto _ : state) {
        stem->SetDurationDirect(eighth ? ENF_DURATION_16TH : ENF_DURATION_EIGHTH);
        eighth = !eighth;
        bar->Punctuate(nullptr);
        s.part->RearrangePages(false);
    }
}
BENCHMARK(BM_RelayoutAfterNoteEdit)->Arg(100)->Arg(kBars)->Unit(benchmark::kMillisecond);

// The same edit through the part's relayout after an edit in one bar: only the pages around the bar are built
// again.
void BM_LocalRelayoutAfterNoteEdit(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    Score s(true, bars);
    CSystem* bar = s.part->GetSystemManager()->GetSystemRef(static_cast<size_t>(std::min(500, bars / 2)));
    CMeasure* measure = bar->GetMeasureRef(0);
    auto* event = static_cast<CVerticalEventChunk*>(measure->GetChunks().front());
    CDurationChunk* stem = event->GetStem(0);
    bool eighth = true;
    for (auto _ : state) {
        stem->SetDurationDirect(eighth ? ENF_DURATION_16TH : ENF_DURATION_EIGHTH);
        eighth = !eighth;
        bar->Punctuate(nullptr);
        s.part->RearrangePagesAfterEdit(bar);
    }
}
BENCHMARK(BM_LocalRelayoutAfterNoteEdit)->Arg(100)->Arg(kBars)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
