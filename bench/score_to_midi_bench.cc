// The score's MIDI rendering on the benchmark music of 8 rows: the whole conversion of 1,000 bars into an empty
// model (emptying the model of the run before is not timed), and the MIDI
// update after one note's pitch changed in the middle bar (the note's measure marked and recalculated), on 100 and
// on 1,000 bars, which must cost the same.
#include <benchmark/benchmark.h>

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <memory>

namespace {

using namespace nv;

constexpr int kRows = 8;

// A score document that owns the score's MIDI model.
class CBenchScoreMidiDocument : public nvtest::CTestScoreDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
};

struct CBenchScore {
    explicit CBenchScore(int bars) {
        score.CreateScoreEmpty(&doc);
        manager = nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, bars));
        score.SetupTimePositions();
        midi.SetNewCorrespondingScore(&score);
    }
    ~CBenchScore() { midi.SetNewCorrespondingScore(nullptr); }

    // The first note of the middle bar's top row.
    CNoteChunk* MiddleNote() const {
        CMeasure* measure =
            manager->GetSystemRef(static_cast<size_t>(manager->GetNumOfSystems() / 2))->GetMeasureRef(0);
        for (CMeasureChunk* chunk : measure->GetChunks())
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
                if (auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(0)); stem && stem->GetNumNotes() > 0)
                    return stem->GetNotes().front();
        return nullptr;
    }

    CBenchScoreMidiDocument doc;
    CScore score;
    CMidi midi;
    CSystemManager* manager = nullptr;
};

void BM_ConvertWholeScore(benchmark::State& state) {
    CBenchScore bench(static_cast<int>(state.range(0)));
    if (bench.midi.GetNumParts() != 1) {
        state.SkipWithError("the score did not convert");
        return;
    }
    long events = 0;
    for (auto _ : state) {
        // The model of the run before goes outside the timing: what is measured is building the rendering of a
        // score just opened, into an empty model.
        state.PauseTiming();
        bench.midi.ClearMidi();
        state.ResumeTiming();
        CScore2Midi converter;
        if (!converter.Convert(&bench.score, &bench.midi)) {
            state.SkipWithError("the conversion failed");
            return;
        }
        benchmark::ClobberMemory();
    }
    for (int t = 0; t < bench.midi.GetPart(0)->GetNumTracks(false); ++t)
        for (CMidiMeasure* m = bench.midi.GetPart(0)->GetTrack(static_cast<unsigned>(t))->GetFirstMeasure(); m;
             m = m->GetNextMeasure())
            events += m->GetNumEvents();
    state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_ConvertWholeScore)->Arg(1000)->Unit(benchmark::kMillisecond);

// The MIDI update alone: the changed note's measure marked and recalculated, its events converted again from the
// score. The note's pitch changes between the runs outside the timing; the update's work is the same whether the
// pitch moved or not.
void BM_MidiUpdateAfterPitchChange(benchmark::State& state) {
    CBenchScore bench(static_cast<int>(state.range(0)));
    CNoteChunk* note = bench.MiddleNote();
    if (!note || !note->GetCorrespondingMidiNote()) {
        state.SkipWithError("no converted note in the middle bar");
        return;
    }
    const int pitch = note->GetPitch();
    note->ChangePitchDirect(pitch + 1, true);
    for (auto _ : state)
        note->RecalculateMidi();
    if (note->GetCorrespondingMidiNote()->GetPitch() != note->GetMidiPitch(false))
        state.SkipWithError("the MIDI note did not follow the pitch");
}
BENCHMARK(BM_MidiUpdateAfterPitchChange)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The whole edit as the score makes it: the pitch written and the MIDI update it brings.
void BM_PitchChangeWithMidiUpdate(benchmark::State& state) {
    CBenchScore bench(static_cast<int>(state.range(0)));
    CNoteChunk* note = bench.MiddleNote();
    if (!note || !note->GetCorrespondingMidiNote()) {
        state.SkipWithError("no converted note in the middle bar");
        return;
    }
    const int pitch = note->GetPitch();
    int step = 0;
    for (auto _ : state) {
        step = 1 - step;
        note->ChangePitchDirect(pitch + step, true);
    }
    if (note->GetCorrespondingMidiNote()->GetPitch() != note->GetMidiPitch(false))
        state.SkipWithError("the MIDI note did not follow the pitch");
}
BENCHMARK(BM_PitchChangeWithMidiUpdate)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
