/*
 * Joins two stems under one tremolo that holds both stem pointers, a stroke count and a MIDI group
 * with the last note of each stem. The operator-based methods record or apply atoms, while the
 * Direct ones change the pointers at once and keep the link from stem to tremolo in step with the
 * link back. Loading runs in two stages: ids are read first and matched to stems as these are
 * handed in. Pieces must exist before the geometry is worked out, and drawing then reads the
 * heights stored there.
 */
#include "Source/Score/LongTremoloChunk.h"

#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiOrnamentGroups.h"
#include "Source/Score/SpanMidiLinks.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SpanStaffAtoms.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace nv {

namespace {

// The fixed band of height a piece can be picked in.
constexpr int kTremoloPickTop = 0x800F00;
// The band is 0x100 = 256 units high and does not follow the stem heights.
constexpr int kTremoloPickBottom = 0x801000;

// Callers add or subtract in 64 bits first, so an extreme coordinate stops at the int limit
// instead of overflowing: 2147483000 + 1000 gives 2147483647.
int TremoloClamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// A stem's tip: its lower end when it points down, else its upper end.
int TremoloStemTip(const CStemChunk& stem) {
    return stem.IsStemDown() ? stem.GetDownEnd(true) : stem.GetUpEnd(true);
}

} // namespace

// --- CLongTremoloChunkData ---

CLongTremoloChunkData::CLongTremoloChunkData(unsigned id) : CLongChunkData(id, kTag) {
    SetCorrespondingMidiObject(new CMidiAltTremolo(spanmidi::kGroupIdFromScore));
}

CMidiAltTremolo* CLongTremoloChunkData::GetCorrespondingMidiTremolo() const {
    return dynamic_cast<CMidiAltTremolo*>(GetCorrespondingMidiObject());
}

void CLongTremoloChunkData::SetCorrespondingMidiTremolo(CMidiAltTremolo* tremolo) {
    SetCorrespondingMidiObject(tremolo);
}

// Needed for a change of the count after construction, since the MIDI side is refreshed with it;
// Load sets the field alone.
void CLongTremoloChunkData::SetNumDirect(int strokes) {
    m_nStrokes = strokes;
    spanmidi::Refresh(this);
}

// Empties the group and fills it again from both stems, the first stem's note first. With only one
// stem the group stays empty, as there is nothing to alternate with.
void CLongTremoloChunkData::ReassociateMidi() {
    CMidiNoteGroup* group = spanmidi::GroupOf(this);
    if (!group)
        return;
    group->RemoveAllNotes();
    if (m_pFirst && m_pSecond) {
        spanmidi::TakeNote(group, m_pFirst->GetLastNote());
        spanmidi::TakeNote(group, m_pSecond->GetLastNote());
    }
    group->MarkAllForRecalculation();
}

// Both stems are released here, so that neither keeps a pointer to a destroyed tremolo.
CLongTremoloChunkData::~CLongTremoloChunkData() {
    if (m_pSecond)
        DeassociateDirect(m_pSecond);
    if (m_pFirst)
        DeassociateDirect(m_pFirst);
}

// The staff is taken from the first stem's measure. The atom returns no object, so the new tremolo
// is looked up by its id, and null comes back when the staff does not hold it.
CLongTremoloChunkData* CLongTremoloChunkData::CreateTremolo(CScoreOperator* op, CStemChunk* first, CStemChunk* second) {
    CMeasure* measure = first ? first->GetParentMeasure() : nullptr;
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (!staff || !second || !op)
        return nullptr;
    const unsigned id = op->GetNewID();
    if (id == 0)
        return nullptr;
    RecordOrApply<COpLongChunkCreate>(op, staff, kTag, id, lcsNone);
    auto* tremolo = dynamic_cast<CLongTremoloChunkData*>(staff->FindLongChunkByID(id));
    if (!tremolo)
        return nullptr;
    // The order matters: AssociateDirect fills the first slot before the second, so the stem
    // associated first becomes the left one.
    tremolo->AssociateStem(op, first);
    tremolo->AssociateStem(op, second);
    return tremolo;
}

void CLongTremoloChunkData::Load(CENFLoader& loader) {
    CLongChunkData::Load(loader);
    const uint32_t first = ReadNumber(loader, 4);
    const uint32_t second = ReadNumber(loader, 4);
    const uint32_t strokes = ReadNumber(loader, 1);
    if (loader.HasError())
        return;
    // Stored only after all three reads succeeded, so a damaged record leaves no ids for
    // ConnectSelfTo to match.
    GetLoadIDLists()[llMembers] = {first, second};
    m_nStrokes = static_cast<int>(strokes);
}

