/*
 * Keeps a pedal line as a sorted list of steps standing in measures, shows it through pieces, and
 * answers for the controller events that each step produces. The line holds the full list, while a
 * piece holds just the steps of its own measure, dealt out again by ReassociateSteps after steps
 * or pieces change. A step joins or leaves through SetPedal, which remakes its events because they
 * depend on its place on the line. Steps also keep copies of themselves for other staves of the
 * grand staff, and those copies pass questions about events back to their step.
 */
#include "Source/Score/LongPedalChunk.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/GrandStaffCopies.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/TempoChunks.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

namespace nv {

namespace {

// Sums of coordinates are made in long long and brought back here, so an overflowing sum stops at
// the int limit and doesn't wrap: INT_MAX plus 10 stays INT_MAX.
int PedalClamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The order of steps along a line: bar index, then logical position; a step outside a bar sorts last.
long long PedalStepOrder(const CLongPedalStepChunk* step) {
    const CMeasure* measure = step->GetParentMeasure();
    if (!measure || !measure->GetSystem())
        return std::numeric_limits<long long>::max();
    return step->GetFullLogicalPos();
}

} // namespace

// --- CLongPedalChunkData ---

CLongPedalChunkData::CLongPedalChunkData(unsigned id, LongChunkSubType subType)
    : CLongChunkData(id, kTag), m_eSubType(subType) {}

// The list is emptied and each step unlinked before its removal, so the destructor of a step finds
// no line to call back through RemoveEnd while this one is being destroyed.
CLongPedalChunkData::~CLongPedalChunkData() {
    const std::vector<CLongPedalStepChunk*> steps = m_Steps;
    m_Steps.clear();
    for (CLongPedalStepChunk* step : steps) {
        step->SetPedal(nullptr);
        // A step outside a measure belongs to whoever holds it (a list being loaded); it is only let go.
        if (CMeasure* measure = step->GetParentMeasure())
            step->RemoveSelfFromMeasure(measure, true, nullptr);
    }
}

// The line must exist before its steps, since each step is associated with it on creation. It is
// made by an operation and then looked up by id. The two points may come in either order, because
// AssociateDirect sorts.
CLongPedalChunkData* CLongPedalChunkData::CreateLongPedal(CScoreOperator* op, LongChunkSubType kind, CMeasure* m1,
                                                          int pos1, CMeasure* m2, int pos2) {
    CStaff* staff = m1 ? m1->GetStaff() : nullptr;
    if (!staff || !m2 || !op)
        return nullptr;
    const unsigned id = op->GetNewID();
    if (id == 0)
        return nullptr;
    RecordOrApply<COpLongChunkCreate>(op, staff, kTag, id, kind);
    auto* line = dynamic_cast<CLongPedalChunkData*>(staff->FindLongChunkByID(id));
    if (!line)
        return nullptr;
    CLongPedalStepChunk::Create(op, m1, pos1, line);
    CLongPedalStepChunk::Create(op, m2, pos2, line);
    return line;
}

// Reads the fields in the order SaveContents writes them; the two must change together. Members
// are assigned after the last read, so a failure leaves this class's fields as they were. The ids
// are just kept here; steps are attached later in ConnectSelfTo.
void CLongPedalChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    const uint32_t subType = ReadNumber(loader, 2);
    const uint32_t base = ReadNumber(loader, 4);
    const uint32_t bracket = ReadNumber(loader, 4);
    if (loader.HasError())
        return;
    if (!LoadCountedIDs(loader, GetLoadIDLists()[llMembers]))
        return;
    m_eSubType = static_cast<LongChunkSubType>(subType);
    // The cast brings back negative heights: -5 is written as 0xFFFFFFFB and reads as -5 again.
    m_nBasePitchEx = static_cast<int>(base);
    m_nBracketHeight = static_cast<int>(bracket);
}

