// A rest in one stem slot of a vertical event: what it shares with stems is the duration base; it adds its
// vertical position, which may put it on the staff above or below.
#pragma once

#include "Source/Score/DurationChunk.h"
#include "Source/Score/NoteChunk.h"

namespace nv {

class ClipboardData;
class CPasteAssociationsMap;

class CRestChunk final : public CDurationChunk {
public:
    static constexpr unsigned kTag = MakeTag("rest");
    // Staff pitch of the middle line of the rest's own staff.
    static constexpr int kDefaultBasePitch = 0x88004;

    // A quarter rest without dots, as the record factory makes it.
    explicit CRestChunk(unsigned id) : CRestChunk(id, ENF_DURATION_QUARTER, 0) {}
    CRestChunk(unsigned id, ENF_DURATION duration, int dots);

    // A new rest of that note value with a new id from the operator, in the slot of the event (-1: the first
    // free one), through the stem-insertion atom when the operator records; null when the event refuses it.
    static CRestChunk* Create(CScoreOperator* op, CVerticalEventChunk* event, int slot, ENF_DURATION duration);

    // Record: the duration part, then the staff pitch as 32 bits.
    void Load(CENFLoader& loader) override;
    void SaveContents(CENFSaver& saver, bool selectedOnly) override;
    // Rests are drawn by the score drawing context, which page layout brings.
    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // The fermata in the area above or below (flags 0x200, 0x400), else the rest command of the note value.
    int GetMainCommand(CStaffRect* rect) override;
    // Double dot for exactly two dots, dot for any other count, else 0.
    int GetSubCommand1(CStaffRect* rect) override;
    bool CanHoldNotes() const override { return false; }
    // The rest's rectangle by its value and the areas above and below for a fermata.
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int parentIndex, int lineDistance, int xOffset,
                                  std::list<int>& indexes, int flags) override;

    // The rest commands of another note value, dots, fermata and tuplets in the insert tool; the rest itself,
    // its dots and its fermata in the delete tool.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    // A rest of this value with its dots, priority, fermata and height in the slot.
    void PasteCopyOfSelfToVerticalEventChunk(CVerticalEventChunk* target, int slot, CScoreOperator* op,
                                             CPasteAssociationsMap* map, ClipboardData* data) override;

    int GetBasePitch() const { return m_nBasePitch; }
    // Stores the position; the vertical event places its chunks anew.
    void SetBasePitchDirect(int staffPitch);
    // Through the position atom when the operator records, else at once.
    void SetBasePitch(CScoreOperator* op, int staffPitch);
    // Moves the rest by steps; a rest keeps its staff (staffDelta is not used).
    void MassPitchChange(CScoreOperator* op, int steps, int staffDelta);

    // Removing the rest through its fermata area (flag 0x200 or 0x400) removes only the fermata. Otherwise one
    // undo step: when the operator records, dots, draw priority, fermata, its value, visibility and position
    // go back to a new rest's first, so that undo (which re-creates a plain rest) gives them back; then the
    // rest leaves its event.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;
    // One handle at the middle of the staff rectangle and the rest's height, except on a tablature staff.
    void CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes, CStaffRect* rect) override;
    // The handle's height (pitchEx) becomes the position.
    bool RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) override;
    static constexpr int kHandleMoveType = 6;

    // Width in quarters of a note-head width, by note value.
    int GetWidth() const;
    // Vertical reach (pitchEx: the position x 256) by note value.
    int GetUpEnd() const;
    int GetDownEnd() const;
    int GetHiPitch() const { return m_nBasePitch; }
    int GetLoPitch() const { return m_nBasePitch; }
    // The relation bits of the position: on the staff above, below, or its own.
    bool IsVisitingUp() const { return (m_nBasePitch & staffpitch::kStaffAbove) != 0; }
    bool IsVisitingDown() const { return (m_nBasePitch & staffpitch::kStaffBelow) != 0; }
    bool IsNotVisiting() const { return (m_nBasePitch & staffpitch::kThisStaff) != 0; }
    int CalculateLeftSize() const override { return 0; }
    // Horizontal shift + width.
    int CalculateRightSize() const override { return GetHorizontalShift() + GetWidth(); }

private:
    int m_nBasePitch = kDefaultBasePitch;
};

} // namespace nv
