// Command targets and their message maps. Every object that can receive commands (the application, document
// templates, documents, windows) derives from CCmdTarget. A class that handles commands declares a static
// message map: a table of entries binding a message, a notification code and an inclusive range of ids to a
// member handler with a numbered calling signature, linked to the base class's map. OnCmdMsg searches the
// maps from the most derived class down to the root and calls the first entry that matches.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include <bit>
#include <cstdint>
#include <deque>

class QAction;

namespace nv {

class CCmdTarget;
class CCmdUI;
class CFrameWnd;
class CMenu;
class CView;
class CWnd;

// Calling signatures of message-map handlers. Window-message kinds (1 to 52 and 65) belong to the window
// dispatcher; the command dispatcher serves 16 and 53 to 64. 0 ends a table.
enum AfxSig : std::uintptr_t {
    AfxSig_end = 0,
    AfxSig_vv = 16,          // void()
    AfxSig_vwl = 18,         // void(WPARAM, LPARAM): thread messages
    AfxSigCmd_v = 53,        // void()
    AfxSigCmd_b = 54,        // bool()
    AfxSigCmd_RANGE = 55,    // void(unsigned id)
    AfxSigCmd_EX = 56,       // bool(unsigned id)
    AfxSigNotify_v = 57,     // void(NMHDR*, LRESULT*)
    AfxSigNotify_b = 58,     // bool(NMHDR*, LRESULT*)
    AfxSigNotify_RANGE = 59, // void(unsigned id, NMHDR*, LRESULT*)
    AfxSigNotify_EX = 60,    // bool(unsigned id, NMHDR*, LRESULT*)
    AfxSigCmdUI = 61,        // void(CCmdUI*)
    AfxSigCmdUI_RANGE = 62,  // void(CCmdUI*, unsigned id)
    AfxSigCmd_v_pv = 63,     // void(void* extra)
    AfxSigCmd_b_pv = 64,     // bool(void* extra)
};

// A handler as stored in a table. Each entry's handler is converted from its real member-function type and is
// converted back to exactly that type (chosen by the signature) before it is called.
using AFX_PMSG = void (CCmdTarget::*)();

// The stored form of a handler of CCmdTarget member type Pmf, and the handler back from it. Every member
// function pointer of one class has the same representation, so the round trip keeps the pointer intact.
template <typename Pmf> AFX_PMSG AfxToPMSG(Pmf pmf) {
    static_assert(sizeof(Pmf) == sizeof(AFX_PMSG));
    return std::bit_cast<AFX_PMSG>(pmf);
}
template <typename Pmf> Pmf AfxFromPMSG(AFX_PMSG pfn) {
    static_assert(sizeof(Pmf) == sizeof(AFX_PMSG));
    return std::bit_cast<Pmf>(pfn);
}

struct AFX_MSGMAP_ENTRY {
    unsigned nMessage; // WM_COMMAND for commands and control notifications
    unsigned nCode;    // notification code; 0 for plain commands; 0xFFFFFFFF for update handlers
    unsigned nID;      // first id of the range
    unsigned nLastID;  // last id of the range, inclusive
    // The calling signature (AfxSig); for a registered message (nMessage WM_REGISTERED_FIRST) the address of
    // the unsigned variable holding the registered message number. 0 ends the table.
    std::uintptr_t nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap; // null for CCmdTarget's, the root
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg reports instead of calling a handler when it is asked only whether one exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

// The extra data of a notification: where the handler writes its result, and the notification header.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Update requests are routed with this code.
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_COMMAND = 0;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override;

    // Searches the message maps for (message, code, id) and calls the handler found. nCode -1 asks for an
    // update handler; otherwise its high 16 bits are the message (WM_COMMAND when 0) and its low 16 bits the
    // notification code. With pHandlerInfo nothing is called: the target and handler are reported instead.
    // True when a handler was found (for update handlers: and did not ask for routing to go on).
    virtual bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
    virtual const AFX_MSGMAP* GetMessageMap() const;
    virtual void InstallHandlers() {}
    virtual void RemoveHandlers() {}
    // The base keeps no handled flag; windows do (it tells the event bridge whether Qt should go on).
    virtual void SetHandlerResult(bool) {}
    virtual bool GetHandlerResult() { return false; }

    // Dispatches a command message straight to this target's maps: the command code is the high 16 bits and the
    // id the low 16 bits of the low 32 bits of wParam. A window passes it through its window procedure.
    bool ProcessCommand(const tagMSG* pMsg);

