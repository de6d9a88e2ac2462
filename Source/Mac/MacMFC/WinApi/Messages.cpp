/*
 * Routes messages to window objects and commands onward through the application. DispatchMessage
 * asks the message's own window first and then, for WM_COMMAND only, the active view, document and
 * frame, the main window and the application, stopping at the first non-zero answer. PostMessageA
 * turns a post into an action for the action manager. The remaining calls do nothing and answer 0.
 */
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/NVQtAction.h"

namespace nv {

LRESULT SendMessage(QWidget*, unsigned, WPARAM, LPARAM) {
    return 0;
}

int PostMessageA(QWidget*, unsigned, WPARAM wParam, LPARAM) {
    // Window, message number and lParam are dropped, so whatever is posted counts as an action
    // number, cut to 32 bits.
    NVQtActionManager::Get()->PostAction(static_cast<unsigned>(wParam & 0xFFFFFFFFu));
    return 1;
}

int PostMessageW(QWidget*, unsigned, WPARAM, LPARAM) {
    return 0;
}

int PostThreadMessageA(unsigned, unsigned, WPARAM, LPARAM) {
    return 0;
}

LRESULT DispatchMessage(const tagMSG* pMsg) {
    if (!pMsg)
        return 0;
    if (CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd)) {
        // Zero means not handled: a handler that acts but returns 0 lets a command travel on to
        // the next receiver.
        if (const LRESULT lResult = AfxCallWndProc(pWnd, pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam))
            return lResult;
    }
    if (pMsg->message != WM_COMMAND)
        return 0;

    CWnd* pMainWnd = AfxGetMainWnd();
    // The class check must come before the static_cast, which verifies nothing itself.
    if (pMainWnd && pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        auto* pMainFrame = static_cast<CFrameWnd*>(pMainWnd);
        if (CFrameWnd* pFrame = pMainFrame->GetActiveFrame()) {
            if (CView* pView = pFrame->GetActiveView()) {
                if (const LRESULT lResult =
                        AfxCallWndProc(pView, pView->GetSafeHwnd(), pMsg->message, pMsg->wParam, pMsg->lParam))
                    return lResult;
            }
            if (CDocument* pDocument = pFrame->GetActiveDocument()) {
                if (pDocument->ProcessCommand(pMsg))
                    return 1;
            }
            if (const LRESULT lResult =
                    AfxCallWndProc(pFrame, pFrame->GetSafeHwnd(), pMsg->message, pMsg->wParam, pMsg->lParam))
                return lResult;
        }
    }
    // Windows already asked are not remembered, so a main window that was also the message's
    // target is offered a declined command again.
    if (pMainWnd) {
        if (const LRESULT lResult =
                AfxCallWndProc(pMainWnd, pMainWnd->GetSafeHwnd(), pMsg->message, pMsg->wParam, pMsg->lParam))
            return lResult;
    }
    if (CWinApp* pApp = AfxGetApp()) {
        if (pApp->ProcessCommand(pMsg))
            return 1;
    }
    return 0;
}

int TranslateMessage(const tagMSG*) {
    return 0;
}

int PeekMessage(tagMSG*, QWidget*, unsigned, unsigned, unsigned) {
    return 0;
}

int IsDialogMessageA(QWidget*, tagMSG*) {
    return 0;
}

int TranslateAcceleratorA(QWidget*, void*, tagMSG*) {
    return 0;
}

int TranslateMDISysAccel(QWidget*, tagMSG*) {
    return 0;
}

LRESULT DefFrameProcA(QWidget*, QWidget*, unsigned, WPARAM, LPARAM) {
    return 0;
}

} // namespace nv
