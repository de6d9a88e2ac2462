/*
 * Routes each command id to whichever active object can handle it and keeps the enabled state of
 * its action current. Registration fills the actions with bundles of target kind, matcher, command
 * and update handler; the manager gathers the present targets, and an action picks its first
 * bundle that fits them. The choice is cached under a serial that changes with the targets, so
 * targets must be brought up to date before a bundle is resolved. Running a triggered command is
 * followed by a state refresh, either full or limited to the kinds of target that changed.
 */
#include "Source/Mac/MacMFC/NVQtAction.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/CMDIFrameWnd.h"
#include "Source/Mac/MacMFC/Menu.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WidgetUtils.h"
#include "base/logging.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QString>
#include <QWidget>

#include <cstring>
#include <exception>

namespace nv {

namespace {

// The classes whose RegisterActions run at start-up, in this order: within one kind of target the class
// registered last is tried first, so derived classes come after their bases.
constexpr const char* kRegistrationOrder[] = {
    "CWinApp",        "CNotavia4App",  "CFrameWnd",        "CMDIFrameWnd",    "CMainFrame",
    "CEMFFrame",      "CDocument",     "CNotavia4Doc",     "CScrollZoomView", "CNotavia4View",
    "CMidiScrView",   "CMidiFormView", "CMidiViewBase",    "CMidiEventList",  "CMidiControllersView",
    "CMidiPianoRoll", "CMidiOverView", "CMidiKaraokeView",
};
// The name table and the function table are matched by index, so a class added to one needs its
// slot in the other: CDocument is name 6 and function 6. Slots without an initializer are null and
// are skipped.
constexpr std::size_t kRegistrationCount = std::size(kRegistrationOrder);

// The framework's own classes register by default; a library may replace any of them before the first Get().
NVQtActionManager::RegisterActionsFn g_registrations[kRegistrationCount] = {
    &CWinApp::RegisterActions,   nullptr, &CFrameWnd::RegisterActions, &CMDIFrameWnd::RegisterActions, nullptr, nullptr,
    &CDocument::RegisterActions,
};
NVQtActionManager::HoverPromptFn g_hoverPrompt = nullptr;

// A handler's exception must not unwind through Qt's signal delivery: the command is dropped with a log line.
template <typename F> void RunGuarded(const char* what, unsigned nID, F&& f) {
    // Framework exceptions are thrown by pointer and have to be released with Delete; standard
    // ones are caught by reference. In each case control returns to the caller normally, so steps
    // after the guarded call still run.
    try {
        f();
    } catch (CException* e) {
        LOG(ERROR) << what << " of command " << nID << " ended with a framework exception";
        e->Delete();
    } catch (const std::exception& e) {
        LOG(ERROR) << what << " of command " << nID << " ended with an exception: " << e.what();
    } catch (...) {
        LOG(ERROR) << what << " of command " << nID << " ended with an unknown exception";
    }
}

// Collects what the update handler decides about enabling and shows only the outcome, so that a command that
// stays disabled does not flicker through enabled (and make every menu and tool bar showing it relayout) on each
// refresh.
class CCollectingCmdUI : public CCmdUI {
public:
    void Enable(bool bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = true;
    }
    // The qualified call bypasses the override above and reaches the base class, which applies the
    // collected value. Calling Enable unqualified would merely record it again.
    void Apply() { CCmdUI::Enable(m_bEnabled); }

private:
    bool m_bEnabled = true;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// NVQtAction

NVQtAction::NVQtAction(QObject* parent) : QAction(parent), m_nID(0xFFFFFFFFu) {}

NVQtAction::NVQtAction(QObject* parent, unsigned id) : QAction(parent), m_nID(id) {
    // Qt calls slots in the order they were connected, so connecting the command here puts it
    // ahead of whatever is connected to the signal after construction, such as the manager's
    // refresh.
    connect(this, &QAction::triggered, this, &NVQtAction::OnCommand);
    connect(this, &QAction::hovered, this, &NVQtAction::OnHover);
    setToolTip(QString(LoadToolTips(id).first));
}

NVQtAction::~NVQtAction() = default;

const NVQtAction::Update& NVQtAction::DefaultOnUpdateCallback() {
    static const Update update = [](CObject*, CCmdUI* pCmdUI) { pCmdUI->Enable(true); };
    return update;
}

CObject* NVQtAction::determineObjectFor(const CallbackBundle& bundle) const {
    // Gathers the targets afresh into a local, leaving the manager's stored targets and the cached
    // bundle choice alone.
    NVQtActionManager::Targets targets;
    NVQtActionManager::GatherTargets(targets);
    CObject* pObject = targets.objects[bundle.type];
    return pObject && bundle.matcher(pObject) ? pObject : nullptr;
}

namespace {

// True when the menu hangs, directly or through its parent menus, in a menu bar.
bool LiesInMenuBar(const QMenu* pMenu, int nDepth = 0) {
    // The null test also ends the walk for associated objects that are not menus, whose cast gives
    // null. The depth limit stops the recursion should menus contain one another in a cycle.
    if (!pMenu || nDepth > 32)
        return false;
    for (QObject* pObject : pMenu->menuAction()->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(pObject))
            return true;
        if (LiesInMenuBar(qobject_cast<QMenu*>(pObject), nDepth + 1))
            return true;
    }
    return false;
}

} // namespace

CCmdUI NVQtAction::CreateCCmdUI() {
    CCmdUI ui;
    ui.m_nID = m_nID;
    ui.m_pAction = this;
    // An action shown in a framework menu of the menu bar is updated as that menu's item.
    for (QObject* pObject : associatedObjects()) {
        // Objects are examined in association order, and meeting a menu bar first ends the search
        // with the menu fields left at their defaults. Menus outside a menu bar, such as context
        // menus, are passed over.
        if (qobject_cast<QMenuBar*>(pObject))
            break;
        auto* pMenu = qobject_cast<CMenu*>(pObject);
        if (pMenu && LiesInMenuBar(pMenu)) {
            const QList<QAction*> items = pMenu->actions();
            ui.m_pMenu = pMenu;
            ui.m_nIndex = static_cast<unsigned>(items.indexOf(this));
            ui.m_nIndexMax = static_cast<unsigned>(items.size());
            break;
        }
    }
    return ui;
}

// Returns the index of the first bundle whose target exists and matches, or -1. The answer,
// including -1, is kept until the serial changes, so repeated refreshes with the same targets skip
// the matchers. The caller must have run CurrentTargets first, because this reads the stored
// targets as they are.
int NVQtAction::ResolveBundle(NVQtActionManager& manager) {
    const unsigned serial = manager.GetTargetsSerial();
    if (m_nResolvedSerial == serial)
        return m_nResolved;
    const NVQtActionManager::Targets& targets = manager.m_targets;
    m_nResolved = -1;
    for (std::size_t i = 0; i < m_bundles.size(); ++i) {
        CObject* pObject = targets.objects[m_bundles[i].type];
        if (pObject && m_bundles[i].matcher(pObject)) {
            m_nResolved = static_cast<int>(i);
            break;
        }
    }
    m_nResolvedSerial = serial;
    return m_nResolved;
}

void NVQtAction::OnCommand() {
    NVQtActionManager& manager = *NVQtActionManager::Get();
    // The active view or document may have changed since the last refresh, so the targets are
    // renewed before choosing who receives the command.
    manager.CurrentTargets();
    const int nBundle = ResolveBundle(manager);
    if (nBundle < 0)
        return;
    CObject* pTarget = manager.m_targets.objects[m_bundles[nBundle].type];
    // A copy: the handler may register actions, which can move the bundles.
    const Command command = m_bundles[nBundle].command;
    RunGuarded("The handler", m_nID, [&] { command(pTarget); });
}

void NVQtAction::OnUpdateCommandUI() {
    NVQtActionManager& manager = *NVQtActionManager::Get();
    manager.CurrentTargets();
    const int nBundle = ResolveBundle(manager);
    RunUpdate(nBundle, nBundle < 0 ? nullptr : manager.m_targets.objects[m_bundles[nBundle].type]);
}

void NVQtAction::RunUpdate(int nBundle, CObject* pTarget) {
    CCollectingCmdUI ui;
    ui.m_nID = m_nID;
    ui.m_pAction = this;
    // Enabled is the starting assumption: an update handler that says nothing about enabling
    // leaves the command enabled.
    ui.Enable(true);
    if (nBundle >= 0 && pTarget) {
        // Copied for the same reason as the command: a handler that registers actions can move the
        // bundles while it runs.
        const Update update = m_bundles[nBundle].update;
        RunGuarded("The update handler", m_nID, [&] { update(pTarget, &ui); });
    } else {
        // Nobody can run the command.
        ui.Enable(false);
    }
    // Reached even when the handler threw, so the last state it collected is what gets shown.
    ui.Apply();
}

void NVQtAction::OnHover() {
    if (NVQtActionManager::HoverPromptFn fn = NVQtActionManager::GetHoverPromptHandler())
        fn(m_nID);
}

// ---------------------------------------------------------------------------------------------------------------
// NVQtActionManager

NVQtActionManager::NVQtActionManager() {
    CWnd* pMainWnd = AfxGetMainWnd();
    QWidget* pWidget = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    // Without a main window the actions belong to the application object, so that they are never left without
    // an owner.
    m_pParent = pWidget ? static_cast<QObject*>(pWidget) : QCoreApplication::instance();
}

NVQtActionManager* NVQtActionManager::Get() {
    static NVQtActionManager s_instance;
    static bool s_bRegistered = false;
    if (!s_bRegistered) {
        // Set first: the registrations ask for the manager themselves.
        s_bRegistered = true;
        // Runs in table order, which is what gives later classes their precedence. A nested Get
        // from a registration finds the flag set and returns the instance at once.
        for (RegisterActionsFn fn : g_registrations) {
            if (fn)
                fn();
        }
        // Has to follow the registrations, because setting a shortcut for an id without an action
        // does nothing.
        s_instance.RegisterShortcuts();
    }
    return &s_instance;
}

// The name must match a table entry exactly, otherwise the answer is false. A null function
// empties the slot. The table is read during the first Get, so a later change has no effect on the
// actions.
bool NVQtActionManager::SetRegisterActions(const char* lpszClassName, RegisterActionsFn fn) {
    if (!lpszClassName)
        return false;
    for (std::size_t i = 0; i < kRegistrationCount; ++i) {
        if (std::strcmp(kRegistrationOrder[i], lpszClassName) == 0) {
            g_registrations[i] = fn;
            return true;
        }
    }
    return false;
}

void NVQtActionManager::SetHoverPromptHandler(HoverPromptFn fn) {
    g_hoverPrompt = fn;
}

NVQtActionManager::HoverPromptFn NVQtActionManager::GetHoverPromptHandler() {
    return g_hoverPrompt;
}

NVQtAction* NVQtActionManager::FindOrCreateAction(unsigned nID) {
    if (NVQtAction* pAction = GetAction(nID))
        return pAction;
    // The parent is a guarded pointer that turns null when the main window is destroyed; new
    // actions then belong to the application object.
    if (!m_pParent)
        m_pParent = QCoreApplication::instance();
    auto* pAction = new NVQtAction(m_pParent.data(), nID);
    // Connected after the action's own command run: a trigger runs the command, then refreshes every state.
    QObject::connect(pAction, &QAction::triggered, pAction, [] { NVQtActionManager::Get()->UpdateCommandUI(); });
    // The size before the append is the slot the action is about to take: with three actions
    // stored, the new one gets index 3. If an earlier action of this id was deleted, the index
    // moves to the new slot and the old one stays null, so indexes held elsewhere remain valid.
    m_index[nID] = m_actions.size();
    m_actions.emplace_back(pAction);
    return pAction;
}

NVQtAction* NVQtActionManager::GetAction(unsigned nID) {
    const auto found = m_index.find(nID);
    // Null covers both an id that was not registered and an action that has since been deleted
    // along with its parent.
    return found == m_index.end() ? nullptr : m_actions[found->second].data();
}

const NVQtAction* NVQtActionManager::GetAction(unsigned nID) const {
    const auto found = m_index.find(nID);
    return found == m_index.end() ? nullptr : m_actions[found->second].data();
}

std::vector<NVQtAction*> NVQtActionManager::GetActions() const {
    std::vector<NVQtAction*> actions;
    actions.reserve(m_actions.size());
    for (const QPointer<NVQtAction>& pAction : m_actions) {
        if (pAction)
            actions.push_back(pAction.data());
    }
    return actions;
}

void NVQtActionManager::PostAction(unsigned nID) {
    NVQtAction* pAction = GetAction(nID);
    if (!pAction)
        return;
    // The task runs later, when the action may already be gone, hence the guarded pointer.
    // Activating goes through the triggered signal, so a checkable action toggles its mark and the
    // connected refresh follows.
    NVQtPostTask([action = QPointer<NVQtAction>(pAction)] {
        if (action)
            action->activate(QAction::Trigger);
    });
}

void NVQtActionManager::PostCommand(unsigned nID) {
    NVQtAction* pAction = GetAction(nID);
    if (!pAction)
        return;
    NVQtPostTask([action = QPointer<NVQtAction>(pAction)] {
        if (!action)
            return;
        // Calls the handler directly: no signal is sent, the check mark is not toggled and the
        // action's enabled state is not consulted. The refresh normally connected to the signal
        // therefore has to be requested here.
        action->OnCommand();
        NVQtActionManager::Get()->UpdateCommandUI();
    });
}

// ---- Shortcuts

void NVQtActionManager::SetShortcut(unsigned nID, const QKeySequence& keys) {
    if (NVQtAction* pAction = GetAction(nID))
        pAction->setShortcut(keys);
}

void NVQtActionManager::SetShortcuts(unsigned nID, const QList<QKeySequence>& keys) {
    if (NVQtAction* pAction = GetAction(nID))
        pAction->setShortcuts(keys);
}

void NVQtActionManager::InstallShortcutGlobal(unsigned nID, const QKeySequence& keys) {
    if (!GetAction(nID))
        return;
    // An application-wide shortcut still needs a widget to be installed on, so without a main
    // window the request is dropped.
    CWnd* pMainWnd = AfxGetMainWnd();
    QWidget* pWidget = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    if (!pWidget)
        return;
    InstallShortcut(keys, pWidget, nID, Qt::ApplicationShortcut);
}

void NVQtActionManager::InstallShortcutsGlobal(unsigned nID, const QList<QKeySequence>& keys) {
    for (const QKeySequence& sequence : keys)
        InstallShortcutGlobal(nID, sequence);
}

void NVQtActionManager::RegisterShortcuts() {
    const auto keys = [](const char* text) {
        // The key text goes through translation first, so a language can supply other keys, and is
        // then parsed in the platform's native notation.
        return QKeySequence(QCoreApplication::translate("QObject", text), QKeySequence::NativeText);
    };
    SetShortcut(57665, keys("Ctrl+Q"));       // exit
    SetShortcut(57601, keys("Ctrl+O"));       // open
    SetShortcut(32899, keys("Ctrl+Shift+T")); // task window
    SetShortcut(32872, keys("Ctrl+9"));       // playback console
    InstallGlobalShortcuts();
}

void NVQtActionManager::InstallGlobalShortcuts() {
    CWnd* pMainWnd = AfxGetMainWnd();
    QWidget* pWidget = pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr;
    // Installs once per main window. A call without a window changes nothing and can be repeated
    // when one exists; a new window gets its own set. The window is remembered even if an id below
    // has no action yet, so those actions must be registered beforehand.
    if (!pWidget || m_pShortcutWindow.data() == pWidget)
        return;
    m_pShortcutWindow = pWidget;
    const auto keys = [](const char* text) {
        return QKeySequence(QCoreApplication::translate("QObject", text), QKeySequence::NativeText);
    };
    InstallShortcutGlobal(64780, keys("Ctrl+F"));  // tool search
    InstallShortcutGlobal(33207, keys("Shift+H")); // hand tool
}

// ---- Command states

void NVQtActionManager::GatherTargets(Targets& targets) {
    // Start from empty so that entries without an object stay null. With no active frame, the
    // view, document and frame slots are null, and bundles for them cannot match.
    targets = Targets();
    CWnd* pMainWnd = AfxGetMainWnd();
    auto* pMainFrame = dynamic_cast<CFrameWnd*>(pMainWnd);
    if (CFrameWnd* pFrame = pMainFrame ? pMainFrame->GetActiveFrame() : nullptr) {
        targets.objects[NVQtAction::ActiveView] = pFrame->GetActiveView();
        targets.objects[NVQtAction::ActiveDocument] = pFrame->GetActiveDocument();
        targets.objects[NVQtAction::ActiveFrame] = pFrame;
    }
    targets.objects[NVQtAction::MainWindow] = pMainWnd;
    targets.objects[NVQtAction::Application] = AfxGetApp();
    for (int i = 0; i < NVQtAction::kTypeCount; ++i) {
        if (CObject* pObject = targets.objects[i])
            targets.types[i] = &typeid(*pObject);
    }
}

const NVQtActionManager::Targets& NVQtActionManager::CurrentTargets() {
    Targets now;
    GatherTargets(now);
    // The serial moves only when the targets differ, and each step makes every cached bundle
    // choice stale at once without visiting the actions. On wrap-around 0xFFFFFFFF becomes 0 and
    // is raised to 1.
    if (!(now == m_targets)) {
        m_targets = now;
        // 0 is the serial of "never resolved".
        if (++m_nTargetsSerial == 0)
            m_nTargetsSerial = 1;
    }
    return m_targets;
}

void NVQtActionManager::UpdateCommandUI() {
    if (!m_bUpdateEnabled) {
        // While updates are off, the skipped work is remembered as all kinds dirty, so the next
        // targeted refresh that is allowed turns into a full one.
        m_nDirtyKinds = ~0u;
        return;
    }
    CurrentTargets();
    for (auto& bucket : m_buckets)
        bucket.clear();
    std::size_t nCount = 0;
    // By index: an update handler may register actions.
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        NVQtAction* pAction = m_actions[i].data();
        if (!pAction)
            continue;
        const int nBundle = pAction->ResolveBundle(*this);
        CObject* pTarget = nullptr;
        if (nBundle >= 0) {
            const NVQtAction::Type type = pAction->m_bundles[nBundle].type;
            pTarget = m_targets.objects[type];
            // Buckets hold indexes per target kind, which survive growth of the action list. An
            // action nobody can run goes into no bucket; it is disabled now and looked at again in
            // the next full refresh.
            m_buckets[type].push_back(i);
        }
        pAction->RunUpdate(nBundle, pTarget);
        ++nCount;
    }
    // Ties the buckets to the targets they were built for; a targeted refresh trusts them only
    // while this equals the current serial.
    m_nBucketsSerial = m_nTargetsSerial;
    m_nDirtyKinds = 0;
    m_nLastRefreshCount = nCount;
}

void NVQtActionManager::UpdateCommandUIFor(CObject* pChanged) {
    if (!m_bUpdateEnabled) {
        m_nDirtyKinds = ~0u;
        return;
    }
    CurrentTargets();
    unsigned nChanged = 0;
    for (int i = 0; i < NVQtAction::kTypeCount; ++i) {
        // One object can fill several slots, for example as active frame and main window, and then
        // sets one bit for each.
        if (pChanged && m_targets.objects[i] == pChanged)
            nChanged |= 1u << i;
    }
    // A window that is none of the targets, other targets, or targets marked changed: everything.
    if (nChanged == 0 || m_nBucketsSerial != m_nTargetsSerial || (m_nDirtyKinds & ~nChanged) != 0) {
        UpdateCommandUI();
        return;
    }
    std::size_t nCount = 0;
    for (int type = 0; type < NVQtAction::kTypeCount; ++type) {
        if (!(nChanged & (1u << type)))
            continue;
        // A copy: an update handler may register actions, which makes the next refresh a full one anyway.
        const std::vector<std::size_t> bucket = m_buckets[type];
        for (std::size_t i : bucket) {
            NVQtAction* pAction = i < m_actions.size() ? m_actions[i].data() : nullptr;
            if (!pAction)
                continue;
            const int nBundle = pAction->ResolveBundle(*this);
            pAction->RunUpdate(nBundle, nBundle < 0 ? nullptr : m_targets.objects[pAction->m_bundles[nBundle].type]);
            ++nCount;
        }
    }
    m_nDirtyKinds = 0;
    m_nLastRefreshCount = nCount;
}

void NVQtActionManager::InvalidateCommandUI(NVQtAction::Type changed) {
    // Marks the kind without refreshing anything; the mark takes effect at the next update call,
    // whose completion clears it.
    m_nDirtyKinds |= 1u << changed;
}

void NVQtActionManager::InvalidateCommandUI() {
    m_nDirtyKinds = ~0u;
}

// ---------------------------------------------------------------------------------------------------------------

std::pair<CString, CString> LoadToolTips(unsigned nID) {
    CString text;
    if (!text.LoadString(nID))
        return {CString(), CString()};
    const int nBreak = text.Find('\n');
    if (nBreak < 0)
        return {text, text};
    CString prompt = text.Left(nBreak);
    CString tip = text.Mid(nBreak + 1);
    if (prompt.IsEmpty())
        prompt = tip;
    if (tip.IsEmpty())
        tip = prompt;
    return {tip, prompt};
}

} // namespace nv