// Gives the place of an id in the loaded record. Without a full set of id lists the answer is -1,
// and ConnectSelfTo then accepts no step.
int CLongPedalChunkData::LoadedIndexOf(unsigned id) const {
    const IDLists& lists = GetLoadIDLists();
    if (lists.size() != llCount)
        return -1;
    const CConstLoadIDList ids = lists[llMembers];
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

void CLongPedalChunkData::ConnectSelfTo(CScoreObject* object) {
    if (!object || object->GetTag() != CLongPedalStepChunk::kTag) {
        CLongChunkData::ConnectSelfTo(object);
        return;
    }
    auto* step = dynamic_cast<CLongPedalStepChunk*>(object);
    const int index = step ? LoadedIndexOf(step->GetID()) : -1;
    // A step belongs to one line, and is listed once.
    if (index < 0 || (step->GetPedal() && step->GetPedal() != this) ||
        std::find(m_Steps.begin(), m_Steps.end(), step) != m_Steps.end())
        return;
    // In the order the record names them, whichever side connects first: so the line writes its ids back as read.
    auto at = std::find_if(m_Steps.begin(), m_Steps.end(),
                           [&](const CLongPedalStepChunk* s) { return LoadedIndexOf(s->GetID()) > index; });
    // With ids 7, 9 and 12 on record and 7 and 12 already connected, 9 has index 1 and goes in
    // before 12. It is inserted before SetPedal, which makes events from the step's place in the
    // line.
    m_Steps.insert(at, step);
    step->SetPedal(this);
}

void CLongPedalChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, static_cast<uint32_t>(m_eSubType) & 0xFFFF, 2);
    WriteNumber(saver, static_cast<uint32_t>(m_nBasePitchEx), 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nBracketHeight), 4);
    // The count field holds at most 65535 ids; a line never has that many steps.
    const size_t count = std::min<size_t>(m_Steps.size(), 0xFFFF);
    WriteNumber(saver, static_cast<uint32_t>(count), 2);
    for (size_t i = 0; i < count; ++i)
        WriteNumber(saver, m_Steps[i]->GetID(), 4);
}

// RebuildPieces gets both measures or neither: a line with one end outside a measure is treated
// like one with no ends. The recalculation afterwards gives the new pieces their positions and
// steps.
void CLongPedalChunkData::CheckMeasures() {
    CMeasure* start = GetBegin() ? GetBegin()->GetParentMeasure() : nullptr;
    CMeasure* end = GetEnd() ? GetEnd()->GetParentMeasure() : nullptr;
    RebuildPieces(start && end ? start : nullptr, start && end ? end : nullptr);
    RecalculateSelf();
}

void CLongPedalChunkData::RecalculateSelf() {
    if (!GetPieces().empty() && GetBegin() && GetEnd())
        RecalculatePieces(GetBegin()->GetCurrentPos(), GetEnd()->GetCurrentPos());
    // Runs even when there are no pieces to recalculate, so the step list still ends up sorted.
    ReassociateSteps();
}

// One pass walks steps and pieces side by side, which works only while both follow the same order;
// hence the sort first. Steps in measures 3, 3 and 5 with pieces in 3, 4 and 5 give shares of two,
// none and one. Steps outside a measure sort last, so they can't hold up the others.
void CLongPedalChunkData::ReassociateSteps() {
    SortSteps();
    for (CLongChunk* piece : GetPieces())
        static_cast<CLongPedalChunk*>(piece)->SetSteps({});
    auto step = m_Steps.begin();
    for (CLongChunk* piece : GetPieces()) {
        std::vector<CLongPedalStepChunk*> mine;
        while (step != m_Steps.end() && (*step)->GetParentMeasure() == piece->GetParentMeasure())
            mine.push_back(*step++);
        static_cast<CLongPedalChunk*>(piece)->SetSteps(std::move(mine));
    }
}

