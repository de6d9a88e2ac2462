/*
 * Handles paging, zooming and page geometry for a print preview that shows one or two pages.
 * m_nZoomState decides how most input is read: zoomed out, the vertical bar counts pages and
 * SetCurrentPage is where page changes end up; zoomed in, one page is shown and CScrollView
 * scrolls it. Clicks and zoom commands go through SetZoomState to DoZoom, which calls
 * SetScaledSize to turn a page's zoom-out ratio into a scale and a screen rectangle. FindPageRect
 * later tests the mouse against those rectangles. Ratios are CSize values used as fractions, cx
 * over cy, and are cleared when the page or the zoomed-out window size changes.
 */
#include "Source/Mac/MacMFC/PreviewView.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/Printing.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Mac/MacMFC/WinApi/WindowStructs.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"

#include <algorithm>

namespace nv {

IMPLEMENT_DYNAMIC(CPreviewView, CScrollView)

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
ON_COMMAND(CPreviewView::kIdClose, &CPreviewView::OnPreviewClose)
ON_COMMAND(CPreviewView::kIdNumPage, &CPreviewView::OnNumPageChange)
ON_COMMAND(CPreviewView::kIdNext, &CPreviewView::OnNextPage)
ON_COMMAND(CPreviewView::kIdPrev, &CPreviewView::OnPrevPage)
ON_COMMAND(CPreviewView::kIdPrint, &CPreviewView::OnPreviewPrint)
ON_COMMAND(CPreviewView::kIdZoomIn, &CPreviewView::OnZoomIn)
ON_COMMAND(CPreviewView::kIdZoomOut, &CPreviewView::OnZoomOut)
ON_UPDATE_COMMAND_UI(CPreviewView::kIdNumPage, &CPreviewView::OnUpdateNumPageChange)
ON_UPDATE_COMMAND_UI(CPreviewView::kIdNext, &CPreviewView::OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(CPreviewView::kIdPrev, &CPreviewView::OnUpdatePrevPage)
ON_UPDATE_COMMAND_UI(CPreviewView::kIdZoomIn, &CPreviewView::OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(CPreviewView::kIdZoomOut, &CPreviewView::OnUpdateZoomOut)
END_MESSAGE_MAP()

namespace {

constexpr unsigned kIdMagnifyCursor = 0x7902;
constexpr unsigned kIdcArrow = 32512;
constexpr unsigned kHitClient = 1;
// The texts of the page-count command: one page shown, two pages shown.
constexpr unsigned kIdsOnePage = 61506;
constexpr unsigned kIdsTwoPages = 61505;

// a * n / d, with a zero denominator giving 0 rather than a fault.
int Scale(int a, int n, int d) {
    return d == 0 ? 0 : MulDiv(a, n, d);
}

} // namespace

CPreviewView::CPreviewView() : m_pPreviewInfo(new CPrintInfo) {}

// The view owns both the print info and the preview state. m_dcPreview lets go of its handle
// before the members are destroyed. The arrow is put back if the magnify cursor was ever loaded,
// so that it does not outlive the view on screen.
CPreviewView::~CPreviewView() {
    m_dcPreview.Detach();
    delete m_pPreviewInfo;
    delete m_pPreviewState;
    if (m_hMagnifyCursor)
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kIdcArrow)));
}

// Takes ownership of pState and deletes the state held before. The equality test keeps a repeated
// call from deleting the very object it is about to store.
void CPreviewView::SetPreviewState(CPrintPreviewState* pState) {
    if (pState == m_pPreviewState)
        return;
    delete m_pPreviewState;
    m_pPreviewState = pState;
}

unsigned CPreviewView::MinPage() const {
    return m_pPreviewInfo->GetMinPage();
}

unsigned CPreviewView::MaxPage() const {
    return m_pPreviewInfo->GetMaxPage();
}

// A ratio of 0:0 stands for no scale computed; Scale answers 0 for it. SetScaledSize fills a
// record in again.
void CPreviewView::ClearScaleRatios() {
    for (PAGE_INFO& info : m_pageInfo)
        info.sizeScaleRatio = CSize(0, 0);
}

// ---- Geometry

CSize CPreviewView::CalcScaleRatio(CSize screenSize, CSize actualSize) {
    // An empty page gets 1:1, which also keeps the division below away from a zero height.
    if (actualSize.cx <= 0 || actualSize.cy <= 0)
        return CSize(1, 1);
    // The tighter dimension sets the scale. A page of 850 x 1100 on 600 rows would need 464
    // columns: with 400 available the width limits it and the ratio is 400:850, with 500 the
    // height does and it is 600:1100.
    if (screenSize.cx < MulDiv(actualSize.cx, screenSize.cy, actualSize.cy))
        return CSize(screenSize.cx, actualSize.cx);
    return CSize(screenSize.cy, actualSize.cy);
}

