/*
 * Ties a glissando to its two notes, cuts it into pieces by measure and draws each piece's share
 * of the line. InsertGlissando records the creation and both associations, then has the row check
 * and recalculate its spanning symbols. CheckMeasures rebuilds the pieces and ends in
 * RecalculateSelf, which places them and refreshes the factors that Draw reads. The note pointers
 * here and the links kept by the notes describe the same pair from two sides, so they have to
 * change together.
 */
#include "Source/Score/GlissChunk.h"

#include "Source/MIDI/MidiOrnamentGroups.h"
#include "Source/Score/SpanMidiLinks.h"

#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace nv {

namespace {

// Coordinates are summed in 64 bits and narrowed here, so a sum outside the int range stops at
// INT_MIN or INT_MAX instead of wrapping round.
int GlissClamp(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

CMeasure* GlissMeasureOf(const CNoteChunk* note) {
    const CStemChunk* stem = note ? note->GetStem() : nullptr;
    return stem ? stem->GetParentMeasure() : nullptr;
}

// The height a glissando end takes at a note: one step below the note's own (pitchEx).
int GlissEndHeight(const CNoteChunk* note) {
    // Pitch 5 gives 5 * 256 - 256 = 1024. The widening comes before the multiplication, so an
    // extreme pitch can't overflow.
    return note ? GlissClamp(static_cast<long long>(note->GetPitch()) * 256 - 256) : 0;
}

// A share of the line distance, as far as a whole unit reaches.
long long GlissIndent(double factor, int lineDistance) {
    // With a line distance of 25 the near factor 0.3 gives 7.5, cut to 7, and the far factor 1.3
    // gives 32.5, cut to 32.
    return static_cast<long long>(std::trunc(factor * lineDistance));
}

} // namespace

// --- CGlissChunkData ---

CGlissChunkData::CGlissChunkData(unsigned id) : CNotePairSpanData(id, kTag) {
    SetCorrespondingMidiObject(new CMidiGlissando(spanmidi::kGroupIdFromScore));
}

CMidiGlissando* CGlissChunkData::GetCorrespondingMidiGliss() const {
    return dynamic_cast<CMidiGlissando*>(GetCorrespondingMidiObject());
}

void CGlissChunkData::SetCorrespondingMidiGliss(CMidiGlissando* gliss) {
    SetCorrespondingMidiObject(gliss);
}

void CGlissChunkData::ReassociateMidi() {
    CMidiNoteGroup* group = spanmidi::GroupOf(this);
    if (!group)
        return;
    // Emptying the group first keeps a repeated call from piling up notes and drops the notes of
    // an earlier pairing.
    group->RemoveAllNotes();
    spanmidi::TakeNote(group, m_pStartNote);
    spanmidi::TakeNote(group, m_pEndNote);
    group->MarkAllForRecalculation();
}

CGlissChunkData::~CGlissChunkData() {
    ReleaseNotes();
}

bool CGlissChunkData::RemoveSelfIfInvalid(CScoreObjectList*) {
    // Null measures stand for "no pieces", as in CheckMeasures.
    if ((!m_pStartNote || !m_pEndNote) && !GetPieces().empty())
        RebuildPieces(nullptr, nullptr);
    return false;
}

bool CGlissChunkData::IsToCopy() const {
    return m_pStartNote && m_pEndNote && m_pStartNote->IsToCopy() && m_pEndNote->IsToCopy();
}

bool CGlissChunkData::SelectedToCopy() {
    // The glissando's own mark is set as soon as one of its notes is selected, but the answer
    // needs both notes marked. With one note selected and the other unmarked, the mark is on and
    // the answer is false.
    CScoreObject::ToCopy(false);
    for (CNoteChunk* note : {m_pStartNote, m_pEndNote}) {
        if (note && note->IsSelected()) {
            note->ToCopy(true);
            CScoreObject::ToCopy(true);
        }
    }
    return IsToCopy();
}

// Both ends in the same measure pass the test below and are a valid span; a missing note, stem or
// measure leads to an empty one.
void CGlissChunkData::CheckMeasures() {
    CMeasure* start = GlissMeasureOf(m_pStartNote);
    CMeasure* end = GlissMeasureOf(m_pEndNote);
    // A glissando that runs backwards or between rows (a damaged file) would make the piece walk run to the end
    // of the row.
    if (!start || !end || start->GetStaff() != end->GetStaff() || start->GetInternalNumber() > end->GetInternalNumber())
        start = end = nullptr;
    RebuildPieces(start, end);
    RecalculateSelf();
}

void CGlissChunkData::RecalculateSelf() {
    // CheckMeasures calls this even after it has emptied the piece list, so having nothing to
    // place is a normal case here.
    if (GetPieces().empty() || !m_pStartNote || !m_pEndNote || !m_pStartNote->GetStem() || !m_pEndNote->GetStem())
        return;
    RecalculatePieces(m_pStartNote->GetStem()->GetCurrentPos(-1), m_pEndNote->GetStem()->GetCurrentPos(-1));
    RecalculateDistances();
}

// The two ends mirror each other: GetSide() true on both notes gives 0.3 at the start and 1.3 at
// the end. A missing note leaves its factor as it was.
void CGlissChunkData::RecalculateDistances() {
    if (m_pStartNote)
        m_dBeginFactor = m_pStartNote->GetSide() ? kNearFactor : kFarFactor;
    if (m_pEndNote)
        m_dEndFactor = m_pEndNote->GetSide() ? kFarFactor : kNearFactor;
}

bool CGlissChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    return RemoveInStep(op, IDS_DELETE_GLISSANDO, [&](bool) {
        // The notes leave in the reverse of the order in which InsertGlissando attaches them.
        if (m_pEndNote)
            RecordOrApply<COpLongChunkDeassociate>(op, this, static_cast<CScoreObject*>(m_pEndNote));
        if (m_pStartNote)
            RecordOrApply<COpLongChunkDeassociate>(op, this, static_cast<CScoreObject*>(m_pStartNote));
    });
}