void CLongPedalChunkData::SortSteps() {
    // The sort is stable, so steps at equal positions, and those outside a measure, keep their
    // relative order.
    std::stable_sort(m_Steps.begin(), m_Steps.end(), [](const CLongPedalStepChunk* a, const CLongPedalStepChunk* b) {
        return PedalStepOrder(a) < PedalStepOrder(b);
    });
}

// Takes a step off the line and off its pieces, so that no piece keeps a pointer to a step about
// to be deleted. The step's own link and the events of the others are left to the caller. It can
// be called from a step's destructor, as it only compares addresses.
void CLongPedalChunkData::RemoveEnd(CLongChunkEnd* end) {
    const auto it = std::find(m_Steps.begin(), m_Steps.end(), end);
    if (it == m_Steps.end())
        return;
    m_Steps.erase(it);
    for (CLongChunk* piece : GetPieces())
        static_cast<CLongPedalChunk*>(piece)->ForgetStep(static_cast<CLongPedalStepChunk*>(end));
}

bool CLongPedalChunkData::Remove(CScoreOperator* op, CStaffRect* rect) {
    return RemoveInStep(op, IDS_DELETE_PEDAL, [&](bool recording) {
        if (recording) {
            // So that undoing the deletion gives the heights back.
            SetBasePitchExOp(op, m_nBasePitchEx);
            SetKindValue(op, m_nBracketHeight);
        }
        while (!m_Steps.empty()) {
            CLongPedalStepChunk* step = m_Steps.front();
            // The step may be deleted by this call, so afterwards its pointer is only compared. If
            // it is still at the front of the list it is still alive, because a step's destructor
            // takes it off the list.
            step->Remove(op, rect);
            // A step the removal could not take still leaves the line, so that the loop ends.
            if (!m_Steps.empty() && m_Steps.front() == step)
                DeassociateDirect(step);
        }
    });
}

// The bracket height goes under the key lcpKindValue. SetPropertyDirect must use the same key, or
// a stored height would not be read back.
int CLongPedalChunkData::GetProperty(LongChunkProperty property) const {
    return property == lcpKindValue ? m_nBracketHeight : CLongChunkData::GetProperty(property);
}

void CLongPedalChunkData::SetPropertyDirect(LongChunkProperty property, int value) {
    if (property == lcpKindValue)
        m_nBracketHeight = value;
    else
        CLongChunkData::SetPropertyDirect(property, value);
}

// Takes over the two heights but not the sub type, so a bracket line stays a bracket line.
void CLongPedalChunkData::CopyParametersFrom(CScoreOperator* op, CLongChunkData* other) {
    if (!other || other == this)
        return;
    SetBasePitchExOp(op, other->GetBasePitchEx());
    SetKindValue(op, other->GetKindValue());
}

bool CLongPedalChunkData::SelectedToCopy() {
    // The base call clears the mark on the line alone; this class's ToCopy(false) would also clear
    // the marks of its steps.
    CScoreObject::ToCopy(false);
    if (IsSelected())
        ToCopy(true);
    return IsToCopy();
}

void CLongPedalChunkData::ToCopy(bool on) {
    CScoreObject::ToCopy(on);
    // The qualified call bypasses any override in the step and sets just the flag.
    for (CLongPedalStepChunk* step : m_Steps)
        step->CScoreObject::ToCopy(on);
}

// For use during an edit, since it goes through the operator; AssociateDirect changes the list
// with no operator involved.
void CLongPedalChunkData::Associate(CScoreOperator* op, CLongPedalStepChunk* step) {
    RecordOrApply<COpLongChunkAssociate>(op, this, static_cast<CScoreObject*>(step));
}

void CLongPedalChunkData::Deassociate(CScoreOperator* op, CLongPedalStepChunk* step) {
    RecordOrApply<COpLongChunkDeassociate>(op, this, static_cast<CScoreObject*>(step));
}

