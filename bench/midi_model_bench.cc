// The MIDI model's time addressing on a part of 1,000 bars whose metre changes as long pieces do (4/4, a run of
// 3/4, a bar of 6/8, a multi-measure rest now and then): a million system lookups by time, and the time texts of
// every beat turned into text and back.
#include <benchmark/benchmark.h>

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <memory>
#include <random>
#include <vector>

namespace {

using namespace nv;

constexpr int kBars = 1000;

struct CBenchModel {
    CBenchModel() {
        CMidiPart* part = midi.InsertNewPart(0);
        for (int t = 1; t <= 4; ++t)
            part->AppendTrack(new CMidiTrack(static_cast<unsigned>(t), part, false));
        for (int i = 0; i < kBars; ++i)
            part->AppendNewSystem(true);
        for (int i = 0; i < kBars; i += 40) {
            part->GetSystem(static_cast<unsigned>(i + 16))->SetSignature(3, 4, 24, 8);
            part->GetSystem(static_cast<unsigned>(i + 24))->SetSignature(6, 8, 24, 8);
            part->GetSystem(static_cast<unsigned>(i + 25))->SetSignature(4, 4, 24, 8);
            part->GetSystem(static_cast<unsigned>(i + 32))->SetMultiRest(4);
        }
        m_pPart = part;
    }
    // The answer of a walk over the systems from the first, as the lookup was once made.
    CMidiSystem* Walk(long t, bool endInclusive) const {
        const long e = endInclusive ? 1 : 0;
        CMidiSystem* found = m_pPart->GetFirstSystem();
        for (CMidiSystem* s = found; s; s = s->GetNextSystem())
            if (s->GetStartTime() + e <= t)
                found = s;
        return found;
    }

    CMidi midi;
    CMidiPart* m_pPart = nullptr;
};

void BM_SystemForTimeMillionLookups(benchmark::State& state) {
    CBenchModel model;
    const long total = model.m_pPart->GetTotalTicks();
    std::mt19937 random(59);
    std::vector<long> times(1000000);
    for (long& t : times)
        t = static_cast<long>(random() % static_cast<unsigned long>(total + 2)) - 1;
    // The same answers as the walk, at every start and around it.
    for (CMidiSystem* s = model.m_pPart->GetFirstSystem(); s; s = s->GetNextSystem())
        for (long t : {s->GetStartTime() - 1, s->GetStartTime(), s->GetStartTime() + 1})
            for (bool end : {false, true})
                if (model.m_pPart->GetSystemForTime(t, end) != model.Walk(t, end)) {
                    state.SkipWithError("a lookup differs from the walk");
                    return;
                }
    for (auto _ : state) {
        long sum = 0;
        bool end = false;
        for (long t : times) {
            sum += model.m_pPart->GetSystemForTime(t, end)->GetPosition();
            end = !end;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lookups"] = static_cast<double>(times.size());
    state.counters["total_ticks"] = static_cast<double>(total);
}
BENCHMARK(BM_SystemForTimeMillionLookups)->Unit(benchmark::kMillisecond);

// Every beat of the part: its time as text, and the text back to the time.
void BM_TimeTextsOfEveryBeat(benchmark::State& state) {
    CBenchModel model;
    std::vector<long> beats;
    for (CMidiSystem* s = model.m_pPart->GetFirstSystem(); s; s = s->GetNextSystem())
        for (long t = s->GetStartTime(); t < s->GetEndTime(); t += s->GetBeatDuration())
            beats.push_back(t);
    for (auto _ : state) {
        long wrong = 0;
        for (long t : beats) {
            const CString text = model.midi.GetStringForTime(t);
            wrong += model.midi.GetTimeForString(text) != t;
        }
        if (wrong) {
            state.SkipWithError("a time text does not read back");
            return;
        }
    }
    state.counters["beats"] = static_cast<double>(beats.size());
}
BENCHMARK(BM_TimeTextsOfEveryBeat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
