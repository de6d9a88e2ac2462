/*
 * Shows a drawing that may be larger than its window and moves it under the scroll bars. The
 * scroll position has no member of its own: it is read from the bars and written back to them.
 * SetScrollSizes stores the content size, UpdateBars decides from it and the client area which
 * bars are needed, and OnPrepareDC turns the position into the viewport origin just before OnDraw.
 * A map mode of -1 means scale to fit, where the content size follows the window and nothing
 * scrolls. The form view builds on this, taking its own window size as the content size.
 */
#include "Source/Mac/MacMFC/CScrollView.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Printing.h"
#include "Source/Mac/MacMFC/WinApi/NotImplemented.h"

#include <QApplication>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace nv {

// Both classes are declared without a creation function, so CreateObject on either record gives
// null.
IMPLEMENT_DYNAMIC(CScrollView, CView)
IMPLEMENT_DYNAMIC(CFormView, CScrollView)

const CSize CScrollView::sizeDefault(0, 0);

namespace {

// Room counted for a bar that has no control of its own, in pixels.
constexpr int kBarSize = 15;

// The scroll area of a scroll view: each paint is prepared by the view (its scroll offset as the viewport
// origin) before the view draws.
class CScrollViewArea : public NVQtScrollArea {
public:
    CScrollViewArea(QWidget* parent, CScrollView* pView) : NVQtScrollArea(parent, pView), m_pView(pView) {}
    // Cuts the link to the view. A paint event that still reaches the widget afterwards finds
    // m_pView null and draws nothing.
    void Forget() {
        m_pView = nullptr;
        Cleanup();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!m_pView)
            return;
        CDC dc(m_pView, new QPainter(viewport()), event);
        // OnPrepareDC has to come before OnDraw, which otherwise would draw as if the view stood
        // at position 0.
        m_pView->OnPrepareDC(&dc, nullptr);
        m_pView->OnDraw(&dc);
    }

private:
    CScrollView* m_pView;
};

// Where the view's scroll area goes: the content widget of the frame's MDI sub-window, else the frame itself.
QWidget* AreaParent(CWnd* pParent) {
    QWidget* pWidget = pParent ? pParent->GetSafeHwnd() : nullptr;
    // An MDI sub-window without a content widget falls through, and the sub-window itself becomes
    // the parent.
    if (auto* pSubWindow = qobject_cast<QMdiSubWindow*>(pWidget); pSubWindow && pSubWindow->widget())
        return pSubWindow->widget();
    return pWidget;
}

} // namespace

CScrollView::~CScrollView() {
    if (m_pAnchorWindow) {
        m_pAnchorWindow->DestroyWindow();
        delete m_pAnchorWindow;
    }
}

