/*
 * Gathers what is picked in a score view and turns it step by step into things a command can work
 * on. Hit rectangles are filtered to chunks by GetChunks, and GetMeasuresFromChunks then derives
 * measures from those chunks, so the two run in that order. Select, Highlight and the range and
 * search queries work on whatever the lists hold at that moment. Row and bar order comes from the
 * small position helpers at the top, whose fallback values decide where a measure without a bar or
 * staff ends up in a search.
 */
#include "Source/Score/Pagging/Selection.h"

#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

// The tools of the palette's mode word that decide which symbols a selection operation takes.
constexpr unsigned kToolMask = 0x30BF58;

// INT_MAX for a measure without a bar makes it lose every search for the smallest position.
int BarPosition(const CMeasure* measure) {
    const CSystem* bar = measure->GetSystem();
    return bar ? bar->GetPosition() : INT_MAX;
}

int StaffPosition(const CMeasure* measure) {
    const CStaff* staff = measure->GetStaff();
    const CSystemManager* manager = staff ? staff->GetSystemManager() : nullptr;
    return manager ? manager->FindStaffPosition(staff) : INT_MAX;
}

// A measure without a bar counts as number 0 here, not as INT_MAX as in BarPosition.
int BarNumber(const CMeasure* measure) {
    const CSystem* bar = measure->GetSystem();
    return bar ? bar->GetBeginingBarlineNumber() : 0;
}

} // namespace

// ---- CSelectionRect

void CSelectionRect::SetSelBegin(const CPointEx& point) {
    // With all three points equal, the band starts with no extent, and so does the rectangle of
    // its previous state.
    for (CPointEx* p : {&m_Begin, &m_End, &m_PrevEnd}) {
        p->m_pt = point.m_pt;
        p->m_pt100 = point.m_pt100;
    }
}

void CSelectionRect::SetSelEnd(const CPointEx& point) {
    // The old end has to be saved before it is overwritten, since GetDrawRects builds the
    // rectangle to wipe from it.
    m_PrevEnd = m_End;
    m_End = point;
}

void CSelectionRect::GetDrawRects(CRect*& oldRect, CRect*& newRect, CRect clientRect, CRect& clipOut,
                                  CPoint scrollPosition) {
    // The corners are taken as they come: a drag up or to the left gives a rectangle whose right
    // is less than its left, or bottom less than top.
    newRect = new CRect(m_Begin.m_pt.x, m_Begin.m_pt.y, m_End.m_pt.x, m_End.m_pt.y);
    oldRect = new CRect(m_Begin.m_pt.x, m_Begin.m_pt.y, m_PrevEnd.m_pt.x, m_PrevEnd.m_pt.y);
    m_PrevScrollPos = m_ScrollPos;
    m_ScrollPos = scrollPosition;
    clipOut = clientRect;
    // The shift is the old scroll position minus the new one: scrolling from y 100 to y 130 moves
    // the clip rectangle up by 30.
    clipOut.OffsetRect(m_PrevScrollPos.x - m_ScrollPos.x, m_PrevScrollPos.y - m_ScrollPos.y);
    // The scroll position is already recorded above, so the second draw measures its shift from
    // the first one. Clearing the flag makes later draws return both rectangles.
    if (m_nFirstDraw) {
        delete oldRect;
        oldRect = nullptr;
        m_nFirstDraw = 0;
    }
}

// The limit itself is too small: a drag of 40 by 40 fails, one of 41 by 0 passes.
bool CSelectionRect::IsBigEnoughToZoom() const {
    return std::abs(m_End.m_pt.x - m_Begin.m_pt.x) > 40 || std::abs(m_End.m_pt.y - m_Begin.m_pt.y) > 40;
}

// ---- CSelection

bool CSelection::IsInSelection(const CStaffRect* rect) const {
    return std::find(m_lstStaffRects.begin(), m_lstStaffRects.end(), rect) != m_lstStaffRects.end();
}

bool CSelection::IsInSelection(const CMeasure* measure) const {
    return std::find(m_lstMeasures.begin(), m_lstMeasures.end(), measure) != m_lstMeasures.end();
}

void CSelection::SetSelectionRect(CSelectionRect* rect) {
    // Null detaches the band but leaves the bitmap rectangle as it was. The rectangle is a copy,
    // so later moves of the band do not change it either.
    m_pSelectionRect = rect;
    if (!rect)
        return;
    const CPointEx begin = rect->GetSelBegin();
    const CPointEx end = rect->GetSelEnd();
    m_rcBitmap = CRect(begin.m_pt.x, begin.m_pt.y, end.m_pt.x, end.m_pt.y);
}

// The order follows the rectangles, and a chunk reached through two rectangles is listed twice.
void CSelection::GetChunks(unsigned modeBits, int command) {
    m_lstChunks.clear();
    for (CStaffRect* rect : m_lstStaffRects)
        if (rect->GetChunk() && rect->IsOperationRealizable(modeBits & kToolMask, command, 0))
            m_lstChunks.push_back(rect->GetChunk());
}

void CSelection::GetMeasuresFromChunks() {
    std::list<CMeasure*> measures;
    for (CChunk* chunk : m_lstChunks) {
        CMeasure* measure = nullptr;
        // Each cast rests on the test just before it. Chunks of other kinds, and stems without an
        // event, give no measure.
        if (chunk->IsSimpleMeasureChunk()) {
            measure = static_cast<CMeasureChunk*>(chunk)->GetParentMeasure();
        } else if (chunk->GetTag() == CStemChunk::kTag) {
            const CVerticalEventChunk* event = static_cast<CStemChunk*>(chunk)->GetVerticalEvent();
            measure = event ? event->GetParentMeasure() : nullptr;
        }
        // Several chunks often share a measure; it is kept once, at the place of its first chunk.
        if (measure && std::find(measures.begin(), measures.end(), measure) == measures.end())
            measures.push_back(measure);
    }
    if (!measures.empty())
        m_lstMeasures.swap(measures);
}

