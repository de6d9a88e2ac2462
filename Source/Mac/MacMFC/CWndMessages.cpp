// Message dispatch of windows: the window message maps, the lookup cache, the calls by signature kind, commands,
// notifications and their reflection to the control that sent them, and the walks over descendants.
//
// No message comes from the platform: these paths serve the messages the framework's own objects send each
// other (the initial update of views, commands forwarded by frames, reflected notifications, command-state
// updates of dialog controls).
#include "Source/Mac/MacMFC/CWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Threads/WinThread.h"
#include "Source/Mac/MacOthers/System/MacCurrentMessage.h"

#include <QApplication>
#include <QComboBox>

#include <array>
#include <vector>

namespace nv {

// The window's own map: owner-drawn items, colour queries, focus, scrolling and the framework's messages that
// reach every window.
const AFX_MSGMAP_ENTRY CWnd::_messageEntries[] = {
    {0x0132, 0, 0, 0, AfxSig_lwl, NV_MSG_HANDLER(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), &CWnd::OnNTCtlColor)},
    {0x0133, 0, 0, 0, AfxSig_lwl, NV_MSG_HANDLER(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), &CWnd::OnNTCtlColor)},
    {0x0134, 0, 0, 0, AfxSig_lwl, NV_MSG_HANDLER(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), &CWnd::OnNTCtlColor)},
    {0x0135, 0, 0, 0, AfxSig_lwl, NV_MSG_HANDLER(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), &CWnd::OnNTCtlColor)},
    {0x0136, 0, 0, 0, AfxSig_lwl, NV_MSG_HANDLER(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), &CWnd::OnNTCtlColor)},
    {0x0137, 0, 0, 0, AfxSig_lwl, NV_MSG_HANDLER(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), &CWnd::OnNTCtlColor)},
    {0x0138, 0, 0, 0, AfxSig_lwl, NV_MSG_HANDLER(LRESULT (CCmdTarget::*)(WPARAM, LPARAM), &CWnd::OnNTCtlColor)},
    ON_WM_SETFOCUS() ON_WM_DRAWITEM() ON_WM_MEASUREITEM() ON_WM_CTLCOLOR() ON_WM_COMPAREITEM() ON_WM_ENTERIDLE()
        ON_WM_HSCROLL() ON_WM_VSCROLL() ON_WM_DELETEITEM() ON_WM_CHARTOITEM() ON_WM_VKEYTOITEM() ON_WM_NCDESTROY()
            ON_WM_PARENTNOTIFY() ON_MESSAGE(WM_ACTIVATETOPLEVEL, &CWnd::OnActivateTopLevel)
                ON_MESSAGE(WM_DISPLAYCHANGE, &CWnd::OnDisplayChange){0, 0, 0, 0, AfxSig_end, nullptr}};
// The base map pointer comes first, then the entries. FindWindowEntry follows that pointer, so a
// message with no entry here is looked up in CCmdTarget's map next.
const AFX_MSGMAP CWnd::messageMap = {&CCmdTarget::messageMap, &CWnd::_messageEntries[0]};

// The map returned here is where OnWndMsg starts its search and is also half of the cache key.
const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return &CWnd::messageMap;
}

namespace {

// One slot of the lookup cache: the message and the map it was looked up for, and the entry found (null: none).
struct MsgCacheSlot {
    // A zeroed slot has a null map and so matches no real lookup. A slot with a map but a null
    // entry is a remembered miss, which saves walking the whole chain again for a message nobody
    // handles.
    unsigned nMsg;
    const AFX_MSGMAP_ENTRY* lpEntry;
    const AFX_MSGMAP* pMessageMap;
};

// The size must stay a power of two, because the slot index is cut out with size minus one as a
// bit mask (512 gives 0x1FF).
constexpr std::size_t kMsgCacheSize = 512;
std::array<MsgCacheSlot, kMsgCacheSize> g_msgCache{};

// The global lock the cache asks for.
constexpr int kLockMsgCache = 7;

// Mixes the message number with the low address bits of the map. Message 0x0111 with a map address
// ending in 0x040 gives 0x151, slot 337. Different pairs can land in the same slot, so the caller
// must compare both stored fields before it trusts the entry.
std::size_t MsgCacheSlotOf(unsigned nMsg, const AFX_MSGMAP* pMessageMap) {
    const auto mapBits = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pMessageMap));
    return (nMsg ^ mapBits) & (kMsgCacheSize - 1);
}

// The first entry for a registered message: entries of message 0xC000 whose variable holds the number.
const AFX_MSGMAP_ENTRY* FindRegisteredEntry(const AFX_MSGMAP_ENTRY* lpEntry, unsigned nMsg) {
    // For these entries nSig holds the address of the variable with the registered number, not a
    // signature kind. It may be dereferenced only after the message field has been checked, and
    // the end marker must be tested before that.
    for (; lpEntry && lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == WM_REGISTERED_FIRST && *reinterpret_cast<const unsigned*>(lpEntry->nSig) == nMsg)
            return lpEntry;
    }
    return nullptr;
}

