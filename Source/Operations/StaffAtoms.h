// Score atoms on a staff row's own settings. Their path names the part and the staff row (depth 0).
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

class CStaff;

// Sets a staff row's bracketing flags; the inverse sets the flags it had.
class COpStaffBracketing : public CScoreAtomOperation {
public:
    // The old flags are the row's present ones.
    COpStaffBracketing(CStaff* staff, unsigned flags);
    COpStaffBracketing(const unsigned* ids, unsigned newFlags, unsigned oldFlags);

    // False when the path fails.
    bool Execute() override;
    COperation* CreateInverted() override;

    // The bare change, for a model whose operator records nothing.
    static void DoIt(CStaff* staff, unsigned flags);

private:
    unsigned m_nNewFlags;
    unsigned m_nOldFlags;
};

} // namespace nv
