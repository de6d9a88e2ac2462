// Filling MIDI measures with notes that arrive in no particular order, as a file or a conversion hands them over:
// 100,000 notes into a track of 1,000 bars, and the same notes at 10 and at 1,000 notes a measure, to compare the
// cost of one insertion in thin and in crowded measures. Every note brings its end event, so a measure holds two
// events per note.
#include <benchmark/benchmark.h>

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace nv;

struct CNoteSpec {
    long time; // absolute
    int pitch;
    long length;
};

// Notes spread over the bars in random order: chords and runs of every length within a bar.
std::vector<CNoteSpec> RandomNotes(int count, long totalTicks, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<CNoteSpec> notes(static_cast<size_t>(count));
    for (CNoteSpec& n : notes) {
        n.time = static_cast<long>(random() % static_cast<unsigned long>(totalTicks));
        n.pitch = 36 + static_cast<int>(random() % 48);
        n.length = 10 + static_cast<long>(random() % 200);
    }
    return notes;
}

struct CBenchTrack {
    explicit CBenchTrack(int bars) {
        m_pPart = m_Midi.InsertNewPart(0);
        m_pTrack = new CMidiTrack(1, m_pPart, false);
        m_pPart->AppendTrack(m_pTrack);
        for (int i = 0; i < bars; ++i)
            m_pPart->AppendNewSystem(true);
    }
    // Into the measure of the note's bar, at its time in that bar.
    void Insert(const CNoteSpec& spec, unsigned id) {
        CMidiMeasure* measure = m_pTrack->GetMeasureForTime(spec.time, false);
        const long relative = spec.time - measure->GetSystem()->GetStartTime();
        measure->InsertEvent(new CMidiNote(id, spec.pitch, 90, relative, spec.length));
    }
    // Every measure in the order a stable sort gives, every note followed somewhere by its own end event.
    bool InOrder() const {
        for (CMidiMeasure* m = m_pTrack->GetFirstMeasure(); m; m = m->GetNextMeasure()) {
            const std::vector<CMidiTrackEvent*>& events = m->GetEvents();
            if (!std::is_sorted(events.begin(), events.end(), MidiTrackEventComparerSameSystem))
                return false;
            for (size_t i = 0; i < events.size(); ++i)
                if (auto* note = dynamic_cast<CMidiNote*>(events[i]))
                    if (!note->GetEnd() ||
                        std::find(events.begin() + static_cast<long>(i), events.end(), note->GetEnd()) == events.end())
                        return false;
        }
        return true;
    }

    CMidi m_Midi;
    CMidiPart* m_pPart = nullptr;
    CMidiTrack* m_pTrack = nullptr;
};

// Inserts the notes and reads every measure once, so that the time includes putting every event in its place.
void Fill(CBenchTrack& track, const std::vector<CNoteSpec>& notes) {
    unsigned id = 1;
    for (const CNoteSpec& n : notes)
        track.Insert(n, id++);
    size_t events = 0;
    for (CMidiMeasure* m = track.m_pTrack->GetFirstMeasure(); m; m = m->GetNextMeasure())
        events += m->GetEvents().size();
    benchmark::DoNotOptimize(events);
}

// notes in random order into a track of bars bars.
void RunFill(benchmark::State& state, int notesCount, int bars) {
    for (auto _ : state) {
        state.PauseTiming();
        auto track = std::make_unique<CBenchTrack>(bars);
        const std::vector<CNoteSpec> notes = RandomNotes(notesCount, track->m_pPart->GetTotalTicks(), 61);
        state.ResumeTiming();
        Fill(*track, notes);
        state.PauseTiming();
        if (!track->InOrder())
            state.SkipWithError("a measure is out of order");
        track.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * notesCount);
}

void BM_HundredThousandNotesRandomOrderIntoThousandBars(benchmark::State& state) {
    RunFill(state, 100000, 1000);
}
BENCHMARK(BM_HundredThousandNotesRandomOrderIntoThousandBars)->Unit(benchmark::kMillisecond);

// The same 100,000 notes at 10 or 1,000 notes a measure (10,000 or 100 bars): the time per insertion, which is
// the items-per-second counter turned round, stays the same whatever the measures already hold.
void BM_HundredThousandNotesAtNotesPerMeasure(benchmark::State& state) {
    const int perMeasure = static_cast<int>(state.range(0));
    RunFill(state, 100000, 100000 / perMeasure);
}
BENCHMARK(BM_HundredThousandNotesAtNotesPerMeasure)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
