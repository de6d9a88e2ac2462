/*
 * Runs undoable edits on the grid of a part: bars, staves and the measures where they meet. The
 * ids in an atom's path lead to objects that already exist, while the id of an object still to be
 * made is kept in a member outside the path. An inverse swaps these roles, so what one atom
 * creates the other looks up under the same id. Positions, staff type and barline choice travel
 * along, because a deleted object can no longer supply them.
 */
#include "Source/Operations/StructureAtoms.h"

#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/AtomPath.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"

#include <algorithm>

namespace nv {

namespace {

using atompath::CopyPath;

// A path of part, bar and staff ids (0 for a level that is not used).
void MakePath(unsigned* ids, unsigned part, unsigned bar, unsigned staff, unsigned measure = 0) {
    // Every level is cleared first, so an inverse names just the objects given here and carries no
    // leftover id into the lookup.
    std::fill(ids, ids + CScoreAtomOperation::kLevels, 0u);
    ids[CScoreAtomOperation::plPart] = part;
    ids[CScoreAtomOperation::plSystem] = bar;
    ids[CScoreAtomOperation::plStaff] = staff;
    ids[CScoreAtomOperation::plMeasure] = measure;
}

} // namespace

// --- COpSystemIns ---

COpSystemIns::COpSystemIns(CPart* part, unsigned barId, unsigned barlineId, int index, bool keepBarlineWithNext)
    : m_nBarID(barId), m_nBarlineID(barlineId), m_nIndex(index), m_bKeepBarlineWithNext(keepBarlineWithNext) {
    SetPart(part, m_IDs, m_Pointers);
    SetDepth(0);
}

COpSystemIns::COpSystemIns(const unsigned* ids, unsigned barId, unsigned barlineId, int index, bool keepBarlineWithNext)
    : CScoreAtomOperation(ids, 0), m_nBarID(barId), m_nBarlineID(barlineId), m_nIndex(index),
      m_bKeepBarlineWithNext(keepBarlineWithNext) {}

bool COpSystemIns::Execute() {
    if (GetID(plPart) == 0 || !ResolvePath())
        return false;
    return DoIt(GetPart(), m_nBarID, m_nBarlineID, m_nIndex, m_bKeepBarlineWithNext);
}

COperation* COpSystemIns::CreateInverted() {
    // The new barline is the new bar's end barline only when a bar precedes it and the old barline stayed with
    // that bar; in every other case (the first place included, whatever the flag) it is the begin barline, and
    // the deletion must let that one go, or it would take the part's old first barline with it.
    const bool newIsBegin = m_bKeepBarlineWithNext || m_nIndex <= 0;
    unsigned ids[kLevels];
    MakePath(ids, GetID(plPart), m_nBarID, 0);
    // With index 2 and the flag false the deletion gets false, so the end barline leaves with the
    // bar and the begin barline stays. With index 0 and the flag false it gets true, and the begin
    // barline leaves instead.
    return MakeInverse<COpSystemDel>(ids, m_nBarlineID, m_nIndex, newIsBegin);
}

bool COpSystemIns::DoIt(CPart* part, unsigned barId, unsigned barlineId, int index, bool keepBarlineWithNext) {
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager || manager->FindSystemByID(barId))
        return false;
    // A negative index cast straight to size_t would become a huge number; max turns -1 into 0,
    // the first place, which agrees with the index test in CreateInverted.
    return manager->InsertNewSystem(barId, barlineId, static_cast<size_t>(std::max(index, 0)), keepBarlineWithNext) !=
           nullptr;
}

// --- COpSystemDel ---

COpSystemDel::COpSystemDel(CSystem* bar, bool keepEndBarline)
    : m_nIndex(bar->GetIndex()), m_bKeepEndBarline(keepEndBarline) {
    // Keeping the end barline means the begin one leaves, and the other way round. The inverse
    // must create the leaving one again, so its id is taken while the bar still has it.
    const CBarlineChunk* leaving = keepEndBarline ? bar->GetBeginBarline() : bar->GetEndBarline();
    m_nBarlineID = leaving ? leaving->GetID() : 0;
    SetSystem(bar, m_IDs, m_Pointers, true);
    SetDepth(0);
}

COpSystemDel::COpSystemDel(const unsigned* ids, unsigned barlineId, int index, bool keepEndBarline)
    : CScoreAtomOperation(ids, 0), m_nBarlineID(barlineId), m_nIndex(index), m_bKeepEndBarline(keepEndBarline) {}

bool COpSystemDel::Execute() {
    if (GetID(plPart) == 0 || GetID(plSystem) == 0 || !ResolvePath())
        return false;
    DoIt(GetSystem(), m_bKeepEndBarline);
    return true;
}

COperation* COpSystemDel::CreateInverted() {
    unsigned ids[kLevels];
    MakePath(ids, GetID(plPart), 0, 0);
    // The flag carries over as keepBarlineWithNext: if the end barline stayed behind, the restored
    // bar needs a begin barline again, and it gets one under the old id.
    return MakeInverse<COpSystemIns>(ids, GetID(plSystem), m_nBarlineID, m_nIndex, m_bKeepEndBarline);
}

void COpSystemDel::DoIt(CSystem* bar, bool keepEndBarline) {
    if (bar)
        bar->RemoveSelf(keepEndBarline, nullptr);
}

// --- COpMeasureCreate ---

COpMeasureCreate::COpMeasureCreate(CStaff* staff, CSystem* bar, unsigned measureId) : m_nMeasureID(measureId) {
    SetStaff(staff, m_IDs, m_Pointers);
    SetSystem(bar, m_IDs, m_Pointers, false);
    SetDepth(0);
}