// The entry that handles the message for a map: its own entries first, then its bases'.
const AFX_MSGMAP_ENTRY* FindWindowEntry(const AFX_MSGMAP* pMessageMap, unsigned nMsg) {
    // Going from derived to base lets a derived class's entry hide one of its base for the same
    // message. Registered numbers are known only at run time, so they need the search through
    // variables; lower numbers are matched directly, with code and id zero.
    for (; pMessageMap; pMessageMap = pMessageMap->pBaseMap) {
        const AFX_MSGMAP_ENTRY* lpEntry = nMsg < WM_REGISTERED_FIRST
                                              ? AfxFindMessageEntry(pMessageMap->lpEntries, nMsg, 0, 0)
                                              : FindRegisteredEntry(pMessageMap->lpEntries, nMsg);
        if (lpEntry)
            return lpEntry;
    }
    return nullptr;
}

// The handler converted back to the member type of its signature kind and called on the window.
template <typename R, typename... Args, typename... Given> R Call(CWnd* pWnd, AFX_PMSG pfn, Given&&... args) {
    // R and Args are spelled out by the caller and must match the handler's real declaration
    // exactly. The stored pointer has lost its type, so the compiler cannot catch a mismatch and
    // the call would be undefined. Given is deduced and only converts the arguments.
    return (pWnd->*AfxFromPMSG<R (CCmdTarget::*)(Args...)>(pfn))(std::forward<Given>(args)...);
}

// The halves of a packed value: 0x00030042 gives 0x42 here and 3 from High. Bits above the lower
// 32 are ignored by both.
unsigned Low(unsigned long long value) {
    return static_cast<unsigned>(value & 0xFFFFu);
}
unsigned High(unsigned long long value) {
    return static_cast<unsigned>((value >> 16) & 0xFFFFu);
}
// The detour through short extends the sign, so 0xFFFE becomes -2 and not 65534. Coordinates and
// hit codes need this.
int SignedLow(unsigned long long value) {
    return static_cast<short>(value & 0xFFFFu);
}
int SignedHigh(unsigned long long value) {
    return static_cast<short>((value >> 16) & 0xFFFFu);
}
// Unpacks x from the low half and y from the high half, both signed: 0x0005FFF6 is the point (-10,
// 5).
CPoint PointOf(LPARAM lParam) {
    return CPoint(SignedLow(static_cast<unsigned long long>(lParam)),
                  SignedHigh(static_cast<unsigned long long>(lParam)));
}
CWnd* WindowOf(unsigned long long value) {
    return CWnd::FromHandle(reinterpret_cast<QWidget*>(static_cast<std::uintptr_t>(value)));
}
CDC* DCOf(unsigned long long value) {
    return CDC::FromHandle(reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)));
}
// Handlers of the menu signatures therefore receive a null menu whatever the message carried, and
// must cope with it.
CMenu* MenuOf(unsigned long long) {
    // The framework has no native menus: no handle names a menu object.
    return nullptr;
}

// The message numbers of an owner-drawn item, plain or reflected.
bool IsMessage(unsigned nMsg, unsigned nBase) {
    // Lets one case of the dispatch serve both the parent's handler and the control's own
    // reflected handler, which take the same record.
    return nMsg == nBase || nMsg == WM_REFLECT_BASE + nBase;
}

// A window object over a control widget for the length of one call; it lets go of the widget without touching
// the widget's own window-object property.
class CTempWnd : public CWnd {
public:
    // Sets the handle directly instead of attaching, so nothing is registered for the widget.
    explicit CTempWnd(QWidget* pWidget) { m_hWnd = pWidget; }
    // This body runs before the CWnd destructor, which then finds no handle and cannot act on a
    // widget it does not own.
    ~CTempWnd() override { m_hWnd = nullptr; }
};

// A device context over a borrowed painter handle for the length of one call; the painter survives it.
class CTempDC {
public:
    explicit CTempDC(void* hDC) { m_dc.Attach(hDC); }
    // The handle has to be released before the m_dc member is destroyed, which happens right after
    // this body.
    ~CTempDC() { m_dc.Detach(); }
    CDC* Get() { return &m_dc; }

private:
    CDC m_dc;
};

} // namespace

// Forgets found entries and remembered misses alike; the next message for each map walks the chain
// again and refills its slot.
void AfxResetMsgCache() {
    g_msgCache.fill(MsgCacheSlot{0, nullptr, nullptr});
}

// ---- Window procedure

LRESULT CWnd::WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    // The result of OnWndMsg counts only when it reports the message as handled. Otherwise it is
    // replaced by the default procedure's answer, which is zero in this class.
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(unsigned, WPARAM, LPARAM) {
    return 0;
}