CSize CPreviewView::CalcPageDisplaySize() {
    CSize size;
    CSize sizeSb;
    GetTrueClientSize(size, sizeSb);
    // Zoomed out over a bounded range of more than one page the vertical bar pages, and takes its room.
    if (m_nZoomState == ZOOM_OUT && MaxPage() != kOpenEnded && MaxPage() != MinPage())
        size.cx -= sizeSb.cx;
    // Half the width less one margin equals one page slot plus the gap between pages. If kMargin
    // were 8, a width of 808 would give slots of (808 - 24) / 2 = 392 and an offset of 400.
    // SetScaledSize relies on this side effect when it places page 1.
    m_nSecondPageOffset = (size.cx - kMargin) / 2;
    size.cx = m_nPages == 2 ? (size.cx - 3 * kMargin) / 2 : size.cx - 2 * kMargin;
    size.cy -= 2 * kMargin;
    return size;
}

// The record's sizeZoomOutRatio and sizeUnscaled must be filled in before the call; the scale
// ratio and the screen rectangle are derived from them.
void CPreviewView::SetScaledSize(unsigned nPage) {
    PAGE_INFO& info = GetPageInfo(nPage);
    const int n = info.sizeZoomOutRatio.cx;
    const int d = info.sizeZoomOutRatio.cy;
    // Zooming in goes to full size when the fitted page is smaller than that, otherwise to twice
    // the fitted scale less one; the middle state lies halfway. 400:850 becomes 625:850 and then
    // 1:1, while 1200:1000 becomes 1300:1000 and then 1400:1000.
    CSize ratio(n, d);
    if (m_nZoomState == ZOOM_IN)
        ratio = n < d ? CSize(1, 1) : CSize(2 * n - d, d);
    else if (m_nZoomState == ZOOM_MIDDLE)
        ratio = n < d ? CSize((n + d) / 2, d) : CSize((3 * n - d) / 2, d);
    info.sizeScaleRatio = ratio;

    const CSize sizeDisplay = CalcPageDisplaySize();
    const int cx = Scale(info.sizeUnscaled.cx, ratio.cx, ratio.cy);
    const int cy = Scale(info.sizeUnscaled.cy, ratio.cx, ratio.cy);
    info.rectScreen = CRect(kMargin, kMargin, cx + kMargin + 3, cy + kMargin + 3);
    // A zoomed page stays at the margin, and the scroll range covers it with a margin on each
    // side. Centring it here as well would shift it against the scroll position that FindPageRect
    // adds.
    if (m_nZoomState != ZOOM_OUT) {
        const CSize sizeTotal(info.rectScreen.Width() + 2 * kMargin, info.rectScreen.Height() + 2 * kMargin);
        SetScrollSizes(MM_TEXT, sizeTotal, sizeDisplay);
        return;
    }
    // Centres the page within its slot; the second page then moves over by the offset that
    // CalcPageDisplaySize has just computed.
    info.rectScreen.OffsetRect((sizeDisplay.cx - info.rectScreen.Width()) / 2 - 1,
                               (sizeDisplay.cy - info.rectScreen.Height()) / 2 - 1);
    if (nPage == 1)
        info.rectScreen.OffsetRect(m_nSecondPageOffset, 0);
}

// Both arguments are also results. On success point is relative to the page's top left corner and
// nPage is its record. On failure nPage is past the last page tested and point may already include
// the scroll position, so neither should be used.
bool CPreviewView::FindPageRect(CPoint& point, unsigned& nPage) {
    if (m_nZoomState != ZOOM_OUT) {
        const CPoint scroll = GetDeviceScrollPosition();
        point.x += scroll.x;
        point.y += scroll.y;
    }
    for (nPage = 0; nPage < m_nPages && nPage < kPageRecords; ++nPage) {
        const CRect& rect = m_pageInfo[nPage].rectScreen;
        if (rect.PtInRect(point)) {
            point.x -= rect.left;
            point.y -= rect.top;
            return true;
        }
    }
    return false;
}

// ---- Paging

