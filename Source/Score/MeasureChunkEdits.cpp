// The undoable edits that every measure symbol shares: moving, changing measure, hiding, naming and removal,
// and the score time of a symbol's place.
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>

namespace nv {

namespace {

// Must stay a power of two: RealizeMoveTo uses kFullWidth - 1 as a bit mask to wrap positions from
// one bar into the next.
constexpr int kFullWidth = 32768;
// Handle kinds (point numbers) that the measure symbols answer.
constexpr int kPositionHandle = 1;
// Must equal CMeasureSimplePosChunk::kHandlePoint, the number given to the handle when it is
// created, or drags of it would be refused.
constexpr int kSimplePosHandle = 7;
constexpr int kLyricBaseHandle = 8;

// The logical position of a row x in the measure: its share of the inside width after the begin zone.
int LogicalPosForX(const CMeasure& measure, const CEditShapePoint& handle, int x) {
    const CENFStaff* row = handle.GetStaff();
    const int local = x - (row ? row->GetMeasureOffset(&measure) : 0);
    const int inside = measure.GetCurrentInsideWidth();
    if (inside <= 0)
        return 0;
    // With a begin zone of 40 and an inside width of 400, a local x of 140 gives 100 / 400 * 32768
    // = 8192. The result is not clamped: x in the begin zone gives a negative position, x past the
    // end one above 32768, and callers rely on that.
    return static_cast<int>(static_cast<double>(local - measure.GetCurrentBeginZoneWidth()) / inside * kFullWidth);
}

} // namespace

unsigned CMeasureChunk::GetTimePosFromPosition() const {
    const CMeasure* measure = GetParentMeasure();
    if (!measure)
        return 0;
    long long t0 = 0, p0 = 0;
    // Without neighbouring events the span is the whole measure, from time 0 at position 0 to its
    // time width at 32768.
    long long t1 = static_cast<unsigned>(measure->GetTimeWidth()), p1 = 32768;
    // Symbols of one measure are kept in position order: the events around this one are its neighbours in
    // the list.
    if (const CMeasureChunk* before = measure->GetPrevChunk(this, CVerticalEventChunk::kTag)) {
        t0 = static_cast<unsigned>(static_cast<const CVerticalEventChunk*>(before)->GetTimePos());
        p0 = before->GetLogicalPos();
    }
    if (const CMeasureChunk* after = measure->GetNextChunk(this, CVerticalEventChunk::kTag)) {
        t1 = static_cast<unsigned>(static_cast<const CVerticalEventChunk*>(after)->GetTimePos());
        p1 = after->GetLogicalPos();
    }
    // Two events at the same position would make the divisor below zero, and times running
    // backwards would make the unsigned result meaningless.
    if (p1 - p0 <= 0 || t1 < t0)
        return 0;
    const long long pos = std::max(GetLogicalPos(), 0);
    // Events at position 8192, time 480 and at 16384, time 960 put a symbol at 12288 at 480 + 4096
    // * 480 / 8192 = 720. The 64-bit operands keep the product from overflowing.
    return static_cast<unsigned>(t0 + (pos - p0) * (t1 - t0) / (p1 - p0));
}

// Opens no operation of its own, so a caller can combine the move with other atoms, as LevelWith
// does for two symbols.
void CMeasureChunk::MoveTo(CScoreOperator* op, int pos) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMeasureChunkMove(this, pos));
    else
        COpMeasureChunkMove::DoIt(this, pos);
}

void CMeasureChunk::ChangeMeasure(CScoreOperator* op, CMeasure* m) {
    if (!m || m == m_pParentMeasure)
        return;
    if (CScoreOperator::IsRecording(op)) {
        op->ExecuteAtom(new COpMeasureChunkChangeMeasure(this, m));
        return;
    }
    // Leaving clears the parent, so the insertion below finds none and skips its own removal.
    if (m_pParentMeasure)
        RemoveSelfFromMeasure(m_pParentMeasure, false, nullptr);
    InsertSelfToMeasure(m);
}

void CMeasureChunk::MoveTo(CScoreOperator* op, CMeasure* m, int pos) {
    // The measure changes first because pos is meant for the new one. With m null or already the
    // parent, this does nothing and just the move remains.
    ChangeMeasure(op, m);
    MoveTo(op, pos);
}

void CMeasureChunk::SetHidden(CScoreOperator* op, bool hidden) {
    if (!CScoreOperator::IsRecording(op)) {
        SetHiddenDirect(hidden);
        return;
    }
    op->BeginOperation(IDS_CHANGE_CHUNK_VISIBILITY);
    op->ExecuteAtom(new COpHideChunk(this, hidden));
    op->FinishOperation();
}

void CMeasureChunk::SetUncommonName(CScoreOperator* op, const CString& name) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMeasureChunkSetUncommonName(this, name));
    else
        SetUncommonNameDirect(name);
}

