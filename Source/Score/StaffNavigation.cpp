// Walking along one staff row across bar boundaries: each walk asks the measure for the answer inside it and,
// when there is none, goes on in the neighbouring measure of the row.
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

namespace {

// The forward walk: find(measure, start) answers inside one measure (start null: from its beginning). A
// measure not in the row restarts at the row's first measure once; every slot is visited at most once more.
template <class T, class Find> T* WalkForward(const CStaff& staff, CMeasure* measure, T* start, Find find) {
    // The step limit guarantees an end even if the row's slots led back to a measure already seen.
    // An empty slot ends the walk as well, because measure becomes null.
    for (int steps = 0; measure && steps <= staff.GetNumOfMeasures() + 1; ++steps) {
        if (T* found = find(measure, start))
            return found;
        // An absent measure has a negative index here, and -1 + 1 = 0 is what leads to the first
        // slot. In an empty row 0 >= 0 ends the walk at once.
        const int index = staff.FindMeasure(measure);
        if (index + 1 >= staff.GetNumOfMeasures())
            return nullptr;
        measure = staff.GetMeasureRef(index + 1);
        // The old start belongs to the measure just left; null makes find begin at the edge of the
        // new one.
        start = nullptr;
    }
    return nullptr;
}

// The backward walk ends at the first slot and when the measure is not in the row.
template <class T, class Find> T* WalkBackward(const CStaff& staff, CMeasure* measure, T* start, Find find) {
    for (int steps = 0; measure && steps <= staff.GetNumOfMeasures(); ++steps) {
        if (T* found = find(measure, start))
            return found;
        const int index = staff.FindMeasure(measure);
        // Covers both the first slot (0) and a measure that isn't in the row (negative), so unlike
        // the forward walk there is no restart.
        if (index <= 0)
            return nullptr;
        measure = staff.GetMeasureRef(index - 1);
        start = nullptr;
    }
    return nullptr;
}

// Without a chunk both directions begin in slot 0, so a backward walk from null searches the first
// measure only. A chunk that has no parent measure gives null, and the walks then answer null
// without calling find.
CMeasure* StartMeasure(const CStaff& staff, const CMeasureChunk* chunk) {
    return chunk ? chunk->GetParentMeasure() : staff.GetMeasureRef(0);
}

// The downcast rests on the tag passed to the measure, which asks for vertical events only.
CVerticalEventChunk* NextVE(const CMeasure* m, const CVerticalEventChunk* ve) {
    return static_cast<CVerticalEventChunk*>(m->GetNextChunk(ve, CVerticalEventChunk::kTag));
}

CVerticalEventChunk* PrevVE(const CMeasure* m, const CVerticalEventChunk* ve) {
    return static_cast<CVerticalEventChunk*>(m->GetPrevChunk(ve, CVerticalEventChunk::kTag));
}

// A row with at least one of these bits counts as part of a grand staff; the two end bits also
// tell on which side the group closes.
constexpr unsigned kGrandStaffBits =
    bracketing::kGrandStaffGroup | bracketing::kGrandStaffFirst | bracketing::kGrandStaffLast;

} // namespace

// --- Measures ---

const CMeasure* CStaff::GetNextMeasure(const CMeasure* measure) const {
    if (m_Measures.empty())
        return nullptr;
    // Null and a measure from elsewhere are treated alike: both lead to the front of the row.
    const int index = measure ? FindMeasure(measure) : -1;
    if (index < 0)
        return m_Measures.front();
    return GetMeasureRef(index + 1);
}

CMeasure* CStaff::GetNextMeasure(const CMeasure* measure) {
    // The cast to const selects the const overload, which does the work. Without it this method
    // would call itself without end.
    return const_cast<CMeasure*>(static_cast<const CStaff*>(this)->GetNextMeasure(measure));
}

const CMeasure* CStaff::GetPrevMeasure(const CMeasure* measure) const {
    if (m_Measures.empty())
        return nullptr;
    // Null gives the first measure here too, but a measure that isn't in the row gives null, as
    // does the first measure itself. A caller can't tell those last two apart.
    if (!measure)
        return m_Measures.front();
    const int index = FindMeasure(measure);
    return index <= 0 ? nullptr : m_Measures[static_cast<size_t>(index - 1)];
}

CMeasure* CStaff::GetPrevMeasure(const CMeasure* measure) {
    return const_cast<CMeasure*>(static_cast<const CStaff*>(this)->GetPrevMeasure(measure));
}

// Empty slots are skipped, and null means that no measure of the row is visible.
CMeasure* CStaff::GetFirstVisibleMeasure() const {
    for (CMeasure* m : m_Measures)
        if (m && m->IsVisible())
            return m;
    return nullptr;
}

// --- Symbols and events ---

CMeasureChunk* CStaff::GetNextChunk(CMeasureChunk* chunk, unsigned tag) const {
    // The chunk serves both as the place to start and, through its parent, as the choice of
    // measure. Passing each answer back in visits the chunks of that tag along the row.
    return WalkForward(*this, StartMeasure(*this, chunk), chunk,
                       [tag](CMeasure* m, CMeasureChunk* start) { return m->GetNextChunk(start, tag); });
}

