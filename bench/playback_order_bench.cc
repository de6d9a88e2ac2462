// Playback order of one part: bars in blocks of ten, each block a repeat whose second ending opens a nested
// repeat of three passes, under a D.S. al Coda that replays most of the part and leaves it at a To Coda.
// Run at two or more sizes: the time per played bar stays flat when the order is linear in the bars played.
#include <benchmark/benchmark.h>

#include "Source/Score/BarlineChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/PlaybackOrder.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/ScoreBuilder.h"

#include <memory>
#include <vector>

namespace {

using namespace nv;

class CBenchPart {
public:
    explicit CBenchPart(int bars) : m_Part(m_IDGen.GetNewID()) {
        m_Part.AssignScoreCreateManager(m_IDGen);
        nvtest::LayOutPart(m_Part, m_IDGen, {.rows = 0, .bars = bars, .numerator = 0});
        const std::vector<CBarlineChunk*> barlines = nvtest::BarlinesOf(*m_Part.GetSystemManager());
        // Each block of ten: |: 0 1 2 [1. 3 4 ][2. |: 5 6 :|(x3) ] 7 8 9
        for (int block = 0; block + 10 <= bars; block += 10) {
            barlines[block]->SetPropertyDirect(bpType, btRepeatStart);
            barlines[block + 3]->SetAltRepeatNumDirect(1);
            barlines[block + 5]->SetPropertyDirect(bpType, btRepeatEndStart);
            barlines[block + 5]->SetAltRepeatEndDirect(true);
            barlines[block + 5]->SetAltRepeatNumDirect(2);
            barlines[block + 5]->SetPropertyDirect(bpRepeatCount, 3);
            barlines[block + 7]->SetPropertyDirect(bpType, btRepeatEnd);
            barlines[block + 7]->SetAltRepeatEndDirect(true);
        }
        const int toCoda = bars * 4 / 10 / 10 * 10 + 9;
        const int coda = bars * 9 / 10 / 10 * 10 + 9;
        Jump(barlines[19], rtSegno);
        Jump(barlines[static_cast<size_t>(toCoda)], rtToCoda);
        Jump(barlines[static_cast<size_t>(coda)], rtDalSegnoAlCoda);
        Jump(barlines[static_cast<size_t>(coda)], rtCoda);
    }

    CPart* Part() { return &m_Part; }

private:
    void Jump(CBarlineChunk* barline, RepeatType kind) {
        (new CJumpChunk(m_IDGen.GetNewID(), kind))->InsertSelfToBarline(barline);
    }

    CScoreIdGenerator m_IDGen;
    CPart m_Part;
};

void BM_PlaybackOrder(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    CBenchPart part(bars);
    CPlaybackOrder order;
    for (auto _ : state) {
        CPlaybackOrderGenerator generator(part.Part());
        generator.Generate(order);
        benchmark::DoNotOptimize(order.GetSize());
    }
    state.counters["bars"] = bars;
    state.counters["played"] = order.GetSize();
    state.SetItemsProcessed(state.iterations() * order.GetSize());
}
BENCHMARK(BM_PlaybackOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
