// Score atoms on arcs (slurs and ties).
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Operations/Operation.h"

namespace nv {

class CArcChunkData;

// Sets one of the four points of an arc. The arc is named by its staff and its id, and found on the staff at
// every execution.
class COpArcChangePoint : public CScoreAtomOperation {
public:
    COpArcChangePoint(CArcChunkData* arc, int index, const CPoint& point);
    COpArcChangePoint(const unsigned* ids, int index, const CPoint& oldPoint, const CPoint& newPoint);

    // False when the staff or the arc is not found, or the index names no point.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nIndex;
    CPoint m_OldPoint;
    CPoint m_NewPoint;
};

} // namespace nv
