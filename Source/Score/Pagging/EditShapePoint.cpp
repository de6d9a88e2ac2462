#include "Source/Score/Pagging/EditShapePoint.h"

#include "Source/Score/Chunk.h"
#include "Source/Score/Pagging/ENFStaff.h"

namespace nv {

void CEditShapePoint::Initialize(CRectManager<CEditShapePoint>* pool, int index) {
    m_pStaff = nullptr;
    m_nOffset1 = 0;
    m_nOffset2 = 0;
    m_nFlags = 0;
    m_pPool = pool;
    m_nIndex = index;
    m_nPair = -1;
}

void CEditShapePoint::Set(int x, int y, ESMoveType move, CChunk* symbol, int pointNumber) {
    m_nX = x;
    m_nY = y;
    m_eMoveType = move;
    m_pSymbol = symbol;
    m_nPointNumber = pointNumber;
    if (symbol)
        symbol->AddEditShapePoint(m_pPool, m_nIndex);
}

void CEditShapePoint::Free() {
    if (CChunk* symbol = m_pSymbol) {
        m_pSymbol = nullptr;
        symbol->RemoveEditShapePoint(m_nIndex, false);
    }
    if (CENFStaff* row = m_pStaff) {
        m_pStaff = nullptr;
        row->RemoveEditShapePoint(m_nIndex);
    }
    if (m_nPair >= 0 && m_pPool) {
        if (CEditShapePoint* partner = m_pPool->GetAt(m_nPair))
            partner->m_nPair = -1;
        m_nPair = -1;
    }
    m_pPool = nullptr;
}

} // namespace nv
