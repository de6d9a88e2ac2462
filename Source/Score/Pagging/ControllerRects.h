// The points of the graphical controller lanes under a staff row: one record per vertical event on the velocity
// lane, one per tempo mark on the tempo lane. Plain pool records (CRectManager) in the row's coordinates: x in
// layout units from the row's left edge, y in staff pitch numbers shifted left by 8 bits. The row that lists a
// record clears the record's row link before it frees it.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/Pagging/RectManager.h"

namespace nv {

class CChunk;
class CENFStaff;

template <class Self> class CControllerRect {
public:
    CControllerRect() = default;

    // Clears the row; the record now belongs to pool at index.
    void Initialize(CRectManager<Self>* pool, int index) {
        m_pStaff = nullptr;
        m_pPool = pool;
        m_nIndex = index;
    }
    // The normalised rectangle of the two corners, the anchor and the chunk; nothing is registered with the
    // chunk (the lane finds its points through the row).
    void Set(CChunk* chunk, int x1, int y1, int x2, int y2, int anchorX) {
        m_rect.SetRect(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1);
        m_nAnchorX = anchorX;
        m_pChunk = chunk;
    }
    void SetChunk(CChunk* chunk) { m_pChunk = chunk; }
    void SetStaff(CENFStaff* row) { m_pStaff = row; }
    void Free() { m_pPool = nullptr; }

    bool IsInUse() const { return m_pPool != nullptr; }
    const CRect& GetRect() const { return m_rect; }
    CChunk* GetChunk() const { return m_pChunk; }
    CENFStaff* GetStaff() const { return m_pStaff; }
    int GetIndex() const { return m_nIndex; }
    int GetAnchorX() const { return m_nAnchorX; }

protected:
    CRect m_rect{0, 0, 0, 0};
    CENFStaff* m_pStaff = nullptr;
    CChunk* m_pChunk = nullptr;
    CRectManager<Self>* m_pPool = nullptr; // null while the record is free
    int m_nIndex = -1;
    int m_nAnchorX = 0;
};

class CVelocityControllerRect : public CControllerRect<CVelocityControllerRect> {
public:
    CVelocityControllerRect() = default;
    // The rectangle of the two corners and the anchor, no row.
    CVelocityControllerRect(int x1, int y1, int x2, int y2, int anchorX) { Set(nullptr, x1, y1, x2, y2, anchorX); }
};

class CTempoControllerRect : public CControllerRect<CTempoControllerRect> {};

} // namespace nv
