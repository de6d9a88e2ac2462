// A staff row's work on its row of measures, its ossia rows, its removal and the whole-row moves used when rows
// are merged, copied or pasted.
#include "Source/IO/ENFRecordTags.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/StaffAtoms.h"
#include "Source/Operations/StructureAtoms.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <list>
#include <vector>

namespace nv {

namespace {} // namespace

// --- Measure slots ---

void CStaff::InsertNewMeasure(unsigned long bar, CScoreOperator* op, CScoreIdGenerator* generator) {
    // The row names itself by m_nIndex, so that index must match its place in the manager when
    // this is called.
    if (m_pManager)
        m_pManager->InsertNewMeasure(bar, static_cast<size_t>(m_nIndex), op, generator);
}

void CStaff::CreateAllMeasures(CScoreOperator* op, CScoreIdGenerator* generator) {
    if (m_pManager)
        m_pManager->InsertNewMeasuresToStaff(static_cast<size_t>(m_nIndex), op, generator);
}

void CStaff::CreateEmptyMeasures() {
    if (!m_pManager)
        return;
    // The row first gets one slot per bar; then only slots that are still empty are filled, so a
    // second call leaves existing measures as they are.
    ResizeSlots(static_cast<size_t>(m_pManager->GetNumOfSystems()));
    for (size_t i = 0; i < m_Measures.size(); ++i) {
        CSystem* bar = m_pManager->GetSystemRef(i);
        if (m_Measures[i] || !bar)
            continue;
        // A bar with too few measures has no entry for this row, so a null one is set before the
        // new measure joins bar and row. With m_nIndex 2, a bar holding entries 0 and 1 gets entry
        // 2.
        if (bar->GetNumOfMeasures() <= m_nIndex)
            bar->SetMeasure(static_cast<size_t>(m_nIndex), nullptr);
        (new CMeasure(m_pManager->GetIDGen().GetNewID()))->CreateMeasure(bar, this);
    }
}

CMeasure* CStaff::FindMeasureByID(unsigned) const {
    return nullptr;
}

// Empty slots count as empty, and so does a row without slots. Spanning symbols are not looked at.
bool CStaff::IsEmpty() const {
    return std::all_of(m_Measures.begin(), m_Measures.end(), [](const CMeasure* m) { return !m || m->IsEmpty(); });
}

bool CStaff::HasSelected(unsigned tag) const {
    return std::any_of(m_Measures.begin(), m_Measures.end(),
                       [tag](const CMeasure* m) { return m && m->HasSelected(tag); });
}

// --- Visibility ---

void CStaff::HideAllMeasures(CScoreOperator* op) {
    for (CMeasure* m : m_Measures)
        if (m)
            m->Show(op, false);
}

void CStaff::ShowAll(CScoreOperator* op) {
    for (CMeasure* m : m_Measures)
        if (m)
            m->Show(op, true);
}

void CStaff::ShowMeasures(CScoreOperator* op, int first, int last, bool addRest) {
    // The range is inclusive and cut to the row: -3 to 99 in a row of 8 becomes 0 to 7. In an
    // empty row last becomes -1 and the loop doesn't run.
    first = std::max(first, 0);
    last = std::min(last, GetNumOfMeasures() - 1);
    for (int i = first; i <= last; ++i) {
        CMeasure* m = m_Measures[static_cast<size_t>(i)];
        // Measures already visible are passed over, so a rest goes only into those that this call
        // brings into view.
        if (!m || m->IsVisible())
            continue;
        m->Show(op, true);
        if (addRest)
            m->InsertWholeMeasureRest(op);
    }
}

// --- Removal ---

void CStaff::RemoveAllMeasures(CScoreOperator* op) {
    // Each removal empties its slot, so the walk goes over a copy.
    const std::vector<CMeasure*> measures = m_Measures;
    for (auto it = measures.rbegin(); it != measures.rend(); ++it)
        if (*it)
            (*it)->Remove(op);
}

// One outer operation holds the whole deletion: the ossia rows, the spanning symbols, the
// measures, the settings and finally the row. The nested steps must stay between its begin and
// finish, and there is no early return after the begin.
void CStaff::Remove(CScoreOperator* op) {
    if (!op || !m_pManager)
        return;
    op->BeginOperation(IDS_DELETE_STAFF);
    if (!IsOssiaStaff()) {
        // A row that would not go ends the loop rather than being asked again.
        for (CStaff* above = GetPrevStaff(); above && above->GetStaffType() == stOssiaTop; above = GetPrevStaff()) {
            // The count is taken beforehand because above must not be used after its removal. The
            // loop then asks this row for its neighbour again instead of walking on from the
            // removed one.
            const int rows = m_pManager->GetNumOfStaffs();
            above->Remove(op);
            if (m_pManager->GetNumOfStaffs() == rows)
                break;
        }
        for (CStaff* below = GetNextStaff(); below && below->GetStaffType() == stOssiaBottom; below = GetNextStaff()) {
            const int rows = m_pManager->GetNumOfStaffs();
            below->Remove(op);
            if (m_pManager->GetNumOfStaffs() == rows)
                break;
        }
    }
    // Spanning symbols go before the measures, since their ends stand in those measures.
    RemoveAllLongSymbols(op);
    RemoveAllMeasures(op);
    SetBracketing(op, m_nBracketing);
    op->BeginOperation(IDS_CHANGE_DRUM_SET);
    // The row is given the drum set it already has. This changes nothing now, but it places the
    // value in the undo step ahead of the row's deletion; undo runs backwards, so the row is back
    // before the value is applied.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpStaffDrumSet(this, m_DrumSet));
    op->FinishOperation();
    // The voice-table entry goes back with the row when the deletion is undone.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpStaffTemplate(this, m_nTemplateIndex));
    // The row goes; the part is kept, and its groups are repaired where the row was their first or last.
    CPart* part = m_pManager->GetPart();
    // A recording operator removes the row through an atom so that it can be undone; otherwise the
    // row takes itself out at once.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpStaffDel(this));
    else
        RemoveSelf(nullptr);
    // Uses the pointer fetched before the removal, so nothing has to be read from this row after
    // it has gone.
    if (part)
        part->CorrectBracketing(op);
    op->FinishOperation();
}

void CStaff::RemoveSelf(CScoreObjectList* list) {
    // Removing a measure may empty its slot, so the walk goes over a copy.
    const std::vector<CMeasure*> measures = m_Measures;
    for (CMeasure* m : measures) {
        if (!m)
            continue;
        m->RemoveChunksAndHideDirect(list, false);
        m->RemoveMeasure(list);
    }
    // The loop relies on Remove taking the front symbol off m_LongChunks; a removal that kept it
    // would never let the loop end.
    while (!m_LongChunks.empty())
        m_LongChunks.front()->Remove(list);
    // The row joins the list after its measures and symbols have been handled with the same list.
    // A null list means that nothing is collected.
    if (list)
        list->push_back(this);
    // Comes last, when the row has given up its measures and symbols. The caller should not use
    // the row afterwards.
    if (m_pManager)
        m_pManager->RemoveEmptyStaff(this);
}

// The test looks at measures only, so a row with nothing but spanning symbols is removed together
// with them. True means that the row has gone.
bool CStaff::RemoveSelfIfEmpty(CScoreObjectList* list) {
    if (!IsEmpty())
        return false;
    RemoveSelf(list);
    return true;
}

// An ordinary row is kept whatever it holds; an ossia row counts only while it has a spanning
// symbol with the ossia data tag.
bool CStaff::IsUsefull() const {
    return !IsOssiaStaff() || GetFirstLongChunk(kOssiaDataTag) != nullptr;
}

void CStaff::RemoveAllChunkAndHideMeasures(CScoreOperator* op) {
    // The ossia rows next to an ordinary row are cleared with it. An ossia row skips this block,
    // so the recursion is one level deep.
    if (!IsOssiaStaff()) {
        for (CStaff* above = GetPrevStaff(); above && above->IsOssiaStaff(); above = above->GetPrevStaff())
            above->RemoveAllChunkAndHideMeasures(op);
        for (CStaff* below = GetNextStaff(); below && below->IsOssiaStaff(); below = below->GetNextStaff())
            below->RemoveAllChunkAndHideMeasures(op);
    }
    RemoveAllLongSymbols(op);
    for (CMeasure* m : m_Measures)
        if (m)
            m->RemoveChunksAndHide(op, true);
}

// --- Ossia rows ---

int CStaff::GetTopOssiasCount() const {
    // The -1 sets an ossia row apart from an ordinary row with no ossias, which gives 0. The
    // lookups below turn it into null.
    if (IsOssiaStaff())
        return -1;
    int count = 0;
    // Only an unbroken run directly above counts: the first row of another type ends it.
    for (const CStaff* row = GetPrevStaff(); row && row->GetStaffType() == stOssiaTop; row = row->GetPrevStaff())
        ++count;
    return count;
}

int CStaff::GetBottomOssiasCount() const {
    if (IsOssiaStaff())
        return -1;
    int count = 0;
    for (const CStaff* row = GetNextStaff(); row && row->GetStaffType() == stOssiaBottom; row = row->GetNextStaff())
        ++count;
    return count;
}

CStaff* CStaff::GetTopOssia(int n) const {
    // For a row at index 5 with two ossias above, n = 0 gives row 3 and n = 1 gives row 4. An
    // ossia row has count -1, so each n is refused.
    const int count = GetTopOssiasCount();
    if (!m_pManager || n < 0 || n >= count)
        return nullptr;
    // Index 0 is the top-most of the rows directly above.
    return m_pManager->GetStaffRef(m_nIndex - count + n);
}

CStaff* CStaff::GetBottomOssia(int n) const {
    const int count = GetBottomOssiasCount();
    if (!m_pManager || n < 0 || n >= count)
        return nullptr;
    // Counts downwards from this row: at index 5, n = 0 is row 6, the nearest one.
    return m_pManager->GetStaffRef(m_nIndex + 1 + n);
}

namespace {

// A new ossia row at position, with measures whose distances follow the model's first measure.
CStaff* CreateOssia(CSystemManager& manager, CScoreOperator* op, int position, STAFF_TYPE type, CStaff* model) {
    // An operator is required even though one that isn't recording is accepted further down.
    if (!op || !manager.GetPart())
        return nullptr;
    // The ID is drawn before the insertion so that the new row can be found by it afterwards,
    // whichever of the two ways creates it.
    const unsigned id = manager.GetIDGen().GetNewID();
    // An operator that does not record has no step to execute the atom in: the row is made directly then.
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpStaffIns(manager.GetPart(), position, id, type));
    else
        manager.GetPart()->InsertStaffAtPos(position, id, type);
    // Neither way of inserting reports its result here, so the row is looked up before measures
    // are made for it.
    if (!manager.FindStaffByID(id))
        return nullptr;
    CStaff* ossia = manager.CreateMeasuresForNewStaff(op, id, nullptr);
    // Without a model, or when its first slot is empty, the new row keeps the distances it was
    // created with.
    const CMeasure* first = model ? model->GetMeasureRef(0) : nullptr;
    if (ossia && first) {
        const int above = first->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove);
        const int below = first->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow);
        const int line = first->GetFavouriteMeasureParam(CMeasure::mpLineDistance);
        for (int i = 0; i < ossia->GetNumOfMeasures(); ++i)
            if (CMeasure* m = ossia->GetMeasureRef(i))
                m->SetFavouriteDistances(op, above, below, line);
    }
    return ossia;
}

} // namespace

