// A visiting event: the stand-in that a vertical event with notes on the staff above or below puts into the
// measure of the same bar on that staff, at its own position. It holds nothing of its own; standing in that
// measure's symbol list it lets the measure's clef, key and accidental walk and its ledger-line pass reach the
// host's notes on that staff, which then read that staff's clef and alterations. Visiting events are rebuilt
// from their hosts on first use and never written to a file.
#pragma once

#include "Source/Score/VerticalEvent.h"

namespace nv {

class CVisitingVe : public CVeBaseChunk {
public:
    static constexpr unsigned kTag = MakeTag("vis~");

    // Detached; relation 0x200000 when it stands in the staff above the host's, 0x10000 below.
    CVisitingVe(unsigned id, CVerticalEventChunk* host, int staffRelation);
    // The host, when it still exists, forgets this visiting event.
    ~CVisitingVe() override;

    CVerticalEventChunk* GetHost() const { return m_pHost; }
    // The host is going: nothing is forwarded to it any more.
    void ForgetHost() { m_pHost = nullptr; }
    int GetStaffRelation() const { return m_nStaffRelation; }

    // --- CChunk / CMeasureChunk ---
    // Nothing to draw, no command, no record and no hit rectangle: it cannot be clicked, selected or saved.
    void Draw(CScoreDC*, CStaffRect*, unsigned, bool) override {}
    int GetMainCommand(CStaffRect*) override { return 0; }
    void Save(CENFSaver&, bool) override {}
    void CalculateChunkRectangles(CRectManager<CStaffRect>*, int, int, std::list<int>&, int) override {}
    // Leaves its measure at once, without an undo step (the host's own removal is what undo restores); true.
    bool Remove(CScoreOperator* op, CStaffRect* rect) override;

    // Stands at the position (no undo): its measure re-sorts its symbols, sets up clefs and alterations again
    // and its bar works out its time positions.
    void MoveTo(int logicalPos);
    // The host's notes on this staff take part in this staff's alterations: the host works them out with the
    // running state of this measure, keeping this event's states before and after.
    void SetupAccidentalModifiers(CAccidentalModifiers& running) override;
    // The host's ledger lines of its notes on this staff (-1 above, +1 below).
    void DrawLedgerLines(CScoreDC* dc);
    // The host's notes with their MIDI pitches.
    void CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list);

private:
    CVerticalEventChunk* m_pHost; // not owned; null once the host is gone
    int m_nStaffRelation;
};

} // namespace nv