// Matches stems by id, in whatever order they arrive: with ids 12 and 15, stem 15 becomes the
// second even if it comes before 12. Each slot is filled once, and one stem cannot fill both, even
// when the record names the same id twice. Only the pointers are set here; the notes are taken by
// ReassociateMidi.
void CLongTremoloChunkData::ConnectSelfTo(CScoreObject* object) {
    const IDLists& lists = GetLoadIDLists();
    if (object && object->GetTag() == CStemChunk::kTag && lists.size() == llCount && lists[llMembers].size() == 2) {
        auto* stem = dynamic_cast<CStemChunk*>(object);
        // A stem has one tremolo: one that another tremolo took already stays with it.
        if (!stem || (stem->GetLongTremolo() && stem->GetLongTremolo() != this))
            return;
        if (object->GetID() == lists[llMembers][0] && !m_pFirst)
            m_pFirst = stem;
        else if (object->GetID() == lists[llMembers][1] && !m_pSecond && stem != m_pFirst)
            m_pSecond = stem;
        else
            return;
        stem->SetLongTremoloDirect(this);
        return;
    }
    CLongChunkData::ConnectSelfTo(object);
}

// Must keep the order and widths that Load reads: two ids of 4 bytes, then one byte of strokes. A
// missing stem is written as 0, and only a count from 0 to 255 comes back unchanged.
void CLongTremoloChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CLongChunkData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, m_pFirst ? m_pFirst->GetID() : 0, 4);
    WriteNumber(saver, m_pSecond ? m_pSecond->GetID() : 0, 4);
    WriteNumber(saver, static_cast<uint32_t>(m_nStrokes) & 0xFF, 1);
}

// Either both ends are passed or neither, so a tremolo lacking a stem or a measure never asks for
// pieces from a half-known range.
void CLongTremoloChunkData::CheckMeasures() {
    CMeasure* start = m_pFirst && m_pSecond ? m_pFirst->GetParentMeasure() : nullptr;
    CMeasure* end = m_pFirst && m_pSecond ? m_pSecond->GetParentMeasure() : nullptr;
    RebuildPieces(start && end ? start : nullptr, start && end ? end : nullptr);
}

// Without pieces or with a stem missing, the earlier heights stay as they were.
void CLongTremoloChunkData::RecalculateSelf() {
    if (GetPieces().empty() || !m_pFirst || !m_pSecond)
        return;
    RecalculatePieces(m_pFirst->GetCurrentPos(-1), m_pSecond->GetCurrentPos(-1));
    m_nLeftHeight = TremoloStemTip(*m_pFirst);
    m_nRightHeight = TremoloStemTip(*m_pSecond);
}

bool CLongTremoloChunkData::IsHidden() const {
    return !m_pFirst || !m_pSecond || m_pFirst->IsHidden() || m_pSecond->IsHidden();
}

// The deletion comes last because the steps before it still work on this object and its stems.
bool CLongTremoloChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    SetProperty(op, lcpTremoloStrokes, 1);
    if (m_pSecond)
        DeassociateStem(op, m_pSecond);
    if (m_pFirst)
        DeassociateStem(op, m_pFirst);
    RecordOrApply<COpLongChunkDel>(op, this);
    return true;
}

int CLongTremoloChunkData::GetProperty(LongChunkProperty property) const {
    return property == lcpTremoloStrokes ? m_nStrokes : CLongChunkData::GetProperty(property);
}

void CLongTremoloChunkData::SetPropertyDirect(LongChunkProperty property, int value) {
    if (property == lcpTremoloStrokes)
        SetNumDirect(value);
    else
        CLongChunkData::SetPropertyDirect(property, value);
}

int CLongTremoloChunkData::GetVoice() const {
    if (m_pFirst)
        return m_pFirst->GetVoice();
    return m_pSecond ? m_pSecond->GetVoice() : -1;
}

// Stems that share another staff take the tremolo along with them; stems on two different staves
// end it. When either stem is in no measure, nothing is changed.
void CLongTremoloChunkData::CorrectStaffAttachment(CScoreOperator* op) {
    if (!m_pFirst || !m_pSecond)
        return;
    const CMeasure* first = m_pFirst->GetParentMeasure();
    const CMeasure* second = m_pSecond->GetParentMeasure();
    CStaff* target = first ? first->GetStaff() : nullptr;
    if (!target || !second || second->GetStaff() != target) {
        if (target && second)
            Remove(op, nullptr);
        return;
    }
    if (target != GetStaff())
        RecordOrApply<COpLongChunkChangeStaff>(op, this, target);
}

void CLongTremoloChunkData::AssociateStem(CScoreOperator* op, CStemChunk* stem) {
    RecordOrApply<COpLongChunkAssociate>(op, this, static_cast<CScoreObject*>(stem));
}

void CLongTremoloChunkData::DeassociateStem(CScoreOperator* op, CStemChunk* stem) {
    RecordOrApply<COpLongChunkDeassociate>(op, this, static_cast<CScoreObject*>(stem));
}

