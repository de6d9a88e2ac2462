#include "Source/Score/Pagging/StaffRect.h"

#include "Source/Score/Chunk.h"
#include "Source/Score/Pagging/ENFStaff.h"

#include <algorithm>

namespace nv {

void CStaffRect::Initialize(CRectManager<CStaffRect>* pool, int index) {
    m_pStaff = nullptr;
    m_pChunk = nullptr;
    m_nFlags = 0;
    m_pClef = nullptr;
    m_pPool = pool;
    m_nIndex = index;
}

void CStaffRect::Set(CChunk* chunk, int x1, int y1, int x2, int y2, int anchorX) {
    m_rect.SetRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    m_nAnchorX = anchorX;
    SetChunk(chunk);
}

void CStaffRect::SetChunk(CChunk* chunk) {
    m_pChunk = chunk;
    if (chunk)
        chunk->AddRect(m_pPool, m_nIndex);
}

void CStaffRect::Free() {
    if (CChunk* chunk = m_pChunk) {
        m_pChunk = nullptr;
        chunk->RemoveRect(m_nIndex, false);
    }
    if (CENFStaff* row = m_pStaff) {
        row->RemoveRect(m_nIndex);
        m_pStaff = nullptr;
    }
    m_pPool = nullptr;
}

} // namespace nv
