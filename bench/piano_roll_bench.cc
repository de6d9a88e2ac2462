// The piano roll on the first staff's track of the benchmark score (1,000 bars of 8 rows, as the score's MIDI
// rendering), at 1600 x 1000: painting with bar 1 and with bar 900 at the left edge, which must cost the same
// because drawing walks only what is visible (target under 16 ms each); a note dragged a beat later and a tone up
// from its press to the roll repainted, the notation's conversion of the change included (target under 50 ms); and
// a play-time hint, painting aside (target under 0.5 ms). The drag lays out the part's pages from the dragged bar
// on, so a drag in bar 1 lays out the whole part.
//
// Run: QT_QPA_PLATFORM=offscreen build/.../piano_roll_bench
#include <benchmark/benchmark.h>

#include "bench/MidiViewBench.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Operations/Operation.h"
#include "Source/Score/Score.h"

#include <vector>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;

// The roll on the benchmark score, editing through the document's operator over an undo list.
struct CBenchRoll : nvbench::CBenchMidiView<CMidiPianoRoll, 1600, 1000, nvbench::CBenchMidiEditDocument> {
    CBenchRoll() : CBenchMidiView(kRows, kBars) {}
};

void BM_PianoRollPaint(benchmark::State& state) {
    CBenchRoll bench;
    if (!bench.view->GetDisplayedTrack() || bench.view->GetLines().empty()) {
        state.SkipWithError("the score did not convert");
        return;
    }
    bench.ShowBar(state.range(0));
    for (auto _ : state) {
        bench.Paint();
        benchmark::ClobberMemory();
    }
    state.counters["scroll_x"] = bench.view->GetScrollPosition().x;
    state.counters["measures"] = static_cast<double>(bench.view->GetLines()[0].size());
}
BENCHMARK(BM_PianoRollPaint)->Arg(1)->Arg(900)->Unit(benchmark::kMillisecond);

// The first note of the bar on the shown track.
CMidiNote* FirstNoteOfBar(CMidiTrack* track, int bar) {
    CMidiMeasure* measure = track->GetMeasureAtPos(bar);
    CMidiNote* first = nullptr;
    for (CMidiTrackEvent* event : measure ? measure->GetEvents() : std::vector<CMidiTrackEvent*>{})
        if (auto* note = dynamic_cast<CMidiNote*>(event); note && (!first || note->GetTime() < first->GetTime()))
            first = note;
    return first;
}

void BM_PianoRollNoteDrag(benchmark::State& state) {
    CBenchRoll bench;
    CMidiTrack* track = bench.view->GetDisplayedTrack();
    const int bar = static_cast<int>(state.range(0)) - 1;
    if (!track || !FirstNoteOfBar(track, bar)) {
        state.SkipWithError("no note to drag");
        return;
    }
    bench.ShowBar(bar + 1);
    bench.view->OnNoteSnap(22406);
    const long beat = bench.midi.GetDivision();
    bool later = true;
    for (auto _ : state) {
        state.PauseTiming();
        CMidiNote* note = FirstNoteOfBar(track, bar);
        const long start = note->GetAbsDisplayTime();
        const long length = note->GetTotalDuration(MidiTimeDisplay);
        const int pitch = note->GetPitch();
        const long to = later ? start + beat : start - beat;
        const int toPitch = later ? pitch + 2 : pitch - 2;
        const CPoint press = bench.view->LogicToScreen(
            CPoint(static_cast<int>(start + length / 2), CMidiPianoRoll::GetLogicYPosForPitch(pitch) + 128));
        const CPoint release = bench.view->LogicToScreen(
            CPoint(static_cast<int>(to + length / 2), CMidiPianoRoll::GetLogicYPosForPitch(toPitch) + 128));
        state.ResumeTiming();
        bench.view->OnLButtonDown(0, press);
        bench.view->OnMouseMove(0, release);
        bench.view->OnLButtonUp(0, release);
        bench.Paint();
        benchmark::ClobberMemory();
        later = !later;
    }
    state.counters["undo_steps"] = bench.doc.m_Undo.GetUndoStackLength();
}
BENCHMARK(BM_PianoRollNoteDrag)->Arg(1)->Arg(900)->Unit(benchmark::kMillisecond);

void BM_PianoRollPlayTimeHint(benchmark::State& state) {
    CBenchRoll bench;
    long time = 0;
    for (auto _ : state) {
        time += 10;
        CPlayTimeHint hint(&bench.midi, std::vector<long>{time}, time, true);
        bench.view->OnUpdate(nullptr, kMidiHintPlayTime, &hint);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PianoRollPlayTimeHint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return nvbench::RunBenchmarksWithWidgets(argc, argv);
}
