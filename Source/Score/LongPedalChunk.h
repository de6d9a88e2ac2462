// Pedal lines: the bracket that shows how long the sustain pedal is held, with notches where it is changed.
// - CLongPedalChunkData ("ped-"): the line, without end anchors: it runs from its first to its last step;
// - CLongPedalStepChunk ("ped^"): a step, a measure symbol that points to its line and stands for sustain-pedal
//   controller events at its time (the first step presses, the last releases, each one between re-presses);
// - CLongPedalChunk ("ped~"): one piece per measure crossed, rebuilt from the steps and never saved;
// - CLongPedalStepVisitingChunk ("lpv~"): a hidden copy of a step on each other staff of its grand staff, so
//   that those staves sound the same pedal; rebuilt from the steps, never saved, drawn or hit.
// A line keeps its steps sorted by bar, then by logical position; equal places keep their order of insertion.
#pragma once

#include "Source/Score/LongChunk.h"
#include "Source/Score/MidiChunk.h"
#include "Source/Score/SpanPiece.h"

#include <vector>

namespace nv {

class CLongPedalChunk;
class CLongPedalStepChunk;
class CLongPedalStepVisitingChunk;

class CLongPedalChunkData : public CLongChunkData {
public:
    static constexpr unsigned kTag = MakeTag("ped-");
    // Kind 7 draws a plain bracket, kind 8 one with a notch at every pedal change.
    static constexpr LongChunkSubType kBracketKind = static_cast<LongChunkSubType>(7);
    static constexpr LongChunkSubType kNotchedKind = static_cast<LongChunkSubType>(8);
    // Sixteen staff positions below the reference pitch, and hooks nine positions high.
    static constexpr int kDefaultBasePitchEx = 0x087FF000;
    static constexpr int kDefaultBracketHeight = 2304;
    static constexpr int kBracketCommand = 16535;
    static constexpr int kNotchedCommand = 16534;

    explicit CLongPedalChunkData(unsigned id, LongChunkSubType subType = lcsNone);
    // Deletes the steps still attached from their measures, so that no step is left without a line (it would
    // be written pointing at no line); the base removes the pieces.
    ~CLongPedalChunkData() override;

    // A new line on m1's staff with a step at (m1, pos1) and one at (m2, pos2), through the operator (applied at
    // once when it does not record). Begins no undo step of its own. Null when a measure, the operator or an id is
    // missing.
    static CLongPedalChunkData* CreateLongPedal(CScoreOperator* op, LongChunkSubType kind, CMeasure* m1, int pos1,
                                                CMeasure* m2, int pos2);

    // The common part, then subtype (u16), base height, bracket height (i32 each) and the counted step ids.
    // A step count whose ids would reach past the record marks the record damaged.
    void Load(CENFLoader& loader) override;
    // A "ped^" named among the step ids joins the steps (in the order of the ids); the rest goes to the base.
    void ConnectSelfTo(CScoreObject* object) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Pieces from the first step's measure to the last step's; then RecalculateSelf.
    void CheckMeasures() override;
    // Geometry between the first and last step's x, then the steps handed to their pieces.
    void RecalculateSelf() override;
    bool IsUsefull() override { return m_Steps.size() > 1; }
    // A line has no end anchors.
    void SetEnd(CLongChunkEnd*) override {}
    // For a step being destroyed: it leaves the steps, nothing else changes.
    void RemoveEnd(CLongChunkEnd* end) override;
    LongChunkSubType GetLongChunkSubType() const override { return m_eSubType; }
    // One undo step "Delete pedal": heights recorded, every step removed, then the line.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    using CLongChunkData::Remove;
    bool HasBasePitchEx() const override { return true; }
    int GetBasePitchEx() const override { return m_nBasePitchEx; }
    void SetBasePitchExDirect(int pitchEx) override { m_nBasePitchEx = pitchEx; }
    bool HasKindValue() const override { return true; }
    // The bracket height.
    int GetKindValue() const override { return m_nBracketHeight; }
    void SetKindValueDirect(int value) override { m_nBracketHeight = value; }
    int GetProperty(LongChunkProperty property) const override;
    void SetPropertyDirect(LongChunkProperty property, int value) override;
    // The base and bracket heights, through undo atoms.
    void CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) override;
    // Marked with every step when the line is selected.
    bool SelectedToCopy() override;
    void ToCopy(bool on) override;
    // A new line of this kind on staff with this one's heights and a step wherever the map put the measure of
    // each step, shifted by shift. Nothing unless at least two steps can be placed.
    void PasteCopyOfSelf(CStaff* staff, CScoreOperator* op, CPasteAssociationsMap* map, int unused, int shift) override;

