#include "Source/Operations/StaffAtoms.h"

#include "Source/Score/Staff.h"

#include <algorithm>

namespace nv {

// --- COpStaffBracketing ---

COpStaffBracketing::COpStaffBracketing(CStaff* staff, unsigned flags)
    : m_nNewFlags(flags), m_nOldFlags(staff ? staff->GetBracketing() : 0) {
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffBracketing::COpStaffBracketing(const unsigned* ids, unsigned newFlags, unsigned oldFlags)
    : m_nNewFlags(newFlags), m_nOldFlags(oldFlags) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(0);
}

bool COpStaffBracketing::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath() || !GetStaff())
        return false;
    DoIt(GetStaff(), m_nNewFlags);
    return true;
}

COperation* COpStaffBracketing::CreateInverted() {
    auto* inverse = new COpStaffBracketing(m_IDs, m_nOldFlags, m_nNewFlags);
    inverse->SetScore(GetScore());
    return inverse;
}

void COpStaffBracketing::DoIt(CStaff* staff, unsigned flags) {
    if (staff)
        staff->SetBracketingDirect(flags);
}

} // namespace nv