    // Show and remove the busy cursor over the application (calls nest), and tell the application object.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor() {}
    void OnInitMenuPopup(CMenu*, unsigned, int) {}
    void AddMacHandlerInfo() {}
    void RemoveMacHandlerInfo() {}
    int CreateTrackingArea() { return 0; }

    // Routing is done by the targets' OnCmdMsg overrides; these static hooks have nothing to answer.
    static CView* GetRoutingView() { return nullptr; }
    static CView* GetRoutingView_() { return nullptr; }
    static CFrameWnd* GetRoutingFrame() { return nullptr; }
    static CFrameWnd* GetRoutingFrame_() { return nullptr; }

    // True for the Win32 virtual keys of the extended key block: page up to the arrows, insert, delete, the
    // number pad digits and operators (not its decimal point), divide, F1 to F8, F13 and num lock.
    static bool IsExtendedKey(unsigned nVirtKey);

    // The window that restricts mouse input to itself and its descendants (modal dialogs, pop-ups); null when
    // none.
    static CWnd* m_pMac_MouseLocker;
    static std::deque<void*> sm_eventHandlerDataStack;

    static const AFX_MSGMAP messageMap;

protected:
    static const AFX_MSGMAP_ENTRY _messageEntries[];
};

// Answers whether a window may receive mouse input while a window holds the mouse lock.
class CMacMouseLocker {
public:
    // True when no window holds the lock, or pWnd is the holder or one of its descendants (by its parent
    // chain); false otherwise and for a null window.
    static bool IsAllowed(CWnd* pWnd);
};

// Carries one command's user-interface state (enabled, checked, radio, text) from an update handler to the
// command's action.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(bool bOn = true);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(bool bOn = true);
    virtual void SetText(const char* lpszText);

    // Routes the update to pTarget's update handler. When none called Enable and bDisableIfNoHndler is set,
    // enables the command exactly when pTarget has a command handler for it. Ids 0 and xxxxFFFF change nothing.
    bool DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHndler);

    unsigned m_nID = 0;
    unsigned m_nIndex = 0;
    QAction* m_pAction = nullptr;
    CMenu* m_pMenu = nullptr;
    CMenu* m_pSubMenu = nullptr;
    // The control whose state is updated, when the update walks a dialog's controls.
    CWnd* m_pOther = nullptr;
    bool m_bEnableChanged = false;
    // Set by an update handler that leaves the command to the next target.
    bool m_bContinueRouting = false;
    unsigned m_nIndexMax = 0;
};

// The first entry of one table whose message and code equal the arguments and whose id range holds nID; null
// when the table's end is reached.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, unsigned nMsg, unsigned nCode,
                                            unsigned nID);

// Calls pfn on pTarget by the command signature nSig (see OnCmdMsg); false for a signature the command
// dispatcher does not know.
bool _AfxDispatchCmdMsg(CCmdTarget* pTarget, unsigned nID, int nCode, AFX_PMSG pfn, void* pExtra, std::uintptr_t nSig,
                        AFX_CMDHANDLERINFO* pHandlerInfo);

} // namespace nv

// ---- Message-map declarations

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const ::nv::AFX_MSGMAP_ENTRY _messageEntries[];                                                             \
                                                                                                                       \
public:                                                                                                                \
    static const ::nv::AFX_MSGMAP messageMap;                                                                          \
    const ::nv::AFX_MSGMAP* GetMessageMap() const override;

// The class name is kept for the handler casts below, which name the class whose members the entries bind.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                         \
    const ::nv::AFX_MSGMAP* theClass::GetMessageMap() const {                                                          \
        return &theClass::messageMap;                                                                                  \
    }                                                                                                                  \
    const ::nv::AFX_MSGMAP theClass::messageMap = {&baseClass::messageMap, &theClass::_messageEntries[0]};             \
    const ::nv::AFX_MSGMAP_ENTRY theClass::_messageEntries[] = {

#define END_MESSAGE_MAP()                                                                                              \
    { 0, 0, 0, 0, ::nv::AfxSig_end, nullptr }                                                                          \
    }                                                                                                                  \
    ;

// Converts a handler of exactly the given member-function type (of a class derived from CCmdTarget) to the
// stored form; a handler of another type does not compile.
#define NV_MSG_HANDLER(type, memberFxn) ::nv::AfxToPMSG<type>(static_cast<type>(memberFxn))

