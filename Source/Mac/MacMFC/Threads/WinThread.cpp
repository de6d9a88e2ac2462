#include "Source/Mac/MacMFC/Threads/WinThread.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"
#include "Source/Mac/MacOthers/System/MacCurrentMessage.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

namespace nv {

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
// Where the warnings of this file say they come from, independent of the build's source path.
constexpr const char* kWarnSource = "Source/Mac/MacMFC/Threads/WinThread";
constexpr int kInstallIdleTimerLine = 530;

// Sends the idle command-update message to a window and to its descendants.
void SendIdleUpdate(CWnd* pWnd) {
    AfxCallWndProc(pWnd, pWnd->GetSafeHwnd(), WM_IDLEUPDATECMDUI, 1, 0);
    pWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, 1, 0, true, true);
}
} // namespace

CWinThread::CWinThread() {
    CommonConstruct();
}

CWinThread::CWinThread(unsigned (*pfnThreadProc)(void*), void* pParam)
    : m_pThreadParams(pParam), m_pfnThreadProc(pfnThreadProc) {
    CommonConstruct();
}

bool CWinThread::CreateThread(unsigned, unsigned, _SECURITY_ATTRIBUTES*) {
    return false;
}

void CWinThread::CommonConstruct() {
    _AFX_THREAD_STATE* pState = AfxGetThreadState();
    pState->m_nMsgLast = 0;
    // The cursor can only be asked for once the Qt application exists.
    if (QGuiApplication::instance()) {
        const QPoint pos = QCursor::pos();
        pState->m_ptCursorLast = CPoint(pos.x(), pos.y());
    }
}

CWinThread::~CWinThread() = default;

int CWinThread::Run() {
    QApplication::exec();
    return 1;
}

bool CWinThread::PumpMessage() {
    return AfxInternalPumpMessage();
}

bool CWinThread::OnIdle(int lCount) {
    if (lCount > 0)
        return false;

    CWnd* pMainWnd = m_pMainWnd;
    if (pMainWnd && pMainWnd->GetSafeHwnd())
        SendIdleUpdate(pMainWnd);

    // Every other frame that is shown gets the same refresh. A handler may close frames, so the next link is
    // taken before the frame is visited.
    for (CFrameWnd* pFrame = CFrameWnd::sm_pFirstFrameWnd; pFrame;) {
        CFrameWnd* pNext = pFrame->m_pNextFrameWnd;
        QWidget* pWidget = pFrame->GetSafeHwnd();
        if (pFrame != pMainWnd && pWidget) {
            // A pending show command of the frame is carried out here: a hide first, a show after the update.
            if (pFrame->m_nShowDelay == SW_HIDE)
                pFrame->ShowWindow(SW_HIDE);
            if (pWidget->isVisible() || pFrame->m_nShowDelay >= 0)
                SendIdleUpdate(pFrame);
            if (pFrame->m_nShowDelay > SW_HIDE)
                pFrame->ShowWindow(pFrame->m_nShowDelay);
            pFrame->m_nShowDelay = -1;
        }
        pFrame = pNext;
    }
    return lCount < 0;
}

bool CWinThread::IsIdleMessage(tagMSG* pMsg) {
    return AfxInternalIsIdleMessage(pMsg);
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const tagMSG* pMsg) {
    return AfxInternalProcessWndProcException(e, pMsg);
}

bool CWinThread::ProcessMessageFilter(int, tagMSG*) {
    return false;
}

bool CWinThread::PreTranslateMessage(tagMSG* pMsg) {
    return AfxInternalPreTranslateMessage(pMsg);
}

LRESULT CWinThread::MacProcessMessage(tagMSG& msg) {
    const CMacCurrentMessage current(&msg);
    if (AfxInternalPreTranslateMessage(&msg))
        return 0;
    TranslateMessage(&msg);
    return DispatchMessage(&msg);
}

CWnd* CWinThread::GetMainWnd() {
    if (m_pActiveWnd)
        return m_pActiveWnd;
    if (m_pMainWnd)
        return m_pMainWnd;
    return CWnd::GetForegroundWindow();
}

void CWinThread::Delete() {
    if (m_bAutoDelete)
        delete this;
}

bool CWinThread::InstallIdleTimer() {
    NotImplementedWarn(nullptr, kWarnSource, kInstallIdleTimerLine);
    return true;
}

bool CWinThread::DispatchThreadMessageEx(tagMSG* pMsg) {
    if (!pMsg)
        return false;
    const bool bRegistered = pMsg->message >= WM_REGISTERED_FIRST;
    for (const AFX_MSGMAP* pMessageMap = GetMessageMap(); pMessageMap; pMessageMap = pMessageMap->pBaseMap) {
        const AFX_MSGMAP_ENTRY* lpEntry = nullptr;
        if (bRegistered) {
            for (const AFX_MSGMAP_ENTRY* p = pMessageMap->lpEntries; p && p->nSig != AfxSig_end; ++p) {
                if (p->nMessage == WM_REGISTERED_FIRST &&
                    *reinterpret_cast<const unsigned*>(p->nSig) == pMsg->message) {
                    lpEntry = p;
                    break;
                }
            }
        } else {
            lpEntry = AfxFindMessageEntry(pMessageMap->lpEntries, pMsg->message, 0, 0);
        }
        if (lpEntry) {
            if (lpEntry->pfn)
                (this->*AfxFromPMSG<void (CCmdTarget::*)(WPARAM, LPARAM)>(lpEntry->pfn))(pMsg->wParam, pMsg->lParam);
            return true;
        }
    }
    return false;
}

} // namespace nv
