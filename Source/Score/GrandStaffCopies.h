// The hidden copies that a pedal mark or a pedal step keeps on the other rows of its grand staff, so that those
// rows sound its pedal too. Both owners keep their copies right the same way: copies that left the grand staff or
// the bar go, the rest follow the owner's position, and the rows still without one get one.
#pragma once

#include "Source/Score/Measure.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"

#include <vector>

namespace nv {

// Copies no longer on a row of staff's grand staff in bar leave their measures (a copy without one is deleted).
// Without a staff no copy stays.
template <class Copy>
void DropStrayGrandStaffCopies(const std::vector<Copy*>& copies, const CStaff* staff, const CSystem* bar) {
    const std::vector<Copy*> walk = copies; // leaving a measure takes the copy off the owner's list
    for (Copy* copy : walk) {
        CMeasure* measure = copy->GetParentMeasure();
        const CStaff* copyStaff = copy->GetStaff();
        if (staff && measure && copyStaff && staff->IsGrandStaffConnectedWith(copyStaff) && measure->GetSystem() == bar)
            continue;
        if (measure)
            copy->RemoveSelfFromMeasure(measure, true, nullptr);
        else
            delete copy;
    }
}

// Every copy takes the position pos.
template <class Copy> void MoveGrandStaffCopiesTo(const std::vector<Copy*>& copies, int pos) {
    for (Copy* copy : copies) {
        if (copy->GetLogicalPos() == pos)
            continue;
        copy->SetLogicalPos(pos);
        // The copy's measure keeps its symbols in position order too.
        if (CMeasure* measure = copy->GetParentMeasure())
            measure->SortChunks();
    }
}

// A new copy of owner on staff: make(id) builds it under a fresh id of owner's score (and puts it on owner's list);
// it takes owner's position and goes into staff's measure of owner's bar. Nothing is made, and null is answered,
// when owner stands in no bar of a score or staff has no measure in that bar.
template <class Owner, class Make> auto AddGrandStaffCopy(const Owner* owner, CStaff* staff, Make make) {
    CMeasure* own = owner->GetParentMeasure();
    const CSystem* bar = own ? own->GetSystem() : nullptr;
    CScore* score = own ? own->GetScore() : nullptr;
    CScoreIdGenerator* generator = score ? score->GetIDGen() : nullptr;
    CMeasure* target = bar && staff ? staff->GetMeasureRef(bar->GetIndex()) : nullptr;
    decltype(make(0u)) copy = nullptr;
    if (!target || !generator)
        return copy;
    copy = make(generator->GetNewID());
    copy->SetLogicalPos(owner->GetLogicalPos());
    copy->InsertSelfToMeasure(target);
    return copy;
}

// make(row) for every other row of own's grand staff for which has(row) is false: upwards to the group's first
// row, then downwards to its last.
template <class Has, class Make> void ForGrandStaffRowsWithoutCopy(CStaff* own, Has has, Make make) {
    if (!own)
        return;
    for (CStaff* staff = own; staff && (staff->GetBracketing() & bracketing::kGrandStaffGroup);
         staff = staff->GetPrevStaff()) {
        if (staff != own && !has(staff))
            make(staff);
        if (staff->GetBracketing() & bracketing::kGrandStaffFirst)
            break;
    }
    for (CStaff* staff = own; staff && (staff->GetBracketing() & bracketing::kGrandStaffGroup);
         staff = staff->GetNextStaff()) {
        if (staff != own && !has(staff))
            make(staff);
        if (staff->GetBracketing() & bracketing::kGrandStaffLast)
            break;
    }
}

} // namespace nv
