/*
 * Exercises the routing of command ids to handlers through one shared action per id. A trigger
 * looks for a target in a fixed order of kinds (active view, its document, active frame, main
 * window, application) and runs the first handler whose class fits. The targets are found from the
 * module's main window, so the fixture wires up a small window tree before each test and detaches
 * it afterwards. Handlers append to a common log, which shows who ran and in what order. The
 * manager lives as long as the process, so registrations happen once and switched settings are
 * restored. The registration order of the classes themselves is checked in a separate process.
 */
#include "Source/Mac/MacMFC/NVQtAction.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "Source/UI/Strings/StringTable.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace nv {
namespace {

// What ran, in order: "<class>:<handler>".
std::vector<std::string>& Log() {
    // Shared by all handlers and kept between tests, so the fixture clears it before each one.
    static std::vector<std::string> log;
    return log;
}

class CTestView : public CView {
public:
    void OnCommand() { Log().push_back("view"); }
    void OnRange(unsigned id) { Log().push_back("view:" + std::to_string(id)); }
    // Copies the two flags into the command's state, so a test controls what the action shows by
    // setting them and refreshing. The counter tells how many update handlers a refresh really
    // ran.
    void OnUpdate(CCmdUI* pCmdUI) {
        ++updates;
        pCmdUI->Enable(enabled);
        pCmdUI->SetCheck(checked ? 1 : 0);
    }
    int updates = 0;
    bool enabled = true;
    bool checked = false;
};

// Is also a CTestView, so handlers registered for the base class fit it as well.
class CDerivedView : public CTestView {
public:
    void OnDerived() { Log().push_back("derived view"); }
};

// Has no registered handlers. Active in the frame, it still leads to the document but serves no
// command itself.
class COtherView : public CView {};

class CTestDoc : public CDocument {
public:
    // The tests own their documents.
    CTestDoc() { m_bAutoDelete = 0; }
    void OnCommand() { Log().push_back("document"); }
    void OnUpdate(CCmdUI*) { ++updates; }
    int updates = 0;
};

// The MDI child frames of the application are the active frame, not the main window.
class CTestChildFrame : public CFrameWnd {
public:
    // Overrides the kind deduced from the base class. Without it a class derived from CFrameWnd
    // counts as the main window, as CTestMainFrame does.
    static constexpr NVQtAction::Type kActionTargetType = NVQtAction::ActiveFrame;
    void OnCommand() { Log().push_back("frame"); }
};

class CTestMainFrame : public CFrameWnd {
public:
    // With no child set, the main frame is its own active frame, so a lookup of the active frame
    // still yields a window.
    CFrameWnd* GetActiveFrame() override { return pActive ? pActive : this; }
    void OnCommand() { Log().push_back("main window"); }
    void OnFail() { throw std::runtime_error("command failed"); }
    CFrameWnd* pActive = nullptr;
};

// The kind is worked out from the handler's class at compile time, so a wrong deduction stops the
// build here.
static_assert(ActionTargetTypeOf<CTestView>() == NVQtAction::ActiveView);
static_assert(ActionTargetTypeOf<CTestDoc>() == NVQtAction::ActiveDocument);
static_assert(ActionTargetTypeOf<CTestChildFrame>() == NVQtAction::ActiveFrame);
static_assert(ActionTargetTypeOf<CTestMainFrame>() == NVQtAction::MainWindow);
static_assert(ActionTargetTypeOf<CWinApp>() == NVQtAction::Application);

// Command ids of these tests; each id is registered once per process (the manager lives as long).
enum : unsigned {
    // The ids run on from 0xF101. They stay clear of 0xF0FD to 0xF0FF, which the tests use as ids
    // without an action.
    kIdAllKinds = 0xF101,
    kIdDerived,
    kIdDocOnly,
    kIdRange,
    kIdUpdateOff,
    kIdThrows,
    kIdPosted,
    kIdViewState,
    kIdDocState,
};

NVQtActionManager* Manager() {
    return NVQtActionManager::Get();
}

void RegisterOnce() {
    // SetUp calls this for every test, while the manager keeps what it was given. Registering
    // again would add more bundles to an id, and kIdAllKinds must have exactly four.
    static bool done = false;
    if (done)
        return;
    done = true;
    NVQtActionManager* m = Manager();
    using M = NVQtActionManager;
    // Registered in an order unlike the try order: the kinds sort them.
    m->RegisterAction<CTestMainFrame>(kIdAllKinds, M::CreateCallback(kIdAllKinds, &CTestMainFrame::OnCommand), nullptr);
    m->RegisterAction<CTestDoc>(kIdAllKinds, M::CreateCallback(kIdAllKinds, &CTestDoc::OnCommand), nullptr);
    m->RegisterAction<CTestView>(kIdAllKinds, M::CreateCallback(kIdAllKinds, &CTestView::OnCommand), nullptr);
    m->RegisterAction<CTestChildFrame>(kIdAllKinds, M::CreateCallback(kIdAllKinds, &CTestChildFrame::OnCommand),
                                       nullptr);

    // Base class first, derived class later: the derived one is tried first.
    m->RegisterAction<CTestView>(kIdDerived, M::CreateCallback(kIdDerived, &CTestView::OnCommand), nullptr);
    m->RegisterAction<CDerivedView>(kIdDerived, M::CreateCallback(kIdDerived, &CDerivedView::OnDerived), nullptr);

    m->RegisterAction<CTestDoc>(kIdDocOnly, M::CreateCallback(kIdDocOnly, &CTestDoc::OnCommand), &CTestDoc::OnUpdate);
    m->RegisterAction<CTestView>(kIdRange, M::CreateCallback(kIdRange, &CTestView::OnRange), nullptr);
    m->RegisterAction<CTestView>(kIdUpdateOff, M::CreateCallback(kIdUpdateOff, &CTestView::OnCommand),
                                 &CTestView::OnUpdate);
    m->RegisterAction<CTestMainFrame>(kIdThrows, M::CreateCallback(kIdThrows, &CTestMainFrame::OnFail), nullptr);
    m->RegisterAction<CTestMainFrame>(kIdPosted, M::CreateCallback(kIdPosted, &CTestMainFrame::OnCommand), nullptr);
    m->RegisterAction<CTestView>(kIdViewState, M::CreateCallback(kIdViewState, &CTestView::OnCommand),
                                 &CTestView::OnUpdate);
    m->RegisterAction<CTestDoc>(kIdDocState, M::CreateCallback(kIdDocState, &CTestDoc::OnCommand), &CTestDoc::OnUpdate);
}

// A main frame with an active child frame showing a view of a document.
class ActionTest : public ::testing::Test {
protected:
    // The order matters: the application exists before any action is made, and the window tree is
    // complete before the refresh, which looks up its targets through m_pMainWnd.
    void SetUp() override {
        nvtest::EnsureApplication();
        RegisterOnce();
        Log().clear();
        doc.AddView(&view);
        doc.AddView(&derived);
        doc.AddView(&other);
        child.SetActiveView(&view);
        main.pActive = &child;
        AfxGetModuleState()->m_pMainWnd = &main;
        // A command the last test left disabled cannot be triggered.
        Manager()->UpdateCommandUI();
    }
    void TearDown() override {
        // The windows are members of the fixture and die with it, so the module must not keep
        // pointing at them.
        AfxGetModuleState()->m_pMainWnd = nullptr;
        // The flag belongs to the long-lived manager, and a test that stops early could leave it
        // off for the next one.
        Manager()->m_bUpdateEnabled = true;
    }

