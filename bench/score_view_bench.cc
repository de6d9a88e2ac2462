// The score view with both panes over scores of music: one note edit carried through the layout pass to the
// repaint of the visible page, a scroll by one screen with its repaint, and a staff distance dragged on the
// ruler through the relayout to the repaint. Each runs over a short and a long score (100 bars x 8 rows, 1,000
// bars x 8 rows): what the user waits for must not grow with the score's length.
#include <benchmark/benchmark.h>

#include "bench/ScoreViewWindow.h"

#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/UI/Notavia4View.h"

namespace {

// A score of rows x bars in a window with both panes, laid out and painted once.
struct CViewWindow : nvbench::CViewBenchWindow {
    CViewWindow(int rows, int bars) : CViewBenchWindow("score_view_bench", rows, bars) {}

    // A note of the top row of the current line.
    nv::CNoteChunk* VisibleNote() {
        nv::CScoreContext* context = panes[1]->GetContext();
        context->CheckLayout();
        nv::CENFStaff* row = context->GetCurrentSystem()->GetStaff(0);
        for (int index : row->GetSymbolRects()) {
            nv::CStaffRect* rect = row->GetRectPool()->GetAt(index);
            if (auto* note = rect ? dynamic_cast<nv::CNoteChunk*>(rect->GetChunk()) : nullptr)
                return note;
        }
        return nullptr;
    }
};

void BM_NoteEditToRepaint(benchmark::State& state) {
    CViewWindow window(8, static_cast<int>(state.range(0)));
    int step = 1;
    for (auto _ : state) {
        nv::CNoteChunk* note = window.VisibleNote();
        if (!note) {
            state.SkipWithError("no note on the visible page");
            break;
        }
        window.doc.m_operator.BeginOperation(1);
        note->SetPitch(&window.doc.m_operator, note->GetPitch() + step, false);
        window.doc.m_operator.FinishOperation();
        step = -step;
        window.doc.m_score.AdvanceLayoutCounter();
        window.panes[1]->UpdateAllViews();
        window.Repaint();
    }
}
BENCHMARK(BM_NoteEditToRepaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ScrollOneScreen(benchmark::State& state) {
    CViewWindow window(8, static_cast<int>(state.range(0)));
    unsigned code = nv::SB_PAGEDOWN;
    for (auto _ : state) {
        window.panes[1]->OnVScroll(code, 0, nullptr);
        window.Repaint();
        code = code == nv::SB_PAGEDOWN ? nv::SB_PAGEUP : nv::SB_PAGEDOWN;
    }
}
BENCHMARK(BM_ScrollOneScreen)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A rubber band over the first bars of every row: the hit rectangles of the lines that hold those bars and their
// measures, as the selection of a drag holds them.
void SelectFirstBars(nv::CScore& score, int bars, nv::CSelection& selection) {
    for (nv::CENFPage* page : score.GetPages()) {
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            nv::CENFSystem* line = page->GetSystem(l);
            if (!line->GetFirstSystem() || line->GetFirstSystem()->GetPosition() >= bars)
                return;
            line->CreateRectangles(false);
            for (int r = 0; r < line->GetNumOfStaffs(); ++r) {
                nv::CENFStaff* row = line->GetStaff(r);
                for (int index : row->GetSymbolRects())
                    selection.AddStaffRect(row->GetRectPool()->GetAt(index));
                for (nv::CMeasure* measure : row->GetMeasures())
                    selection.AddMeasure(measure);
            }
        }
    }
}

void BM_HighlightRubberBand(benchmark::State& state) {
    CViewWindow window(8, static_cast<int>(state.range(0)));
    nv::CScoreContext* context = window.panes[1]->GetContext();
    context->CheckLayout();
    nv::CSelection selection;
    SelectFirstBars(window.doc.m_score, 100, selection);
    if (selection.GetStaffRects().empty()) {
        state.SkipWithError("no rectangles in the band");
        return;
    }
    for (auto _ : state) {
        selection.Highlight(context, true);
        selection.Highlight(context, false);
    }
    state.counters["rects"] = static_cast<double>(selection.GetStaffRects().size());
    state.counters["measures"] = static_cast<double>(selection.GetMeasures().size());
}
BENCHMARK(BM_HighlightRubberBand)->Arg(1000)->Unit(benchmark::kMillisecond);

// A staff's size marker on the vertical ruler released at a new place: the change in its undo step, the part's
// relayout and the repaint of both panes, alternating between two line distances.
void BM_RulerStaffDistanceDragToRepaint(benchmark::State& state) {
    CViewWindow window(8, static_cast<int>(state.range(0)));
    nv::CScoreContext* context = window.panes[1]->GetContext();
    int height = 800;
    for (auto _ : state) {
        context->CheckLayout();
        nv::CENFSystem* line = context->GetCurrentSystem();
        if (!line || !line->GetStaff(0)) {
            state.SkipWithError("no line on the current page");
            break;
        }
        const int top = line->GetTopPosOnPageForStaff(line->GetStaff(0));
        window.panes[1]->OnRulerChange(1536, top + height);
        window.Repaint();
        height = height == 800 ? 720 : 800;
    }
}
BENCHMARK(BM_RulerStaffDistanceDragToRepaint)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