void CLongPedalChunkData::AssociateDirect(CLongPedalStepChunk* step) {
    if (!step || std::find(m_Steps.begin(), m_Steps.end(), step) != m_Steps.end())
        return;
    // A step belongs to at most one line, so it leaves the old one first, which also remakes the
    // events of the steps left there.
    if (CLongPedalChunkData* other = step->GetPedal())
        other->DeassociateDirect(step);
    // Listing and sorting come before SetPedal: a step linked while not yet in the list would be
    // neither first nor last and count as a middle one. The pieces learn of the new step at the
    // next ReassociateSteps.
    m_Steps.push_back(step);
    SortSteps();
    step->SetPedal(this);
    // A step's events depend on its place (first, middle, last), which the new step may have changed for the others.
    RemakeOtherStepsEvents(step);
}

// SetPedal with the line a step already has is called for its side effect, the remaking of events.
// If C is added behind A and B, B turns from last into middle and goes from 4 events to 12.
void CLongPedalChunkData::RemakeOtherStepsEvents(CLongPedalStepChunk* changed) {
    const std::vector<CLongPedalStepChunk*> steps = m_Steps;
    for (CLongPedalStepChunk* other : steps)
        if (other != changed)
            other->SetPedal(this);
}

void CLongPedalChunkData::DeassociateDirect(CLongPedalStepChunk* step) {
    const auto it = std::find(m_Steps.begin(), m_Steps.end(), step);
    if (it == m_Steps.end())
        return;
    // Unlinked first, the step now reports no events. Once it is off the list the remaining steps
    // are remade, as one of them may have become an end.
    step->SetPedal(nullptr);
    RemoveEnd(step);
    RemakeOtherStepsEvents(step);
}

CLongChunk* CLongPedalChunkData::CreatePiece(unsigned id) {
    return new CLongPedalChunk(id, this);
}

// --- CLongPedalChunk ---

CLongPedalChunkData* CLongPedalChunk::GetPedalData() const {
    // The cast requires the piece's data to be a pedal line, as it is for pieces made by
    // CreatePiece.
    return static_cast<CLongPedalChunkData*>(GetLongChunkData());
}

void CLongPedalChunk::ForgetStep(const CLongPedalStepChunk* step) {
    m_Steps.erase(std::remove(m_Steps.begin(), m_Steps.end(), step), m_Steps.end());
}

// Deleting one piece deletes the whole line. The piece itself may go with it, so nothing of it is
// used after the call.
bool CLongPedalChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    if (CLongPedalChunkData* line = GetPedalData())
        line->Remove(op, rect);
    return true;
}

// A piece without a line reports the notched command, like any sub type other than the bracket.
int CLongPedalChunk::GetMainCommand(CStaffRect*) {
    const CLongPedalChunkData* line = GetPedalData();
    return line && line->GetLongChunkSubType() == CLongPedalChunkData::kBracketKind
               ? CLongPedalChunkData::kBracketCommand
               : CLongPedalChunkData::kNotchedCommand;
}

// The tests are ordered: bit 1 of extra accepts in any mode, and delete mode then decides alone,
// taking either pedal command or 0.
bool CLongPedalChunk::IsOperationRealizable(CStaffRect*, unsigned flags, int command, int extra) {
    if (extra & 1)
        return true;
    if (flags & kDeleteMode)
        return command == CLongPedalChunkData::kNotchedCommand || command == CLongPedalChunkData::kBracketCommand ||
               command == 0;
    // In insert mode the notched command fits only a notched line; a bracket line refuses it here,
    // even if select mode is set too.
    if ((flags & kInsertMode) && command == CLongPedalChunkData::kNotchedCommand) {
        const CLongPedalChunkData* line = GetPedalData();
        return line && line->GetLongChunkSubType() == CLongPedalChunkData::kNotchedKind;
    }
    return (flags & kSelectMode) || ((flags & kInsertMode) && (flags & kHiddenSymbolsMode) && command == 0);
}

