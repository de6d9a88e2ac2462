// Note entry in the score view with both panes over scores of music: a click that enters a note in bar 500 (bar 50
// of the short score), through its undo step, the new layout of the pages around the bar and the repaint of the
// visible page. The
// note is taken back outside the measured time, so every round enters into the same score. It runs over a short
// and a long score (100 bars x 8 rows, 1,000 bars x 8 rows): what the user waits for must not grow with the score.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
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
#include "Source/UI/ScoreViewDocument.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <memory>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "note_entry_bench";
    static char* argv[] = {name, nullptr};
    // Made once and left to the end of the process: destroyed among the exit handlers it would outlive the
    // platform's input devices and crash while the run ends.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class CEntryDocument : public nvtest::CTestScoreDocument, public nv::IOperationDocument, public nv::IScoreViewDocument {
public:
    // The benchmark owns the document: closing its last view must not delete it.
    CEntryDocument() {
        m_bAutoDelete = 0;
        m_score.CreateScoreEmpty(this);
    }
    nv::CScore* GetScore() override { return &m_score; }
    nv::CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }
    nv::CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsDuringOperation() const override { return false; }

    nv::CScore m_score;
    nv::CUndoManager m_undo;
    nv::CScoreOperator m_operator{this, &m_undo, &m_IDGen};
};

class CEntryFrame : public nv::CFrameWnd {
public:
    CEntryFrame() {
        m_pSubWindow = std::make_unique<QMdiSubWindow>();
        auto* content = new QWidget;
        new QVBoxLayout(content);
        m_pSubWindow->setWidget(content);
        m_pSubWindow->resize(1200, 900);
        m_hWnd = m_pSubWindow.get();
    }
    ~CEntryFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QMdiSubWindow> m_pSubWindow;
};

// A score of rows x bars in a window with both panes, laid out and painted once.
struct CEntryWindow {
    CEntryWindow(int rows, int bars) {
        nvtest::BuildMusicScore(doc.m_score, rows, bars);
        doc.m_score.RearrangePages(nullptr);
        splitter.CreateStatic(&frame, 2, 1);
        nv::CCreateContext context;
        context.m_pCurrentDoc = &doc;
        for (int row : {0, 1}) {
            splitter.CreateView(row, 0, &nv::CNotavia4View::classCNotavia4View, nv::CSize(0, 0), &context);
            panes[row] = dynamic_cast<nv::CNotavia4View*>(splitter.GetPane(row, 0));
            panes[row]->m_nPaneIndex = row;
            panes[row]->m_nPaneCount = 2;
        }
        frame.m_pSubWindow->show();
        QApplication::processEvents();
        for (nv::CNotavia4View* pane : panes)
            pane->OnInitialUpdate();
        Repaint();
    }
    ~CEntryWindow() {
        for (nv::CNotavia4View* pane : panes) {
            pane->OnDestroy();
            delete pane;
        }
        splitter.MacDestroy();
    }
    nv::CScoreContext* Context() const { return panes[1]->GetContext(); }
    void Repaint() {
        for (nv::CNotavia4View* pane : panes)
            pane->GetScrollArea()->viewport()->repaint();
    }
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

    // The application comes before the frame's widget.
    bool app = (App(), true);
    CEntryDocument doc;
    CEntryFrame frame;
    nv::CSplitterWnd splitter;
    nv::CNotavia4View* panes[2] = {nullptr, nullptr};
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
