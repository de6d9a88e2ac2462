// The bases of every symbol that lives in a measure's chunk list.
//
// Units used by all of them:
// - logical position: the horizontal place inside the measure in 1/32768 of its inside width (0 its start,
//   32768 its end; values outside mean the begin zone or beyond the end);
// - pitchEx: the vertical place, (staff pitch << 8) | fraction of a step in 1/255. Bits 8-23 hold the step
//   (0x8000 the bottom line, one unit per line or space), bits 24-29 the staff relation: 0x01000000 the staff
//   below, 0x20000000 the staff above, 0x08000000 this staff (a value with none of them also means this staff).
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/Chunk.h"

#include <list>

namespace nv {

class CMeasure;
class CPasteAssociationsMap;
class CStaff;
class IPropertiesOwner;
class CScoreOperator;
class ClipboardData;

namespace pitchex {
constexpr int kRelationMask = 0x2F000000;
constexpr int kThisStaff = 0x08000000;
constexpr int kStaffBelow = 0x01000000;
constexpr int kStaffAbove = 0x20000000;
constexpr int kStep = 256; // one staff step
// The vertical reach of a clef's or a signature's hit rectangle: one step below the bottom line to one step
// above the top line of a five-line staff, on the own staff.
constexpr int kFiveLineRectBottom = 0x087FFF00;
constexpr int kFiveLineRectTop = 0x08800900;
} // namespace pitchex

class CMeasureChunk : public CChunk {
public:
    // Detached: no measure, position 0.
    CMeasureChunk(unsigned id, unsigned tag) : CChunk(tag, id) {}

    // Record: the parent measure's id (0 without one) and the signed logical position.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // The measure whose id was parked at load time becomes the parent; the loader inserts the symbol into it.
    void ConnectSelfTo(CScoreObject* object) override;
    // The three load-time lists, the first holding exactly one entry: the parent measure's id.
    void PrepareLoadData() override;
    bool HasMeasurePosition() const override { return true; }

    // The pieces of spanning symbols.
    virtual bool IsLongChunk() const { return false; }
    // The rebuilt pieces of accelerandos, crescendos, hairpins, glissandi, ossias, pedal lines, slurs, tremolos
    // and trills.
    virtual bool IsDynaChunk() const;
    virtual void UnhighlightAll() { Unhighlight(); }
    // The custom text of dynamics, tempo words and expressions; other symbols have none.
    virtual void SetUncommonNameDirect(const CString& name);
    virtual CString GetUncommonName() const;
    // Joins measure m: false, doing nothing, when m is already the parent; otherwise the symbol leaves a previous
    // parent (without being deleted), the parent becomes m, the measure's InsertChunk takes the symbol, and the
    // answer is true. (The measure asks the symbol first; the
    // parent test ends the mutual calls, so either side may start.)
    virtual bool InsertSelfToMeasure(CMeasure* m);
    // Leaves measure m: false when m is not the parent (or there is none); otherwise the parent is cleared and
    // the measure's RemoveChunk takes the symbol out (into removed when given, deleted with destroy); true.
    virtual bool RemoveSelfFromMeasure(CMeasure* m, bool destroy, CScoreObjectList* removed);
    virtual void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                          std::list<int>& indexes, int flags) = 0;
    // Whether the symbol may stand at pos; when not, *allowed receives the nearest position it may take.
    virtual bool CanBeMovedTo(int pos, int* allowed);
    virtual int GetPitchEx() const { return 0; }
    virtual void SetPitchEx(CScoreOperator* op, int pitchEx);
    virtual void SetLogicalPos(int pos) { m_nLogicalPos = pos; }
    virtual void PostRecogRecalculation();
    virtual bool HasSelected(unsigned tag);
    virtual void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                                 int posOffset);
    // The parent measure's document settings; null without a measure.
    virtual IPropertiesOwner* GetDocProperties() const;

    int GetLogicalPos() const { return m_nLogicalPos; }
    // Where the symbol stands in its measure as laid out (layout units from the measure's left edge): the begin
    // zone plus its logical share of the inside width; 0 without a measure.
    int GetCurrentPos() const;
    CMeasure* GetParentMeasure() const { return m_pParentMeasure; }
    // The parent measure's staff row; null without a measure.
    CStaff* GetStaff() const;
    // The index of the parent measure's bar in its part in the high 32 bits, ORed with the logical position
    // sign-extended: orders symbols across bars. Requires a parent measure in a bar.
    long long GetFullLogicalPos() const;

    // The score time of the symbol's place, interpolated between the vertical events before and after it (the
    // measure's start and end without them); 0 without a measure or when the two don't follow each other.
    unsigned GetTimePosFromPosition() const;
    // Undoable moves: to another logical position (the move atom when op records, else at once), into another
    // measure (ChangeMeasure alone, nothing when m is the parent) and both.
    void MoveTo(CScoreOperator* op, int pos);
    void MoveTo(CScoreOperator* op, CMeasure* m, int pos);
    void ChangeMeasure(CScoreOperator* op, CMeasure* m);
    // One undo step that shows or hides the symbol.
    void SetHidden(CScoreOperator* op, bool hidden);
    // The free-text name through its atom (at once without a recording operator).
    void SetUncommonName(CScoreOperator* op, const CString& name);
    // Made visible first (its own step), then deleted, so that undo brings it back as it was.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // Brings both symbols to one logical position where both may stand: this one to other's, else both to
    // what this one proposes, else both to what other proposes; false, moving nothing, when none fits.
    bool LevelWith(CScoreOperator* op, CMeasureChunk* other);
    // A drag of the handle of kind 1 moves the symbol to the x (held to the measure, and to where it may stand);
    // kind 8, the lyric base line, sets the lyric base position of the line's first measure.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;

    // The parent measure's id parked while loading; SetParentID prepares the id lists first when needed.
    void SetParentID(unsigned id);
    unsigned GetParentID_Load() const;