    // --- steps ---
    const std::vector<CLongPedalStepChunk*>& GetSteps() const { return m_Steps; }
    CLongPedalStepChunk* GetBegin() const { return m_Steps.empty() ? nullptr : m_Steps.front(); }
    CLongPedalStepChunk* GetEnd() const { return m_Steps.empty() ? nullptr : m_Steps.back(); }
    // Undoable through the operator (applied at once when it does not record).
    void Associate(CScoreOperator* op, CLongPedalStepChunk* step);
    void Deassociate(CScoreOperator* op, CLongPedalStepChunk* step);
    // Appends the step (leaving any other line), sorts, and links the step back.
    void AssociateDirect(CLongPedalStepChunk* step);
    // Unlinks the step, then drops it from the steps.
    void DeassociateDirect(CLongPedalStepChunk* step);
    // By bar, then by logical position; steps outside a bar go last. Stable.
    void SortSteps();
    // Each piece gets the sorted steps of its measure.
    void ReassociateSteps();

protected:
    CLongChunk* CreatePiece(unsigned id) override;

private:
    // Every step but the changed one makes its events anew.
    void RemakeOtherStepsEvents(CLongPedalStepChunk* changed);
    // The step's place among the loaded step ids; -1 when it is not named.
    int LoadedIndexOf(unsigned id) const;

    std::vector<CLongPedalStepChunk*> m_Steps; // not owned: they belong to their measures
    LongChunkSubType m_eSubType;
    int m_nBasePitchEx = kDefaultBasePitchEx;
    int m_nBracketHeight = kDefaultBracketHeight;
};

// Selection is the line's.
class CLongPedalChunk : public TSpanPiece<CLongPedalChunkData> {
public:
    static constexpr unsigned kTag = MakeTag("ped~");

    CLongPedalChunk(unsigned id, CLongPedalChunkData* data) : TSpanPiece(id, kTag, data) {}

    CLongPedalChunkData* GetPedalData() const;
    // The line's steps that lie in this piece's measure, in line order.
    const std::vector<CLongPedalStepChunk*>& GetSteps() const { return m_Steps; }
    void SetSteps(std::vector<CLongPedalStepChunk*> steps) { m_Steps = std::move(steps); }
    void ForgetStep(const CLongPedalStepChunk* step);

    // The whole line goes; reports success whatever that answers.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // 16535 for the plain bracket, 16534 for the notched one.
    int GetMainCommand(CStaffRect* rect) override;
    bool IsOperationRealizable(CStaffRect* rect, unsigned flags, int command, int extra) override;
    // The bracket over the piece; a notched line also gets a notch at each of its middle steps here.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // Begin to end, from the base to the top of the hooks.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int lineDistance,
                                  std::list<int>& indexes, int flags) override;
    // The x of each middle step inside the piece, from the piece's left edge.
    std::vector<int> NotchOffsets() const;
    // The handles of the piece's steps, in line coordinates: an end step gets one at the base (3) and one at the
    // top of its hook (5), a middle step one halfway up (1). Each handle belongs to its step.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;

private:
    std::vector<CLongPedalStepChunk*> m_Steps; // not owned
};

class CLongPedalStepChunk : public CLongChunkEnd, public IControlChange {
public:
    static constexpr unsigned kTag = MakeTag("ped^");
    static constexpr int kSustainController = 64;

    // Handle point numbers: bit 1 moves the step, bit 2 sets the line's base, bit 4 the top of its hooks.
    static constexpr int kMoveHandle = 1;
    static constexpr int kBaseHandle = 2;
    static constexpr int kTopHandle = 4;
    static constexpr int kEndHandleMoveType = 3;
    static constexpr int kMiddleHandleMoveType = 2;

