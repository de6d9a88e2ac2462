/*
 * Joins a note to the next note of its pitch by a tie and keeps the arc in step with them. The tie
 * points at its two notes and the notes link back to it, so chains can be walked either way and
 * both sides must change together. CheckMeasures first makes one piece per measure crossed, then
 * the pieces are placed and the four arc points worked out from the total length. In layout each
 * piece gives a rectangle, and drawing works out from it how much of the tie lies before and after
 * that piece on the same row, keeping the answer in the rectangle.
 */
#include "Source/Score/TieChunk.h"

#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ScoreObjectList.h"
#include "Source/MIDI/Score2Midi.h"
#include "Source/Operations/LongChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <set>

namespace nv {

namespace {

// A tie reaches at most this far: two bars of logical positions.
constexpr long long kMaxTieDistance = 0x200000000LL;

CMeasure* MeasureOf(const CNoteChunk* note) {
    // Null at each step of the way ends in null, so callers may pass a missing note or one without
    // a stem.
    const CStemChunk* stem = note ? note->GetStem() : nullptr;
    return stem ? stem->GetParentMeasure() : nullptr;
}

// The x of a stem's event in its measure in the current layout.
int CurrentX(const CNoteChunk* note) {
    const CStemChunk* stem = note ? note->GetStem() : nullptr;
    const CVerticalEventChunk* event = stem ? stem->GetVerticalEvent() : nullptr;
    const CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
    if (!measure)
        return 0;
    // The logical position is a fraction of the measure in units of 1/32768, spread over the width
    // after the begin zone. With a begin zone of 40, an inside width of 200 and a position of
    // 16384, x is 40 + 0.5 * 200 = 140.
    const double x =
        measure->GetCurrentBeginZoneWidth() + event->GetLogicalPos() / 32768.0 * measure->GetCurrentInsideWidth();
    // Converting a double outside the int range is undefined, so the value is brought into range
    // before the cast.
    return static_cast<int>(std::clamp(std::trunc(x), double(INT32_MIN), double(INT32_MAX)));
}

// The height of a tie's end at a note: its staff pitch in pitch-ex units, moved off the notehead. In 64 bits, so
// that a damaged pitch can't overflow it.
int TieEndHeight(int pitch, bool downwards) {
    // One pitch step is 256 units and the offset of 288 is a little more than a step. A pitch of
    // 10 ends at 2848 for an upward tie and at 2272 for a downward one.
    const long long offset = downwards ? -CTieChunkData::kEndOffset : CTieChunkData::kEndOffset;
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(pitch) * 256 + offset, INT32_MIN, INT32_MAX));
}

int LineDistanceOf(const CNoteChunk* note) {
    const CMeasure* measure = MeasureOf(note);
    return measure ? measure->GetCurrentLineDistance() : 0;
}

// The tie direction for a note: downwards on or below the middle line of a five-line staff.
bool BelowFor(const CNoteChunk* note) {
    // The relation part is taken off first, so that it can't sway the comparison. 0x8004 gives a
    // downward tie, 0x8005 already an upward one.
    return staffpitch::WithoutRelation(note->GetPitch()) < 0x8005;
}

} // namespace

// --- CTieChunkData ---

CTieChunkData::CTieChunkData(unsigned id) : CNotePairSpanData(id, kTag) {}

CTieChunkData::~CTieChunkData() {
    // The notes hold plain pointers to the tie, which would be left dangling if it went without
    // telling them.
    ReleaseNotes();
}

void CTieChunkData::Load(CENFLoader& loader) {
    CNotePairSpanData::Load(loader);
    // The direction follows the common part, the same order in which SaveContents writes it; the
    // two must change together or what comes after is read from the wrong place.
    m_bDownwards = ReadNumber(loader, 1) != 0;
}

void CTieChunkData::SaveContents(CENFSaver& saver, bool selectedOnly) {
    CNotePairSpanData::SaveContents(saver, selectedOnly);
    WriteNumber(saver, m_bDownwards ? 1 : 0, 1);
}

bool CTieChunkData::RemoveSelfIfInvalid(CScoreObjectList* removed) {
    if (m_pStartNote && m_pEndNote)
        return false;
    // The class's own Remove with an operator and a rectangle hides the base overload that takes a
    // list, so this one has to be named with its class. It records no undo step.
    CLongChunkData::Remove(removed);
    return true;
}