// Both symbols are asked before either moves, so a refusal leaves them where they were. Say other
// stands at 16384 and this one proposes 20000 instead: if other accepts, both go to 20000; if it
// proposes 18000, this one is asked once more and then the search ends.
bool CMeasureChunk::LevelWith(CScoreOperator* op, CMeasureChunk* other) {
    if (!other)
        return false;
    int pos = other->GetLogicalPos();
    // Starts as the wanted position, so it stays valid if CanBeMovedTo refuses without filling in
    // a proposal.
    int proposed = pos;
    if (CanBeMovedTo(pos, &proposed)) {
        MoveTo(op, pos);
        return true;
    }
    pos = proposed;
    int otherProposed = pos;
    if (other->CanBeMovedTo(pos, &otherProposed)) {
        other->MoveTo(op, pos);
        MoveTo(op, pos);
        return true;
    }
    pos = otherProposed;
    int ignored = pos;
    if (CanBeMovedTo(pos, &ignored)) {
        MoveTo(op, pos);
        other->MoveTo(op, pos);
        return true;
    }
    return false;
}

bool CMeasureChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    if (!handle || !m_pParentMeasure)
        return false;
    if (handle->GetPointNumber() == kLyricBaseHandle) {
        const CENFStaff* row = handle->GetStaff();
        // The value is kept on the first measure of the handle's row, whichever measure holds the
        // dragged symbol; the parent measure stands in when there is no row or it is empty.
        CMeasure* first = row && row->GetNumOfMeasures() > 0 ? row->GetMeasure(0) : m_pParentMeasure;
        if (!first)
            return false;
        // The base line under the staff that lyrics (and pedal marks) hang from.
        first->SetFavouriteMeasureParam(op, CMeasure::mpPedalPosition, y);
        return true;
    }
    if (handle->GetPointNumber() != kPositionHandle)
        return false;
    // Clamped to the measure, so unlike the simple-position handle this one cannot carry the
    // symbol into a neighbouring bar.
    int pos = std::clamp(LogicalPosForX(*m_pParentMeasure, *handle, x), 0, kFullWidth);
    int allowed = pos;
    if (!CanBeMovedTo(pos, &allowed))
        pos = allowed;
    MoveTo(op, pos);
    return true;
}

bool CMeasureChunk::Remove(CScoreOperator* op, CStaffRect*) {
    if (!m_pParentMeasure)
        return false;
    if (!CScoreOperator::IsRecording(op)) {
        COpMeasureChunkDel::DoIt(this);
        return true;
    }
    // Undo runs backwards, so the deletion is taken back first and the earlier visibility after
    // it.
    SetHidden(op, false);
    return op->ExecuteAtom(new COpMeasureChunkDel(this));
}

void CMeasureSimplePosChunk::SetBasePitchEx(CScoreOperator* op, int pitchEx) {
    if (CScoreOperator::IsRecording(op))
        op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, pitchEx));
    else
        m_nBasePitchEx = pitchEx;
}

bool CMeasureSimplePosChunk::RealizeMoveTo(CEditShapePoint* handle, int x, int y, CScoreOperator* op) {
    CMeasure* measure = GetParentMeasure();
    if (!handle || !measure || handle->GetPointNumber() != kSimplePosHandle)
        return false;
    // For this handle y is already a pitchEx and is stored unconverted. The height changes even
    // when the bar does not.
    SetBasePitchEx(op, y);
    int pos = LogicalPosForX(*measure, *handle, x);
    const CENFStaff* row = handle->GetStaff();
    // Without a row the place is -1 and neither line end applies, so the bar may change on both
    // sides. At a line end the position passes through unwrapped: a negative one stays in the
    // begin zone of the line's first measure.
    const int place = row ? row->FindMeasure(measure) : -1;
    const bool opensLine = place == 0;
    const bool closesLine = row && place == row->GetNumOfMeasures() - 1;
    // One bar at most per drag step.
    if (pos < 0 && !opensLine) {
        if (CMeasure* previous = measure->GetPrevMeasure()) {
            ChangeMeasure(op, previous);
            // Wraps to the same distance from the previous bar's end: -1000 becomes 31768.
            pos &= kFullWidth - 1;
        } else {
            pos = 0;
        }
    } else if (pos > kFullWidth && !closesLine) {
        if (CMeasure* next = measure->GetNextMeasure()) {
            ChangeMeasure(op, next);
            // 33768 becomes 1000. The -1 keeps an exact multiple at the bar's end: 65536 becomes
            // 32768, not 0.
            pos -= (pos - 1) & ~(kFullWidth - 1);
        } else {
            pos = kFullWidth;
        }
    }
    MoveTo(op, pos);
    return true;
}

bool CMeasureSimplePosChunk::Remove(CScoreOperator* op, CStaffRect* rect) {
    // Records the present height as its own new value, for undo to restore after the symbol is
    // back; it must therefore precede the deletion in the base.
    if (CScoreOperator::IsRecording(op) && GetParentMeasure())
        op->ExecuteAtom(new COpMeasureChunkSimplePosPitch(this, m_nBasePitchEx));
    return CMeasureChunk::Remove(op, rect);
}

void CSimpleMeasureChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int xOffset, int unit,
                                                   std::list<int>& indexes, int) {
    if (!pool)
        return;
    const int x = GetCurrentPos() + xOffset;
    const int pitchEx = GetBasePitchEx();
    const int index = pool->Take();
    // With x 100, unit 10 and width factor 2 the rectangle runs from 95 to 120. A base of
    // 0x08800200 with heights of 1 spans 0x08800100 to 0x08800300, as 256 is one staff step.
    pool->GetAt(index)->Set(this, x - unit / 2, pitchEx - 256 * GetHeightBelow(), x + unit * m_nWidthFactor,
                            pitchEx + 256 * GetHeightAbove(), x);
    indexes.push_back(index);
}

} // namespace nv