// Returns whether the message was handled and stores the answer through pResult, which may be
// null. Commands and notifications go to their own routing and never reach the map lookup.
// Everything else is looked up in the map, and the entry's signature kind decides how wParam and
// lParam are unpacked for the handler.
bool CWnd::OnWndMsg(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    const auto uParam = static_cast<unsigned long long>(lParam);

    switch (message) {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return false;
        if (pResult)
            *pResult = 1;
        return true;
    case WM_NOTIFY: {
        // Without a header or a sending window there is nothing to route: OnNotify takes the
        // control id from hwndFrom.
        const auto* pNMHDR = reinterpret_cast<const NMHDR*>(static_cast<std::uintptr_t>(lParam));
        if (!pNMHDR || !pNMHDR->hwndFrom)
            return false;
        if (!OnNotify(wParam, lParam, &lResult))
            return false;
        if (pResult)
            *pResult = lResult;
        return true;
    }
    case WM_SETCURSOR:
        // The hit code is taken signed so that 0xFFFE widens to -2, the value _AfxHandleSetCursor
        // compares with. Taken unsigned it would be 65534 and never match. The high half is the
        // mouse message that caused the query.
        if (_AfxHandleSetCursor(this, static_cast<unsigned>(SignedLow(uParam)), High(uParam))) {
            if (pResult)
                *pResult = 1;
            return true;
        }
        break;
    case WM_ACTIVATE:
        // The activation is passed on to the top-level window first, and the lookup below still
        // runs, so the window's own handler also sees the message.
        _AfxHandleActivate(this, wParam, WindowOf(uParam));
        break;
    default:
        break;
    }

    const AFX_MSGMAP* pMessageMap = GetMessageMap();
    const AFX_MSGMAP_ENTRY* lpEntry = nullptr;
    // The lock covers both the comparison and the refill of the slot. The entry is copied to a
    // local and the lock dropped before the handler is called, because a handler may send further
    // messages that come back here and overwrite the slot.
    AfxLockGlobals(kLockMsgCache);
    MsgCacheSlot& slot = g_msgCache[MsgCacheSlotOf(message, pMessageMap)];
    // Both fields are compared since unrelated pairs share slots. A match with a null entry ends
    // in false below without another search.
    if (slot.nMsg == message && slot.pMessageMap == pMessageMap) {
        lpEntry = slot.lpEntry;
    } else {
        slot.nMsg = message;
        slot.pMessageMap = pMessageMap;
        lpEntry = FindWindowEntry(pMessageMap, message);
        slot.lpEntry = lpEntry;
    }
    AfxUnlockGlobals(kLockMsgCache);
    if (!lpEntry)
        return false;

    const AFX_PMSG pfn = lpEntry->pfn;
    // This test must come before the switch: nSig is an address in a registered entry and would be
    // misread as a signature kind. Registered handlers have a single form, taking both parameters
    // and returning a result.
    if (lpEntry->nMessage == WM_REGISTERED_FIRST && message >= WM_REGISTERED_FIRST) {
        lResult = Call<LRESULT, WPARAM, LPARAM>(this, pfn, wParam, lParam);
    } else if (!pfn) {
        // An entry without a handler has nothing to call; the message counts as handled.
    } else {
        // Kinds that return nothing leave lResult at zero, and the message still counts as
        // handled. Each case must name the argument types of the handlers registered under its
        // kind.
        switch (lpEntry->nSig) {
        case AfxSig_iD:
            lResult = Call<int, CDC*>(this, pfn, DCOf(wParam));
            break;
        case AfxSig_iw:
        case 3:
        case 4:
        case 24:
            lResult = Call<int, WPARAM>(this, pfn, wParam);
            break;
        case AfxSig_iWww:
        case 12:
            lResult = Call<int, CWnd*, unsigned, unsigned>(this, pfn, WindowOf(wParam), Low(uParam), High(uParam));
            break;
        case AfxSig_iWl:
            lResult = Call<int, CWnd*, LPARAM>(this, pfn, WindowOf(wParam), lParam);
            break;
        case AfxSig_il:
        case 13:
            lResult = Call<int, LPARAM>(this, pfn, lParam);
            break;
        // The colour query carries a record with the painter, the control and the control type.
        // With a null record no handler runs and the result stays zero, meaning no brush.
        case AfxSig_hDWw: {
            auto* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(static_cast<std::uintptr_t>(lParam));
            if (!pCtl)
                break;
            CTempDC dc(pCtl->hDC);
            CWnd* pCtlWnd = FromHandle(pCtl->hWnd);
            // The stand-by window is used only if the widget has no window object, so that the
            // handler gets a usable pointer. It is declared at case level because it has to
            // outlive the call.
            CTempWnd tempWnd(pCtl->hWnd);
            if (!pCtlWnd)
                pCtlWnd = &tempWnd;
            lResult = reinterpret_cast<LRESULT>(
                Call<HBRUSH, CDC*, CWnd*, unsigned>(this, pfn, dc.Get(), pCtlWnd, pCtl->nCtlType));
            break;
        }
        // The form without a window argument: the handler belongs to the control itself, so only
        // the painter and the type are passed.
        case AfxSig_hDw: {
            auto* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(static_cast<std::uintptr_t>(lParam));
            if (!pCtl)
                break;
            CTempDC dc(pCtl->hDC);
            lResult = reinterpret_cast<LRESULT>(Call<HBRUSH, CDC*, unsigned>(this, pfn, dc.Get(), pCtl->nCtlType));
            break;
        }
        case AfxSig_iwWw:
            lResult = Call<int, unsigned, CWnd*, unsigned>(this, pfn, Low(wParam), WindowOf(uParam), High(wParam));
            break;
        case AfxSig_iww:
            lResult = Call<int, unsigned, unsigned>(this, pfn, Low(wParam), High(wParam));
            break;
        case AfxSig_lwl:
            lResult = Call<LRESULT, WPARAM, LPARAM>(this, pfn, wParam, lParam);
            break;
        case AfxSig_lwwM:
            lResult = Call<LRESULT, unsigned, unsigned, CMenu*>(this, pfn, Low(wParam), High(wParam), MenuOf(uParam));
            break;
        case AfxSig_vv:
            Call<void>(this, pfn);
            break;
        case AfxSig_vw:
            Call<void, WPARAM>(this, pfn, wParam);
            break;
        case AfxSig_vwl:
            Call<void, WPARAM, LPARAM>(this, pfn, wParam, lParam);
            break;
        case AfxSig_vwl27:
            Call<void, unsigned, LPARAM>(this, pfn, static_cast<unsigned>(wParam), lParam);
            break;
        case AfxSig_vww:
            Call<void, unsigned, unsigned>(this, pfn, Low(wParam), High(wParam));
            break;
        // Both halves are signed here, since positions can be negative.
        case AfxSig_vvii:
            Call<void, int, int>(this, pfn, SignedLow(uParam), SignedHigh(uParam));
            break;
        // Here the halves are unsigned before they become int: 0x9C40 arrives as 40000, where
        // signed unpacking would give -25536.
        case AfxSig_vwii:
            Call<void, unsigned, int, int>(this, pfn, static_cast<unsigned>(wParam), static_cast<int>(Low(uParam)),
                                           static_cast<int>(High(uParam)));
            break;
        case AfxSig_vwww:
            Call<void, unsigned, unsigned, unsigned>(this, pfn, static_cast<unsigned>(wParam), Low(uParam),
                                                     High(uParam));
            break;
        case AfxSig_vwW:
            Call<void, unsigned, CWnd*>(this, pfn, static_cast<unsigned>(wParam), WindowOf(uParam));
            break;
        case AfxSig_uw:
            lResult = static_cast<LRESULT>(Call<unsigned, WPARAM>(this, pfn, wParam));
            break;
        case AfxSig_iv:
            lResult = Call<int>(this, pfn);
            break;
        // The flag tells whether the window named in lParam is this one. The two windows are then
        // passed with lParam's first and wParam's second.
        case AfxSig_vbWW:
            Call<void, bool, CWnd*, CWnd*>(
                this, pfn, reinterpret_cast<QWidget*>(static_cast<std::uintptr_t>(uParam)) == GetSafeHwnd(),
                WindowOf(uParam), WindowOf(wParam));
            break;
        case AfxSig_vD:
            Call<void, CDC*>(this, pfn, DCOf(wParam));
            break;
        case AfxSig_vM:
            Call<void, CMenu*>(this, pfn, MenuOf(wParam));
            break;
        case AfxSig_vMwb:
            Call<void, CMenu*, unsigned, bool>(this, pfn, MenuOf(wParam), Low(uParam), High(uParam) != 0);
            break;
        case AfxSig_vW:
            Call<void, CWnd*>(this, pfn, WindowOf(wParam));
            break;
        case AfxSig_vW2:
            Call<void, CWnd*>(this, pfn, WindowOf(uParam));
            break;
        case AfxSig_vWww:
            Call<void, CWnd*, unsigned, unsigned>(this, pfn, WindowOf(wParam), Low(uParam), High(uParam));
            break;
        case AfxSig_vWp:
            Call<void, CWnd*, CPoint>(this, pfn, WindowOf(wParam), PointOf(lParam));
            break;
        case AfxSig_vWh:
            Call<void, CWnd*, LPARAM>(this, pfn, WindowOf(wParam), lParam);
            break;
        case AfxSig_hv:
            lResult = reinterpret_cast<LRESULT>(Call<HCURSOR>(this, pfn));
            break;
        case AfxSig_vwWb:
            Call<void, unsigned, CWnd*, bool>(this, pfn, Low(wParam), WindowOf(uParam), High(wParam) != 0);
            break;
        // The cast yields null when lParam names no window or one that is not a scroll bar, so
        // handlers must accept a null bar. The position half is sign-extended before it becomes
        // unsigned: 0xFFFF turns into 0xFFFFFFFF, which a handler can convert back to -1.
        case AfxSig_vwwx: {
            CWnd* pBarWnd = WindowOf(uParam);
            Call<void, unsigned, unsigned, CScrollBar*>(this, pfn, static_cast<unsigned>(SignedLow(wParam)),
                                                        static_cast<unsigned>(SignedHigh(wParam)),
                                                        dynamic_cast<CScrollBar*>(pBarWnd));
            break;
        }
        // The same unpacking without the scroll bar argument.
        case AfxSig_vwwy:
            Call<void, unsigned, unsigned>(this, pfn, static_cast<unsigned>(SignedLow(wParam)),
                                           static_cast<unsigned>(SignedHigh(wParam)));
            break;
        case AfxSig_vl:
        case 48:
            Call<void, LPARAM>(this, pfn, lParam);
            break;
        case AfxSig_vwl42:
        case 47:
            Call<void, WPARAM, LPARAM>(this, pfn, wParam, lParam);
            break;
        case AfxSig_vOWNER:
        case AfxSig_vOWNER51: {
            // The owner-drawn item handlers take their record as it is.
            const int nIDCtl = static_cast<int>(wParam);
            void* pRecord = reinterpret_cast<void*>(static_cast<std::uintptr_t>(lParam));
            // The signature kind does not tell the record's type, so the message number chooses
            // it, in plain or reflected form. The pointer is passed through uncopied, so what a
            // handler writes, such as measured sizes, reaches the sender.
            if (IsMessage(message, WM_DRAWITEM))
                Call<void, int, DRAWITEMSTRUCT*>(this, pfn, nIDCtl, static_cast<DRAWITEMSTRUCT*>(pRecord));
            else if (IsMessage(message, WM_MEASUREITEM))
                Call<void, int, MEASUREITEMSTRUCT*>(this, pfn, nIDCtl, static_cast<MEASUREITEMSTRUCT*>(pRecord));
            else if (IsMessage(message, WM_DELETEITEM))
                Call<void, int, DELETEITEMSTRUCT*>(this, pfn, nIDCtl, static_cast<DELETEITEMSTRUCT*>(pRecord));
            else
                Call<void, WPARAM, LPARAM>(this, pfn, wParam, lParam);
            // These handlers return nothing; the sender is told 1, for processed.
            lResult = 1;
            break;
        }
        // Only the item comparison has a typed record; other messages of this kind get the raw
        // parameters.
        case AfxSig_iis:
            if (IsMessage(message, WM_COMPAREITEM)) {
                lResult = Call<int, int, COMPAREITEMSTRUCT*>(
                    this, pfn, static_cast<int>(wParam),
                    reinterpret_cast<COMPAREITEMSTRUCT*>(static_cast<std::uintptr_t>(lParam)));
            } else {
                lResult = Call<int, WPARAM, LPARAM>(this, pfn, wParam, lParam);
            }
            break;
        case AfxSig_wp:
            lResult = static_cast<LRESULT>(Call<unsigned, CPoint>(this, pfn, PointOf(lParam)));
            break;
        case AfxSig_wv:
            lResult = static_cast<LRESULT>(Call<unsigned>(this, pfn));
            break;
        case AfxSig_vwwl:
            Call<void, unsigned, unsigned, LPARAM>(this, pfn, Low(wParam), High(wParam), lParam);
            break;
        case AfxSig_vwp:
            Call<void, unsigned, CPoint>(this, pfn, static_cast<unsigned>(wParam), PointOf(lParam));
            break;
        // The low half of wParam holds the key flags and the high half the signed wheel distance:
        // 0xFF880004 gives flags 4 and distance -120.
        case AfxSig_bwsp:
            // A wheel handler that declines leaves the message to others, the result untouched.
            if (!Call<bool, unsigned, short, CPoint>(this, pfn, Low(wParam), static_cast<short>(SignedHigh(wParam)),
                                                     PointOf(lParam)))
                return false;
            lResult = 1;
            break;
        // The answer is inverted in this kind: zero means handled, and anything else reports the
        // message as unhandled.
        case AfxSig_l: {
            const LRESULT lAnswer = Call<LRESULT>(this, pfn);
            if (lAnswer != 0)
                return false;
            lResult = lAnswer;
            break;
        }
        default:
            // Command and notification kinds belong to the command routing; unknown kinds call nothing.
            break;
        }
    }

    if (pResult)
        *pResult = lResult;
    return true;
}

