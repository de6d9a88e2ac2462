// The points of the graphical controller lanes under a staff row: one record per vertical event on the velocity
// lane, one per tempo mark on the tempo lane. Plain pool records (CRectManager) in the row's coordinates: x in
// layout units from the row's left edge, y in staff pitch numbers shifted left by 8 bits. The row that lists a
// record clears the record's row link before it frees it.
#pragma once

#include "Source/Score/Pagging/RowRect.h"

namespace nv {

template <class Self> class CControllerRect : public CRowRect<Self> {
public:
    CControllerRect() = default;

    // Clears the row; the record now belongs to pool at index.
    void Initialize(CRectManager<Self>* pool, int index) { this->InitializeRecord(pool, index); }
    // The normalised rectangle of the two corners, the anchor and the chunk; nothing is registered with the
    // chunk (the lane finds its points through the row).
    void Set(CChunk* chunk, int x1, int y1, int x2, int y2, int anchorX) {
        this->SetCorners(x1, y1, x2, y2, anchorX);
        this->m_pChunk = chunk;
    }
    void SetChunk(CChunk* chunk) { this->m_pChunk = chunk; }
    void Free() { this->m_pPool = nullptr; }
};

class CVelocityControllerRect : public CControllerRect<CVelocityControllerRect> {
public:
    CVelocityControllerRect() = default;
    // The rectangle of the two corners and the anchor, no row.
    CVelocityControllerRect(int x1, int y1, int x2, int y2, int anchorX) { Set(nullptr, x1, y1, x2, y2, anchorX); }
};

class CTempoControllerRect : public CControllerRect<CTempoControllerRect> {};

} // namespace nv
