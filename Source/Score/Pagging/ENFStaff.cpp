/*
 * Manages one staff's row within a system line: its measures, its vertical line range, and lists
 * of indexes into the record pools it is given. Rows are built by AddMesureRef and closed by
 * FinishAddingMeasures; CalculateChunkRectangles then fills the symbol, barline and lyric lists.
 * Edit handles, the velocity lane, hit tests and selection read those lists, so they depend on
 * that step having run. Horizontal positions in the lists count from the row's left edge, so score
 * positions are shifted by m_rect.left first. Edits such as Remove hand the work to the measures
 * together with a CScoreOperator.
 */
#include "Source/Score/Pagging/ENFStaff.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/LongChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ControllerRects.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace nv {

namespace {

// The five-line area of a staff in rectangle units (pitch numbers of the current staff, shifted by 8 bits).
constexpr int kStaffAreaBottom = 0x8800000;
// The two limits differ by 0x800, which is 8 pitch steps of 256 each: the distance from the lowest
// to the highest of five lines.
constexpr int kStaffAreaTop = 0x8800800;

// A rectangle side for the area order: long sides count as 65535 so that the product can't overflow.
long long ClampedSide(int side) {
    // The value is widened before abs, because the absolute value of the smallest int does not fit
    // an int. Two clamped sides multiply to at most 4294836225, which needs the long long result.
    return std::min<long long>(std::abs(static_cast<long long>(side)), 65535);
}

} // namespace

// The pools are borrowed and may be null; the methods here test them before use. The row stores
// indexes into them, not the records themselves.
CENFStaff::CENFStaff(CStaff* staff, CENFSystem* line, CRectManager<CStaffRect>* rectPool,
                     CRectManager<CEditShapePoint>* editPointPool, CRectManager<CVelocityControllerRect>* velocityPool,
                     CRectManager<CTempoControllerRect>* tempoPool)
    : m_pRectPool(rectPool), m_pEditPointPool(editPointPool), m_pVelocityPool(velocityPool), m_pTempoPool(tempoPool),
      m_pStaff(staff), m_pLine(line) {}

// The records live in pools that outlast this call, so each list has to be given back here or its
// records would stay taken and keep pointing at a dead row.
CENFStaff::~CENFStaff() {
    RemoveChunkRectangles(false);
    RemoveEditShapePoints();
    RemoveGrctControllersPitchesRectangles();
    RemoveGrctControllersTempoRectangles();
}

// Empties one index list and returns its records to their pool. With a null pool the list is still
// cleared, so no stale indexes remain.
template <class T> void CENFStaff::GiveBackAll(CRectManager<T>* pool, std::list<int>& indexes) {
    // The list is taken first: a record that is freed asks its row to drop its index from the list.
    std::list<int> taken;
    taken.swap(indexes);
    if (!pool)
        return;
    for (int index : taken) {
        // The link to the row is cut before the record is returned, so freeing it does not call
        // back into this row.
        if (T* record = pool->GetAt(index))
            record->SetStaff(nullptr);
        pool->GiveBack(index);
    }
}

// Other files of this class give back records too; an optimised build may inline every use here and emit none.
template void CENFStaff::GiveBackAll(CRectManager<CStaffRect>*, std::list<int>&);
template void CENFStaff::GiveBackAll(CRectManager<CEditShapePoint>*, std::list<int>&);
template void CENFStaff::GiveBackAll(CRectManager<CVelocityControllerRect>*, std::list<int>&);
template void CENFStaff::GiveBackAll(CRectManager<CTempoControllerRect>*, std::list<int>&);

// Turns a stored index into a record. Null comes back for a missing pool as well as for whatever
// GetAt rejects, which is why callers test the result before using it.
CStaffRect* CENFStaff::Rect(int index) const {
    return m_pRectPool ? m_pRectPool->GetAt(index) : nullptr;
}

// Sets the back link that a freed record uses to reach RemoveRect. It has to run after the lists
// are filled, since the measures that make the records are not given this row.
void CENFStaff::LinkRects(const std::list<int>& indexes) {
    for (int index : indexes)
        if (CStaffRect* rect = Rect(index))
            rect->SetStaff(this);
}

// ---- Building

void CENFStaff::AddMesureRef(CMeasure* measure) {
    // Line numbers go up in twos, one for each line and one for each space. Five lines starting at
    // offset L therefore end at L + 2 * 5 - 2 = L + 8.
    const int lowest = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
    const int highest = lowest + 2 * measure->GetFavouriteMeasureParam(CMeasure::mpLineCount) - 2;
    // The first measure fixes the distances for the whole row; later ones can only widen the line
    // range.
    if (m_Measures.empty()) {
        // A line distance of zero or less would collapse the staff, so 1 is the least the row
        // accepts.
        m_nLineDistance = std::max(1, measure->GetFavouriteMeasureParam(CMeasure::mpLineDistance));
        m_nTopDistance = measure->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove);
        m_nBottomDistance = measure->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow);
        m_nLowestLine = lowest;
        m_nHighestLine = highest;
    } else {
        m_nHighestLine = std::max(m_nHighestLine, highest);
        m_nLowestLine = std::min(m_nLowestLine, lowest);
    }
    // The measure is told the row's distance, which may differ from its own setting when it is not
    // the first measure.
    measure->SetCurrentLineDistance(m_nLineDistance);
    m_Measures.push_back(measure);
}

void CENFStaff::FinishAddingMeasures() {
    // A range of 4 or less means at most three lines, for example a one-line staff with a range of
    // 0. Such rows get the standard bottom and top line instead; four lines give 6 and are kept.
    // This must run after the last AddMesureRef, as a later measure could still widen the range.
    if (m_nHighestLine - m_nLowestLine <= 4) {
        m_nLowestLine = kBottomLine;
        m_nHighestLine = kTopLine;
    }
}

