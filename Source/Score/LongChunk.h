// The shared base of every spanning symbol (slurs, ties, beams, tuplets, ottava lines, trills, glissandi, pedal
// lines, long tremolos, ossias, tempo and dynamics spans):
// - CLongChunkData, the symbol itself: a score object held by its staff's list of spanning symbols and saved as
//   one record (tag: the kind's three-letter prefix and '-');
// - CLongChunkEnd, an end anchor: a measure symbol at a logical position that points back to its data (prefix
//   and '[' for the left end, ']' for the right end);
// - CLongChunk, a piece: one measure symbol per measure that the span crosses (prefix and '~'). Pieces are
//   derived from the ends and rebuilt by CheckMeasures; they are never saved.
//
// Links kept both ways at all times: an anchor's data is D exactly when D's left or right end is that anchor, and
// a data's staff is S exactly when S's list holds the data. Destroying either side of a link clears the other.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/ScoreObject.h"

#include <functional>
#include <list>
#include <utility>
#include <vector>

namespace nv {

class CLongChunk;
class CENFStaff;
class CLongChunkEnd;
class CMeasure;
class CPasteAssociationsMap;
class CScore;
class CScoreOperator;
class CStaff;
class CStaffRect;

// The sub-kind of hairpins, crescendo lines, tempo lines and ottava lines.
enum LongChunkSubType : int {
    lcsNone = 0,
    lcsCrescendo = 1,
    lcsDecrescendo = 2,
    lcsAccelerando = 3,
    lcsDeceleration = 4,
    lcsOttavaAlto = 5,
    lcsOttavaBasso = 6,
    lcsRitenuto = 9,
};

// The values read and written through GetProperty / SetPropertyDirect. A kind answers its own numbers and passes
// the others to the base.
enum LongChunkProperty : int {
    lcpKindValue = 0,      // GetKindValue / SetKindValueDirect
    lcpTieDirection = 1,   // ties
    lcpTremoloStrokes = 2, // long tremolos
};

// The tags of one kind: a three-letter prefix in the three high bytes, then one of these.
namespace longchunk {
constexpr unsigned kPrefixMask = 0xFFFFFF00u;
constexpr unsigned char kDataMark = '-';
constexpr unsigned char kLeftMark = '[';
constexpr unsigned char kRightMark = ']';
constexpr unsigned char kPieceMark = '~';
constexpr unsigned KindTag(unsigned tag, unsigned char mark) {
    return (tag & kPrefixMask) | mark;
}
// The thirteen data tags that a staff's list holds.
bool IsDataTag(unsigned tag);
// The sixteen anchor tags ('[' and ']' of the eight kinds with anchors).
bool IsAnchorTag(unsigned tag);
} // namespace longchunk

// Where a piece of a spanning symbol stood: the measure it covered, its id, and the id of the symbol that followed
// it in that measure's list (0: it was the last). Pieces are made again whenever a symbol's members come back one
// by one (undo and redo of an edit): a piece made for a measure where the symbol had one takes back that piece's id
// and place, so that the measure's record names the same pieces in the same order as before. The place is kept as
// the follower rather than as an index, because the symbol's own anchors leave and come back around the moment the
// trace is taken: an index counted without them lands one place early once they are back.
struct CLongChunkPieceTrace {
    unsigned measureId = 0;
    unsigned pieceId = 0;
    unsigned nextId = 0;
};
using CLongChunkPieceTraces = std::vector<CLongChunkPieceTrace>;

class CLongChunkData : public CScoreObject {
public:
    // The load-time id lists of a data object.
    enum LoadList { llStaff = 0, llEnds = 1, llMembers = 2, llCount = 3 };
    // Size of the common part of the record body: staff, left and right anchor ids, hidden flag.
    static constexpr int kCommonBodySize = 13;

    // No ends, no staff, not hidden, no pieces.
    CLongChunkData(unsigned id, unsigned tag) : CScoreObject(tag, id) {}
    // Removes its pieces from their measures (deleting them), releases both anchors (they stay in their measures,
    // detached) and leaves its staff's list.
    ~CLongChunkData() override;
    CLongChunkData(const CLongChunkData&) = delete;
    CLongChunkData& operator=(const CLongChunkData&) = delete;

