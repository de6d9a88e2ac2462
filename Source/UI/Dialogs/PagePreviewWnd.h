// The page preview of the page template editor: the page, scaled into the window with a small shadow, and its
// four margin lines drawn across it. Points of the window map back to page coordinates for dragging the lines.
#pragma once

#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CDC;

class CPagePreviewWnd : public CStatic {
public:
    // Page size and margins (left, top, right, bottom) in layout units; redraws. Returns 1.
    int SetMeasure(SIZE* pSize, RECT* pMargins, int bShadow);
    // Pixels per layout unit, and the page's rectangle centred in the client area. A page without area has no
    // scale: 0, and an empty rectangle.
    double CalcRatio(CRect& rcPage, const CRect& rcClient) const;
    // A point of the client area in page coordinates; the page's origin when the page has no area.
    CPoint WndToImg(CPoint point) const;
    // The same within a given client area.
    CPoint WndToImg(CPoint point, const CRect& rcClient) const;
    // The page, its shadow and the margin lines; nothing for a page without area.
    void DrawPreview(CDC& dc, const CRect& rcClient);
    void OnDraw(CDC* pDC) override;

    CRect m_Margins{0, 0, 0, 0};
    CSize m_PageSize{0, 0};
    int m_bShadow = 0;
};

} // namespace nv