bool CTieChunkData::SelectedToCopy() {
    const bool both = m_pStartNote && m_pEndNote;
    if (both && m_pStartNote->IsSelected() && m_pEndNote->IsSelected()) {
        m_pStartNote->ToCopy(true);
        m_pEndNote->ToCopy(true);
    }
    // The test reads the marks, not the selection, so notes that were already marked to copy take
    // their tie along even when they aren't selected.
    CScoreObject::ToCopy(both && m_pStartNote->IsToCopy() && m_pEndNote->IsToCopy());
    return IsToCopy();
}

bool CTieChunkData::IsHidden() const {
    return !m_pStartNote || !m_pEndNote || m_pStartNote->IsHidden() || m_pEndNote->IsHidden();
}

void CTieChunkData::CheckMeasures() {
    // Either measure may come out null here, for a missing note or one whose stem isn't in a
    // measure. The comparison below is then skipped and the null goes on to RebuildPieces.
    CMeasure* start = MeasureOf(m_pStartNote);
    CMeasure* end = MeasureOf(m_pEndNote);
    // A tie that runs backwards (a damaged file) would make the piece walk run to the end of the row.
    if (start && end && (start->GetStaff() != end->GetStaff() || start->GetInternalNumber() > end->GetInternalNumber()))
        start = end = nullptr;
    // The pieces have to exist before the recalculation, which returns at once when there are
    // none.
    RebuildPieces(start, end);
    RecalculateSelf();
}

void CTieChunkData::RecalculateSelf() {
    if (!m_pStartNote || !m_pEndNote || GetPieces().empty())
        return;
    // The pieces are placed first because the shape that follows is worked out from the total
    // length. Each x is counted within its own note's measure, not from the start of the row.
    RecalculatePieces(CurrentX(m_pStartNote), CurrentX(m_pEndNote));
    RecalculateControllPoints();
}

void CTieChunkData::RecalculateControllPoints() {
    if (!m_pStartNote || !m_pEndNote)
        return;
    // The side of the note head decides the indent, and the two ends mirror each other: a start
    // note with its side set gets the near indent, an end note with its side set the far one.
    m_dLeftIndent = m_pStartNote->GetSide() ? kNearIndent : kFarIndent;
    m_dRightIndent = m_pEndNote->GetSide() ? kFarIndent : kNearIndent;
    // The two ends may stand in measures with different line distances, so the arc's height goes
    // by their mean.
    const int lineDistance = (LineDistanceOf(m_pStartNote) + LineDistanceOf(m_pEndNote)) / 2;
    const int length = GetTotalLength();
    const int dx = CalculateDeltaX(length);
    const int dy = CalculateDeltaY(lineDistance, length);
    SetPointDirect(0, CPoint(GetPoint(0).x, TieEndHeight(m_pStartNote->GetPitch(), m_bDownwards)));
    // Points 1 and 2 are offsets from the ends, not places: x is the distance inwards and y is
    // added to the height of the nearer end. For a length of 300 and a line distance of 16 they
    // are 100 and 768, the latter negated for a downward tie.
    SetPointDirect(1, CPoint(dx, m_bDownwards ? -dy : dy));
    SetPointDirect(2, CPoint(dx, m_bDownwards ? -dy : dy));
    SetPointDirect(3, CPoint(length, TieEndHeight(m_pEndNote->GetPitch(), m_bDownwards)));
}

void CTieChunkData::FollowNoteHeights() {
    if (!m_pStartNote || !m_pEndNote)
        return;
    // Only y changes; x is read back from the point, so neither the pieces nor the total length
    // need to be up to date.
    SetPointDirect(0, CPoint(GetPoint(0).x, TieEndHeight(m_pStartNote->GetPitch(), m_bDownwards)));
    SetPointDirect(3, CPoint(GetPoint(3).x, TieEndHeight(m_pEndNote->GetPitch(), m_bDownwards)));
}

int CTieChunkData::CalculateDeltaX(int length) {
    return length / 3;
}

