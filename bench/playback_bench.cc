// Playing the benchmark music of 8 rows: Play to the first note-on leaving the engine for a recording built-in
// device (1,000 bars); one refill of the play buffer, 1024 events, on 100 and on 1,000 bars, which must cost the
// same; one engine period's work with its play-time hint (1,000 bars); and a sounding note's highlight to the
// repaint of the score view.
#include <benchmark/benchmark.h>

#include "bench/ScoreViewWindow.h"

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstrumentManager.h"
#include "Source/MIDI/Playback/MidiPlayState.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiPlaybackHookImpl.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Timer/Timer16.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/RecordingMidiDevice.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>

namespace {

using namespace nv;

constexpr int kRows = 8;

class CPlayBenchDocument : public nvtest::CTestScoreDocument, public IMidiDocument {
public:
    CPlayBenchDocument() { m_pInstruments = &m_Instruments; }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return &m_Instruments; }
    CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}

    // The list hands out devices only for a document of its own.
    CInstrumentList m_Instruments{this};
};

// The engine and the playback singleton, once, sounding into two recording built-in devices.
nvtest::CRecordingMidiDevice& Devices() {
    static nvtest::CRecordingMidiDevice* devices = [] {
        nvbench::EnsureViewApplication("playback_bench");
        auto* made = new nvtest::CRecordingMidiDevice(2);
        CMidiInstrumentManager::InstallForMidiModel();
        // The model's playback commands reach the playback singleton, as the program's start sets it up.
        CMidiPlaybackHookImpl::Install();
        CMidiPlayback::GetInstance()->SetDeviceMask(0b10);
        return made;
    }();
    return *devices;
}

void RunPostedTasks() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// The benchmark music of rows x bars, rendered into the document's model, its instruments on the playing device.
struct CPlayBenchScore {
    explicit CPlayBenchScore(int bars) {
        Devices();
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, bars));
        score.SetupTimePositions();
        doc.m_Instruments.SetOtherMidi(&midi);
        midi.SetNewCorrespondingScore(&score);
        doc.m_Instruments.ForceUpdateInstrumentAssignment();
    }
    ~CPlayBenchScore() {
        if (CMidiPlayback* playback = CMidiPlayback::m_pInstance) {
            playback->Stop();
            playback->SetState(nullptr);
        }
        RunPostedTasks();
        midi.SetNewCorrespondingScore(nullptr);
        doc.m_Instruments.SetOtherMidi(nullptr);
    }
    // The model's state, current in the singleton.
    CMidiState* State() {
        CMidiState* state = midi.CreateState(false);
        state->CreatePlayState();
        if (CMidiPlayback::m_pInstance->GetState() != state)
            CMidiPlayback::m_pInstance->SetState(state);
        return state;
    }

    CPlayBenchDocument doc;
    CScore score;
    CMidi midi;
};

size_t NoteOns(const nvtest::CRecordingMidiDevice& devices) {
    size_t count = 0;
    for (int device = 0; device < 2; ++device)
        for (unsigned message : devices.Messages(device))
            if ((message & 0xF0) == 0x90 && (message & 0xFF0000) != 0)
                ++count;
    return count;
}

void BM_PlayToFirstNoteOn(benchmark::State& state) {
    CPlayBenchScore bench(static_cast<int>(state.range(0)));
    nvtest::CRecordingMidiDevice& devices = Devices();
    for (auto _ : state) {
        const size_t before = NoteOns(devices);
        const auto start = std::chrono::steady_clock::now();
        bench.midi.StartPlayback();
        const auto limit = start + std::chrono::seconds(2);
        // The program's event loop runs meanwhile: the engine's notices come to it.
        while (NoteOns(devices) == before && std::chrono::steady_clock::now() < limit)
            QCoreApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        if (NoteOns(devices) == before) {
            state.SkipWithError("no note-on left the engine");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        bench.midi.StopPlayback();
        RunPostedTasks();
    }
}
BENCHMARK(BM_PlayToFirstNoteOn)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The engine's reader takes the whole buffer (not timed), then one fill puts the next 1024 events in.
void BM_RefillPlayBuffer(benchmark::State& state) {
    CPlayBenchScore bench(static_cast<int>(state.range(0)));
    CMidiState* playing = bench.State();
    playing->OnStart();
    CMidiPlayState* play = playing->GetPlayState();
    for (auto _ : state) {
        state.PauseTiming();
        TIMEDEVENT event{};
        while (GetEvent16(play->GetBuffer(), &event)) {
        }
        // No taken-event notices come back here, so the queued entries pile up: now and then the run starts
        // again from the top.
        if (play->GetBufferedCount() > 200000) {
            playing->Reset();
            playing->OnStart();
            while (GetEvent16(play->GetBuffer(), &event)) {
            }
        }
        state.ResumeTiming();
        if (!play->FillBuffer()) {
            state.PauseTiming();
            playing->Reset();
            playing->OnStart();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RefillPlayBuffer)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One period notice of the engine, 10 ms of play at a time: the positions of every part and the hint to the views.
void BM_PeriodWithHints(benchmark::State& state) {
    CPlayBenchScore bench(static_cast<int>(state.range(0)));
    // Started for real, so that the notice is the current state's; the engine's own notices wait in the event
    // loop, which does not run here.
    bench.midi.StartPlayback();
    CMidiState* playing = bench.midi.GetState();
    if (!playing || !bench.midi.IsPlaying()) {
        state.SkipWithError("the score did not start");
        return;
    }
    long engineTime = 0;
    for (auto _ : state) {
        engineTime += 10;
        playing->OnPeriod(engineTime);
    }
}
BENCHMARK(BM_PeriodWithHints)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A note of the visible line lights up (or goes out), and the event loop paints what the view asked to repaint.
void BM_LitNoteToRepaint(benchmark::State& state) {
    nvbench::CViewBenchWindow window("playback_bench", kRows, static_cast<int>(state.range(0)));
    CScoreContext* context = window.Context();
    context->CheckLayout();
    CNoteChunk* note = nullptr;
    CENFStaff* row = context->GetCurrentSystem()->GetStaff(0);
    for (int index : row->GetSymbolRects()) {
        CStaffRect* rect = row->GetRectPool()->GetAt(index);
        if ((note = rect ? dynamic_cast<CNoteChunk*>(rect->GetChunk()) : nullptr))
            break;
    }
    if (!note) {
        state.SkipWithError("no note on the visible line");
        return;
    }
    bool on = true;
    for (auto _ : state) {
        CPlayHighlight light(CMidiLocation{}, on);
        light.m_pScoreNote = note;
        window.panes[1]->OnUpdate(nullptr, CPlayHighlight::kHint, &light);
        QCoreApplication::processEvents();
        on = !on;
    }
}
BENCHMARK(BM_LitNoteToRepaint)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
