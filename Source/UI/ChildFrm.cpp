/*
 * Builds the title of a document window's frame from a base title, the window number and a suffix,
 * and rebuilds it when the suffix changes. Creating the window is left to the framework's frame
 * class.
 */
#include "Source/UI/ChildFrm.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"

namespace nv {

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() = default;

bool CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    return CMDIChildWnd::PreCreateWindow(cs);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CMDIChildWnd::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

CDocument* CChildFrame::ActiveViewDocumentOf(CWnd* pWnd) {
    auto* pFrame = dynamic_cast<CFrameWnd*>(pWnd);
    CView* pView = pFrame ? pFrame->GetActiveView() : nullptr;
    return pView ? pView->GetDocument() : nullptr;
}

// The number is added whole or not at all: a base of 514 characters with ":2" would make 516, over
// the limit of 515, so it is left out. The suffix is not counted against the limit.
CString CChildFrame::ComposeTitle(const CString& base, int nWindow, const CString& suffix) {
    CString text = base.GetLength() > kMaxTitle ? base.Left(kMaxTitle) : base;
    if (nWindow > 0) {
        CString number;
        number.Format(":%d", nWindow);
        if (text.GetLength() + number.GetLength() <= kMaxTitle)
            text += number;
    }
    text += suffix;
    return text;
}

void CChildFrame::OnUpdateFrameTitle(bool bAddToTitle) {
    // The comparison with this keeps a frame that is its own MDI frame from calling itself without
    // end.
    if (CMDIFrameWnd* pMDIFrame = GetMDIFrame(); pMDIFrame && pMDIFrame != static_cast<CFrameWnd*>(this))
        pMDIFrame->OnUpdateFrameTitle(bAddToTitle);
    if (!bAddToTitle)
        return;
    CDocument* pDocument = GetActiveDocument();
    const CString title = ComposeTitle(pDocument ? pDocument->GetTitle() : m_strTitle, m_nWindow, m_strTitleSuffix);
    if (QWidget* pWidget = GetSafeHwnd())
        AfxSetWindowText(pWidget, title);
}

void CChildFrame::SetTitleSuffix(const char* lpszSuffix) {
    // Null clears the suffix.
    m_strTitleSuffix = lpszSuffix ? lpszSuffix : "";
    OnUpdateFrameTitle(true);
}

} // namespace nv
