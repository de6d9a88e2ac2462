// Commands as Qt actions. Every command id of the application (menu entries, tool-bar buttons, shortcuts, posted
// commands) is one NVQtAction that knows its id and a list of handler bundles. Each command-target class declares
// its handlers in a static RegisterActions(): per id a command handler and an update handler, registered through
// NVQtActionManager::RegisterAction for the class. A trigger runs the first bundle whose target exists and is of
// the registering class; a refresh of command states runs that bundle's update handler with a CCmdUI that acts on
// the action. Targets are tried in the order active view, active document, active frame, main window,
// application, and within one kind the class registered last first.
#pragma once

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QPointer>

#include <array>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nv {

class NVQtActionManager;

class NVQtAction : public QAction {
    Q_OBJECT
public:
    // The kind of target a bundle runs on; also the order in which bundles are tried.
    enum Type {
        ActiveView = 0,     // the active frame's active view
        ActiveDocument = 1, // the active frame's active document
        ActiveFrame = 2,    // the main frame's active frame (the main frame itself without MDI children)
        MainWindow = 3,     // AfxGetMainWnd()
        Application = 4,    // the application object
    };
    static constexpr int kTypeCount = 5;

    using Matcher = std::function<bool(CObject*)>;
    using Command = std::function<void(CObject*)>;
    using Update = std::function<void(CObject*, CCmdUI*)>;

    struct CallbackBundle {
        CallbackBundle(Type t, Matcher m, Command c, Update u)
            : type(t), matcher(std::move(m)), command(std::move(c)), update(std::move(u)) {}

        Type type;
        // True when the object is not null and of the registering class.
        Matcher matcher;
        Command command;
        // Never empty: the default enables the command.
        Update update;
    };

    // No bundles, id 0xFFFFFFFF, no connections.
    explicit NVQtAction(QObject* parent);
    // Runs its command when triggered, shows its prompt when hovered, and takes its tool tip from the string
    // table.
    NVQtAction(QObject* parent, unsigned id);
    ~NVQtAction() override;

    unsigned GetID() const { return m_nID; }
    const std::vector<CallbackBundle>& GetBundles() const { return m_bundles; }

    // Inserts a bundle of T's target kind before the first bundle of the same or a later kind: bundles stay ordered
    // by kind, and within a kind the class registered last is tried first. An empty update becomes the default.
    template <typename T> void AddCallbacks(Command command, Update update);

    // The shared update handler of bundles registered without one: enables the command.
    static const Update& DefaultOnUpdateCallback();

    // The target of a bundle as things stand now, or null when there is none or it is not of the bundle's class.
    CObject* determineObjectFor(const CallbackBundle& bundle) const;

    // A command-state carrier for this action.
    CCmdUI CreateCCmdUI();

public slots:
    // Runs the command of the first bundle that has a target; nothing when none has.
    void OnCommand();
    // Runs the update of the first bundle that has a target on a carrier that starts enabled; disables the command
    // when no bundle has a target.
    void OnUpdateCommandUI();
    // Shows the command's prompt (the manager's hover-prompt handler, installed by the main window's class).
    void OnHover();

private:
    friend class NVQtActionManager;

    // The index of the bundle that serves the current targets (the manager's context), -1 when none does.
    int ResolveBundle(NVQtActionManager& manager);
    // Runs the update handlers on pTarget (null: nobody serves the command) and shows the outcome.
    void RunUpdate(int nBundle, CObject* pTarget);

    std::vector<CallbackBundle> m_bundles;
    unsigned m_nID;
    // Which bundle served the targets of context m_nResolvedSerial; see NVQtActionManager::Targets.
    int m_nResolved = -1;
    unsigned m_nResolvedSerial = 0;
};

// The target kind of a registering class: its own kActionTargetType when it declares one (the MDI child frames
// of the score declare ActiveFrame), otherwise views, documents, frames (as main window) and the application.
template <typename T> constexpr NVQtAction::Type ActionTargetTypeOf() {
    if constexpr (requires { T::kActionTargetType; }) {
        return T::kActionTargetType;
    } else if constexpr (std::is_base_of_v<CView, T>) {
        return NVQtAction::ActiveView;
    } else if constexpr (std::is_base_of_v<CDocument, T>) {
        return NVQtAction::ActiveDocument;
    } else if constexpr (std::is_base_of_v<CFrameWnd, T>) {
        return NVQtAction::MainWindow;
    } else {
        static_assert(std::is_base_of_v<CWinApp, T>, "a command target class registers for one kind of target");
        return NVQtAction::Application;
    }
}

