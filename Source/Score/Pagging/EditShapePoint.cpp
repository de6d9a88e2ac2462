/*
 * Runs the life of a drag handle, from its binding to a pool slot and a symbol, through pairing
 * and dragging, to its release. Handles refer to each other by pool index, so partner lookups work
 * only while the record still has its pool. A drag arrives as a target position and either goes to
 * the row as a distance for a joint move or is converted to the coordinates the symbol expects and
 * handed to it.
 */
#include "Source/Score/Pagging/EditShapePoint.h"

#include "Source/Score/Chunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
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

// Needs the pool and index from Initialize, because the symbol is given both to register the
// handle.
void CEditShapePoint::Set(int x, int y, ESMoveType move, CChunk* symbol, int pointNumber) {
    m_nX = x;
    m_nY = y;
    m_eMoveType = move;
    m_pSymbol = symbol;
    m_nPointNumber = pointNumber;
    if (symbol)
        symbol->AddEditShapePoint(m_pPool, m_nIndex);
}

// Each back pointer is cleared before its owner is called, so a nested call to Free finds nothing
// left to unregister there.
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
    // Cleared last: the partner lookup above still needs the pool, and a null pool is what marks
    // the record free.
    m_pPool = nullptr;
}

// Keeps pairing mutual. If 3 and 5 are partners and 3 is connected with 7, 5 ends with -1 while 3
// and 7 point at each other.
void CEditShapePoint::ConnectWith(int other) {
    if (!m_pPool || other == m_nIndex)
        return;
    CEditShapePoint* partner = m_pPool->GetAt(other);
    if (!partner)
        return;
    if (m_nPair >= 0 && m_nPair != other)
        if (CEditShapePoint* old = m_pPool->GetAt(m_nPair))
            old->m_nPair = -1;
    if (partner->m_nPair >= 0 && partner->m_nPair != m_nIndex)
        if (CEditShapePoint* old = m_pPool->GetAt(partner->m_nPair))
            old->m_nPair = -1;
    m_nPair = other;
    partner->m_nPair = m_nIndex;
}

int TakeLineHandle(CRectManager<CEditShapePoint>& pool, std::list<int>& indexes, int x, int y, ESMoveType move,
                   CChunk* symbol, int pointNumber, int offset) {
    const int index = pool.Take();
    CEditShapePoint* handle = pool.GetAt(index);
    handle->Set(x, y, move, symbol, pointNumber);
    handle->SetOffset(offset);
    handle->SetFlags(handle->GetFlags() | CEditShapePoint::kLineCoordinates);
    indexes.push_back(index);
    return index;
}

CEditShapePoint* CEditShapePoint::GetPair() const {
    return m_nPair >= 0 && m_pPool ? m_pPool->GetAt(m_nPair) : nullptr;
}

// The pool index is left out because a rebuilt handle may get another one; without a symbol the id
// is 0.
CEditShapePoint::Key CEditShapePoint::GetKey() const {
    return Key{m_pSymbol ? m_pSymbol->GetImportantID() : 0, static_cast<int>(m_eMoveType), m_nPointNumber};
}

bool CEditShapePoint::ReadyForMultiMove() const {
    return m_pSymbol && m_pSymbol->IsSelected();
}

namespace {

CLongChunkData* SpanOf(CChunk* symbol) {
    auto* chunk = dynamic_cast<CMeasureChunk*>(symbol);
    auto* piece = chunk && chunk->IsLongChunk() ? static_cast<CLongChunk*>(chunk) : nullptr;
    return piece ? piece->GetLongChunkData() : nullptr;
}

// Slurs and ties place their handles inside their own measure.
bool HandlesInOwnMeasure(const CChunk* symbol) {
    return symbol->GetTag() == MakeTag("slu~") || symbol->GetTag() == MakeTag("tie~");
}

} // namespace

void CEditShapePoint::BeginDraging() {
    if (CLongChunkData* span = SpanOf(m_pSymbol))
        span->HighlightAssociated(true);
}

void CEditShapePoint::MovePointTo(int x, int y, CScoreOperator* op) {
    if (ReadyForMultiMove() && m_pStaff) {
        // Passes a distance, not a position: a handle at (100, 40) dragged to (112, 35) gives (12,
        // -5).
        m_pStaff->DoMultiMoveBy(op, x - m_nX, y - m_nY, m_nPointNumber, static_cast<int>(m_eMoveType));
        return;
    }
    RealizeMovePointTo(x, y, op);
}

void CEditShapePoint::MovePointBy(int dx, int dy, CScoreOperator* op) {
    RealizeMovePointTo(m_nX + dx, m_nY + dy, op);
}

bool CEditShapePoint::RealizeMovePointTo(int x, int y, CScoreOperator* op) {
    CChunk* symbol = m_pSymbol;
    if (!symbol)
        return false;
    CLongChunkData* span = SpanOf(symbol);
    // The highlight is taken off before the shape changes and put back afterwards, even when
    // nothing moved.
    if (span)
        span->HighlightAssociated(false);
    bool moved = false;
    if (m_nFlags & kLineCoordinates) {
        // With the row's left edge at 50, an x of 170 reaches the symbol as 120; without a row x
        // is passed unchanged.
        moved = symbol->RealizeMoveTo(this, x - (m_pStaff ? m_pStaff->GetRect().left : 0), y, op);
    } else if (m_pStaff) {
        int position = 0;
        bool found = false;
        auto* chunk = dynamic_cast<CMeasureChunk*>(symbol);
        if (chunk && HandlesInOwnMeasure(symbol)) {
            // The lookup stays in the symbol's own measure, whereas other symbols take whichever
            // measure lies under x.
            found = m_pStaff->GetLocalPosInMeasure(chunk->GetParentMeasure(), x, position);
        } else {
            CMeasure* measure = nullptr;
            found = m_pStaff->FindMeasureForScreenX(x, measure, position, false);
        }
        if (found)
            moved = symbol->RealizeMoveTo(this, position, y, op);
    }
    if (span)
        span->HighlightAssociated(true);
    return moved;
}

} // namespace nv
