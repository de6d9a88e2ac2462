// The score view's Go To command and the second window it may open.
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/Notavia4View.h"

namespace nv {

void CNotavia4View::OnGoto() {
    CScoreContext* pContext = GetContext();
    if (!pContext)
        return;
    pContext->GoTo();
    // The jump scrolls without a mouse move: the part and page panes are brought up to date here, in every
    // window of the document (the dialog may have moved a new one).
    if (CDocument* pDocument = GetDocument())
        pDocument->UpdateAllViews(nullptr, kHintFull, nullptr);
}

CScoreContext* CNotavia4View::OpenGoToView(IScoreContextView* view) {
    auto* pView = dynamic_cast<CNotavia4View*>(view);
    CDocument* pDocument = pView ? pView->GetDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    CFrameWnd* pFrame = pTemplate ? pTemplate->CreateNewFrame(pDocument, nullptr) : nullptr;
    if (!pFrame)
        return nullptr;
    pTemplate->InitialUpdateFrame(pFrame, pDocument, true);
    auto* pNewView = dynamic_cast<CNotavia4View*>(pFrame->GetActiveView());
    return pNewView ? pNewView->GetContext() : nullptr;
}

} // namespace nv