int CTieChunkData::CalculateDeltaY(int lineDistance, int length) {
    // Held in 64 bits, so that the multiples below can't overflow for a large line distance.
    const long long l = lineDistance;
    if (length < l)
        return 48;
    // The height grows in steps with the length. At a line distance of 16, lengths below 16 give
    // 48, below 64 give 128, from 64 to 128 give 256, up to 256 give 512 and longer ones 768. The
    // larger limit is tested before the smaller, or 768 would never be reached.
    if (length < 4 * l)
        return 128;
    if (length > 16 * l)
        return 768;
    if (length > 8 * l)
        return 512;
    return 256;
}

bool CTieChunkData::Remove(CScoreOperator* op, CStaffRect*) {
    // Without a recording operator the same steps are applied directly, and a null operator is
    // allowed.
    const bool recording = CScoreOperator::IsRecording(op);
    if (op)
        op->BeginOperation(IDS_DELETE_TIE);
    if (recording) {
        // Recorded with their current values, so that undoing the deletion gives them back.
        SetProperty(op, lcpTieDirection, m_bDownwards ? 1 : 0);
        SetHidden(op, false);
    }
    RemoveArcPoints(op);
    // The list copies both pointers before the loop starts, so letting the end note go doesn't
    // disturb the walk. Undo runs backwards and so brings back the start note first, the order in
    // which the one-argument AssociateDirect fills the places.
    for (CNoteChunk* note : {m_pEndNote, m_pStartNote}) {
        if (!note)
            continue;
        if (recording)
            op->ExecuteAtom(new COpLongChunkDeassociate(this, note));
        else
            DeassociateDirect(note);
    }
    // The deletion comes last because the steps above still work on the tie; after it only the
    // operator is used.
    RecordOrApply<COpLongChunkDel>(op, this);
    if (op)
        op->FinishOperation();
    return true;
}

int CTieChunkData::GetVoice() const {
    return m_pStartNote ? m_pStartNote->GetVoice() : -1;
}

int CTieChunkData::GetProperty(LongChunkProperty property) const {
    if (property == lcpTieDirection)
        return m_bDownwards ? 1 : 0;
    // Everything but the direction belongs to the arc, here and in SetPropertyDirect.
    return CArcChunkData::GetProperty(property);
}

void CTieChunkData::SetPropertyDirect(LongChunkProperty property, int value) {
    if (property == lcpTieDirection)
        m_bDownwards = value != 0;
    else
        CArcChunkData::SetPropertyDirect(property, value);
}

void CTieChunkData::AssociateDirect(CNoteChunk* note) {
    // The order of calls decides the roles: the first note given becomes the start, the next one
    // the end. A tie that already has a start note takes a further note as its end.
    AssociateDirect(m_pStartNote ? neEnd : neStart, note);
}

void CTieChunkData::AssociateDirect(int index, CNoteChunk* note) {
    AssociateAt(index, note);
}

bool CTieChunkData::IsOnTie(const CNoteChunk* note, int direction) const {
    if (!note)
        return false;
    // Ties that run in a circle (a damaged file) end the walk when a tie comes round again.
    std::set<const CTieChunkData*> seen;
    // A direction of 0 passes both this test and the one below, so the chain is searched both
    // ways. Both walks begin with this tie, whose own two notes therefore match for any direction.
    if (direction <= 0) {
        for (const CTieChunkData* tie = this; tie && seen.insert(tie).second;
             tie = tie->m_pStartNote ? tie->m_pStartNote->GetTie(0) : nullptr)
            if (note == tie->m_pStartNote || note == tie->m_pEndNote)
                return true;
    }
    if (direction >= 0) {
        // The second walk starts from this tie again; if it were still in the set, the walk would
        // end before its first step.
        seen.clear();
        for (const CTieChunkData* tie = this; tie && seen.insert(tie).second;
             tie = tie->m_pEndNote ? tie->m_pEndNote->GetTie(1) : nullptr)
            if (note == tie->m_pStartNote || note == tie->m_pEndNote)
                return true;
    }
    return false;
}

bool CTieChunkData::IsValid() const {
    return m_pStartNote && m_pEndNote && m_pStartNote->GetPitch() == m_pEndNote->GetPitch();
}

