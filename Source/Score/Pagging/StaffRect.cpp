/*
 * Ties a pooled hit rectangle to the chunk it stands for: drawing, highlighting, voice and
 * edit-handle requests are handed on to that chunk, and a record without one does nothing or
 * answers 0, -1 or false. A record goes through Initialize, then Set, then Free. Chunk and row
 * know the record by its pool index, so Free has to take that index out of both.
 */
#include "Source/Score/Pagging/StaffRect.h"

#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Chunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <cstdlib>

namespace nv {

// Only forgets an earlier chunk and does not unregister from it, so a record that was in use must
// have gone through Free first.
void CStaffRect::Initialize(CRectManager<CStaffRect>* pool, int index) {
    InitializeRecord(pool, index);
    m_pChunk = nullptr;
    m_nFlags = 0;
    m_pClef = nullptr;
    m_nLengthBefore = -1;
    m_nLengthAfter = -1;
}

void CStaffRect::Set(CChunk* chunk, int x1, int y1, int x2, int y2, int anchorX) {
    SetCorners(x1, y1, x2, y2, anchorX);
    SetChunk(chunk);
}

void CStaffRect::SetChunk(CChunk* chunk) {
    m_pChunk = chunk;
    // The registration passes on pool and index, so Initialize must have run before.
    if (chunk)
        chunk->AddRect(m_pPool, m_nIndex);
}

void CStaffRect::Free() {
    if (CChunk* chunk = m_pChunk) {
        // Cleared before the call, so that anything RemoveRect does with this record already finds
        // it without a chunk.
        m_pChunk = nullptr;
        chunk->RemoveRect(m_nIndex, false);
    }
    if (CENFStaff* row = m_pStaff) {
        row->RemoveRect(m_nIndex);
        m_pStaff = nullptr;
    }
    m_pPool = nullptr;
}

void CStaffRect::Draw(CScoreDC* dc, unsigned flags, CRect* clip, bool print) {
    // A null clip skips the test and draws in any case.
    if (clip && !dc->CheckLeftRight(this, clip))
        return;
    CChunk* chunk = m_pChunk;
    if (!chunk)
        return;
    if (chunk->IsSelected())
        flags |= CScoreDC::kDrawSelected;
    if (chunk->IsHighlighted())
        flags |= CScoreDC::kDrawHighlighted;
    if (chunk->IsHidden())
        flags |= CScoreDC::kDrawHidden;
    chunk->Draw(dc, this, flags, print);
}

int CStaffRect::DrawLyric(CScoreDC* dc, CStaffRect* previous, CStaffRect* next) {
    if (!m_pChunk || m_pChunk->GetTag() != CVerticalEventChunk::kTag)
        return 0;
    // The tag test above is what makes this cast valid.
    return static_cast<CVerticalEventChunk*>(m_pChunk)->DrawLyric(dc, this, previous, next);
}

void CStaffRect::Highlight() {
    if (m_pChunk)
        m_pChunk->Highlight();
}

void CStaffRect::Unhighlight() {
    if (m_pChunk)
        m_pChunk->Unhighlight();
}

void CStaffRect::DrawAll(CScoreDC* dc, void* activeStaff, unsigned flags, bool print) {
    if (m_pChunk)
        m_pChunk->DrawAll(dc, activeStaff, flags, print);
}

int CStaffRect::GetVoice() const {
    return m_pChunk ? m_pChunk->GetVoice() : -1;
}

bool CStaffRect::IsOperationRealizable(unsigned modeBits, int command, int extra) {
    return m_pChunk && m_pChunk->IsOperationRealizable(this, modeBits, command, extra);
}

bool CStaffRect::ClippingRects(const CRect& r) const {
    // Centre and half extents of r; the halves come from the unsigned difference, as a shift.
    const long long cx = (static_cast<long long>(r.left) + r.right) / 2;
    // The test asks whether r's centre lies within the rectangle widened by r's half extents. With
    // r from 10 to 20 and a rectangle starting at 20, the centre 15 meets the limit 20 - 5, so
    // touching edges count.
    const long long cy = (static_cast<long long>(r.top) + r.bottom) / 2;
    const long long hw = static_cast<unsigned>(std::abs(r.right - r.left)) >> 1;
    const long long hh = static_cast<unsigned>(std::abs(r.bottom - r.top)) >> 1;
    return cx >= m_rect.left - hw && cx <= m_rect.right + hw && cy >= m_rect.top - hh && cy <= m_rect.bottom + hh;
}

void CStaffRect::CalculateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes) {
    if (!m_pStaff || !m_pChunk)
        return;
    if (m_pStaff->IsOssia() && m_pChunk->GetTag() == CBarlineChunk::kTag)
        return;
    m_pChunk->CreateEditShapePoints(pool, indexes, this);
}

int CStaffRect::GetLineDistance() const {
    return m_pStaff ? m_pStaff->GetLineDistance() : 0;
}

} // namespace nv
