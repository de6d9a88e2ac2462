// The curved spanning symbols (slurs and ties) share one arc: four points of a cubic curve, all heights in
// pitchEx units (one staff position is 256).
// - P0: the left end (x, y); x takes part in no computation and is only kept.
// - P1: the first control point as (dx, dy): dx to the right of the left end, dy above the left end's height.
// - P2: the second control point as (dx, dy): dx to the left of the right end, dy above the right end's height.
// - P3: the right end (x, y); x is the total length of the span.
// The record writes the four points after the common part of the spanning symbols, each as i32 x then i32 y.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"
#include "Source/Score/LongChunk.h"

namespace nv {

class CArcChunkData : public CLongChunkData {
public:
    static constexpr int kNumPoints = 4;
    // Bytes the four points take in the record.
    static constexpr int kArcPartSize = kNumPoints * 8;

    // P0 = P3 = (0, 0), P1 = P2 = (1200, -256).
    CArcChunkData(unsigned id, unsigned tag);

    // The common part, then the four points.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;

    // Point 0..3; an index outside answers (0, 0).
    CPoint GetPoint(int index) const;
    // Ignored for an index outside 0..3.
    void SetPointDirect(int index, const CPoint& point);
    // Undoable, inside the caller's step (COpArcChangePoint), directly without a recording operator.
    void ChangePoint(CScoreOperator* op, int index, const CPoint& point);
    // The arc's part of a deletion: every point recorded with its current value, so that undoing the deletion
    // gives the shape back.
    void RemoveArcPoints(CScoreOperator* op);

private:
    CPoint m_Points[kNumPoints] = {CPoint(0, 0), CPoint(1200, -256), CPoint(1200, -256), CPoint(0, 0)};
};

// A piece of an arc.
class CArcChunk : public CLongChunk {
public:
    CArcChunk(unsigned id, unsigned tag, CArcChunkData* data) : CLongChunk(id, tag, data) {}
};

} // namespace nv
