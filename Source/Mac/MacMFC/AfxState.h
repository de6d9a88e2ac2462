// The framework's state records: the module state of the process and the state of each thread.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include <cstddef>

namespace nv {

struct AFX_EXCEPTION_LINK;
class CFrameWnd;
class CPushRoutingFrame;
class CPushRoutingView;
class CView;
class CWinApp;
class CWnd;

struct AFX_MODULE_STATE {
    // The application's main window, not owned: set by the main frame when it is made, read by AfxGetMainWnd.
    CWnd* m_pMainWnd = nullptr;
    // The application object, not owned: set by its constructor, cleared by its destructor.
    CWinApp* m_pCurrentWinApp = nullptr;
    // Registered run-time classes (serialisable ones), newest first, linked through their next-class field.
    CSimpleList m_classList{static_cast<int>(offsetof(CRuntimeClass, m_pNextClass))};
};

// The one module state of the process; usable during static initialisation.
AFX_MODULE_STATE* AfxGetModuleState();

// State kept for each thread. Try frames are strictly nested within one thread, so their chain must belong to
// the thread: guarded operations on two threads at once would otherwise interleave their links.
struct _AFX_THREAD_STATE {
    virtual ~_AFX_THREAD_STATE();

    // The message being processed, kept by the thread object.
    tagMSG m_msgCur{};
    // Cursor position when the thread object was made.
    CPoint m_ptCursorLast{0, 0};
    unsigned m_nMsgLast = 0;
    // Command routing: the frame and view commands are routed to, each with the head of the chain of scoped
    // records that saved the previous ones.
    CFrameWnd* m_pRoutingFrame = nullptr;
    CPushRoutingFrame* m_pPushRoutingFrame = nullptr;
    CView* m_pRoutingView = nullptr;
    CPushRoutingView* m_pPushRoutingView = nullptr;

    // The innermost framework try frame of this thread, null when none.
    AFX_EXCEPTION_LINK* m_pExceptionContext = nullptr;
};

// The calling thread's state.
_AFX_THREAD_STATE* AfxGetThreadState();

// The address of the calling thread's innermost-try-frame pointer.
AFX_EXCEPTION_LINK** AfxGetExceptionContext();

} // namespace nv