// ---- Sizes and positions

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    // Kept so that a call which only changes sizes does not force a full repaint.
    const int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = sizeTotal;
    m_pageDev = sizePage;
    m_lineDev = sizeLine;
    // A height may be negative in mapping modes whose y axis points up. The device sizes keep only
    // its magnitude, while m_totalLog keeps the sign as given.
    m_totalDev.cy = std::abs(m_totalDev.cy);
    m_pageDev.cy = std::abs(m_pageDev.cy);
    m_lineDev.cy = std::abs(m_lineDev.cy);
    // Zero sizes get defaults, and the page must be settled first because the line is derived from
    // it. A total width of 1000 with no page or line gives a page of 100 and a line of 10; with a
    // page of 200 given, the line becomes 20.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists the sizes are only stored, and OnSize applies them later through
    // UpdateBars.
    if (GetSafeHwnd()) {
        UpdateBars();
        if (nOldMapMode != m_nMapMode)
            Invalidate(true);
    }
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal) {
    m_nMapMode = -1;
    m_totalLog = sizeTotal;
    // Positions go to 0 and the bars are switched off before the client area is measured below,
    // since that measurement becomes the content size.
    if (GetSafeHwnd() && (GetStyle() & (kHScrollStyle | kVScrollStyle))) {
        SetScrollPos(SB_HORZ, 0);
        SetScrollPos(SB_VERT, 0);
        EnableScrollBarCtrl(SB_BOTH, false);
    }
    CRect rect;
    GetClientRect(&rect);
    // With the content exactly as large as the client area, UpdateBars finds nothing to scroll.
    // OnSize calls this method again with m_totalLog, so the match is renewed when the window
    // changes size.
    m_totalDev = rect.Size();
    if (GetSafeHwnd()) {
        UpdateBars();
        Invalidate(true);
    }
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const {
    if (m_nMapMode == -1)
        return CPoint(0, 0);
    CPoint pt = GetDeviceScrollPosition();
    // Content smaller than the window gives a negative position: a client width of 500 and a
    // content width of 300 give x = -100, so the content begins 100 pixels in. This is the
    // negative of the origin OnPrepareDC sets and must stay in step with it.
    if (m_bCenter) {
        CRect rect;
        GetClientRect(&rect);
        if (m_totalDev.cx < rect.Width())
            pt.x = -((rect.Width() - m_totalDev.cx) / 2);
        if (m_totalDev.cy < rect.Height())
            pt.y = -((rect.Height() - m_totalDev.cy) / 2);
    }
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt) {
    const int xMax = GetScrollLimit(SB_HORZ);
    const int yMax = GetScrollLimit(SB_VERT);
    // The upper bound is raised to at least 0 because std::clamp is undefined when its upper bound
    // lies below the lower one.
    pt.x = std::clamp(static_cast<int>(pt.x), 0, std::max(xMax, 0));
    pt.y = std::clamp(static_cast<int>(pt.y), 0, std::max(yMax, 0));
    ScrollToDevicePosition(pt);
}

void CScrollView::ScrollToDevicePosition(POINT ptDev) {
    // Each old position is read before the bar is overwritten, as the shift is the difference of
    // the two. Going from 30 to 50 shifts the window content by -20, that is to the left. The
    // target is not clamped here; ScrollToPosition does that for its callers.
    const int xOrig = GetScrollPos(SB_HORZ);
    SetScrollPos(SB_HORZ, ptDev.x);
    const int yOrig = GetScrollPos(SB_VERT);
    SetScrollPos(SB_VERT, ptDev.y);
    ScrollWindow(xOrig - ptDev.x, yOrig - ptDev.y);
}

void CScrollView::CenterOnPoint(CPoint ptCenter) {
    CRect rect;
    GetClientRect(&rect);
    const unsigned dwStyle = GetStyle();
    int xDesired = 0;
    int yDesired = 0;
    // An axis without its scroll style goes to 0. Otherwise the point lands in the middle as far
    // as the limits allow: x = 400 in a client width of 300 asks for position 250.
    if (dwStyle & kHScrollStyle)
        xDesired = std::clamp(ptCenter.x - rect.Width() / 2, 0, std::max(GetScrollLimit(SB_HORZ), 0));
    if (dwStyle & kVScrollStyle)
        yDesired = std::clamp(ptCenter.y - rect.Height() / 2, 0, std::max(GetScrollLimit(SB_VERT), 0));
    SetScrollPos(SB_HORZ, xDesired);
    SetScrollPos(SB_VERT, yDesired);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush) {
    CRect rect;
    GetClientRect(&rect);
    CRect right(rect);
    // Two strips cover the area outside the content without overlapping. For a client area of 500
    // by 400 and content of 300 by 200, the right strip spans x 300 to 500 at full height and the
    // bottom one x 0 to 300, y 200 to 400. Where the content reaches past the client edge, the
    // strip is empty and skipped.
    right.left = std::max(static_cast<int>(right.left), static_cast<int>(m_totalDev.cx));
    if (!right.IsRectEmpty())
        pDC->FillRect(&right, pBrush);
    CRect bottom(rect);
    bottom.right = std::min(static_cast<int>(bottom.right), static_cast<int>(m_totalDev.cx));
    bottom.top = std::max(static_cast<int>(bottom.top), static_cast<int>(m_totalDev.cy));
    if (!bottom.IsRectEmpty())
        pDC->FillRect(&bottom, pBrush);
}

void CScrollView::ResizeParentToFit(bool bShrinkOnly) {
    CFrameWnd* pFrame = GetParentFrame();
    QWidget* pFrameWidget = pFrame ? pFrame->GetSafeHwnd() : nullptr;
    if (!pFrameWidget)
        return;
    CRect rect;
    GetClientRect(&rect);
    // The frame changes by the same amount the client area is off, which keeps its borders and
    // other parts at their size. With bShrinkOnly a positive difference becomes 0, so the frame
    // never grows.
    int dx = m_totalDev.cx - rect.Width();
    int dy = m_totalDev.cy - rect.Height();
    if (bShrinkOnly) {
        dx = std::min(dx, 0);
        dy = std::min(dy, 0);
    }
    pFrameWidget->resize(pFrameWidget->width() + dx, pFrameWidget->height() + dy);
}

// ---- Scroll bars

void CScrollView::GetScrollBarSizes(CSize& sizeSb) {
    // cx is the width of the vertical bar and cy the height of the horizontal one. A bar with its
    // own control counts as 0, so callers take nothing off the client area for it.
    sizeSb.cx = GetScrollBarCtrl(SB_VERT) ? 0 : kBarSize;
    sizeSb.cy = GetScrollBarCtrl(SB_HORZ) ? 0 : kBarSize;
}

void CScrollView::CheckScrollBars(bool& bHasHorzBar, bool& bHasVertBar) const {
    const unsigned dwStyle = GetStyle();
    auto has = [&](int nBar, unsigned nStyle) {
        const CScrollBar* pBar = GetScrollBarCtrl(nBar);
        const QWidget* pWidget = pBar ? pBar->GetSafeHwnd() : nullptr;
        // Either sign is enough here: an enabled control or the window style. OnScrollBy is
        // stricter and ignores the style once a control exists.
        return (pWidget && pWidget->isEnabled()) || (dwStyle & nStyle) != 0;
    };
    bHasHorzBar = has(SB_HORZ, kHScrollStyle);
    bHasVertBar = has(SB_VERT, kVScrollStyle);
}

bool CScrollView::GetTrueClientSize(CSize& size, CSize& sizeSb) {
    CRect rect;
    GetClientRect(&rect);
    size = rect.Size();
    GetScrollBarSizes(sizeSb);
    const unsigned dwStyle = GetStyle();
    // Adds back the room of bars set in the style, so a client width of 285 beside a vertical bar
    // of 15 counts as 300. The result is false when the bars would take up all of it.
    if (dwStyle & kVScrollStyle)
        size.cx += sizeSb.cx;
    if (dwStyle & kHScrollStyle)
        size.cy += sizeSb.cy;
    return sizeSb.cx < size.cx && sizeSb.cy < size.cy;
}

void CScrollView::GetScrollBarState(CSize sizeClient, CSize& needSb, CSize& sizeRange, CPoint& ptMove, bool) {
    CSize sizeSb;
    GetScrollBarSizes(sizeSb);
    // The range is how far the content exceeds the client area; zero or less means no bar on that
    // axis. sizeClient must be the area without bars, as each bar found necessary adds its
    // thickness to the other axis below.
    sizeRange = CSize(m_totalDev.cx - sizeClient.cx, m_totalDev.cy - sizeClient.cy);
    ptMove = GetDeviceScrollPosition();
    needSb.cx = sizeRange.cx > 0 ? 1 : 0;
    if (needSb.cx)
        sizeRange.cy += sizeSb.cy;
    else
        ptMove.x = 0;
    needSb.cy = sizeRange.cy > 0 ? 1 : 0;
    if (needSb.cy)
        sizeRange.cx += sizeSb.cx;
    else
        ptMove.y = 0;
    // The vertical bar may have taken the room that made the width fit, so the width is checked
    // again. Content of 290 by 500 in 300 by 400 gives ranges -10 and 100; the vertical bar raises
    // the first to 5, so a horizontal bar is needed too and the second becomes 115.
    if (needSb.cy && !needSb.cx && sizeRange.cx > 0) {
        needSb.cx = 1;
        sizeRange.cy += sizeSb.cy;
    }
    if (sizeRange.cx > 0 && ptMove.x >= sizeRange.cx)
        ptMove.x = sizeRange.cx;
    if (sizeRange.cy > 0 && ptMove.y >= sizeRange.cy)
        ptMove.y = sizeRange.cy;
}

void CScrollView::UpdateBars() {
    // Changing the bars can resize the view, and OnSize leads back here; the flag ends that
    // recursion. Each exit after this point has to clear it, or later updates would be ignored.
    if (m_bInsideUpdate)
        return;
    m_bInsideUpdate = true;
    CRect rectClient;
    GetClientRect(&rectClient);
    CSize sizeClient = rectClient.Size();
    CSize sizeSb;
    GetScrollBarSizes(sizeSb);
    const unsigned dwStyle = GetStyle();
    // The bars now present are added back, so that the need for them is judged afresh and not from
    // their own effect on the client area.
    if (dwStyle & kVScrollStyle)
        sizeClient.cx += sizeSb.cx;
    if (dwStyle & kHScrollStyle)
        sizeClient.cy += sizeSb.cy;

    if (sizeSb.cx >= sizeClient.cx || sizeSb.cy >= sizeClient.cy) {
        // No room for the bars.
        if (rectClient.Width() > 0 && rectClient.Height() > 0)
            EnableScrollBarCtrl(SB_BOTH, false);
        m_bInsideUpdate = false;
        return;
    }

    CSize needSb;
    CSize sizeRange;
    CPoint ptMove;
    GetScrollBarState(sizeClient, needSb, sizeRange, ptMove, true);
    // From here on sizeClient is the visible part that remains beside the bars, which is also the
    // page size given to them.
    if (needSb.cx)
        sizeClient.cy -= sizeSb.cy;
    if (needSb.cy)
        sizeClient.cx -= sizeSb.cx;
    // This comes before the ranges change, while the bars still hold the old positions from which
    // the shift is worked out.
    ScrollToDevicePosition(ptMove);

    SCROLLINFO info{};
    info.cbSize = sizeof(SCROLLINFO);
    info.fMask = SIF_PAGE | SIF_RANGE;
    info.nMin = 0;
    EnableScrollBarCtrl(SB_HORZ, needSb.cx != 0);
    if (needSb.cx) {
        // By the Windows convention the highest position is nMax - nPage + 1. Content of 1000 in a
        // client width of 300 gives nMax 999 and page 300, so the bar ends at 700, the same as
        // sizeRange.cx. The fallback sets that range directly, without a page.
        info.nPage = static_cast<unsigned>(sizeClient.cx);
        info.nMax = m_totalDev.cx - 1;
        if (!SetScrollInfo(SB_HORZ, &info, true))
            SetScrollRange(SB_HORZ, 0, sizeRange.cx, true);
    }
    EnableScrollBarCtrl(SB_VERT, needSb.cy != 0);
    if (needSb.cy) {
        info.nPage = static_cast<unsigned>(sizeClient.cy);
        info.nMax = m_totalDev.cy - 1;
        if (!SetScrollInfo(SB_VERT, &info, true))
            SetScrollRange(SB_VERT, 0, sizeRange.cy, true);
    }
    // The bars keep the positions inside their new ranges.
    SetScrollPos(SB_HORZ, ptMove.x);
    SetScrollPos(SB_VERT, ptMove.y);
    m_bInsideUpdate = false;
}

// ---- Drawing

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC)
        return;
    // -1 is this class's own mark for scale to fit and no real mapping mode, so it must not reach
    // SetMapMode.
    if (m_nMapMode == -1)
        pDC->SetMapMode(MM_ANISOTROPIC);
    else
        pDC->SetMapMode(m_nMapMode);
    CPoint ptVpOrg(0, 0);
    // A printed page keeps the origin 0, so the scroll position on screen does not shift it. On
    // screen a position of 50 moves the origin to -50, and centring replaces that on each axis
    // where the content is smaller than the window.
    if (!pDC->IsPrinting()) {
        ptVpOrg = CPoint(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
        if (m_bCenter) {
            CRect rect;
            GetClientRect(&rect);
            if (m_totalDev.cx < rect.Width())
                ptVpOrg.x = (rect.Width() - m_totalDev.cx) / 2;
            if (m_totalDev.cy < rect.Height())
                ptVpOrg.y = (rect.Height() - m_totalDev.cy) / 2;
        }
    }
    pDC->SetViewportOrg(ptVpOrg);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::Update() {
    // A Qt scroll area paints its content on the viewport, a child widget, so the repaint must be
    // asked of that one.
    if (auto* pArea = qobject_cast<QAbstractScrollArea*>(GetSafeHwnd()))
        pArea->viewport()->update();
    else
        CView::Update();
}

// ---- Scrolling

bool CScrollView::OnScroll(unsigned nScrollCode, unsigned nPos, bool bDoScroll) {
    const int x0 = GetScrollPos(SB_HORZ);
    const int y0 = GetScrollPos(SB_VERT);
    int x = x0;
    int y = y0;
    auto step = [this](unsigned nCode, int nBar, int& v, int nLine, int nPage, unsigned nThumb) {
        switch (nCode) {
        case SB_LINEUP:
            v -= nLine;
            break;
        case SB_LINEDOWN:
            v += nLine;
            break;
        case SB_PAGEUP:
            v -= nPage;
            break;
        case SB_PAGEDOWN:
            v += nPage;
            break;
        case SB_TOP:
            v = 0;
            break;
        case SB_BOTTOM:
            // Simply beyond any limit; OnScrollBy clamps it to the real end.
            v = 0x7FFFFFFF;
            break;
        case SB_THUMBTRACK:
            v = static_cast<int>(nThumb);
            // The thumb position is absolute, and the step returns without touching the bar, so
            // the move is left to OnScrollBy.
            return;
        default:
            return;
        }
        // The bar takes the new position at once (the scrolling below then starts from it).
        SetScrollPos(nBar, v);
    };
    // The low byte of nScrollCode is the horizontal code and the next byte the vertical one. A
    // byte of 0xFF matches no case and leaves its axis where it is.
    step(nScrollCode & 0xFFu, SB_HORZ, x, m_lineDev.cx, m_pageDev.cx, nPos);
    const unsigned nVert = (nScrollCode >> 8) & 0xFFu;
    if (nVert <= 7 && nVert != SB_THUMBPOSITION)
        step(nVert, SB_VERT, y, m_lineDev.cy, m_pageDev.cy, nPos);
    const bool bResult = OnScrollBy(CSize(x - x0, y - y0), bDoScroll);
    if (bResult && bDoScroll)
        UpdateWindow();
    return bResult;
}

bool CScrollView::OnScrollBy(CSize sizeScroll, bool bDoScroll) {
    const unsigned dwStyle = GetStyle();
    auto usable = [&](int nBar, unsigned nStyle) {
        const CScrollBar* pBar = GetScrollBarCtrl(nBar);
        // Once a bar has its own control, that control alone decides, and the style counts only
        // without one.
        if (pBar)
            return pBar->GetSafeHwnd() && pBar->GetSafeHwnd()->isEnabled();
        return (dwStyle & nStyle) != 0;
    };
    if (!usable(SB_VERT, kVScrollStyle))
        sizeScroll.cy = 0;
    if (!usable(SB_HORZ, kHScrollStyle))
        sizeScroll.cx = 0;

    const int xOrig = GetScrollPos(SB_HORZ);
    const int yOrig = GetScrollPos(SB_VERT);
    // The sum is made in 64 bits because SB_BOTTOM passes a distance near 0x7FFFFFFF, which added
    // to a position above 0 could overflow an int.
    const long long xWanted = static_cast<long long>(xOrig) + sizeScroll.cx;
    const long long yWanted = static_cast<long long>(yOrig) + sizeScroll.cy;
    const int x =
        static_cast<int>(std::clamp(xWanted, 0LL, static_cast<long long>(std::max(GetScrollLimit(SB_HORZ), 0))));
    const int y =
        static_cast<int>(std::clamp(yWanted, 0LL, static_cast<long long>(std::max(GetScrollLimit(SB_VERT), 0))));
    // False means the position would stay the same, for instance at the end of the range or when
    // neither axis can scroll.
    if (x == xOrig && y == yOrig)
        return false;
    // Without bDoScroll the method only answers whether there would be a move.
    if (bDoScroll) {
        ScrollWindow(-(x - xOrig), -(y - yOrig));
        if (x != xOrig)
            SetScrollPos(SB_HORZ, x);
        if (y != yOrig)
            SetScrollPos(SB_VERT, y);
        Update();
    }
    return true;
}

CSize CScrollView::GetWheelScrollDistance(CSize sizeDistance, bool bHorz, bool bVert) {
    return CSize(bHorz ? sizeDistance.cx / 10 : 0, bVert ? sizeDistance.cy / 10 : 0);
}

void CScrollView::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    NotImplementedWarn(nullptr, "Source/Mac/MacMFC/Document/ScrollView", 889);
    if (pScrollBar && pScrollBar == GetScrollBarCtrl(SB_HORZ))
        OnScroll((nSBCode & 0xFFu) | 0xFF00u, nPos, true);
}

