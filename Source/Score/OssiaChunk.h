// Ossia spans: the stretch of an ossia row (a small staff right above or below a normal row) that is shown.
// - COssiaChunkData ("oss-"): the span, between a left anchor "oss[" and a right anchor "oss]" on the ossia row;
// - COssiaChunk ("oss~"): one piece per measure crossed, rebuilt from the anchors and never saved.
// A span draws nothing itself: its pieces' rectangles are the zones in which the row draws the ossia staff, and
// the row shows exactly the measures that hold a piece (CStaff::ManageOssiaStaff).
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/SpanPiece.h"

namespace nv {

class COssiaChunkData : public CLongChunkData {
public:
    static constexpr unsigned kTag = MakeTag("oss-");
    static constexpr unsigned kLeftTag = MakeTag("oss[");
    static constexpr unsigned kRightTag = MakeTag("oss]");
    // The staff's middle line: an ossia has no height of its own.
    static constexpr int kBasePitchEx = 0x08800400;
    // The logical positions of a measure's edges, and how close to them an anchor snaps onto them.
    static constexpr int kLeftEdge = 0;
    static constexpr int kRightEdge = 32767;
    static constexpr int kSnapLeftBelow = 1638;
    static constexpr int kSnapRightFrom = 31131;

    // No anchors, no pieces.
    explicit COssiaChunkData(unsigned id) : CLongChunkData(id, kTag) {}

    // A new span on m1's staff with its anchors at (m1, pos1) and (m2, pos2); ids from the operator (from the
    // staff's generator for the anchors when the operator does not record). Begins no step of its own. Null when
    // a measure, the operator or an id is missing.
    static COssiaChunkData* Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2);

    // The record is the common part alone (the base's Load and SaveContents).
    void CheckMeasures() override { RebuildBetweenAnchors(); }
    // Every piece covers its measure, except that the first begins at the left anchor unless that stands at the
    // measure's left edge, and the last ends at the right anchor unless that stands at the right edge.
    void RecalculateSelf() override;
    bool IsUsefull() override { return true; }
    void SetEnd(CLongChunkEnd* end) override { AttachEnd(end); }
    // Both anchors, then the span (an operation of no name of its own: it joins the caller's step).
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    // After an anchor moved: an anchor near an edge of its measure snaps onto it, and two anchors of one measure
    // that met or crossed are put back in order around where they met.
    void ValidateEnsPositions(CScoreOperator* op) override;
    bool HasBasePitchEx() const override { return true; }
    int GetBasePitchEx() const override { return kBasePitchEx; }
    // The height is fixed.
    void SetBasePitchExDirect(int) override {}
    void SetBasePitchExOp(CScoreOperator*, int) override {}
    // Nothing of its own to copy.
    void CopyParametersFrom(CScoreOperator*, CLongChunkData*) override {}
    // A new span on staff with its anchors where the map put the measures of this one's, shifted by shift.
    // Nothing when an anchor's measure was not pasted.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;

protected:
    CLongChunk* CreatePiece(unsigned id) override;
};

class COssiaChunk : public TSpanPiece<COssiaChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("oss~");

    COssiaChunk(unsigned id, COssiaChunkData* data) : TSpanPiece<COssiaChunkData>(id, kTag, data) {}

    COssiaChunkData* GetOssiaData() const;
    int GetBasePitchEx() const override { return COssiaChunkData::kBasePitchEx; }
    // No palette command stands for an ossia piece.
    int GetMainCommand(CStaffRect*) override { return 0; }
    // Picked only by the selection tool, and not in the hidden-symbols pass.
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;
    // The row draws the ossia staff in the piece's zone; the piece itself draws nothing.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    // Begin to end, one step either side of the middle line: the zone the row shows.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
};

} // namespace nv
