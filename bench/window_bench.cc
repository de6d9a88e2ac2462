// Window-layer benchmarks: commands dispatched through the action manager with a view, a document, a frame, a
// main window and the application present; refreshes of the command states after an event (every action, and
// only those the active view serves); and Qt input events translated into window handler calls.
//
// The action set stands for the application's: 300 commands, 120 served by the view, 60 by the document, 40 each
// by the frame, the main window and the application, and every fourth view command also has a document bundle
// behind it.
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace {

using nv::CCmdUI;
using nv::NVQtAction;
using nv::NVQtActionManager;

long long g_sink = 0;

class CBenchApp : public nv::CWinApp {
public:
    CBenchApp(int& argc, char** argv) : CWinApp("Bench", argc, argv) {}
    void OnCommand() { ++g_sink; }
    void OnUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(true); }
};

class CBenchView : public nv::CView {
public:
    void OnCommand() { ++g_sink; }
    void OnRange(unsigned id) { g_sink += id; }
    void OnUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bSelection); }
    void OnMouseMove(unsigned nFlags, nv::CPoint point) override { g_sink += nFlags + point.x; }
    bool OnSetCursor(nv::CWnd*, unsigned, unsigned) override { return true; }
    void OnKeyDown(unsigned nChar, unsigned, unsigned) override { g_sink += nChar; }
    bool m_bSelection = true;
};

class CBenchDoc : public nv::CDocument {
public:
    CBenchDoc() { m_bAutoDelete = 0; }
    void OnCommand() { ++g_sink; }
    void OnUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(true); }
};

class CBenchChildFrame : public nv::CFrameWnd {
public:
    static constexpr NVQtAction::Type kActionTargetType = NVQtAction::ActiveFrame;
    void OnCommand() { ++g_sink; }
    void OnUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(true); }
};

class CBenchMainFrame : public nv::CFrameWnd {
public:
    nv::CFrameWnd* GetActiveFrame() override { return m_pChild; }
    void OnCommand() { ++g_sink; }
    void OnUpdate(CCmdUI* pCmdUI) { pCmdUI->Enable(true); }
    nv::CFrameWnd* m_pChild = nullptr;
};

// One process-wide set-up: the application, the windows and the registered actions.
struct CBenchWorld {
    CBenchWorld() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "window_bench";
        static char* argv[] = {name, nullptr};
        app = new CBenchApp(argc, argv);

        doc.AddView(&view);
        child.SetActiveView(&view);
        mainFrame.m_pChild = &child;
        nv::AfxGetModuleState()->m_pMainWnd = &mainFrame;

        NVQtActionManager* m = NVQtActionManager::Get();
        using M = NVQtActionManager;
        unsigned id = 40000;
        for (int i = 0; i < 120; ++i, ++id) {
            if (i % 4 == 0)
                m->RegisterAction<CBenchDoc>(id, M::CreateCallback(id, &CBenchDoc::OnCommand), &CBenchDoc::OnUpdate);
            if (i % 10 == 0)
                m->RegisterAction<CBenchView>(id, M::CreateCallback(id, &CBenchView::OnRange), &CBenchView::OnUpdate);
            else
                m->RegisterAction<CBenchView>(id, M::CreateCallback(id, &CBenchView::OnCommand), &CBenchView::OnUpdate);
            viewIds.push_back(id);
        }
        for (int i = 0; i < 60; ++i, ++id) {
            m->RegisterAction<CBenchDoc>(id, M::CreateCallback(id, &CBenchDoc::OnCommand), &CBenchDoc::OnUpdate);
            docIds.push_back(id);
        }
        for (int i = 0; i < 40; ++i, ++id) {
            m->RegisterAction<CBenchChildFrame>(id, M::CreateCallback(id, &CBenchChildFrame::OnCommand),
                                                &CBenchChildFrame::OnUpdate);
            frameIds.push_back(id);
        }
        for (int i = 0; i < 40; ++i, ++id) {
            m->RegisterAction<CBenchMainFrame>(id, M::CreateCallback(id, &CBenchMainFrame::OnCommand),
                                               &CBenchMainFrame::OnUpdate);
            mainIds.push_back(id);
        }
        for (int i = 0; i < 40; ++i, ++id) {
            // The default update handler.
            m->RegisterAction<CBenchApp>(id, M::CreateCallback(id, &CBenchApp::OnCommand), nullptr);
            appIds.push_back(id);
        }
        // A mix of commands in the proportions of the set, one of each kind in turn.
        for (std::size_t i = 0; i < 40; ++i) {
            for (unsigned one : {viewIds[i * 3], viewIds[i * 3 + 1], viewIds[i * 3 + 2], docIds[i], frameIds[i],
                                 mainIds[i], appIds[i]})
                mix.push_back(m->GetAction(one));
        }
        viewport = new QWidget;
        view.RegisterForQtEvents({QEvent::MouseMove, nv::NVQtEvent::SetCursorEvent, QEvent::KeyPress}, viewport);
        m->UpdateCommandUI();
    }

    CBenchApp* app = nullptr;
    CBenchDoc doc;
    CBenchView view;
    CBenchChildFrame child;
    CBenchMainFrame mainFrame;
    // Made once the application exists.
    QWidget* viewport = nullptr;
    std::vector<unsigned> viewIds, docIds, frameIds, mainIds, appIds;
    std::vector<NVQtAction*> mix;
};

