// Tempo spans: a gradual change of the playback tempo between two anchors of one staff row, drawn as its text
// (accelerando, deceleration, ritenuto, or a text of the user's) with a dashed continuation.
// - CTempoChunkData: the vertical events covered (every voice), the base height and the begin and end values
//   (percentages of the tempo in force where the span starts);
// - CAccelerandoChunkData ("acc-", anchors "acc[" / "acc]"): the only kind, with its subtype and text;
// - CAccelerandoChunk ("acc~"): one piece per measure crossed, rebuilt from the anchors and never saved.
// The events keep the reverse links (CVerticalEventChunk::AssociateTempoSymbol).
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/SpanPiece.h"
#include "Source/Score/StemSpanData.h"

#include <vector>

namespace nv {

class CMidiAccelerando;
class CVerticalEventChunk;

class CTempoChunkData : public CLineSpanData<> {
public:
    static constexpr int kDefaultBasePosition = 0x08801000;

    // Makes its MIDI accelerando, which it owns.
    CTempoChunkData(unsigned id, unsigned tag);
    // Every event lets go of the span.
    ~CTempoChunkData() override;

    // The common part, then the base height; the kind reads the rest.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    void HighlightAssociated(bool on) override;
    // The MIDI accelerando takes the MIDI notes of every chunk of the linked events afresh.
    void ReassociateMidi() override;

    virtual int GetBeginValue() const { return m_nBeginValue; }
    virtual int GetEndValue() const { return m_nEndValue; }
    // The MIDI accelerando follows at once.
    virtual void SetBeginValue(int value);
    virtual void SetEndValue(int value);

    // --- events ---
    const std::vector<CVerticalEventChunk*>& GetVerticalEvents() const { return m_Events; }
    void AssociateVE(CVerticalEventChunk* ve);
    void DeassociateVE(CVerticalEventChunk* ve);
    void DeassociateAllVEs();
    // For an event being destroyed: it leaves the list, nothing else changes.
    void ForgetVE(CVerticalEventChunk* ve);
    // Every vertical event between the anchors, whatever its voices. Nothing without both anchors: a span that
    // lost its right end must not take the rest of the row.
    void ReassociateVEs();
    CVerticalEventChunk* GetFirstVerticalEvent() const { return m_Events.empty() ? nullptr : m_Events.front(); }
    CVerticalEventChunk* GetLastVerticalEvent() const { return m_Events.empty() ? nullptr : m_Events.back(); }
    bool IsVerticalEventListEmpty() const { return m_Events.empty(); }

    // --- MIDI ---
    // The absolute tick where the first event starts, and where the longest duration of the last event ends; 0 when
    // there is no event or its bar has no MIDI bar.
    long GetBeginMidiAbsTime() const;
    long GetEndMidiAbsTime() const;
    CMidiAccelerando* GetCorrespondingMidiAccelerando() const;
    void SetCorrespondingMidiAccelerando(CMidiAccelerando* group);

protected:
    void SetValuesDirect(int begin, int end) {
        m_nBeginValue = begin;
        m_nEndValue = end;
    }

private:
    std::vector<CVerticalEventChunk*> m_Events; // not owned, in the order they were linked
    int m_nBeginValue = 100;
    int m_nEndValue = 150;
};

class CAccelerandoChunkData : public CTempoChunkData {
public:
    static constexpr unsigned kTag = MakeTag("acc-");
    static constexpr unsigned kLeftTag = MakeTag("acc[");
    static constexpr unsigned kRightTag = MakeTag("acc]");
    // The first file version whose records hold the text of the user's.
    static constexpr unsigned short kNameVersion = 577;
    static constexpr int kAccelerandoCommand = 16527;
    static constexpr int kDecelerationCommand = 16552;
    static constexpr int kRitenutoCommand = 16526;

    // The values of the subtype from the hidden settings; any subtype other than 3, 4 and 9 becomes 3.
    explicit CAccelerandoChunkData(unsigned id, LongChunkSubType subType = lcsNone);
    // Every event lets go; the base removes the pieces and releases both anchors.
    ~CAccelerandoChunkData() override;

    // A new span on m1's staff with its anchors at (m1, pos1) and (m2, pos2); ids from the operator (from the
    // staff's generator for the anchors when the operator does not record). Begins no step of its own. Null when
    // a measure, the operator or an id is missing.
    static CAccelerandoChunkData* Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                         LongChunkSubType subType);

    // The tempo part, then subtype, begin and end value (u16 each) and the text (from 577).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    void CheckMeasures() override { RebuildBetweenAnchors(); }
    void RecalculateSelf() override { RecalculateBetweenAnchors(); }
    bool IsUsefull() override { return true; }
    void SetEnd(CLongChunkEnd* end) override { AttachEnd(end); }
    LongChunkSubType GetLongChunkSubType() const override { return m_eSubType; }
    // One undo step "Delete accelerando" / "Delete descelerando": values, height, visibility and text recorded,
    // both anchors, then the span.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    // Height, values and text of the other span, through undo atoms.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // A copy on staff anchored where the map says the anchors' measures were pasted, shifted by `shift`.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;
    void ReassociateMembers() override { ReassociateVEs(); }
    void SetUncommonNameDirect(const CString& name) override { m_strName = name; }
    CString GetUncommonName() const override { return m_strName; }

    // One undo step "Accelerando/descelerando properties".
    void ChangeBeginEndValues(CScoreOperator* op, int begin, int end);

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    LongChunkSubType m_eSubType;
    CString m_strName;
};

// Selection and removal are the span's.
class CAccelerandoChunk : public TSpanPiece<CAccelerandoChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("acc~");

    CAccelerandoChunk(unsigned id, CAccelerandoChunkData* data) : TSpanPiece(id, kTag, data) {}

    CAccelerandoChunkData* GetAccelerandoData() const;
    // Tempo spans belong to no voice.
    int GetVoice() const override { return -1; }
    int GetMainCommand(CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;
    // The text of the user's or the subtype's, then the dashes.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Begin to end (plus the end offset on the last piece), from a position below the base to two above.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
};

} // namespace nv