void CScrollView::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar* pScrollBar) {
    // Messages from other bars, or with no bar given, are ignored. The low byte 0xFF keeps the
    // horizontal axis still: SB_PAGEDOWN, which is 3, becomes 0x03FF.
    if (pScrollBar && pScrollBar == GetScrollBarCtrl(SB_VERT))
        OnScroll(0xFFu | ((nSBCode & 0xFFu) << 8), nPos, true);
}

bool CScrollView::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    if (nFlags & (4u | 8u))
        return false;
    // A view inside a splitter declines the wheel here and leaves the message unhandled.
    if (GetParentSplitter(this, true))
        return false;
    return DoMouseWheel(nFlags, zDelta, pt);
}

bool CScrollView::DoMouseWheel(unsigned nFlags, short zDelta, CPoint) {
    // Only the sign of zDelta counts, not its size, and 0 is treated as down.
    const unsigned nCode = zDelta <= 0 ? SB_LINEDOWN : SB_LINEUP;
    if (nFlags & 0x8000u) {
        const int nSaved = m_lineDev.cx;
        m_lineDev.cx *= 2;
        OnHScroll(nCode, 0, GetScrollBarCtrl(SB_HORZ));
        m_lineDev.cx = nSaved;
    } else {
        // The line size is doubled just for this call, because OnScroll reads it from m_lineDev,
        // and is put back afterwards: 10 becomes 20 and then 10 again.
        const int nSaved = m_lineDev.cy;
        m_lineDev.cy *= 2;
        OnVScroll(nCode, 0, GetScrollBarCtrl(SB_VERT));
        m_lineDev.cy = nSaved;
    }
    return true;
}

