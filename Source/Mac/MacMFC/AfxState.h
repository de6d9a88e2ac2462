// The framework's state records: the module state of the process and the state of each thread.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"

#include <cstddef>

namespace nv {

struct AFX_EXCEPTION_LINK;

struct AFX_MODULE_STATE {
    // Registered run-time classes (serialisable ones), newest first, linked through their next-class field.
    CSimpleList m_classList{static_cast<int>(offsetof(CRuntimeClass, m_pNextClass))};
};

// The one module state of the process; usable during static initialisation.
AFX_MODULE_STATE* AfxGetModuleState();

// State kept for each thread. Try frames are strictly nested within one thread, so their chain must belong to
// the thread: guarded operations on two threads at once would otherwise interleave their links.
struct _AFX_THREAD_STATE {
    virtual ~_AFX_THREAD_STATE();

    // The innermost framework try frame of this thread, null when none.
    AFX_EXCEPTION_LINK* m_pExceptionContext = nullptr;
};

// The calling thread's state.
_AFX_THREAD_STATE* AfxGetThreadState();

// The address of the calling thread's innermost-try-frame pointer.
AFX_EXCEPTION_LINK** AfxGetExceptionContext();

} // namespace nv
