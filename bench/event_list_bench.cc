// The event list over one track of 100,000 events (50,000 notes with their note-offs, 20 to a bar): rebuilding
// the rows with every kind shown (target under 100 ms) and with the default filter, and scrolling to a time near
// the start and near the end of the track (target under 5 ms).
//
// Run: QT_QPA_PLATFORM=offscreen build/.../event_list_bench
#include <benchmark/benchmark.h>

#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "tests/support/MidiDocumentDouble.h"

#include "bench/BenchQtApp.h"

#include <QWidget>

namespace {

using namespace nv;

constexpr int kBars = 2500;
constexpr int kNotesPerBar = 20;

// A framework document over the model, so that the view reaches the model as in the application.
class CBenchListDocument : public CDocument, public nvtest::COperatedMidiDocument {
public:
    CBenchListDocument() {
        m_bAutoDelete = 0;
        m_pPart = AddPart(1, kBars);
        m_pPiano = m_Instruments.MakeInstrument();
        m_pPiano->SetChannel(0);
    }
    void SetModifiedState(bool) override {}
    void Note(int bar, long tick, long length, int pitch) {
        auto* note = new CMidiNote(m_Midi.GenID(), pitch, 90, tick, 1);
        note->SetInstrument(m_pPiano);
        m_pPart->GetSystem(static_cast<unsigned>(bar))->GetMeasure(1)->InsertEvent(note);
        m_pPart->GetTrack(1)->SetNoteLength(note, length);
    }
    CMidiPart* m_pPart = nullptr;
    CMidiInstrument* m_pPiano = nullptr;
};

struct CBenchEventList {
    CBenchEventList() {
        // Chords of four and runs of eighths over the bar, on changing pitches.
        for (int bar = 0; bar < kBars; ++bar)
            for (int i = 0; i < kNotesPerBar; ++i)
                doc.Note(bar, (i / 4) * 96, 96, 48 + (bar * 7 + i * 5) % 40);
        view = new CMidiEventList;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), &frame,
                     CFrameWnd::AFX_IDW_PANE_FIRST, nullptr);
        doc.AddView(view);
        frame.m_pWidget->show();
        QApplication::processEvents();
        view->OnInitialUpdate();
        view->SetDisplayedTrack(doc.m_pPart->GetTrack(1));
        QApplication::processEvents();
    }
    ~CBenchEventList() {
        doc.RemoveView(view);
        view->OnDestroy();
        delete view;
    }

    CBenchListDocument doc;
    nvbench::CBenchFrame frame{1200, 800};
    CMidiEventList* view = nullptr;
};

void BM_EventListResetList(benchmark::State& state) {
    CBenchEventList bench;
    CMidiEventListBox& box = bench.view->GetList();
    box.SetFilter(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        box.ResetList();
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = box.GetCount();
}
BENCHMARK(BM_EventListResetList)->Arg(0x7FFF)->Arg(0x7FFD)->Unit(benchmark::kMillisecond);

void BM_EventListScrollToTime(benchmark::State& state) {
    CBenchEventList bench;
    CMidiEventListBox& box = bench.view->GetList();
    box.SetFilter(0x7FFF);
    box.ResetList();
    // Near the end the whole track is searched; each step starts from the other end, so that the list moves.
    const long target = state.range(0) ? static_cast<long>(kBars - 2) * 480 : 480;
    const long other = state.range(0) ? 0 : static_cast<long>(kBars - 2) * 480;
    for (auto _ : state) {
        state.PauseTiming();
        box.ScrollToTime(other);
        state.ResumeTiming();
        box.ScrollToTime(target);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = box.GetCount();
    state.counters["top"] = box.GetTopIndex();
}
BENCHMARK(BM_EventListScrollToTime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return nvbench::RunBenchmarksWithWidgets(argc, argv);
}