// Gives the notches as distances from the piece's begin, not from the measure: a step at 120 in a
// piece beginning at 50 gives 70. End steps are left out because they are not notches.
std::vector<int> CLongPedalChunk::NotchOffsets() const {
    std::vector<int> xs;
    for (const CLongPedalStepChunk* step : m_Steps)
        if (!step->IsFirst() && !step->IsLast())
            xs.push_back(PedalClamp(static_cast<long long>(step->GetCurrentPos()) - GetBeginX()));
    return xs;
}

void CLongPedalChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                            CStaffRect* rect) {
    const CLongPedalChunkData* line = GetPedalData();
    if (!pool || !rect || !line)
        return;
    // The rectangle starts at the piece's begin, so the measure starts that much to its left.
    const long long measureX = static_cast<long long>(rect->GetRect().left) - GetBeginX();
    const int base = line->GetBasePitchEx();
    const int top = PedalClamp(static_cast<long long>(base) + line->GetKindValue());
    // The height is relative to the base: base 100 and height 40 put the top at 140 and the middle
    // at 120.
    const int middle = PedalClamp(static_cast<long long>(base) + line->GetKindValue() / 2);
    auto add = [&](CLongPedalStepChunk* step, int x, int y, int number, int moveType) {
        // A step keeps no distance from an anchor: offset 0.
        TakeLineHandle(*pool, indexes, x, y, static_cast<ESMoveType>(moveType), step, number, 0);
    };
    for (CLongPedalStepChunk* step : m_Steps) {
        const int x = PedalClamp(measureX + step->GetCurrentPos());
        // An end step gets two handles at the same x, one for the base and one for the top, and
        // both also move it sideways. A notch has one handle that only moves it. They name the
        // step as their object, so the drag arrives at the step's RealizeMoveTo.
        if (step->IsFirst() || step->IsLast()) {
            add(step, x, base, CLongPedalStepChunk::kMoveHandle | CLongPedalStepChunk::kBaseHandle,
                CLongPedalStepChunk::kEndHandleMoveType);
            add(step, x, top, CLongPedalStepChunk::kMoveHandle | CLongPedalStepChunk::kTopHandle,
                CLongPedalStepChunk::kEndHandleMoveType);
        } else {
            add(step, x, middle, CLongPedalStepChunk::kMoveHandle, CLongPedalStepChunk::kMiddleHandleMoveType);
        }
    }
}

void CLongPedalChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CLongPedalChunkData* line = GetPedalData();
    if (!dc || !rect || !line)
        return;
    // The selection is read from the line, so its pieces are drawn selected together.
    if (line->IsSelected())
        flags |= CScoreDC::kDrawSelected;
    const CRect& r = rect->GetRect();
    // The rectangle covers the piece itself; x1 and x2 reach beyond it by the lengths towards the
    // neighbouring pieces.
    const int x1 = PedalClamp(static_cast<long long>(r.left) - GetPrevLength());
    const int x2 = PedalClamp(static_cast<long long>(r.right) + GetNextLength());
    const int base = line->GetBasePitchEx();
    const int top = PedalClamp(static_cast<long long>(base) + line->GetKindValue());
    // Paired with RestoreColor below, so nothing may return in between.
    dc->SetDefaultColor(flags, -1, 0);
    if (line->GetLongChunkSubType() == CLongPedalChunkData::kBracketKind) {
        dc->DrawLongPedalN(x1, r.left, r.right, x2, base, top);
    } else {
        std::vector<int> notches = NotchOffsets();
        dc->DrawLongPedalMultiV(x1, r.left, r.right, x2, base, top, notches);
    }
    dc->RestoreColor(1);
}

