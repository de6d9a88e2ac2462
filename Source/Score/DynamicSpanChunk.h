// Dynamics spans: a gradual change of loudness between two anchors of one staff row.
// - CDynamicCommonChunkData: what every kind shares (kind record, subtype, voice, base height, the stems covered);
//   its kind record names the four tags of the kind, so that the shared code holds none;
// - CRelativeDynamicChunkData: begin and end level as a per-mille of the covered notes' base velocity;
// - CHairpinChunkData ("dyn-", anchors "dyn[" / "dyn]", pieces "dyn~"): the opening or closing wedge;
// - CCrescendoChunkData ("cre-", anchors "cre[" / "cre]", pieces "cre~"): the crescendo or decrescendo text (or a
//   text of the user's) with a dashed continuation;
// - CAbsoluteDynamicChunkData: begin and end as MIDI velocities; no tag, reader or command makes one.
// Pieces are rebuilt from the anchors and never saved. The stems between the anchors, in the span's voice, are
// linked both ways (CStemChunk::AssociateDynamics).
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/SpanPiece.h"
#include "Source/Score/StemSpanData.h"

#include <vector>

namespace nv {

class CMidiCrescendo;

class CStemChunk;
class CVerticalEventChunk;

class CDynamicCommonChunkData : public CStemSpanData<CDynamicCommonChunkData, CStemChunk, CLineSpanData<>> {
public:
    // The four tags of a kind.
    class ChunkTypes {
    public:
        virtual ~ChunkTypes() = default;
        virtual unsigned GetChunkType() const = 0;
        virtual unsigned GetDataType() const = 0;
        virtual unsigned GetLeftEndType() const = 0;
        virtual unsigned GetRightEndType() const = 0;
    };

    static constexpr int kDefaultBasePosition = 0x08801000;
    // The first file version whose records hold the voice byte; older spans cover all four voices.
    static constexpr unsigned short kVoiceVersion = 524;

    // Voice -1, the default base height, no anchors, no stems.
    CDynamicCommonChunkData(unsigned id, const ChunkTypes& types, LongChunkSubType subType);
    // Every stem lets go of the span; the base removes the pieces and releases both anchors.
    ~CDynamicCommonChunkData() override;

    // A new span of the kind on m1's staff with its anchors at (m1, pos1) and (m2, pos2); ids from the operator
    // (from the staff's generator for the anchors when the operator does not record). Begins no step of its own.
    // Null when a measure, the operator or an id is missing.
    static CDynamicCommonChunkData* Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                           const ChunkTypes& types, LongChunkSubType subType);

    // --- CScoreObject ---
    // The common part, then voice (from 524), subtype and base height.
    void Load(CENFLoader& loader) override;

    // --- CLongChunkData ---
    bool IsComplete() const override { return true; }
    // Only the kind's own anchor tags are taken.
    void SetEnd(CLongChunkEnd* end) override;
    LongChunkSubType GetLongChunkSubType() const override { return m_eSubType; }
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    void HighlightAssociated(bool on) override { HighlightStems(on); }
    void ReassociateMidi() override { ReassociateMidiOfStems(); }
    // The MIDI crescendo that plays it (made with it, deleted with it); null when the link is of another kind.
    CMidiCrescendo* GetCorrespondingMidiCrescendo() const;
    void SetCorrespondingMidiCrescendo(CMidiCrescendo* crescendo);
    // The crescendo is marked whole and the staff's MIDI track recalculates.
    void RecalculateCorrespondingMidi();

    const ChunkTypes& GetTypes() const { return m_Types; }
    void SetSubTypeDirect(LongChunkSubType subType) { m_eSubType = subType; }

    // --- velocities ---
    // The base velocity of the first note of the first stem that has one; 85 without.
    int GetBaseVelocity() const;
    virtual int GetBeginVelocity() const = 0;
    virtual int GetEndVelocity() const = 0;

    // --- stems ---
    // A copy of the stem list.
    std::vector<CStemChunk*> GetStems() const { return m_Stems; }
    // The plain stems of the vertical events between the anchors, in the span's voice.
    void ReassociateStems();

protected:
    // A new piece of the kind with that id.
    virtual CLongChunk* CreateChunkFromSelf(unsigned id) = 0;
    CLongChunk* CreatePiece(unsigned id) override { return CreateChunkFromSelf(id); }
    // A level the MIDI crescendo plays: set, and the crescendo follows at once.
    void SetLevel(int& level, int value) {
        level = value;
        RecalculateCorrespondingMidi();
    }

private:
    const ChunkTypes& m_Types;
    LongChunkSubType m_eSubType;
};

// Levels in per mille of the base velocity (1000: unchanged).
class CRelativeDynamicChunkData : public CDynamicCommonChunkData {
public:
    // Files before this version hold each level as one byte, a velocity relative to 85.
    static constexpr unsigned short kPermillVersion = 586;

    // The levels of a new crescendo or decrescendo come from the application's settings (percentages).
    CRelativeDynamicChunkData(unsigned id, const ChunkTypes& types, LongChunkSubType subType);

    // The dynamics part, then the begin and end level (two bytes each, one byte before 586).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // (base x level + 500) / 1000, held to 0..127.
    int GetBeginVelocity() const override;
    int GetEndVelocity() const override;

    int GetBeginPermill() const { return m_nBeginPermill; }
    int GetEndPermill() const { return m_nEndPermill; }
    // The MIDI crescendo follows at once.
    void SetBeginPermill(int permill) { SetLevel(m_nBeginPermill, permill); }
    void SetEndPermill(int permill) { SetLevel(m_nEndPermill, permill); }
    // One undo step "Dynamics properties".
    void ChangeBeginEndPermill(CScoreOperator* op, int begin, int end);

private:
    int m_nBeginPermill = 1000;
    int m_nEndPermill = 1000;
};

