#include "Source/Operations/ArcAtoms.h"

#include "Source/Score/ArcChunk.h"
#include "Source/Score/Staff.h"

#include <algorithm>

namespace nv {

COpArcChangePoint::COpArcChangePoint(CArcChunkData* arc, int index, const CPoint& point)
    : m_nIndex(index), m_OldPoint(arc->GetPoint(index)), m_NewPoint(point) {
    SetStaff(arc->GetStaff(), m_IDs, m_Pointers);
    SetID(plChunk, arc->GetID());
    SetDepth(0);
}

COpArcChangePoint::COpArcChangePoint(const unsigned* ids, int index, const CPoint& oldPoint, const CPoint& newPoint)
    : m_nIndex(index), m_OldPoint(oldPoint), m_NewPoint(newPoint) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpArcChangePoint::Execute() {
    if (m_nIndex < 0 || m_nIndex >= CArcChunkData::kNumPoints)
        return false;
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath())
        return false;
    auto* arc = dynamic_cast<CArcChunkData*>(GetStaff()->FindLongChunkByID(GetID(plChunk)));
    if (!arc)
        return false;
    arc->SetPointDirect(m_nIndex, m_NewPoint);
    return true;
}

COperation* COpArcChangePoint::CreateInverted() {
    return MakeInverse<COpArcChangePoint>(m_IDs, m_nIndex, m_NewPoint, m_OldPoint);
}

} // namespace nv
