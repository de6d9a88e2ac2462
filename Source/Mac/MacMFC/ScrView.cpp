#include "Source/Mac/MacMFC/ScrView.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CScrollView.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/Controls/SplitterWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QSplitter>

#include <algorithm>
#include <climits>

namespace nv {

IMPLEMENT_DYNCREATE(CScrView, CView)

BEGIN_MESSAGE_MAP(CScrView, CView)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_SIZE()
ON_WM_MOUSEWHEEL()
// Mouse move (0x200), which has no entry macro of its own.
{0x0200, 0, 0, 0, AfxSig_vwp, NV_MSG_HANDLER(void (CCmdTarget::*)(unsigned, CPoint), &CWnd::OnMouseMove)},
    END_MESSAGE_MAP()

        namespace {

    constexpr unsigned kBarStyle = 0x50000000;
    constexpr unsigned kNoChange = 0xFF;

    // Logical units per bar unit for a range: 1 up to the bound, else the smallest divisor below it.
    int DivisorFor(int range) {
        return range > CScrView::kMaxBarRange ? range / CScrView::kMaxBarRange + 1 : 1;
    }

    // Where a view's scroll area goes when it is not a splitter pane: the content of the frame's MDI sub-window.
    QWidget* OwnerWidget(CWnd * pParent) {
        QWidget* pWidget = pParent ? pParent->GetSafeHwnd() : nullptr;
        if (auto* pSubWindow = qobject_cast<QMdiSubWindow*>(pWidget); pSubWindow && pSubWindow->widget())
            return pSubWindow->widget();
        return pWidget;
    }

} // namespace

CScrView::CScrView() = default;

CScrView::~CScrView() = default;

NVQtScrollArea* CScrView::GetScrollArea() const {
    return qobject_cast<NVQtScrollArea*>(GetSafeHwnd());
}

// ---- Creation

int CScrView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    CWnd* pParent = GetParent();
    QWidget* pParentWidget = pParent ? pParent->GetSafeHwnd() : nullptr;
    const bool bInSplitter = qobject_cast<QSplitter*>(pParentWidget) != nullptr;
    auto* pArea = new NVQtScrollArea(bInSplitter ? pParentWidget : OwnerWidget(pParent), this);
    m_hWnd = pArea;
    RegisterForQtEvents({2, 3, 4, 5, 11, 14, 31, 1001}, pArea->viewport());
    RegisterForQtEvents({6, 7, 83, 1002}, pArea);
    RememberPtrToProperty();
    SetControlID(pArea, pParent ? pParent->MacGetChildId(this) : 0, kKindView);
    if (bInSplitter) {
        CreateScrollBarCtrl(0);
        CreateScrollBarCtrl(1);
        // The bars' actions come to this view, which keeps the panes in step itself.
        pArea->SetupScrollBars(nullptr);
    } else {
        if (pParentWidget && OwnerWidget(pParent)->layout())
            OwnerWidget(pParent)->layout()->addWidget(pArea);
        if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(pParent)) {
            for (unsigned nStyle : {kHScrollStyle, kVScrollStyle}) {
                if (CScrollBar* pBar = pFrame->MacCreateScroll(nStyle))
                    pBar->SetNotifyWindow(this);
            }
        }
        pArea->SetupScrollBars(nullptr);
    }
    CView::OnCreate(lpCreateStruct);
    return 0;
}

void CScrView::OnDestroy() {
    if (NVQtScrollArea* pArea = GetScrollArea())
        pArea->Cleanup();
    CView::OnDestroy();
}

bool CScrView::CreateScrollBarCtrl(int nBar) {
    auto pBar = std::make_unique<CScrollBar>();
    const unsigned nStyle = kBarStyle | (nBar ? 1u : 0u);
    pBar->Create(nStyle, CRect(0, 0, 1, 1), this, nBar ? kVertBarId : kHorzBarId);
    pBar->SetNotifyWindow(GetParent());
    (nBar ? m_pVertBar : m_pHorzBar) = std::move(pBar);
    return true;
}

CScrollBar* CScrView::GetScrollBarCtrl(int nBar) const {
    if (!GetParentSplitter(this, true)) {
        const CFrameWnd* pFrame = GetParentFrame();
        if (!pFrame)
            return nullptr;
        if (CScrollBar* pBar = nBar == 1 ? pFrame->GetVScrollBar() : nBar == 0 ? pFrame->GetHScrollBar() : nullptr)
            return pBar;
    }
    if (nBar == 1)
        return m_pVertBar.get();
    if (nBar == 0)
        return m_pHorzBar.get();
    return nullptr;
}

