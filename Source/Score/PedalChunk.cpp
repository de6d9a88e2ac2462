/*
 * Keeps a pedal mark's copies on the other rows of its grand staff in step with the mark, and
 * takes them down with it. Insertion, a new logical position and the end of loading all lead to
 * VerifyVisiting, which compares m_Visiting with the staves the mark now belongs to. The list and
 * each copy's owner pointer refer to each other, so whichever side is destroyed first has to clear
 * the other's reference.
 */
#include "Source/Score/PedalChunk.h"

#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/GrandStaffCopies.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/TempoChunks.h"

#include <algorithm>

namespace nv {

CPedalBaseChunk::CPedalBaseChunk(unsigned id, unsigned tag, int type) : CSimpleMeasureChunk(id, tag, kDefaultPitchEx) {
    m_nSubType = type;
}

// --- CPedalChunk ---

CPedalChunk::CPedalChunk(unsigned id, int type) : CPedalBaseChunk(id, kTag, type) {
    // The base constructor has already stored the type that CheckLen reads. During construction
    // the virtual call resolves to this class's own version.
    CheckLen();
}

CPedalChunk::~CPedalChunk() {
    while (!m_Visiting.empty()) {
        // The front is fetched anew each round: removal may delete the copy, whose destructor
        // takes it out of m_Visiting through ForgetVisiting and would invalidate a held iterator.
        CVisitingPedalChunk* copy = m_Visiting.front();
        CMeasure* measure = copy->GetParentMeasure();
        if (measure)
            copy->RemoveSelfFromMeasure(measure, true, nullptr);
        // A copy its measure didn't delete belongs to a measure that is being emptied and deletes it itself; it
        // is only forgotten. A copy without a measure belongs to nobody else.
        if (!m_Visiting.empty() && m_Visiting.front() == copy) {
            // Must be cleared while the mark still exists, or the copy's destructor would later
            // call ForgetVisiting on a destroyed owner.
            copy->SetOwner(nullptr);
            m_Visiting.erase(m_Visiting.begin());
            if (!measure)
                delete copy;
        }
    }
}

CPedalChunk* CPedalChunk::Create(CScoreOperator* op, CMeasure* measure, int type, int pos) {
    return dynamic_cast<CPedalChunk*>(CSimpleMeasureChunk::Create(op, measure, kTag, type, pos));
}

bool CPedalChunk::InsertSelfToMeasure(CMeasure* m) {
    const bool inserted = CPedalBaseChunk::InsertSelfToMeasure(m);
    VerifyVisiting();
    return inserted;
}

void CPedalChunk::SetLogicalPos(int pos) {
    CPedalBaseChunk::SetLogicalPos(pos);
    VerifyVisiting();
}

void CPedalChunk::CheckLen() {
    if (m_nSubType == kPedalDown)
        m_nWidthFactor = 3;
    else if (m_nSubType == kPedalUp)
        m_nWidthFactor = 2;
}

void CPedalChunk::OnFinishLoading() {
    CPedalBaseChunk::OnFinishLoading();
    VerifyVisiting();
}

void CPedalChunk::VerifyVisiting() {
    // Stray copies go first so that only copies that stay are moved. Creation comes last, when a
    // staff that still has a copy is known to need no second one.
    RemoveIncorrectVisiting();
    FixVisitingPositions();
    CreateMissingVisiting();
}

void CPedalChunk::RemoveIncorrectVisiting() {
    const CStaff* staff = GetStaff();
    if (!staff)
        return;
    // Having a staff implies having a parent measure here, so the measure is used without its own
    // test.
    DropStrayGrandStaffCopies(m_Visiting, staff, GetParentMeasure()->GetSystem());
}

void CPedalChunk::FixVisitingPositions() {
    MoveGrandStaffCopiesTo(m_Visiting, GetLogicalPos());
}

void CPedalChunk::CreateMissingVisiting() {
    ForGrandStaffRowsWithoutCopy(
        GetStaff(), [this](CStaff* staff) { return GetVisitingForStaff(staff) != nullptr; },
        [this](CStaff* staff) { CreateVisitingForStaff(staff); });
}

void CPedalChunk::CreateVisitingForStaff(CStaff* staff) {
    AddGrandStaffCopy(this, staff, [this](unsigned id) {
        // The copy enters the list and learns its owner before AddGrandStaffCopy gets it back, so
        // it is already tied to the mark in whatever follows.
        auto* copy = new CVisitingPedalChunk(id, m_nSubType);
        m_Visiting.push_back(copy);
        copy->SetOwner(this);
        return copy;
    });
}

CVisitingPedalChunk* CPedalChunk::GetVisitingForStaff(const CStaff* staff) const {
    for (CVisitingPedalChunk* copy : m_Visiting)
        if (copy->GetStaff() == staff)
            return copy;
    return nullptr;
}

void CPedalChunk::ForgetVisiting(CVisitingPedalChunk* copy) {
    // Compares pointers only, so it may be called from the copy's own destructor; a pointer that
    // isn't listed changes nothing.
    m_Visiting.erase(std::remove(m_Visiting.begin(), m_Visiting.end(), copy), m_Visiting.end());
}

void CPedalChunk::Draw(CScoreDC* dc, CStaffRect*, unsigned flags, bool) {
    CStaffRect* rect = GetSingleStaffRect();
    if (!dc || !rect)
        return;
    dc->SetDefaultColor(IsSelected() ? flags | CScoreDC::kDrawSelected : flags, GetVoice(), 0);
    dc->DrawPedalSymbol(rect->GetAnchorX(), GetBasePitchEx(), m_nSubType);
    dc->RestoreColor(1);
}

bool CPedalChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int extra) {
    // Insertion without a command needs both mode bits, while deletion accepts either pedal
    // command or none.
    if ((modeBits & kInsertMode) && (modeBits & kHiddenSymbolsMode) && command == 0)
        return true;
    if (extra & 0x1)
        return true;
    if ((modeBits & kDeleteMode) && (command == kDownCommand || command == kUpCommand || command == 0))
        return true;
    return (modeBits & kSelectMode) != 0;
}

void CPedalChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem*, int, unsigned time) {
    MoveSymbolToTime(this, op, time);
}

// --- CVisitingPedalChunk ---

CVisitingPedalChunk::~CVisitingPedalChunk() {
    if (m_pOwner)
        m_pOwner->ForgetVisiting(this);
    m_pOwner = nullptr;
}

void CVisitingPedalChunk::OpSetMidiTimePos(CScoreOperator* op, CMidiSystem* system, int index, unsigned time) {
    // A time change that arrives at a copy moves the mark instead; a copy without an owner ignores
    // it.
    if (m_pOwner)
        m_pOwner->OpSetMidiTimePos(op, system, index, time);
}

} // namespace nv
