// One staff of one laid-out line of music: the index lists of the hit rectangles and edit handles drawn on it.
#pragma once

#include "Source/Score/Pagging/RectManager.h"

#include <list>

namespace nv {

class CEditShapePoint;
class CENFSystem;
class CStaff;
class CStaffRect;
class CTempoControllerRect;
class CVelocityControllerRect;

class CENFStaff {
public:
    CENFStaff(CStaff* staff, CENFSystem* line, CRectManager<CStaffRect>* rectPool,
              CRectManager<CEditShapePoint>* editPointPool, CRectManager<CVelocityControllerRect>* velocityPool,
              CRectManager<CTempoControllerRect>* tempoPool);
    CENFStaff(const CENFStaff&) = delete;
    CENFStaff& operator=(const CENFStaff&) = delete;

    // Drops every occurrence of the index from the list that the rectangle's flags select: lyrics, barlines,
    // or the symbols.
    void RemoveRect(int index);
    // Drops the index from the edit-point list.
    void RemoveEditShapePoint(int index);

private:
    CRectManager<CStaffRect>* m_pRectPool;
    [[maybe_unused]] CRectManager<CEditShapePoint>* m_pEditPointPool;
    [[maybe_unused]] CRectManager<CVelocityControllerRect>* m_pVelocityPool;
    [[maybe_unused]] CRectManager<CTempoControllerRect>* m_pTempoPool;
    [[maybe_unused]] CStaff* m_pStaff;
    [[maybe_unused]] CENFSystem* m_pLine;
    std::list<int> m_lstSymbolRects;
    std::list<int> m_lstBarlineRects;
    std::list<int> m_lstLyricRects;
    std::list<int> m_lstEditPoints;
};

} // namespace nv