template <typename T> void NVQtAction::AddCallbacks(Command command, Update update) {
    constexpr Type type = ActionTargetTypeOf<T>();
    if (!update)
        update = DefaultOnUpdateCallback();
    auto where = m_bundles.begin();
    while (where != m_bundles.end() && where->type < type)
        ++where;
    m_bundles.emplace(
        where, type, [](CObject* pObject) { return pObject && dynamic_cast<T*>(pObject) != nullptr; },
        std::move(command), std::move(update));
    // The bundle list changed: the resolution no longer holds.
    m_nResolvedSerial = 0;
}

class NVQtActionManager {
public:
    using RegisterActionsFn = void (*)();
    using HoverPromptFn = void (*)(unsigned nID);

    // The candidate targets of one moment, each with its dynamic type: two moments with the same objects of the
    // same types resolve every action to the same bundle, so resolutions are kept until the targets change.
    struct Targets {
        std::array<CObject*, NVQtAction::kTypeCount> objects{};
        std::array<const std::type_info*, NVQtAction::kTypeCount> types{};
        bool operator==(const Targets&) const = default;
    };

    // The manager; the first call makes it and then, once, runs the registered classes' RegisterActions in their
    // fixed order and binds the fixed shortcuts.
    static NVQtActionManager* Get();

    // Installs the RegisterActions of a command-target class, one of the names of the fixed registration order
    // ("CWinApp", "CNotavia4App", "CFrameWnd", "CMDIFrameWnd", "CMainFrame", "CEMFFrame", "CDocument",
    // "CNotavia4Doc", "CScrollZoomView", "CNotavia4View", "CMidiScrView", "CMidiFormView", "CMidiViewBase",
    // "CMidiEventList", "CMidiControllersView", "CMidiPianoRoll", "CMidiOverView", "CMidiKaraokeView"). Classes
    // above the framework cannot be named from here, so each library installs its own classes at start-up, before
    // the first Get(). False for a name outside the order.
    static bool SetRegisterActions(const char* lpszClassName, RegisterActionsFn fn);
    // Installs what shows a command's prompt while its action is hovered (the main frame's status bar).
    static void SetHoverPromptHandler(HoverPromptFn fn);
    static HoverPromptFn GetHoverPromptHandler();

    // ---- Registration

    // Adds a bundle of T for the command id, creating the id's action on first use; update may be a member of T
    // taking a CCmdUI* or nullptr (the default update then enables the command). Returns the action.
    template <typename T>
    NVQtAction* RegisterAction(unsigned nID, NVQtAction::Command command, void (T::*update)(CCmdUI*)) {
        NVQtAction::Update fn;
        if (update)
            fn = [update](CObject* pObject, CCmdUI* pCmdUI) { (static_cast<T*>(pObject)->*update)(pCmdUI); };
        return AddBundle<T>(nID, std::move(command), std::move(fn));
    }
    template <typename T> NVQtAction* RegisterAction(unsigned nID, NVQtAction::Command command, std::nullptr_t) {
        return AddBundle<T>(nID, std::move(command), NVQtAction::Update());
    }

    // A command function calling a member of T: without arguments, or with the command id (one handler serving
    // a range of ids). Results are discarded.
    template <typename R, typename T> static NVQtAction::Command CreateCallback(unsigned, R (T::*member)()) {
        return [member](CObject* pObject) { (static_cast<T*>(pObject)->*member)(); };
    }
    template <typename R, typename T>
    static NVQtAction::Command CreateCallback(unsigned nID, R (T::*member)(unsigned)) {
        return [member, nID](CObject* pObject) { (static_cast<T*>(pObject)->*member)(nID); };
    }

    // ---- Actions

    // The action of the id, or null.
    NVQtAction* GetAction(unsigned nID);
    // The action of the id, made without handlers when there is none yet: a menu shows such a command greyed
    // out until a class registers a handler for it.
    NVQtAction* GetOrCreateAction(unsigned nID) { return FindOrCreateAction(nID); }
    const NVQtAction* GetAction(unsigned nID) const;
    // Every live action, in creation order.
    std::vector<NVQtAction*> GetActions() const;
    // Triggers the id's action later, from the event loop, after the events already queued (as a menu choice
    // would: the command, then the refresh). An id without an action posts nothing.
    void PostAction(unsigned nID);
    // Runs the id's command later, from the event loop, as a command message posted by a control: it reaches the
    // handler whatever state the command's menu entry shows (a disabled action drops a trigger), then the states
    // are refreshed. An id without an action posts nothing.
    void PostCommand(unsigned nID);