CBenchWorld& World() {
    // Left to the process's end: the application must outlive every window and action.
    static CBenchWorld* world = new CBenchWorld;
    return *world;
}

void PerCall(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
}

// The command run of a trigger: find the target that serves the command and call its handler.
void BM_CommandDispatch(benchmark::State& state) {
    CBenchWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        world.mix[i]->OnCommand();
        if (++i == world.mix.size())
            i = 0;
    }
    benchmark::DoNotOptimize(g_sink);
    PerCall(state);
}
BENCHMARK(BM_CommandDispatch)->Iterations(1000000);

// A whole trigger, as from a menu: the command, then the refresh of every command state.
void BM_CommandTrigger(benchmark::State& state) {
    CBenchWorld& world = World();
    std::size_t i = 0;
    for (auto _ : state) {
        world.mix[i]->trigger();
        if (++i == world.mix.size())
            i = 0;
    }
    benchmark::DoNotOptimize(g_sink);
    PerCall(state);
}
BENCHMARK(BM_CommandTrigger)->Iterations(100000);

// The refresh after an event nothing said anything about: every action.
void BM_RefreshAll(benchmark::State& state) {
    NVQtActionManager* m = (World(), NVQtActionManager::Get());
    for (auto _ : state)
        m->UpdateCommandUI();
    state.counters["handlers"] = static_cast<double>(m->GetLastRefreshCount());
    PerCall(state);
}
BENCHMARK(BM_RefreshAll)->Iterations(100000);

// The refresh after an event of the active view: only the commands the view serves.
void BM_RefreshActiveView(benchmark::State& state) {
    CBenchWorld& world = World();
    NVQtActionManager* m = NVQtActionManager::Get();
    m->UpdateCommandUI();
    for (auto _ : state)
        m->UpdateCommandUIFor(&world.view);
    state.counters["handlers"] = static_cast<double>(m->GetLastRefreshCount());
    PerCall(state);
}
BENCHMARK(BM_RefreshActiveView)->Iterations(100000);

// Mouse moves over the view's viewport: the move handler at once, then the set-cursor handler when the follow-up
// event is delivered, as the event loop does before the next move.
void BM_MouseMoveTranslation(benchmark::State& state) {
    CBenchWorld& world = World();
    QMouseEvent move(QEvent::MouseMove, QPointF(12.5, 7.25), QPointF(112.5, 207.25), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    for (auto _ : state) {
        QCoreApplication::sendEvent(world.viewport, &move);
        // Everything posted, as the event loop delivers it (and clears Qt's queue, which delivery to one
        // receiver alone leaves growing).
        QCoreApplication::sendPostedEvents();
    }
    benchmark::DoNotOptimize(g_sink);
    PerCall(state);
}
BENCHMARK(BM_MouseMoveTranslation)->Iterations(1000000);

// For comparison: the same moves delivered by Qt to a widget without a window behind it.
void BM_MouseMoveQtAlone(benchmark::State& state) {
    World();
    QWidget plain;
    QMouseEvent move(QEvent::MouseMove, QPointF(12.5, 7.25), QPointF(112.5, 207.25), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    for (auto _ : state)
        QCoreApplication::sendEvent(&plain, &move);
    PerCall(state);
}
BENCHMARK(BM_MouseMoveQtAlone)->Iterations(1000000);

// A key press on the view: the key handler, the refresh of the view's commands, and the delivery of the posted
// text (which the view does not take).
void BM_KeyPressOnTheView(benchmark::State& state) {
    CBenchWorld& world = World();
    NVQtActionManager::Get()->UpdateCommandUI();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    for (auto _ : state) {
        QCoreApplication::sendEvent(world.viewport, &key);
        QCoreApplication::sendPostedEvents();
    }
    state.counters["handlers"] = static_cast<double>(NVQtActionManager::Get()->GetLastRefreshCount());
    PerCall(state);
}
BENCHMARK(BM_KeyPressOnTheView)->Iterations(100000);

} // namespace

BENCHMARK_MAIN();
