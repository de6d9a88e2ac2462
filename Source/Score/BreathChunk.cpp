/*
 * Draws the breath mark at its first rectangle and decides which tool modes and commands apply to
 * it, leaving layout to the simple measure base.
 */
#include "Source/Score/BreathChunk.h"

#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"

namespace nv {

CBreathChunk::CBreathChunk(unsigned id) : CSimpleMeasureChunk(id, kTag, kDefaultPitchEx) {
    m_nWidthFactor = 1;
}

// Ignores the rectangle passed in and uses the symbol's first one; the early return precedes
// SetDefaultColor, so RestoreColor runs only after a colour was set.
void CBreathChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    dc->SetDefaultColor(IsSelected() ? flags | CScoreDC::kDrawSelected : flags, GetVoice(), 0);
    dc->DrawBreathSymbol(rect->GetAnchorX(), GetBasePitchEx());
    dc->RestoreColor(1);
}

bool CBreathChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    if (extra & 0x1)
        return true;
    if ((modeBits & kDeleteMode) && (command == 0 || command == kCommand))
        return true;
    // Delete mode with another command falls through to here, so it still succeeds if the select
    // bit is set too.
    if (modeBits & kSelectMode)
        return true;
    return (modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0;
}

int CBreathChunk::GetMainCommand(CStaffRect*) {
    return kCommand;
}

void CBreathChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                            std::list<int>& indexes, int flags) {
    CSimpleMeasureChunk::CalculateChunkRectangles(pool, xOffset, unit, indexes, flags);
}

} // namespace nv