// ---- Life

int CScrollView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    CWnd* pParent = GetParent();
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame) {
        // The frame is asked for both bars before the scroll area is built, and SetupScrollBars
        // comes after it. A null answer leaves that axis without a control from here.
        for (unsigned nStyle : {kHScrollStyle, kVScrollStyle}) {
            if (CScrollBar* pBar = pFrame->MacCreateScroll(nStyle))
                pBar->SetNotifyWindow(this);
        }
    }
    QWidget* pAreaParent = AreaParent(pParent);
    auto* pArea = new CScrollViewArea(pAreaParent, this);
    m_hWnd = pArea;
    // A parent with a layout takes the area into it, so that the layout sets its place and size.
    if (pAreaParent && pAreaParent->layout())
        pAreaParent->layout()->addWidget(pArea);
    RegisterForQtEvents({2, 3, 5, 11, 14, 31, 1001}, pArea->viewport());
    RememberPtrToProperty();
    SetControlID(pArea, pParent ? pParent->MacGetChildId(this) : 0, kKindView);
    pArea->SetupScrollBars(this);
    pArea->show();
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    return 0;
}

void CScrollView::OnDestroy() {
    // The area drops its pointer to the view before the base class takes the window down. The cast
    // is dynamic_cast because CScrollViewArea has no Q_OBJECT macro, which qobject_cast needs.
    if (auto* pArea = dynamic_cast<CScrollViewArea*>(GetSafeHwnd()))
        pArea->Forget();
    CView::OnDestroy();
}