void CLongTremoloChunkData::AssociateDirect(CStemChunk* stem) {
    if (!stem || stem == m_pFirst || stem == m_pSecond)
        return;
    // A stem belongs to one tremolo.
    if (CLongTremoloChunkData* other = stem->GetLongTremolo())
        other->DeassociateDirect(stem);
    // With the first slot free the stem goes there, even if the second is taken. With both taken
    // it replaces the second: a tremolo on A and B that is given C holds A and C, and B loses its
    // link.
    CStemChunk*& slot = m_pFirst ? m_pSecond : m_pFirst;
    if (slot)
        slot->SetLongTremoloDirect(nullptr);
    slot = stem;
    stem->SetLongTremoloDirect(this);
    // The tremolo plays the stem's last note.
    if (CMidiNoteGroup* group = spanmidi::GroupOf(this)) {
        spanmidi::TakeNote(group, stem->GetLastNote());
        if (CMeasure* measure = stem->GetParentMeasure(); measure && measure->GetCorrespondingMidiMeasure())
            measure->GetCorrespondingMidiMeasure()->MarkForRecalculation(false);
    }
}

void CLongTremoloChunkData::DeassociateDirect(CStemChunk* stem) {
    if (!stem)
        return;
    CStemChunk*& slot = stem == m_pFirst ? m_pFirst : m_pSecond;
    // A stem that is in neither slot ends up compared with the second one and is turned away here.
    if (slot != stem)
        return;
    slot = nullptr;
    // The other stem keeps its slot, so after the first leaves, the next one associated becomes
    // the first again. The back link is cleared only while it still points here, so a link to
    // another tremolo survives.
    if (stem->GetLongTremolo() == this)
        stem->SetLongTremoloDirect(nullptr);
    spanmidi::DropChunkNotes(spanmidi::GroupOf(this), stem);
}

// Drops the pointers only: unlike DeassociateDirect, it touches neither the stem nor the MIDI
// group.
void CLongTremoloChunkData::ForgetStem(CStemChunk* stem) {
    if (stem == m_pFirst)
        m_pFirst = nullptr;
    if (stem == m_pSecond)
        m_pSecond = nullptr;
}

// The first stem decides, even when the second points the other way.
bool CLongTremoloChunkData::IsInverted() const {
    const CStemChunk* stem = m_pFirst ? m_pFirst : m_pSecond;
    return stem && stem->IsStemDown();
}

CLongChunk* CLongTremoloChunkData::CreatePiece(unsigned id) {
    return new CLongTremoloChunk(id, this);
}

// --- CLongTremoloChunk ---

CLongTremoloChunkData* CLongTremoloChunk::GetTremoloData() const {
    // The unchecked cast relies on CreatePiece, which hands each piece a tremolo as its data.
    return static_cast<CLongTremoloChunkData*>(GetLongChunkData());
}

int CLongTremoloChunk::GetVoice() const {
    const CLongTremoloChunkData* tremolo = GetTremoloData();
    return tremolo ? tremolo->GetVoice() : -1;
}

// A piece cannot go alone: the whole tremolo is removed.
bool CLongTremoloChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    if (CLongTremoloChunkData* tremolo = GetTremoloData())
        tremolo->Remove(op, rect);
    return true;
}

void CLongTremoloChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CLongTremoloChunkData* tremolo = GetTremoloData();
    if (!dc || !rect || !tremolo)
        return;
    const CRect& r = rect->GetRect();
    dc->SetDefaultColor(flags, GetVoice(), 0);
    // Each piece passes the length, rise and start of the whole tremolo along with its own left
    // and right edge. A piece at 500 with a previous length of 300 gives 200 as the start.
    dc->DrawLongTremolo(
        tremolo->GetStrokes(), tremolo->GetTotalLength(),
        TremoloClamp(static_cast<long long>(tremolo->GetRightEndHeight()) - tremolo->GetLeftEndHeight()),
        TremoloClamp(static_cast<long long>(r.left) - GetPrevLength()), r.left, r.right, tremolo->GetLeftEndHeight(),
        tremolo->IsInverted());
    dc->RestoreColor(1);
}

void CLongTremoloChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int,
                                                 std::list<int>& indexes, int) {
    if (!pool || !GetTremoloData())
        return;
    const long long begin = static_cast<long long>(xOffset) + GetBeginX();
    const long long end = static_cast<long long>(xOffset) + GetEndX();
    // The index is reported only when the pool really has a rectangle for it.
    const int index = pool->Take();
    if (CStaffRect* r = pool->GetAt(index)) {
        r->Set(this, TremoloClamp(begin), kTremoloPickTop, TremoloClamp(end), kTremoloPickBottom, TremoloClamp(begin));
        indexes.push_back(index);
    }
}

} // namespace nv