// Makes one rectangle per piece, from base to top, without ordering the two: a negative height
// leaves top smaller than base. Its left edge must stay at the piece's begin, since
// CreateEditShapePoints finds the measure's start from it.
void CLongPedalChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int,
                                               std::list<int>& indexes, int) {
    const CLongPedalChunkData* line = GetPedalData();
    if (!pool || !line)
        return;
    const long long begin = static_cast<long long>(xOffset) + GetBeginX();
    const long long end = static_cast<long long>(xOffset) + GetEndX();
    const int base = line->GetBasePitchEx();
    const int top = PedalClamp(static_cast<long long>(base) + line->GetKindValue());
    const int index = pool->Take();
    if (CStaffRect* r = pool->GetAt(index)) {
        r->Set(this, PedalClamp(begin), base, PedalClamp(end), top, PedalClamp(begin));
        indexes.push_back(index);
    }
}

// --- CLongPedalStepChunk ---

CLongPedalStepChunk::~CLongPedalStepChunk() {
    if (CLongPedalChunkData* line = GetPedal())
        line->RemoveEnd(this);
    // Clears the bare link and not through SetPedal, which would make events for a step that is
    // being destroyed.
    SetDataLink(nullptr);
    // The front is read anew each round because a deleted copy takes itself off m_Visiting through
    // ForgetVisiting; an iterator would not survive that. The measure is fetched before the
    // removal, as the copy may be gone afterwards.
    while (!m_Visiting.empty()) {
        CLongPedalStepVisitingChunk* copy = m_Visiting.front();
        CMeasure* measure = copy->GetParentMeasure();
        if (measure)
            copy->RemoveSelfFromMeasure(measure, true, nullptr);
        // A copy its measure didn't delete lies in a measure that is being emptied, which deletes it itself; it
        // is only forgotten. A copy without a measure belongs to nobody else.
        if (!m_Visiting.empty() && m_Visiting.front() == copy) {
            copy->SetStep(nullptr);
            m_Visiting.erase(m_Visiting.begin());
            if (!measure)
                delete copy;
        }
    }
}

// The step goes into its measure before it joins the line: sorting needs its position there, and
// its events need the measure's MIDI counterpart. Null comes back when an argument is missing, no
// id is given or the insertion fails.
CLongPedalStepChunk* CLongPedalStepChunk::Create(CScoreOperator* op, CMeasure* m, int pos, CLongPedalChunkData* line) {
    if (!op || !m || !line)
        return nullptr;
    const unsigned id = op->GetNewID();
    if (id == 0)
        return nullptr;
    auto* step = dynamic_cast<CLongPedalStepChunk*>(InsertMeasureChunk(op, m, kTag, pos, id));
    if (!step)
        return nullptr;
    line->Associate(op, step);
    return step;
}

CLongPedalChunkData* CLongPedalStepChunk::GetPedal() const {
    return static_cast<CLongPedalChunkData*>(GetData());
}

void CLongPedalStepChunk::SetPedal(CLongPedalChunkData* line) {
    // The step's events follow from its place on the line (first, middle, last), so they are made anew for it.
    if (!GetCorrespondingMidiControls().empty())
        CScore2Midi::RemoveScoreChunk(this, true);
    SetDataLink(line);
    // Without a measure, or with one that has no MIDI measure, the step is linked but gets no
    // events yet.
    CMeasure* measure = GetParentMeasure();
    if (CMidiMeasure* midi = measure ? measure->GetCorrespondingMidiMeasure() : nullptr)
        CScore2Midi::ConvertController(this, midi, nullptr);
    // Copies answer through this step, so their events go stale with its place and are remade in
    // their own measures.
    for (CLongPedalStepVisitingChunk* copy : m_Visiting) {
        if (!copy->GetCorrespondingMidiControls().empty())
            CScore2Midi::RemoveScoreChunk(copy, true);
        CMeasure* copyMeasure = copy->GetParentMeasure();
        if (CMidiMeasure* midi = copyMeasure ? copyMeasure->GetCorrespondingMidiMeasure() : nullptr)
            CScore2Midi::ConvertController(copy, midi, nullptr);
    }
}

bool CLongPedalStepChunk::IsFirst() const {
    const CLongPedalChunkData* line = GetPedal();
    return line && line->GetBegin() == this;
}