    void Trigger(unsigned id) {
        NVQtAction* action = Manager()->GetAction(id);
        ASSERT_NE(action, nullptr) << id;
        // Goes through Qt's trigger(), which does nothing on a disabled action, so a stale
        // disabled state would look like a missing handler.
        action->trigger();
    }
    bool Enabled(unsigned id) { return Manager()->GetAction(id)->isEnabled(); }

    CTestDoc doc;
    CTestView view;
    CDerivedView derived;
    COtherView other;
    CTestChildFrame child;
    CTestMainFrame main;
};

TEST_F(ActionTest, EachCommandIdHasOneAction) {
    NVQtAction* action = Manager()->GetAction(kIdAllKinds);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetID(), kIdAllKinds);
    ASSERT_EQ(action->GetBundles().size(), 4u);
    // Sorted by kind of target, whatever the registration order was.
    EXPECT_EQ(action->GetBundles()[0].type, NVQtAction::ActiveView);
    EXPECT_EQ(action->GetBundles()[1].type, NVQtAction::ActiveDocument);
    EXPECT_EQ(action->GetBundles()[2].type, NVQtAction::ActiveFrame);
    EXPECT_EQ(action->GetBundles()[3].type, NVQtAction::MainWindow);
    EXPECT_EQ(Manager()->GetAction(0xF0FF), nullptr);
    int count = 0;
    for (NVQtAction* each : Manager()->GetActions())
        count += each->GetID() == kIdAllKinds;
    EXPECT_EQ(count, 1);
}

