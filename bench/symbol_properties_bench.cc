// A note's properties through the arrow tool on the benchmark score (8 staff rows of music in every measure): the
// first quarter note of bar 500 (bar 50 of the 100-bar score) highlighted under the pointer, its dialog answered
// "eighth" and OK, up to the current page painted again; and a staccato change applied to every staccato of the
// score, with its undo. The dialog itself is answered at once: what is measured is the score's side.
//   Targets: the duration change under 30 ms and within 2x of the 100-bar score; apply-to-all and its undo under
//   200 ms each.
//
// Run offscreen: QT_QPA_PLATFORM=offscreen build/.../symbol_properties_bench
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreContextView.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/SymbolDialogValues.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "base/logging.h"
#include "tests/support/QuietScoreView.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace nv;

QApplication& PropertiesBenchApp() {
    static int argc = 1;
    static char name[] = "symbol_properties_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Every dialog answers Cancel at once but the note dialog, which answers with a note value (and a staccato).
class CPropertiesAnswer : public nvtest::CScoreDialogsDouble {
public:
    CPropertiesAnswer() {
        ok = false;
        result = 2;
        guitarChordResult = 2;
        formatResult = 2;
        formatAutoResult = 2;
    }
    int RunNoteDialog(CNoteDialogValues& values) override {
        values.duration = m_duration - 1;
        if (m_staccato >= 0) {
            values.hasMark[CNoteDialogValues::kStaccato] = 1;
            values.markValue[CNoteDialogValues::kStaccato] = static_cast<unsigned char>(m_staccato);
            values.pageFlags[CNoteDialogValues::kStaccato][CNoteDialogValues::kApplyAll] = 1;
        }
        return 1;
    }
    int m_duration = ENF_DURATION_EIGHTH;
    int m_staccato = -1;
};

class CPropertiesScore : public IOperationDocument {
public:
    CPropertiesScore(int bars, int bar) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        PropertiesBenchApp();
        CEMFPalettes::GetInstance()->Reset();
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kArrow);
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(8, bars));
        score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&score, &op, &pane);
        context->SetZoom(100);
        context->GoTo(CScoreContext::kGoToMeasure, bar);
        context->CheckLayout();
        m_nBar = bar;
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    // The pointer over the first quarter note of the bar on the current line; false when there is none.
    bool PointAtQuarter() {
        context->CheckLayout();
        CENFSystem* line = context->GetCurrentSystem();
        for (int r = 0; line && r < line->GetNumOfStaffs(); ++r) {
            CENFStaff* row = line->GetStaff(r);
            for (int index : row->GetSymbolRects()) {
                CStaffRect* rect = row->GetRectPool()->GetAt(index);
                auto* note = rect ? dynamic_cast<CNoteChunk*>(rect->GetChunk()) : nullptr;
                CStemChunk* stem = note ? note->GetStem() : nullptr;
                CMeasure* measure = stem ? stem->GetParentMeasure() : nullptr;
                if (!measure || !measure->GetSystem() || measure->GetSystem()->GetIndex() + 1 != m_nBar)
                    continue;
                if (stem->GetDuration() != ENF_DURATION_QUARTER && stem->GetDuration() != ENF_DURATION_EIGHTH)
                    continue;
                CScoreDC& dc = context->GetDC();
                dc.SetCurrentStaff(row);
                const CRect& r100 = rect->GetRect();
                point = CPoint(row->GetRect().left + (r100.left + r100.right) / 2,
                               dc.GetScaledPosForPitchEx((r100.top + r100.bottom) / 2));
                context->MouseMove(point, 0);
                if (context->GetHilightedRect() && context->GetHilightedRect()->GetChunk() == note) {
                    target = stem;
                    return true;
                }
            }
        }
        return false;
    }
    // The current page painted into an image of its size.
    void Paint() {
        CDC dc(nullptr, new QPainter(&image), nullptr);
        context->DrawPageForPrinting(&dc, context->GetCurrentPageIndexInPart());
    }

    nvtest::CTestScoreDocument doc;
    CScore score;
    CUndoManager undo;
    CScoreOperator op{this, &undo, &doc.m_IDGen};
    nvtest::CQuietScoreView pane;
    std::unique_ptr<CScoreContext> context;
    CPoint point;
    CStemChunk* target = nullptr;
    QImage image{850, 1100, QImage::Format_ARGB32_Premultiplied};
    int m_nBar = 1;
};

// Each round: the note dialog's OK (quarter to eighth, or back) as one step, then the page painted again.
void BM_NoteDurationThroughTheDialog(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    CPropertiesScore s(bars, bars / 2);
    CPropertiesAnswer answer;
    if (!s.PointAtQuarter()) {
        state.SkipWithError("no note found under the pointer in the bar");
        return;
    }
    for (auto _ : state) {
        answer.m_duration =
            s.target->GetDuration() == ENF_DURATION_QUARTER ? ENF_DURATION_EIGHTH : ENF_DURATION_QUARTER;
        s.context->NoteProperties();
        s.Paint();
        state.PauseTiming();
        // The layout may have moved the note: the pointer finds it again.
        s.PointAtQuarter();
        state.ResumeTiming();
    }
    if (s.undo.GetUndoStackLength() != static_cast<int>(state.iterations()))
        state.SkipWithError("a round made no single step");
}
BENCHMARK(BM_NoteDurationThroughTheDialog)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(20);

// A staccato on the note changed for every stem of the score (timed), and its undo (timed apart).
void BM_ApplyToAllStaccatos(benchmark::State& state) {
    CPropertiesScore s(1000, 500);
    CPropertiesAnswer answer;
    if (!s.PointAtQuarter()) {
        state.SkipWithError("no note found under the pointer in the bar");
        return;
    }
    answer.m_duration = s.target->GetDuration();
    int percent = 40;
    for (auto _ : state) {
        answer.m_staccato = percent;
        percent = percent == 40 ? 60 : 40;
        s.context->NoteProperties();
        state.PauseTiming();
        s.PointAtQuarter();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ApplyToAllStaccatos)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoApplyToAllStaccatos(benchmark::State& state) {
    CPropertiesScore s(1000, 500);
    CPropertiesAnswer answer;
    if (!s.PointAtQuarter()) {
        state.SkipWithError("no note found under the pointer in the bar");
        return;
    }
    answer.m_duration = s.target->GetDuration();
    answer.m_staccato = 33;
    for (auto _ : state) {
        state.PauseTiming();
        s.PointAtQuarter();
        s.context->NoteProperties();
        state.ResumeTiming();
        s.undo.Undo();
        s.score.RearrangePages(nullptr);
        state.PauseTiming();
        s.undo.RemoveRedoOperations();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoApplyToAllStaccatos)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
