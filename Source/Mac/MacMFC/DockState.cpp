/*
 * Converts control bar positions between screen sizes and decides where a single bar docks or
 * floats. CDockState reads the primary screen once, at construction; until SetScreenSize reports a
 * different saved size, its Scale methods only limit positions. CDockContext copies the bar's
 * styles when it is built and works from those copies afterwards. UpdateState stores the side
 * found by CanDock in m_dwOverDockStyle, EndDrag turns that side into a dock or a float, and
 * ToggleDocking floats the bar with the position and style remembered from there.
 */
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

// The product is formed in 64 bits so that large coordinates cannot overflow before the division,
// which truncates toward zero: 500 scaled by 1920 / 1280 gives 750. A zero denominator, as with a
// saved size that was never set, returns the value unchanged.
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
        // Both rectangles are relative to the screen's own top-left corner, not to the virtual
        // desktop. QRect::right() is left + width - 1, hence the + 1 below: a free area 1440 wide
        // starting at the screen's left edge gives a right limit of 1440.
        m_rectDevice = CRect(0, 0, screen.width(), screen.height());
        // The part of the screen that menu bars, docks and panels leave free.
        m_rectClip = CRect(0, 0, available.right() + 1 - screen.left(), available.bottom() + 1 - screen.top());
    }
}

CDockState::~CDockState() = default;

void CDockState::SetScreenSize(const CSize& size) {
    m_sizeSaved = size;
    // A difference in either dimension turns scaling on for both axes; the axis that matches is
    // then multiplied by equal numbers and stays as it was.
    m_bScaling = size.cx != m_rectDevice.Width() || size.cy != m_rectDevice.Height();
}

void CDockState::ScalePoint(CPoint& pt) const {
    if (m_bScaling) {
        const CSize sizeDevice = m_rectDevice.Size();
        pt.x = ScaleBy(pt.x, sizeDevice.cx, m_sizeSaved.cx);
        pt.y = ScaleBy(pt.y, sizeDevice.cy, m_sizeSaved.cy);
    }
    // These limits apply even when scaling is off. Only the right and bottom edges are enforced
    // here, while ScaleRectPos also checks left and top.
    pt.x = std::min(pt.x, static_cast<int>(m_rectClip.right));
    pt.y = std::min(pt.y, static_cast<int>(m_rectClip.bottom));
}

void CDockState::ScaleRectPos(CRect& rect) const {
    if (m_bScaling) {
        CPoint pt(rect.left, rect.top);
        const CSize sizeDevice = m_rectDevice.Size();
        pt.x = ScaleBy(pt.x, sizeDevice.cx, m_sizeSaved.cx);
        pt.y = ScaleBy(pt.y, sizeDevice.cy, m_sizeSaved.cy);
        // Only the position is scaled; the size is kept. With a device width of 1920 and a saved
        // width of 1280, a left edge of 100 becomes 150, so the whole rectangle shifts by 50.
        rect.OffsetRect(pt.x - rect.left, pt.y - rect.top);
    }
    int dx = 0;
    int dy = 0;
    // The test looks at the top-left corner alone, so a rectangle may still extend past the right
    // or bottom edge of the clip area.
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
    m_dwStyle = dwStyle;
    m_dwDockStyle = pBar ? pBar->m_dwDockStyle : 0;
    // A dynamically sized bar keeps its own top-alignment bit; any other bar gets top for a
    // horizontal style and left for the rest. This is the float style ToggleDocking uses until
    // EndDrag replaces it.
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
    // No float position has been remembered yet, so the bar floats where it was last docked. That
    // rectangle is in client coordinates and is converted through the parent window; before any
    // docking it is the parent's client origin.
    if (ptFloat.x == static_cast<int>(0x80000000u)) {
        ptFloat = CPoint(m_rectMRUDockPos.left, m_rectMRUDockPos.top);
        if (CWnd* pParent = m_pBar->GetParent())
            pParent->ClientToScreen(&ptFloat);
    }
    if (pFrame)
        pFrame->FloatControlBar(m_pBar, ptFloat, m_dwMRUFloatStyle);
}

