#include "Source/Mac/MacMFC/DockState.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/ControlBars.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>

namespace nv {

IMPLEMENT_DYNCREATE(CDockState, CObject)

namespace {

int ScaleBy(int nValue, int nNumerator, int nDenominator) {
    if (nDenominator == 0)
        return nValue;
    return static_cast<int>(static_cast<std::int64_t>(nValue) * nNumerator / nDenominator);
}

} // namespace

CDockState::CDockState() {
    if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
        const QRect screen = pScreen->geometry();
        const QRect available = pScreen->availableGeometry();
        m_rectDevice = CRect(0, 0, screen.width(), screen.height());
        // The part of the screen that menu bars, docks and panels leave free.
        m_rectClip = CRect(0, 0, available.right() + 1 - screen.left(), available.bottom() + 1 - screen.top());
    }
}

CDockState::~CDockState() = default;

void CDockState::SetScreenSize(const CSize& size) {
    m_sizeSaved = size;
    m_bScaling = size.cx != m_rectDevice.Width() || size.cy != m_rectDevice.Height();
}

void CDockState::ScalePoint(CPoint& pt) const {
    if (m_bScaling) {
        const CSize sizeDevice = m_rectDevice.Size();
        pt.x = ScaleBy(pt.x, sizeDevice.cx, m_sizeSaved.cx);
        pt.y = ScaleBy(pt.y, sizeDevice.cy, m_sizeSaved.cy);
    }
    pt.x = std::min(pt.x, static_cast<int>(m_rectClip.right));
    pt.y = std::min(pt.y, static_cast<int>(m_rectClip.bottom));
}

void CDockState::ScaleRectPos(CRect& rect) const {
    if (m_bScaling) {
        CPoint pt(rect.left, rect.top);
        const CSize sizeDevice = m_rectDevice.Size();
        pt.x = ScaleBy(pt.x, sizeDevice.cx, m_sizeSaved.cx);
        pt.y = ScaleBy(pt.y, sizeDevice.cy, m_sizeSaved.cy);
        rect.OffsetRect(pt.x - rect.left, pt.y - rect.top);
    }
    int dx = 0;
    int dy = 0;
    if (rect.left > m_rectClip.right)
        dx = m_rectClip.right - rect.left;
    else if (rect.left < m_rectClip.left)
        dx = m_rectClip.left - rect.left;
    if (rect.top > m_rectClip.bottom)
        dy = m_rectClip.bottom - rect.top;
    else if (rect.top < m_rectClip.top)
        dy = m_rectClip.top - rect.top;
    if (dx != 0 || dy != 0)
        rect.OffsetRect(dx, dy);
}

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_pDockSite(pBar ? pBar->m_pDockSite : nullptr) {
    const unsigned dwStyle = pBar ? pBar->GetBarStyle() : 0;
    if (dwStyle & CBRS_SIZE_DYNAMIC)
        m_dwMRUFloatStyle = dwStyle & (CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    else
        m_dwMRUFloatStyle = (dwStyle & CBRS_ORIENT_HORZ) ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
    m_dwMRUFloatStyle |= dwStyle & CBRS_FLOAT_MULTI;
}

CDockContext::~CDockContext() {
    if (m_pBar && m_pBar->m_pDockBar)
        m_pBar->m_pDockBar->RemoveControlBar(m_pBar, -1, 0);
}

void CDockContext::ToggleDocking() {
    if (!m_pBar)
        return;
    CFrameWnd* pFrame = m_pDockSite ? m_pDockSite : m_pBar->GetDockingFrame();
    if (m_pBar->IsFloating()) {
        // Docking again is not possible on Qt; the frame only lays itself out.
        if ((m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY) && pFrame)
            pFrame->RecalcLayout(true);
        return;
    }
    CPoint ptFloat = m_ptMRUFloatPos;
    if (ptFloat.x == static_cast<int>(0x80000000u)) {
        ptFloat = CPoint(m_rectMRUDockPos.left, m_rectMRUDockPos.top);
        if (CWnd* pParent = m_pBar->GetParent())
            pParent->ClientToScreen(&ptFloat);
    }
    if (pFrame)
        pFrame->FloatControlBar(m_pBar, ptFloat, m_dwMRUFloatStyle);
}

} // namespace nv
