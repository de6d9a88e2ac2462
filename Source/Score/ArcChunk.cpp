/*
 * Keeps the four points of an arc, stores them behind the common part of the record, and changes
 * them either directly or through an undoable atom.
 */
#include "Source/Score/ArcChunk.h"

#include "Source/IO/ENFNumbers.h"
#include "Source/Operations/ArcAtoms.h"
#include "Source/Operations/ScoreOperator.h"

#include <cstdint>

namespace nv {

CArcChunkData::CArcChunkData(unsigned id, unsigned tag) : CLongChunkData(id, tag) {}

void CArcChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    for (CPoint& point : m_Points) {
        // The signed cast brings negative values back: -256 is written as 0xFFFFFF00 and must not
        // read as a large positive number.
        point.x = static_cast<int32_t>(ReadNumber(loader, 4));
        point.y = static_cast<int32_t>(ReadNumber(loader, 4));
    }
}

void CArcChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    for (const CPoint& point : m_Points) {
        WriteNumber(saver, static_cast<uint32_t>(point.x), 4);
        WriteNumber(saver, static_cast<uint32_t>(point.y), 4);
    }
}

CPoint CArcChunkData::GetPoint(int index) const {
    return index >= 0 && index < kNumPoints ? m_Points[index] : CPoint(0, 0);
}

void CArcChunkData::SetPointDirect(int index, const CPoint& point) {
    if (index >= 0 && index < kNumPoints)
        m_Points[index] = point;
}

void CArcChunkData::ChangePoint(CScoreOperator* op, int index, const CPoint& point) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpArcChangePoint(this, index, point));
    else
        SetPointDirect(index, point);
}

void CArcChunkData::RemoveArcPoints(CScoreOperator* op) {
    // Each point is set to the value it already has, so without a recording operator this loop
    // leaves the arc as it was.
    for (int index = 0; index < kNumPoints; ++index)
        ChangePoint(op, index, m_Points[index]);
}

} // namespace nv