CStaff* CStaff::GetCreateTopOssia(CScoreOperator* op, int n, CStaff* model) {
    const int count = GetTopOssiasCount();
    // n may equal count, which asks for one new row; a larger n would leave a gap and is refused.
    // With two rows, 0 and 1 return existing ones, 2 creates, and 3 gives null.
    if (count < 0 || n < 0 || n > count || !m_pManager)
        return nullptr;
    if (n < count)
        return GetTopOssia(n);
    // At this row's place: the new row stands directly above it, below the existing ones.
    return CreateOssia(*m_pManager, op, m_nIndex, stOssiaTop, model);
}

CStaff* CStaff::GetCreateBottomOssia(CScoreOperator* op, int n, CStaff* model) {
    const int count = GetBottomOssiasCount();
    if (count < 0 || n < 0 || n > count || !m_pManager)
        return nullptr;
    if (n < count)
        return GetBottomOssia(n);
    // The new row goes below the existing ones: at index 5 with two ossias below, it is inserted
    // at 8.
    return CreateOssia(*m_pManager, op, m_nIndex + 1 + count, stOssiaBottom, model);
}

int CStaff::GetNumberNoOssia() const {
    if (IsOssiaStaff() || !m_pManager)
        return -1;
    const int position = m_pManager->FindNoOssiaStaffPosition(this);
    // The manager's own marker for a missing row is turned into the -1 that this method uses for
    // all its failures.
    return position == CSystemManager::kNotFound ? -1 : position;
}

