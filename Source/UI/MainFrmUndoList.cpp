/*
 * Opens the modal undo or redo list for a view, reaching the list through the view's document, its
 * score operator and that operator's undo manager; if one of these links is missing, nothing
 * opens.
 */
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/UI/Dialogs/DialogUndoRedo.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/ScoreViewDocument.h"

namespace nv {

void CMainFrame::OnToolbarDropDown(int id, CView* view) {
    if (id != static_cast<int>(CDialogUndoRedo::kUndoCommand) && id != static_cast<int>(CDialogUndoRedo::kRedoCommand))
        return;
    auto* document = view ? dynamic_cast<IScoreViewDocument*>(view->GetDocument()) : nullptr;
    CScoreOperator* op = document ? document->GetScoreOperator() : nullptr;
    const CUndoManager* list = op ? op->GetUndoManager() : nullptr;
    if (!list)
        return;
    CRect anchor;
    view->GetClientRect(&anchor);
    view->ClientToScreen(&anchor);
    // Shrinks the view's screen rectangle to its top-left corner: (100, 50)-(900, 700) becomes
    // (100, 50)-(100, 50).
    anchor.bottom = anchor.top;
    anchor.right = anchor.left;
    CDialogUndoRedo dialog(this);
    dialog.m_nCommand = static_cast<unsigned>(id);
    dialog.SetMainFrame(this);
    dialog.SetContents(list, anchor);
    dialog.DoModal();
}

} // namespace nv