CTieChunk* CTieChunkData::GetFirstMeasureAssociacion() const {
    // The cast relies on CreatePiece, which makes the pieces of a tie as CTieChunk.
    return static_cast<CTieChunk*>(GetFirstMeasureAssociation());
}

CTieChunk* CTieChunkData::GetLastMeasureAssociacion() const {
    return static_cast<CTieChunk*>(GetLastMeasureAssociation());
}

void CTieChunkData::SetNoteID(bool start, unsigned id) {
    // The lists are shaped only when they don't have the expected sizes yet, so setting the second
    // id doesn't throw away the first. The outer size is tested before the inner list is touched.
    if (GetLoadIDLists().size() != llCount || GetLoadIDLists()[llMembers].size() != neCount)
        PrepareLoadData();
    GetLoadIDLists()[llMembers][start ? neStart : neEnd] = id;
}

CLongChunk* CTieChunkData::CreatePiece(unsigned id) {
    return new CTieChunk(id, this);
}

// --- CTieChunk ---

CTieChunkData* CTieChunk::GetTieData() const {
    // The constructor accepts nothing but a CTieChunkData, which makes the cast valid. The methods
    // below still test the result for null.
    return static_cast<CTieChunkData*>(GetLongChunkData());
}

unsigned CTieChunk::GetImportantID() const {
    const CTieChunkData* tie = GetTieData();
    // All pieces of one tie answer with the tie's id, so they can be recognised as one symbol; a
    // piece without a tie falls back on its own.
    return tie ? tie->GetID() : GetID();
}

int CTieChunk::GetVoice() const {
    const CTieChunkData* tie = GetTieData();
    return tie ? tie->GetVoice() : -1;
}

bool CTieChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    CTieChunkData* tie = GetTieData();
    return tie ? tie->Remove(op, rect) : false;
}

int CTieChunk::CalculatePrevLengthInStaff(CStaffRect* rect) const {
    if (!rect)
        return 0;
    // A negative length means not worked out yet. Once stored it is reused, so a rectangle whose
    // row or pieces change must be set back to -1 first.
    if (rect->GetLengthBeforeInRow() < 0) {
        const CTieChunkData* tie = GetTieData();
        const CENFStaff* row = rect->GetStaff();
        long long before = 0;
        if (tie && row) {
            for (const CLongChunk* piece : tie->GetPieces()) {
                if (piece == this)
                    break;
                // Pieces on other rows don't count. For widths of 120, 200 and 80 with the first
                // piece on the row above, the third piece has 200 before it, not 320.
                if (row->FindMeasure(piece->GetParentMeasure()) >= 0)
                    before += piece->GetEndX() - piece->GetBeginX();
            }
        }
        // Kept at 0 or more so that a result can't be taken for the "not worked out" mark. Both
        // lengths are stored in one call, so the other is handed back as it stands, even if it is
        // still -1.
        rect->SetLengthsInRow(static_cast<int>(std::clamp<long long>(before, 0, INT_MAX)), rect->GetLengthAfterInRow());
    }
    return rect->GetLengthBeforeInRow();
}

int CTieChunk::CalculateNextLengthInStaff(CStaffRect* rect) const {
    if (!rect)
        return 0;
    if (rect->GetLengthAfterInRow() < 0) {
        const CTieChunkData* tie = GetTieData();
        const CENFStaff* row = rect->GetStaff();
        long long after = 0;
        if (tie && row) {
            bool past = false;
            for (const CLongChunk* piece : tie->GetPieces()) {
                if (past && row->FindMeasure(piece->GetParentMeasure()) >= 0)
                    after += piece->GetEndX() - piece->GetBeginX();
                // Set after the addition above, so that this piece's own width isn't counted.
                past = past || piece == this;
            }
        }
        rect->SetLengthsInRow(rect->GetLengthBeforeInRow(), static_cast<int>(std::clamp<long long>(after, 0, INT_MAX)));
    }
    return rect->GetLengthAfterInRow();
}

