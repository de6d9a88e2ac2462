// The console's track rows: building 32 rows (16 tracks of two instruments each), refreshing every control of
// every row, and one volume step while playback is stopped on the MIDI model of 1,000 bars and 8 tracks (one undo
// step that sets the volume controller at time 0 on every track of the instrument). Targets: under 100 ms,
// under 5 ms and under 2 ms. Then the console window over the same 32 rows (below).
//
// Run: build/.../console_rows_bench
#include <benchmark/benchmark.h>

#include "Source/MIDI/Console/MidiConsole.h"
#include "Source/MIDI/Console/MidiConsoleChannelsWidget.h"
#include "Source/MIDI/Console/TrPlayCtrls.h"
#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiPlaybackHookImpl.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "tests/support/MidiDocumentDouble.h"

#include <QApplication>
#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// A document with a MIDI model only, whose tracks each play the given instruments in every bar.
class CConsoleBenchDocument : public nvtest::COperatedMidiDocument {
public:
    CConsoleBenchDocument(int tracks, int bars, int instrumentsPerTrack) {
        nv::CMidiPart* part = AddPart(tracks, bars);
        for (int t = 0; t < tracks; ++t) {
            for (int i = 0; i < instrumentsPerTrack; ++i) {
                nv::CMidiInstrument* instrument = m_Instruments.MakeInstrument();
                instrument->SetChannel(static_cast<unsigned char>((t * instrumentsPerTrack + i) % 16));
                m_Rows.push_back({part->GetTrack(static_cast<unsigned>(t + 1)), instrument});
                for (int b = 0; b < bars; ++b) {
                    auto* note = new nv::CMidiNote(m_Midi.GenID(), 60 + i, 90, 120 * i, 100);
                    note->SetInstrument(instrument);
                    part->GetSystem(static_cast<unsigned>(b))
                        ->GetMeasure(static_cast<unsigned>(t + 1))
                        ->InsertEvent(note);
                }
            }
        }
    }

    std::vector<std::pair<nv::CMidiTrack*, nv::CMidiInstrument*>> m_Rows;
};

std::vector<std::unique_ptr<nv::CTrPlayCtrls>> BuildRows(CConsoleBenchDocument& doc,
                                                         nv::NVQtMidiConsoleChannelsWidget& table) {
    std::vector<nv::TrCtrlDef> defs;
    for (int i = 0; i < nv::CTrPlayCtrls::kControls; ++i)
        defs.push_back({static_cast<nv::TrPlayCtrlKind>(i), i});
    std::vector<std::unique_ptr<nv::CTrPlayCtrls>> rows;
    for (const auto& [track, instrument] : doc.m_Rows) {
        auto row = std::make_unique<nv::CTrPlayCtrls>(static_cast<int>(rows.size()), &table);
        nv::CRect rect(0, 0, 900, 37);
        row->Create(rect, nv::CTrPlayCtrls::kFirstControlId, nullptr, track, instrument, defs.data(),
                    static_cast<int>(defs.size()), 0);
        rows.push_back(std::move(row));
    }
    return rows;
}

void BM_BuildRows(benchmark::State& state) {
    CConsoleBenchDocument doc(16, 4, 2);
    for (auto _ : state) {
        nv::NVQtMidiConsoleChannelsWidget table;
        auto rows = BuildRows(doc, table);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        rows.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_BuildRows)->Unit(benchmark::kMillisecond);

void BM_RefreshRows(benchmark::State& state) {
    CConsoleBenchDocument doc(16, 4, 2);
    nv::NVQtMidiConsoleChannelsWidget table;
    auto rows = BuildRows(doc, table);
    for (auto _ : state)
        nv::CTrPlayCtrls::UpdateAllInstances(nullptr, 0, nv::CTrPlayCtrls::kControls - 1);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rows.size()));
}
BENCHMARK(BM_RefreshRows)->Unit(benchmark::kMillisecond);

void BM_VolumeStepStopped(benchmark::State& state) {
    CConsoleBenchDocument doc(8, 1000, 1);
    nv::NVQtMidiConsoleChannelsWidget table;
    auto rows = BuildRows(doc, table);
    int v = 0;
    for (auto _ : state) {
        rows.front()->OnCtrlMessage(nv::kVolumeSlider, 4, 40 + (v++ % 60), 1);
    }
    if (doc.m_Undo.GetUndoStackLength() == 0)
        state.SkipWithError("no undo step was recorded");
}
BENCHMARK(BM_VolumeStepStopped)->Unit(benchmark::kMillisecond);

// The console window over the 32 rows: opening it (form, rows and all), one playback tick, and the rebuild that a
// track insertion (hint 6) asks for. Targets: under 200 ms, under 50 us and under 100 ms.
nv::CMidiConsole* OpenConsole(CConsoleBenchDocument& doc) {
    auto* console = new nv::CMidiConsole(&doc.m_Midi);
    if (!console->Create(nullptr)) {
        delete console;
        return nullptr;
    }
    return console;
}

void BM_OpenConsole(benchmark::State& state) {
    CConsoleBenchDocument doc(16, 4, 2);
    for (auto _ : state) {
        nv::CMidiConsole* console = OpenConsole(doc);
        if (!console || console->GetTrackRows().GetRowCount() != 32) {
            state.SkipWithError("the console did not open with 32 rows");
            break;
        }
        state.PauseTiming();
        nv::CMidiConsole::Close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenConsole)->Unit(benchmark::kMillisecond);

void BM_ConsoleTick(benchmark::State& state) {
    CConsoleBenchDocument doc(16, 4, 2);
    nv::CMidiConsole* console = OpenConsole(doc);
    if (!console || !doc.m_Midi.CreateState(false)) {
        state.SkipWithError("no console or no play state");
        return;
    }
    for (auto _ : state)
        console->OnTimerPeriod();
    nv::CMidiConsole::Close();
}
BENCHMARK(BM_ConsoleTick)->Unit(benchmark::kMicrosecond);

void BM_ConsoleRebuild(benchmark::State& state) {
    CConsoleBenchDocument doc(16, 4, 2);
    nv::CMidiConsole* console = OpenConsole(doc);
    if (!console) {
        state.SkipWithError("no console");
        return;
    }
    for (auto _ : state) {
        nv::CMidiConsole::UpdateData(nullptr, 6, nullptr);
        // The event loop runs between two hints; without it the events of every rebuild would pile up and each
        // widget deleted would search them all.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    nv::CMidiConsole::Close();
}
BENCHMARK(BM_ConsoleRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Playback states of the engine, so that a tick has a position to show.
    nv::CMidiPlaybackHookImpl::Install();
    nv::CMidiPlayback::GetInstance();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
