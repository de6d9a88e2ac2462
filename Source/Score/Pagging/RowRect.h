// The part that the hit records of a staff row share (the symbols' rectangles, the controller lanes' points),
// kept once below their own classes: the rectangle in the row's coordinates, the row and the chunk it stands
// for, the anchor x and its place in its pool (CRectManager). A record of a new kind derives from
// CRowRect<CNewRect> and adds its Initialize (through InitializeRecord), its Set and its Free, and whatever else
// it keeps.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/RectManager.h"

#include <algorithm>

namespace nv {

class CChunk;
class CENFStaff;

template <class Self> class CRowRect {
public:
    void SetStaff(CENFStaff* row) { m_pStaff = row; }

    bool IsInUse() const { return m_pPool != nullptr; }
    const CRect& GetRect() const { return m_rect; }
    CChunk* GetChunk() const { return m_pChunk; }
    CENFStaff* GetStaff() const { return m_pStaff; }
    int GetIndex() const { return m_nIndex; }
    int GetAnchorX() const { return m_nAnchorX; }

protected:
    // No row; the record now belongs to pool at index.
    void InitializeRecord(CRectManager<Self>* pool, int index) {
        m_pStaff = nullptr;
        m_pPool = pool;
        m_nIndex = index;
    }
    // The normalised rectangle of the two corners, and the anchor.
    void SetCorners(int x1, int y1, int x2, int y2, int anchorX) {
        m_rect.SetRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
        m_nAnchorX = anchorX;
    }

    // Horizontal values in layout units from the row's left edge; vertical values are staff pitch numbers
    // shifted left by 8 bits. Always normalised.
    CRect m_rect{0, 0, 0, 0};
    CENFStaff* m_pStaff = nullptr;
    CChunk* m_pChunk = nullptr;
    CRectManager<Self>* m_pPool = nullptr; // null while the record is free
    int m_nIndex = -1;
    int m_nAnchorX = 0;
};

} // namespace nv
