/*
 * Keeps a clip region in one of two forms: while the rectangle list is empty the bounding
 * rectangle is the region, otherwise the list is and the bounding rectangle is ignored. Creating
 * resets to the first form and combining produces the second, while cutting and moving work on
 * whichever is active. The whole-area flag is separate from both.
 */
#include "Source/Mac/MacMFC/GDI/CRgn.h"

#include <algorithm>

namespace nv {

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

bool CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    // Corners may come in any order: (10, 20) and (5, 8) give 5, 8, 10, 20.
    m_rcBound = CRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    m_rects.clear();
    Attach(this);
    return true;
}

bool CRgn::CreateRectRgnIndirect(const RECT* lpRect) {
    if (!lpRect)
        return false;
    return CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CRgn::CopyRgn(CRgn* pRgnSrc) {
    if (!pRgnSrc) {
        m_bWholeArea = true;
        return NULLREGION;
    }
    if (pRgnSrc != this) {
        m_rcBound = pRgnSrc->m_rcBound;
        m_rects = pRgnSrc->m_rects;
    }
    return m_rects.empty() ? SIMPLEREGION : COMPLEXREGION;
}

int CRgn::CombineRgn(CRgn* pRgn1, CRgn* pRgn2, int nCombineMode) {
    if (nCombineMode != RGN_OR || !pRgn1 || !pRgn2)
        return 0;
    // Collected apart from m_rects because either source may be this region itself.
    std::vector<CRect> combined;
    for (const CRgn* pRgn : {pRgn1, pRgn2}) {
        if (pRgn->m_rects.empty())
            combined.push_back(pRgn->m_rcBound);
        else
            combined.insert(combined.end(), pRgn->m_rects.begin(), pRgn->m_rects.end());
    }
    m_rects = std::move(combined);
    return 0;
}

void CRgn::MacIntersectWithRect(const RECT* lpRect) {
    if (!lpRect)
        return;
    const auto intersect = [lpRect](CRect& r) {
        CRect result;
        // A rectangle with no overlap becomes empty but stays in the list. Removing it could empty
        // the list, and the bounding rectangle would then count as the region.
        if (!result.IntersectRect(&r, lpRect))
            result.SetRectEmpty();
        r = result;
    };
    if (m_rects.empty())
        intersect(m_rcBound);
    else
        std::for_each(m_rects.begin(), m_rects.end(), intersect);
    m_bWholeArea = false;
}

int CRgn::OffsetRgn(int x, int y) {
    if (m_rects.empty())
        m_rcBound.OffsetRect(x, y);
    else
        for (CRect& r : m_rects)
            r.OffsetRect(x, y);
    return NULLREGION;
}

int CRgn::GetRgnBox(RECT* lpRect) const {
    CRect box = m_rcBound;
    if (!m_rects.empty()) {
        box = m_rects.front();
        for (const CRect& r : m_rects)
            box.UnionRect(&box, &r);
    }
    // The box is written even when the whole-area flag decides the return value.
    if (lpRect)
        *lpRect = box;
    if (m_bWholeArea)
        return NULLREGION;
    return m_rects.empty() ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace nv
