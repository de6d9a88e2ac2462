// The editing context's bracketing: the dialog over a working copy of the current part's group flags.
#include "Source/Score/BracketingInfo.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Part.h"

namespace nv {

void CScoreContext::EditBracketing() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    if (!dialogs || !m_pCurrentPart)
        return;
    CBracketingInfo info(m_pCurrentPart);
    if (dialogs->RunBracketingDialog(info) == 1)
        info.SetBracketing(m_pOperator);
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

} // namespace nv