void CScrView::GetClientRect(RECT* lpRect) const {
    if (!lpRect)
        return;
    if (NVQtScrollArea* pArea = GetScrollArea()) {
        *lpRect = CRect(0, 0, pArea->viewport()->width(), pArea->viewport()->height());
        return;
    }
    CView::GetClientRect(lpRect);
}

// ---- Sizes and bars

void CScrView::SetScrollSizes(SIZE sizeTotal, SIZE sizeLine) {
    CRect rect;
    GetClientRect(&rect);
    rect.right -= m_nLeftMargin;
    rect.bottom -= m_nTopMargin;
    const CPoint ptOld = GetScrollPosition();

    m_sizeTotal = sizeTotal;
    m_sizeLine = sizeLine;
    m_sizeVisible = CSize(rect.Width(), rect.Height());
    m_sizeRange = CSize(std::max(0, m_sizeTotal.cx - m_sizeVisible.cx), std::max(0, m_sizeTotal.cy - m_sizeVisible.cy));
    m_nDivisorH = DivisorFor(m_sizeRange.cx);
    m_nDivisorV = DivisorFor(m_sizeRange.cy);
    m_nBarMaxH = m_sizeRange.cx / m_nDivisorH;
    m_nBarMaxV = m_sizeRange.cy / m_nDivisorV;
    if (GetSafeHwnd())
        UpdateBars();
    OnHScroll2(SB_THUMBTRACK, ptOld.x);
    OnVScroll2(SB_THUMBTRACK, ptOld.y);
}

void CScrView::UpdateBars() {
    auto update = [this](int nBar, int nBarMax, int nTotal, int nVisible, int nDivisor) {
        if (nBarMax < 1) {
            SetScrollPos(nBar, 0, false);
            EnableScrollBarCtrl(nBar, false);
            return;
        }
        EnableScrollBarCtrl(nBar, true);
        SCROLLINFO info{};
        info.cbSize = 32;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = nTotal / nDivisor;
        info.nPage = static_cast<unsigned>(std::max(0, nVisible / nDivisor));
        if (!SetScrollInfo(nBar, &info, true))
            SetScrollRange(nBar, 0, nBarMax, true);
    };
    update(0, m_nBarMaxH, m_sizeTotal.cx, m_sizeVisible.cx, m_nDivisorH);
    update(1, m_nBarMaxV, m_sizeTotal.cy, m_sizeVisible.cy, m_nDivisorV);
}

CPoint CScrView::GetScrollPosition() const {
    return CPoint(GetScrollPos(0) * m_nDivisorH, GetScrollPos(1) * m_nDivisorV);
}

void CScrView::SetScrollPosition(CPoint pt) {
    OnHScroll2(SB_THUMBTRACK, pt.x);
    OnVScroll2(SB_THUMBTRACK, pt.y);
}

int CScrView::GetScrollPos2(int nBar) const {
    return GetScrollPos(nBar) * (nBar ? m_nDivisorV : m_nDivisorH);
}

void CScrView::GetScrollRange2(int nBar, int* lpMinPos, int* lpMaxPos) const {
    int nMin = 0;
    int nMax = 0;
    GetScrollRange(nBar, &nMin, &nMax);
    const int nDivisor = nBar ? m_nDivisorV : m_nDivisorH;
    if (lpMinPos)
        *lpMinPos = nMin * nDivisor;
    if (lpMaxPos)
        *lpMaxPos = nMax * nDivisor;
}

int CScrView::GetScrollLimit2(int nBar) const {
    int nMax = 0;
    GetScrollRange2(nBar, nullptr, &nMax);
    return nMax;
}

void CScrView::SetVisibleScrollBar(int nBar, bool bVisible) {
    NVQtScrollArea* pArea = GetScrollArea();
    if (!pArea)
        return;
    const Qt::ScrollBarPolicy policy = bVisible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (nBar != 0)
        pArea->setVerticalScrollBarPolicy(policy);
    else
        pArea->setHorizontalScrollBarPolicy(policy);
}

// ---- Scrolling

void CScrView::OnHScroll(unsigned nSBCode, unsigned nPos, CScrollBar*) {
    OnScroll((nSBCode & 0xFFu) | (kNoChange << 8), nPos, true);
}

void CScrView::OnVScroll(unsigned nSBCode, unsigned nPos, CScrollBar*) {
    OnScroll(kNoChange | ((nSBCode & 0xFFu) << 8), nPos, true);
}

void CScrView::OnHScroll2(unsigned nSBCode, int nPos) {
    OnScroll((nSBCode & 0xFFu) | (kNoChange << 8), static_cast<unsigned>(nPos / m_nDivisorH), true);
}

