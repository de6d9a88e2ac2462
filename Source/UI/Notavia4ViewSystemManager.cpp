// The System Manager over the score pane's editing context, and the copy of the part that "Apply to New" makes.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/UI/Dialogs/EMFSystemDlg.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/NotaviaMultiDocTemplate.h"
#include "Source/UI/ScoreViewDocument.h"

namespace nv {

void CNotavia4View::OnSystemManager() {
    ShowSystemManagerDlg(false);
}

void CNotavia4View::ShowSystemManagerDlg(bool bForceMaster) {
    // The dialog works over the score pane, whichever pane asked.
    CNotavia4View* view = this;
    for (int hops = 0; view && !view->IsScorePane() && hops < 2; ++hops)
        view = view->GetOtherPane();
    if (!view || !view->IsScorePane()) {
        return;
    }
    CScoreContext* context = view->GetContext();
    CDocument* document = view->GetDocument();
    if (!context || !document)
        return;
    CEMFSystemDlg::stc_ForceVisMaster = bForceMaster ? 1 : 0;
    CEMFSystemDlg dialog(nullptr);
    context->SetSystemHighlight(true);
    context->InvalidateView();
    dialog.SetContext(context);
    const int result = dialog.DoModal();
    if (result == CEMFSystemDlg::kResultApplyToNew) {
        context->CheckLayout();
        auto* templ = dynamic_cast<CNotaviaMultiDocTemplate*>(document->GetDocTemplate());
        CPart* part = context->GetCurrentPart();
        CDocument* copy = templ && part ? templ->Clone(document, part) : nullptr;
        auto* target = dynamic_cast<IScoreViewDocument*>(copy);
        CScore* score = target ? target->GetScore() : nullptr;
        if (score && context->GetScore()) {
            score->SetVoices(&context->GetScore()->GetVoices());
            if (CScoreOperator* op = target->GetScoreOperator(); op && score->GetNumOfParts() > 0)
                dialog.ApplyToPart(op, score->GetPart(0));
        }
    }
    context->SetSystemHighlight(false);
    if (CScore* score = context->GetScore())
        score->RearrangePages(nullptr);
    document->UpdateAllViews(nullptr, 0, nullptr);
}

} // namespace nv
