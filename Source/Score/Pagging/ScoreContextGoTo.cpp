// The Go To command of the editing context: the valid ranges and the current position for a part, a page and a
// measure number, the user's choice, and the move.
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

namespace nv {

namespace {

struct GoToHandlers {
    CScoreContext::GoToDialogFn dialog = nullptr;
    CScoreContext::GoToNewViewFn newView = nullptr;
};

GoToHandlers& GoToHandlersRef() {
    static GoToHandlers handlers;
    return handlers;
}

} // namespace

void CScoreContext::SetGoToHandlers(GoToDialogFn dialog, GoToNewViewFn newView) {
    GoToHandlersRef() = {dialog, newView};
}

CScoreContext::GoToRequest CScoreContext::MakeGoToRequest() {
    GoToRequest request;
    if (!m_pScore)
        return request;
    request.anMax[kGoToPart] = m_pScore->GetNumOfParts();
    request.anMax[kGoToPage] = static_cast<int>(m_pScore->GetPages().size());
    request.anPos[kGoToPart] = m_nPartIndex + 1;
    request.anPos[kGoToPage] = m_nPageIndex + 1;
    if (m_pCurrentPart) {
        if (CSystemManager* bars = m_pCurrentPart->GetSystemManager()) {
            request.anMin[kGoToMeasure] = bars->GetFirstMeasureNumber();
            request.anMax[kGoToMeasure] = bars->GetLastMeasureNumber();
        }
    }
    if (m_pCurrentLine) {
        if (const CSystem* first = m_pCurrentLine->GetFirstSystem())
            request.anPos[kGoToMeasure] = first->GetBeginingBarlineNumber();
    }
    return request;
}

void CScoreContext::GoTo() {
    CheckLayout();
    const GoToHandlers handlers = GoToHandlersRef();
    if (!handlers.dialog)
        return;
    GoToRequest request = MakeGoToRequest();
    if (!handlers.dialog(request))
        return;
    if (request.nKind < kGoToPart || request.nKind > kGoToMeasure)
        return;
    CScoreContext* target = this;
    if (request.bNewView && handlers.newView) {
        // The new window's context moves; this one stays where it was.
        if (CScoreContext* other = handlers.newView(m_pView))
            target = other;
    }
    target->GoTo(request.nKind, request.anPos[request.nKind]);
}

} // namespace nv
