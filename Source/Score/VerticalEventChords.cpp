// A vertical event's chord layout, voice bookkeeping that needs no undo, copy marks of single voices, and its
// visiting events on the neighbouring staves.
#include "Source/Operations/LyricAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MidiPitchesList.h"
#include "Source/Score/PaletteModes.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/VerticalEventOrganizer.h"
#include "Source/Score/VisitingVe.h"

namespace nv {

// Works on an event's fixed array of voice slots, where a slot may be null, and on up to two
// visiting events that stand for it in the measures above and below. GetVisitingVe creates a
// visiting event on demand, SetLogicalPos carries position changes on to it, and it hands
// accidentals, ledger lines and pitch lists back to its host. Host and visiting event point at
// each other, so whichever goes first has to clear the other's pointer. Copy marks are kept on the
// event and on its chunks separately, which is why several methods set the two apart.
void CVerticalEventChunk::ManageStemPositions() {
    CVerticalEventOrganizer(this).Organize();
}

// While the operator records, the change goes through an atom so that it can be undone; otherwise
// the type is written straight to the event.
void CVerticalEventChunk::SetGrace(CScoreOperator* op, GraceType type) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpVeGrace(this, type));
    else
        SetGraceTypeDirect(type);
}

// Moves filled slots down over empty ones and keeps their order. With slots A, empty, B, the chunk
// at 2 steps back to 1 and slot 2 becomes null. Going upwards matters: everything below the
// current slot is already packed. Nothing is recorded for undo.
void CVerticalEventChunk::CompressStems() {
    for (int from = 1; from < kNumSlots; ++from) {
        if (!m_apStems[from])
            continue;
        int to = from;
        while (to > 0 && !m_apStems[to - 1])
            --to;
        if (to != from) {
            m_apStems[to] = m_apStems[from];
            m_apStems[from] = nullptr;
        }
    }
}

// The voices of both events must fit into one, and a total of exactly kNumSlots still passes.
// Events with chunks on the same beam are refused, since joining them would put two members of
// that beam into one event.
bool CVerticalEventChunk::CanBeJoinedWith(const CVerticalEventChunk* other) const {
    if (!other || GetVoicesCount(false) + other->GetVoicesCount(false) > kNumSlots)
        return false;
    for (const CDurationChunk* mine : m_apStems) {
        const CBeamChunkData* beam = mine ? mine->GetBeam() : nullptr;
        if (!beam)
            continue;
        for (const CDurationChunk* theirs : other->m_apStems)
            if (theirs && theirs->GetBeam() == beam)
                return false;
    }
    return true;
}

// Beginnings go one place before the event and ends one place after it: at position 5 they are
// moved to 4 and 6.
void CVerticalEventChunk::SetupLongSymbolsPos(CScoreOperator* op) {
    const int pos = GetLogicalPos();
    MoveAllLongSymbolBegsTo(op, pos - 1, false, false);
    MoveAllLongSymbolEndsTo(op, pos + 1, false, false);
}

bool CVerticalEventChunk::IsOperationRealizable(CStaffRect*, unsigned modeBits, int command, int sub) {
    constexpr int kRitenuto = 16526, kAccelerando = 16527, kDecelerando = 16552, kLyric = 16530;
    constexpr int kNoteFirst = 16400, kNoteLast = 16408, kRestFirst = 16422, kRestLast = 16430;
    constexpr int kGraceNoteFirst = 16404, kGraceNoteLast = 16406;
    if (sub & 1)
        return false;
    // Either context bit is enough for the general answer, which also serves insert commands that
    // no rule below decides.
    const bool general = (modeBits & kContextMode1) ? true : (modeBits & kContextMode2) != 0;
    if (!(modeBits & kInsertMode))
        return general;
    if (command == kRitenuto || command == kAccelerando || command == kDecelerando)
        return true;
    const bool grace = m_eGraceType != GRACE_NONE;
    // Lyrics are refused on grace events and in ossia measures; an event without a measure counts
    // as not being in an ossia.
    if (command == kLyric) {
        const CMeasure* measure = GetParentMeasure();
        return !grace && !(measure && measure->IsOssia());
    }
    const bool room = GetVoicesCount(false) < kNumSlots;
    if (grace) {
        // A grace event checks for a free slot just for 16404 to 16406. Another note command, such
        // as 16403, gets the general answer here, while on an ordinary event it would need a free
        // slot.
        if (command >= kGraceNoteFirst && command <= kGraceNoteLast)
            return room;
        if (command >= kRestFirst && command <= kRestLast)
            return false;
        return general;
    }
    if ((command >= kNoteFirst && command <= kNoteLast) || (command >= kRestFirst && command <= kRestLast))
        return room;
    return general;
}