    // --- CScoreObject ---
    // Sets the mark, then passes it to both present anchors.
    void ToCopy(bool on) override;
    // Marked when the symbol is selected, an anchor is marked, or an anchor's measure is selected as a whole;
    // then both anchors and the symbol are marked. Answers the resulting mark.
    bool SelectedToCopy() override;
    // The common part of the record (staff id, left and right anchor ids, hidden byte) into the id lists.
    void Load(CENFLoader& loader) override;
    // An anchor of this kind parked as left or right end is attached (SetEnd); the staff parked in list 0 becomes
    // the staff when that staff parks this symbol among its spanning symbols.
    void ConnectSelfTo(CScoreObject* object) override;

    // --- virtual operations of the spanning symbols ---
    virtual bool IsHidden() const { return m_bHidden; }
    virtual void SetHiddenDirect(bool hidden) { m_bHidden = hidden; }
    // Rebuilds the pieces: one per measure from the start to the end of the span.
    virtual void CheckMeasures() = 0;
    // Recomputes where each piece lies on the whole span.
    virtual void RecalculateSelf() = 0;
    // False once the symbol lost what it spans; the staff then removes it.
    virtual bool IsUsefull() = 0;
    // Attaches an anchor as left or right end by its tag.
    virtual void SetEnd(CLongChunkEnd* end) = 0;
    // Clears whichever end is that anchor, and the anchor's link back.
    virtual void RemoveEnd(CLongChunkEnd* end);
    virtual LongChunkSubType GetLongChunkSubType() const { return lcsNone; }
    // Only trills answer a flag of their own.
    virtual bool GetKindFlag() const { return false; }
    // Undoable removal of the whole symbol.
    virtual bool Remove(CScoreOperator* op, CStaffRect* rect) = 0;
    // Appends every piece.
    virtual void AddAllTemporaryChunks(CScoreObjectList* list);
    // The first / last piece; null when there is none.
    virtual CLongChunk* GetFirstMeasureAssociation() const;
    virtual CLongChunk* GetLastMeasureAssociation() const;
    // The piece is the symbol's first / last measure association.
    bool IsFirst(const CLongChunk* piece) const { return piece && GetFirstMeasureAssociation() == piece; }
    bool IsLast(const CLongChunk* piece) const { return piece && GetLastMeasureAssociation() == piece; }
    // Exactly three id lists: list 0 one entry (staff id), list 1 two entries (left and right anchor ids), list 2
    // the members' ids as they are.
    virtual void PrepareLoadData();
    // The record: header, SaveContents, end of record.
    virtual void Save(CENFSaver& saver);
    // Staff id, left and right anchor ids (0 for a missing one), hidden byte; kinds append their fields.
    virtual void SaveContents(CENFSaver& saver, bool selectedOnly);
    virtual void ValidateEnsPositions(CScoreOperator* op);
    // Kinds drawn at a height of their own.
    virtual bool HasBasePitchEx() const { return false; }
    virtual int GetBasePitchEx() const { return 0; }
    virtual void SetBasePitchExDirect(int pitchEx);
    // Undoable, inside the caller's step (COpLongChunkBasePitchEx).
    virtual void SetBasePitchExOp(CScoreOperator* op, int pitchEx);
    virtual int GetProperty(LongChunkProperty property) const;
    virtual void SetPropertyDirect(LongChunkProperty property, int value);
    virtual bool HasKindValue() const { return false; }
    virtual int GetKindValue() const { return 0; }
    virtual void SetKindValueDirect(int value);
    // Undoable: SetProperty with property 0.
    virtual void SetKindValue(CScoreOperator* op, int value);
    // -1: all voices.
    virtual int GetVoice() const { return -1; }
    virtual void SetVoiceDirect(int voice);
    // How far the drawn shape reaches before the first piece's begin / beyond the last piece's end, for a staff
    // line distance.
    virtual int GetBegOffset(int lineDistance) const;
    virtual int GetEndOffset(int lineDistance) const;
    // Undoable, inside the caller's step (COpLongChunkVoice).
    virtual void ChangeVoice(CScoreOperator* op, int voice);
    // Marks the symbol to copy once for every listed voice equal to GetVoice(), or for every entry when the
    // symbol belongs to all voices.
    virtual void ToCopyVoices(const int* voices, int count, bool on);
    // Each kind rebuilds itself on the target staff.
    virtual void PasteCopyOfSelf(CStaff* target, CScoreOperator* op, CPasteAssociationsMap* map, int first, int second);
    // Kinds copy their shape and settings through undo atoms.
    virtual void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other);
    virtual void ReassociateMembers();
    // The symbol's MIDI group takes the MIDI notes of what it spans afresh; nothing for kinds without one.
    virtual void ReassociateMidi();
    // After staves changed: a symbol whose anchors lie on two staves is removed; one whose anchors both lie on
    // another staff is rebuilt there (same kind, new ids, its parameters copied) and removed here.
    virtual void CorrectStaffAttachment(CScoreOperator* op);
    virtual void HighlightAssociated(bool on);
    virtual void SetUncommonNameDirect(const CString& name);
    virtual CString GetUncommonName() const;
    // Undoable, inside the caller's step (COpLongChunkUncommonName).
    virtual void SetUncommonName(CScoreOperator* op, const CString& name);
    bool HasUncommonName() const { return !GetUncommonName().IsEmpty(); }
    // Beams with fewer than two stems are incomplete.
    virtual bool IsComplete() const { return true; }

