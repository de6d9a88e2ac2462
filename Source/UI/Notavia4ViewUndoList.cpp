#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

void CNotavia4View::OpenUndoListDropDown(unsigned command) {
    if (auto* pMainFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pMainFrame->OnToolbarDropDown(static_cast<int>(command), this);
}

} // namespace nv
