#include "Source/Mac/MacMFC/CView.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

namespace nv {

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::~CView() {
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

bool CView::Create(const char*, const char*, unsigned, const RECT&, CWnd* pParentWnd, unsigned nID,
                   CCreateContext* pContext) {
    if (pParentWnd)
        pParentWnd->MacSetChild(static_cast<int>(nID), this);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return true;
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* pParent = GetParent(); pParent; pParent = pParent->GetParent()) {
        if (pParent->IsFrameWnd())
            return static_cast<CFrameWnd*>(pParent);
    }
    return nullptr;
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, long long, CObject*) {
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->update();
}

} // namespace nv