// Shows the measures that hold an ossia piece and clears and hides the others. The result tells
// whether an ossia row still has any piece; an ordinary row is left untouched and gives true.
bool CStaff::ManageOssiaStaff(CScoreOperator* op) {
    if (!IsOssiaStaff())
        return true;
    bool any = false;
    const std::list<unsigned> keep{CClefChunk::kTag};
    for (CMeasure* m : m_Measures) {
        if (!m)
            continue;
        if (m->HasChunkType(kOssiaPieceTag)) {
            any = true;
            if (!m->IsVisible())
                m->Show(op, true);
        } else if (m->IsVisible()) {
            // Content is removed before hiding, with clefs kept. Measures that are already hidden
            // are not cleared again.
            m->RemoveChunksExcept(op, keep);
            m->Show(op, false);
        }
    }
    return any;
}

// --- Spanning symbols ---

void CStaff::InsertLongChunk(CScoreOperator*, CLongChunkData*) {}

void CStaff::RemoveLongChunk(CScoreOperator*, CLongChunkData*) {}

void CStaff::UnhighlightAll() {
    for (CLongChunkData* data : m_LongChunks)
        data->Unhighlight();
}

// Trims inwards from both ends of the row up to the outermost measures with a vertical event. With
// events in measures 2 and 3 of 0 to 4, the left pass handles 0, 1, 2 and the right pass 4, 3.
void CStaff::TrimLongSymbols(CScoreOperator* op, CScoreObjectList* list) {
    for (CMeasure* m : m_Measures) {
        if (!m)
            continue;
        m->LeftTrimLongSymbols(op, list);
        // Tested after the trim, so the measure holding the first event is trimmed too. If the row
        // has no events, both passes run through all of it.
        if (m->HasChunkType(CVerticalEventChunk::kTag))
            break;
    }
    for (auto it = m_Measures.rbegin(); it != m_Measures.rend(); ++it) {
        if (!*it)
            continue;
        (*it)->RightTrimLongSymbols(op, list);
        if ((*it)->HasChunkType(CVerticalEventChunk::kTag))
            break;
    }
}

