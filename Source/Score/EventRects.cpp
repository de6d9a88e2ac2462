// Hit rectangles of vertical events and what stands in their stem slots: the event's own rectangle over the
// whole staff height, a stem's with its heads and flag, a rest's by its value, each note's head and accidental,
// and the areas above and below that take articulations and fermatas. Horizontal values are layout units along
// the row, vertical values staff pitch numbers shifted left by 8 bits.
#include "Source/Score/ArpeggioChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/HiddenSymbolsMode.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

namespace {

// The areas above and below a stem or rest, where its articulations and fermata are hit.
constexpr unsigned kAreaAboveRect = 0x200;
constexpr unsigned kAreaBelowRect = 0x400;

// A rectangle from the pool (which grows when it has none free) for the chunk; its index joins the list.
CStaffRect* TakeRect(CRectManager<CStaffRect>* pool, CChunk* chunk, int x1, int y1, int x2, int y2, int anchor,
                     std::list<int>& indexes) {
    // The pool may grow while taking, so the pointer is fetched by index only afterwards. When
    // there is no rectangle behind the index, the list stays as it was.
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    if (!rect)
        return nullptr;
    rect->Set(chunk, x1, y1, x2, y2, anchor);
    indexes.push_back(index);
    return rect;
}

// Grows the parent's bounds just enough to take in part and never shrinks them. The rectangles
// here are set with the lower pitch first, so top is the numerically smaller, lower edge and
// bottom the higher one. A parent index without a rectangle is passed over.
void UniteInto(CRectManager<CStaffRect>* pool, int parentIndex, const CRect& part) {
    CStaffRect* parent = pool->GetAt(parentIndex);
    if (!parent)
        return;
    CRect r = parent->GetRect();
    r.left = std::min(r.left, part.left);
    r.top = std::min(r.top, part.top);
    r.right = std::max(r.right, part.right);
    r.bottom = std::max(r.bottom, part.bottom);
    parent->SetBounds(r);
}

// Whole units, rounded down: a line distance of 16 gives 18 for a normal head and 9 for a grace
// head, a distance of 10 gives 11 and 5.
int HeadWidth(int d, bool grace) {
    return grace ? d * 9 / 16 : d * 9 / 8;
}

} // namespace

// The logical position is a share of 32768 across the inside width, counted from the end of the
// begin zone: with a begin zone of 40, an inside width of 200 and position 16384 the answer is 40
// + 100 = 140. It is relative to the measure, so the rectangle methods add the row offset
// themselves.
int CMeasureChunk::GetCurrentPos() const {
    const CMeasure* measure = GetParentMeasure();
    if (!measure)
        return 0;
    return static_cast<int>(measure->GetCurrentBeginZoneWidth() +
                            GetLogicalPos() / 32768.0 * measure->GetCurrentInsideWidth());
}

int CDurationChunk::GetEventX() const {
    const CVerticalEventChunk* event = GetVerticalEvent();
    return event ? event->GetCurrentPos() : 0;
}

// The x of the stem line, not of its heads. Heads on side true lie left of the line, so with them
// the stem stands one head width right of the event and those heads begin at the event's x. The
// horizontal shift counts quarters of a head width: with w 18 a shift of 2 adds 9. A negative d
// stands for the measure's current line distance.
int CStemChunk::GetCurrentPos(int d) const {
    if (d < 0) {
        const CMeasure* measure = GetParentMeasure();
        d = measure ? measure->GetCurrentLineDistance() : 0;
    }
    const int w = HeadWidth(d, GetGraceType() != GRACE_NONE);
    int x = GetEventX();
    if (HasNotesOnSide(true))
        x += w;
    return x + w * GetHorizontalShift() / 4;
}

void CStemChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int parentIndex, int lineDistance,
                                          int xOffset, std::list<int>& indexes, int) {
    if (!pool)
        return;
    const int w = HeadWidth(lineDistance, GetGraceType() != GRACE_NONE);
    const int x = GetCurrentPos(lineDistance) + xOffset;
    // An unbeamed stem from the eighth on keeps a head's width free on its right for the flag,
    // even when no head stands there.
    const bool flag = GetDuration() >= ENF_DURATION_EIGHTH && !IsBeamed();
    const int left = HasNotesOnSide(true) ? x - w : x;
    const int right = HasNotesOnSide(false) || flag ? x + w : x;
    CStaffRect* rect = TakeRect(pool, this, left, GetDownEnd(false), right, GetUpEnd(false), x, indexes);
    if (!rect)
        return;
    // Copied before the notes take more rectangles, so that nothing later depends on the pointer
    // outlasting a growing pool.
    const CRect own = rect->GetRect();
    for (CNoteChunk* note : GetNotes())
        note->CalculateRect(pool, lineDistance, x, indexes);
    // Only the stem's own rectangle, already wide enough for heads on both sides, widens the
    // event. Accidentals and articulation areas are left out of the event's bounds.
    UniteInto(pool, parentIndex, own);
    // This area runs from 2 to 6 pitch steps above the upper end (512 and 1536 over 256), the one
    // below from 1 to 5 steps under the lower end. Both carry the stem as their chunk, so the flag
    // is what tells them from its own rectangle.
    if (HasTopArticulation())
        if (CStaffRect* area =
                TakeRect(pool, this, left, GetUpEnd(false) + 512, right, GetUpEnd(false) + 1536, x, indexes))
            area->SetFlags(kAreaAboveRect);
    if (HasBottomArticulation())
        if (CStaffRect* area =
                TakeRect(pool, this, left, GetDownEnd(false) - 1280, right, GetDownEnd(false) - 256, x, indexes))
            area->SetFlags(kAreaBelowRect);
}

void CRestChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int parentIndex, int lineDistance,
                                          int xOffset, std::list<int>& indexes, int) {
    if (!pool)
        return;
    int x = GetEventX() + xOffset;
    const CMeasure* measure = GetParentMeasure();
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    CStaffRect* rect = nullptr;
    // A tabulature rest is centred on the event, ignores the horizontal shift and takes its height
    // from the staff lines, two steps apart. With line offset 0 and 6 lines, voice 0 spans steps 0
    // to 15 and the other voices, 5 steps lower, -5 to 10.
    if (staff && staff->IsTabulature()) {
        const int bottom = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
        const int lines = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
        const int raise = GetVoice() == 0 ? 1280 : 0;
        const int half = lineDistance * 9 / 16;
        rect = TakeRect(pool, this, x - half, ((staffpitch::kThisStaff | bottom) << 8) - 1280 + raise, x + half,
                        ((staffpitch::kThisStaff | (bottom + 2 * lines)) << 8) - 512 + raise, x, indexes);
    } else {
        const int w = lineDistance * 9 / 8;
        x += w * GetHorizontalShift() / 4;
        int from = x, to = x + w;
        // Widths follow the value: with w 18 a breve or a 32nd to 128th gets 27, a half 36, a
        // quarter to 16th 18, and a value not listed 9.
        switch (GetDuration()) {
        case ENF_DURATION_BREVE:
        case ENF_DURATION_32ND:
        case ENF_DURATION_64TH:
        case ENF_DURATION_128TH:
            to = x + 6 * w / 4;
            break;
        case ENF_DURATION_WHOLE: {
            const CVerticalEventChunk* event = GetVerticalEvent();
            int chunks = 0;
            // Without an event the count stays 0, so the rest takes the uncentred branch.
            for (int slot = 0; event && slot < CVerticalEventChunk::kNumSlots; ++slot)
                chunks += event->GetStem(slot) ? 1 : 0;
            // A whole rest alone in its event is centred on it (the whole-bar rest).
            if (chunks == 1)
                from = x - w, to = x + w;
            else
                to = x + 2 * w;
            break;
        }
        case ENF_DURATION_HALF:
            to = x + 2 * w;
            break;
        case ENF_DURATION_QUARTER:
        case ENF_DURATION_EIGHTH:
        case ENF_DURATION_16TH:
            break;
        default:
            to = x + w / 2;
            break;
        }
        rect = TakeRect(pool, this, from, GetDownEnd(), to, GetUpEnd(), from, indexes);
    }
    if (!rect)
        return;
    const CRect own = rect->GetRect();
    UniteInto(pool, parentIndex, own);
    // The sign of the fermata picks the side and 0 gives no area, so a rest gets at most one, 2 to
    // 6 steps from its end.
    if (GetFermata() > 0)
        if (CStaffRect* area =
                TakeRect(pool, this, own.left, GetUpEnd() + 512, own.right, GetUpEnd() + 1536, own.left, indexes))
            area->SetFlags(kAreaAboveRect);
    if (GetFermata() < 0)
        if (CStaffRect* area =
                TakeRect(pool, this, own.left, GetDownEnd() - 1536, own.right, GetDownEnd() - 512, own.left, indexes))
            area->SetFlags(kAreaBelowRect);
}