    explicit CLongPedalStepChunk(unsigned id) : CLongChunkEnd(id, kTag) {}
    // Still attached: the line lets go of it first. Its visiting copies go with it.
    ~CLongPedalStepChunk() override;

    // A new step in m at pos, joined to line, through the operator. Null when something is missing.
    static CLongPedalStepChunk* Create(CScoreOperator* op, CMeasure* m, int pos, CLongPedalChunkData* line);

    CLongPedalChunkData* GetPedal() const;
    // Records the line (the line's own lists are the caller's).
    void SetPedal(CLongPedalChunkData* line);
    bool IsFirst() const;
    bool IsLast() const;

    // The line named by the record's data id takes the step when it lists the step among its steps.
    void ConnectSelfTo(CScoreObject* object) override;
    // Leaves its line (undoable), then the ordinary removal of a measure symbol.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // Handle bit 2 sets the line's base to y, bit 4 the bracket height to y above the (new) base, bit 1 moves
    // the step to x along the row.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;

    // --- visiting copies on the other staves of the grand staff ---
    // The ordinary insertion / position change, then the copies are brought in line.
    bool InsertSelfToMeasure(CMeasure* m) override;
    void SetLogicalPos(int pos) override;
    // After loading the staves and their grand-staff groups are all known: the copies are made then.
    void OnFinishLoading() override;
    // Copies that left the step's grand-staff group or bar go, the others take its position, and staves of the
    // group without one get one (none where the staff has no measure in the step's bar).
    void VerifyVisiting();
    const std::vector<CLongPedalStepVisitingChunk*>& GetVisiting() const { return m_Visiting; }
    CLongPedalStepVisitingChunk* GetVisitingForStaff(const CStaff* staff) const;
    // A copy that goes leaves the list.
    void ForgetVisiting(CLongPedalStepVisitingChunk* copy);

    // --- IControlChange: the sustain-pedal events of the step's role in its line ---
    int GetEventCount() override;
    int GetControllerVoice(int index) override;
    int GetControllerNumber(int) override { return kSustainController; }
    int GetValue(int index) override;
    // The values follow from the step's place in the line.
    void OpSetValue(CScoreOperator*, int, int) override {}
    unsigned GetMidiTimePos(int) override { return GetTimePosFromPosition(); }
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) override;

private:
    void RemoveIncorrectVisiting();
    void FixVisitingPositions();
    void CreateMissingVisiting();
    void CreateVisitingForStaff(CStaff* staff);

    std::vector<CLongPedalStepVisitingChunk*> m_Visiting; // owned through their measures
};

// The copy a step keeps in the same bar of another staff of its grand staff: its controller events are the
// step's, so that the other staff's track holds the same pedal.
class CLongPedalStepVisitingChunk : public CMeasureChunk, public IControlChange {
public:
    static constexpr unsigned kTag = kLongPedalVisitTag;

    explicit CLongPedalStepVisitingChunk(unsigned id) : CMeasureChunk(id, kTag) {}
    // Leaves its step's list.
    ~CLongPedalStepVisitingChunk() override;

    CLongPedalStepChunk* GetStep() const { return m_pStep; }
    void SetStep(CLongPedalStepChunk* step) { m_pStep = step; }

    // Never saved, drawn, hit or edited.
    void Save(CENFSaver&, bool) override {}
    void SaveSubChunks(CENFSaver&, bool) override {}
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    void CalculateChunkRectangles(CRectManager<CStaffRect>*, int, int, std::list<int>&, int) override {}
    int GetMainCommand(CStaffRect*) override { return 0; }

    // --- IControlChange: the step's events; none without a step ---
    int GetEventCount() override;
    int GetControllerVoice(int index) override;
    int GetControllerNumber(int index) override;
    int GetValue(int index) override;
    void OpSetValue(CScoreOperator* op, int index, int value) override;
    unsigned GetMidiTimePos(int index) override;
    void OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) override;

private:
    CLongPedalStepChunk* m_pStep = nullptr; // not owned
};

} // namespace nv