void CPreviewView::SetCurrentPage(unsigned nPage, bool bClearRatios) {
    // std::clamp needs its lower bound not to exceed the upper one, so the upper bound is raised
    // to MinPage for an empty range: pages 1 to 0 give page 1.
    m_nCurrentPage = std::clamp(nPage, MinPage(), std::max(MinPage(), MaxPage()));
    // Zoomed in, the same bar holds the scroll position within the page, which a page number must
    // not overwrite.
    if (m_nZoomState == ZOOM_OUT)
        SetScrollPos(SB_VERT, static_cast<int>(m_nCurrentPage));
    if (bClearRatios)
        ClearScaleRatios();
    Invalidate();
}

void CPreviewView::MovePage(long long nDelta) {
    // Signed: paging back from the first page must stop at the first page, not wrap to the last.
    const long long nPage = std::clamp(static_cast<long long>(m_nCurrentPage) + nDelta,
                                       static_cast<long long>(MinPage()), static_cast<long long>(MaxPage()));
    SetCurrentPage(static_cast<unsigned>(std::max(nPage, 0LL)), true);
}

void CPreviewView::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (m_nZoomState != ZOOM_OUT) {
        CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // A tenth of the range, rounded up: pages 1 to 25 give (24 + 9) / 10 = 3. A single page gives
    // 0, so paging stays put.
    const long long nBlock = (static_cast<long long>(MaxPage()) - MinPage() + 9) / 10;
    switch (nSBCode) {
    case SB_LINEUP:
        MovePage(-1);
        break;
    case SB_LINEDOWN:
        MovePage(1);
        break;
    case SB_PAGEUP:
        MovePage(-nBlock);
        break;
    case SB_PAGEDOWN:
        MovePage(nBlock);
        break;
    // nPos is a page number because DoZoom sets the bar's range to MinPage through MaxPage.
    // Tracking messages fall to the default case, so the page changes when the thumb is released,
    // not while it is dragged.
    case SB_THUMBPOSITION:
        SetCurrentPage(nPos, true);
        break;
    case SB_TOP:
        SetCurrentPage(MinPage(), true);
        break;
    case SB_BOTTOM:
        SetCurrentPage(MaxPage(), true);
        break;
    default:
        break;
    }
}

// Zoomed out there is nothing to scroll sideways and DoZoom hides the bar, so the message is
// dropped.
void CPreviewView::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    if (m_nZoomState != ZOOM_OUT)
        CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    // Kept apart from m_nPages because zooming in forces that to 1; DoZoom restores the count from
    // here on the way out.
    m_nZoomOutPages = m_nPages;
    if (CWinApp* pApp = AfxGetApp())
        pApp->m_nNumPreviewPages = m_nPages;
    SetCurrentPage(m_nCurrentPage, true);
}

void CPreviewView::OnNextPage() {
    MovePage(1);
}

void CPreviewView::OnPrevPage() {
    MovePage(-1);
}

// ---- Zooming

void CPreviewView::SetZoomState(unsigned nNewState, unsigned nPage, CPoint point) {
    if (m_nZoomState == nNewState)
        return;
    // Stored before the call, since DoZoom and the geometry functions read the new state from the
    // member.
    m_nZoomState = nNewState;
    DoZoom(nPage, point);
}

void CPreviewView::DoZoom(unsigned nPage, CPoint point) {
    if (m_nZoomState != ZOOM_OUT) {
        m_nPages = 1;
        // The zoomed view works on record 0 alone, so the chosen page's data moves there and the
        // current page advances by the same step: with pages 4 and 5 shown, a click on the right
        // one makes 5 current, and it stays current after zooming out.
        const PAGE_INFO& chosen = GetPageInfo(nPage);
        m_pageInfo[0].sizeZoomOutRatio = chosen.sizeZoomOutRatio;
        m_pageInfo[0].sizeUnscaled = chosen.sizeUnscaled;
        m_nCurrentPage += nPage < kPageRecords ? nPage : 0;
        SetScaledSize(0);
        const CSize ratio = m_pageInfo[0].sizeScaleRatio;
        // SetScaledSize must have run by now: it supplies the ratio and rectangle used here and
        // sets the scroll range within which the view is centred.
        CenterOnPoint(CPoint(Scale(point.x, ratio.cx, ratio.cy) + m_pageInfo[0].rectScreen.left,
                             Scale(point.y, ratio.cx, ratio.cy) + m_pageInfo[0].rectScreen.top));
        return;
    }
    m_nPages = m_nZoomOutPages;
    ShowScrollBar(SB_HORZ, false);
    // Page numbers above 0x7FFF get no vertical bar. Below that the difference is under 0x8000
    // unless MinPage exceeds MaxPage; then the unsigned subtraction wraps and the bar is left as
    // it is.
    if (MaxPage() > 0x7FFF) {
        ShowScrollBar(SB_VERT, false);
    } else if (MaxPage() - MinPage() < 0x8000) {
        ShowScrollBar(SB_VERT, true);
        SCROLLINFO info{};
        info.fMask = SIF_PAGE | SIF_RANGE;
        info.nMin = static_cast<int>(MinPage());
        info.nMax = static_cast<int>(MaxPage());
        // With a thumb size of 1 the highest reachable position is nMax itself, so the last page
        // can be scrolled to.
        info.nPage = 1;
        SetScrollInfo(SB_VERT, &info, false);
    }
    // Comes after the range is set, so that the bar position is applied to the new range.
    SetCurrentPage(m_nCurrentPage, true);
}