namespace nv {

// The framework's command registrations live here beside the manager that runs them.

void CWinApp::RegisterActions() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    pManager->RegisterAction<CWinApp>(
        ID_APP_EXIT, [](CObject* pObject) { static_cast<CWinApp*>(pObject)->OnAppExit(); }, nullptr);
    // The first recent-file id is registered apart from the loop because it alone passes an update
    // handler.
    pManager->RegisterAction<CWinApp>(
        ID_FILE_MRU_FILE1,
        [](CObject* pObject) { static_cast<CWinApp*>(pObject)->OnOpenRecentFile(ID_FILE_MRU_FILE1); },
        &CWinApp::OnUpdateRecentFileMenu);
    for (unsigned nID = ID_FILE_MRU_FILE1 + 1; nID <= ID_FILE_MRU_LAST; ++nID) {
        // The id is captured by value, since the loop variable is gone when the command runs. The
        // range includes ID_FILE_MRU_LAST.
        pManager->RegisterAction<CWinApp>(
            nID, [nID](CObject* pObject) { static_cast<CWinApp*>(pObject)->OnOpenRecentFile(nID); }, nullptr);
    }
}

void CDocument::RegisterActions() {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    // The cast in each lambda has no run-time check, so the class named in RegisterAction and the
    // class cast to must stay the same.
    pManager->RegisterAction<CDocument>(
        kIdFileClose, [](CObject* pObject) { static_cast<CDocument*>(pObject)->OnFileClose(); }, nullptr);
    pManager->RegisterAction<CDocument>(
        kIdFileSave, [](CObject* pObject) { static_cast<CDocument*>(pObject)->OnFileSave(); }, nullptr);
    pManager->RegisterAction<CDocument>(
        kIdFileSaveAs, [](CObject* pObject) { static_cast<CDocument*>(pObject)->OnFileSaveAs(); }, nullptr);
}

} // namespace nv
