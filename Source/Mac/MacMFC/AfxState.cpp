#include "Source/Mac/MacMFC/AfxState.h"

namespace nv {

namespace {
// Constant-initialised, so classes registering from other files' static initialisers always find it ready.
constinit AFX_MODULE_STATE g_moduleState;
} // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return &g_moduleState;
}

} // namespace nv
