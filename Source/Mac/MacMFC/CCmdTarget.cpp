#include "Source/Mac/MacMFC/CCmdTarget.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QThread>

namespace nv {

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CWnd* CCmdTarget::m_pMac_MouseLocker = nullptr;
std::deque<void*> CCmdTarget::sm_eventHandlerDataStack;

const AFX_MSGMAP_ENTRY CCmdTarget::_messageEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
const AFX_MSGMAP CCmdTarget::messageMap = {nullptr, &CCmdTarget::_messageEntries[0]};

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return &CCmdTarget::messageMap;
}

// ---- Lookup and dispatch

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, unsigned nMsg, unsigned nCode,
                                            unsigned nID) {
    if (!lpEntry)
        return nullptr;
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

namespace {

// The handler converted back to the type it was stored from.
template <typename Pmf> Pmf As(AFX_PMSG pfn) {
    return AfxFromPMSG<Pmf>(pfn);
}

// Signatures whose handlers leave the command's effect behind, after which the cursor is brought up to date.
bool ChangesCursorState(std::uintptr_t nSig) {
    switch (nSig) {
    case AfxSigCmd_v:
    case AfxSigCmd_b:
    case AfxSigCmd_RANGE:
    case AfxSigCmd_EX:
    case AfxSigCmd_v_pv:
    case AfxSigCmd_b_pv:
        return true;
    default:
        return false;
    }
}

// Ids of commands that leave no state for the cursor to follow: the status-bar prompt and the new-window pane.
constexpr unsigned kIdNoCursorUpdate1 = 0x51FF;
constexpr unsigned kIdNoCursorUpdate2 = 0xE102;

} // namespace

// The handler was stored as a member of CCmdTarget by a static_cast from the derived class's member, and the target's
// dynamic type holds it, so the call is sound. The sanitizer's dynamic-type check looks at the adjusted object, which
// starts with QObject in the dialogs and frames that put QObject first, and would stop every such call.
__attribute__((no_sanitize("vptr"))) bool _AfxDispatchCmdMsg(CCmdTarget* pTarget, unsigned nID, int nCode, AFX_PMSG pfn,
                                                             void* pExtra, std::uintptr_t nSig,
                                                             AFX_CMDHANDLERINFO* pHandlerInfo) {
    (void)nCode;
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return true;
    }
    if (!pTarget || !pfn)
        return false;

    bool bResult = true;
    switch (nSig) {
    case AfxSig_vv:
    case AfxSigCmd_v:
        (pTarget->*As<void (CCmdTarget::*)()>(pfn))();
        break;
    case AfxSigCmd_b:
        bResult = (pTarget->*As<bool (CCmdTarget::*)()>(pfn))();
        break;
    case AfxSigCmd_RANGE:
        (pTarget->*As<void (CCmdTarget::*)(unsigned)>(pfn))(nID);
        break;
    case AfxSigCmd_EX:
        bResult = (pTarget->*As<bool (CCmdTarget::*)(unsigned)>(pfn))(nID);
        break;
    case AfxSigNotify_v:
    case AfxSigNotify_b:
    case AfxSigNotify_RANGE:
    case AfxSigNotify_EX: {
        // A notification without its record has nothing to hand the handler.
        auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
        if (!pNotify)
            return false;
        if (nSig == AfxSigNotify_v)
            (pTarget->*As<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR, pNotify->pResult);
        else if (nSig == AfxSigNotify_b)
            bResult = (pTarget->*As<bool (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR, pNotify->pResult);
        else if (nSig == AfxSigNotify_RANGE)
            (pTarget->*As<void (CCmdTarget::*)(unsigned, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                  pNotify->pResult);
        else
            bResult = (pTarget->*As<bool (CCmdTarget::*)(unsigned, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                            pNotify->pResult);
        break;
    }
    case AfxSigCmdUI:
    case AfxSigCmdUI_RANGE: {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (!pCmdUI)
            break;
        if (nSig == AfxSigCmdUI)
            (pTarget->*As<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
        else
            (pTarget->*As<void (CCmdTarget::*)(CCmdUI*, unsigned)>(pfn))(pCmdUI, nID);
        // A handler that lets routing go on has not handled the update.
        bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = false;
        break;
    }
    case AfxSigCmd_v_pv:
        (pTarget->*As<void (CCmdTarget::*)(void*)>(pfn))(pExtra);
        break;
    case AfxSigCmd_b_pv:
        bResult = (pTarget->*As<bool (CCmdTarget::*)(void*)>(pfn))(pExtra);
        break;
    default:
        return false;
    }

    if (ChangesCursorState(nSig) && nID != kIdNoCursorUpdate1 && nID != kIdNoCursorUpdate2) {
        if (pTarget->IsKindOf(RUNTIME_CLASS(CWnd)) && !CWnd::GetCapture()) {
            CWnd* pWnd = static_cast<CWnd*>(pTarget);
            pWnd->OnSetCursor(pWnd, 1, 0);
        }
    }
    return bResult;
}

bool CCmdTarget::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    unsigned nMsg;
    unsigned nCodeWord;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        nMsg = WM_COMMAND;
        nCodeWord = 0xFFFFFFFFu;
    } else {
        const unsigned code = static_cast<unsigned>(nCode);
        nMsg = code >> 16;
        if (nMsg == 0)
            nMsg = WM_COMMAND;
        nCodeWord = code & 0xFFFFu;
    }

    for (const AFX_MSGMAP* pMessageMap = GetMessageMap(); pMessageMap; pMessageMap = pMessageMap->pBaseMap) {
        if (const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMessageMap->lpEntries, nMsg, nCodeWord, nID))
            return _AfxDispatchCmdMsg(this, nID, nCode, lpEntry->pfn, pExtra, lpEntry->nSig, pHandlerInfo);
    }
    return false;
}

bool CCmdTarget::ProcessCommand(const tagMSG* pMsg) {
    if (!pMsg)
        return false;
    const unsigned wParam32 = static_cast<unsigned>(pMsg->wParam);
    const unsigned nID = wParam32 & 0xFFFFu;
    const unsigned nCode = wParam32 >> 16;

    for (const AFX_MSGMAP* pMessageMap = GetMessageMap(); pMessageMap; pMessageMap = pMessageMap->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY* lpEntry = pMessageMap->lpEntries; lpEntry && lpEntry->nMessage != 0; ++lpEntry) {
            if (lpEntry->nMessage != WM_COMMAND || lpEntry->nCode != nCode || nID < lpEntry->nID ||
                nID > lpEntry->nLastID)
                continue;
            if (IsKindOf(RUNTIME_CLASS(CWnd))) {
                CWnd* pWnd = static_cast<CWnd*>(this);
                AfxCallWndProc(pWnd, pWnd->GetSafeHwnd(), WM_COMMAND, pMsg->wParam, pMsg->lParam);
                return true;
            }
            if (!lpEntry->pfn)
                return false;
            _AfxDispatchCmdMsg(this, nID, static_cast<int>(nCode), lpEntry->pfn, nullptr, lpEntry->nSig, nullptr);
            return true;
        }
    }
    return false;
}