CMeasureChunk* CStaff::GetPrevChunk(CMeasureChunk* chunk, unsigned tag) const {
    return WalkBackward(*this, StartMeasure(*this, chunk), chunk,
                        [tag](CMeasure* m, CMeasureChunk* start) { return m->GetPrevChunk(start, tag); });
}

const CVerticalEventChunk* CStaff::GetNextVE(const CVerticalEventChunk* ve) const {
    return WalkForward(*this, StartMeasure(*this, ve), ve,
                       [](CMeasure* m, const CVerticalEventChunk* start) { return NextVE(m, start); });
}

const CVerticalEventChunk* CStaff::GetPrevVE(const CVerticalEventChunk* ve) const {
    return WalkBackward(*this, StartMeasure(*this, ve), ve,
                        [](CMeasure* m, const CVerticalEventChunk* start) { return PrevVE(m, start); });
}

CVerticalEventChunk* CStaff::GetNextVE(const CVerticalEventChunk* ve) {
    return const_cast<CVerticalEventChunk*>(static_cast<const CStaff*>(this)->GetNextVE(ve));
}

CVerticalEventChunk* CStaff::GetPrevVE(const CVerticalEventChunk* ve) {
    return const_cast<CVerticalEventChunk*>(static_cast<const CStaff*>(this)->GetPrevVE(ve));
}

const CVerticalEventChunk* CStaff::GetNextNoGraceVE(const CVerticalEventChunk* ve) const {
    // The choice of what counts as a grace event is left to the measure; the walk only carries the
    // question across barlines.
    return WalkForward(*this, StartMeasure(*this, ve), ve, [](CMeasure* m, const CVerticalEventChunk* start) {
        return m->GetNextNoGraceVEInMeasure(start);
    });
}

const CVerticalEventChunk* CStaff::GetPrevNoGraceVE(const CVerticalEventChunk* ve) const {
    return WalkBackward(*this, StartMeasure(*this, ve), ve, [](CMeasure* m, const CVerticalEventChunk* start) {
        return m->GetPrevNoGraceVEInMeasure(start);
    });
}

CVerticalEventChunk* CStaff::GetNextNoGraceVE(const CVerticalEventChunk* ve) {
    return const_cast<CVerticalEventChunk*>(static_cast<const CStaff*>(this)->GetNextNoGraceVE(ve));
}

CVerticalEventChunk* CStaff::GetPrevNoGraceVE(const CVerticalEventChunk* ve) {
    return const_cast<CVerticalEventChunk*>(static_cast<const CStaff*>(this)->GetPrevNoGraceVE(ve));
}

CDurationChunk* CStaff::GetNextStem(CDurationChunk* chunk) const {
    // Null starts at the first measure, which is what lets DefaultVoices visit the stems of the
    // row by feeding each result back in until null.
    CMeasure* measure = chunk ? chunk->GetParentMeasure() : GetMeasureRef(0);
    return WalkForward(*this, measure, chunk, [](CMeasure* m, CDurationChunk* start) { return m->GetNextStem(start); });
}

// --- Staff rows ---

bool CStaff::IsGrandStaffConnectedWith(const CStaff* other) const {
    // Looks from this row towards the other, up or down by index, and fails at the first row that
    // closes the group or isn't in it. With First on row 2, Group on row 3 and Last on row 4, row
    // 2 reaches 4 through 3, while row 4 can't reach 5.
    if (!other || !(m_nBracketing & kGrandStaffBits))
        return false;
    // An equal index is not enough, since a different object may carry it: only the row itself,
    // marked as in a group, is connected here.
    if (other->GetIndex() == m_nIndex)
        return other == this && (m_nBracketing & bracketing::kGrandStaffGroup);
    if (other->GetIndex() < m_nIndex) {
        // A row that opens the group has no partner above it.
        if (m_nBracketing & bracketing::kGrandStaffFirst)
            return false;
        for (const CStaff* row = GetPrevStaff(); row; row = row->GetPrevStaff()) {
            // The comparison comes before the flags, so the group's first row can itself be
            // reached; its First flag only stops the walk from going further up.
            if (row == other)
                return true;
            const unsigned flags = row->GetBracketing();
            if (!(flags & bracketing::kGrandStaffGroup) || (flags & bracketing::kGrandStaffFirst))
                return false;
        }
        return true;
    }
    // The downward half mirrors the upward one, with Last as the closing flag.
    if (m_nBracketing & bracketing::kGrandStaffLast)
        return false;
    for (const CStaff* row = GetNextStaff(); row; row = row->GetNextStaff()) {
        if (row == other)
            return true;
        const unsigned flags = row->GetBracketing();
        if (!(flags & bracketing::kGrandStaffGroup) || (flags & bracketing::kGrandStaffLast))
            return false;
    }
    return true;
}

} // namespace nv