// ---- Commands and notifications

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low half is the command id and the high half the notification code, so 0x00010064 is
    // code 1 from id 100. A non-null lParam names the sending control; null means a menu or
    // accelerator.
    const unsigned nID = Low(wParam);
    const unsigned nCode = High(wParam);
    auto* hWndCtrl = reinterpret_cast<QWidget*>(static_cast<std::uintptr_t>(lParam));

    if (hWndCtrl) {
        // A control without a window object ends the routing here, even if this window has a
        // handler for its id.
        CWnd* pCtrl = FromHandle(hWndCtrl);
        if (!pCtrl)
            return false;
        // The control gets the first chance at its own notification. If it handles the reflected
        // form, this window's handlers are not asked.
        if (pCtrl->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return true;
        if (nID == 0)
            return false;
        return OnCmdMsg(nID, static_cast<int>(nCode), nullptr, nullptr);
    }

    if (nID == 0)
        return false;
    // A menu or accelerator command runs only while its update handler leaves it enabled.
    CTestCmdUI state;
    // The probe runs the update handlers without touching any menu or control, because CTestCmdUI
    // only records what they decide. The return value is not needed: if no handler calls Enable,
    // the state keeps its initial value.
    state.m_nID = nID;
    OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // A disabled command is reported as handled, which stops callers from passing it on to another
    // target.
    if (!state.m_bEnabled)
        return true;
    return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

bool CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(static_cast<std::uintptr_t>(lParam));
    if (!pNMHDR)
        return false;
    // The id is read from the sending widget, not from wParam.
    const unsigned nID = static_cast<unsigned>(::nv::GetDlgCtrlID(pNMHDR->hwndFrom));
    const unsigned nCode = pNMHDR->code & 0xFFFFu;
    if (OnChildNotify(WM_NOTIFY, wParam, lParam, pResult))
        return true;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // The message number goes into the upper half and the code into the lower. Notification codes
    // are usually negative, so the mask above is needed: -2 becomes 0xFFFE and the sum 0x004EFFFE,
    // where the unmasked value would overwrite the upper half.
    return OnCmdMsg(nID, static_cast<int>((WM_NOTIFY << 16) | nCode), &notify, nullptr);
}

