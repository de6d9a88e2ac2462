// Ottava lines: the octave sign and a dashed line over a run of notes of one staff row, which sound an octave
// higher (ottava alto) or lower (any other subtype).
// - CAll8ChunkData ("al8-"): the line, between a left anchor "al8[" and a right anchor "al8]";
// - CAll8Chunk ("al8~"): one piece per measure crossed, rebuilt from the anchors and never saved.
// Its members are the plain stems of the vertical events between the anchors, in its voice; each stem counts the
// lines over it (CStemChunk::GetOctavaModifier).
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/SpanPiece.h"
#include "Source/Score/StemSpanData.h"

#include <vector>

namespace nv {

class CStemChunk;
class CVerticalEventChunk;

class CAll8ChunkData : public CStemSpanData<CAll8ChunkData, CStemChunk, CLineSpanData<>> {
public:
    static constexpr unsigned kTag = MakeTag("al8-");
    static constexpr unsigned kLeftTag = MakeTag("al8[");
    static constexpr unsigned kRightTag = MakeTag("al8]");
    // Above the staff, and below it for an ottava basso.
    static constexpr int kAbovePosition = 0x08801000;
    static constexpr int kBelowPosition = 0x087FFA00;
    static constexpr int kAltoCommand = 16546;
    static constexpr int kBassoCommand = 16547;

    // Voice -1, the height of the subtype; no anchors, no stems.
    explicit CAll8ChunkData(unsigned id, LongChunkSubType subType = lcsNone);
    ~CAll8ChunkData() override;

    // A new line on m1's staff with its anchors at (m1, pos1) and (m2, pos2); ids from the operator (from the
    // staff's generator for the anchors when the operator does not record). Begins no step of its own. Null when
    // a measure, the operator or an id is missing.
    static CAll8ChunkData* Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                  LongChunkSubType subType);

    // The common part, then subtype (u16), voice and base height, in every version.
    void Load(CENFLoader& loader) override;
    LongChunkSubType GetLongChunkSubType() const override { return m_eSubType; }
    // One undo step "Delete ottava alto" / "Delete ottava baso": voice, visibility and height back to a new
    // line's, both anchors, then the line.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Only the voice: the copy keeps the height of its subtype.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // A copy on staff anchored where the map says the anchors' measures were pasted, shifted by `shift`.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;
    void HighlightAssociated(bool on) override { HighlightStems(on); }

    bool IsAlto() const { return m_eSubType == lcsOttavaAlto; }

    // --- stems ---
    const std::vector<CStemChunk*>& GetStems() const { return m_Stems; }
    // The plain stems of the vertical events between the anchors, in the line's voice. Nothing without both
    // anchors: a line that lost its right end must not shift the rest of the row.
    void ReassociateStems();

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    LongChunkSubType m_eSubType;
};

class CAll8Chunk : public TSpanPiece<CAll8ChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("al8~");

    CAll8Chunk(unsigned id, CAll8ChunkData* data) : TSpanPiece<CAll8ChunkData>(id, kTag, data) {}

    CAll8ChunkData* GetAll8Data() const;
    int GetMainCommand(CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;
    // The sign on the first piece, the dashes on every piece.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Begin to end (plus the end offset on the last piece), one staff position either side of the base.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
};

} // namespace nv