// Works out which group edges this row has to show. prevStaff and nextStaff are the staves of the
// neighbouring rows, null at the top or bottom of the line. The staff's own flags come first, and
// edges are added when the staves that carry them have no row here.
void CENFStaff::SetupBracketing(CStaff* prevStaff, CStaff* nextStaff) {
    m_nBracketing = (m_pStaff ? m_pStaff->GetBracketing() : 0) | bracketing::kBarlineGroup;
    CSystemManager* manager = m_pStaff ? m_pStaff->GetSystemManager() : nullptr;
    const int own = manager ? manager->FindStaffPosition(m_pStaff) : CSystemManager::kNotFound;
    if (own == CSystemManager::kNotFound)
        return;
    struct Group {
        unsigned member, first, last;
    };
    static constexpr Group kGroups[] = {
        {bracketing::kBarlineGroup, bracketing::kBarlineFirst, bracketing::kBarlineLast},
        {bracketing::kBraceGroup, bracketing::kBraceFirst, bracketing::kBraceLast},
        {bracketing::kGrandStaffGroup, bracketing::kGrandStaffFirst, bracketing::kGrandStaffLast},
    };
    // The walk reaches the group's own first (last) staff, or runs out of staves, before the neighbouring row:
    // then every staff between is hidden in this line and this row stands for the group's edge.
    auto walk = [&](unsigned bit, int step, CStaff* bound) {
        // With no neighbour on that side there is nothing left to carry the edge, so this row
        // takes it.
        if (!bound)
            return true;
        for (int i = own; i >= 0 && i < manager->GetNumOfStaffs(); i += step) {
            CStaff* staff = manager->GetStaffRef(i);
            // The bound is tested before the flag: if the neighbouring row itself carries the
            // edge, this row must not claim it. Example: staff 3 opens a group and this is staff
            // 4. With staff 3 hidden and staff 2 above, the walk meets the flag on 3 and returns
            // true; with staff 3 visible it is the bound and the result is false.
            if (staff == bound)
                return false;
            if (staff && (staff->GetBracketing() & bit))
                return true;
        }
        return true;
    };
    for (const Group& group : kGroups) {
        if (!(m_nBracketing & group.member))
            continue;
        // The walk goes up for a group's first staff and down for its last, and is skipped when
        // the staff already has the flag.
        if (!(m_nBracketing & group.first) && walk(group.first, -1, prevStaff))
            m_nBracketing |= group.first;
        if (!(m_nBracketing & group.last) && walk(group.last, +1, nextStaff))
            m_nBracketing |= group.last;
    }
}

// ---- Geometry

void CENFStaff::SetupRect(CScoreDC* dc) {
    // The drawing context must know the row before it can set the drawing position, and both steps
    // come before GetCurrentStaffInfo and GetDrawX are read.
    dc->SetCurrentStaff(this);
    dc->SetupDrawingPositionForStaff();
    const CDCStaffInfo* row = dc->GetCurrentStaffInfo();
    const double zoom = dc->GetZoom();
    // Without row data or a positive zoom the old rectangle is kept, which also avoids a division
    // by zero below.
    if (!row || zoom <= 0)
        return;
    const double y = row->m_nTop;
    const double s = row->m_nLineDistance;
    m_rect.top = static_cast<int>(y * 100 / zoom);
    // Half the line range is the number of spaces. With top 300, line distance 16, a range of 8
    // and zoom 200, the bottom is (300 + 4 * 16) * 100 / 200 = 182 and the top is 150.
    m_rect.bottom = static_cast<int>((y + (m_nHighestLine - m_nLowestLine) / 2 * s) * 100 / zoom);
    // The right edge is where drawing the measures ends, known before the first draw so that hit tests work
    // on a page that has not been painted yet.
    m_rect.left = m_rect.right = dc->GetDrawX();
    for (const CMeasure* measure : m_Measures)
        m_rect.right += measure->GetCurrentWidth();
}

// Passes the row's measurements to the drawing context, which does the layout. The ossia zones
// handed over are those of the last CalculateChunkRectangles run. A row without a line counts as a
// single staff with no indent and is reported as neither first nor last.
void CENFStaff::CalculateSelf(CScoreDC* dc, const std::vector<CENFSystemReferenceData>&) {
    const bool first = m_pLine && m_pLine->GetFirstStaff() == this;
    const bool last = m_pLine && m_pLine->GetLastStaff() == this;
    dc->CalculateStaff(Number(), this, m_pLine ? m_pLine->GetLeftIndent() : 0, m_nTopDistance, m_nLineDistance,
                       m_nBottomDistance, m_pLine ? m_pLine->GetNumOfStaffs() : 1,
                       !(m_nBracketing & bracketing::kBarlineFirst), !(m_nBracketing & bracketing::kBarlineLast), first,
                       last, IsOssia(), m_lstOssiaZones, m_nHighestLine, m_nLowestLine);
}

// ---- Rectangles

void CENFStaff::RemoveChunkRectangles(bool lyricsOnly) {
    GiveBackAll(m_pRectPool, m_lstLyricRects);
    if (lyricsOnly)
        return;
    GiveBackAll(m_pRectPool, m_lstSymbolRects);
    GiveBackAll(m_pRectPool, m_lstBarlineRects);
    m_bRectsValid = false;
}

