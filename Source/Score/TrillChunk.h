// Trills: the trill sign, with an optional accidental, and its wavy line over a run of notes of one staff row.
// - CTrillChunkData ("tri-"): the trill itself, owned by its row's list of spanning symbols, between a left
//   anchor "tri[" and a right anchor "tri]";
// - CTrillChunk ("tri~"): one piece per measure crossed, rebuilt from the anchors and never saved. The first piece
//   draws the sign, every piece its stretch of the wavy line.
// Its members are the plain stems of the vertical events between the anchors, in its voice (all four slots for
// voice -1); the links are kept both ways (CStemChunk::AssociateTrill).
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/SpanPiece.h"
#include "Source/Score/StemSpanData.h"

#include <vector>

namespace nv {

class CMidiTrill;
class CStemChunk;
class CVerticalEventChunk;

class CTrillChunkData : public CStemSpanData<CTrillChunkData, CStemChunk, CLineSpanData<>> {
public:
    static constexpr unsigned kTag = MakeTag("tri-");
    static constexpr unsigned kLeftTag = MakeTag("tri[");
    static constexpr unsigned kRightTag = MakeTag("tri]");
    // Where a new trill's sign and line sit: above the middle line of its own staff.
    static constexpr int kDefaultBasePosition = 0x08801000;
    // The first file versions whose records hold the accidental / the voice and the base position.
    static constexpr unsigned short kAccidentalVersion = 520;
    static constexpr unsigned short kVoiceVersion = 529;
    // The hidden application setting that gives a new trill its speed value, and the value used without it.
    static constexpr unsigned kValueSetting = 1030;
    static constexpr int kDefaultValue = 8;
    // The value answered is the low six bits of what is stored.
    static constexpr int kValueMask = 0x3F;
    // The score view's trill command, and the commands a trill piece also answers in delete and insert modes.
    static constexpr int kCommand = 16440;

    // Voice 0, the base position above the middle line, the value of the application setting, no accidental; no
    // anchors, no members.
    explicit CTrillChunkData(unsigned id);
    // Every member lets go of the trill; the base removes the pieces and releases both anchors.
    ~CTrillChunkData() override;

    // A new trill on the left measure's staff with its anchors at (leftMeasure, leftPos) and (rightMeasure,
    // rightPos); ids from the operator (from the staff's generator for the anchors when the operator does not
    // record). Null when a measure or an id is missing.
    static CTrillChunkData* Create(CScoreOperator* op, CMeasure* leftMeasure, int leftPos, CMeasure* rightMeasure,
                                   int rightPos);

    // --- CScoreObject ---
    // The common part, then voice (from 529), value, accidental (from 520) and base position (from 529).
    void Load(CENFLoader& loader) override;

    // --- CLongChunkData ---
    bool GetKindFlag() const override { return m_nAccidental != 0; }
    // One undo step "Delete trill": accidental, voice, visibility and position back to a new trill's, both
    // anchors and the value recorded, then the trill deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    // Every field, whatever the file version.
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The voice and the value of the other trill, through undo atoms.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // A new trill on staff with its anchors where the map put the measures of this one's, shifted by shift,
    // and this one's voice, value, accidental and height. Nothing when an anchor's measure was not pasted.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;
    void HighlightAssociated(bool on) override { HighlightStems(on); }
    void ReassociateMidi() override { ReassociateMidiOfStems(); }
    // The MIDI trill that plays it (made with it, deleted with it); null when the link is of another kind.
    CMidiTrill* GetCorrespondingMidiTrill() const;
    void SetCorrespondingMidiTrill(CMidiTrill* trill);

    // --- value and accidental ---
    // The low six bits of the stored value.
    int GetValue() const { return m_nValue & kValueMask; }
    // The MIDI trill plays the new speed at once.
    void SetValue(int value);
    // The value as stored and saved (a file may hold more than six bits).
    int GetStoredValue() const { return m_nValue; }
    // One undo step "Trill properties".
    void ChangeValue(CScoreOperator* op, int value);
    unsigned char GetAccidental() const { return m_nAccidental; }
    void SetAccidentalDirect(unsigned char accidental) { m_nAccidental = accidental; }
    // One undo step "Change trill accidental".
    void ChangeAccidental(CScoreOperator* op, unsigned char accidental);

    // --- members ---
    const std::vector<CStemChunk*>& GetStems() const { return m_Stems; }
    // The plain stems of the vertical events between the anchors, in the trill's voice.
    void ReassociateStems();
    using CStemSpanData::IsFirst;
    using CStemSpanData::IsLast;
    bool IsFirst(const CStemChunk* stem) const;
    bool IsLast(const CStemChunk* stem) const;

    // For a trill found by recognition: both anchors snap around the vertical event closest to the left one,
    // when one lies within a notehead's width.
    void PostRecog_SetupPosition();

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    int m_nValue = kDefaultValue;
    unsigned char m_nAccidental = 0;
};

// One measure's piece of a trill. Selection is the trill's.
class CTrillChunk : public TSpanPiece<CTrillChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("tri~");

    CTrillChunk(unsigned id, CTrillChunkData* data) : TSpanPiece<CTrillChunkData>(id, kTag, data) {}

    CTrillChunkData* GetTrillData() const;
    int GetMainCommand(CStaffRect*) override { return CTrillChunkData::kCommand; }
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // From the piece's begin to its end (and the end offset on the last piece), one staff position either side
    // of the base position.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
    // The trill's undoable accidental change.
    void ChangeAccidental(CScoreOperator* op, unsigned char accidental);
};

} // namespace nv
