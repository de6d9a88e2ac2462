// The piano roll on the first staff's track of the benchmark score (1,000 bars of 8 rows, as the score's MIDI
// rendering), at 1600 x 1000: painting with bar 1 and with bar 900 at the left edge, which must cost the same
// because drawing walks only what is visible (target under 16 ms each); a note dragged a beat later and a tone up
// from its press to the roll repainted, the notation's conversion of the change included (target under 50 ms); and
// a play-time hint, painting aside (target under 0.5 ms). The drag lays out the part's pages from the dragged bar
// on, so a drag in bar 1 lays out the whole part.
//
// Run: QT_QPA_PLATFORM=offscreen build/.../piano_roll_bench
#include <benchmark/benchmark.h>

#include "Source/MIDI/InstrumentList.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Score.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;

// A score document that owns the score's MIDI model and an operator with an undo list, as the views reach them.
class CBenchRollDocument : public nvtest::CTestScoreDocument, public IMidiDocument, public IOperationDocument {
public:
    CBenchRollDocument() { m_bAutoDelete = 0; }
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return &m_Operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    CScore* GetScore() override { return m_pScore; }
    CMidi* GetMidi() override { return m_pMidi; }
    void SetModifiedState(bool) override {}
    CScore* m_pScore = nullptr;
    CMidi* m_pMidi = nullptr;
    CUndoManager m_Undo;
    CScoreOperator m_Operator{this, &m_Undo, &m_IDGen};
};

class CBenchFrame : public CFrameWnd {
public:
    CBenchFrame() {
        m_pWidget = std::make_unique<QWidget>();
        new QVBoxLayout(m_pWidget.get());
        m_pWidget->resize(1600, 1000);
        m_hWnd = m_pWidget.get();
    }
    ~CBenchFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QWidget> m_pWidget;
};

class CBenchPianoRoll : public CMidiPianoRoll {
public:
    void GetClientRect(RECT* lpRect) const override { *lpRect = CRect(0, 0, 1600, 1000); }
};

struct CBenchRoll {
    CBenchRoll() {
        doc.m_pScore = &score;
        doc.m_pMidi = &midi;
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, kBars));
        score.SetupTimePositions();
        midi.SetNewCorrespondingScore(&score);
        view = new CBenchPianoRoll;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, CFrameWnd::AFX_IDW_PANE_FIRST,
                     nullptr);
        doc.AddView(view);
        view->OnInitialUpdate();
    }
    ~CBenchRoll() {
        doc.RemoveView(view);
        view->OnDestroy();
        delete view;
        midi.SetNewCorrespondingScore(nullptr);
    }
    void Paint() {
        CDC dc(view, new QPainter(&image), nullptr);
        view->OnDraw(&dc);
    }
    void ShowBar(long bar) { view->ScrollToTime(static_cast<long>((bar - 1) * 4 * midi.GetDivision()), true, 1, 0); }

    CBenchRollDocument doc;
    CScore score;
    CMidi midi;
    CBenchFrame frame;
    CBenchPianoRoll* view = nullptr;
    QImage image{1600, 1000, QImage::Format_RGB32};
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
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