// Rebuilds the row's rectangles by walking the measures with a running x that starts at 0. With
// lyricsOnly the symbol and barline records are kept and only lyric ones are made again.
void CENFStaff::CalculateChunkRectangles(const std::vector<CENFSystemReferenceData>& bars, bool lyricsOnly) {
    RemoveChunkRectangles(lyricsOnly);
    const bool firstRow = m_pLine && m_pLine->GetFirstStaff() == this;
    CSystemManager* manager = m_pStaff ? m_pStaff->GetSystemManager() : nullptr;
    IPropertiesOwner* doc = manager ? manager->GetDocProperties() : nullptr;
    const bool hideLyrics = doc && doc->GetPropertyValue_int(CENFSystem::kSettingHideLyrics) != 0;
    static const CENFSystemReferenceData kNoZones;
    int x = 0;
    const size_t count = m_Measures.size();
    for (size_t i = 0; i < count; ++i) {
        CMeasure* measure = m_Measures[i];
        // There may be fewer reference entries than measures; the surplus measures use an empty
        // entry rather than reading past the end.
        const CENFSystemReferenceData& ref = i < bars.size() ? bars[i] : kNoZones;
        const bool first = i == 0;
        const bool last = i + 1 == count;
        if (!lyricsOnly) {
            // The opening barline belongs to the first measure alone; every measure adds its own
            // closing barline further down.
            if (first)
                measure->CalculateBarlineRect(m_pRectPool, true, x, m_nLineDistance, m_lstSymbolRects,
                                              m_lstBarlineRects, firstRow, true, false,
                                              bars.empty() ? kNoZones : bars[0]);
            measure->CalculateChunksRectangles(m_pRectPool, x, m_nLineDistance, m_lstSymbolRects, m_lstLyricRects,
                                               first, last, ref);
        } else if (!hideLyrics) {
            // When lyrics are hidden, none are made on this path, but x must still advance with
            // each measure.
            measure->CalculateLyricRectangles(m_pRectPool, x, m_nLineDistance, m_lstLyricRects);
        }
        // The width is added before the closing barline is placed, since that barline sits at the
        // measure's right end less its end zone. With widths 200 and 300 and end zones of 10, the
        // closing barlines are at 190 and 490.
        x += measure->GetCurrentWidth();
        if (!lyricsOnly)
            measure->CalculateBarlineRect(m_pRectPool, false, x - ref.m_nEndZone, m_nLineDistance, m_lstSymbolRects,
                                          m_lstBarlineRects, firstRow, false, last, ref);
    }
    if (!lyricsOnly) {
        // Smallest first: a point on a note hits the note before the slur or beam around it.
        auto area = [this](int index) {
            const CStaffRect* rect = Rect(index);
            if (!rect)
                return 0LL;
            return ClampedSide(rect->GetRect().right - rect->GetRect().left) *
                   ClampedSide(rect->GetRect().bottom - rect->GetRect().top);
        };
        // Hit tests take the first match, so this order decides what a click selects. A 12 by 512
        // note has area 6144 and precedes a 200 by 1024 slur with 204800. The sort is stable, so
        // equal areas keep the order in which the measures made them.
        m_lstSymbolRects.sort([&](int a, int b) { return area(a) < area(b); });
        LinkRects(m_lstSymbolRects);
        LinkRects(m_lstBarlineRects);
    }
    LinkRects(m_lstLyricRects);
    if (IsOssia()) {
        // Zones are read from the ossia piece rectangles, so they must be ready before the symbols
        // outside them are removed.
        CalculateOssiaZones();
        RemoveOssiaInvisibleRectangles();
    }
    if (!lyricsOnly)
        m_bRectsValid = true;
}

// Collects the horizontal extent and id of each ossia piece among the symbol rectangles. The
// limits count from the row's left edge, like the rectangles they come from.
void CENFStaff::CalculateOssiaZones() {
    m_lstOssiaZones.clear();
    for (int index : m_lstSymbolRects) {
        const CStaffRect* rect = Rect(index);
        CChunk* chunk = rect ? rect->GetChunk() : nullptr;
        if (!chunk || chunk->GetTag() != kOssiaPieceTag)
            continue;
        const CLongChunkData* span = static_cast<CLongChunk*>(chunk)->GetLongChunkData();
        m_lstOssiaZones.push_back(
            CENFOssiaEnds{rect->GetRect().left, rect->GetRect().right, span ? static_cast<int>(span->GetID()) : 0});
    }
}

// Drops the symbol rectangles that touch no ossia zone. The ossia pieces themselves stay whatever
// their position. With no zones at all, every other symbol rectangle is removed; barline and lyric
// lists are not touched.
void CENFStaff::RemoveOssiaInvisibleRectangles() {
    auto inZone = [this](const CRect& r) {
        for (const CENFOssiaEnds& zone : m_lstOssiaZones) {
            const bool leftIn = r.left >= zone.m_nBegin && r.left <= zone.m_nEnd;
            const bool rightIn = r.right >= zone.m_nBegin && r.right <= zone.m_nEnd;
            // A rectangle can cover a zone with both ends outside it, so the end tests are not
            // enough. For a zone from 100 to 200, 150 to 250 matches by its left end, 50 to 250
            // matches here, and 201 to 260 does not match.
            const bool spans = r.left <= zone.m_nBegin && r.right >= zone.m_nEnd;
            if (leftIn || rightIn || spans)
                return true;
        }
        return false;
    };
    // The indexes are gathered first because removing them while walking the same list would
    // invalidate the iterator.
    std::list<int> outside;
    for (int index : m_lstSymbolRects) {
        const CStaffRect* rect = Rect(index);
        if (!rect || (rect->GetChunk() && rect->GetChunk()->GetTag() == kOssiaPieceTag))
            continue;
        if (!inZone(rect->GetRect()))
            outside.push_back(index);
    }
    for (int index : outside) {
        m_lstSymbolRects.remove(index);
        // The list entry is already gone, so the back link is cleared to keep the freed record
        // from asking this row again.
        if (CStaffRect* rect = Rect(index))
            rect->SetStaff(nullptr);
        m_pRectPool->GiveBack(index);
    }
}

void CENFStaff::RemoveEditShapePoints() {
    GiveBackAll(m_pEditPointPool, m_lstEditPoints);
    m_bEditPointsValid = false;
}