TEST_F(ActionTest, TheActiveViewComesBeforeItsDocumentTheFrameAndTheMainWindow) {
    Trigger(kIdAllKinds);
    child.SetActiveView(&other); // a view of a class without a handler: its document's
    Trigger(kIdAllKinds);
    child.SetActiveView(nullptr); // no view, so no document: the frame's
    Trigger(kIdAllKinds);
    main.pActive = nullptr; // the main frame is its own active frame, of another class
    Trigger(kIdAllKinds);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view", "document", "frame", "main window"}));

    // The fourth bundle is the main window's, and it resolves to that window even though the
    // preceding kinds were tried first for the command.
    EXPECT_EQ(Manager()->GetAction(kIdAllKinds)->determineObjectFor(Manager()->GetAction(kIdAllKinds)->GetBundles()[3]),
              &main);
    AfxGetModuleState()->m_pMainWnd = nullptr;
    Log().clear();
    Trigger(kIdAllKinds); // nobody to run it, and no harm done
    EXPECT_TRUE(Log().empty());
}

TEST_F(ActionTest, WithinOneKindTheClassRegisteredLastIsTriedFirst) {
    // Both registered classes fit the derived view, so the order of trying decides. The plain view
    // fits only the base class, and the search falls through to its handler.
    child.SetActiveView(&derived);
    Trigger(kIdDerived);
    child.SetActiveView(&view);
    Trigger(kIdDerived);
    EXPECT_EQ(Log(), (std::vector<std::string>{"derived view", "view"}));
}

TEST_F(ActionTest, ARangeHandlerIsToldItsId) {
    Trigger(kIdRange);
    // A handler that takes an unsigned receives the id that was triggered, here 0xF104, which is
    // logged as "view:61700".
    EXPECT_EQ(Log(), (std::vector<std::string>{"view:" + std::to_string(kIdRange)}));
}

TEST_F(ActionTest, ACommandNoTargetServesShowsDisabled) {
    Manager()->UpdateCommandUI();
    EXPECT_TRUE(Enabled(kIdDocOnly));
    // The document is reached through the active view. Without a view, the commands of both lose
    // their target and are disabled, update handler or not.
    child.SetActiveView(nullptr);
    Manager()->UpdateCommandUI();
    EXPECT_FALSE(Enabled(kIdDocOnly));
    EXPECT_FALSE(Enabled(kIdViewState));
    EXPECT_TRUE(Enabled(kIdAllKinds)) << "the frame serves it";

    // The update handler decides while its target is there.
    child.SetActiveView(&view);
    view.enabled = false;
    view.checked = true;
    Manager()->UpdateCommandUI();
    EXPECT_FALSE(Enabled(kIdUpdateOff));
    EXPECT_TRUE(Manager()->GetAction(kIdUpdateOff)->isChecked());
    view.enabled = true;
    Manager()->UpdateCommandUI();
    EXPECT_TRUE(Enabled(kIdUpdateOff));
}

TEST_F(ActionTest, UpdateHandlersRunAfterEachCommandUnlessUpdatesAreOff) {
    Manager()->UpdateCommandUI();
    // Counted from here because SetUp has already refreshed once. The two further calls belong to
    // kIdUpdateOff and kIdViewState, the view's only registrations with an update handler.
    const int before = view.updates;
    Trigger(kIdAllKinds);
    EXPECT_EQ(view.updates, before + 2) << "both of the view's update handlers ran after the command";

    // The flag stops the refresh after a command as well as the explicit one, but the command
    // itself still runs.
    Manager()->m_bUpdateEnabled = false;
    view.enabled = false;
    Trigger(kIdAllKinds);
    Manager()->UpdateCommandUI();
    EXPECT_EQ(view.updates, before + 2);
    EXPECT_TRUE(Enabled(kIdUpdateOff)) << "no state changes while updates are off";
    Manager()->m_bUpdateEnabled = true;
    // The next refresh catches up, even one that asks only for the view.
    Manager()->UpdateCommandUIFor(&view);
    EXPECT_FALSE(Enabled(kIdUpdateOff));
    EXPECT_EQ(Manager()->GetLastRefreshCount(), Manager()->GetActions().size());
}

