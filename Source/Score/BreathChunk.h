// The breath mark: a small measure symbol of the simple family with no fields of its own.
#pragma once

#include "Source/Score/MeasureChunk.h"

namespace nv {

class CBreathChunk : public CSimpleMeasureChunk {
public:
    static constexpr unsigned kTag = MakeTag("brth");
    // Above the staff: 12 steps above the bottom line, on this staff.
    static constexpr int kDefaultPitchEx = 0x08800C00;
    // The palette command of the breath mark.
    static constexpr int kCommand = 16551;

    // Width factor 1, subtype 0.
    explicit CBreathChunk(unsigned id);

    void Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool print) override;
    // True when bit 0 of extra is set; otherwise in delete mode for command 0 or the breath command, in select
    // mode, and in insert mode together with hidden-symbols mode for command 0.
    bool IsOperationRealizable(CStaffRect* rect, unsigned modeBits, int command, int extra) override;
    int GetMainCommand(CStaffRect* rect) override;
    void CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit, std::list<int>& indexes,
                                  int flags) override;
    // Nothing derives from a text or type.
    void CheckLen() override {}
};

} // namespace nv
