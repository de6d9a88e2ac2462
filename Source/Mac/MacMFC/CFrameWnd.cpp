#include "Source/Mac/MacMFC/CFrameWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

#include <vector>

namespace nv {

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd* CFrameWnd::sm_pFirstFrameWnd = nullptr;
const CRect CFrameWnd::rectDefault(400, 400, 800, 800);

namespace {

// Win32 show commands on the widget: 0 hides, 2, 6 and 7 minimise, 3 maximises, 1 and 9 show normally (and
// restore), the others show the widget as it is.
void ShowWidget(QWidget* pWidget, int nCmdShow) {
    switch (nCmdShow) {
    case 0:
        pWidget->hide();
        break;
    case 2:
    case 6:
    case 7:
        pWidget->showMinimized();
        break;
    case 3:
        pWidget->showMaximized();
        break;
    case 1:
    case 9:
        pWidget->showNormal();
        break;
    default:
        pWidget->show();
        break;
    }
}

// Commands that show a window without bringing it forward.
bool RaisesWindow(int nCmdShow) {
    return nCmdShow != 0 && nCmdShow != 4 && nCmdShow != 6 && nCmdShow != 7 && nCmdShow != 8;
}

} // namespace

CFrameWnd::CFrameWnd() {
    AddFrameWnd();
}

CFrameWnd::~CFrameWnd() {
    RemoveFrameWnd();
}

void CFrameWnd::AddFrameWnd() {
    CFrameWnd** ppLink = &sm_pFirstFrameWnd;
    while (*ppLink)
        ppLink = &(*ppLink)->m_pNextFrameWnd;
    *ppLink = this;
    m_pNextFrameWnd = nullptr;
}

void CFrameWnd::RemoveFrameWnd() {
    for (CFrameWnd** ppLink = &sm_pFirstFrameWnd; *ppLink; ppLink = &(*ppLink)->m_pNextFrameWnd) {
        if (*ppLink == this) {
            *ppLink = m_pNextFrameWnd;
            break;
        }
    }
    m_pNextFrameWnd = nullptr;
}

bool CFrameWnd::LoadFrame(unsigned nIDResource, unsigned dwDefaultStyle, CWnd*, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString strFullString;
    if (strFullString.LoadString(nIDResource))
        AfxExtractSubString(m_strTitle, strFullString, 0, '\n');
    m_dwFrameStyle = dwDefaultStyle;

    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return false;
    pWidget->move(rectDefault.left, rectDefault.top);
    pWidget->resize(rectDefault.right - rectDefault.left, rectDefault.bottom - rectDefault.top);
    AfxSetWindowText(pWidget, m_strTitle);
    return OnCreateClient(pContext);
}

bool CFrameWnd::OnCreateClient(CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return true;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, unsigned nID) {
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (!pObject)
        return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CView))) {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CView*>(pObject);
    // Child, visible, border; the view's own size comes from the frame's layout.
    if (!pView->Create(nullptr, nullptr, 0x50800000u, CRect(0, 0, 0, 0), this, nID, pContext)) {
        delete pView;
        return nullptr;
    }
    return pView;
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() {
    return this;
}

void CFrameWnd::SetActiveView(CView* pViewNew, bool) {
    m_pViewActive = pViewNew;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    if (nCmdShow == -1) {
        if (pWidget->isHidden())
            nCmdShow = 1;
        else if (pWidget->isMinimized())
            nCmdShow = 9;
    }
    if (RaisesWindow(nCmdShow))
        pWidget->raise();
    if (nCmdShow != -1) {
        ShowWidget(pWidget, nCmdShow);
        if (RaisesWindow(nCmdShow))
            pWidget->raise();
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible) {
    if (!GetActiveView()) {
        // The first view is the child in the first pane; looking it up never finds a view that is gone.
        auto it = m_childMap.find(static_cast<int>(AFX_IDW_PANE_FIRST));
        if (it != m_childMap.end() && it->second && it->second->IsView())
            SetActiveView(static_cast<CView*>(it->second), false);
    }

    if (bMakeVisible) {
        // Window messages do not reach the views' handlers, so their initial update is called directly.
        std::vector<CView*> views;
        for (const auto& entry : m_childMap) {
            if (entry.second && entry.second->IsView())
                views.push_back(static_cast<CView*>(entry.second));
        }
        for (CView* pView : views)
            pView->OnInitialUpdate();
        ActivateFrame(-1);
    }

    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(true);
}

void CFrameWnd::OnUpdateFrameTitle(bool bAddToTitle) {
    if (!(m_dwFrameStyle & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(const char* lpszDocName) {
    CString strText;
    if (!lpszDocName) {
        strText = m_strTitle;
    } else {
        CString strDoc = lpszDocName;
        if (m_nWindow > 0) {
            CString strNumber;
            strNumber.Format(":%d", m_nWindow);
            strDoc += strNumber;
        }
        if (m_dwFrameStyle & FWS_PREFIXTITLE)
            strText = strDoc + " - " + m_strTitle;
        else
            strText = m_strTitle + " - " + strDoc;
    }
    if (QWidget* pWidget = GetSafeHwnd())
        AfxSetWindowText(pWidget, strText);
}

NVQtMdiArea* CFrameWnd::GetMDIArea() {
    return nullptr;
}

const NVQtMdiArea* CFrameWnd::GetMDIArea() const {
    return nullptr;
}

bool CFrameWnd::DestroyWindow() {
    // The views go first: each leaves its document as it goes, which may close the document.
    std::vector<CWnd*> views;
    for (const auto& entry : m_childMap) {
        if (entry.second && entry.second->IsView())
            views.push_back(entry.second);
    }
    m_pViewActive = nullptr;
    for (CWnd* pView : views)
        delete pView;

    if (QWidget* pWidget = GetSafeHwnd()) {
        RemovePtrFromProperty();
        m_hWnd = nullptr;
        delete pWidget;
    }
    PostNcDestroy();
    return true;
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

} // namespace nv
