// The framework's thread object. There is exactly one: the user-interface thread, as the thread part of the
// application object. Its Run is the Qt event loop; there is no idle loop, so OnIdle runs only when called.
// Worker threads are made with CMacThread, never with this class.
#pragma once

#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

namespace nv {

class CException;
struct _SECURITY_ATTRIBUTES;
class CWnd;

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    // Clears the calling thread's last message and records the cursor position in its state.
    CWinThread();
    // Keeps the procedure and its parameter; the procedure is never started (see CreateThread).
    CWinThread(unsigned (*pfnThreadProc)(void*), void* pParam);
    ~CWinThread() override;

    // No second thread is ever started through this class: answers false and changes nothing.
    bool CreateThread(unsigned dwCreateFlags = 0, unsigned nStackSize = 0,
                      _SECURITY_ATTRIBUTES* lpSecurityAttrs = nullptr);

    virtual bool InitInstance() { return false; }
    // Runs the Qt event loop (the application object must exist) and answers 1 when it ends.
    virtual int Run();
    // The framework's internal message functions; nothing is pumped or idle here.
    virtual bool PumpMessage();
    // Refreshes the command states: for a count of 0 or below the idle command-update message goes to the main
    // window and its descendants, then to every other frame and its descendants. Answers whether the count is
    // below 0; a count above 0 does nothing.
    virtual bool OnIdle(int lCount);
    virtual bool IsIdleMessage(tagMSG* pMsg);
    virtual int ExitInstance() { return 0; }
    virtual LRESULT ProcessWndProcException(CException* e, const tagMSG* pMsg);
    virtual bool ProcessMessageFilter(int code, tagMSG* pMsg);
    // The framework's own pre-translation (AfxInternalPreTranslateMessage).
    virtual bool PreTranslateMessage(tagMSG* pMsg);
    // The active window when set, else the main window when set, else the window of Qt's active window.
    virtual CWnd* GetMainWnd();
    // Deletes the object when m_bAutoDelete is set.
    virtual void Delete();

    // No idle timer exists; prints the not-implemented warning and answers true.
    bool InstallIdleTimer();

    // Looks the message up in this thread's message maps, derived class first: a registered message (0xC000 or
    // above) matches a registered-message entry holding its number, any other message an entry of that message
    // (code 0, id 0). Calls the handler with wParam and lParam; answers whether one was found.
    bool DispatchThreadMessageEx(tagMSG* pMsg);
    bool DispatchThreadMessage(tagMSG* pMsg) { return DispatchThreadMessageEx(pMsg); }

    // Processes one message record as the current message: 0 when the pre-translation takes it, otherwise what
    // its dispatch answers.
    LRESULT MacProcessMessage(tagMSG& msg);

    // The application's main window; null until its main frame exists.
    CWnd* m_pMainWnd = nullptr;
    // When set, GetMainWnd answers it first.
    CWnd* m_pActiveWnd = nullptr;
    bool m_bAutoDelete = true;
    void* m_pThreadParams = nullptr;
    unsigned (*m_pfnThreadProc)(void*) = nullptr;

private:
    void CommonConstruct();
};

} // namespace nv
