// Score atoms on arcs (slurs and ties).
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Operations/Operation.h"

namespace nv {

class CArcChunkData;

// Sets one of the four points of an arc. The arc is named by its staff and its id, and found on the staff at
// every execution. A drag of the same point that starts where this one ends joins it.
class COpArcChangePoint : public CScoreAtomOperation {
public:
    COpArcChangePoint(CArcChunkData* arc, int index, const CPoint& point);
    COpArcChangePoint(const unsigned* ids, int index, const CPoint& oldPoint, const CPoint& newPoint);

    // False when the staff or the arc is not found, or the index names no point.
    bool Execute() override;
    COperation* CreateInverted() override;
    bool IsJoinableWith(COperation* other) override;
    bool JoinWith(COperation* other) override;

    // The change without a record; an index that names no point changes nothing.
    static void DoIt(CArcChunkData* arc, int index, const CPoint& point);

    const CPoint& GetOldPoint() const { return m_OldPoint; }
    const CPoint& GetNewPoint() const { return m_NewPoint; }

private:
    int m_nIndex;
    CPoint m_OldPoint;
    CPoint m_NewPoint;
};

} // namespace nv