    // ---- Shortcuts (an id without an action is skipped)

    void SetShortcut(unsigned nID, const QKeySequence& keys);
    void SetShortcuts(unsigned nID, const QList<QKeySequence>& keys);
    // An application-wide shortcut on the main window's widget that triggers the action.
    void InstallShortcutGlobal(unsigned nID, const QKeySequence& keys);
    void InstallShortcutsGlobal(unsigned nID, const QList<QKeySequence>& keys);
    // The fixed shortcuts: Ctrl+Q exit, Ctrl+O open, Ctrl+Shift+T task window, Ctrl+9 playback console on the
    // actions; Ctrl+F tool search and Shift+H hand tool application-wide.
    void RegisterShortcuts();
    // Ctrl+F and Shift+H on the main window's widget, once per widget. The registry usually exists before the
    // main window has its widget, so the main window asks for them again when it gets it.
    void InstallGlobalShortcuts();

    // ---- Command states

    // Refreshes the state of every action, in creation order (nothing while m_bUpdateEnabled is false: the next
    // refresh after it is set again catches up).
    void UpdateCommandUI();
    // The refresh after an event that reached pChanged, which is presumed to have changed its own state. Only the
    // actions that the current targets serve through pChanged (the active view, say) are refreshed, as long as the
    // targets are those of the last refresh and nothing else was marked changed since; otherwise, and when
    // pChanged is none of the targets, this is UpdateCommandUI().
    void UpdateCommandUIFor(CObject* pChanged);
    // Marks the state of one kind of target (or of all) as changed outside the window that got the event, so
    // that the next refresh covers it: a document changed by its view's event says so here.
    void InvalidateCommandUI(NVQtAction::Type changed);
    void InvalidateCommandUI();

    // The candidate targets now (see Targets); a change of them is counted in GetTargetsSerial().
    const Targets& CurrentTargets();
    unsigned GetTargetsSerial() const { return m_nTargetsSerial; }
    // Update handlers run by the last refresh (for tests and measurements).
    std::size_t GetLastRefreshCount() const { return m_nLastRefreshCount; }

    // While false, refreshes do nothing (set around modal work during which command states must stay).
    bool m_bUpdateEnabled = true;

private:
    NVQtActionManager();

    template <typename T> NVQtAction* AddBundle(unsigned nID, NVQtAction::Command command, NVQtAction::Update update) {
        NVQtAction* pAction = FindOrCreateAction(nID);
        pAction->AddCallbacks<T>(std::move(command), std::move(update));
        InvalidateCommandUI();
        return pAction;
    }
    NVQtAction* FindOrCreateAction(unsigned nID);
    static void GatherTargets(Targets& targets);
    // Refreshes the given actions with the current resolution; counts the handlers run.
    void Refresh(const std::vector<NVQtAction*>& actions);

    friend class NVQtAction;

    // Creation order; an action whose parent widget was destroyed reads as null and is skipped.
    std::vector<QPointer<NVQtAction>> m_actions;
    std::unordered_map<unsigned, std::size_t> m_index;
    // Parent of every action: the main window's widget when the manager was made, else the application object.
    QPointer<QObject> m_pParent;
    // The main window's widget that holds the application-wide shortcuts.
    QPointer<QObject> m_pShortcutWindow;

    Targets m_targets;
    unsigned m_nTargetsSerial = 1;
    // Indexes of the actions by the kind of the bundle that serves them, as of the last full refresh, which saw
    // the targets of m_nBucketsSerial.
    std::array<std::vector<std::size_t>, NVQtAction::kTypeCount> m_buckets;
    unsigned m_nBucketsSerial = 0;
    // Kinds marked changed since the last refresh, one bit each; all bits for "everything".
    unsigned m_nDirtyKinds = ~0u;
    std::size_t m_nLastRefreshCount = 0;
};

// The tool tip (first) and the prompt (second) of a command, from the text of string id: the prompt before the
// first line break, the tool tip after it; an empty part takes the other's text. Both empty when the string
// does not load.
std::pair<CString, CString> LoadToolTips(unsigned nID);

} // namespace nv
