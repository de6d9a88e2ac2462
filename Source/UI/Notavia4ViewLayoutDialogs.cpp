// The score view's dialogs over the lines and staves of the score: staff properties, spacing, relinking,
// bracketing and text styles.
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/ENFSpacingDlg.h"
#include "Source/UI/Dialogs/RelinkDlg.h"
#include "Source/UI/Dialogs/TextStylesDlg.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

// Opens the layout dialogs on a score context and refreshes the display afterwards. Spacing and
// relinking find the score pane through LineDialogPane, so they also work from a pane beside it,
// while the other commands use this view's own m_pContext. A command that finds no context does
// nothing.
void CNotavia4View::RegisterLayoutDialogActions() {
    using V = CNotavia4View;
    RegisterViewCommands({
        {kStaffPropertiesCommand, &V::OnStaffProperties},
        {kStaffPropertiesTabCommand, &V::OnStaffPropertiesTAB},
        {kSpacingCommand, &V::OnSpacing},
        {kRelinkCommand, &V::OnRelink},
        {kBracketCommand, &V::OnBracket},
        {kTextStylesCommand, &V::OnTextStyles},
    });
}

void CNotavia4View::OnStaffProperties() {
    if (m_pContext)
        m_pContext->StaffProperties(LastClickEditingPoint(), false);
}

void CNotavia4View::OnStaffPropertiesTAB() {
    if (m_pContext)
        m_pContext->StaffProperties(LastClickEditingPoint(), true);
}

CNotavia4View* CNotavia4View::LineDialogPane() {
    CNotavia4View* view = this;
    // Starts with this view, so a score pane returns itself without a hop. The limit of two hops
    // ends the walk when the panes lead back to each other, and the check after the loop then
    // yields null.
    for (int hops = 0; view && !view->IsScorePane() && hops < 2; ++hops)
        view = view->GetOtherPane();
    return view && view->IsScorePane() ? view : nullptr;
}

void CNotavia4View::OnSpacing() {
    CNotavia4View* view = LineDialogPane();
    CScoreContext* context = view ? view->GetContext() : nullptr;
    CDocument* document = view ? view->GetDocument() : nullptr;
    if (!context || !document)
        return;
    CENFSpacingDlg dialog(nullptr);
    // Highlight and spacing marks are switched on and the view invalidated before the modal loop
    // starts, so that they can show behind the dialog.
    context->SetSystemHighlight(true);
    context->SetSpacingShown(true);
    context->InvalidateView();
    dialog.SetContext(context);
    dialog.DoModal();
    // DoModal's result is not looked at: the marks go off however the dialog closes, and the
    // update of all views comes last so that it draws without them.
    context->SetSystemHighlight(false);
    context->SetSpacingShown(false);
    document->UpdateAllViews(nullptr, 0, nullptr);
}

void CNotavia4View::OnRelink() {
    CNotavia4View* view = LineDialogPane();
    CScoreContext* context = view ? view->GetContext() : nullptr;
    CDocument* document = view ? view->GetDocument() : nullptr;
    if (!context || !document)
        return;
    CRelinkDlg dialog(nullptr);
    context->SetSystemHighlight(true);
    context->InvalidateView();
    dialog.SetContext(context);
    dialog.DoModal();
    context->SetSystemHighlight(false);
    document->UpdateAllViews(nullptr, 0, nullptr);
}

void CNotavia4View::OnBracket() {
    if (!m_pContext)
        return;
    m_pContext->EditBracketing();
    UpdateAllViews();
}

void CNotavia4View::OnTextStyles() {
    // A score found here also proves m_pContext non-null for the rest of the method.
    CScore* score = m_pContext ? m_pContext->GetScore() : nullptr;
    if (!score)
        return;
    CTextStyleDlgInterface(score, m_pContext->GetOperator()).ProcessTextStyleDlg(0, false);
    // Texts are recalculated before the pages are rearranged, so that the layout works from the
    // new text measures; the repaint comes last. All three run whatever the dialog's outcome.
    RecalculateTexts();
    m_pContext->RearrangePages();
    Invalidate(true);
}

void CNotavia4View::PostViewCommand(unsigned id) {
    // Posting only queues the command: it runs after the current handler has returned to the
    // message loop, so the caller must not count on its effect yet.
    PostMessage(WM_COMMAND, id, 0);
}

} // namespace nv