#define NV_PMF_v void (::nv::CCmdTarget::*)()
#define NV_PMF_b bool (::nv::CCmdTarget::*)()
#define NV_PMF_vu void (::nv::CCmdTarget::*)(unsigned)
#define NV_PMF_bu bool (::nv::CCmdTarget::*)(unsigned)
#define NV_PMF_vN void (::nv::CCmdTarget::*)(::nv::NMHDR*, ::nv::LRESULT*)
#define NV_PMF_bN bool (::nv::CCmdTarget::*)(::nv::NMHDR*, ::nv::LRESULT*)
#define NV_PMF_vuN void (::nv::CCmdTarget::*)(unsigned, ::nv::NMHDR*, ::nv::LRESULT*)
#define NV_PMF_buN bool (::nv::CCmdTarget::*)(unsigned, ::nv::NMHDR*, ::nv::LRESULT*)
#define NV_PMF_vUI void (::nv::CCmdTarget::*)(::nv::CCmdUI*)
#define NV_PMF_vUIu void (::nv::CCmdTarget::*)(::nv::CCmdUI*, unsigned)
#define NV_PMF_vwl void (::nv::CCmdTarget::*)(::nv::WPARAM, ::nv::LPARAM)

#define ON_COMMAND(id, memberFxn)                                                                                      \
    {::nv::WM_COMMAND, 0, (id), (id), ::nv::AfxSigCmd_v, NV_MSG_HANDLER(NV_PMF_v, memberFxn)},
#define ON_COMMAND_EX(id, memberFxn)                                                                                   \
    {::nv::WM_COMMAND, 0, (id), (id), ::nv::AfxSigCmd_EX, NV_MSG_HANDLER(NV_PMF_bu, memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                                        \
    {::nv::WM_COMMAND, 0, (id), (idLast), ::nv::AfxSigCmd_RANGE, NV_MSG_HANDLER(NV_PMF_vu, memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                                     \
    {::nv::WM_COMMAND, 0, (id), (idLast), ::nv::AfxSigCmd_EX, NV_MSG_HANDLER(NV_PMF_bu, memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                            \
    {::nv::WM_COMMAND, 0xFFFFFFFFu, (id), (id), ::nv::AfxSigCmdUI, NV_MSG_HANDLER(NV_PMF_vUI, memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                              \
    {::nv::WM_COMMAND, 0xFFFFFFFFu, (id), (idLast), ::nv::AfxSigCmdUI, NV_MSG_HANDLER(NV_PMF_vUI, memberFxn)},
// An update handler for a range that is also told which id it is updating.
#define ON_UPDATE_COMMAND_UI_RANGE_ID(id, idLast, memberFxn)                                                           \
    {::nv::WM_COMMAND, 0xFFFFFFFFu, (id), (idLast), ::nv::AfxSigCmdUI_RANGE, NV_MSG_HANDLER(NV_PMF_vUIu, memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                                         \
    {::nv::WM_COMMAND, (wNotifyCode), (id), (id), ::nv::AfxSigCmd_v, NV_MSG_HANDLER(NV_PMF_v, memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                                           \
    {::nv::WM_COMMAND, (wNotifyCode), (id), (idLast), ::nv::AfxSigCmd_RANGE, NV_MSG_HANDLER(NV_PMF_vu, memberFxn)},
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                                          \
    {::nv::WM_NOTIFY, (wNotifyCode), (id), (id), ::nv::AfxSigNotify_v, NV_MSG_HANDLER(NV_PMF_vN, memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                                            \
    {::nv::WM_NOTIFY, (wNotifyCode), (id), (idLast), ::nv::AfxSigNotify_RANGE, NV_MSG_HANDLER(NV_PMF_vuN, memberFxn)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                                       \
    {::nv::WM_NOTIFY, (wNotifyCode), (id), (id), ::nv::AfxSigNotify_EX, NV_MSG_HANDLER(NV_PMF_buN, memberFxn)},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                                         \
    {::nv::WM_NOTIFY, (wNotifyCode), (id), (idLast), ::nv::AfxSigNotify_EX, NV_MSG_HANDLER(NV_PMF_buN, memberFxn)},
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                          \
    {(message), 0, 0, 0, ::nv::AfxSig_vwl, NV_MSG_HANDLER(NV_PMF_vwl, memberFxn)},
// nMessageVariable is an unsigned variable that holds the registered message number.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn)                                                      \
    {::nv::WM_REGISTERED_FIRST,                                                                                        \
     0,                                                                                                                \
     0,                                                                                                                \
     0,                                                                                                                \
     reinterpret_cast<std::uintptr_t>(&(nMessageVariable)),                                                            \
     NV_MSG_HANDLER(NV_PMF_vwl, memberFxn)},