class CHairpinChunkData : public CRelativeDynamicChunkData {
public:
    static constexpr unsigned kTag = MakeTag("dyn-");
    static constexpr unsigned kLeftTag = MakeTag("dyn[");
    static constexpr unsigned kRightTag = MakeTag("dyn]");
    static constexpr int kDefaultBasePosition = 0x08801300;
    static constexpr int kDefaultOpening = 512;
    // The narrowest opening a handle leaves.
    static constexpr int kMinOpening = 128;

    explicit CHairpinChunkData(unsigned id, LongChunkSubType subType = lcsNone);
    static CHairpinChunkData* Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                     LongChunkSubType subType);
    static const ChunkTypes& Types();

    // The relative part, then the opening (four bytes, every version).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // One undo step "Delete crescendo" / "Delete decrescendo": voice and visibility back to a new span's, both
    // anchors, the levels, height and opening recorded, then the span deleted.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    bool HasKindValue() const override { return true; }
    int GetKindValue() const override { return m_nOpening; }
    void SetKindValueDirect(int value) override { m_nOpening = value; }
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // A copy on staff anchored where the map says the anchors' measures were pasted, shifted by `shift`.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;

protected:
    CLongChunk* CreateChunkFromSelf(unsigned id) override;

private:
    int m_nOpening = kDefaultOpening;
};

class CCrescendoChunkData : public CRelativeDynamicChunkData {
public:
    static constexpr unsigned kTag = MakeTag("cre-");
    static constexpr unsigned kLeftTag = MakeTag("cre[");
    static constexpr unsigned kRightTag = MakeTag("cre]");
    // The first file version whose records hold the text of the user's.
    static constexpr unsigned short kNameVersion = 577;

    explicit CCrescendoChunkData(unsigned id, LongChunkSubType subType = lcsNone);
    static CCrescendoChunkData* Create(CScoreOperator* op, CMeasure* m1, int pos1, CMeasure* m2, int pos2,
                                       LongChunkSubType subType);
    static const ChunkTypes& Types();

    // The relative part, then the text of the user's (an ENF string, from 577).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // One undo step "Delete crescendo" / "Delete decrescendo".
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // A copy on staff anchored where the map says the anchors' measures were pasted, shifted by `shift`.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;
    void SetUncommonNameDirect(const CString& name) override { m_strName = name; }
    CString GetUncommonName() const override { return m_strName; }

protected:
    CLongChunk* CreateChunkFromSelf(unsigned id) override;

private:
    CString m_strName;
};

// Begin and end as MIDI velocities. No kind record of its own: it takes the crescendo text's.
class CAbsoluteDynamicChunkData : public CDynamicCommonChunkData {
public:
    CAbsoluteDynamicChunkData(unsigned id, const ChunkTypes& types, LongChunkSubType subType)
        : CDynamicCommonChunkData(id, types, subType) {}

    // The dynamics part, then the begin and the end velocity (one byte each).
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    int GetBeginVelocity() const override { return m_nBeginVelocity; }
    int GetEndVelocity() const override { return m_nEndVelocity; }
    void SetBeginVelocity(int velocity) { SetLevel(m_nBeginVelocity, velocity); }
    void SetEndVelocity(int velocity) { SetLevel(m_nEndVelocity, velocity); }
    // One undo step "Dynamics properties".
    void ChangeBeginEndVelocity(CScoreOperator* op, int begin, int end);

protected:
    CLongChunk* CreateChunkFromSelf(unsigned id) override;

private:
    int m_nBeginVelocity = 0;
    int m_nEndVelocity = 0;
};

// One measure's piece of a dynamics span; selection, voice, height and visibility are the span's. Draws as a
// crescendo text piece.
class CDynamicCommonChunk : public TSpanPiece<CDynamicCommonChunkData> {
public:
    CDynamicCommonChunk(unsigned id, unsigned tag, CDynamicCommonChunkData* data)
        : TSpanPiece<CDynamicCommonChunkData>(id, tag, data) {}

    CDynamicCommonChunkData* GetDynamicData() const;
    // 16506 for a crescendo, else 16507.
    int GetMainCommand(CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;
    // The text of the user's, or the subtype's standard text, then the dashes.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Begin to end (the end offset added on the last piece), from a position below the base to two above.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;

protected:
    // One rectangle from begin to end (plus the end offset on the last piece) between the two heights.
    void AddPieceRectangle(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance, std::list<int>& indexes,
                           long long top, long long bottom);
};

class CHarpinChunk : public CDynamicCommonChunk {
public:
    static constexpr unsigned kTag = MakeTag("dyn~");
    // Handle bits: 1 left end, 2 right end, 4 base height, 8 opening; 16 and 32 the upper and the lower arm.
    static constexpr int kHandleMoveType = 3;

    CHarpinChunk(unsigned id, CHairpinChunkData* data) : CDynamicCommonChunk(id, kTag, data) {}

    // 16505 for a decrescendo, else 16504.
    int GetMainCommand(CStaffRect* rect) override;
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Begin to end (plus the end offset on the last piece), the opening either side of the base.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
    // The point of the wedge (base height) and the two arm ends (opening) at the first and the last piece.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Bit 8 sets the opening (|y - base|, at least 128), bit 4 the height, bit 2 / bit 1 move an anchor.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
};

class CCrescendoChunk : public CDynamicCommonChunk {
public:
    static constexpr unsigned kTag = MakeTag("cre~");

    CCrescendoChunk(unsigned id, CCrescendoChunkData* data) : CDynamicCommonChunk(id, kTag, data) {}
};

} // namespace nv