void CSelection::Select() {
    for (CChunk* chunk : m_lstChunks)
        chunk->Select();
    for (CMeasure* measure : m_lstMeasures)
        measure->SelectMeasure();
}

// Works from the rectangles and not from the chunk list, so it needs the mode bits and command
// that GetChunks was given to reach the same chunks. Marks on measures stay.
void CSelection::Unselect(unsigned modeBits, int command) {
    for (CStaffRect* rect : m_lstStaffRects)
        if (rect->GetChunk() && rect->IsOperationRealizable(modeBits & kToolMask, command, 0))
            rect->GetChunk()->Unselect();
}

void CSelection::Highlight(CScoreContext* context, bool on) {
    if (!context)
        return;
    // The view paints only in its paint events: a symbol drawn at once would go to the view's measuring surface
    // and be lost. So the symbols take their new state, and the view repaints them once, all together; one
    // drawing context serves every measure meanwhile.
    CDC* dc = context->GetDrawingContext();
    for (CStaffRect* rect : m_lstStaffRects)
        context->Hilight(rect, on, false);
    for (CMeasure* measure : m_lstMeasures)
        context->Hilight(measure, on ? 1 : 0);
    context->ReleaseDC(dc);
    context->InvalidateView();
}

// The bounds are found before the list is cleared, because they come from it. Measures at row 1,
// bar 2 and row 3, bar 5 become rows 1 to 3 by bars 2 to 5, up to 12 measures; positions without a
// staff or measure are left out. With a null manager the list ends empty, yet the smallest bar is
// still returned.
int CSelection::SelectMeasuresRange(CSystemManager* manager) {
    if (m_lstMeasures.empty())
        return -1;
    int firstBar = INT_MAX, lastBar = INT_MIN, firstStaff = INT_MAX, lastStaff = INT_MIN;
    for (const CMeasure* measure : m_lstMeasures) {
        firstBar = std::min(firstBar, BarPosition(measure));
        lastBar = std::max(lastBar, BarPosition(measure));
        firstStaff = std::min(firstStaff, StaffPosition(measure));
        lastStaff = std::max(lastStaff, StaffPosition(measure));
    }
    m_lstMeasures.clear();
    for (int s = firstStaff; manager && s <= lastStaff; ++s) {
        CStaff* staff = manager->GetStaffRef(s);
        for (int b = firstBar; staff && b <= lastBar; ++b) {
            if (CMeasure* measure = staff->GetMeasureRef(b)) {
                m_lstMeasures.push_back(measure);
                measure->SelectMeasure();
            }
        }
    }
    return firstBar;
}

CMeasure* CSelection::FindFirstSelectedMeasureOnStaff(int staffPosition) const {
    CMeasure* best = nullptr;
    for (CMeasure* measure : m_lstMeasures) {
        const int s = StaffPosition(measure);
        if (staffPosition != -1 && s != staffPosition)
            continue;
        if (!best) {
            best = measure;
            continue;
        }
        const int bestStaff = StaffPosition(best);
        // With -1 a smaller row wins first and the bar only breaks ties; with a given row all
        // candidates share it, so the bar alone decides. On equal bars the measure added earlier
        // stays.
        if ((staffPosition == -1 && s < bestStaff) ||
            ((staffPosition != -1 || s == bestStaff) && BarPosition(measure) < BarPosition(best)))
            best = measure;
    }
    return best;
}

// An empty selection gives INT_MAX, not -1.
int CSelection::FindFirstSelectedMeasureIdx() const {
    int first = INT_MAX;
    for (const CMeasure* measure : m_lstMeasures)
        first = std::min(first, BarPosition(measure));
    return first;
}

// Measures without a bar are skipped, because their INT_MAX position would otherwise win the
// maximum. The result is -1 when none is left.
int CSelection::FindLastSelectedMeasureIdx() const {
    int last = -1;
    for (const CMeasure* measure : m_lstMeasures)
        if (measure->GetSystem())
            last = std::max(last, BarPosition(measure));
    return last;
}

// INT_MAX for an empty selection, while FindLastSelectedMeasureNumber answers -1.
int CSelection::FindFirstSelectedMeasureNumber() const {
    int first = INT_MAX;
    for (const CMeasure* measure : m_lstMeasures)
        first = std::min(first, BarNumber(measure));
    return first;
}

int CSelection::FindLastSelectedMeasureNumber() const {
    int last = -1;
    for (const CMeasure* measure : m_lstMeasures)
        last = std::max(last, BarNumber(measure));
    return last;
}

// Elements are compared by pointer. Chunks, origin and band are not carried over, so the result
// starts with an empty chunk list and the default origin.
CSelection* CSelection::Substract(const CSelection* other) const {
    auto* result = new CSelection;
    for (CStaffRect* rect : m_lstStaffRects)
        if (!other->IsInSelection(rect))
            result->AddStaffRect(rect);
    for (CMeasure* measure : m_lstMeasures)
        if (!other->IsInSelection(measure))
            result->AddMeasure(measure);
    return result;
}

// Looks only at the chunk list, so that has to be filled first. Voices 1, 1, 2 give -1 at the
// third chunk.
int CSelection::GetVoiceForSelection() const {
    if (m_lstChunks.empty())
        return -2;
    const int voice = m_lstChunks.front()->GetVoice();
    for (const CChunk* chunk : m_lstChunks)
        if (chunk->GetVoice() != voice)
            return -1;
    return voice;
}

} // namespace nv