    // --- non-virtual ---
    // One undo step of its own ("Change chunk visibility").
    void SetHidden(CScoreOperator* op, bool hidden);
    // The staff's MIDI track recalculates everything, when the staff has one.
    void RecalculateAllMidi();
    // For the score's conversion: the kinds that play through a MIDI group made theirs with themselves, so the group
    // only takes the MIDI notes of what the symbol spans afresh and is marked for recalculation.
    void CreateCorrespondingMidi() { ReassociateMidi(); }
    // Undoable, inside the caller's step (COpLongChunkProperty).
    void SetProperty(CScoreOperator* op, LongChunkProperty property, int value);
    // Moves the symbol into the staff's list (leaving its former staff's). True.
    bool InsertSelf(CStaff* staff);
    // Removal without undo: with a list, every piece and then the symbol go into it (addresses only); the symbol
    // leaves its staff and is deleted.
    void Remove(CScoreObjectList* list);

    CLongChunkEnd* GetLeftEnd() const { return m_pLeftEnd; }
    CLongChunkEnd* GetRightEnd() const { return m_pRightEnd; }
    CStaff* GetStaff() const { return m_pStaff; }
    const std::list<CLongChunk*>& GetPieces() const { return m_Pieces; }
    // The sum of the piece lengths, at least 1, for the kinds that draw one continuous shape.
    int GetTotalLength() const { return m_nTotalLength; }
    // The score of the staff's part; null without one.
    CScore* GetScore() const;
    // A piece being destroyed leaves the piece list; one that goes with its measure leaves its trace.
    void RemoveMeasureAssociation(CLongChunk* piece);
    // The pieces the symbol has now (with their present places) and those it had in other measures, for the atom
    // that deletes the symbol; the atom that makes it again under its id hands them back.
    CLongChunkPieceTraces GetPieceTraces() const;
    void SetPieceTraces(CLongChunkPieceTraces traces) { m_PieceTraces = std::move(traces); }

    // Records built without a file record (the ENF 1.x importer).
    void SetStaffID(unsigned id);
    void SetEndsIDs(unsigned left, unsigned right);
    void AddAssociatedID(unsigned id);
    int GetNumAssociatedIDs() const;

