// A score document in a test window: a frame over an MDI sub-window whose splitter holds the two panes of the
// score view (pane 0 the page images, pane 1 the score), as the score frame arranges them.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/ScoreViewDocument.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <memory>

namespace nvtest {

// The view's commands are registered once per process, before the manager is first used (the environment of
// ScoreViewActionsEnvironment.cpp does it before the first test).
inline void RegisterScoreViewActions() {
    static const bool done = [] {
        nv::NVQtActionManager::SetRegisterActions("CScrollZoomView", &nv::CScrollZoomView::RegisterActions);
        nv::NVQtActionManager::SetRegisterActions("CNotavia4View", &nv::CNotavia4View::RegisterActions);
        return true;
    }();
    (void)done;
}

class CViewTestDocument : public CAtomTestDocument, public nv::IScoreViewDocument {
public:
    // The test owns the document: closing its last view must not delete it.
    CViewTestDocument() { m_bAutoDelete = 0; }
    nv::CScore* GetScore() override { return &m_score; }
    nv::CScoreOperator* GetScoreOperator() override { return &m_operator; }
    bool IsDuringOperation() const override { return false; }
    // Adds an integer setting to the document's own settings, as the application's document declares it (the
    // shared document double leaves it out: its saved bytes are pinned elsewhere).
    void AddDocumentSetting(unsigned id, int value) {
        Generator().SetPM(m_pProperties.get());
        CreateItem_int(id, false, value);
        Generator().SetPM(m_pHiddenProperties.get());
    }
};

// The frame of the window: an MDI sub-window with a content widget and its layout.
class CTestScoreFrame : public nv::CFrameWnd {
public:
    CTestScoreFrame() {
        m_pSubWindow = std::make_unique<QMdiSubWindow>();
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pSubWindow->setWidget(content);
        m_hWnd = m_pSubWindow.get();
    }
    ~CTestScoreFrame() override { m_hWnd = nullptr; }
    void PostNcDestroy() override {}
    std::unique_ptr<QMdiSubWindow> m_pSubWindow;
};

struct ScoreViewWindow {
    // rows x bars of music, or the score file at path when one is given.
    ScoreViewWindow(int rows, int bars, const char* path = nullptr, QSize size = QSize(900, 700)) {
        RegisterScoreViewActions();
        nv::CEMFPalettes::GetInstance()->Reset();
        bool loaded = false;
        if (path) {
            const bool old = nv::CProgressInterface::sWorkSyncAndDontShowProgress;
            nv::CProgressInterface::sWorkSyncAndDontShowProgress = true;
            nv::CENFLoader loader(nv::CString(path), &doc);
            loaded = loader.LoadFromDisk() && doc.m_score.CreateScore(&doc, loader) && doc.m_score.GetNumOfParts() > 0;
            nv::CProgressInterface::sWorkSyncAndDontShowProgress = old;
        }
        if (!loaded)
            BuildMusicScore(doc.m_score, rows, bars);
        doc.m_score.RearrangePages(nullptr);
        frame.m_pSubWindow->resize(size);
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
        frame.SetActiveView(panes[1]);
        QApplication::processEvents();
    }
    ~ScoreViewWindow() {
        for (nv::CNotavia4View* pane : panes) {
            pane->OnDestroy();
            delete pane;
        }
        splitter.MacDestroy();
    }
    nv::CNotavia4View* Score() const { return panes[1]; }
    nv::CNotavia4View* Images() const { return panes[0]; }
    nv::CScoreContext* Context() const { return Score()->GetContext(); }
    QWidget* Viewport() const { return Score()->GetScrollArea()->viewport(); }

    // The application comes before the frame's widget.
    bool app = (EnsureApplication(), true);
    CViewTestDocument doc;
    CTestScoreFrame frame;
    nv::CSplitterWnd splitter;
    nv::CNotavia4View* panes[2] = {nullptr, nullptr};
};

} // namespace nvtest