private:
    CMeasure* m_pParentMeasure = nullptr; // not owned
    int m_nLogicalPos = 0;
};

// A measure symbol with one stored vertical position and one drag handle.
class CMeasureSimplePosChunk : public CMeasureChunk {
public:
    // The version from which the record carries the hidden flag.
    static constexpr unsigned short kHiddenFlagVersion = 582;
    // The handle that drags the symbol.
    static constexpr int kHandleMoveType = 3;
    static constexpr int kHandlePoint = 7;

    CMeasureSimplePosChunk(unsigned id, unsigned tag, int basePitchEx)
        : CMeasureChunk(id, tag), m_nBasePitchEx(basePitchEx) {}

    // Record: the measure-symbol part, the signed base pitchEx, then (from version 582) the hidden flag.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // One handle at the rectangle's anchor and the base pitchEx.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    int GetPitchEx() const override { return m_nBasePitchEx; }

    int GetBasePitchEx() const { return m_nBasePitchEx; }
    void SetBasePitchExDirect(int pitchEx) { m_nBasePitchEx = pitchEx; }
    // Through the height atom (at once without a recording operator).
    void SetBasePitchEx(CScoreOperator* op, int pitchEx);
    // The height and the visibility are recorded first, then the measure symbol's removal.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // The base pitchEx through its atom.
    void SetPitchEx(CScoreOperator* op, int pitchEx) override { SetBasePitchEx(op, pitchEx); }
    // Dragging the handle (kind 7) sets the height and the position; past either end of the measure the symbol
    // goes one bar further (unless the measure opens or closes the page line).
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;

private:
    int m_nBasePitchEx;
};

// A small symbol known by its tag and a subtype: breath marks, dynamics, expressions, tempo words, pedal marks.
class CSimpleMeasureChunk : public CMeasureSimplePosChunk {
public:
    CSimpleMeasureChunk(unsigned id, unsigned tag, int basePitchEx) : CMeasureSimplePosChunk(id, tag, basePitchEx) {}

    // Record: the simple-position part, then the subtype as 16 bits.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Recomputes what the symbol derives from its text or type (CheckLen).
    void OnFinishLoading() override;
    bool IsSimpleMeasureChunk() const override { return true; }

    // Staff steps that the hit rectangle reaches above and below the base pitchEx.
    virtual int GetHeightAbove() const { return 1; }
    virtual int GetHeightBelow() const { return 1; }
    // Recomputes the width factor (and what else the class derives from its text or type).
    virtual void CheckLen() = 0;
    // One rectangle from half a unit left of the symbol's x to width factor units right of it, the heights
    // above and below around the base pitchEx.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    // One undo step: the base pitchEx is recorded (so that undo of the deletion, which re-creates the symbol
    // with its class's defaults, gives it back), then the symbol is deleted. Answers whether it was.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // A new symbol of this tag and subtype at the offset position of target, at this one's height.
    void PasteCopyOfSelf(CMeasure* target, CScoreOperator* op, CPasteAssociationsMap* map, ClipboardData* clip,
                         int posOffset) override;

    // A new symbol of the tag's class with an id from the operator, inserted at pos of the measure (recorded
    // when the operator records); null when none was made.
    static CSimpleMeasureChunk* Create(CScoreOperator* op, CMeasure* measure, unsigned tag, int subType, int pos);

    int GetSubType() const { return m_nSubType; }
    int GetWidthFactor() const { return m_nWidthFactor; }

protected:
    // The hit rectangle reaches unit x width factor to the right of the symbol's x.
    int m_nWidthFactor = 2;
    // The kind of dynamic, pedal mark, tempo word and the like; 16 bits in the file.
    int m_nSubType = 0;
};

} // namespace nv
