// The MIDI editor dialogs on the MIDI part of the benchmark score (1,000 bars of 8 rows of real music): the
// velocity and duration change of every note of the part (factors 0.8 and 0.9) in its undo step, and that step's
// undo (each under 300 ms); the selection dialog's OK with a time range over the whole model (under 50 ms); and the
// event dialog opened on a note, until it shows (under 30 ms).
//
// Run: build/.../midi_dialogs_bench
#include <benchmark/benchmark.h>

#include "bench/BenchQtApp.h"

#include "Source/MIDI/Dialogs/MidiEventDialog.h"
#include "Source/MIDI/Dialogs/MidiSelectionDialog.h"
#include "Source/MIDI/Dialogs/MidiVelocityDurationDialog.h"
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiDocument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;

// The benchmark score with its MIDI model, edited through one operator over an undo list.
class CBenchDocument : public nvtest::CTestScoreDocument, public IMidiDocument, public IOperationDocument {
public:
    CBenchDocument() {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        m_Score.CreateScoreEmpty(this);
        nvtest::BuildMusicScore(m_Score, nvtest::BenchmarkMusic(kRows, kBars));
        m_Score.SetupTimePositions();
        m_Midi.SetNewCorrespondingScore(&m_Score);
    }
    ~CBenchDocument() override { m_Midi.SetNewCorrespondingScore(nullptr); }

    // IMidiDocument
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return &m_Operator; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
    // IOperationDocument
    CScore* GetScore() override { return &m_Score; }
    CMidi* GetMidi() override { return &m_Midi; }
    void SetModifiedState(bool) override {}

    CScore m_Score;
    CMidi m_Midi;
    CUndoManager m_Undo;
    CScoreOperator m_Operator{static_cast<IOperationDocument*>(this), &m_Undo, &m_IDGen};
};

int CountSelectedNotes(const CMidi& midi) {
    int n = 0;
    for (CMidiTrack* track = midi.GetNextTrack(nullptr); track; track = midi.GetNextTrack(track))
        for (CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (CMidiTrackEvent* event : m->GetEvents())
                n += dynamic_cast<CMidiNote*>(event) && event->IsSelected() ? 1 : 0;
    return n;
}

bool ChangeAll(CBenchDocument& doc, double velocity, double duration) {
    doc.m_Operator.BeginOperation(CMidiVelocityDurationDialog::kUndoChange);
    const bool ok =
        CMidiVelocityDurationDialog::ChangeVDPart(&doc.m_Operator, doc.m_Midi.GetPart(0), velocity, duration);
    doc.m_Operator.FinishOperation();
    return ok && doc.m_Undo.CanUndo();
}

void BM_ChangeVDPart(benchmark::State& state) {
    CBenchDocument doc;
    if (doc.m_Midi.GetNumParts() != 1) {
        state.SkipWithError("the score did not convert");
        return;
    }
    doc.m_Midi.SelectAll(true);
    state.counters["notes"] = CountSelectedNotes(doc.m_Midi);
    for (auto _ : state) {
        if (!ChangeAll(doc, 0.8, 0.9)) {
            state.SkipWithError("no step was recorded");
            break;
        }
        state.PauseTiming();
        doc.m_Undo.Undo();
        doc.m_Undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChangeVDPart)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ChangeVDPartUndo(benchmark::State& state) {
    CBenchDocument doc;
    doc.m_Midi.SelectAll(true);
    for (auto _ : state) {
        state.PauseTiming();
        if (!ChangeAll(doc, 0.8, 0.9)) {
            state.SkipWithError("no step was recorded");
            break;
        }
        state.ResumeTiming();
        doc.m_Undo.Undo();
        state.PauseTiming();
        doc.m_Undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChangeVDPartUndo)->Iterations(5)->Unit(benchmark::kMillisecond);

// OK with bars 100 to 900 of every track: the dialog is opened and the range typed untimed.
void BM_SelectionDialogOk(benchmark::State& state) {
    CBenchDocument doc;
    for (auto _ : state) {
        state.PauseTiming();
        CMidiSelectionDialog dialog(&doc.m_Midi, nullptr);
        QTimer::singleShot(0, [&dialog, &state] {
            QWidget* shown = dialog.GetQtDialog();
            shown->findChild<QCheckBox*>("checkBoxTracksAll")->click();
            auto* from = shown->findChild<QLineEdit*>("lineEditTimeFrom");
            auto* to = shown->findChild<QLineEdit*>("lineEditTimeTo");
            // Typed, then left, as a user does: leaving a field settles the range and unchecks "Full".
            for (auto [field, text] : {std::pair{from, "100:1"}, std::pair{to, "900:1"}}) {
                field->setText(text);
                QFocusEvent out(QEvent::FocusOut);
                QCoreApplication::sendEvent(field, &out);
            }
            state.ResumeTiming();
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        dialog.DoModal();
    }
    const int selected = CountSelectedNotes(doc.m_Midi);
    if (selected == 0)
        state.SkipWithError("nothing was selected");
    state.counters["selected"] = selected;
}
BENCHMARK(BM_SelectionDialogOk)->Iterations(10)->Unit(benchmark::kMillisecond);

// From the dialog's construction until it shows, on the first note of the middle bar's top track.
void BM_EventDialogOpen(benchmark::State& state) {
    CBenchDocument doc;
    CMidiPart* part = doc.m_Midi.GetPart(0);
    CMidiNote* note = nullptr;
    const CMidiMeasure* measure = part->GetSystem(static_cast<unsigned>(kBars / 2))->GetMeasure(1);
    for (CMidiTrackEvent* event : measure->GetEvents())
        if ((note = dynamic_cast<CMidiNote*>(event)))
            break;
    if (!note) {
        state.SkipWithError("no note in the middle bar");
        return;
    }
    for (auto _ : state) {
        CMidiEventDialog dialog(note, nullptr, false);
        QTimer::singleShot(0, [&dialog, &state] {
            state.PauseTiming();
            dialog.GetQtDialog()->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
        });
        dialog.DoModal();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EventDialogOpen)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return nvbench::RunBenchmarksWithWidgets(argc, argv);
}