// Rebuilds the handles from the symbol, barline and lyric lists, which must be up to date. Without
// a handle pool the list stays empty and is not marked valid.
void CENFStaff::CalculateEditShapePoints() {
    RemoveEditShapePoints();
    if (!m_pEditPointPool)
        return;
    for (int index : m_lstSymbolRects)
        if (CStaffRect* rect = Rect(index))
            rect->CalculateEditShapePoints(m_pEditPointPool, m_lstEditPoints);
    for (int index : m_lstBarlineRects)
        if (CStaffRect* rect = Rect(index))
            rect->CalculateEditShapePoints(m_pEditPointPool, m_lstEditPoints);
    // The row's lyric base line has one handle, which its first lyric event makes.
    if (CStaffRect* first = m_lstLyricRects.empty() ? nullptr : Rect(m_lstLyricRects.front()))
        if (first->GetChunk() && first->GetChunk()->GetTag() == CVerticalEventChunk::kTag)
            static_cast<CVerticalEventChunk*>(first->GetChunk())
                ->CreateLyricEditShapePoints(m_pEditPointPool, m_lstEditPoints, first);
    // Handles are linked to the row once all of them exist, as the makers above receive the pool
    // and the list but not the row.
    for (int index : m_lstEditPoints)
        if (CEditShapePoint* point = m_pEditPointPool->GetAt(index))
            point->SetStaff(this);
    m_bEditPointsValid = true;
}

// Takes an index out of the list its record belongs to; the record itself is not freed. The flags
// choose the list, so the record must still be readable at this moment. Lyric is tested before
// barline, and a record with neither flag, or no record, is looked for among the symbols.
void CENFStaff::RemoveRect(int index) {
    const CStaffRect* rect = Rect(index);
    const unsigned flags = rect ? rect->GetFlags() : 0;
    if (flags & CStaffRect::kLyric)
        m_lstLyricRects.remove(index);
    else if (flags & CStaffRect::kBarline)
        m_lstBarlineRects.remove(index);
    else
        m_lstSymbolRects.remove(index);
}

void CENFStaff::RemoveEditShapePoint(int index) {
    m_lstEditPoints.remove(index);
}

// Frees each symbol rectangle of a chunk, as one chunk can have several. The back link is left in
// place here, unlike in GiveBackAll, because the list entry is removed through it. That changes
// the list, hence the separate search and free loops.
void CENFStaff::RemoveAllRectsForChunk(CChunk* chunk) {
    std::list<int> found;
    for (int index : m_lstSymbolRects)
        if (const CStaffRect* rect = Rect(index); rect && rect->GetChunk() == chunk)
            found.push_back(index);
    // Freeing takes the index out of the list through RemoveRect.
    for (int index : found)
        m_pRectPool->GiveBack(index);
}

void CENFStaff::RemoveGrctControllersPitchesRectangles() {
    GiveBackAll(m_pVelocityPool, m_lstVelocityRects);
    m_bVelocityValid = false;
}

void CENFStaff::RemoveGrctControllersTempoRectangles() {
    GiveBackAll(m_pTempoPool, m_lstTempoRects);
    m_bTempoValid = false;
}

// ---- Drawing

void CENFStaff::DrawBarlines(CScoreDC* dc, CRect* clip) {
    // The draw position is saved here and restored at the end, so the caller can go on from where
    // it was.
    dc->PushDrawX();
    MakeCurrentForDrawing(dc);
    const unsigned flags = clip ? CScoreDC::kDrawActiveStaff : CScoreDC::kDrawBlack;
    // Drawing works on a copy of the list, so the walk stays valid if the row's list changes
    // meanwhile; an index without a record is skipped.
    const std::list<int> barlines = m_lstBarlineRects;
    for (int index : barlines)
        if (CStaffRect* rect = Rect(index))
            rect->Draw(dc, flags, clip, false);
    dc->PopDrawX();
}

// ---- Hit tests and selection

bool CENFStaff::FindStaffRect(int x, int pitch, unsigned modeBits, int command, int extra, CStaffRect*& rect) {
    return FindStaffRect(x, pitch, modeBits, command, extra, rect, [](CStaffRect*) { return true; });
}

// Finds the first rectangle under a point that allows the given operation and that accept
// approves. Symbols are tried before barlines, and lyrics are not searched. rect is written either
// way and is null on failure.
bool CENFStaff::FindStaffRect(int x, int pitch, unsigned modeBits, int command, int extra, CStaffRect*& rect,
                              const std::function<bool(CStaffRect*)>& accept) {
    const int rx = x - m_rect.left;
    // Rectangles hold pitch numbers shifted by 8 bits, so pitch 0x88004 is compared as 0x8800400,
    // the middle of the five-line area. The borders count as inside.
    const int ry = pitch << 8;
    for (const std::list<int>* list : {&m_lstSymbolRects, &m_lstBarlineRects}) {
        for (int index : *list) {
            CStaffRect* candidate = Rect(index);
            if (!candidate)
                continue;
            const CRect& r = candidate->GetRect();
            if (rx >= r.left && rx <= r.right && ry >= r.top && ry <= r.bottom &&
                candidate->IsOperationRealizable(modeBits, command, extra) && accept(candidate)) {
                rect = candidate;
                return true;
            }
        }
    }
    rect = nullptr;
    return false;
}

// Returns the pool index of a vertical event's symbol rectangle, or -1. The tag test means other
// kinds of chunk are not found even when they have a rectangle; lyrics have their own search
// below.
int CENFStaff::FindStaffRectForVerticalEvent(const CChunk* chunk) const {
    for (int index : m_lstSymbolRects)
        if (const CStaffRect* rect = Rect(index);
            rect && rect->GetChunk() == chunk && chunk->GetTag() == CVerticalEventChunk::kTag)
            return index;
    return -1;
}