void CTieChunk::CalculateRowArc(CPoint out[4], CStaffRect* rect) const {
    const CTieChunkData* tie = GetTieData();
    if (!tie || !rect)
        return;
    const CRect& r = rect->GetRect();
    const int lineDistance = rect->GetLineDistance();
    // Both lengths are measured from this piece's rectangle, so the pieces of a row work out the
    // same whole arc, each from its own place.
    long long before = CalculatePrevLengthInStaff(rect);
    const long long after = CalculateNextLengthInStaff(rect);
    // A piece with nothing of the tie before it on its row, which is not the tie's first, continues from the
    // previous line: it starts half a note's width before its measure's begin zone ends, without the indent
    // that keeps it clear of a note head. Likewise a piece that goes on to the next line runs to the row's end.
    bool leftIndent = true;
    if (before == 0 && !IsFirst()) {
        const CMeasure* measure = GetParentMeasure();
        const int noteSize = lineDistance * 9 / 8;
        // This can be negative, which moves the start to the right of the rectangle's left edge.
        // With a line distance of 16 the note size is 18; a begin zone of 40 then gives 9 - 40 =
        // -31, and the arc starts 31 after the edge.
        before = noteSize / 2 - (measure ? measure->GetCurrentBeginZoneWidth() : 0);
        leftIndent = false;
    }
    const bool rightIndent = !(after == 0 && !IsLast());
    // The whole stretch of the tie on this row. Width and height of the curve go by it and not by
    // the tie's total length, so each row of a broken tie gets an arc that fits it.
    const long long span = before + after + (static_cast<long long>(r.right) - r.left);
    const long long dx = span / 3;
    const int dy =
        CTieChunkData::CalculateDeltaY(lineDistance, static_cast<int>(std::clamp<long long>(span, 0, INT_MAX)));
    const long long x0 =
        r.left - before + (leftIndent ? static_cast<long long>(tie->GetLeftIndent() * lineDistance) : 0);
    const long long x3 =
        after + r.right - (rightIndent ? static_cast<long long>(tie->GetRightIndent() * lineDistance) : 0);
    const int y0 = tie->GetPoint(0).y;
    const int y3 = tie->GetPoint(3).y;
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
    long long x1 = x0 + dx;
    long long x2 = x3 - dx;
    // The indents shorten the arc but not dx, so on a short span the inner points would cross. For
    // a span of 90 from 0 with 19 taken off at both ends, x1 is 49 and x2 is 41; both then move to
    // the middle, 45.
    if (x1 > x2)
        x1 = x2 = (x0 + x3) / 2;
    out[0] = CPoint(clamp(x0), y0);
    // The tie's stored points 1 and 2 aren't used here; each inner point is set off from the
    // height of its own end by the row's dy.
    out[1] = CPoint(clamp(x1), clamp(static_cast<long long>(y0) + (tie->IsDownwards() ? -dy : dy)));
    out[2] = CPoint(clamp(x2), clamp(static_cast<long long>(y3) + (tie->IsDownwards() ? -dy : dy)));
    out[3] = CPoint(clamp(x3), y3);
}

void CTieChunk::Draw(CScoreDC* dc, CStaffRect* rect, unsigned flags, bool) {
    if (!dc || !rect || !GetTieData())
        return;
    CPoint points[4];
    CalculateRowArc(points, rect);
    dc->SetDefaultColor(flags, GetVoice(), 0);
    // The points cover the whole arc on the row, while the two edges give the stretch that belongs
    // to this piece.
    dc->DrawArc(points, rect->GetRect().left, rect->GetRect().right);
    dc->RestoreColor(1);
}

int CTieChunk::GetMainCommand(CStaffRect*) {
    return 0;
}

void CTieChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int, std::list<int>& indexes,
                                         int) {
    const CTieChunkData* tie = GetTieData();
    if (!pool || !tie)
        return;
    const CPoint p0 = tie->GetPoint(0);
    const CPoint p3 = tie->GetPoint(3);
    // The inner points are stored as offsets, so they are added to their ends before the extremes
    // are taken. With both ends at 1000 and offsets of -512 the rectangle runs from 488 to 1000.
    const long long heights[] = {p0.y, p3.y, static_cast<long long>(p0.y) + tie->GetPoint(1).y,
                                 static_cast<long long>(p3.y) + tie->GetPoint(2).y};
    const auto [low, high] = std::minmax_element(std::begin(heights), std::end(heights));
    auto clamp = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
    const int left = clamp(static_cast<long long>(xOffset) + GetBeginX());
    const int right = clamp(static_cast<long long>(xOffset) + GetEndX());
    const int index = pool->Take();
    CStaffRect* r = pool->GetAt(index);
    r->Set(this, left, clamp(*low), right, clamp(*high), left);
    // Worked out again on first use, once the row is known.
    r->SetLengthsInRow(-1, -1);
    indexes.push_back(index);
}

