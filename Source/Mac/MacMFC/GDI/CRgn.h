// A clip region: a bounding rectangle alone (simple) or a list of rectangles (complex, their union), and a
// whole-area flag that stands for "nothing clipped".
#pragma once

#include "Source/Mac/MacMFC/GDI/CGdiObject.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include <vector>

namespace nv {

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;

    static CRgn* FromHandle(CGdiObject* hObject) { return static_cast<CRgn*>(hObject); }

    // The normalised rectangle becomes the bounding rectangle and the list is emptied; the flag stays.
    bool CreateRectRgn(int x1, int y1, int x2, int y2);
    bool CreateRectRgnIndirect(const RECT* lpRect);
    void SetRectRgn(int x1, int y1, int x2, int y2) { CreateRectRgn(x1, y1, x2, y2); }
    void SetRectRgn(const RECT* lpRect) { CreateRectRgnIndirect(lpRect); }
    bool CreateEllipticRgn(int, int, int, int) { return false; }
    bool CreatePolygonRgn(const POINT*, int, int) { return false; }
    bool CreateRoundRectRgn(int, int, int, int, int, int) { return false; }
    // Null: the whole area (1). Otherwise the rectangles without the flag: 3 for a list, 2 for a rectangle.
    int CopyRgn(CRgn* pRgnSrc);
    // Only RGN_OR combines (a's rectangles, then b's); 0 in every case.
    int CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode);
    // Each rectangle (or the bounding one) is cut to r; the region is then clipped.
    void MacIntersectWithRect(const RECT* lpRect);
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
    // The union of the list, or the bounding rectangle; 1 for the whole area, else 3 (list) or 2.
    int GetRgnBox(RECT* lpRect) const;
    bool EqualRgn(CRgn* /*pRgn*/) const { return false; }
    bool PtInRegion(int /*x*/, int /*y*/) const { return false; }
    bool PtInRegion(POINT /*point*/) const { return false; }
    bool RectInRegion(const RECT* /*lpRect*/) const { return false; }

    bool IsWholeArea() const { return m_bWholeArea; }
    void SetWholeArea(bool bWholeArea) { m_bWholeArea = bWholeArea; }
    const std::vector<CRect>& GetRects() const { return m_rects; }
    const CRect& GetBoundingRect() const { return m_rcBound; }

private:
    std::vector<CRect> m_rects;
    CRect m_rcBound{0, 0, 0, 0};
    bool m_bWholeArea = false;
};

} // namespace nv
