#include "Source/Score/Pagging/ENFStaff.h"

#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"

namespace nv {

CENFStaff::CENFStaff(CStaff* staff, CENFSystem* line, CRectManager<CStaffRect>* rectPool,
                     CRectManager<CEditShapePoint>* editPointPool, CRectManager<CVelocityControllerRect>* velocityPool,
                     CRectManager<CTempoControllerRect>* tempoPool)
    : m_pRectPool(rectPool), m_pEditPointPool(editPointPool), m_pVelocityPool(velocityPool), m_pTempoPool(tempoPool),
      m_pStaff(staff), m_pLine(line) {}

void CENFStaff::RemoveRect(int index) {
    const CStaffRect* rect = m_pRectPool ? m_pRectPool->GetAt(index) : nullptr;
    const unsigned flags = rect ? rect->GetFlags() : 0;
    if (flags & CStaffRect::kLyric)
        m_lstLyricRects.remove(index);
    else if (flags & CStaffRect::kBarline)
        m_lstBarlineRects.remove(index);
    else
        m_lstSymbolRects.remove(index);
}

void CENFStaff::RemoveEditShapePoint(int index) {
    m_lstEditPoints.remove(index);
}

} // namespace nv
