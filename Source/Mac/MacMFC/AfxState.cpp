#include "Source/Mac/MacMFC/AfxState.h"

namespace nv {

namespace {
// Constant-initialised, so classes registering from other files' static initialisers always find it ready.
constinit AFX_MODULE_STATE g_moduleState;

thread_local _AFX_THREAD_STATE t_threadState;
} // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return &g_moduleState;
}

_AFX_THREAD_STATE::~_AFX_THREAD_STATE() = default;

_AFX_THREAD_STATE* AfxGetThreadState() {
    return &t_threadState;
}

AFX_EXCEPTION_LINK** AfxGetExceptionContext() {
    return &AfxGetThreadState()->m_pExceptionContext;
}

} // namespace nv