// --- Distances and staff lines ---

void CStaff::SetMeasuresTopDistance(int distance) {
    // This setter and the two after it write directly, without an operator, so they give undo
    // nothing to record. SetFavouriteMeasureDistances is the way that goes through one.
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetFavouriteMeasureParamDirect(CMeasure::mpDistanceAbove, distance);
}

void CStaff::SetMeasuresBottomDistance(int distance) {
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetFavouriteMeasureParamDirect(CMeasure::mpDistanceBelow, distance);
}

void CStaff::SetMeasuresLineDistance(int distance) {
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetFavouriteMeasureParamDirect(CMeasure::mpLineDistance, distance);
}

void CStaff::SetFavouriteMeasureDistances(CScoreOperator* op, int above, int below, int lineDistance) {
    for (CMeasure* m : m_Measures)
        if (m)
            m->SetFavouriteDistances(op, above, below, lineDistance);
}

void CStaff::SetDistances(CScoreOperator* op, int above, int below, int lineDistance) {
    SetFavouriteMeasureDistances(op, above, below, lineDistance);
}

void CStaff::SetLineDistance(CScoreOperator* op, int value, int first, int last) {
    // The same inclusive, clamped range as in ShowMeasures; a range wholly outside the row changes
    // nothing.
    last = std::min(last, GetNumOfMeasures() - 1);
    for (int i = std::max(first, 0); i <= last; ++i)
        if (CMeasure* m = m_Measures[static_cast<size_t>(i)])
            m->SetFavouriteMeasureParam(op, CMeasure::mpLineDistance, value);
}

void CStaff::SetNumOfStafflines(CScoreOperator* op, int first, int last, int count, int offset, unsigned hiddenMask) {
    last = std::min(last, GetNumOfMeasures() - 1);
    for (int i = std::max(first, 0); i <= last; ++i) {
        CMeasure* m = m_Measures[static_cast<size_t>(i)];
        if (!m)
            continue;
        // Count, offset and hidden lines describe one set of lines, so each measure gets all three
        // together. The mask is cast because measure parameters are passed as int.
        m->SetFavouriteMeasureParam(op, CMeasure::mpLineCount, count);
        m->SetFavouriteMeasureParam(op, CMeasure::mpLineOffset, offset);
        m->SetFavouriteMeasureParam(op, CMeasure::mpHiddenLines, static_cast<int>(hiddenMask));
    }
}