// ---- Wait cursor and keys

namespace {
// Busy cursors shown by BeginWaitCursor and not yet removed; user-interface thread only.
int g_nWaitCursors = 0;

bool CanShowCursor() {
    QCoreApplication* pApp = QCoreApplication::instance();
    return qobject_cast<QGuiApplication*>(pApp) && QThread::currentThread() == pApp->thread();
}
} // namespace

void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(1);
    // The busy cursor is shown over the whole application; calls nest.
    if (CanShowCursor()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        ++g_nWaitCursors;
    }
}

void CCmdTarget::EndWaitCursor() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->DoWaitCursor(-1);
    // An end without a begin removes nothing that someone else set.
    if (g_nWaitCursors > 0 && CanShowCursor()) {
        QGuiApplication::restoreOverrideCursor();
        --g_nWaitCursors;
    }
}

bool CCmdTarget::IsExtendedKey(unsigned nVirtKey) {
    return (nVirtKey >= 0x21 && nVirtKey <= 0x28) || nVirtKey == 0x2D || nVirtKey == 0x2E ||
           (nVirtKey >= 0x60 && nVirtKey <= 0x6D) || (nVirtKey >= 0x6F && nVirtKey <= 0x77) || nVirtKey == 0x7C ||
           nVirtKey == 0x90;
}

bool CMacMouseLocker::IsAllowed(CWnd* pWnd) {
    CWnd* pLocker = CCmdTarget::m_pMac_MouseLocker;
    if (!pLocker)
        return true;
    for (CWnd* p = pWnd; p; p = p->GetParent()) {
        if (p == pLocker)
            return true;
    }
    return false;
}

// ---- Command user interface

void CCmdUI::Enable(bool bOn) {
    if (m_pMenu) {
        // An item that opens a sub-menu stays as it is.
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pAction) {
        m_pAction->setEnabled(bOn);
    }
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int nCheck) {
    if (!m_pAction)
        return;
    if (!m_pAction->isCheckable())
        m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CCmdUI::SetRadio(bool bOn) {
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(const char* lpszText) {
    if (m_pAction)
        m_pAction->setText(QString::fromUtf8(lpszText ? lpszText : ""));
}

bool CCmdUI::DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHndler) {
    if (m_nID == 0 || (m_nID & 0xFFFFu) == 0xFFFFu)
        return true;
    if (!pTarget)
        return false;

    m_bEnableChanged = false;
    const bool bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return bResult;
}

} // namespace nv