int CENFStaff::FindStaffRectForLyricVE(const CChunk* chunk) const {
    for (int index : m_lstLyricRects)
        if (const CStaffRect* rect = Rect(index); rect && rect->GetChunk() == chunk)
            return index;
    return -1;
}

namespace {

// The rubber band in the row's rectangle units, or false when there is none.
bool SelectionInRow(CSelection* selection, CScoreDC* dc, CENFStaff* row, CRect& out) {
    const CSelectionRect* band = selection ? selection->GetSelectionRect() : nullptr;
    if (!band)
        return false;
    const CPointEx begin = band->GetSelBegin();
    const CPointEx end = band->GetSelEnd();
    // The pitch lookup below works against the context's current staff, so the row is set first.
    // It remains the current staff after the call.
    dc->SetCurrentStaff(row);
    // The band can be dragged in any direction, so the ends are sorted. With x from 500 to 300 and
    // the row starting at 100, it covers 200 to 400.
    const int left = std::min(begin.m_pt100.x, end.m_pt100.x) - row->GetRect().left;
    const int right = std::max(begin.m_pt100.x, end.m_pt100.x) - row->GetRect().left;
    const int p1 = dc->GetStaffPitchNumber(begin.m_pt.y, true, staffpitch::kThisStaff) << 8;
    const int p2 = dc->GetStaffPitchNumber(end.m_pt.y, true, staffpitch::kThisStaff) << 8;
    // The smaller pitch value goes into top, so in these units top is numerically below bottom
    // even though a higher pitch number lies higher on the staff.
    out = CRect(left, std::min(p1, p2), right, std::max(p1, p2));
    return true;
}

} // namespace

// Brings the selection in line with the band: rectangles it meets are added and the others are
// taken out, so shrinking the band deselects. Rectangles that do not allow the operation are left
// as they are.
void CENFStaff::FindActiveRects(CSelection* selection, CScoreDC* dc, unsigned modeBits, int command, int extra) {
    CRect band;
    if (!SelectionInRow(selection, dc, this, band))
        return;
    for (int index : m_lstSymbolRects) {
        CStaffRect* rect = Rect(index);
        if (!rect || !rect->IsOperationRealizable(modeBits, command, extra))
            continue;
        if (rect->ClippingRects(band))
            selection->AddStaffRect(rect);
        else
            selection->RemoveStaffRect(rect);
    }
}

void CENFStaff::FindActiveMeasures(CSelection* selection, CScoreDC* dc) {
    CRect band;
    if (!SelectionInRow(selection, dc, this, band))
        return;
    int x = 0;
    for (CMeasure* measure : m_Measures) {
        const int width = measure->GetCurrentWidth();
        // The vertical test uses the fixed five-line area, not the row's own line range.
        // Horizontal borders count as overlap: with widths 200 and 300, a band from 250 to 260
        // picks the second measure, and one starting at exactly 200 picks both. Unlike
        // FindActiveRects, this adds measures but removes none.
        const bool overlaps =
            band.left <= x + width && band.right >= x && band.top <= kStaffAreaTop && band.bottom >= kStaffAreaBottom;
        if (overlaps)
            selection->AddMeasure(measure);
        x += width;
    }
}

// A handle is hit within 3 device units of its centre on each axis, a 7 by 7 square whatever the
// zoom. The first match in list order wins.
CEditShapePoint* CENFStaff::FindEditShapePoint(const CPoint& devicePoint) const {
    for (int index : m_lstEditPoints) {
        CEditShapePoint* point = m_pEditPointPool ? m_pEditPointPool->GetAt(index) : nullptr;
        if (point && std::abs(point->GetDeviceX() - devicePoint.x) <= 3 &&
            std::abs(point->GetDeviceY() - devicePoint.y) <= 3)
            return point;
    }
    return nullptr;
}

// Searches by the key's values rather than by pool index, because CalculateEditShapePoints gives
// the old records back and may get other indexes for the same handles.
CEditShapePoint* CENFStaff::FindEditShapePointByKey(unsigned id, int moveType, int pointNumber) const {
    const CEditShapePoint::Key key{id, moveType, pointNumber};
    for (int index : m_lstEditPoints) {
        CEditShapePoint* point = m_pEditPointPool ? m_pEditPointPool->GetAt(index) : nullptr;
        if (point && point->GetKey() == key)
            return point;
    }
    return nullptr;
}

CEditShapePoint* CENFStaff::FindEditShapePoint(int moveType, int pointNumber) const {
    for (int index : m_lstEditPoints) {
        CEditShapePoint* point = m_pEditPointPool ? m_pEditPointPool->GetAt(index) : nullptr;
        if (point && static_cast<int>(point->GetMoveType()) == moveType && point->GetPointNumber() == pointNumber)
            return point;
    }
    return nullptr;
}

void CENFStaff::DoMultiMoveBy(CScoreOperator* op, int dx, int dy, int pointNumber, int moveType) {
    // A copy: a moved symbol may rebuild its handles.
    const std::list<int> points = m_lstEditPoints;
    for (int index : points) {
        CEditShapePoint* point = m_pEditPointPool ? m_pEditPointPool->GetAt(index) : nullptr;
        // Since an earlier move may have given back records named in the copy, IsInUse is checked
        // before anything else is read from the handle.
        if (point && point->IsInUse() && point->GetPointNumber() == pointNumber &&
            static_cast<int>(point->GetMoveType()) == moveType && point->ReadyForMultiMove())
            point->MovePointBy(dx, dy, op);
    }
}

// x counts from the row's left edge, as the zones do. Both ends belong to a zone, the first
// matching zone decides, and 0 is returned outside them.
int CENFStaff::IsPointInOssia(int x) const {
    for (const CENFOssiaEnds& zone : m_lstOssiaZones)
        if (zone.m_nBegin <= x && x <= zone.m_nEnd)
            return zone.m_nID;
    return 0;
}