// Steps through the states by number, out, middle, in, and therefore depends on their values being
// consecutive. Page 0 and point (0, 0) aim at the top left of the first page shown.
void CPreviewView::OnZoomIn() {
    if (m_nZoomState < ZOOM_IN)
        SetZoomState(m_nZoomState + 1, 0, CPoint(0, 0));
}

void CPreviewView::OnZoomOut() {
    if (m_nZoomState > ZOOM_OUT)
        SetZoomState(m_nZoomState - 1, 0, CPoint(0, 0));
}

void CPreviewView::OnLButtonDown(unsigned, CPoint point) {
    unsigned nPage = 0;
    if (!FindPageRect(point, nPage))
        return;
    // The clicked point in the page's own units, so that the zoomed page centres on the same spot.
    const CSize ratio = m_pageInfo[nPage].sizeScaleRatio;
    // Numerator and denominator are swapped to undo the scale: at 400:850, 200 pixels become 425
    // page units. This has to happen before SetZoomState, which replaces the ratio.
    const CPoint inPage(Scale(point.x, ratio.cy, ratio.cx), Scale(point.y, ratio.cy, ratio.cx));
    // Clicks cycle out, middle, in and back to out; on the last step DoZoom ignores the point.
    SetZoomState((m_nZoomState + 1) % 3, nPage, inPage);
}

// ---- Command states

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
    CString text;
    text.LoadString(m_nPages == 1 ? kIdsOnePage : kIdsTwoPages);
    pCmdUI->SetText(text);
    // Two pages on show keep the command enabled even for a one-page range, so that the user can
    // return to a single page.
    pCmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && (MaxPage() > 1 || m_nPages > 1));
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    // Compares the last page on show with the range: at page 4 of 5 the command is enabled with
    // one page shown and disabled with two.
    pCmdUI->Enable(m_nCurrentPage + m_nPages - 1 < MaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nCurrentPage > MinPage());
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoomState != ZOOM_IN);
}

void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_nZoomState != ZOOM_OUT);
}

// ---- Window events

int CPreviewView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // lpCreateParams must be null or point to a CCreateContext, because the cast does not check
    // it. Without a context m_pPrintView keeps its value.
    if (auto* pContext = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr)
        m_pPrintView = pContext->m_pLastView;
    return 0;
}

void CPreviewView::OnSize(unsigned nType, int cx, int cy) {
    if (m_nZoomState != ZOOM_OUT) {
        // A page scroll moves by one window and a line scroll by a tenth of it. Both are set
        // before the base class handles the new size.
        m_pageDev = CSize(cx, cy);
        m_lineDev = CSize(cx / 10, cy / 10);
        CScrollView::OnSize(nType, cx, cy);
        return;
    }
    // The zoomed-out scale depends on the window size, so old ratios are void. CScrollView is
    // bypassed because its resize handling would adjust the bar that counts pages here.
    ClearScaleRatios();
    CWnd::OnSize(nType, cx, cy);
}

bool CPreviewView::OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) {
    if (nHitTest != kHitClient)
        return CScrollView::OnSetCursor(pWnd, nHitTest, message);
    CPoint point;
    GetCursorPos(&point);
    ScreenToClient(&point);
    unsigned nPage = 0;
    // The zoom cursor appears over a page while a click would still enlarge it; fully zoomed in,
    // the next click zooms out and the arrow is shown.
    if (m_nZoomState != ZOOM_IN && FindPageRect(point, nPage)) {
        if (!m_hMagnifyCursor)
            m_hMagnifyCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(kIdMagnifyCursor));
        // The application has no picture for the zoom cursor; the cross stands in for it.
        SetCursor(m_hMagnifyCursor ? m_hMagnifyCursor : LoadCursorA(nullptr, MAKEINTRESOURCEA(32515)));
    } else {
        SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(kIdcArrow)));
    }
    return true;
}

} // namespace nv
