/*
 * Ties a view to three partners: the parent window it is a child of, the frame that tracks the
 * active view, and the document it shows. Create registers the view with its parent and then runs
 * OnCreate, which joins the document named in the creation context. Mouse activation makes it the
 * frame's active view, and OnDestroy or the destructor takes that back. Commands pass from the
 * view to its document, and painting and printing both end in OnDraw.
 */
#include "Source/Mac/MacMFC/CView.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Printing.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

namespace nv {

IMPLEMENT_DYNAMIC(CView, CWnd)

namespace {

constexpr unsigned kClientEdge = 0x200;

// The task captures nothing, so it stays valid even if the view that posted it is gone when it
// runs.
void PostCommandUIUpdate() {
    NVQtPostTask([] { NVQtActionManager::Get()->UpdateCommandUI(); });
}

} // namespace

// Both partners hold plain pointers to the view, so each must drop its own before the object goes.
// The frame is checked here as well as in OnDestroy, since a view can be deleted without having
// received that call.
CView::~CView() {
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

bool CView::Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                   CWnd* pParentWnd, unsigned nID, CCreateContext* pContext) {
    NotImplementedWarn("NVMacView HIView API", "Source/Mac/MacMFC/Document/View", 1328);
    // Registration comes before OnCreate, so an override that builds its widget there can already
    // reach the parent.
    if (pParentWnd)
        pParentWnd->MacSetChild(static_cast<int>(nID), this);
    CREATESTRUCT cs = CreateStructOf(lpszClassName, lpszWindowName, dwStyle, rect, pContext);
    cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    return OnCreate(&cs) != -1;
}

bool CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = "AfxFrameOrView70s";
    if (cs.style & WS_BORDER) {
        cs.style &= ~WS_BORDER;
        cs.dwExStyle |= kClientEdge;
    }
    return true;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // The base class goes first, and its failure stops the view before the document learns of it.
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The cast is unchecked: lpCreateParams must be null or point to a CCreateContext.
    auto* pContext = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

CFrameWnd* CView::GetParentFrame() const {
    // The search starts at the parent, so the view itself is never considered, and IsFrameWnd is
    // what justifies the static cast.
    for (CWnd* pParent = GetParent(); pParent; pParent = pParent->GetParent()) {
        if (pParent->IsFrameWnd())
            return static_cast<CFrameWnd*>(pParent);
    }
    return nullptr;
}

CSplitterWnd* CView::GetParentSplitter(const CWnd* pWnd, bool bAnyState) {
    if (!pWnd)
        return nullptr;
    // Only the direct parent counts; a splitter further up gives null.
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(pWnd->GetParent());
    if (!pSplitter || bAnyState)
        return pSplitter;
    for (const CWnd* pAncestor = pSplitter; pAncestor; pAncestor = pAncestor->GetParent()) {
        if (pAncestor->IsIconic())
            return nullptr;
    }
    return pSplitter;
}

CScrollBar* CView::GetScrollBarCtrl(int nBar) const {
    if (CSplitterWnd* pSplitter = GetParentSplitter(this, true)) {
        // Pane numbers run in rows of 16, so the quotient picks the row's vertical bar and the low
        // four bits the column's horizontal one. If kFirstPaneId is a multiple of 16, the pane at
        // offset 18 has the bars 0xEA11 and 0xEA02.
        const int nID = GetDlgCtrlID();
        if (nID < CSplitterWnd::kFirstPaneId || nID > CSplitterWnd::kLastPaneId)
            return nullptr;
        CWnd* pBar = nullptr;
        if (nBar == 1)
            pBar = pSplitter->GetDlgItem(0xEA10 + (nID - CSplitterWnd::kFirstPaneId) / 16);
        else if (nBar == 0)
            pBar = pSplitter->GetDlgItem(0xEA00 + (nID & 15));
        return dynamic_cast<CScrollBar*>(pBar);
    }
    const CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame)
        return nullptr;
    if (nBar == 1)
        return pFrame->GetVScrollBar();
    if (nBar == 0)
        return pFrame->GetHScrollBar();
    return nullptr;
}

bool CView::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    if (m_pDocument) {
        // The routing entry lives until the document's OnCmdMsg has returned, so handlers there
        // can tell which view the command came through.
        CPushRoutingView push(this);
        return m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return false;
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, unsigned nHitTest, unsigned message) {
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // These two results leave the frame's active view as it is.
    if (nResult == 3 || nResult == 4)
        return nResult;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetActiveView(this);
    return nResult;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    // The device context is prepared before drawing so that an override can set it up. The null
    // print information marks screen output and leaves the print flag alone.
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, long long, CObject*) {
    // update only schedules a repaint, so several changes in a row can be painted once. The hints
    // are ignored and the whole widget is redrawn.
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->update();
}

void CView::OnActivateView(bool bActivate, CView*, CView*) {
    // Focus is taken only inside the active top-level window, so a view activated in a background
    // window does not pull the keyboard away. The command refresh follows on deactivation too.
    if (bActivate && IsTopParentActive()) {
        if (QWidget* pWidget = GetSafeHwnd())
            pWidget->setFocus();
    }
    PostCommandUIUpdate();
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // A last page of 0xFFFF counts as unbounded, and then only page 1 is printed: with a maximum
    // of 5, page 3 continues, but with 0xFFFF page 2 stops.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnDraw(CDC*) {
    SetHandlerResult(false);
}

// Paper gets the same drawing as the screen, and the page number is not passed on; a view with
// several pages must override this to draw them differently.
void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

} // namespace nv