TEST_F(ActionTest, TheRefreshForTheActiveViewRunsOnlyWhatTheViewServes) {
    Manager()->UpdateCommandUI();
    const std::size_t all = Manager()->GetLastRefreshCount();
    ASSERT_EQ(all, Manager()->GetActions().size());
    const int viewBefore = view.updates;
    const int docBefore = doc.updates;

    // Nothing has changed since the full refresh, so this one can be limited to the actions that
    // the view serves.
    Manager()->UpdateCommandUIFor(&view);
    const std::size_t served = Manager()->GetLastRefreshCount();
    EXPECT_LT(served, all);
    // The five are kIdAllKinds, kIdDerived, kIdRange, kIdUpdateOff and kIdViewState. A lower bound
    // is used because the manager may hold further registrations for the view.
    EXPECT_GE(served, 5u) << "every action the view serves, whatever other tests registered";
    EXPECT_EQ(view.updates, viewBefore + 2);
    EXPECT_EQ(doc.updates, docBefore) << "the document's commands were not refreshed";

    // A change of the document announced by whoever made it: everything.
    Manager()->InvalidateCommandUI(NVQtAction::ActiveDocument);
    Manager()->UpdateCommandUIFor(&view);
    EXPECT_EQ(Manager()->GetLastRefreshCount(), all);
    // The two calls come from kIdDocOnly and kIdDocState, which the narrow refresh left out.
    EXPECT_EQ(doc.updates, docBefore + 2);

    // Another view became active: everything, as the targets changed.
    child.SetActiveView(&derived);
    Manager()->UpdateCommandUIFor(&derived);
    EXPECT_EQ(Manager()->GetLastRefreshCount(), all);
    // The full refresh above has taken in the new target, so a second request for the same view is
    // narrow again.
    Manager()->UpdateCommandUIFor(&derived);
    EXPECT_LT(Manager()->GetLastRefreshCount(), all);

    // A window that is none of the targets: everything.
    COtherView stranger;
    Manager()->UpdateCommandUIFor(&stranger);
    EXPECT_EQ(Manager()->GetLastRefreshCount(), all);
}

TEST_F(ActionTest, AHandlerThatThrowsLeavesTheNextCommandsWorking) {
    // The exception must not come out of trigger(), or the next line would never run. The failing
    // handler logs nothing, so only "view" is expected.
    Trigger(kIdThrows);
    Trigger(kIdAllKinds);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view"}));
}

TEST_F(ActionTest, PostedCommandsRunLaterFromTheEventLoop) {
    GlobalEventFilter filter;
    // Posted commands are carried out by this filter on the application object, so it must be
    // installed before the events are delivered.
    QCoreApplication::instance()->installEventFilter(&filter);
    Manager()->PostAction(kIdPosted);
    Manager()->PostAction(0xF0FE); // no action: nothing posted
    EXPECT_TRUE(Log().empty());
    // Delivers the queued events at once, without running an event loop. Until then the log has to
    // stay empty.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Log(), (std::vector<std::string>{"main window"}));
    QCoreApplication::instance()->removeEventFilter(&filter);
}

TEST_F(ActionTest, ShortcutsGoToActionsThatExist) {
    Manager()->SetShortcut(kIdPosted, QKeySequence("Ctrl+Shift+F12"));
    EXPECT_EQ(Manager()->GetAction(kIdPosted)->shortcut(), QKeySequence("Ctrl+Shift+F12"));
    // Setting a list replaces the earlier shortcut: two remain, not three.
    Manager()->SetShortcuts(kIdPosted, {QKeySequence("F11"), QKeySequence("Shift+F11")});
    EXPECT_EQ(Manager()->GetAction(kIdPosted)->shortcuts().size(), 2);
    Manager()->SetShortcut(0xF0FD, QKeySequence("F10")); // skipped
    EXPECT_EQ(Manager()->GetAction(0xF0FD), nullptr);
}