bool CLongPedalStepChunk::IsLast() const {
    const CLongPedalChunkData* line = GetPedal();
    return line && line->GetEnd() == this;
}

void CLongPedalStepChunk::ConnectSelfTo(CScoreObject* object) {
    if (!object)
        return;
    const IDLists& lists = GetLoadIDLists();
    // Slot 0 of the data list holds the id of the step's line. The line and the step may each
    // start the connection; the line refuses a step it already lists, so the second attempt
    // changes nothing.
    if (lists.size() > kDataList && !lists[kDataList].empty() && object->GetID() == lists[kDataList][0]) {
        // The line decides: it takes only a step that its record names.
        if (auto* line = dynamic_cast<CLongPedalChunkData*>(object))
            line->ConnectSelfTo(this);
        if (dynamic_cast<CLongChunkData*>(object))
            return;
    }
    CMeasureChunk::ConnectSelfTo(object);
}

bool CLongPedalStepChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    // Leaving the line comes before leaving the measure, so an undo, which runs backwards, puts
    // the step into its measure before it rejoins the line.
    if (CLongPedalChunkData* line = GetPedal())
        line->Deassociate(op, this);
    return CMeasureChunk::Remove(op, rect);
}

bool CLongPedalStepChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    CLongPedalChunkData* line = GetPedal();
    if (!handle || !line)
        return false;
    const int number = handle->GetPointNumber();
    // Dragging the base shifts the whole line, because the height is kept relative to it. Dragging
    // the top changes the height: y 130 over base 100 stores 30.
    if (number & kBaseHandle)
        line->SetBasePitchExOp(op, y);
    if (number & kTopHandle)
        line->SetKindValue(op, PedalClamp(static_cast<long long>(y) - line->GetBasePitchEx()));
    // The sideways move comes last, since it rebuilds and recalculates the pieces, which then take
    // in the heights set above.
    if (number & kMoveHandle)
        MoveToScreenPos(x - handle->GetOffset(), handle->GetStaff(), op);
    return true;
}

bool CLongPedalStepChunk::InsertSelfToMeasure(CMeasure* m) {
    const bool inserted = CLongChunkEnd::InsertSelfToMeasure(m);
    // Staff and bar are found through the parent measure, so the copies can be checked only after
    // the insertion.
    VerifyVisiting();
    return inserted;
}

void CLongPedalStepChunk::SetLogicalPos(int pos) {
    CLongChunkEnd::SetLogicalPos(pos);
    VerifyVisiting();
}

void CLongPedalStepChunk::OnFinishLoading() {
    CLongChunkEnd::OnFinishLoading();
    VerifyVisiting();
}

// The order matters. A stray copy must go before missing ones are sought, since
// GetVisitingForStaff looks at the staff alone and would take a copy in the wrong bar for the
// right one.
void CLongPedalStepChunk::VerifyVisiting() {
    RemoveIncorrectVisiting();
    FixVisitingPositions();
    CreateMissingVisiting();
}

void CLongPedalStepChunk::RemoveIncorrectVisiting() {
    const CSystem* bar = GetParentMeasure() ? GetParentMeasure()->GetSystem() : nullptr;
    DropStrayGrandStaffCopies(m_Visiting, GetStaff(), bar);
}

void CLongPedalStepChunk::FixVisitingPositions() {
    MoveGrandStaffCopiesTo(m_Visiting, GetLogicalPos());
}

void CLongPedalStepChunk::CreateMissingVisiting() {
    ForGrandStaffRowsWithoutCopy(
        GetStaff(), [this](CStaff* staff) { return GetVisitingForStaff(staff) != nullptr; },
        [this](CStaff* staff) { CreateVisitingForStaff(staff); });
}

void CLongPedalStepChunk::CreateVisitingForStaff(CStaff* staff) {
    AddGrandStaffCopy(this, staff, [this](unsigned id) {
        auto* copy = new CLongPedalStepVisitingChunk(id);
        // The copy is listed and linked before it is handed back for insertion, so it can already
        // reach its step when it enters a measure.
        m_Visiting.push_back(copy);
        copy->SetStep(this);
        return copy;
    });
}