// --- copy marks ---

void CVerticalEventChunk::ToCopy(bool on) {
    CVeBaseChunk::ToCopy(on);
    for (CDurationChunk* chunk : m_apStems)
        if (chunk)
            chunk->ToCopy(on);
    // The arpeggio is copied with its chord.
    if (m_pArpeggio)
        m_pArpeggio->ToCopy(on);
}

bool CVerticalEventChunk::SelectedToCopy() {
    bool any = false;
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && chunk->SelectedToCopy())
            any = true;
    // The result is ignored, so an arpeggio alone neither marks the event nor changes what is
    // returned.
    if (m_pArpeggio)
        m_pArpeggio->SelectedToCopy();
    // The base version is named on purpose: this class's own ToCopy would spread the mark to every
    // chunk, selected or not.
    CVeBaseChunk::ToCopy(any);
    return any;
}

void CVerticalEventChunk::ToCopyVoice(int slot, bool clearOthers) {
    ToCopyVoices(&slot, 1, clearOthers);
}

// The event ends up marked only if a listed slot holds a chunk. A null list marks nothing, and the
// arpeggio's mark is left as it was. Without clearOthers, chunks that are not listed keep the
// marks they had.
void CVerticalEventChunk::ToCopyVoices(const int* listed, int n, bool clearOthers) {
    CVeBaseChunk::ToCopy(false);
    for (int s = 0; s < kNumSlots; ++s) {
        CDurationChunk* chunk = m_apStems[s];
        if (!chunk)
            continue;
        bool marked = false;
        for (int i = 0; listed && i < n; ++i)
            marked = marked || listed[i] == s;
        if (marked) {
            chunk->ToCopy(true);
            CVeBaseChunk::ToCopy(true);
        } else if (clearOthers) {
            chunk->ToCopy(false);
        }
    }
}

// --- visiting events ---

CVisitingVe* CVerticalEventChunk::GetVisitingVe(int staffRelation, bool) {
    // An existing visiting event is returned as it is, so there is at most one per side. The rest
    // creates one, and callers must expect null when the staff, the id generator or the
    // neighbouring measure is absent, or when insertion fails.
    if (staffRelation == staffpitch::kStaffAbove && m_pVisitingUp)
        return m_pVisitingUp;
    if (staffRelation == staffpitch::kStaffBelow && m_pVisitingDown)
        return m_pVisitingDown;
    if (staffRelation != staffpitch::kStaffAbove && staffRelation != staffpitch::kStaffBelow)
        return nullptr;
    CMeasure* measure = GetParentMeasure();
    CStaff* staff = measure ? measure->GetStaff() : nullptr;
    if (!staff)
        return nullptr;
    CScoreIdGenerator* ids = staff->GetIDGen();
    if (!ids)
        return nullptr;
    const unsigned id = ids->GetNewID();
    CMeasure* target =
        staffRelation == staffpitch::kStaffAbove ? measure->GetUpMeasure(false) : measure->GetDownMeasure(false);
    if (!target)
        return nullptr;
    auto* visiting = new CVisitingVe(id, this, staffRelation);
    // The position is set before insertion, so the visiting event enters the measure at its host's
    // place.
    visiting->SetLogicalPos(GetLogicalPos());
    if (!visiting->InsertSelfToMeasure(target)) {
        visiting->ForgetHost();
        delete visiting;
        return nullptr;
    }
    (staffRelation == staffpitch::kStaffAbove ? m_pVisitingUp : m_pVisitingDown) = visiting;
    target->SetupClefAndSignaturesinVEs();
    return visiting;
}

// Only clears the pointer and deletes nothing, because the visiting event's destructor calls this
// while it is already going away.
void CVerticalEventChunk::RemoveVisitingVE(CVisitingVe* visiting) {
    if (m_pVisitingUp == visiting)
        m_pVisitingUp = nullptr;
    if (m_pVisitingDown == visiting)
        m_pVisitingDown = nullptr;
}

void CVerticalEventChunk::RemoveVisitingVEs() {
    for (CVisitingVe** slot : {&m_pVisitingUp, &m_pVisitingDown}) {
        CVisitingVe* visiting = *slot;
        *slot = nullptr;
        if (!visiting)
            continue;
        // Let go both ways first, so that the visiting event's destructor does not call back.
        visiting->ForgetHost();
        // A visiting event placed in a measure has to leave through that measure; one without a
        // measure is deleted directly.
        if (CMeasure* measure = visiting->GetParentMeasure())
            visiting->RemoveSelfFromMeasure(measure, true, nullptr);
        else
            delete visiting;
    }
}