void CScrollView::OnSize(unsigned nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // In scale-to-fit mode the content size depends on the window, so it is worked out again;
    // otherwise only the bars have to follow.
    if (m_nMapMode == -1)
        SetScaleToFitSize(m_totalLog);
    else
        UpdateBars();
}

// ---- CFormView

bool CFormView::Create(const char* lpszClassName, const char* lpszWindowName, unsigned dwStyle, const RECT& rect,
                       CWnd* pParentWnd, unsigned nID, CCreateContext* pContext) {
    m_pCreateContext = pContext;
    CREATESTRUCT cs{};
    cs.style = dwStyle ? dwStyle : (WS_CHILD | WS_VISIBLE | WS_BORDER);
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.lpCreateParams = pContext;
    cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    // PreCreateWindow gets cs itself and may change it, so the style bits are read from cs again
    // further down.
    if (!PreCreateWindow(cs))
        return false;
    // The parent must know the child before OnCreate runs, because CScrollView::OnCreate asks it
    // for the id through MacGetChildId.
    if (pParentWnd)
        pParentWnd->MacSetChild(static_cast<int>(nID), this);
    if (OnCreate(&cs) == -1) {
        m_pCreateContext = nullptr;
        return false;
    }
    m_pCreateContext = nullptr;
    // Copies just these bits from cs: they are cleared first and then set where cs has them.
    ModifyStyle(0xC00000u, cs.style & 0xC00000u);
    ModifyStyleEx(0x200u, cs.dwExStyle & 0x200u);
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // The size the form has at this point becomes its scroll size. It is measured before
    // setGeometry applies rect, so a smaller rect makes bars appear instead of shrinking the
    // content.
    SetScrollSizes(MM_TEXT, rectWindow.Size());
    if (!ExecuteDlgInit(static_cast<const char*>(nullptr)))
        return false;
    if (QWidget* pWidget = GetSafeHwnd())
        pWidget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // A dwStyle of 0 stands for the default style chosen above, which includes WS_VISIBLE.
    if (dwStyle == 0 || (dwStyle & WS_VISIBLE))
        ShowWindow(SW_SHOWNORMAL);
    return true;
}

int CFormView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    m_pCreateContext = lpCreateStruct ? static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams) : nullptr;
    return CScrollView::OnCreate(lpCreateStruct);
}

void CFormView::OnInitialUpdate() {
    // The controls are filled from the form's data before the base class does its first update.
    UpdateData(false);
    CView::OnInitialUpdate();
}

bool CFormView::SaveFocusControl() {
    QWidget* pFocus = QApplication::focusWidget();
    QWidget* pWidget = GetSafeHwnd();
    // Only a widget inside the form is remembered, not the form itself. In any other case
    // m_hWndFocus keeps its earlier value.
    if (pFocus && pWidget && pWidget != pFocus && pWidget->isAncestorOf(pFocus)) {
        m_hWndFocus = pFocus;
        return true;
    }
    return false;
}

void CFormView::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    // While the focus is on a control inside the form, the base class handling is skipped and the
    // control is remembered instead.
    if (SaveFocusControl())
        return;
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CFormView::OnActivateFrame(unsigned nState, CFrameWnd*) {
    // State 0 means the frame is being deactivated, the moment to note which control had the
    // focus.
    if (nState == 0)
        SaveFocusControl();
}

} // namespace nv