CLongPedalStepVisitingChunk* CLongPedalStepChunk::GetVisitingForStaff(const CStaff* staff) const {
    for (CLongPedalStepVisitingChunk* copy : m_Visiting)
        if (copy->GetStaff() == staff)
            return copy;
    return nullptr;
}

void CLongPedalStepChunk::ForgetVisiting(CLongPedalStepVisitingChunk* copy) {
    m_Visiting.erase(std::remove(m_Visiting.begin(), m_Visiting.end(), copy), m_Visiting.end());
}

// Events cover four voices: two for each on the first step, one on the last and three on a middle
// one. GetControllerVoice and GetValue split the index by the same layout, so the three must
// change together. First is tested before last, so a step that is both counts as first.
int CLongPedalStepChunk::GetEventCount() {
    if (!GetPedal())
        return 0;
    if (IsFirst())
        return 8;
    return IsLast() ? 4 : 12;
}

// The events of one voice follow each other: on a first step index 5 belongs to voice 2, on a
// middle step to voice 1.
int CLongPedalStepChunk::GetControllerVoice(int index) {
    if (IsFirst())
        return (index / 2) % 4;
    if (IsLast())
        return index % 4;
    return (index / 3) % 4;
}

// 127 presses the pedal and 0 releases it. Per voice, a first step gives 0 then 127, a middle step
// 0, 0, 127, and the last just 0. On a middle step, index 7 is a release for voice 2 and index 8
// its press.
int CLongPedalStepChunk::GetValue(int index) {
    constexpr int kDown = 127;
    if (IsFirst())
        return index % 2 == 1 ? kDown : 0;
    if (IsLast())
        return 0;
    return index % 3 == 2 ? kDown : 0;
}

// The index is ignored: the events hang on one symbol, so moving any of them moves the whole step.
void CLongPedalStepChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem*, int, unsigned time) {
    if (GetParentMeasure())
        MoveSymbolToTime(this, op, time);
}

// --- CLongPedalStepVisitingChunk ---

CLongPedalStepVisitingChunk::~CLongPedalStepVisitingChunk() {
    // Takes the copy off the step's list, so the step is not left with a dangling pointer. A copy
    // already detached by the step's destructor skips this.
    if (m_pStep)
        m_pStep->ForgetVisiting(this);
    m_pStep = nullptr;
}

// A copy without a step reports no events; the other methods then answer with neutral values.
int CLongPedalStepVisitingChunk::GetEventCount() {
    return m_pStep ? m_pStep->GetEventCount() : 0;
}

int CLongPedalStepVisitingChunk::GetControllerVoice(int index) {
    return m_pStep ? m_pStep->GetControllerVoice(index) : 0;
}

int CLongPedalStepVisitingChunk::GetControllerNumber(int index) {
    return m_pStep ? m_pStep->GetControllerNumber(index) : CLongPedalStepChunk::kSustainController;
}

int CLongPedalStepVisitingChunk::GetValue(int index) {
    return m_pStep ? m_pStep->GetValue(index) : 0;
}

// Changing the value at a copy changes it at the step, which the copies read from.
void CLongPedalStepVisitingChunk::OpSetValue(CScoreOperator* op, int index, int value) {
    if (m_pStep)
        m_pStep->OpSetValue(op, index, value);
}

unsigned CLongPedalStepVisitingChunk::GetMidiTimePos(int index) {
    // Without a step the time comes from the copy's own position.
    return m_pStep ? m_pStep->GetMidiTimePos(index) : GetTimePosFromPosition();
}

void CLongPedalStepVisitingChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) {
    // The step is moved, not the copy, which FixVisitingPositions places at the step's logical
    // position.
    if (m_pStep)
        m_pStep->OpSetMidiTimePos(op, system, index, time);
}

} // namespace nv