// ---- Measure navigation

CMeasure* CENFStaff::GetMeasure(int i) const {
    return i >= 0 && i < GetNumOfMeasures() ? m_Measures[static_cast<size_t>(i)] : nullptr;
}

int CENFStaff::FindMeasure(const CMeasure* measure) const {
    auto found = std::find(m_Measures.begin(), m_Measures.end(), measure);
    return found == m_Measures.end() ? -1 : static_cast<int>(found - m_Measures.begin());
}

// Takes a score position and shifts it by the row's left edge. localX is not written when no
// measure is found.
bool CENFStaff::FindMeasureForScreenX(int x, CMeasure*& measure, int& localX, bool clamp) const {
    measure = FindMeasure(x - m_rect.left, &localX, clamp);
    return measure != nullptr;
}

// Finds the measure at a position counted from the row's left edge. localX may be null and
// receives the distance from the start of the measure found.
CMeasure* CENFStaff::FindMeasure(int x, int* localX, bool clamp) const {
    int start = 0;
    for (CMeasure* measure : m_Measures) {
        const int width = measure->GetCurrentWidth();
        // The right border belongs to the next measure, so no position has two owners: with widths
        // 200 and 300, x = 200 gives the second measure with localX 0.
        if (x >= start && x < start + width) {
            if (localX)
                *localX = x - start;
            return measure;
        }
        start += width;
    }
    if (!clamp || m_Measures.empty())
        return nullptr;
    // With clamp, positions outside the row go to the nearest end and localX is not limited. For
    // widths 200 and 300, x = -10 gives the first measure with -10, and x = 520 gives the last
    // with 520 - (500 - 300) = 320, more than its width.
    if (x < 0) {
        if (localX)
            *localX = x;
        return m_Measures.front();
    }
    if (localX)
        *localX = x - (start - m_Measures.back()->GetCurrentWidth());
    return m_Measures.back();
}

// Adds up the widths before the measure. Zero is a valid offset, so a measure that is not in the
// row is reported as -1.
int CENFStaff::GetMeasureOffset(const CMeasure* measure) const {
    int x = 0;
    for (const CMeasure* m : m_Measures) {
        if (m == measure)
            return x;
        x += m->GetCurrentWidth();
    }
    return -1;
}

bool CENFStaff::GetLocalPosInMeasure(const CMeasure* measure, int x, int& local) const {
    const int offset = GetMeasureOffset(measure);
    if (offset < 0)
        return false;
    // The result is not limited to the measure and can be negative or exceed its width. With row
    // left 100, offset 200 and x = 350 it is 50.
    local = x - m_rect.left - offset;
    return true;
}

CMeasure* CENFStaff::GetNextMeasure(const CMeasure* measure) const {
    if (!measure)
        return GetMeasure(0);
    const int i = FindMeasure(measure);
    return i < 0 ? nullptr : GetMeasure(i + 1);
}

CMeasure* CENFStaff::GetPrevMeasure(const CMeasure* measure) const {
    if (!measure)
        return GetMeasure(0);
    const int i = FindMeasure(measure);
    // The test covers both the first measure, which has nothing before it, and a measure that is
    // not in this row.
    return i <= 0 ? nullptr : GetMeasure(i - 1);
}

// Continues a filtered search across measure borders to the end of the row. A null chunk starts at
// the first measure; a chunk whose measure is not in this row gives null.
CMeasureChunk* CENFStaff::GetNextChunk(CMeasureChunk* chunk, unsigned filter) const {
    int i = chunk ? FindMeasure(chunk->GetParentMeasure()) : 0;
    if (i < 0)
        return nullptr;
    const CMeasureChunk* from = chunk;
    // After the first measure, from becomes null so that each following measure is searched from
    // its beginning; the old chunk means nothing there.
    for (; i < GetNumOfMeasures(); ++i, from = nullptr)
        if (CMeasureChunk* next = m_Measures[static_cast<size_t>(i)]->GetNextChunk(from, filter))
            return next;
    return nullptr;
}

CMeasureChunk* CENFStaff::GetPrevChunk(CMeasureChunk* chunk, unsigned filter) const {
    // A null chunk starts from the last measure. In an empty row that index is -1, which the next
    // test turns into null.
    int i = chunk ? FindMeasure(chunk->GetParentMeasure()) : GetNumOfMeasures() - 1;
    if (i < 0)
        return nullptr;
    const CMeasureChunk* from = chunk;
    for (; i >= 0; --i, from = nullptr)
        if (CMeasureChunk* prev = m_Measures[static_cast<size_t>(i)]->GetPrevChunk(from, filter))
            return prev;
    return nullptr;
}

CMeasureChunk* CENFStaff::FindFirstVeInStaff() const {
    return GetNextChunk(nullptr, CVerticalEventChunk::kTag);
}

// ---- Queries

bool CENFStaff::IsOssia() const {
    return m_pStaff && m_pStaff->IsOssiaStaff();
}

bool CENFStaff::IsTabulature() const {
    return m_pStaff && m_pStaff->IsTabulature();
}

bool CENFStaff::IsPercussionStaff() const {
    return m_pStaff && m_pStaff->IsPercussionStaff();
}

int CENFStaff::Number() const {
    return m_pStaff ? m_pStaff->GetIndex() : 0;
}

// Returns the staff's position as counted by FindNoOssiaStaffPosition, or kNotFound when there is
// no staff or manager. Number, in contrast, falls back to 0.
int CENFStaff::NumberNoOssia() const {
    CSystemManager* manager = m_pStaff ? m_pStaff->GetSystemManager() : nullptr;
    return manager ? manager->FindNoOssiaStaffPosition(m_pStaff) : CSystemManager::kNotFound;
}

