// Copy of the first bars of an 8-track MIDI model (four notes a bar in every track) and their paste with two
// repetitions right after them, over bars that exist, as one undo step; the step is undone between runs. The cost
// must be linear in the bars pasted (compare BM_MidiClipboardPaste/10/… with /100/…) and must not grow with the
// model's length (compare /100/400 with /100/4000). Items are the notes pasted.
//
// Run: build/.../midi_clipboard_bench
#include <benchmark/benchmark.h>

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "tests/support/MidiDocumentDouble.h"

namespace {

constexpr int kClipboardTracks = 8;
constexpr int kNotesPerBar = 4;
constexpr long kBarTicks = 480;

class CClipboardBenchDocument : public nvtest::COperatedMidiDocument {
public:
    explicit CClipboardBenchDocument(int bars) {
        nv::CMidiPart* part = AddPart(kClipboardTracks, bars);
        for (int t = 1; t <= kClipboardTracks; ++t) {
            nv::CMidiInstrument* instrument = m_Instruments.MakeInstrument();
            instrument->SetChannel(static_cast<unsigned char>(t - 1));
            for (nv::CMidiMeasure* m = part->GetTrack(static_cast<unsigned>(t))->GetFirstMeasure(); m;
                 m = m->GetNextMeasure())
                for (int n = 0; n < kNotesPerBar; ++n) {
                    auto* note = new nv::CMidiNote(m_Midi.GenID(), 48 + 3 * t + n, 90, n * 120, 120);
                    note->SetInstrument(instrument);
                    m->InsertEvent(note);
                }
        }
    }
};

void BM_MidiClipboardPaste(benchmark::State& state) {
    const int copied = static_cast<int>(state.range(0));
    const int bars = static_cast<int>(state.range(1));
    CClipboardBenchDocument doc(bars);
    nv::CMidiPart* part = doc.m_Midi.GetPart(0);
    for (int b = 0; b < copied; ++b)
        for (int t = 1; t <= kClipboardTracks; ++t)
            part->GetSystem(static_cast<unsigned>(b))->GetMeasure(static_cast<unsigned>(t))->ToCopyAll(true, true);
    nv::CMidiClipboard clipboard;
    if (!clipboard.CopyPart(part)) {
        state.SkipWithError("nothing copied");
        return;
    }
    const long at = copied * kBarTicks;
    for (auto _ : state) {
        if (!clipboard.Paste(part, 2, at, clipboard.GetSourceTrackIndex(), nv::MidiPasteAdd, false, false))
            state.SkipWithError("the paste failed");
        state.PauseTiming();
        doc.m_Undo.Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2L * copied * kClipboardTracks * kNotesPerBar);
}
BENCHMARK(BM_MidiClipboardPaste)->Args({10, 400})->Args({100, 400})->Args({100, 4000})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
