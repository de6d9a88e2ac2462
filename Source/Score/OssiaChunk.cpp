/*
 * Turns the two anchors of an ossia span into the zones its pieces cover. Anchor moves are settled
 * first by snapping and reordering, then the anchors give the start and end x handed to the
 * pieces, and each piece finally reports its own begin and end as one rectangle. The pieces hold
 * only derived extents, so a changed anchor shows only after a recalculation.
 */
#include "Source/Score/OssiaChunk.h"

#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/SpanWalk.h"

#include <algorithm>
#include <climits>

namespace nv {

namespace {

// Saturates instead of wrapping: 2147483000 + 1000, added as long long, becomes 2147483647.
int OssiaClamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

} // namespace

// --- COssiaChunkData ---

COssiaChunkData* COssiaChunkData::Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2) {
    return spanwalk::CreateAnchored<COssiaChunkData>(op, m1, pos1, m2, pos2, lcsNone);
}

void COssiaChunkData::RecalculateSelf() {
    const std::list<CLongChunk*>& pieces = GetPieces();
    if (pieces.empty())
        return;
    const CLongChunkEnd* left = GetLeftEnd();
    const CLongChunkEnd* right = GetRightEnd();
    const CMeasure* last = pieces.back()->GetParentMeasure();
    // An anchor on an edge of its measure opens the zone to that edge, begin zone included.
    const int startX = left && left->GetLogicalPos() != kLeftEdge ? spanwalk::AnchorX(left) : 0;
    // The end x is measured within the last piece's measure, so that measure's width stands for
    // its right edge; a missing right anchor also falls back to it.
    const int lastWidth = last ? last->GetCurrentWidth() : 0;
    const int endX = right && right->GetLogicalPos() != kRightEdge ? spanwalk::AnchorX(right) : lastWidth;
    RecalculatePieces(startX, endX);
}

bool COssiaChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, 0, [&](bool recording) { spanwalk::DeleteAnchors(op, recording, this); });
}

void COssiaChunkData::ValidateEnsPositions(CScoreOperator* op) {
    for (CLongChunkEnd* end : {GetLeftEnd(), GetRightEnd()}) {
        if (!end)
            continue;
        // Position 1637 snaps to 0 and 1638 stays; 31130 stays and 31131 snaps to 32767.
        if (end->GetLogicalPos() < kSnapLeftBelow)
            end->MoveTo(op, kLeftEdge);
        else if (end->GetLogicalPos() >= kSnapRightFrom)
            end->MoveTo(op, kRightEdge);
    }
    CLongChunkEnd* left = GetLeftEnd();
    CLongChunkEnd* right = GetRightEnd();
    // Logical positions compare only within one measure, so anchors in different measures are left
    // alone.
    if (!left || !right || !left->GetParentMeasure() || left->GetParentMeasure() != right->GetParentMeasure())
        return;
    const int leftPos = left->GetLogicalPos();
    const int rightPos = right->GetLogicalPos();
    if (rightPos > leftPos)
        return;
    // Anchors at 5000 and 3000 end at 2999 and 5001. Both positions were copied beforehand because
    // the second move needs the left anchor's old one.
    left->MoveTo(op, rightPos - 1);
    right->MoveTo(op, leftPos + 1);
}

CLongChunk* COssiaChunkData::CreatePiece(unsigned id) {
    return new COssiaChunk(id, this);
}

// --- COssiaChunk ---

COssiaChunkData* COssiaChunk::GetOssiaData() const {
    return SpanData();
}

bool COssiaChunk::IsOperationRealizable(CStaffRect*, unsigned flags, int, int extra) {
    return (flags & kSelectMode) && !(extra & 1);
}

void COssiaChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int, std::list<int>& indexes,
                                           int) {
    if (!pool || !GetOssiaData())
        return;
    const int begin = OssiaClamp(static_cast<long long>(xOffset) + GetBeginX());
    const int end = OssiaClamp(static_cast<long long>(xOffset) + GetEndX());
    const int index = pool->Take();
    if (CStaffRect* r = pool->GetAt(index)) {
        // The pitch range runs from 0x08800500 down to 0x08800300, 256 either side of the middle
        // line.
        r->Set(this, begin, COssiaChunkData::kBasePitchEx + 256, end, COssiaChunkData::kBasePitchEx - 256, begin);
        indexes.push_back(index);
    }
}

} // namespace nv