COpMeasureCreate::COpMeasureCreate(const unsigned* ids, unsigned measureId)
    : CScoreAtomOperation(ids, 0), m_nMeasureID(measureId) {
    // The array may come from a deletion and still name the deleted measure; left in, that id
    // would ask for a measure that does not exist yet.
    m_IDs[plMeasure] = 0;
}

bool COpMeasureCreate::Execute() {
    if (GetID(plPart) == 0 || GetID(plSystem) == 0 || GetID(plStaff) == 0 || !ResolvePath())
        return false;
    return DoIt(GetStaff(), GetSystem(), m_nMeasureID);
}

COperation* COpMeasureCreate::CreateInverted() {
    unsigned ids[kLevels];
    MakePath(ids, GetID(plPart), GetID(plSystem), GetID(plStaff), m_nMeasureID);
    return MakeInverse<COpMeasureDel>(ids);
}

bool COpMeasureCreate::DoIt(CStaff* staff, CSystem* bar, unsigned measureId) {
    if (!staff || !bar)
        return false;
    CSystemManager* manager = bar->GetSystemManager();
    const int row = manager ? manager->FindStaffPosition(staff) : CSystemManager::kNotFound;
    const int position = manager ? manager->FindSystemPosition(bar) : CSystemManager::kNotFound;
    // The measure is registered at the row's and the bar's indexes: both must be their places, and the cell
    // must be free, or the new measure would push out (and lose) one that is there.
    if (row == CSystemManager::kNotFound || position == CSystemManager::kNotFound || row != staff->GetIndex() ||
        bar->GetMeasureRef(static_cast<unsigned>(row)) || staff->GetMeasureRef(position))
        return false;
    // The bar's index is brought up to date, whereas a staff whose index differs from its row was
    // refused above: one found at row 2 with index 3 gets no measure. This must come before
    // CreateMeasure, which registers the measure at these indexes.
    bar->SetIndex(position);
    auto* measure = new CMeasure(measureId);
    measure->CreateMeasure(bar, staff);
    if (CMidiSystem* midiBar = bar->GetCorrespondingMidiSystem())
        CScore2Midi::ConvertMeasure(measure, midiBar);
    return true;
}

// --- COpMeasureDel ---

COpMeasureDel::COpMeasureDel(CMeasure* measure) {
    SetMeasure(measure, m_IDs, m_Pointers);
    SetDepth(0);
}

COpMeasureDel::COpMeasureDel(const unsigned* ids) : CScoreAtomOperation(ids, 0) {}

bool COpMeasureDel::Execute() {
    if (GetID(plPart) == 0 || GetID(plSystem) == 0 || GetID(plMeasure) == 0 || !ResolvePath())
        return false;
    DoIt(GetMeasure());
    return true;
}

COperation* COpMeasureDel::CreateInverted() {
    // The whole path is passed on, measure id included; the constructor clears that level and
    // keeps the id as a member. The old measure's contents are not recorded here, so the inverse
    // does not bring them back.
    return MakeInverse<COpMeasureCreate>(m_IDs, GetID(plMeasure));
}

void COpMeasureDel::DoIt(CMeasure* measure) {
    if (measure)
        measure->RemoveMeasure(nullptr);
}

// --- COpStaffIns ---

COpStaffIns::COpStaffIns(CPart* part, int position, unsigned staffId, STAFF_TYPE type)
    : m_nPosition(position), m_nStaffID(staffId), m_eType(type) {
    SetPart(part, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffIns::COpStaffIns(const unsigned* ids, int position, unsigned staffId, STAFF_TYPE type)
    : CScoreAtomOperation(ids, 0), m_nPosition(position), m_nStaffID(staffId), m_eType(type) {}

bool COpStaffIns::Execute() {
    if (GetID(plPart) == 0 || !ResolvePath())
        return false;
    // A row is created under its id once: a second one would make every lookup by that id ambiguous.
    if (m_nStaffID == 0 || GetPart()->FindStaffByID(m_nStaffID))
        return false;
    return GetPart()->InsertStaffAtPos(m_nPosition, m_nStaffID, m_eType) != nullptr;
}

// The new staff's id moves from a member into the path, where the deletion looks it up; the bar
// level stays 0 because no single bar is involved.
COperation* COpStaffIns::CreateInverted() {
    unsigned ids[kLevels];
    MakePath(ids, GetID(plPart), 0, m_nStaffID);
    return MakeInverse<COpStaffDel>(ids, m_nPosition, m_eType);
}

// --- COpStaffDel ---

COpStaffDel::COpStaffDel(CStaff* staff) : m_nPosition(staff->GetIndex()), m_eType(staff->GetStaffType()) {
    SetStaff(staff, m_IDs, m_Pointers);
    SetDepth(0);
}

COpStaffDel::COpStaffDel(const unsigned* ids, int position, STAFF_TYPE type)
    : CScoreAtomOperation(ids, 0), m_nPosition(position), m_eType(type) {}

bool COpStaffDel::Execute() {
    if (GetID(plPart) == 0 || GetID(plStaff) == 0 || !ResolvePath())
        return false;
    CSystemManager* manager = GetPart()->GetSystemManager();
    if (!manager)
        return false;
    manager->RemoveEmptyStaff(GetStaff());
    return true;
}

// The staff is gone by now, but its id is still in the path: it becomes the id of the staff to
// create, and the new path names the part alone. Position and type were copied when the atom was
// built.
COperation* COpStaffDel::CreateInverted() {
    unsigned ids[kLevels];
    MakePath(ids, GetID(plPart), 0, 0);
    return MakeInverse<COpStaffIns>(ids, m_nPosition, GetID(plStaff), m_eType);
}

} // namespace nv