    // A voice byte of a record picks one of the four slots of a vertical event; anything outside -1..3 is read as
    // -1 (all voices), so that a damaged file can't index past the slots.
    static int VoiceFromRecord(int stored) { return stored >= -1 && stored <= 3 ? stored : -1; }
    // Reads a signed voice byte through VoiceFromRecord.
    static int ReadVoice(CENFLoader& loader);
    // A u16 count and that many u32 ids. A count whose ids would reach past the end of the record marks the
    // stream damaged and leaves ids empty (reading nothing more), so that a damaged record can't make the reader
    // take the next record's bytes for ids. Answers whether the list was read.
    static bool LoadCountedIDs(CENFLoader& loader, IDList& ids);
    static bool LoadCountedIDs(CENFLoader& loader, CLoadIDList ids);

protected:
    // The kind's piece for a measure, with that object id, linked to this symbol.
    virtual CLongChunk* CreatePiece(unsigned id) = 0;

    // The common piece rebuild between the measures of the span's start and end (null when an end is missing):
    // pieces already in a measure of the span are kept, the missing ones are made with the staff's id generator
    // (none without one), and the rest leave their measures and are deleted.
    void RebuildPieces(CMeasure* start, CMeasure* end);
    // The common geometry: every piece covers its measure's current width, except that the first begins at
    // startX and the last ends at endX; then the lengths before and after each piece and the total length.
    void RecalculatePieces(int startX, int endX);
    // For a symbol hung between its two anchors: the pieces between the anchors' measures, its members anew
    // (ReassociateMembers), then its geometry (RecalculateSelf).
    void RebuildBetweenAnchors();
    // The pieces' geometry from the left anchor's x to the right one's; nothing unless both anchors are there.
    void RecalculateBetweenAnchors();
    // The symbol's deletion as one undo step named name (0: it joins the caller's step): detach, told whether
    // the operator records, lets go of what the symbol holds (its anchors: spanwalk::DeleteAnchors) and records
    // what a new symbol of the kind would not have, since undoing the deletion makes a new one; then the symbol
    // goes (COpLongChunkDel, directly without a recording operator). Answers true.
    bool RemoveInStep(CScoreOperator* op, unsigned name, const std::function<void(bool recording)>& detach);
    // Attaches the anchor as the end its tag names, releasing whatever that end held and whatever data the anchor
    // belonged to. An anchor of another kind, or one whose tag is no end, is refused (false).
    bool AttachEnd(CLongChunkEnd* end);

private:
    friend class CStaff; // keeps m_pStaff in step with its list

    CLongChunkEnd* m_pLeftEnd = nullptr;  // not owned
    CLongChunkEnd* m_pRightEnd = nullptr; // not owned
    CStaff* m_pStaff = nullptr;           // not owned: the staff owns the symbol
    bool m_bHidden = false;
    std::list<CLongChunk*> m_Pieces; // owned (through their measures), in measure order
    int m_nTotalLength = 1;
    CLongChunkPieceTraces m_PieceTraces; // pieces the symbol had in measures it no longer covers
};

class CLongChunkEnd : public CMeasureChunk {
public:
    // The load-time list of the data id (after the measure-symbol lists).
    static constexpr int kDataList = 1;

    // Detached: no measure, no data.
    CLongChunkEnd(unsigned id, unsigned tag) : CMeasureChunk(id, tag) {}
    // Still attached: the data lets go of it first.
    ~CLongChunkEnd() override;
    CLongChunkEnd(const CLongChunkEnd&) = delete;
    CLongChunkEnd& operator=(const CLongChunkEnd&) = delete;

    // Sets its own mark, and the data's when that differs (which marks both anchors).
    void ToCopy(bool on) override;
    // The measure-symbol part, then the data id.
    void Load(CENFLoader& loader) override;
    // The data parked in list 1 attaches this anchor (when it accepts it); otherwise the measure-symbol rule.
    void ConnectSelfTo(CScoreObject* object) override;
    // An anchor draws nothing.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Removes the whole symbol (the data's undoable Remove); nothing when detached.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    int GetVoice() const override;
    // The measure-symbol lists with list 1 holding exactly one entry (the data id).
    void PrepareLoadData() override;
    // The measure-symbol part, then the data id (0 when detached).
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // An anchor can't be clicked: no hit rectangle.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    bool IsLongChunkEnd() const override { return true; }
    // An anchor stands for no palette command.
    int GetMainCommand(CStaffRect* rect) override;
    // Marks the anchor to copy once for every listed voice equal to the data's voice (-1 matches nothing).
    virtual void ToCopyVoices(const int* voices, int count, bool on);