int CENFStaff::GetClefSize(int i) const {
    const CMeasure* measure = GetMeasure(i);
    return measure ? measure->GetClefSize(m_nLineDistance) : 0;
}

int CENFStaff::GetKeySize(int i) const {
    const CMeasure* measure = GetMeasure(i);
    // The measure is told whether it opens the row, as its key size may depend on that.
    return measure ? measure->GetKeySize(m_nLineDistance, i == 0) : 0;
}

bool CENFStaff::ContainsVoice(int v) const {
    return std::any_of(m_Measures.begin(), m_Measures.end(), [v](const CMeasure* m) { return m->ContainsVoice(v); });
}

// The measure with the most lyric lines sets the count for the row; an empty row has 0.
int CENFStaff::GetNumLyricLines() const {
    int lines = 0;
    for (const CMeasure* measure : m_Measures)
        lines = std::max(lines, measure->GetNumLyricLines());
    return lines;
}

// The first measure's value stands for the whole row.
int CENFStaff::GetLyricBasePos() const {
    const CMeasure* first = m_Measures.empty() ? nullptr : m_Measures.front();
    return first ? first->GetFavouriteMeasureParam(CMeasure::mpPedalPosition) : 0;
}

// The line must be empty in every measure; a row without measures counts as empty.
bool CENFStaff::IsLyricLineEmpty(int n) const {
    return std::all_of(m_Measures.begin(), m_Measures.end(), [n](const CMeasure* m) { return m->IsLyricLineEmpty(n); });
}

void CENFStaff::InvalidateContexts() {
    if (m_pLine)
        m_pLine->InvalidateContexts();
}

// ---- Velocity lane

namespace {

// The lane is 0x800F00 - 0x7FF900 = 5632 units high, which at 44 units a step makes 128 steps. The
// rectangles carry kLaneRectFlag on top of these values.
constexpr int kLaneBottom = 0x7FF900;
constexpr int kLaneTop = 0x800F00;
constexpr int kLaneUnit = 44;
constexpr int kLaneRectFlag = 0x8000000;
// The flag bits of a lane y that a drawn line clears.
constexpr unsigned kLaneValueMask = 0xD0FFFFFF;

} // namespace

// Makes one lane record for each symbol rectangle of a vertical event that has notes. The
// positions come from m_lstSymbolRects, so those rectangles must be calculated first.
void CENFStaff::CalculateGrctControllersPitchesRectangles() {
    GiveBackAll(m_pVelocityPool, m_lstVelocityRects);
    if (!m_pVelocityPool)
        return;
    for (int index : m_lstSymbolRects) {
        const CStaffRect* rect = Rect(index);
        CChunk* chunk = rect ? rect->GetChunk() : nullptr;
        if (!chunk || chunk->GetTag() != CVerticalEventChunk::kTag ||
            static_cast<CVerticalEventChunk*>(chunk)->GetNumberNotes() <= 0)
            continue;
        const int x = rect->GetRect().left;
        const int record = m_pVelocityPool->Take();
        CVelocityControllerRect* point = m_pVelocityPool->GetAt(record);
        // The strip runs from x - 4 to x, just left of the event's rectangle, so its middle is at
        // x - 2.
        point->Set(chunk, x - 4, kLaneRectFlag | kLaneTop, x, kLaneRectFlag | kLaneBottom, x - 4);
        point->SetStaff(this);
        m_lstVelocityRects.push_back(record);
    }
    m_bVelocityValid = true;
}

CChunk* CENFStaff::FindGrctVelocityControllerVerticalEvent(int x, int y) const {
    for (int index : m_lstVelocityRects) {
        const CVelocityControllerRect* point = m_pVelocityPool ? m_pVelocityPool->GetAt(index) : nullptr;
        if (!point)
            continue;
        const CRect& r = point->GetRect();
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom)
            return point->GetChunk();
    }
    return nullptr;
}

bool CENFStaff::UpdateGrctControllerVerticalEvents(CScoreOperator* op, int x1, int y1, int x2, int y2) {
    // A vertical line has no slope, and the interpolation below would divide by zero.
    if (x1 == x2)
        return false;
    // Clears the flag bits so that values compare with the plain lane limits: 0x8800F00 becomes
    // 0x800F00, which is kLaneTop. The casts keep the masking in unsigned arithmetic.
    y1 = static_cast<int>(static_cast<unsigned>(y1) & kLaneValueMask);
    y2 = static_cast<int>(static_cast<unsigned>(y2) & kLaneValueMask);
    // Both coordinates are swapped together, so a line drawn from right to left gives the same
    // velocities as one drawn from left to right.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    bool changed = false;
    for (int index : m_lstVelocityRects) {
        const CVelocityControllerRect* point = m_pVelocityPool ? m_pVelocityPool->GetAt(index) : nullptr;
        // The cast holds because lane records are made for vertical events alone, in
        // CalculateGrctControllersPitchesRectangles.
        auto* event = point ? static_cast<CVerticalEventChunk*>(point->GetChunk()) : nullptr;
        const int xr = point ? point->GetRect().left + 2 : 0;
        if (!event || xr < x1 || xr > x2)
            continue;
        // Reads the line's height at the middle of the strip. For a line from (100, 0x7FF900) to
        // (200, 0x800F00) and xr = 150, h is 2816 above the bottom, and 2816 / 44 gives velocity
        // 64.
        int h = static_cast<int>(y1 + static_cast<double>(y2 - y1) * (xr - x1) / (x2 - x1));
        h = std::min(h, kLaneTop);
        // The top of the lane gives 128: the model keeps velocities to 127 itself.
        const int velocity = h <= kLaneBottom ? 0 : (h - kLaneBottom) / kLaneUnit;
        // Unchanged events are left alone, so the operator gets no needless edits and the result
        // tells the caller whether anything was set.
        if (velocity != event->GetVelocity()) {
            event->SetVelocity(op, velocity);
            changed = true;
        }
    }
    return changed;
}