void CScrView::OnVScroll2(unsigned nSBCode, int nPos) {
    OnScroll(kNoChange | ((nSBCode & 0xFFu) << 8), static_cast<unsigned>(nPos / m_nDivisorV), true);
}

bool CScrView::OnScroll(unsigned nScrollCode, unsigned nPos, bool bDoScroll) {
    // Positions and steps are computed in 64 bits: a bottom request is the largest int and is clamped later.
    auto step = [nPos](unsigned nCode, long long p, int nDivisor, int nLine, int nVisible) -> long long {
        switch (nCode) {
        case SB_LINEUP:
            return p - static_cast<long long>(nDivisor) * nLine;
        case SB_LINEDOWN:
            return p + static_cast<long long>(nDivisor) * nLine;
        case SB_PAGEUP:
            return p - static_cast<long long>(nDivisor) * nVisible;
        case SB_PAGEDOWN:
            return p + static_cast<long long>(nDivisor) * nVisible;
        case SB_THUMBPOSITION:
            return p;
        case SB_THUMBTRACK:
            return static_cast<long long>(nDivisor) * static_cast<int>(nPos);
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return INT_MAX;
        default:
            return p;
        }
    };
    const CPoint old = GetScrollPosition();
    const long long x = step(nScrollCode & 0xFFu, old.x, m_nDivisorH, m_sizeLine.cx, m_sizeVisible.cx);
    const long long y = step((nScrollCode >> 8) & 0xFFu, old.y, m_nDivisorV, m_sizeLine.cy, m_sizeVisible.cy);
    const long long dx = std::clamp(x - old.x, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    const long long dy = std::clamp(y - old.y, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX));
    return OnScrollBy(CSize(static_cast<int>(dx), static_cast<int>(dy)), bDoScroll);
}

bool CScrView::OnScrollBy(CSize sizeScroll, bool bDoScroll) {
    const unsigned dwStyle = GetStyle();
    if (!GetScrollBarCtrl(1) && !(dwStyle & kVScrollStyle))
        sizeScroll.cy = 0;
    if (!GetScrollBarCtrl(0) && !(dwStyle & kHScrollStyle))
        sizeScroll.cx = 0;
    const CPoint old = GetScrollPosition();
    auto clampTo = [this](long long v, int nBar) {
        const long long nLimit = static_cast<long long>(GetScrollLimit2(nBar));
        return static_cast<int>(std::clamp(v, 0LL, std::max(0LL, nLimit)));
    };
    const int x = clampTo(static_cast<long long>(old.x) + sizeScroll.cx, 0);
    const int y = clampTo(static_cast<long long>(old.y) + sizeScroll.cy, 1);
    if (!bDoScroll)
        return true;
    if (x != old.x)
        SetScrollPos(0, x / m_nDivisorH, true);
    if (y != old.y)
        SetScrollPos(1, y / m_nDivisorV, true);
    if (x != old.x || y != old.y)
        Update();
    return true;
}

void CScrView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    if (!pDC)
        return;
    if (pDC->IsPrinting())
        pDC->SetViewportOrg(0, 0);
    else
        pDC->SetViewportOrg(-GetScrollPos(0) * m_nDivisorH + m_nLeftMargin,
                            -GetScrollPos(1) * m_nDivisorV + m_nTopMargin);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrView::OnSize(unsigned nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    SetScrollSizes(m_sizeTotal, m_sizeLine);
    NVQtActionManager::Get()->UpdateCommandUI();
}

bool CScrView::OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) {
    const bool bHorizontal = (nFlags & 0x8000u) != 0;
    if (!(nFlags & MK_CONTROL)) {
        unsigned nCode = 0;
        if (bHorizontal)
            nCode = zDelta > 0 ? 0xFF00u : 0xFF01u;
        else
            nCode = zDelta > 0 ? 0x00FFu : 0x01FFu;
        OnScroll(nCode, 0, true);
    } else if (!bHorizontal) {
        if (zDelta > 0)
            ZoomIn();
        else
            ZoomOut();
    }
    Invalidate(true);
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CScrView::OnMouseMove(unsigned nFlags, CPoint point) {
    m_ptLastMouse = point;
    CWnd::OnMouseMove(nFlags, point);
}

void* CScrView::SetCursor(void* hCursor) {
    NVQtScrollArea* pArea = GetScrollArea();
    if (!pArea)
        return CView::SetCursor(hCursor);
    return ::nv::SetCursor(hCursor, pArea->viewport());
}

void CScrView::Update() {
    if (NVQtScrollArea* pArea = GetScrollArea())
        pArea->viewport()->update();
}

void CScrView::Update(const CRect& rect) {
    if (NVQtScrollArea* pArea = GetScrollArea())
        pArea->viewport()->update(QRect(rect));
}

} // namespace nv
