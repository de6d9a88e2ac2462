// A navigation sign (D.C., D.S., Segno, Coda, To Coda, Fine and the forms that name a target) attached to a
// barline rather than to a measure. The barline keeps its signs in order and owns them.
#pragma once

#include "Source/Score/Chunk.h"

namespace nv {

class CBarlineChunk;

// The kind of a jump sign. The playback order indexes its flag arrays by these values, 0 to rtCount - 1.
enum RepeatType : unsigned {
    rtDaCapoAlCoda = 1,
    rtDalSegnoAlCoda = 2,
    rtDaCapoAlFine = 3,
    rtDaCapoAlSegno = 4,
    rtFine = 5,
    rtSegno = 6,
    rtDalSegnoAlFine = 7,
    rtCoda = 8,
    rtToCoda = 9,
    rtRepeatLastMeasure = 10, // no sign of its own
    rtDaCapo = 11,
    rtDalSegno = 12,
    rtCount = 13,
};

class CJumpChunk : public CChunk {
public:
    static constexpr unsigned kTag = MakeTag("repe");

    // Not attached to any barline.
    CJumpChunk(unsigned id, RepeatType kind);
    // Detaches from its barline first.
    ~CJumpChunk() override;

    // Remembers the barline and appends itself to the barline's signs.
    void InsertSelfToBarline(CBarlineChunk* barline);
    // Leaves its barline (when it has one) and clears the link; deletes itself when asked.
    void RemoveSelf(bool deleteIt);

    CBarlineChunk* GetBarline() const { return m_pBarline; }
    RepeatType GetType() const { return m_eType; }

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // The palette command of the sign's kind.
    int GetMainCommand(CStaffRect* rect) override;

private:
    CBarlineChunk* m_pBarline = nullptr; // not owned: the barline owns the sign
    RepeatType m_eType;
};

} // namespace nv