// ---- Edits

void CENFStaff::SetTopDistance(CScoreOperator* op, int value) {
    for (CMeasure* m : m_Measures)
        m->SetFavouriteDistances(op, value, m->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow),
                                 m->GetFavouriteMeasureParam(CMeasure::mpLineDistance));
}

void CENFStaff::SetBottomDistance(CScoreOperator* op, int value) {
    for (CMeasure* m : m_Measures)
        m->SetFavouriteDistances(op, m->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove), value,
                                 m->GetFavouriteMeasureParam(CMeasure::mpLineDistance));
}

void CENFStaff::SetLineDistance(CScoreOperator* op, int value) {
    for (CMeasure* m : m_Measures)
        m->SetFavouriteDistances(op, m->GetFavouriteMeasureParam(CMeasure::mpDistanceAbove),
                                 m->GetFavouriteMeasureParam(CMeasure::mpDistanceBelow), value);
}

void CENFStaff::RemoveChunksAndHide(CScoreOperator* op) {
    for (CMeasure* m : m_Measures)
        m->RemoveChunksAndHide(op, true);
}

void CENFStaff::MassPitchChange(CScoreOperator* op, int steps, int staffDelta) {
    for (CMeasure* m : m_Measures)
        m->MassPitchChange(op, steps, staffDelta);
}

void CENFStaff::RemoveLyricLine(CScoreOperator* op, int line) {
    for (CMeasure* m : m_Measures)
        m->RemoveLyricLine(op, line);
}

void CENFStaff::InsertLyricLine(CScoreOperator* op, int line) {
    for (CMeasure* m : m_Measures)
        m->InsertLyricLine(op, line);
}

void CENFStaff::RemoveVoice(CScoreOperator* op, int voice, bool wholePart) {
    if (!m_pStaff || m_Measures.empty())
        return;
    // The range starts at the row's first measure in both cases. For wholePart a null end measure
    // is passed instead of the row's last one.
    m_pStaff->RemoveVoice(op, m_Measures.front(), wholePart ? nullptr : m_Measures.back(), voice);
}

// Measures are paired by index, so rows of different length are refused outright rather than moved
// in part. A null row also leaves everything as it is, which lets Remove pass on a search that
// found no target.
void CENFStaff::MoveTextAndTempo(CScoreOperator* op, CENFStaff* other) {
    if (!other || m_Measures.empty() || other->m_Measures.size() != m_Measures.size())
        return;
    for (size_t i = 0; i < m_Measures.size(); ++i)
        m_Measures[i]->MoveTextAndTempo(op, other->m_Measures[i]);
}

// Empties and hides this row as one operation. Text and tempo go to another row and signatures to
// the following measures before anything is cleared, because the clearing would take them along.
void CENFStaff::Remove(CScoreOperator* op) {
    if (op)
        op->BeginOperation(IDS_DELETE_STAFF);
    if (m_pLine) {
        const int me = m_pLine->GetNumOfStaff(this);
        CENFStaff* target = nullptr;
        // The nearest row below that is not an ossia is preferred: with this row at 1 and an ossia
        // at 2, row 3 is chosen. Rows above are searched only if this row is the last of the line.
        for (int r = me + 1; !target && r < m_pLine->GetNumOfStaffs(); ++r)
            if (!m_pLine->GetStaff(r)->IsOssia())
                target = m_pLine->GetStaff(r);
        for (int r = me - 1; !target && r >= 0 && me == m_pLine->GetNumOfStaffs() - 1; --r)
            if (!m_pLine->GetStaff(r)->IsOssia())
                target = m_pLine->GetStaff(r);
        MoveTextAndTempo(op, target);
        // The ossias that belong to this row go with it.
        for (int r = me - 1; r >= 0 && m_pLine->GetStaff(r)->GetStaff() &&
                             m_pLine->GetStaff(r)->GetStaff()->GetStaffType() == stOssiaTop;
             --r)
            m_pLine->GetStaff(r)->RemoveChunksAndHide(op);
        for (int r = me + 1; r < m_pLine->GetNumOfStaffs() && m_pLine->GetStaff(r)->GetStaff() &&
                             m_pLine->GetStaff(r)->GetStaff()->GetStaffType() == stOssiaBottom;
             ++r)
            m_pLine->GetStaff(r)->RemoveChunksAndHide(op);
    }
    for (CMeasure* m : m_Measures) {
        // The next measure may lie past the end of this row. Going from front to back, a signature
        // moved out of one measure is carried on by the following steps until it leaves the row;
        // the reverse order would leave it in a measure already cleared.
        if (CMeasure* next = m->GetNextMeasure())
            m->MoveSignaturesTo(op, next);
        m->RemoveChunksAndHide(op, true);
    }
    CSystemManager* manager = m_pStaff ? m_pStaff->GetSystemManager() : nullptr;
    // Goes down through the staves from the manager's first measure, after the clearing, so that
    // voices are reordered for what remains.
    for (CMeasure* m = manager ? manager->GetFirstMeasure(false) : nullptr; m; m = m->GetDownMeasure(false))
        m->ReorderVoices(op, false, false);
    if (op)
        op->FinishOperation();
}

// Changes the distance directly, without an operator. Each measure gets the row's value, which
// came from the first measure, so differences are levelled: with a row value of 60 and d = -5, a
// measure that had 70 also becomes 55.
void CENFStaff::ChangeTopDistanceBy(int d) {
    m_nTopDistance += d;
    for (CMeasure* measure : m_Measures)
        measure->SetFavouriteMeasureParamDirect(CMeasure::mpDistanceAbove, m_nTopDistance);
}

} // namespace nv
