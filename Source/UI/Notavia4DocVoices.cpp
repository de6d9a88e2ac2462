// The document's command that edits the score's instrument templates.
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/ScoreAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/InstrumentTemplatesDialog.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/tools/BlueTabBar.h"

namespace nv {

void CNotavia4Doc::OnChangeVoice() {
    CScore* score = GetScore();
    if (!score)
        return;
    CInstrumentTemplatesDialog dialog(nullptr);
    // The dialog starts from the score's present list; what it holds at the end reaches the score
    // through the atom below.
    dialog.m_voices = score->GetVoices();
    if (dialog.DoModal() == IDOK) {
        if (CScoreOperator* op = GetScoreOperator()) {
            // The change runs as one named operation of the score's operator. Without an operator
            // the edited list is dropped.
            op->BeginOperation(IDS_CHANGE_SCORE_VOICES);
            op->ExecuteAtom(new COpScoreVoicesChange(score, dialog.m_voices));
            op->FinishOperation();
        }
    }
    // The tab switch and the refresh stand outside the test for IDOK, so they follow a cancel as
    // well.
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (CBlueTabBar* tabs = frame->GetBlueTabBar())
            tabs->SetCurrentTab(CBlueTabBar::Playback);
    UpdateAllViews(nullptr, 0, nullptr);
}

} // namespace nv