// The hook a control class can override to deal with its own notifications; true means the parent
// must not handle the message any more.
bool CWnd::OnChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs on the control, translating a message meant for its parent into its reflected number. The
// offset keeps the two apart in the maps: a control that is itself a parent can handle its
// children's messages and its own separately.
bool CWnd::ReflectChildNotify(unsigned message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (IsItemMessage(message))
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
        return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_NOTIFY: {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(static_cast<std::uintptr_t>(lParam));
        if (!pNMHDR)
            return false;
        AFX_NOTIFY notify{pResult, pNMHDR};
        // The qualified call bypasses overrides of OnCmdMsg, so the notification is matched
        // against this control's maps and is not routed on to other targets. The id is zero
        // because the control is its own target.
        return CCmdTarget::OnCmdMsg(
            0, static_cast<int>(((WM_REFLECT_BASE + WM_NOTIFY) << 16) | (pNMHDR->code & 0xFFFFu)), &notify, nullptr);
    }
    case WM_COMMAND:
        if (CCmdTarget::OnCmdMsg(0, static_cast<int>(((WM_REFLECT_BASE + WM_COMMAND) << 16) | High(wParam)), nullptr,
                                 nullptr)) {
            if (pResult)
                *pResult = 1;
            return true;
        }
        return false;
    default:
        break;
    }
    // The seven colour messages are folded into one reflected message, with the distance from the
    // first as control type: 0x0138 less 0x0132 gives 6.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // The stored result decides; without a place for it the query cannot be answered.
        if (!pResult)
            return false;
        // The record lives on the stack, so a handler may use it only during the call. No window
        // is named, as the receiver is the control itself.
        AFX_CTLCOLOR ctl{nullptr, reinterpret_cast<void*>(static_cast<std::uintptr_t>(wParam)),
                         message - WM_CTLCOLORMSGBOX};
        LRESULT lResult = 0;
        if (!OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&ctl), &lResult))
            return false;
        // A handler that returns no brush has declined, and the parent may still colour the
        // control.
        if (lResult == 0)
            return false;
        *pResult = lResult;
        return true;
    }
    return false;
}

