/*
 * Builds a two-pane score window over a generated score and takes it down again. The window's
 * constructor fills and pages the score before the splitter creates the panes, then shows the
 * frame, updates each pane and paints. Its destructor deletes the panes while document, frame and
 * splitter still exist.
 */
#include "bench/ScoreViewWindow.h"

#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "tests/support/ScoreBuilder.h"

#include <QApplication>
#include <QVBoxLayout>

#include <string>

namespace nvbench {

void EnsureViewApplication(const char* program) {
    // Static because QApplication keeps using argc and argv after this call; only the first call's
    // program counts.
    static std::string name = program ? program : "view_bench";
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

CViewBenchDocument::CViewBenchDocument() {
    m_bAutoDelete = 0;
    m_score.CreateScoreEmpty(this);
}

void CViewBenchDocument::SetModifiedState(bool modified) {
    CDocument::SetModifiedState(modified);
}

CViewBenchFrame::CViewBenchFrame() {
    m_pSubWindow = std::make_unique<QMdiSubWindow>();
    auto* content = new QWidget;
    new QVBoxLayout(content);
    m_pSubWindow->setWidget(content);
    m_pSubWindow->resize(1200, 900);
    m_hWnd = m_pSubWindow.get();
}

CViewBenchFrame::~CViewBenchFrame() {
    // Runs before m_pSubWindow frees the widget, so the base destructor finds no dangling handle.
    m_hWnd = nullptr;
}

CViewBenchWindow::CViewBenchWindow(const char* program, int rows, int bars)
    : app((EnsureViewApplication(program), true)) {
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
    // Delivers the events queued by show() before the panes' first update.
    QApplication::processEvents();
    for (nv::CNotavia4View* pane : panes)
        pane->OnInitialUpdate();
    Repaint();
}

CViewBenchWindow::~CViewBenchWindow() {
    for (nv::CNotavia4View* pane : panes) {
        pane->OnDestroy();
        delete pane;
    }
    splitter.MacDestroy();
}

void CViewBenchWindow::Repaint() {
    // repaint() paints before it returns, where update() would only queue it, so a caller's timing
    // includes the painting.
    for (nv::CNotavia4View* pane : panes)
        pane->GetScrollArea()->viewport()->repaint();
}

} // namespace nvbench
