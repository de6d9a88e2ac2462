// The document's default-tempo command.
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/TempoDlg.h"
#include "Source/UI/Notavia4Doc.h"

namespace nv {

void CNotavia4Doc::OnDefaultTempo() {
    CScore* score = GetScore();
    if (!score)
        return;
    CTempoDlg dialog(nullptr);
    // The dialog's fields are filled before it opens, so it starts on the tempo in force. A cancel
    // returns before the score is written, and no view is refreshed then.
    score->GetDefaultTempo(dialog.m_nBaseNoteValue, dialog.m_nBaseDots, dialog.m_nTempo);
    if (dialog.DoModal() != IDOK)
        return;
    score->SetDefaultTempo(GetScoreOperator(), dialog.m_nBaseNoteValue, dialog.m_nBaseDots, dialog.m_nTempo);
    UpdateAllViews(nullptr, 0, nullptr);
}

} // namespace nv