bool CWnd::ReflectLastMsg(QWidget*, LRESULT*) {
    return false;
}

bool CWnd::SendChildNotifyLastMsg(LRESULT*) {
    return true;
}

// ---- Sending and posting

LRESULT CWnd::SendMessage(unsigned, WPARAM, LPARAM) {
    return 0;
}

LRESULT CWnd::SendNotifyMessage(unsigned, WPARAM, LPARAM) {
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int, unsigned, WPARAM, LPARAM) {
    return 0;
}

bool CWnd::PostMessageA(unsigned message, WPARAM wParam, LPARAM lParam) {
    return ::nv::PostMessageA(GetSafeHwnd(), message, wParam, lParam) != 0;
}

LRESULT CWnd::Default() {
    SetHandlerResult(false);
    return 0;
}

tagMSG* CWnd::GetCurrentMessage() {
    return CMacCurrentMessage::Get();
}

// Claims nothing by default; an override that returns true consumes the message and ends the walk
// up the parents.
bool CWnd::PreTranslateMessage(tagMSG*) {
    return false;
}

// Offers the message to the target window first and then to each parent in turn. Widgets without a
// permanent window object are skipped but do not stop the climb.
bool CWnd::WalkPreTranslateTree(QWidget* hWndStop, tagMSG* pMsg) {
    if (!pMsg)
        return false;
    for (QWidget* hWnd = pMsg->hwnd; hWnd;) {
        if (CWnd* pWnd = FromHandlePermanent(hWnd)) {
            if (pWnd->PreTranslateMessage(pMsg))
                return true;
        }
        // Tested after the window was asked, so the stop window itself still gets its chance. A
        // null stop window lets the walk run up to the last parent.
        if (hWnd == hWndStop)
            break;
        // The main window is the parent of every window, its own included: the walk ends there.
        QWidget* hParent = ::nv::GetParent(hWnd);
        if (hParent == hWnd)
            break;
        hWnd = hParent;
    }
    return false;
}

