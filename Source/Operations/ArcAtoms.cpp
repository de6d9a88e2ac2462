/*
 * Moves one point of an arc as an undoable step. The atom keeps the point before and after;
 * Execute finds the arc again by id and writes the new one, and CreateInverted answers the same
 * step with the two exchanged. Successive drags fold into one atom through JoinWith.
 */
#include "Source/Operations/ArcAtoms.h"

#include "Source/Score/ArcChunk.h"
#include "Source/Score/Staff.h"

#include <algorithm>

namespace nv {

// The old point is read here, so build the atom before the arc is changed.
COpArcChangePoint::COpArcChangePoint(CArcChunkData* arc, int index, const CPoint& point)
    : m_nIndex(index), m_OldPoint(arc->GetPoint(index)), m_NewPoint(point) {
    SetStaff(arc->GetStaff(), m_IDs, m_Pointers);
    SetID(plChunk, arc->GetID());
    SetDepth(0);
    SetKind(okDragPoint);
}

COpArcChangePoint::COpArcChangePoint(const unsigned* ids, int index, const CPoint& oldPoint, const CPoint& newPoint)
    : m_nIndex(index), m_OldPoint(oldPoint), m_NewPoint(newPoint) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
    SetKind(okDragPoint);
}

bool COpArcChangePoint::Execute() {
    if (m_nIndex < 0 || m_nIndex >= CArcChunkData::kNumPoints)
        return false;
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath())
        return false;
    auto* arc = dynamic_cast<CArcChunkData*>(GetStaff()->FindLongChunkByID(GetID(plChunk)));
    if (!arc)
        return false;
    DoIt(arc, m_nIndex, m_NewPoint);
    return true;
}

COperation* COpArcChangePoint::CreateInverted() {
    return MakeInverse<COpArcChangePoint>(m_IDs, m_nIndex, m_NewPoint, m_OldPoint);
}

bool COpArcChangePoint::IsJoinableWith(COperation* other) {
    auto* drag = dynamic_cast<COpArcChangePoint*>(other);
    return drag && drag->GetKind() == GetKind() && IsTheSameKind(drag) && drag->m_nIndex == m_nIndex &&
           drag->m_OldPoint == m_NewPoint;
}

// On success other is deleted and must not be used again; on false it is left alone. m_OldPoint
// stays, so a drag from (10,10) to (12,10) joined by one to (15,11) is undone straight back to
// (10,10).
bool COpArcChangePoint::JoinWith(COperation* other) {
    if (!IsJoinableWith(other))
        return false;
    m_NewPoint = static_cast<COpArcChangePoint*>(other)->m_NewPoint;
    delete other;
    return true;
}

void COpArcChangePoint::DoIt(CArcChunkData* arc, int index, const CPoint& point) {
    if (arc && index >= 0 && index < CArcChunkData::kNumPoints)
        arc->SetPointDirect(index, point);
}

} // namespace nv
