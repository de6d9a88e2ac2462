/*
 * Follows a mouse drag that moves, resizes or draws a rectangle or line, and paints the result.
 * DetermineMode tells what a point would grab, Begin stores the mode and captures the mouse,
 * Update applies each new position, and End clears the mode and releases the capture. All of them
 * share m_rect, whose sides may be in reverse order during a drag until End normalises them.
 */
#include "Source/ImageEditor/ImgSelection.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"

namespace nv {

namespace {

constexpr int kGrab = 4;

// Accepts sides in reverse order, which IsRectEmpty would call empty, so a box dragged up or to
// the left is still drawn.
bool HasArea(const CRect& rect) {
    return rect.left != rect.right && rect.top != rect.bottom;
}

} // namespace

CImgSelection::CImgSelection(const RECT* pRect) {
    if (pRect)
        m_rect = CRect(pRect->left, pRect->top, pRect->right, pRect->bottom);
}

int CImgSelection::DetermineMode(CPoint pt) const {
    if (m_nMode != 0)
        return m_nMode;
    if (m_rect.IsRectEmpty())
        return 0;
    CRect outer = m_rect;
    outer.InflateRect(kGrab, kGrab);
    if (!outer.PtInRect(pt))
        return 0;
    // For a box from 0 to 100 the inside runs from 4 to 96, and a point at (2, 50) takes the left
    // edge, (2, 2) the top-left corner. A box 6 wide has no inside; the right side is tested first
    // and wins from x = 2 on.
    CRect inner = m_rect;
    inner.DeflateRect(kGrab, kGrab);
    if (inner.PtInRect(pt))
        return 1;
    if (pt.x >= inner.right)
        return pt.y >= inner.bottom ? 7 : pt.y < inner.top ? 8 : 3;
    if (pt.x <= inner.left)
        return pt.y >= inner.bottom ? 9 : pt.y < inner.top ? 6 : 2;
    // Here x lies between the side bands, so only the top or bottom band is left.
    return pt.y < inner.bottom ? 4 : 5;
}

int CImgSelection::Begin(CPoint pt, CWnd* pWnd, int nMode, unsigned nData) {
    // Mode 0 starts a new box as an empty one whose bottom-right corner follows the mouse. Modes
    // above 9 also start empty at the point, while 1 to 9 keep the present rectangle.
    if (nMode == 0) {
        m_rect = CRect(pt.x, pt.y, pt.x, pt.y);
        nMode = 7;
    } else if (nMode > 9) {
        m_rect = CRect(pt.x, pt.y, pt.x, pt.y);
    }
    m_nMode = nMode;
    if (pWnd)
        pWnd->SetCapture();
    m_ptLast = pt;
    m_nData = nData;
    return m_nMode;
}

void CImgSelection::Update(CPoint pt) {
    switch (m_nMode) {
    case 0:
        return;
    case 1:
        m_rect.OffsetRect(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
        break;
    case 2:
        m_rect.left = pt.x;
        break;
    case 3:
        m_rect.right = pt.x;
        break;
    case 4:
        m_rect.top = pt.y;
        break;
    case 5:
        m_rect.bottom = pt.y;
        break;
    case 6:
        m_rect.left = pt.x;
        m_rect.top = pt.y;
        break;
    case 7:
    case 10:
        m_rect.right = pt.x;
        m_rect.bottom = pt.y;
        break;
    case 8:
        m_rect.right = pt.x;
        m_rect.top = pt.y;
        break;
    case 9:
        m_rect.left = pt.x;
        m_rect.bottom = pt.y;
        break;
    case 11:
        // Uses the previous point before it is replaced below, so successive segments join end to
        // end.
        m_rect = CRect(m_ptLast.x, m_ptLast.y, pt.x, pt.y);
        break;
    default:
        break;
    }
    m_ptLast = pt;
}

bool CImgSelection::End(bool bNormalize) {
    m_nMode = 0;
    CWnd::ReleaseCapture();
    if (!bNormalize)
        return true;
    // A drag from (50, 50) to (20, 30) becomes 20, 30, 50, 50. Without normalising, the direction
    // of a line is kept.
    m_rect.NormalizeRect();
    if (m_rect.IsRectEmpty()) {
        m_rect.right = m_rect.left;
        m_rect.bottom = m_rect.top;
        return false;
    }
    return true;
}

void CImgSelection::DrawLine(CDC* pDC, int nWidth, COLORREF color, int nDrawMode) const {
    if (!pDC)
        return;
    CPen pen(PS_SOLID, nWidth, color);
    CPen* oldPen = pDC->SelectObject(&pen);
    const int oldRop = pDC->SetROP2(nDrawMode);
    pDC->MoveTo(m_rect.left, m_rect.top);
    pDC->LineTo(m_rect.right, m_rect.bottom);
    pDC->SetROP2(oldRop);
    // The old pen must be back in place before the local one is destroyed at the end of the
    // function.
    pDC->SelectObject(oldPen);
}

void CImgSelection::DrawBox(CDC* pDC, const RECT* pClip, bool bDeviceOrigin) const {
    if (!pDC || !HasArea(m_rect))
        return;
    const int oldRop = pDC->SetROP2(10);
    const CPoint oldOrigin = bDeviceOrigin ? pDC->SetViewportOrg(0, 0) : CPoint(0, 0);
    const CRect& b = m_rect;
    if (!pClip) {
        pDC->MoveTo(b.left, b.top);
        pDC->LineTo(b.right, b.top);
        pDC->LineTo(b.right, b.bottom);
        pDC->LineTo(b.left, b.bottom);
        pDC->LineTo(b.left, b.top);
    } else {
        CRect grown(pClip->left, pClip->top, pClip->right, pClip->bottom);
        grown.InflateRect(1, 1);
        CRect r;
        r.IntersectRect(&grown, &b);
        // A side is drawn only where the clipped box reaches it. LineTo leaves out its end pixel,
        // so a side cut by the clip goes one further: cut at 51, it runs to 52. At a true corner
        // the next side supplies that pixel.
        if (r.top == b.top) {
            pDC->MoveTo(r.left, b.top);
            pDC->LineTo(r.right + (r.right != b.right ? 1 : 0), b.top);
        }
        if (r.right == b.right) {
            pDC->MoveTo(b.right, r.top);
            pDC->LineTo(b.right, r.bottom + (r.bottom != b.bottom ? 1 : 0));
        }
        if (r.bottom == b.bottom) {
            pDC->MoveTo(r.right, b.bottom);
            pDC->LineTo(r.left - (r.left != b.left ? 1 : 0), b.bottom);
        }
        if (r.left == b.left) {
            pDC->MoveTo(b.left, r.bottom);
            pDC->LineTo(b.left, r.top - (r.top != b.top ? 1 : 0));
        }
    }
    pDC->SetROP2(oldRop);
    if (bDeviceOrigin)
        pDC->SetViewportOrg(oldOrigin.x, oldOrigin.y);
}

void CImgSelection::DrawBlock(CDC* pDC, COLORREF color, bool bInvert, const RECT* pClip) const {
    if (!pDC || !HasArea(m_rect))
        return;
    CRect area = m_rect;
    if (pClip) {
        CRect grown(pClip->left, pClip->top, pClip->right, pClip->bottom);
        grown.InflateRect(1, 1);
        area.IntersectRect(&grown, &m_rect);
    }
    CBrush brush(color);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    pDC->PatBlt(area.left, area.top, area.Width(), area.Height(), bInvert ? 0x5A0049u : 0xF00021u);
    pDC->SelectObject(oldBrush);
}

} // namespace nv