// --- the note's ties ---

CNoteBaseChunk* CNoteChunk::GetPrevTiedNote() const {
    return GetLinks().tieIn ? GetLinks().tieIn->GetStartNote() : nullptr;
}

CNoteBaseChunk* CNoteChunk::GetNextTiedNote() const {
    return GetLinks().tieOut ? GetLinks().tieOut->GetEndNote() : nullptr;
}

CTieChunkData* CNoteChunk::GetTie(int which) const {
    // 0 is the incoming tie and 1 the outgoing one; any other number gives null.
    if (which == 0)
        return GetLinks().tieIn;
    return which == 1 ? GetLinks().tieOut : nullptr;
}

void CNoteChunk::SetTie(CTieChunkData* tie, bool incoming) {
    // Clearing a note that has no links would otherwise create an empty set of them just to store
    // null.
    if (!tie && !m_Links.Find())
        return;
    // The link is written before the MIDI part, since GetPrevTiedNote below reads it. Only the
    // incoming side touches MIDI, so a tie is converted once, by its end note. If the tie has no
    // start note yet nothing is converted, which is why the start note should join first.
    Links& links = m_Links.Take();
    (incoming ? links.tieIn : links.tieOut) = tie;
    // A note with a MIDI note ties (or unties) it to the MIDI note of the note it is tied from.
    if (!incoming || !GetCorrespondingMidiNote())
        return;
    if (!tie)
        CScore2Midi::RemoveTie(this);
    else if (auto* from = dynamic_cast<CNoteChunk*>(GetPrevTiedNote()))
        CScore2Midi::ConvertTie(from, this);
}

CNoteChunk* CNoteChunk::FindTiePairCandidate() const {
    // A note on a row has a stem in an event.
    const CStaff* staff = GetStaff();
    if (!staff)
        return nullptr;
    const CStemChunk* stem = m_pStem;
    const CVerticalEventChunk* event = stem->GetVerticalEvent();
    CNoteChunk* winner = nullptr;
    long long winnerPos = 0;
    // The note's own voice is tried first and wins a draw, because a later one must lie strictly
    // earlier to replace it. It comes up again among the four, which changes nothing.
    const int voices[] = {stem->GetVoice(), 0, 1, 2, 3};
    for (int voice : voices) {
        if (voice < 0 || voice >= CVerticalEventChunk::kNumSlots)
            continue;
        CDurationChunk* next = staff->FindNextStemInVoice(stem, voice);
        // A voice whose next entry isn't a stem is dropped; the search doesn't look past it for a
        // later note.
        if (!next || next->GetTag() != CStemChunk::kTag)
            continue;
        CNoteChunk* candidate = static_cast<CStemChunk*>(next)->FindNote(m_nPitch);
        const CVerticalEventChunk* candidateEvent = next->GetVerticalEvent();
        if (!candidate || !candidateEvent)
            continue;
        const long long pos = candidateEvent->GetFullLogicalPos();
        if (!winner || pos < winnerPos) {
            winner = candidate;
            winnerPos = pos;
        }
    }
    // The test is made on the nearest candidate alone: if that note already has an incoming tie,
    // no farther one is offered instead.
    if (!winner || winner->GetLinks().tieIn)
        return nullptr;
    // The limit itself still counts: an event exactly 0x200000000 after this one can be tied.
    if (winnerPos - event->GetFullLogicalPos() > kMaxTieDistance)
        return nullptr;
    return winner;
}