TEST(LoadToolTips, SplitsPromptAndToolTipAtTheFirstLineBreak) {
    nvtest::EnsureApplication();
    SetStringTableLanguage(EStringLanguage::English);
    // The pair holds the tool tip first and the prompt second, the reverse of their order in the
    // string, where the prompt precedes the line break.
    auto [tip, prompt] = LoadToolTips(57665);
    EXPECT_STREQ(tip, "Exit");
    EXPECT_STREQ(prompt, "Quit the application; prompts to save documents");

    // An action constructed with an id takes its tool tip from the same string.
    NVQtAction exit(nullptr, 57665);
    EXPECT_EQ(exit.toolTip(), "Exit");

    // Without a line break both are the whole text; a missing string gives nothing.
    auto [tip2, prompt2] = LoadToolTips(162);
    EXPECT_STREQ(tip2, "File corrupted");
    EXPECT_STREQ(prompt2, "File corrupted");
    auto [tip3, prompt3] = LoadToolTips(1);
    EXPECT_STREQ(tip3, "");
    EXPECT_STREQ(prompt3, "");
    // Without an id the action reports 0xFFFFFFFF, which serves as "none".
    NVQtAction plain(nullptr);
    EXPECT_EQ(plain.GetID(), 0xFFFFFFFFu);

    SetStringTableLanguage(EStringLanguage::German);
    EXPECT_STREQ(LoadToolTips(57665).first, "Beenden");
    // The language is a process-wide setting, so English is put back for the tests that follow.
    SetStringTableLanguage(EStringLanguage::English);
}

// The classes' registrations run once, in the fixed order, at the first Get(); in a process of its own so that
// no other test has made the manager yet.
std::vector<std::string>& Order() {
    static std::vector<std::string> order;
    return order;
}

class CRegisteringApp : public CWinApp {
public:
    CRegisteringApp(int& argc, char** argv) : CWinApp("Registering", argc, argv) {}
    void OnCommand() { Log().push_back("application"); }
};

// Runs in the child process of the death test and reports through the exit status. Each check has
// its own number, and the first one to fail becomes the status; 0 means that all passed.
[[noreturn]] void CheckRegistrationAndApplicationAndExit() {
    int failed = 0;
    const auto check = [&](bool ok, int code) {
        if (!ok && !failed)
            failed = code;
    };
    // The classes are handed over in the reverse of the expected order, so the result can only
    // come from the manager's fixed order. Unknown and null class names are refused with false.
    check(NVQtActionManager::SetRegisterActions("CNotavia4View", [] { Order().push_back("CNotavia4View"); }), 1);
    check(NVQtActionManager::SetRegisterActions("CDocument", [] { Order().push_back("CDocument"); }), 2);
    check(NVQtActionManager::SetRegisterActions(
              "CWinApp",
              [] {
                  Order().push_back("CWinApp");
                  // Asking for the manager from a registration returns at once.
                  NVQtActionManager::Get()->RegisterAction<CRegisteringApp>(
                      0xF1F0, NVQtActionManager::CreateCallback(0xF1F0, &CRegisteringApp::OnCommand), nullptr);
              }),
          3);
    check(!NVQtActionManager::SetRegisterActions("CNoSuchClass", [] {}), 4);
    check(!NVQtActionManager::SetRegisterActions(nullptr, [] {}), 5);

    // Static so that the argument count and strings outlive the application object, whose
    // constructor takes the count by reference.
    static int argc = 1;
    static char name[] = "nv_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new CRegisteringApp(argc, argv);
    NVQtActionManager::Get();
    // The second call must not run the registrations again, or the list compared below would hold
    // more than three names.
    NVQtActionManager::Get();
    check(Order() == std::vector<std::string>{"CWinApp", "CDocument", "CNotavia4View"}, 6);

    // The application serves a command while there is no main window at all.
    NVQtAction* action = NVQtActionManager::Get()->GetAction(0xF1F0);
    check(action != nullptr, 7);
    if (action) {
        action->trigger();
        check(Log() == std::vector<std::string>{"application"}, 8);
        // The refresh must also find the application as a target, or the action would be disabled
        // for want of one.
        NVQtActionManager::Get()->UpdateCommandUI();
        check(action->isEnabled(), 9);
    }
    if (failed)
        std::fprintf(stderr, "check %d failed\n", failed);
    // std::exit does not destroy heap objects, so the application is deleted by hand before it.
    delete app;
    std::exit(failed);
}

TEST(ActionManagerDeathTest, ClassesRegisterOnceInTheirFixedOrder) {
    // GoogleTest runs suites whose names end in DeathTest ahead of the others. That matters where
    // the child is a fork, because it would inherit a manager already made in the parent.
    EXPECT_EXIT(CheckRegistrationAndApplicationAndExit(), ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace nv
