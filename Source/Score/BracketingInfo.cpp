#include "Source/Score/BracketingInfo.h"

#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Strings/StringIds.h"

namespace nv {

namespace {

struct GroupKind {
    unsigned member, first, last;
};

constexpr GroupKind kGroupKinds[] = {
    {bracketing::kBarlineGroup, bracketing::kBarlineFirst, bracketing::kBarlineLast},
    {bracketing::kBraceGroup, bracketing::kBraceFirst, bracketing::kBraceLast},
    {bracketing::kGrandStaffGroup, bracketing::kGrandStaffFirst, bracketing::kGrandStaffLast},
};

} // namespace

CBracketingInfoStaff::CBracketingInfoStaff(CStaff* staff)
    : m_pStaff(staff), m_nFlags(staff != nullptr ? staff->GetBracketing() : 0) {}

bool CBracketingInfoStaff::IsOssia() const {
    return m_pStaff != nullptr && m_pStaff->GetStaffType() != stNormal;
}

CBracketingInfo::CBracketingInfo(CPart* part) : m_pPart(part) {
    CSystemManager* manager = part != nullptr ? part->GetSystemManager() : nullptr;
    if (manager == nullptr)
        return;
    const int count = manager->GetNumOfStaffs();
    m_Staffs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_Staffs.emplace_back(manager->GetStaffRef(i));
}

CString CBracketingInfo::GetPartName(int index) const {
    if (!IsEntry(index) || m_Staffs[static_cast<size_t>(index)].m_pStaff == nullptr)
        return CString();
    return m_Staffs[static_cast<size_t>(index)].m_pStaff->GetName();
}

void CBracketingInfo::InsertStaffAtPos(int index, CStaff* staff) {
    if (index < 0 || index > static_cast<int>(m_Staffs.size()))
        return;
    m_Staffs.emplace(m_Staffs.begin() + index, staff);
}

void CBracketingInfo::InsertStaffAfter(int index, CStaff* staff) {
    if (!IsEntry(index))
        return;
    InsertStaffAtPos(index + 1, staff);
    JoinAllKinds(index + 1, index);
}

void CBracketingInfo::InsertStaffBefore(int index, CStaff* staff) {
    if (!IsEntry(index - 1))
        return;
    InsertStaffAtPos(index - 1, staff);
    JoinAllKinds(index - 1, index);
}

void CBracketingInfo::InsertStaff(int index, CStaff* staff, CStaff* reference) {
    if (index < 0 || index > static_cast<int>(m_Staffs.size()))
        return;
    InsertStaffAtPos(index, staff);
    if (reference == nullptr)
        return;
    if (reference->GetIndex() < index) {
        if (IsEntry(index - 1))
            JoinAllKinds(index, index - 1);
    } else if (IsEntry(index + 1)) {
        JoinAllKinds(index, index + 1);
    }
}

void CBracketingInfo::ConnectStaffToNext(int index, unsigned member, unsigned first, unsigned last) {
    if (IsEntry(index) && IsEntry(index + 1))
        Join(index, index + 1, member, first, last);
}

void CBracketingInfo::ConnectStaffToPrev(int index, unsigned member, unsigned first, unsigned last) {
    if (IsEntry(index) && IsEntry(index - 1))
        Join(index, index - 1, member, first, last);
}

void CBracketingInfo::JoinAllKinds(int index, int neighbour) {
    for (const GroupKind& kind : kGroupKinds)
        Join(index, neighbour, kind.member, kind.first, kind.last);
}

void CBracketingInfo::Join(int index, int neighbour, unsigned member, unsigned first, unsigned last) {
    CBracketingInfoStaff& entry = m_Staffs[static_cast<size_t>(index)];
    unsigned& flags = entry.m_nFlags;
    unsigned& other = m_Staffs[static_cast<size_t>(neighbour)].m_nFlags;
    // The end of the neighbour's group that faces the joining row: its last row when the neighbour is above.
    const unsigned facingEnd = neighbour < index ? last : first;

    if ((other & member) == 0) {
        flags &= ~(member | first | last);
        return;
    }
    flags &= ~(first | last);
    if (!entry.IsOssia()) {
        // A normal row extends the group and takes over its end.
        flags |= member;
        if ((other & facingEnd) != 0) {
            other &= ~facingEnd;
            flags |= facingEnd;
        }
        return;
    }
    // An ossia row never extends a group beyond its end: past the end of a barline group it becomes a barline
    // group of its own, past the end of a brace or grand staff it stays as it was (without first and last).
    if (member == bracketing::kBarlineGroup) {
        flags |= member;
        if ((other & facingEnd) != 0)
            flags |= first | last;
    } else if ((other & facingEnd) == 0) {
        flags |= member;
    }
}

void CBracketingInfo::Correct(unsigned member, unsigned first, unsigned last) {
    const int count = static_cast<int>(m_Staffs.size());
    for (int i = 0; i < count; ++i) {
        unsigned& flags = m_Staffs[static_cast<size_t>(i)].m_nFlags;
        if ((flags & member) == 0)
            continue;
        // The row above is already corrected; the row below is still as it was.
        const unsigned above = i > 0 ? m_Staffs[static_cast<size_t>(i - 1)].m_nFlags : 0;
        const unsigned below = i + 1 < count ? m_Staffs[static_cast<size_t>(i + 1)].m_nFlags : 0;
        if ((above & member) == 0 || (above & last) != 0)
            flags |= first;
        if ((below & member) == 0 || (below & first) != 0)
            flags |= last;
    }
}

void CBracketingInfo::Correct() {
    for (const GroupKind& kind : kGroupKinds)
        Correct(kind.member, kind.first, kind.last);
}

void CBracketingInfo::SetBracketing(CScoreOperator* op) {
    if (op)
        op->BeginOperation(IDS_CHANGE_BRACKETING);
    for (const CBracketingInfoStaff& entry : m_Staffs)
        if (entry.m_pStaff && entry.m_nFlags != entry.m_pStaff->GetBracketing())
            entry.m_pStaff->SetBracketing(op, entry.m_nFlags);
    // Pedal marks keep copies on the other staves of their grand staff: the groups may have changed.
    if (CSystemManager* manager = m_pPart ? m_pPart->GetSystemManager() : nullptr)
        manager->ChceckPedals();
    if (op)
        op->FinishOperation();
}

// The row's undoable setter sits with the rest of the bracketing code.
void CStaff::SetBracketing(CScoreOperator* op, unsigned flags) {
    RecordOrApply<COpStaffBracketing>(op, this, flags);
}

} // namespace nv