void CVerticalEventChunk::SetLogicalPos(int pos) {
    CVeBaseChunk::SetLogicalPos(pos);
    MoveVisitingVEs(pos);
}

void CVerticalEventChunk::PostRecogRecalculation() {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk)
            chunk->PostRecogRecalculation();
}

void CVerticalEventChunk::MoveVisitingVEs(int logicalPos) {
    if (m_pVisitingDown)
        m_pVisitingDown->MoveTo(logicalPos);
    if (m_pVisitingUp)
        m_pVisitingUp->MoveTo(logicalPos);
}

void CVerticalEventChunk::DrawLedgerLines(CScoreDC* dc, int staffOffset) {
    // The cast gives null for empty slots and for chunks that are not stems, so both are skipped.
    for (CDurationChunk* chunk : m_apStems)
        if (auto* stem = dynamic_cast<CStemChunk*>(chunk))
            stem->DrawLedgerLines(dc, staffOffset);
}

// Appends to the caller's list without clearing it, in slot order and unsorted. The entries point
// at the event's own notes.
void CVerticalEventChunk::CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list) const {
    for (const CDurationChunk* chunk : m_apStems)
        if (const auto* stem = dynamic_cast<const CStemChunk*>(chunk))
            for (CNoteChunk* note : stem->GetNotes())
                list.push_back({note, note->GetMidiPitch(false)});
}

void CVerticalEventChunk::StoreMidiPitches() {
    for (CDurationChunk* chunk : m_apStems)
        if (chunk)
            for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
                note->StoreMidiPitch();
}

// Unlike CreateNoteMidiPitchList, this takes notes from any chunk that offers them, not just from
// stems, and sorts once after all are added.
MidiPitchesList CVerticalEventChunk::GenerateMidiPitchesList() const {
    MidiPitchesList list;
    for (const CDurationChunk* chunk : m_apStems)
        if (chunk)
            for (CNoteBaseChunk* note = chunk->GetFirstNote(); note; note = chunk->GetNextNote(note))
                list.Add(note);
    list.Sort();
    return list;
}

// --- CVisitingVe ---

CVisitingVe::CVisitingVe(unsigned id, CVerticalEventChunk* host, int staffRelation)
    : CVeBaseChunk(id, kTag), m_pHost(host), m_nStaffRelation(staffRelation) {}

CVisitingVe::~CVisitingVe() {
    if (m_pHost)
        m_pHost->RemoveVisitingVE(this);
}

// The object may delete itself here, so a caller must not use it afterwards.
bool CVisitingVe::Remove(CScoreOperator*, CStaffRect*) {
    if (CMeasure* measure = GetParentMeasure())
        RemoveSelfFromMeasure(measure, true, nullptr);
    else
        delete this;
    return true;
}

// The new position is stored before the measure sorts its chunks, then clefs, signatures and times
// are brought up to date for the new order. Without a measure, only the position changes.
void CVisitingVe::MoveTo(int logicalPos) {
    SetLogicalPos(logicalPos);
    CMeasure* measure = GetParentMeasure();
    if (!measure)
        return;
    measure->SortChunks();
    measure->SetupClefAndSignaturesinVEs();
    RecomputeTimes(measure);
}

// The visiting event has no notes of its own to examine, so the host does the work for this staff
// relation, using the visiting event's accidentals after and before.
void CVisitingVe::SetupAccidentalModifiers(CAccidentalModifiers& running) {
    if (m_pHost)
        m_pHost->SetupAccidentalModifiers(running, m_nStaffRelation, GetAccidentalsAfter(), GetAccidentalsBefore());
}

// The offset tells the host's stems which staff is being drawn, -1 for the one above and 1 for the
// one below.
void CVisitingVe::DrawLedgerLines(CScoreDC* dc) {
    if (!m_pHost)
        return;
    if (m_nStaffRelation == staffpitch::kStaffAbove)
        m_pHost->DrawLedgerLines(dc, -1);
    else if (m_nStaffRelation == staffpitch::kStaffBelow)
        m_pHost->DrawLedgerLines(dc, 1);
}

void CVisitingVe::CreateNoteMidiPitchList(std::list<NoteMidiPitch>& list) {
    if (m_pHost)
        m_pHost->CreateNoteMidiPitchList(list);
}

} // namespace nv
