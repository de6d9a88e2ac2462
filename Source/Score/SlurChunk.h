// Slurs: an arc between two anchors placed freely in measures, over the stems that lie between them.
// - CSlurChunkData ("slu-"): the slur itself, owned by its row's list of spanning symbols, between a left anchor
//   "slu[" and a right anchor "slu]";
// - CSlurChunk ("slu~"): one piece per measure crossed, rebuilt from the anchors and never saved. Every piece
//   computes the whole curve in its own coordinates and draws only its stretch of it.
// The stems it covers (in its voice, all four slots for voice -1) are gathered again at every rebuild and never
// saved; the links are kept both ways (CStemChunk::AssociateSlur).
#pragma once

#include "Source/Score/ArcChunk.h"
#include "Source/Score/SpanPiece.h"
#include "Source/Score/StemSpanData.h"

#include <vector>

namespace nv {

class CMidiSlur;
class CStemChunk;
class CVerticalEventChunk;

class CSlurChunkData : public CStemSpanData<CSlurChunkData, CStemChunk, CArcChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("slu-");
    static constexpr unsigned kLeftTag = MakeTag("slu[");
    static constexpr unsigned kRightTag = MakeTag("slu]");
    // A new slur: both ends at the middle line of its own staff, a frown above the notes.
    static constexpr int kNewEndHeight = 0x08800A00;
    static constexpr int kNewControlDx = 600;
    static constexpr int kNewControlDy = 375;
    // The hidden application setting that gives a new slur its extend duration, and the value used without it.
    static constexpr unsigned kExtendSetting = 1027;
    static constexpr int kDefaultExtend = 25;
    // Bit 7 of the extend byte switches extending off; bits 0..6 hold the percentage.
    static constexpr int kExtendOffBit = 0x80;
    static constexpr int kExtendValueMask = 0x7F;
    // The score view's legato command.
    static constexpr int kCommand = 16436;

    // All voices, the new-slur shape, the extend duration of the application setting; no anchors, no stems.
    explicit CSlurChunkData(unsigned id);
    // Every stem lets go of the slur; the base removes the pieces and releases both anchors.
    ~CSlurChunkData() override;

    // A new slur on m1's staff with its left anchor at (m1, pos1) and its right anchor at (m2, pos2); ids from the
    // operator (from the staff's generator for the anchors when the operator does not record). Through the
    // creation atoms when the operator records, directly otherwise. Null when a measure or an id is missing.
    // Stems and pieces come with the next CheckMeasures. The caller brackets the operation.
    static CSlurChunkData* Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2);

    // --- CScoreObject ---
    // The common part, the arc, then voice, extend byte and flag byte. End heights without any staff-relation bit
    // get the own-staff bit.
    void Load(CENFLoader& loader) override;

    // --- CLongChunkData ---
    void RecalculateSelf() override;
    // Both anchors present.
    bool IsUsefull() override;
    // One undo step "Delete legato": voice and visibility back to a new slur's, the points, both anchors and the
    // extend duration recorded, then the slur deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // -(9 x L / 16) and 3 x (9 x L / 8) / 4.
    int GetBegOffset(int lineDistance) const override;
    int GetEndOffset(int lineDistance) const override;
    // The points and the extend duration of the other slur, through undo atoms.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // A copy on staff anchored where the map says the anchors' measures were pasted, shifted by `shift`.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;
    void HighlightAssociated(bool on) override { HighlightStems(on); }
    void ReassociateMidi() override { ReassociateMidiOfStems(); }
    // The MIDI slur that plays it (made with it, deleted with it); null when the link is of another kind.
    CMidiSlur* GetCorrespondingMidiSlur() const;
    void SetCorrespondingMidiSlur(CMidiSlur* slur);

    // --- stems ---
    const std::vector<CStemChunk*>& GetStems() const { return m_Stems; }
    // The stems anew from the vertical events between the anchors; then, with stems, the right anchor moves to
    // one logical unit after the last stem.
    void ReassociateStems();
    CStemChunk* GetFirstStem() const { return m_Stems.empty() ? nullptr : m_Stems.front(); }
    CStemChunk* GetLastStem() const { return m_Stems.empty() ? nullptr : m_Stems.back(); }
    // The number of runs of consecutive stems in different vertical events.
    int GetNumVerticalEvents() const;

    // --- shape ---
    // Opening upwards: P1's dy is negative.
    bool IsSmile() const { return GetPoint(1).y < 0; }
    // P1 and P2 with their dx kept and dy = |dy| (up) or -|dy|.
    void SetDirection(CScoreOperator* op, bool up);
    void SetYPosition(CScoreOperator* op, bool left, int y);
    int GetYPosition(bool left) const { return GetPoint(left ? 0 : 3).y; }
    // Places the ends one line distance beyond the first and last stem (below or above), then OptimizeShape.
    // Nothing without stems.
    void GetPositionFromStems(CScoreOperator* op, bool below);
    // Control heights from the ends' difference: the 3/4 rule beyond one line distance, else 512 either way.
    void OptimizeShape(CScoreOperator* op);

    // --- extend duration ---
    // Extend byte = value, with bit 7 set when on is false.
    void SetExtendDurationValue(int value, bool on);
    int GetExtendDurationValue() const { return m_nExtend & kExtendValueMask; }
    // Bit 7: extending is off.
    bool IsExtendDurationOff() const { return (m_nExtend & kExtendOffBit) != 0; }
    int GetExtendByte() const { return m_nExtend; }
    // One undo step "Slur properties".
    void ChangeExtendDurationValue(CScoreOperator* op, int value, bool on);
    // Saved and loaded, read by nothing else.
    int GetFlagByte() const { return m_nFlag; }
    void SetFlagByteDirect(int flag) { m_nFlag = flag != 0 ? 1 : 0; }

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    int m_nExtend = kDefaultExtend;
    int m_nFlag = 0;
};

// One measure's piece of a slur. Selection is the slur's: one click selects the whole slur.
class CSlurChunk : public TSpanPiece<CSlurChunkData, CArcChunk> {
public:
    static constexpr unsigned kTag = MakeTag("slu~");
    // The move type of the four shape handles.
    static constexpr int kHandleMoveType = 3;

    CSlurChunk(unsigned id, CSlurChunkData* data) : TSpanPiece<CSlurChunkData, CArcChunk>(id, kTag, data) {}

    CSlurChunkData* GetSlurData() const;
    int GetBasePitchEx() const override { return 0; }
    int GetMainCommand(CStaffRect*) override { return CSlurChunkData::kCommand; }
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;

    // The whole curve in this piece's coordinates: rect is the piece's rectangle on its row. With adjust the
    // ends of a piece that continues move by the offsets and the control points stay between the ends.
    void CalculateControllPoints(CPoint out[4], const CStaffRect* rect, bool adjust) const;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
    // Handles 0 and 1 on the first piece (left end, first control point), 2 and 3 on the last.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
};

} // namespace nv
