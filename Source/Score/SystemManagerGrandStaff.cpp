// The piano grand staff: grouping the two rows of a piano part, their stereo pan, and the hidden partner copies
// of dynamics. Playback reads dynamics per row, so a mark written between the two hands is copied, hidden, onto
// the other row for both hands to follow it.
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <vector>

namespace nv {

namespace {

constexpr int kPianoPanFirst = 114;
constexpr int kPianoPanSecond = 14;
// This staff, its middle line, fraction 0: a mark at or above it on the lower row (or placed relative to the
// staff above) faces the upper row; one below it on the upper row (or relative to the staff below) faces the
// lower row.
constexpr int kGrandStaffMiddle = 0x8800400;
// The brace and grand-staff bits that the grouping sets anew.
constexpr unsigned kGroupingMask = 0x770;

bool GrandStaffMember(const CStaff* staff) {
    return staff && (staff->GetBracketing() & bracketing::kGrandStaffGroup);
}

// The measure begins with an F clef: it is the lower row of the pair.
bool GrandStaffBeginsWithFClef(const CMeasure* measure) {
    const CClefChunk* clef = measure ? measure->GetBeginingClef() : nullptr;
    if (!clef)
        return false;
    const ClefType type = clef->GetClefType();
    return type == ctBass || type == ctBassOttavaAlta || type == ctBassOttavaBassa;
}

// The measure's bar position in its row; -1 when it has no row or is not in it.
int GrandStaffBarOf(const CMeasure* measure) {
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    return staff ? staff->FindMeasure(measure) : -1;
}

} // namespace

CStaff* CSystemManager::FindGrandStaffPartner(CStaff* staff, int bar) const {
    if (!GrandStaffMember(staff) || bar < 0)
        return nullptr;
    if (GrandStaffBeginsWithFClef(staff->GetMeasureRef(bar))) {
        CStaff* above = staff->GetPrevStaff();
        if (above && !GrandStaffBeginsWithFClef(above->GetMeasureRef(bar)) && GrandStaffMember(above))
            return above;
        return nullptr;
    }
    CStaff* below = staff->GetNextStaff();
    if (below && GrandStaffBeginsWithFClef(below->GetMeasureRef(bar)) && GrandStaffMember(below))
        return below;
    return nullptr;
}

void CSystemManager::SetPianoGrandStaff(CScoreOperator* op) {
    if (GetNumOfNoOssiaStaffs() != 2)
        return;
    int ordinaryAbove = 0;
    for (CStaff* staff : m_Staffs) {
        if (!staff)
            continue;
        unsigned flags = staff->GetBracketing() & ~kGroupingMask;
        if (!staff->IsOssiaStaff()) {
            flags |= ordinaryAbove == 0 ? bracketing::kGrandStaffGroup | bracketing::kGrandStaffFirst
                                        : bracketing::kGrandStaffGroup | bracketing::kGrandStaffLast;
            ++ordinaryAbove;
        } else if (ordinaryAbove == 1) {
            flags |= bracketing::kGrandStaffGroup;
        }
        staff->SetBracketing(op, flags);
    }
}

void CSystemManager::SetPianoPan(CScoreOperator* op, CStaff* first, CStaff* second) {
    if (first)
        first->SetPan(op, kPianoPanFirst);
    if (second)
        second->SetPan(op, kPianoPanSecond);
}

void CSystemManager::CreateDynaSymbolChunkForGrandStaff(CScoreOperator* op, CDynaSymbolChunk* mark) {
    CMeasure* measure = mark ? mark->GetParentMeasure() : nullptr;
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (!GrandStaffMember(staff))
        return;
    const int pitchEx = mark->GetBasePitchEx();
    const bool facesPartner =
        GrandStaffBeginsWithFClef(measure) ? pitchEx >= kGrandStaffMiddle : pitchEx < kGrandStaffMiddle;
    if (!facesPartner)
        return;
    const int bar = GrandStaffBarOf(measure);
    CStaff* partner = FindGrandStaffPartner(staff, bar);
    CMeasure* target = partner ? partner->GetMeasureRef(bar) : nullptr;
    if (!target)
        return;
    CDynaSymbolChunk* copy = CDynaSymbolChunk::Create(op, target, mark->GetKind(), mark->GetLogicalPos());
    if (!copy)
        return;
    copy->SetBasePitchEx(op, pitchEx);
    copy->SetHidden(op, true);
}

void CSystemManager::CreateDynaLongChunkForGrandStaff(CScoreOperator* op, CLongChunkEnd* leftEnd) {
    CMeasure* leftMeasure = leftEnd ? leftEnd->GetParentMeasure() : nullptr;
    CStaff* staff = leftMeasure ? leftMeasure->GetStaff() : nullptr;
    const int leftBar = GrandStaffBarOf(leftMeasure);
    CStaff* partner = FindGrandStaffPartner(staff, leftBar);
    if (!partner)
        return;
    CLongChunkData* data = leftEnd->GetData();
    if (!data || (data->GetTag() != CHairpinChunkData::kTag && data->GetTag() != CCrescendoChunkData::kTag))
        return;
    CLongChunkEnd* rightEnd = data->GetRightEnd();
    if (!rightEnd)
        return;
    CMeasure* from = partner->GetMeasureRef(leftBar);
    CMeasure* to = partner->GetMeasureRef(GrandStaffBarOf(rightEnd->GetParentMeasure()));
    const LongChunkSubType kind = data->GetLongChunkSubType();
    CLongChunkData* copy = nullptr;
    if (leftEnd->GetTag() == CHairpinChunkData::kLeftTag)
        copy = CHairpinChunkData::Create(op, from, leftEnd->GetLogicalPos(), to, rightEnd->GetLogicalPos(), kind);
    else
        copy = CCrescendoChunkData::Create(op, from, leftEnd->GetLogicalPos(), to, rightEnd->GetLogicalPos(), kind);
    if (!copy)
        return;
    copy->CopyParametersFrom(op, data);
    copy->SetHidden(op, true);
    if (CLongChunkEnd* end = copy->GetLeftEnd())
        end->SetHidden(op, true);
    if (CLongChunkEnd* end = copy->GetRightEnd())
        end->SetHidden(op, true);
}

void CSystemManager::SetupDynamics(CScoreOperator* op) {
    for (CStaff* staff : std::vector<CStaff*>(m_Staffs)) {
        if (!staff)
            continue;
        for (int b = 0; b < staff->GetNumOfMeasures(); ++b) {
            const CMeasure* measure = staff->GetMeasureRef(b);
            if (!measure)
                continue;
            // The copies go into other rows' measures while the walk goes on: walk a copy of the list.
            const std::vector<CMeasureChunk*> symbols(measure->GetChunks().begin(), measure->GetChunks().end());
            for (CMeasureChunk* symbol : symbols) {
                if (!symbol || symbol->IsHidden())
                    continue;
                const unsigned tag = symbol->GetTag();
                if (tag == CCrescendoChunkData::kLeftTag || tag == CHairpinChunkData::kLeftTag)
                    CreateDynaLongChunkForGrandStaff(op, static_cast<CLongChunkEnd*>(symbol));
                else if (tag == CDynaSymbolChunk::kTag)
                    CreateDynaSymbolChunkForGrandStaff(op, static_cast<CDynaSymbolChunk*>(symbol));
            }
        }
    }
    for (CStaff* staff : m_Staffs)
        if (staff)
            staff->RecalculateDynamicsInfo();
}

} // namespace nv
