// Note entry in the score view with both panes over scores of music: a click that enters a note in bar 500 (bar 50
// of the short score), through its undo step, the new layout of the pages around the bar and the repaint of the
// visible page. The
// note is taken back outside the measured time, so every round enters into the same score. It runs over a short
// and a long score (100 bars x 8 rows, 1,000 bars x 8 rows): what the user waits for must not grow with the score.
#include <benchmark/benchmark.h>

#include "bench/ScoreViewWindow.h"

#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/UI/Notavia4View.h"

namespace {

// A score of rows x bars in a window with both panes, laid out and painted once.
struct CEntryWindow : nvbench::CViewBenchWindow {
    CEntryWindow(int rows, int bars) : CViewBenchWindow("note_entry_bench", rows, bars) {}

    // The x (100 % zoom) of the middle of the bar's measure on the current row; -1 when the row does not hold it.
    int ClickInBar(int bar) const {
        nv::CScoreContext* context = Context();
        context->CheckLayout();
        nv::CENFStaff* row = context->GetCurrentStaff();
        if (!row)
            return -1;
        for (nv::CMeasure* measure : row->GetMeasures()) {
            if (measure->GetSystem() && measure->GetSystem()->GetIndex() == bar)
                return row->GetRect().left + row->GetMeasureOffset(measure) + measure->GetCurrentBeginZoneWidth() +
                       measure->GetCurrentInsideWidth() / 2 + row->GetLineDistance() * 9 / 8;
        }
        return -1;
    }
};

void BM_NoteEntryClickToRepaint(benchmark::State& state) {
    const int bars = static_cast<int>(state.range(0));
    const int bar = bars >= 1000 ? 499 : bars / 2 - 1;
    CEntryWindow window(8, bars);
    nv::CScoreContext* context = window.Context();
    // Measure numbers count from 1.
    context->GoTo(nv::CScoreContext::kGoToMeasure, bar + 1);
    window.Repaint();
    if (window.ClickInBar(bar) < 0) {
        state.SkipWithError("the bar is not on the current row");
        return;
    }
    for (auto _ : state) {
        const int x = window.ClickInBar(bar);
        nv::CDurationChunk* stem = context->CreateVEAndStem(x, nv::ENF_DURATION_EIGHTH, 0x88006, 0, false, 0, false);
        if (!stem) {
            state.SkipWithError("no note was entered");
            break;
        }
        // What the view does after an edit inside one bar, as the mouse edits do it: the pages around the bar laid
        // out again, every view updated and repainted.
        context->GetCurrentPart()->RearrangePagesAfterEdit(stem->GetParentMeasure()->GetSystem());
        window.panes[1]->UpdateAllViews();
        window.Repaint();

        // The note is taken back and the views brought up to date before the next round is timed.
        state.PauseTiming();
        nv::CSystem* barOfNote = stem->GetParentMeasure()->GetSystem();
        window.doc.m_undo.Undo();
        context->GetCurrentPart()->RearrangePagesAfterEdit(barOfNote);
        window.panes[1]->UpdateAllViews();
        window.Repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NoteEntryClickToRepaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