CNoteChunk* CNoteChunk::FindTiePairCandidateBack() const {
    const CStaff* staff = GetStaff();
    if (!staff)
        return nullptr;
    const CStemChunk* stem = m_pStem;
    // The event just before this one on the row: the latest event any voice leads back to.
    const CVerticalEventChunk* prev = nullptr;
    for (int voice = 0; voice < CVerticalEventChunk::kNumSlots; ++voice) {
        const CDurationChunk* chunk = staff->FindPrevStemInVoice(stem, voice);
        const CVerticalEventChunk* candidate = chunk ? chunk->GetVerticalEvent() : nullptr;
        // Chunks that aren't stems count here too, so one that lies nearer than the last note of
        // this pitch makes the search come back empty.
        if (candidate && (!prev || candidate->GetFullLogicalPos() > prev->GetFullLogicalPos()))
            prev = candidate;
    }
    if (!prev)
        return nullptr;
    for (int voice = 0; voice < CVerticalEventChunk::kNumSlots; ++voice) {
        CDurationChunk* chunk = staff->FindPrevStemInVoice(stem, voice);
        if (!chunk || chunk->GetTag() != CStemChunk::kTag || chunk->GetVerticalEvent() != prev)
            continue;
        // The first matching note settles the answer: if it already has an outgoing tie the result
        // is null, without trying the remaining voices.
        if (CNoteChunk* note = static_cast<CStemChunk*>(chunk)->FindNote(m_nPitch))
            return note->GetLinks().tieOut ? nullptr : note;
    }
    return nullptr;
}

bool CNoteChunk::CanInsertTie() const {
    return !GetLinks().tieOut && FindTiePairCandidate();
}

CLongChunkData* CNoteChunk::InsertTie(CScoreOperator* op, bool hidden) {
    CNoteChunk* candidate = FindTiePairCandidate();
    return candidate ? TieWith(op, candidate, hidden) : nullptr;
}

CLongChunkData* CNoteChunk::InsertTie(CScoreOperator* op, bool hidden, bool below) {
    CNoteChunk* candidate = FindTiePairCandidate();
    return candidate ? TieWith(op, candidate, hidden, below) : nullptr;
}

CLongChunkData* CNoteChunk::TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden) {
    return TieWith(op, other, hidden, BelowFor(this));
}

CLongChunkData* CNoteChunk::TieWith(CScoreOperator* op, CNoteBaseChunk* other, bool hidden, bool below) {
    auto* partner = dynamic_cast<CNoteChunk*>(other);
    CStaff* staff = GetStaff();
    // The cast gives null for a null partner as well as for another kind of note. All refusals
    // come before BeginOperation, so a refused tie leaves no open step.
    if (!op || !partner || partner == this || !staff)
        return nullptr;
    // A tie that lacks its far note doesn't block the place; it has to let go when the new tie
    // takes it.
    if ((GetLinks().tieOut && GetLinks().tieOut->GetEndNote()) ||
        (partner->GetLinks().tieIn && partner->GetLinks().tieIn->GetStartNote()))
        return nullptr;
    const bool recording = CScoreOperator::IsRecording(op);
    op->BeginOperation(IDS_INSERT_TIE);
    const unsigned id = op->GetNewID();
    RecordOrApply<COpLongChunkCreate>(op, staff, CTieChunkData::kTag, id, lcsNone);
    // The tie is created through the operator, which hands back no pointer, so it is found again
    // by the id taken beforehand. If it isn't found, the step is still closed and the result is
    // null.
    auto* tie = dynamic_cast<CTieChunkData*>(staff->FindLongChunkByID(id));
    if (tie) {
        // The direction is set before the notes join, so that the shape they give the tie is the same when the
        // step is redone.
        tie->SetProperty(op, lcpTieDirection, below ? 1 : 0);
        for (CNoteChunk* note : {this, partner}) {
            if (recording)
                op->ExecuteAtom(new COpLongChunkAssociate(tie, note));
            else
                tie->AssociateDirect(note);
        }
        if (recording)
            op->ExecuteAtom(new COpHideLongChunk(tie, hidden));
        else
            tie->SetHiddenDirect(hidden);
    }
    op->FinishOperation();
    // The row first brings its symbols' pieces up to date and then their geometry, after the step
    // is closed.
    staff->CheckLongSymbols();
    staff->RecalculateLongSymbols();
    return tie;
}

void CNoteChunk::DeleteTie(CScoreOperator* op) {
    // Only the outgoing tie goes; one that comes into this note stays. Remove doesn't use its
    // rectangle, so null will do.
    if (GetLinks().tieOut)
        GetLinks().tieOut->Remove(op, nullptr);
}

} // namespace nv
