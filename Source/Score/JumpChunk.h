// A navigation sign (D.C., D.S., Segno, Coda, To Coda, Fine and the forms that name a target) attached to a
// barline rather than to a measure. The barline keeps its signs in order and owns them.
#pragma once

#include "Source/Score/Chunk.h"

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;
class CBarlineChunk;

// The kind of a jump sign. The playback order indexes its flag arrays by these values, 0 to rtCount - 1.
enum RepeatType : unsigned {
    rtDaCapoAlCoda = 1,
    rtDalSegnoAlCoda = 2,
    rtDaCapoAlFine = 3,
    rtDaCapoAlSegno = 4,
    rtFine = 5,
    rtSegno = 6,
    rtDalSegnoAlFine = 7,
    rtCoda = 8,
    rtToCoda = 9,
    rtRepeatLastMeasure = 10, // no sign of its own
    rtDaCapo = 11,
    rtDalSegno = 12,
    rtCount = 13,
};

class CJumpChunk : public CChunk {
public:
    static constexpr unsigned kTag = MakeTag("repe");

    // Three spaces above the top line of a five-line staff, in the vertical encoding of measure symbols.
    static constexpr int kDefaultVerticalPos = 0x08800E00;

    // Not attached to any barline, at the default height, no offset.
    CJumpChunk(unsigned id, RepeatType kind);
    // For loading: the record gives the kind.
    explicit CJumpChunk(unsigned id) : CJumpChunk(id, rtSegno) {}
    // Detaches from its barline first.
    ~CJumpChunk() override;

    // Remembers the barline and appends itself to the barline's signs.
    void InsertSelfToBarline(CBarlineChunk* barline);
    // Leaves its barline (when it has one) and clears the link; deletes itself when asked.
    void RemoveSelf(bool deleteIt);

    CBarlineChunk* GetBarline() const { return m_pBarline; }
    RepeatType GetType() const { return m_eType; }

    // Horizontal offset from the barline's x (layout units) and height (pitchEx).
    int GetOffset() const { return m_nOffset; }
    int GetVerticalPos() const { return m_nVerticalPos; }
    void SetPosDirect(int offset, int vertical) {
        m_nOffset = offset;
        m_nVerticalPos = vertical;
    }
    // Through the position atom (recorded when the operator records).
    void SetPos(CScoreOperator* op, int offset, int vertical);
    // One undo step that records the position and the visibility for undo, then deletes the sign; the answer
    // is the deletion's.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // One undo step that shows or hides the sign.
    void SetHidden(CScoreOperator* op, bool hidden);
    // One handle at the rectangle's x and the sign's height; dragging it moves the sign both ways.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    // With extra bit 0; in delete mode for the jump commands and 0; in insert mode with hidden symbols shown for
    // command 0.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // One step: a jump sign of this kind on target, hidden as this one is.
    void PasteCopyOfSelfToBarlineChunk(CBarlineChunk* target, CScoreOperator* op, CPasteAssociationsMap* map,
                                       ClipboardData* data);

    // Record: kind byte, barline id, offset, height (both signed 32-bit), hidden byte.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Load-time list 0 holds the barline's id.
    void PrepareLoadData() override;
    // The barline whose id the sign keeps (its record, or SetParentID) takes the sign into its list, unless
    // another barline took it first; the barline's own ConnectSelfTo does the same from its side.
    void ConnectSelfTo(CScoreObject* object) override;
    // The id of the barline to attach to while loading (the importer of old files sets it).
    void SetParentID(unsigned barlineId);
    // A sign that no barline took belongs to nothing: it goes (into removed first, when given).
    bool RemoveSelfIfInvalid(CScoreObjectList* removed) override;

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // The palette command of the sign's kind.
    int GetMainCommand(CStaffRect* rect) override;
    // The hit rectangle around the sign's x (the barline's x plus the offset), from one step below its height to
    // four above, into indexes. A barline laid out at a line's start keeps only Segno and Coda (and kinds without
    // text), one at a line's end all but those two.
    void CalculateRectangles(CRectManager<CStaffRect>* pool, int barlineX, std::list<int>& indexes, int lineDistance,
                             bool opensLine, bool endsLine);

private:
    CBarlineChunk* m_pBarline = nullptr; // not owned: the barline owns the sign
    RepeatType m_eType;
    int m_nVerticalPos = kDefaultVerticalPos;
    int m_nOffset = 0;
};

} // namespace nv
