// Automatic beaming and spacing over the selected measures, from the score view's commands.
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

constexpr unsigned kApplyAutoBeamsName = 44194;
constexpr unsigned kApplyAutoSpaceName = 44195;

} // namespace

void CScoreContext::ApplyToSelectedMeasures(unsigned name, bool (CScore::*apply)(CScoreOperator*)) {
    if (!m_pScore || !m_pOperator)
        return;
    m_pOperator->BeginOperation(name);
    if (!(m_pScore->*apply)(m_pOperator)) {
        // Nothing usable was selected: the user is told how to choose the measures (the step stays empty).
        const CString text = CString::LoadString_(IDS_SELECT_ALL_THEN_APPLY);
        _AfxDoMessageBox("", text, MB_OK);
    }
    // The first pass places the beams and spacing, the second what follows from them.
    m_pScore->RearrangePages(nullptr);
    m_pScore->RearrangePages(nullptr);
    m_pOperator->FinishOperation();
}

void CScoreContext::ApplyAutoBeamsToSelectedMeasures() {
    ApplyToSelectedMeasures(kApplyAutoBeamsName, &CScore::ApplyAutoBeamsInSelectedMeasures);
}

void CScoreContext::ApplyAutoSpaceToSelectedMeasures() {
    ApplyToSelectedMeasures(kApplyAutoSpaceName, &CScore::ApplyAutoSpaceInSelectedMeasures);
}

} // namespace nv
