/*
 * Draws a page scaled into its window, with an optional shadow and four margin lines, and maps
 * window points back to page coordinates. SetMeasure stores the size and margins; drawing and
 * mapping both take their scale and page rectangle from CalcRatio, so a point on a drawn line maps
 * back to that line's page position, give or take whole-pixel rounding. A scale of 0 stops the
 * callers before they draw or divide.
 */
#include "Source/UI/Dialogs/PagePreviewWnd.h"

#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"

#include <algorithm>

namespace nv {

namespace {

// The page fills this share of the smaller side, so that its shadow stays inside.
constexpr double kPreviewFill = 0.95;
constexpr int kShadowOffset = 4;
constexpr int kColorButtonShadow = 16;

int Scaled(int length, double scale) {
    return static_cast<int>(length * scale);
}

} // namespace

// A null size or margin pointer keeps the value set before. Without a window the values are just
// stored.
int CPagePreviewWnd::SetMeasure(SIZE* pSize, RECT* pMargins, int bShadow) {
    if (pSize)
        m_PageSize = CSize(pSize->cx, pSize->cy);
    if (pMargins)
        m_Margins = CRect(pMargins);
    m_bShadow = bShadow;
    if (GetSafeHwnd())
        Invalidate();
    return 1;
}

double CPagePreviewWnd::CalcRatio(CRect& rcPage, const CRect& rcClient) const {
    // A page of no width or height has nothing to scale by; it is not drawn rather than divided by.
    if (m_PageSize.cx <= 0 || m_PageSize.cy <= 0) {
        rcPage = CRect(rcClient.left, rcClient.top, rcClient.left, rcClient.top);
        return 0;
    }
    // The tighter side decides, so the whole page fits. A page of 77724 x 100584 in a client area
    // of 180 x 230 is bound by its height: 230 / 100584 * 0.95 is about 0.00217, which gives 168 x
    // 218 pixels and leaves 6 on each side, more than the shadow's offset of 4.
    const double scale =
        std::min(double(rcClient.Width()) / m_PageSize.cx, double(rcClient.Height()) / m_PageSize.cy) * kPreviewFill;
    const int width = Scaled(m_PageSize.cx, scale);
    const int height = Scaled(m_PageSize.cy, scale);
    const int left = rcClient.left + ((rcClient.Width() - width) >> 1);
    const int top = rcClient.top + ((rcClient.Height() - height) >> 1);
    rcPage = CRect(left, top, left + width, top + height);
    return scale;
}

CPoint CPagePreviewWnd::WndToImg(CPoint point, const CRect& rcClient) const {
    CRect page;
    const double scale = CalcRatio(page, rcClient);
    if (scale <= 0)
        return CPoint(0, 0);
    // The result is not clamped: a point to the left of the page or above it gives negative
    // coordinates.
    return CPoint(static_cast<int>((point.x - page.left) / scale), static_cast<int>((point.y - page.top) / scale));
}

CPoint CPagePreviewWnd::WndToImg(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    return WndToImg(point, client);
}

void CPagePreviewWnd::DrawPreview(CDC& dc, const CRect& rcClient) {
    CRect page;
    const double scale = CalcRatio(page, rcClient);
    if (scale <= 0)
        return;
    CRect lines(page.left + Scaled(m_Margins.left, scale), page.top + Scaled(m_Margins.top, scale),
                page.right - Scaled(m_Margins.right, scale), page.bottom - Scaled(m_Margins.bottom, scale));
    // Margins may be negative or cross each other; their lines stay on the page.
    lines.left = std::clamp<int>(lines.left, page.left, page.right);
    lines.right = std::clamp<int>(lines.right, page.left, page.right);
    lines.top = std::clamp<int>(lines.top, page.top, page.bottom);
    lines.bottom = std::clamp<int>(lines.bottom, page.top, page.bottom);

    if (m_bShadow) {
        CRect shadow = page;
        shadow.OffsetRect(kShadowOffset, kShadowOffset);
        dc.FillSolidRect(&shadow, GetSysColor(kColorButtonShadow));
    }
    CBrush white(0xFFFFFF);
    CBrush* oldBrush = dc.SelectObject(&white);
    // Painted over the shadow. The outline takes the pen already in dc, as the grey one is
    // selected afterwards.
    dc.Rectangle(&page);
    CPen pen(PS_SOLID, 0, GetSysColor(kColorButtonShadow));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(lines.left, page.top);
    dc.LineTo(lines.left, page.bottom);
    dc.MoveTo(page.left, lines.top);
    dc.LineTo(page.right, lines.top);
    dc.MoveTo(lines.right, page.top);
    dc.LineTo(lines.right, page.bottom);
    dc.MoveTo(page.left, lines.bottom);
    dc.LineTo(page.right, lines.bottom);
    // The old objects go back before the local pen and brush are destroyed.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

void CPagePreviewWnd::OnDraw(CDC* pDC) {
    if (!pDC)
        return;
    CRect client;
    GetClientRect(&client);
    DrawPreview(*pDC, client);
}

} // namespace nv
