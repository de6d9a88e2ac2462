// Undo and redo of one step of 1,000 note changes spread over a MIDI model of 8 tracks, at 1,000 bars and at
// 100 bars. Each atom finds its note again through part, system, track, measure and event ids, so the time of one
// atom must not grow with the bars: compare BM_MidiUndo/1000 with BM_MidiUndo/100 (items are atoms). The target is
// under 20 ms for the undo and for the redo of the step at 1,000 bars.
//
// Run: build/.../midi_undo_bench
#include <benchmark/benchmark.h>

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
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

#include <memory>
#include <vector>

namespace {

constexpr int kTracks = 8;
constexpr int kChanges = 1000;

// A document with a MIDI model only: the ids, the instrument list and the operator over the undo list.
class CMidiBenchDocument : public nvtest::COperatedMidiDocument {
public:
    explicit CMidiBenchDocument(int bars) {
        nv::CMidiPart* part = AddPart(kTracks, bars);
        // The notes to change: spread evenly over the bars, round the tracks.
        for (int i = 0; i < kChanges; ++i) {
            const int bar = static_cast<int>(static_cast<long>(i) * bars / kChanges);
            nv::CMidiMeasure* measure =
                part->GetSystem(static_cast<unsigned>(bar))->GetMeasure(static_cast<unsigned>(1 + i % kTracks));
            auto* note = new nv::CMidiNote(m_Midi.GenID(), 60, 100, (i * 37) % 400, 60);
            measure->InsertEvent(note);
            m_Notes.push_back(note);
        }
    }

    std::vector<nv::CMidiNote*> m_Notes;
};

// The one step: every note gets another pitch and velocity.
void RecordStep(CMidiBenchDocument& doc) {
    doc.m_Operator.BeginOperation(44143);
    for (nv::CMidiNote* note : doc.m_Notes)
        note->OpChangeNote(&doc.m_Operator, 72, 50);
    doc.m_Operator.FinishOperation();
}

bool NotesAre(const CMidiBenchDocument& doc, int pitch) {
    for (const nv::CMidiNote* note : doc.m_Notes)
        if (note->GetPitch() != pitch)
            return false;
    return true;
}

void BM_MidiUndo(benchmark::State& state) {
    CMidiBenchDocument doc(static_cast<int>(state.range(0)));
    RecordStep(doc);
    for (auto _ : state) {
        doc.m_Undo.Undo();
        state.PauseTiming();
        doc.m_Undo.Redo();
        state.ResumeTiming();
    }
    if (!NotesAre(doc, 72))
        state.SkipWithError("the step did not come back");
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_MidiUndo)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MidiRedo(benchmark::State& state) {
    CMidiBenchDocument doc(static_cast<int>(state.range(0)));
    RecordStep(doc);
    for (auto _ : state) {
        state.PauseTiming();
        doc.m_Undo.Undo();
        state.ResumeTiming();
        doc.m_Undo.Redo();
    }
    if (!NotesAre(doc, 72))
        state.SkipWithError("the step did not come back");
    state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_MidiRedo)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
