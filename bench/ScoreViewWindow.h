// What the benchmarks of the score view share: a document with its own undo list and operator, a frame standing
// for the score window, and a window of both panes over a score of music, laid out and painted once.
#pragma once

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/ScoreViewDocument.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QMdiSubWindow>

#include <memory>

namespace nvbench {

// The application of a score-view benchmark, made at the first call under the program's name and left to the end
// of the process: destroyed among the exit handlers it would outlive the platform's input devices and crash while
// the run ends.
void EnsureViewApplication(const char* program);

class CViewBenchDocument : public nvtest::CTestScoreDocument,
                           public nv::IOperationDocument,
                           public nv::IScoreViewDocument {
public:
    // The benchmark owns the document: closing its last view must not delete it.
    CViewBenchDocument();
    nv::CScore* GetScore() override { return &m_score; }
    nv::CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool modified) override;
    nv::CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsDuringOperation() const override { return false; }

    nv::CScore m_score;
    nv::CUndoManager m_undo;
    nv::CScoreOperator m_operator{this, &m_undo, &m_IDGen};
};

class CViewBenchFrame : public nv::CFrameWnd {
public:
    CViewBenchFrame();
    ~CViewBenchFrame() override;
    void PostNcDestroy() override {}
    std::unique_ptr<QMdiSubWindow> m_pSubWindow;
};

// A score of rows x bars of the benchmarks' music in a 1200 x 900 window with both panes, laid out and painted.
struct CViewBenchWindow {
    CViewBenchWindow(const char* program, int rows, int bars);
    ~CViewBenchWindow();
    CViewBenchWindow(const CViewBenchWindow&) = delete;
    CViewBenchWindow& operator=(const CViewBenchWindow&) = delete;

    // The lower pane's editing context.
    nv::CScoreContext* Context() const { return panes[1]->GetContext(); }
    void Repaint();

    // The application comes before the frame's widget.
    bool app;
    CViewBenchDocument doc;
    CViewBenchFrame frame;
    nv::CSplitterWnd splitter;
    nv::CNotavia4View* panes[2] = {nullptr, nullptr};
};

} // namespace nvbench
