// The atom that moves a rest up or down: its position, which may also put it on the staff above or below.
//
// Path: part, bar, staff, measure, the vertical event's id at the chunk level and the rest at the sub-chunk level;
// depth 2.
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

class CRestChunk;

// The position of a rest. Successive moves of one rest join into one atom.
class COpRestBasePitch : public CScoreAtomOperation {
public:
    COpRestBasePitch(CRestChunk* rest, int pitch);
    COpRestBasePitch(const unsigned* ids, int oldPitch, int newPitch);

    // False when the path fails or the target is no rest.
    bool Execute() override;
    COperation* CreateInverted() override;
    // A move of the same rest that starts where this one ends.
    bool IsJoinableWith(COperation* other) override;
    bool JoinWith(COperation* other) override;

    int GetOldPitch() const { return m_nOldPitch; }
    int GetNewPitch() const { return m_nNewPitch; }

private:
    int m_nOldPitch;
    int m_nNewPitch;
};

} // namespace nv