bool CDockContext::IsHorizontalDrag() const {
    const bool bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    return m_bFlip ? !bHorz : bHorz;
}

// The second orientation is asked only when the first finds no side and the drag is not flipped: a
// flip pins the answer to the flipped orientation. An orientation missing from m_dwDockStyle
// yields 0 without asking the frame.
unsigned CDockContext::CanDock() {
    if (!m_pDockSite)
        return 0;
    const unsigned dwHorzSides = m_dwDockStyle & CBRS_ORIENT_HORZ;
    const unsigned dwVertSides = m_dwDockStyle & CBRS_ORIENT_VERT;
    const auto askHorz = [&] { return dwHorzSides ? m_pDockSite->CanDock(m_rectDragHorz, dwHorzSides) : 0u; };
    const auto askVert = [&] { return dwVertSides ? m_pDockSite->CanDock(m_rectDragVert, dwVertSides) : 0u; };
    if (IsHorizontalDrag()) {
        const unsigned dwDock = askHorz();
        return (dwDock != 0 || m_bFlip) ? dwDock : askVert();
    }
    const unsigned dwDock = askVert();
    return (dwDock != 0 || m_bFlip) ? dwDock : askHorz();
}

CDockBar* CDockContext::GetDockBar(unsigned dwOverDockStyle) {
    if (!m_pDockSite)
        return nullptr;
    CDockBar* pDockBar = nullptr;
    if ((dwOverDockStyle & CBRS_ORIENT_HORZ) &&
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle & CBRS_ORIENT_HORZ, &pDockBar) != 0)
        return pDockBar;
    // Cleared so that nothing left by the refused horizontal query carries over into the vertical
    // one.
    pDockBar = nullptr;
    if ((dwOverDockStyle & CBRS_ORIENT_VERT) &&
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle & CBRS_ORIENT_VERT, &pDockBar) != 0)
        return pDockBar;
    return nullptr;
}

void CDockContext::EndDrag() {
    CancelLoop();
    m_bDragging = false;
    if (!m_pBar || !m_pDockSite)
        return;
    if (m_dwOverDockStyle != 0) {
        if (CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle)) {
            CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
            m_uMRUDockID = static_cast<unsigned>(pDockBar->GetDlgCtrlID());
            m_rectMRUDockPos = rect;
            // Only the remembered copy is converted to the dock bar's client coordinates; rect
            // stays in screen coordinates for DockControlBar.
            pDockBar->ScreenToClient(&m_rectMRUDockPos);
            m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
            m_pDockSite->RecalcLayout(true);
            return;
        }
    }
    // Reached when no side was under the drag or no dock bar was found for it. A dynamically sized
    // bar always floats horizontally, whatever the drag orientation.
    const bool bHorz = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0 || IsHorizontalDrag();
    m_dwMRUFloatStyle = (bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    const CRect& rectFrame = bHorz ? m_rectFrameDragHorz : m_rectFrameDragVert;
    m_ptMRUFloatPos = CPoint(rectFrame.left, rectFrame.top);
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

void CDockContext::EndResize() {
    CancelLoop();
    m_bDragging = false;
    if (!m_pBar || !m_pDockSite)
        return;
    // The new width is committed to the bar's layout before the frame floats it.
    m_pBar->CalcDynamicLayout(m_rectActualSize.Width(), LM_HORZ | LM_COMMIT);
    m_pDockSite->FloatControlBar(m_pBar, CPoint(m_rectActualFrameSize.left, m_rectActualFrameSize.top),
                                 CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_SIZE_DYNAMIC);
}

void CDockContext::UpdateState(bool* pFlag, bool bNewValue) {
    if (!pFlag || *pFlag == bNewValue)
        return;
    *pFlag = bNewValue;
    // Flipping only means something for a bar that may dock both across and along.
    m_bFlip = m_bFlip && (m_dwDockStyle & CBRS_ORIENT_HORZ) && (m_dwDockStyle & CBRS_ORIENT_VERT);
    // CanDock reads m_bFlip through IsHorizontalDrag, so the flip has to be corrected first. If
    // pFlag is m_bFlip and the bar cannot dock both ways, the value just written is cleared again
    // here.
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

} // namespace nv