    CLongChunkData* GetData() const { return m_pData; }
    bool IsLeftEnd() const;
    bool IsRightEnd() const;
    // The data id for records built without a file record.
    void SetLongChunkDataID(unsigned id);
    // Moves the anchor to pos (logical units of its measure) on the staff row, into the previous or next
    // measure of the line when pos leaves its measure, keeping the two anchors in order.
    void Move(CENFStaff* row, int pos, CScoreOperator* op);
    // The same from an x along the row; the symbol's pieces are then rebuilt.
    void MoveToScreenPos(int x, CENFStaff* row, CScoreOperator* op);

protected:
    // For anchors that a data holds in a list of its own rather than as an end (pedal steps): the link back.
    void SetDataLink(CLongChunkData* data) { m_pData = data; }

private:
    friend class CLongChunkData; // keeps m_pData in step with the data's ends

    CLongChunkData* m_pData = nullptr; // not owned
};

class CLongChunk : public CMeasureChunk {
public:
    // The position a piece sits at in its measure's list.
    static constexpr int kPiecePosition = 0x7FFF;

    // Linked to its data, not yet in a measure.
    CLongChunk(unsigned id, unsigned tag, CLongChunkData* data);
    // Leaves its data's piece list.
    ~CLongChunk() override;
    CLongChunk(const CLongChunk&) = delete;
    CLongChunk& operator=(const CLongChunk&) = delete;

    bool IsHidden() const override;
    void SetHiddenDirect(bool hidden) override;
    // The data's voice changes.
    void ChangeVoice(CScoreOperator* op, int voice) override;
    // Pieces are rebuilt, never read or written.
    void Load(CENFLoader& loader) override;
    void Save(CENFSaver& saver, bool selectedOnly) override;
    void SaveSubChunks(CENFSaver& saver, bool selectedOnly) override;
    unsigned GetImportantID() const override;
    bool IsLongChunk() const override { return true; }

    // A first piece gets a handle at its left end, a last piece one at its right end.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // Handles 5 and 6 set the height; bit 2 moves the right anchor, bit 1 the left one.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;

    virtual CLongChunkData* GetLongChunkData() const { return m_pData; }
    virtual bool IsFirst() const;
    virtual bool IsLast() const;
    virtual int GetBasePitchEx() const;
    virtual CLongChunkData* GetData() const { return GetLongChunkData(); }

    // Next length plus the data's end offset unless this is the last piece.
    int GetNextLengthWithOffset(int lineDistance) const;
    // Prev length minus the data's begin offset unless this is the first piece.
    int GetPrevLengthWithOffset(int lineDistance) const;
    // The data's begin offset for the first piece, else 0.
    int GetBegOffset(int lineDistance) const;
    // The data's end offset for the last piece, else 0.
    int GetEndOffset(int lineDistance) const;
    CScore* GetScore() const;
    void HighlightAssociated(bool on);

    // The covered stretch inside the measure, layout units from its left edge.
    int GetBeginX() const { return m_nBeginX; }
    int GetEndX() const { return m_nEndX; }
    // Sums of the lengths of the pieces before and after this one.
    int GetPrevLength() const { return m_nPrevLength; }
    int GetNextLength() const { return m_nNextLength; }
    void SetGeometry(int beginX, int endX) {
        m_nBeginX = beginX;
        m_nEndX = endX;
    }
    void SetLengths(int prev, int next) {
        m_nPrevLength = prev;
        m_nNextLength = next;
    }

private:
    friend class CLongChunkData; // lets a data that goes first unlink its pieces

    int m_nBeginX = 0;
    int m_nEndX = 0;
    int m_nPrevLength = 0;
    int m_nNextLength = 0;
    CLongChunkData* m_pData; // not owned
};

} // namespace nv