bool CWnd::PreTranslateInput(tagMSG* pMsg) {
    if (!pMsg)
        return false;
    // Both ranges include their end points; other messages are never offered to the dialog
    // navigation.
    const bool bKey = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
    const bool bMouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
    if (!bKey && !bMouse)
        return false;
    return ::nv::IsDialogMessageA(GetSafeHwnd(), pMsg) != 0;
}

bool CWnd::IsDialogMessageA(tagMSG* pMsg) {
    return ::nv::IsDialogMessageA(GetSafeHwnd(), pMsg) != 0;
}

// ---- Walks over descendants

void CWnd::SendMessageToDescendants(unsigned message, WPARAM wParam, LPARAM lParam, bool bDeep, bool bOnlyPerm) {
    // A handler may change the map; walk a copy of it.
    std::vector<CWnd*> children;
    children.reserve(m_childMap.size());
    for (const auto& [id, pChild] : m_childMap) {
        if (pChild)
            children.push_back(pChild);
    }
    for (CWnd* pChild : children) {
        // A child receives the message before its own descendants do. Its window procedure is
        // called directly, so no widget lookup takes place.
        AfxCallWndProc(pChild, pChild->GetSafeHwnd(), message, wParam, lParam);
        if (bDeep)
            pChild->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(QWidget* hWnd, unsigned message, WPARAM wParam, LPARAM lParam, bool bDeep,
                                    bool bOnlyPerm) {
    // This form follows the widgets instead of the child map, and so also reaches children without
    // a window object, to which the plain send applies when bOnlyPerm is false.
    for (QWidget* hChild = ::nv::GetTopWindow(hWnd); hChild; hChild = ::nv::GetNextWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* pWnd = FromHandlePermanent(hChild))
                AfxCallWndProc(pWnd, hChild, message, wParam, lParam);
        } else {
            ::nv::SendMessage(hChild, message, wParam, lParam);
        }
        // Descends even below a widget that was skipped for lack of a permanent object.
        if (bDeep && ::nv::GetTopWindow(hChild))
            SendMessageToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// Searches depth first. If a control with the id contains another with the same id, the inner one
// wins; for a panel 5 holding a button 5 the button is returned.
CWnd* CWnd::GetDescendantWindow(QWidget* hWnd, int nID, bool bOnlyPerm) {
    if (!IsWindow(hWnd))
        return nullptr;
    if (QWidget* hControl = ::nv::GetDlgItem(hWnd, nID)) {
        if (::nv::GetTopWindow(hControl)) {
            if (CWnd* pFound = GetDescendantWindow(hControl, nID, bOnlyPerm))
                return pFound;
        }
        if (CWnd* pWnd = FromHandle(hControl))
            return pWnd;
        // With bOnlyPerm set, a match without a window object does not end the search, and the
        // children are still tried below.
        if (!bOnlyPerm)
            return nullptr;
    }
    for (QWidget* hChild = ::nv::GetTopWindow(hWnd); hChild; hChild = ::nv::GetNextWindow(hChild, GW_HWNDNEXT)) {
        if (CWnd* pFound = GetDescendantWindow(hChild, nID, bOnlyPerm))
            return pFound;
    }
    return nullptr;
}

CWnd* CWnd::GetDescendantWindow(int nID, bool bOnlyPerm) const {
    return GetDescendantWindow(GetSafeHwnd(), nID, bOnlyPerm);
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, bool) {
    // One state object serves all children; only the id and the control are replaced for each. The
    // children are copied first because update handlers may change the map.
    CCmdUI state;
    std::vector<CWnd*> children;
    for (const auto& [id, pChild] : m_childMap) {
        if (pChild)
            children.push_back(pChild);
    }
    for (CWnd* pChild : children) {
        state.m_nID = static_cast<unsigned>(pChild->GetDlgCtrlID());
        state.m_pOther = pChild;
        // The order is the control's own handler, then this window's map, then pTarget through
        // DoUpdate. The first that handles the update ends the search for this control. Both calls
        // are qualified, so overridden routing does not take part.
        if (pChild->CCmdTarget::OnCmdMsg(0, static_cast<int>(0xBD11FFFFu), &state, nullptr))
            continue;
        if (CCmdTarget::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        // Controls are never disabled for lack of a handler.
        state.DoUpdate(pTarget, false);
    }
}

// ---- Window procedures and the framework's handlers of window messages

LRESULT AfxCallWndProc(CWnd* pWnd, QWidget*, unsigned nMsg, WPARAM wParam, LPARAM lParam) {
    // A direct call of the virtual window procedure; a null window answers zero.
    if (!pWnd)
        return 0;
    return pWnd->WindowProc(nMsg, wParam, lParam);
}

LRESULT AfxWndProc(QWidget* hWnd, unsigned nMsg, WPARAM wParam, LPARAM lParam) {
    // Answered before any lookup, so the query works for a widget that has no window object.
    if (nMsg == WM_QUERYAFXWNDPROC)
        return 1;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // The object found must still hold this very widget; otherwise no handler runs.
    if (!pWnd || pWnd->GetSafeHwnd() != hWnd)
        return 1;
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

// Handles a mouse press on a window that cannot take it, typically because a popup is open over
// its disabled owner, by bringing that popup to the front.
bool _AfxHandleSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned nMsg) {
    constexpr unsigned kHitError = static_cast<unsigned>(-2);
    if (!pWnd || nHitTest != kHitError || (nMsg != WM_LBUTTONDOWN && nMsg != WM_RBUTTONDOWN && nMsg != WM_MBUTTONDOWN))
        return false;
    CWnd* pLastActive = pWnd->GetTopLevelParent();
    if (pLastActive)
        pLastActive = pLastActive->GetLastActivePopup();
    // Nothing is done if the popup is in front already or is disabled itself. True makes OnWndMsg
    // finish the message with result 1, without a map lookup.
    if (pLastActive && pLastActive != CWnd::GetForegroundWindow() && pLastActive->IsWindowEnabled()) {
        pLastActive->SetForegroundWindow();
        return true;
    }
    return false;
}

void _AfxHandleActivate(CWnd* pWnd, WPARAM nState, CWnd* pWndOther) {
    // Child windows are left out, since only the activation of a whole window concerns the top
    // level.
    if (!pWnd || (pWnd->GetStyle() & WS_CHILD))
        return;
    CWnd* pTopLevel = pWnd->GetTopLevelParent();
    // Switching between two windows under the same top-level window does not change which one is
    // active. A missing other window does not stop here and is reported as null.
    if (pWndOther && pTopLevel == pWndOther->GetTopLevelParent())
        return;
    if (!pTopLevel)
        return;
    // First the window being activated or deactivated, then its counterpart. The array is on the
    // stack, so the pointer is good only for the duration of the send.
    QWidget* hWnds[2] = {pWnd->GetSafeHwnd(), pWndOther ? pWndOther->GetSafeHwnd() : nullptr};
    pTopLevel->SendMessage(WM_ACTIVATETOPLEVEL, nState, reinterpret_cast<LPARAM>(&hWnds[0]));
}

// Closes the drop-down list of the focused combo box when input goes to some other window. If the
// receiver is the focused widget or the combo box itself, the list stays open.
void AfxCancelModes(QWidget* hWndRcvr) {
    QWidget* hWndCancel = ::nv::GetFocus();
    if (!hWndCancel || hWndCancel == hWndRcvr)
        return;
    // In an editable combo box the focus sits in the inner edit field, so the parent is tried when
    // the focused widget is no combo box.
    if (!qobject_cast<QComboBox*>(hWndCancel)) {
        hWndCancel = hWndCancel->parentWidget();
        if (!hWndCancel || hWndCancel == hWndRcvr || !qobject_cast<QComboBox*>(hWndCancel))
            return;
    }
    // A child window without a parent takes no input of its own.
    if ((static_cast<unsigned>(GetWindowLong(hWndRcvr, GWL_STYLE)) & WS_CHILD) && !::nv::GetParent(hWndRcvr))
        return;
    ::nv::SendMessage(hWndCancel, CB_SHOWDROPDOWN, 0, 0);
}

// Returns true once someone has consumed the message. Messages without a window go to the thread
// first; if it declines, the walk has nothing to start from and the result is false.
bool AfxInternalPreTranslateMessage(tagMSG* pMsg) {
    if (!pMsg)
        return false;
    CWinThread* pThread = AfxGetThread();
    if (pThread && !pMsg->hwnd && pThread->DispatchThreadMessageEx(pMsg))
        return true;
    CWnd* pMainWnd = AfxGetMainWnd();
    // Every permanent window from the target up to the main window is asked before the special
    // case below.
    if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->GetSafeHwnd() : nullptr, pMsg))
        return true;
    if (pMainWnd && pMsg->hwnd) {
        CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
        // A target under another top-level window is finally offered to the main window, which
        // gives its shortcuts a chance while a separate window has the input.
        if (pWnd && pWnd->GetTopLevelParent() != pMainWnd)
            return pMainWnd->PreTranslateMessage(pMsg);
    }
    return false;
}

// Only records the decision for OnCommand to read; the second flag notes that a handler has made
// one.
void CTestCmdUI::Enable(bool bOn) {
    m_bEnabled = bOn;
    m_bEnableChanged = true;
}

} // namespace nv
