// A rest in one stem slot of a vertical event: what it shares with stems is the duration base; it adds its
// vertical position, which may put it on the staff above or below.
#pragma once

#include "Source/Score/DurationChunk.h"

namespace nv {

class CRestChunk : public CDurationChunk {
public:
    static constexpr unsigned kTag = MakeTag("rest");
    // Staff pitch of the middle line of the rest's own staff.
    static constexpr int kDefaultBasePitch = 0x88004;

    // A quarter rest without dots, as the record factory makes it.
    explicit CRestChunk(unsigned id) : CRestChunk(id, ENF_DURATION_QUARTER, 0) {}
    CRestChunk(unsigned id, ENF_DURATION duration, int dots);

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

    int GetBasePitch() const { return m_nBasePitch; }
    // Stores the position.
    void SetBasePitchDirect(int staffPitch) { m_nBasePitch = staffPitch; }

private:
    int m_nBasePitch = kDefaultBasePitch;
};

} // namespace nv