void CNoteChunk::CalculateRect(CRectManager<CStaffRect>* pool, int d, int x, std::list<int>& indexes) {
    if (!pool)
        return;
    const bool grace = IsGrace();
    const int w = HeadWidth(d, grace);
    const int pitchEx = GetPitch() << 8;
    const bool left = GetSide();
    // x is the stem line with the row offset already in it. The head reaches one pitch step up and
    // down.
    TakeRect(pool, this, left ? x - w : x, pitchEx - 256, left ? x : x + w, pitchEx + 256, x, indexes);
    if (GetAccidental() == 0)
        return;
    const CVerticalEventChunk* event = GetVerticalEvent();
    const CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
    // Measured from the event and the measure's origin rather than from x, so a shifted stem does
    // not drag its accidentals along. The column counts quarter head widths and marks the right
    // edge: column 0 ends exactly at the event's x.
    const int ax = GetAccidentalColumn() * w / 4 + (event ? event->GetCurrentPos() : 0) +
                   (measure ? static_cast<int>(measure->GetXOrigin()) : 0);
    if (CStaffRect* rect = TakeRect(pool, this, ax - w, pitchEx - 768, ax, pitchEx + 768, ax, indexes))
        rect->SetFlags(kAccidentalRect);
}

void CVerticalEventChunk::CalculateChunkRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                                   std::list<int>& indexes, int flags) {
    if (!pool)
        return;
    const int ex = x + GetCurrentPos();
    // Taken before the slots run, because each slot unites its rectangle into this index.
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    if (!rect)
        return;
    // Over the whole height of the staff with its neighbours' bands, until the slots' rectangles narrow it.
    rect->Set(this, ex, 0x10000 << 8, ex + 1, 0x20FFFF << 8, ex);
    for (CDurationChunk* chunk : m_apStems)
        if (chunk && (!chunk->IsHidden() || IsHiddenSymbolsModeOn()))
            chunk->CalculateChunkRectangles(pool, index, lineDistance, x, indexes, flags);
    // Fetched again, since the slots may have made the pool grow.
    rect = pool->GetAt(index);
    CRect r = rect->GetRect();
    r.InflateRect(1, 1, 1, 1);
    // The missing width is added on the right only. An event at ex with empty slots is 3 wide
    // after inflating, from ex - 1 to ex + 2; with line distance 16 it then ends at ex + 17.
    const int minimum = lineDistance * 9 / (GetGraceType() != GRACE_NONE ? 16 : 8);
    if (r.right - r.left < minimum)
        r.right = r.left + minimum;
    rect->SetBounds(r);
    indexes.push_back(index);
    // The arpeggio gets the event's x instead of the row offset, and no parent index through which
    // to widen the event.
    if (m_pArpeggio && (!m_pArpeggio->IsHidden() || IsHiddenSymbolsModeOn()))
        m_pArpeggio->CalculateChunkRectangles(pool, ex, lineDistance, indexes, flags);
}

void CVerticalEventChunk::CreateEditShapePoints(CRectManager<CEditShapePoint>* pool, std::list<int>& indexes,
                                                CStaffRect* rect) {
    if (!pool || !rect)
        return;
    // Kind 1 moves the event along its measure (CMeasureChunk::RealizeMoveTo).
    constexpr auto kEventMove = static_cast<ESMoveType>(2);
    const int x = rect->GetAnchorX();
    // Both points are taken before either pointer is fetched, so the second taking cannot leave
    // the first pointer stale.
    const int top = pool->Take();
    const int bottom = pool->Take();
    CEditShapePoint* upper = pool->GetAt(top);
    CEditShapePoint* lower = pool->GetAt(bottom);
    if (!upper || !lower)
        return;
    upper->Set(x, 0x8012 * 256, kEventMove, this, 1);
    lower->Set(x, 0x7FF6 * 256, kEventMove, this, 1);
    indexes.push_back(top);
    indexes.push_back(bottom);
    // The link is held by pool index, not by pointer.
    upper->ConnectWith(bottom);
}

} // namespace nv