void CGlissChunkData::AssociateDirect(CNoteChunk* note) {
    if (!note || note == m_pStartNote || note == m_pEndNote)
        return;
    // The order of calls decides the roles: the first note becomes the start, the next one the
    // end.
    AssociateAt(m_pStartNote ? neEnd : neStart, note);
}

CLongChunk* CGlissChunkData::CreatePiece(unsigned id) {
    return new CGlissChunk(id, this);
}

// --- CGlissChunk ---

CGlissChunkData* CGlissChunk::GetGlissData() const {
    return static_cast<CGlissChunkData*>(GetLongChunkData());
}

bool CGlissChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    CGlissChunkData* gliss = GetGlissData();
    return gliss ? gliss->Remove(op, rect) : false;
}

void CGlissChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    const CGlissChunkData* gliss = GetGlissData();
    if (!dc || !rect || !gliss || !gliss->GetStartNote() || !gliss->GetEndNote())
        return;
    const CRect& r = rect->GetRect();
    const int d = rect->GetLineDistance();
    // Each piece works out the ends of the whole line, not of its own share, so that neighbouring
    // pieces lie on one slope. With left 1000, 500 units of earlier pieces and an indent of 7, the
    // line starts at 507; r.left and r.right tell the drawing call which stretch is this piece's.
    const long long x1 = static_cast<long long>(r.left) - GetPrevLength() + GlissIndent(gliss->GetBeginFactor(), d);
    const long long x2 = static_cast<long long>(r.right) + GetNextLength() - GlissIndent(gliss->GetEndFactor(), d);
    dc->SetDefaultColor(flags, GetVoice(), 0);
    dc->DrawGlissando(GlissClamp(x1), GlissEndHeight(gliss->GetStartNote()), GlissClamp(x2),
                      GlissEndHeight(gliss->GetEndNote()), r.left, r.right);
    dc->RestoreColor(1);
}

void CGlissChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int, std::list<int>& indexes,
                                           int) {
    if (!pool || !GetGlissData())
        return;
    const int begin = GlissClamp(static_cast<long long>(xOffset) + GetBeginX());
    const int end = GlissClamp(static_cast<long long>(xOffset) + GetEndX());
    const int index = pool->Take();
    // The index is handed on only when the pool really has a rectangle for it.
    if (CStaffRect* r = pool->GetAt(index)) {
        r->Set(this, begin, CGlissChunkData::kPickTop, end, CGlissChunkData::kPickBottom, begin);
        indexes.push_back(index);
    }
}

// --- the note's glissandi ---

CGlissChunkData* CNoteChunk::GetGlissando(bool incoming) const {
    return incoming ? GetLinks().glissIn : GetLinks().glissOut;
}

void CNoteChunk::SetGlissando(CGlissChunkData* gliss, bool incoming) {
    // Clearing a link on a note that has no link record must not create one just to store null.
    if (!gliss && !m_Links.Find())
        return;
    Links& links = m_Links.Take();
    (incoming ? links.glissIn : links.glissOut) = gliss;
}

CNoteChunk* CNoteChunk::GetPrevGlissandoNote() const {
    return GetLinks().glissIn ? GetLinks().glissIn->GetStartNote() : nullptr;
}

CNoteChunk* CNoteChunk::GetNextGlissandoNote() const {
    return GetLinks().glissOut ? GetLinks().glissOut->GetEndNote() : nullptr;
}

CNoteChunk* CNoteChunk::FindGlissandoPairCandidate() const {
    const CStaff* staff = GetStaff();
    if (!staff)
        return nullptr;
    CDurationChunk* next = staff->FindNextStemInVoice(m_pStem, m_pStem->GetVoice());
    // The next item in the voice need not be a chord; the tag check is what makes the static_cast
    // below valid.
    if (!next || next->GetTag() != CStemChunk::kTag)
        return nullptr;
    // The note in the same place of the next chord, counted from the lowest.
    const int index = m_pStem->GetNotes().GetPosNum(this);
    return index >= 0 ? static_cast<CStemChunk*>(next)->GetNotes().GetNoteOnPos(index) : nullptr;
}

bool CNoteChunk::CanInsertGlissando() const {
    // An incoming glissando doesn't count, so a note can end one and start the next.
    return !GetLinks().glissOut && FindGlissandoPairCandidate();
}

CGlissChunkData* CNoteChunk::InsertGlissando(CScoreOperator* op) {
    CNoteChunk* partner = FindGlissandoPairCandidate();
    CStaff* staff = GetStaff();
    if (!op || !partner || !staff)
        return nullptr;
    op->BeginOperation(IDS_INSERT_GLISSANDO);
    const unsigned id = op->GetNewID();
    RecordOrApply<COpLongChunkCreate>(op, staff, CGlissChunkData::kTag, id, lcsNone);
    // The recorded step creates the object, so it has to be looked up by its id before notes can
    // be attached.
    auto* gliss = dynamic_cast<CGlissChunkData*>(staff->FindLongChunkByID(id));
    if (gliss) {
        RecordOrApply<COpLongChunkAssociate>(op, gliss, static_cast<CScoreObject*>(this));
        RecordOrApply<COpLongChunkAssociate>(op, gliss, static_cast<CScoreObject*>(partner));
    }
    op->FinishOperation();
    // Pieces depend on both notes, so the row is checked after the associations and recalculated
    // after that.
    staff->CheckLongSymbols();
    staff->RecalculateLongSymbols();
    return gliss;
}

void CNoteChunk::DeleteGlissando(CScoreOperator* op) {
    // The incoming glissando belongs to the earlier note and stays.
    if (GetLinks().glissOut)
        GetLinks().glissOut->Remove(op, nullptr);
}

} // namespace nv