// Copies the distances of the first visible measure to the hidden ones before it. If 0 and 1 are
// hidden, 2 is visible and 3 is hidden, then 0 and 1 follow 2, while 3 stays as it is.
void CStaff::SetupDistancesInHiddenMeasures(CScoreOperator* op) {
    const auto shown =
        std::find_if(m_Measures.begin(), m_Measures.end(), [](const CMeasure* m) { return m && m->IsVisible(); });
    if (shown == m_Measures.end())
        return;
    const CMeasure* model = *shown;
    const int line = model->GetFavouriteMeasureParam(CMeasure::mpLineDistance);
    // A line distance of -1 in the model means there is nothing to pass on, so the other two
    // distances are not copied either.
    if (line == -1)
        return;
    const int above = model->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove);
    const int below = model->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow);
    // No visibility test is needed: the search stopped at the first visible measure, so those
    // before it are hidden or empty slots.
    for (auto it = m_Measures.begin(); it != shown; ++it)
        if (*it)
            (*it)->SetFavouriteDistances(op, above, below, line);
}

// --- Row settings ---

void CStaff::SetDrumSet(CScoreOperator* op, const CDrumSet& drums) {
    // Without an operator the drum set stays unchanged, because the atom is the only way it is set
    // here.
    if (!op)
        return;
    op->BeginOperation(IDS_CHANGE_DRUM_SET);
    op->ExecuteAtom(new COpStaffDrumSet(this, drums));
    op->FinishOperation();
}

void CStaff::SetTemplateIndex(CScoreOperator* op, int index) {
    RecordOrApply<COpStaffTemplate>(op, this, index);
}

// --- Whole-row moves ---

void CStaff::MergeTo(CStaff* target) {
    // The test against this matters for the loop below: a symbol inserted into its own row would
    // never leave the list empty.
    if (!target || target == this)
        return;
    while (!m_LongChunks.empty())
        m_LongChunks.front()->InsertSelf(target);
    // Only the chunks move, index by index; the measures stay in this row. A measure with no
    // counterpart in the target keeps its chunks.
    for (int i = 0; i < GetNumOfMeasures(); ++i) {
        CMeasure* m = m_Measures[static_cast<size_t>(i)];
        CMeasure* to = target->GetMeasureRef(i);
        if (m && to)
            m->MoveAllChunksTo(to);
    }
}

void CStaff::AddDataFromStaff(CStaff* source) {
    if (!source || source == this)
        return;
    // Taken by reference so that the source slot can be cleared after the move, leaving each
    // measure in one row only. Appending 3 measures to a row of 4 puts them in slots 4 to 6, and
    // the source keeps its slots, now null.
    for (CMeasure*& m : source->m_Measures) {
        m_Measures.push_back(m);
        // A measure must be told its new row; an empty slot is carried over as well, to keep the
        // later measures in step, and is counted as empty.
        if (m)
            m->SetStaff(this);
        else
            NoteEmptySlots(1);
        m = nullptr;
    }
    source->NoteEmptySlots(source->m_Measures.size());
    while (!source->m_LongChunks.empty())
        source->m_LongChunks.front()->InsertSelf(this);
}

// Unlike AddDataFromStaff, this fills existing slots and adds none. With first = 2 and 4 slots
// here, a source of 3 hands over its first two measures, to slots 2 and 3, and keeps the third.
void CStaff::InsertDataFromStaff(CStaff* source, int first) {
    if (!source || source == this || first < 0)
        return;
    for (size_t k = 0; k < source->m_Measures.size(); ++k) {
        const size_t slot = static_cast<size_t>(first) + k;
        // The slots must exist; a source longer than the room left keeps the measures that have no slot here.
        if (slot >= m_Measures.size())
            break;
        CMeasure*& m = source->m_Measures[k];
        // Must run before the slot is overwritten, since it is given both the old and the new
        // measure. The test that follows also reads the old one, to count a slot that turns from
        // filled to empty.
        NoteSlotFilled(m_Measures[slot], m);
        if (m_Measures[slot] && !m)
            NoteEmptySlots(1);
        m_Measures[slot] = m;
        if (m)
            m->SetStaff(this);
        m = nullptr;
        source->NoteEmptySlots(1);
    }
    while (!source->m_LongChunks.empty())
        source->m_LongChunks.front()->InsertSelf(this);
}

} // namespace nv
