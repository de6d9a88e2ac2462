/*
 * Places pages and staff rows in a workspace, converts between pixel heights and staff positions,
 * and draws staff lines, barlines and repeat brackets on a device context. A layout pass runs
 * BeginCalculations, then CalculatePage followed by CalculateStaff for the rows of that page, then
 * FinishCalculations. Page rectangles stay in layout units while row tops and line distances are
 * stored already zoomed, so a new zoom needs a new pass. Most queries and drawing depend on the
 * current page and row, which SetCurrentStaff selects, and on m_nDrawX. Drawing happens between
 * BeginPainting and EndPainting, with colours, pens and brushes kept on stacks that callers
 * unwind.
 */
#include "Source/Score/Pagging/ScoreDC.h"

#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/GDI/CRgn.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/StaffRect.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nv {

// BeginPainting reads entry i into m_aColors[i], so the order here must follow the kColor indexes
// and not the setting numbers, which are out of sequence in places. GetDefaultColor adds a voice
// number to the first voice entry, so the four entries of a voice group must stay together and in
// order.
const unsigned CScoreDC::kColorSettings[kColorCount] = {
    1552,                   // default
    1554, 1555, 1556, 1557, // voices 1 to 4
    1558,                   // hidden symbol
    1559, 1560, 1562, 1563, // hidden voices 1 to 4
    1564,                   // selected
    1565,                   // highlighted
    1567,                   // highlighted vertical event
    1566,                   // page background
    1561,                   // image page background
    1553,                   // error
    1568,                   // selected measure
    1569,                   // margins
    1570,                   // slurs
};

// ---- Rows

bool CDCStaffInfo::OssiaHide(int x) const {
    // An ordinary row is shown everywhere; an ossia row with no ranges is hidden everywhere.
    if (!m_bOssia)
        return false;
    // Both ends belong to the range: with 100 to 200, x 200 is shown and 201 is hidden.
    // ForEachRowShownHere passes x as an unzoomed distance from the left of the line's first row.
    for (const CENFOssiaEnds& range : m_lstOssia) {
        if (range.m_nBegin <= x && x <= range.m_nEnd)
            return false;
    }
    return true;
}

int CDCStaffInfo::GetBottom() const {
    // Neighbouring lines are two positions apart, so a top and bottom 8 positions apart with a
    // line distance of 10 pixels put the bottom 40 pixels below the top.
    return m_nTop + ((m_nTopLinePosition - m_nBottomLinePosition) / 2) * m_nLineDistance;
}

CScoreDC::CScoreDC(CETextStyleMgr* textStyles) : m_pTextStyles(textStyles) {}

CScoreDC::~CScoreDC() = default;

// ---- Layout pass

void CScoreDC::BeginCalculations(CScore::ViewModeType mode) {
    m_vPages.clear();
    m_mapStaves.clear();
    m_mapPages.clear();
    m_nDrawX = 0;
    m_nCalcY = 0;
    // In this mode pages start at the workspace corner; the others leave a border of 3600 layout
    // units at the left and top.
    const bool atOrigin = mode == CScore::vmPageAtOrigin;
    m_nNextPageX = atOrigin ? 0 : 3600;
    m_nNextPageY = atOrigin ? 0 : 3600;
    m_nMaxBottom = 0;
    m_nMaxRight = 0;
    m_nRowHeight = 0;
    m_nRowPages = 0;
    m_eViewMode = mode;
}

void CScoreDC::CalculatePage(void* page, int width, int height, int marginLeft, int marginTop, int marginRight,
                             int marginBottom, int titleHeight, int composerHeight, bool breakRow) {
    // The corner is taken before the switch below moves the next-page position on, since the page
    // rectangle and the extents still need it.
    const int ox = m_nNextPageX;
    const int oy = m_nNextPageY;
    const int gap = m_nPageGap;
    m_nDrawX = ox + marginLeft;
    // The running height stays in layout units and is zoomed afresh for each row, so rounding does
    // not add up down the page.
    m_nCalcY = oy + marginTop + titleHeight + composerHeight;
    m_nCurPage = static_cast<int>(m_vPages.size());
    // No row exists on the new page yet, so GetCurrentStaffInfo answers null until CalculateStaff
    // adds one.
    m_nCurStaff = -1;
    m_mapPages[page] = m_nCurPage;

    CDCPageLayout layout;
    layout.m_rcPage = CRect(ox, oy, ox + width, oy + height);
    layout.m_nMarginTop = marginTop;
    layout.m_nMarginLeft = marginLeft;
    layout.m_nMarginBottom = marginBottom;
    layout.m_nMarginRight = marginRight;
    m_vPages.push_back(std::move(layout));

    m_nMaxBottom = std::max(m_nMaxBottom, oy + height);
    m_nMaxRight = std::max(m_nMaxRight, ox + width);
    m_nRowHeight = std::max(m_nRowHeight, height);
    // Counts the pages already standing in this row, without the new one; facing pages use it to
    // tell a left page from a right one.
    const int pagesBefore = m_nRowPages++;

    // Chooses where the next page goes. With facing pages, a gap of 500 and a first page 60000
    // wide at x 3600, the second starts at 3600 + 60000 + 1500 = 65100, and the third returns to x
    // 3600 below the taller of the two. A page with breakRow set ends its row at once.
    switch (m_eViewMode) {
    case CScore::vmHorizontal:
        m_nNextPageX = ox + width + 3 * gap;
        break;
    case CScore::vmVertical:
    case CScore::vmLong:
        m_nNextPageY = oy + m_nRowHeight + 3 * gap;
        m_nRowHeight = 0;
        break;
    case CScore::vmFacingPages:
        if (breakRow || pagesBefore > 0) {
            m_nNextPageX = 3600;
            m_nNextPageY = oy + m_nRowHeight + 3 * gap;
            m_nRowHeight = 0;
            m_nRowPages = 0;
        } else {
            m_nNextPageX = ox + width + 3 * gap;
        }
        break;
    case CScore::vmPageAtOrigin:
        m_nNextPageX = 0;
        m_nNextPageY = 0;
        m_nRowHeight = 0;
        m_nRowPages = 0;
        break;
    default:
        break;
    }
}

void CScoreDC::CalculateStaff(int staffNumber, void* staff, int lineX, int spaceAbove, int lineDistance, int spaceBelow,
                              int rowsInLine, bool joinAbove, bool joinBelow, bool firstInLine, bool lastInLine,
                              bool ossia, std::list<CENFOssiaEnds>& ossiaRanges, int topLinePosition,
                              int bottomLinePosition) {
    if (m_nCurPage < 0 || m_nCurPage >= GetPageCount())
        return; // a row needs a page to stand on
    CDCPageLayout& page = m_vPages[m_nCurPage];
    // Taken before the row is appended, so it is the index the row will have; the map entry lets
    // SetCurrentStaff find it again.
    m_nCurStaff = static_cast<int>(page.m_vStaves.size());
    m_mapStaves[staff] = StaffPlace{m_nCurPage, m_nCurStaff};
    m_nCalcY += spaceAbove;

    CDCStaffInfo row;
    // The left edge stays in layout units, unlike the top, because drawing code multiplies
    // m_nDrawX by the zoom itself.
    row.m_nLeft = lineX + m_nDrawX;
    row.m_nTop = Zoomed(m_nCalcY);
    // The exact distance is kept beside the whole-pixel one for the conversions ending in F. A
    // distance of 400 at zoom 2.5 gives 10.0 and 10.
    row.m_dLineDistance = lineDistance * m_dZoom / 100;
    row.m_nLineDistance = static_cast<int>(row.m_dLineDistance);
    // Tiny staves are held at 2 pixels, so half a line distance is still one whole pixel and
    // neighbouring positions stay distinct.
    if (row.m_nLineDistance < 3)
        row.m_nLineDistance = 2;
    row.m_nSpaceAbove = Zoomed(spaceAbove);
    row.m_nSpaceBelow = Zoomed(spaceBelow);
    row.m_nRowsInLine = rowsInLine;
    row.m_nStaffNumber = staffNumber;
    row.m_bOssia = ossia;
    row.m_lstOssia = ossiaRanges;
    row.m_nTopLinePosition = topLinePosition;
    row.m_nBottomLinePosition = bottomLinePosition;
    row.m_nFlags = (firstInLine ? CDCStaffInfo::kFirstInLine : 0) | (lastInLine ? CDCStaffInfo::kLastInLine : 0) |
                   (joinAbove ? CDCStaffInfo::kJoinAbove : 0) | (joinBelow ? CDCStaffInfo::kJoinBelow : 0);
    page.m_vStaves.push_back(std::move(row));

    // Moves past the space below and the height of the staff itself, so the next row's spaceAbove
    // is counted from there.
    m_nCalcY += spaceBelow + ((topLinePosition - bottomLinePosition) * lineDistance) / 2;
}

void CScoreDC::FinishCalculations() {
    // Finds the extremes first, so that the average below can leave out unusually small or large
    // staves.
    int smallest = INT_MAX;
    int largest = INT_MIN;
    for (const CDCPageLayout& page : m_vPages) {
        for (const CDCStaffInfo& row : page.m_vStaves) {
            smallest = std::min(smallest, row.m_nLineDistance);
            largest = std::max(largest, row.m_nLineDistance);
        }
    }
    long long sum = 0;
    long long count = 0;
    for (const CDCPageLayout& page : m_vPages) {
        for (const CDCStaffInfo& row : page.m_vStaves) {
            if (row.m_nLineDistance != smallest && row.m_nLineDistance != largest) {
                sum += row.m_nLineDistance;
                ++count;
            }
        }
    }
    // Distances 4, 8, 9 and 12 average only 8 and 9, giving 8. When every row has one of the
    // extreme sizes, as when all are equal, the smallest is used; a pass without rows leaves
    // INT_MAX.
    m_nTypicalLineDist = count ? static_cast<int>(sum / count) : smallest;
}

void CScoreDC::PopDrawX() {
    if (m_lstDrawX.empty())
        return;
    m_nDrawX = m_lstDrawX.front();
    m_lstDrawX.pop_front();
}

// ---- Current staff

void CScoreDC::SetCurrentStaff(void* staff) {
    m_pCurStaff = staff;
    // A staff that was not laid out clears the selection, after which row queries answer zero or
    // an empty rectangle and the row drawing does nothing.
    auto found = m_mapStaves.find(staff);
    if (found == m_mapStaves.end()) {
        m_nCurPage = -1;
        m_nCurStaff = -1;
        return;
    }
    m_nCurPage = found->second.page;
    m_nCurStaff = found->second.row;
}

// The pointer leads into the page's vector of rows, so it must not be kept across a CalculateStaff
// or BeginCalculations call.
const CDCStaffInfo* CScoreDC::CurrentPageRow(int r) const {
    if (m_nCurPage < 0 || m_nCurPage >= GetPageCount())
        return nullptr;
    const std::vector<CDCStaffInfo>& rows = m_vPages[m_nCurPage].m_vStaves;
    return r >= 0 && r < static_cast<int>(rows.size()) ? &rows[r] : nullptr;
}

const CDCStaffInfo* CScoreDC::GetCurrentStaffInfo() const {
    return CurrentPageRow(m_nCurStaff);
}

void CScoreDC::SetupDrawingPositionForStaff() {
    // Without a current row the drawing position stays where it was.
    if (const CDCStaffInfo* row = GetCurrentStaffInfo())
        m_nDrawX = row->m_nLeft;
}

void CScoreDC::SetOssiaDataForStaff(std::list<CENFOssiaEnds>& ranges) {
    // The null test also proves both indexes valid for the direct access that follows.
    if (GetCurrentStaffInfo())
        m_vPages[m_nCurPage].m_vStaves[m_nCurStaff].m_lstOssia = ranges;
}

// ---- Page and row queries

const CDCPageLayout* CScoreDC::GetPageLayout(int n) const {
    return n >= 0 && n < GetPageCount() ? &m_vPages[n] : nullptr;
}

// Compares with unzoomed page rectangles, so the point must be in layout units. Right and bottom
// edges are excluded, and a point in the gap between pages gives -1.
int CScoreDC::FindPageForPoint(CPoint& pt) const {
    for (int n = 0; n < GetPageCount(); ++n) {
        const CRect& r = m_vPages[n].m_rcPage;
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return n;
    }
    return -1;
}

CPoint CScoreDC::GetPagePos(int n) const {
    if (!GetPageLayout(n))
        return CPoint(0, 0);
    return GetPageZoomedOrigin(n);
}

CPoint CScoreDC::GetPageOrigin(int n) const {
    const CDCPageLayout* page = GetPageLayout(n);
    return page ? CPoint(page->m_rcPage.left, page->m_rcPage.top) : CPoint(0, 0);
}

CPoint CScoreDC::GetPageZoomedOrigin(int n) const {
    // Callers pass laid-out pages; an index outside them still answers the workspace origin.
    const CDCPageLayout* page = GetPageLayout(n);
    return page ? CPoint(Zoomed(page->m_rcPage.left), Zoomed(page->m_rcPage.top)) : CPoint(0, 0);
}

CRect CScoreDC::GetPageWithoutShadowRect(int n) const {
    const CDCPageLayout* page = GetPageLayout(n);
    if (!page)
        return CRect(0, 0, 0, 0);
    const CRect& r = page->m_rcPage;
    // The corners are zoomed rather than the size, so the edges agree with GetPageZoomedOrigin and
    // GetStaffRect.
    return CRect(Zoomed(r.left), Zoomed(r.top), Zoomed(r.right), Zoomed(r.bottom));
}

CRect CScoreDC::GetPageWithShadowRect(int n) const {
    CRect r = GetPageWithoutShadowRect(n);
    if (GetPageLayout(n)) {
        // The shadow adds one zoomed page gap plus a pixel at the right and bottom; an unknown
        // page keeps its empty rectangle.
        r.right += Zoomed(m_nPageGap) + 1;
        r.bottom += Zoomed(m_nPageGap) + 1;
    }
    return r;
}

CPoint CScoreDC::GetStaffPos(void* staff) {
    // Asking for a position also makes this staff the current one, which later conversions and
    // drawing then use; GetStaffHeight does the same.
    SetCurrentStaff(staff);
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!row)
        return CPoint(0, 0);
    // The point lies 10 pixels inside the page's left edge, at the top of the space above the
    // staff rather than on its top line.
    return CPoint(Zoomed(m_vPages[m_nCurPage].m_rcPage.left) + 10, row->m_nTop - row->m_nSpaceAbove);
}

int CScoreDC::GetStaffHeight(void* staff) {
    SetCurrentStaff(staff);
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    return row ? (row->m_nTopLinePosition - row->m_nBottomLinePosition) / 2 * row->m_nLineDistance : 0;
}

CRect CScoreDC::GetStaffRect() const {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!row)
        return CRect(0, 0, 0, 0);
    const CRect& page = m_vPages[m_nCurPage].m_rcPage;
    // Spans the full page width, but vertically just the staff from top line to bottom line.
    return CRect(Zoomed(page.left), row->m_nTop, Zoomed(page.right), row->GetBottom());
}

int CScoreDC::GetScaledLineDistance() const {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    return row ? row->m_nLineDistance : 0;
}

// ---- Vertical conversion

const CDCStaffInfo* CScoreDC::RowForSelector(int delta, int& offset) const {
    offset = 0;
    if (m_nCurPage < 0 || m_nCurPage >= GetPageCount())
        return nullptr;
    const std::vector<CDCStaffInfo>& rows = m_vPages[m_nCurPage].m_vStaves;
    if (rows.empty())
        return nullptr;
    // A neighbour beyond the page is replaced by the edge row plus an offset. Asking for the staff
    // above the first row gives that row with its space above as a negative offset, so the result
    // lands higher on the page instead of failing.
    const int r = m_nCurStaff + delta;
    if (r < 0) {
        offset = -rows.front().m_nSpaceAbove;
        return &rows.front();
    }
    if (r >= static_cast<int>(rows.size())) {
        offset = rows.back().m_nSpaceBelow;
        return &rows.back();
    }
    return &rows[r];
}

namespace {

int PitchDelta(int p) {
    // Any other selector value counts as the current staff.
    const int selector = p & staffpitch::kRelationMask;
    return selector == staffpitch::kStaffBelow ? 1 : selector == staffpitch::kStaffAbove ? -1 : 0;
}

int PitchExDelta(int px) {
    const int selector = px & pitchex::kRelationMask;
    return selector == pitchex::kStaffBelow ? 1 : selector == pitchex::kStaffAbove ? -1 : 0;
}

} // namespace

int CScoreDC::GetScaledPosForPitch(int p) const {
    int offset = 0;
    const CDCStaffInfo* row = RowForSelector(PitchDelta(p), offset);
    if (!row)
        return 0;
    // The low 16 bits hold the position, which grows upward while y grows downward. With the top
    // line at 0x8008, row top 100 and distance 10, position 0x8004 gives 100 + 4 * 10 / 2 = 120.
    // Multiplying before halving keeps an odd distance within a pixel.
    return offset + row->m_nTop + ((row->m_nTopLinePosition - (p & 0xFFFF)) * row->m_nLineDistance) / 2;
}

double CScoreDC::GetScaledPosForPitchF(int p) const {
    int offset = 0;
    const CDCStaffInfo* row = RowForSelector(PitchDelta(p), offset);
    if (!row)
        return 0;
    // Uses the exact line distance, without the 2-pixel floor, so on very small staves the result
    // can differ from the whole-pixel version.
    return offset + row->m_nTop + (row->m_nTopLinePosition - (p & 0xFFFF)) * row->m_dLineDistance * 0.5;
}

int CScoreDC::GetScaledPosForPitchEx(int px) const {
    int offset = 0;
    const CDCStaffInfo* row = RowForSelector(PitchExDelta(px), offset);
    if (!row)
        return 0;
    const int d = row->m_nLineDistance;
    // Bits 8 to 23 hold the position and the low byte a fraction that raises it, 255 being a full
    // half space. With a distance of 10, a fraction of 128 lifts the result by 5 * 128 / 255 = 2
    // pixels.
    return offset + row->m_nTop + ((row->m_nTopLinePosition - ((px >> 8) & 0xFFFF)) * d) / 2 -
           ((d / 2) * (px & 0xFF)) / 255;
}

double CScoreDC::GetScaledPosForPitchExF(int px) const {
    int offset = 0;
    const CDCStaffInfo* row = RowForSelector(PitchExDelta(px), offset);
    if (!row)
        return 0;
    const double d = row->m_dLineDistance;
    // The half space is cut to whole pixels and the fraction divided as integers, so this part
    // moves in pixel steps even here.
    return offset + row->m_nTop + (row->m_nTopLinePosition - ((px >> 8) & 0xFFFF)) * d * 0.5 -
           (static_cast<int>(0.5 * d) * (px & 0xFF)) / 255;
}

int CScoreDC::GetScaledStaffYCenter() const {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!row)
        return 0;
    return (GetScaledPosForPitch(row->m_nTopLinePosition) + GetScaledPosForPitch(row->m_nBottomLinePosition)) / 2;
}

int CScoreDC::PitchNumberOnRow(int y, const CDCStaffInfo& row) const {
    // One position is half a line distance; the floor of 1 keeps the division away from zero.
    const double half = std::max(1.0, row.m_nLineDistance * 0.5);
    const int s = static_cast<int>((y - row.m_nTop) / half + 0.5);
    // The cast cuts toward zero, so one is added back above the top line. With a distance of 10, y
    // 7 below the top gives 1.9, cut to 1, one position below the top line; y 5 above gives -0.5,
    // cut to 0, and the added one makes it one position above.
    return (row.m_nTopLinePosition - s + (y < row.m_nTop ? 1 : 0)) & 0xFFFF;
}

int CScoreDC::GetStaffPitchNumber(int y, bool crossStaff, int preferred) const {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!row)
        return staffpitch::kThisStaff;
    const int p = PitchNumberOnRow(y, *row);
    if (!crossStaff)
        return p | staffpitch::kThisStaff;
    // The caller passes the earlier answer's selector so that a point between two staves does not
    // flip back and forth while it moves.
    const int want = preferred & staffpitch::kRelationMask;
    const std::vector<CDCStaffInfo>& rows = m_vPages[m_nCurPage].m_vStaves;
    // The neighbour must be in the same line of staves and carry the adjoining staff number; an
    // unrelated row next to it is not taken.
    if (m_nCurStaff > 0 && !(row->m_nFlags & CDCStaffInfo::kFirstInLine)) {
        const CDCStaffInfo& above = rows[m_nCurStaff - 1];
        if (above.m_nStaffNumber == row->m_nStaffNumber - 1) {
            const int q = PitchNumberOnRow(y, above);
            // A point at 0x800B here and 0x7FFD on the staff above stays on this staff, unless the
            // staff above was preferred, in which case it keeps that staff until the point drops
            // below 0x8009. Above 0x8000 on the upper staff it moves there regardless. This test
            // runs first, so the upper staff wins over the lower.
            if ((want == staffpitch::kStaffAbove && p >= 0x8009) || q > 0x8000)
                return q | staffpitch::kStaffAbove;
        }
    }
    if (m_nCurStaff + 1 < static_cast<int>(rows.size()) && !(row->m_nFlags & CDCStaffInfo::kLastInLine)) {
        const CDCStaffInfo& below = rows[m_nCurStaff + 1];
        if (below.m_nStaffNumber == row->m_nStaffNumber + 1) {
            const int q = PitchNumberOnRow(y, below);
            // The mirror case: a preferred lower staff is kept while the point is under 0x8000
            // here, and any point under 0x8008 on the lower staff goes to it.
            if ((want == staffpitch::kStaffBelow && p < 0x8000) || q < 0x8008)
                return q | staffpitch::kStaffBelow;
        }
    }
    return p | staffpitch::kThisStaff;
}

// Works on a given page and row without touching the current staff, and returns the bare position
// with no selector bits.
int CScoreDC::GetStaffPitchNumber(int y, int page, int row) const {
    const CDCPageLayout* layout = GetPageLayout(page);
    if (!layout || row < 0 || row >= static_cast<int>(layout->m_vStaves.size()))
        return 0;
    return PitchNumberOnRow(y, layout->m_vStaves[row]);
}

int CScoreDC::GetStaffPitchExNumber(int y, bool crossStaff, int preferredEx) const {
    const int p = GetStaffPitchNumber(y, crossStaff, preferredEx >> 8);
    const int y0 = GetScaledPosForPitch(p);
    const int y1 = GetScaledPosForPitch(p - 1);
    // Both heights coincide when no row is current, as each is then 0; the test avoids dividing by
    // zero.
    if (y1 == y0)
        return p * 256;
    // Measures how far y lies from position p in 256ths of the step to the position below. With p
    // at 120 and the next at 125, y 118 adds 102; y 122 subtracts 102, which borrows from the
    // position and leaves p - 1 with a fraction of 154.
    return p * 256 - ((y - y0) * 256) / (y1 - y0);
}

namespace {

int TabulatureNumberOnRow(int y, const CDCStaffInfo& row) {
    const int d = row.m_nLineDistance > 0 ? row.m_nLineDistance : 1;
    // Tablature rounds to whole lines, two positions apart: with a distance of 10, y 12 below the
    // top gives 1.7, cut to 1, and so the top line's position minus 2.
    const int steps = static_cast<int>(static_cast<double>(y - row.m_nTop) / d + 0.5);
    return (row.m_nTopLinePosition + (y < row.m_nTop ? 1 : 0) - 2 * steps) & 0xFFFF;
}

} // namespace

int CScoreDC::GetTabulaturePitchNumber(int y) const {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    return row ? TabulatureNumberOnRow(y, *row) | staffpitch::kThisStaff : staffpitch::kThisStaff;
}

int CScoreDC::GetTabulaturePitchNumber(int y, int page, int row) const {
    const CDCPageLayout* layout = GetPageLayout(page);
    if (!layout || row < 0 || row >= static_cast<int>(layout->m_vStaves.size()))
        return 0;
    return TabulatureNumberOnRow(y, layout->m_vStaves[row]);
}

// ---- Painting state

void CScoreDC::BeginPainting(CDC* dc, bool blackAndWhite, bool printing) {
    m_hDC = dc ? dc->GetSafeHdc() : nullptr;
    m_pDC = dc;
    m_bBlackAndWhite = blackAndWhite;
    m_bPrinting = printing;
    IPropertiesOwner* settings = CGProperties::getInstance();
    // Colours are read anew for each paint, so a changed setting shows at the next one. Without
    // settings every colour is 0, black.
    for (int i = 0; i < kColorCount; ++i)
        m_aColors[i] = settings ? settings->GetPropertyValue_dword(kColorSettings[i]) : 0;
    m_nPenWidth = std::max(1, static_cast<int>(m_dZoom * 60 / 100));
    Reset();
}

// Forgets the device context without restoring anything on it. Pushed pens, brushes and settings
// must be restored before this call, because the restore methods do nothing once the pointer is
// null.
void CScoreDC::EndPainting() {
    m_hDC = nullptr;
    m_pDC = nullptr;
}

COLORREF CScoreDC::GetDefaultColor(int voice, unsigned flags, COLORREF colour) const {
    if (flags & kDrawBlack)
        return 0;
    // Voices come from score files: anything beyond the four voices takes the last voice's colours.
    const bool byVoice = voice >= 0 && m_bVoiceColors;
    const int v = std::min(voice, 3);
    COLORREF chosen;
    // The first matching flag wins, so erasing outranks highlighting, highlighting outranks
    // selection, and a hidden symbol takes the hidden colour even when it has one of its own.
    if (flags & kDrawErase)
        chosen = m_aColors[kColorPageBackground];
    else if (flags & kDrawHighlightedEvent)
        chosen = m_aColors[kColorHighlightedEvent];
    else if (flags & kDrawHighlighted)
        chosen = m_aColors[kColorHighlighted];
    else if (flags & kDrawSelected)
        chosen = m_aColors[kColorSelected];
    else if (flags & kDrawSlur)
        chosen = m_aColors[kColorSlurs];
    else if (flags & kDrawHidden)
        chosen = byVoice ? m_aColors[kColorHiddenVoice0 + v] : m_aColors[kColorHidden];
    else if (flags & kDrawOwnColor)
        chosen = colour;
    else
        chosen = byVoice ? m_aColors[kColorVoice0 + v] : m_aColors[kColorDefault];

    if (flags & (kDrawSelected | kDrawHighlighted | kDrawActiveStaff | kDrawErase))
        return chosen;
    // Everything not on the active staff fades two thirds of the way toward the page.
    const COLORREF page = m_aColors[kColorPageBackground];
    COLORREF faded = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Works on one colour byte at a time so that no channel spills into the next: black on a
        // white page gives (0 + 2 * 255) / 3 = 170.
        const unsigned c = (chosen >> shift) & 0xFF;
        const unsigned b = (page >> shift) & 0xFF;
        faded |= ((c + 2 * b) / 3) << shift;
    }
    return faded;
}

// Mixes one part default colour with seven parts page background, byte by byte; black on white
// gives 7 * 255 / 8 = 223, a light tint.
COLORREF CScoreDC::GetBackSystemColor() const {
    const COLORREF def = m_aColors[kColorDefault];
    const COLORREF page = m_aColors[kColorPageBackground];
    COLORREF tint = 0;
    for (int shift = 0; shift < 32; shift += 8)
        tint |= ((((def >> shift) & 0xFF) + 7 * ((page >> shift) & 0xFF)) / 8) << shift;
    return tint;
}

namespace {

// A setting of the device that the drawing code changes and puts back: set keeps the value it replaces, the
// most recent first, and restoring puts back up to n of them. Without a device neither does anything.
template <class Value> void ChangeDeviceSetting(CDC* dc, std::list<Value>& saved, Value (CDC::*set)(Value), Value v) {
    if (dc)
        saved.push_front((dc->*set)(v));
}

template <class Value>
void RestoreSavedDeviceSetting(CDC* dc, std::list<Value>& saved, int n, Value (CDC::*set)(Value)) {
    // Asking for more than was saved stops at the empty list, so the device ends with its earliest
    // saved value.
    for (; dc && n > 0 && !saved.empty(); --n) {
        (dc->*set)(saved.front());
        saved.pop_front();
    }
}

} // namespace

void CScoreDC::SetTextColor(COLORREF colour) {
    ChangeDeviceSetting(m_pDC, m_lstTextColors, &CDC::SetTextColor, colour);
}

void CScoreDC::RestoreTextColor(int n) {
    RestoreSavedDeviceSetting(m_pDC, m_lstTextColors, n, &CDC::SetTextColor);
}

void CScoreDC::SetDefaultColor(unsigned flags, int voice, COLORREF colour) {
    SetColor(GetDefaultColor(voice, flags, colour));
}

void CScoreDC::SetColor(COLORREF colour) {
    if (!m_pDC)
        return;
    // Each call pushes one entry on the pen, brush and text colour stacks, so one RestoreColor(1)
    // undoes one SetColor. Width 0 asks GDI for a one-pixel pen.
    SetPen(colour, 0, PS_SOLID);
    SetBrush(colour);
    SetTextColor(colour);
}

void CScoreDC::RestoreColor(int n) {
    RestoreTextColor(n);
    RestoreBrush(n);
    RestorePen(n);
}

template <class T> void CScoreDC::PushObject(std::list<Pushed<T>>& stack, std::unique_ptr<T> object) {
    if (!m_pDC)
        return;
    // The stack owns the new object, which must outlive its selection; the previous one is merely
    // remembered. Without a device context the object is freed on return.
    T* previous = m_pDC->SelectObject(object.get());
    stack.push_front({previous, std::move(object)});
}

template <class T> void CScoreDC::PopObjects(std::list<Pushed<T>>& stack, int n) {
    if (!m_pDC)
        return;
    // The previous object goes back into the device context before the pushed one is freed.
    for (; n > 0 && !stack.empty(); --n) {
        // Unwinding newest first matters: the previous object may belong to the entry beneath,
        // which is still alive at this point.
        m_pDC->SelectObject(stack.front().previous);
        stack.pop_front();
    }
}

void CScoreDC::SetPen(COLORREF colour, int width, int style) {
    if (m_pDC)
        PushObject(m_lstPens, std::make_unique<CPen>(style, width, colour));
}

CPen* CScoreDC::GetPen() const {
    // Answers the pen that the latest SetPen replaced, not the one it selected; GetBrush follows
    // the same rule.
    return m_lstPens.empty() ? nullptr : m_lstPens.front().previous;
}

void CScoreDC::RestorePen(int n) {
    PopObjects(m_lstPens, n);
}

void CScoreDC::SetBrush(COLORREF colour) {
    if (m_pDC)
        PushObject(m_lstBrushes, std::make_unique<CBrush>(colour));
}

CBrush* CScoreDC::GetBrush() const {
    return m_lstBrushes.empty() ? nullptr : m_lstBrushes.front().previous;
}

void CScoreDC::RestoreBrush(int n) {
    PopObjects(m_lstBrushes, n);
}

void CScoreDC::SetROP2(int mode) {
    ChangeDeviceSetting(m_pDC, m_lstROP2, &CDC::SetROP2, mode);
}

void CScoreDC::RestoreROP2(int n) {
    RestoreSavedDeviceSetting(m_pDC, m_lstROP2, n, &CDC::SetROP2);
}

void CScoreDC::SetupOssiaDrawingRegion(std::list<CENFOssiaEnds>& ranges) {
    if (!m_pDC)
        return;
    CRgn clip;
    // Starts from an empty region, so without a current row or any ranges nothing at all is drawn
    // until FinishOssiaDrawing.
    clip.CreateRectRgn(0, 0, 0, 0);
    m_pDC->SelectClipRgn(&clip);
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (row) {
        // Clip regions are in device units and ignore the viewport origin, so the horizontal
        // origin is added by hand.
        const int originX = m_pDC->GetViewportOrg().x;
        const int bottom = row->m_nTop +
                           ((row->m_nTopLinePosition - row->m_nBottomLinePosition) / 2) * row->m_nLineDistance +
                           std::max(1, static_cast<int>(m_dZoom * 91 / 100));
        bool first = true;
        for (const CENFOssiaEnds& range : ranges) {
            // Range ends count from m_nDrawX here but from the row's left edge in OssiaHide; the
            // two agree when SetupDrawingPositionForStaff has run first.
            const int left = static_cast<int>((m_nDrawX + range.m_nBegin) * m_dZoom / 100) + originX;
            const int right = static_cast<int>((m_nDrawX + range.m_nEnd) * m_dZoom / 100) + originX;
            if (first) {
                // The first stretch replaces the empty region rather than joining it.
                clip.CreateRectRgn(left, 0, right, bottom);
                first = false;
                continue;
            }
            CRgn part;
            part.CreateRectRgn(left, 0, right, bottom);
            clip.CombineRgn(&clip, &part, RGN_OR);
        }
    }
    m_pDC->SelectClipRgn(&clip);
}

void CScoreDC::FinishOssiaDrawing() {
    if (!m_pDC)
        return;
    // A null region removes clipping altogether; a clip that was set before the ossia does not
    // come back.
    m_pDC->SelectClipRgn(nullptr);
}

// ---- Staff lines and barlines

void CScoreDC::DrawStaffLines(int lineCount, int firstLinePosition, unsigned hiddenLines, int width, bool repeatLastBar,
                              bool selected, bool error, bool fillBackground) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row)
        return;
    const int x0 = static_cast<int>(m_nDrawX * m_dZoom / 100);
    const int w = static_cast<int>(width * m_dZoom / 100);
    bool fill = true;
    COLORREF background = m_aColors[kColorPageBackground];
    // A selected measure is filled whatever the caller asked. The error colour appears neither in
    // print nor in black and white, where the caller's fillBackground decides instead.
    if (selected)
        background = m_aColors[kColorSelectedMeasure];
    else if (error && !m_bBlackAndWhite && !m_bPrinting)
        background = m_aColors[kColorError];
    else
        fill = fillBackground;
    if (fill) {
        SetColor(background);
        m_pDC->Rectangle(x0, row->m_nTop, x0 + w, row->GetBottom());
        RestoreColor(1);
    }
    const int t = std::max(1, ThinWeight());
    // Only 32 lines can be hidden by the mask; a staff has at most a handful.
    for (int i = 0; i < lineCount; ++i) {
        // Bit i hides line i counted upward from firstLinePosition, so a mask of 4 hides the third
        // line.
        if (i < 32 && (hiddenLines & (1u << i)))
            continue;
        const int y = GetScaledPosForPitch(firstLinePosition + 2 * i) - (t >> 1);
        // Left edge and width are cut to pixels separately and can fall a pixel short: 10.6 and
        // 5.6 end at 15 while the next measure starts at 16. The extra pixel closes that gap.
        m_pDC->Rectangle(x0, y, x0 + w + 1, y + t);
    }
    if (repeatLastBar) {
        Use(m_pDC, row->m_nLineDistance, m_nTypicalLineDist, m_dZoom);
        DrawRepeatLastMeasureSymbol(static_cast<int>((width / 2 + m_nDrawX) * m_dZoom / 100),
                                    GetScaledPosForPitch(0x8004));
    }
}

void CScoreDC::DrawBarline(BarlineType type, bool atLineStart, bool atLineEnd) {
    unsigned t = static_cast<unsigned>(type);
    if (t == 0 || t > 8)
        return;
    const int t1 = ThinWeight(), t2 = MediumWeight(), t3 = ThickWeight();
    // Each weight has a floor so that thin, thick and gap stay apart at small zooms. With weights
    // 2, 2 and 4, type 4 draws the thick line from x - 2 to x + 2, the thin one from x + 4 to x +
    // 6 and places its dots at x + 10; the repeat end mirrors this to the left.
    const int w1 = t1 < 2 ? 1 : t1;
    const int o1 = t1 <= 2 ? -1 : -((t1 + 1) / 2);
    const int g = t2 < 2 ? 1 : t2;
    const int o2 = t2 <= 2 ? -1 : -((t2 + 1) / 2);
    const int g2 = t2 > 2 ? t2 : 2;
    const int w3 = t3 < 4 ? 3 : t3;
    const int hk = t3 <= 4 ? 2 : (t3 + 1) / 2;
    const int x = static_cast<int>(m_dZoom * m_nDrawX / 100);

    // A barline opening a line is reduced to a single thin line, drawn through all rows because
    // the same flag sets throughAll.
    if (atLineStart && t >= 2)
        t = 1;
    // At the end of a line the half that faces right is dropped: 4 becomes a plain line, 6 keeps
    // just its repeat end, and 7 and 8 fall back to the double and the thin-thick line.
    if (atLineEnd) {
        if (t == 4)
            t = 1;
        else if (t == 6)
            t = 5;
        else if (t == 7)
            t = 2;
        else if (t == 8)
            t = 3;
    }
    // Within a line, 7 and 8 look the same as 4; they differ from it only at the line's end,
    // handled above.
    if (t == 7 || t == 8)
        t = 4;

    const bool all = atLineStart;
    auto repeatStart = [&] {
        DrawBarlineLine(x + hk + g, w1, all);
        DrawBarlineDots(x + hk + 2 * g + g2 + w1);
    };
    auto repeatEnd = [&] {
        DrawBarlineLine(x - (w1 + g + hk), w1, all);
        DrawBarlineDots(x - (g2 + w1 + hk + 2 * g));
    };
    switch (t) {
    case 1:
        DrawBarlineLine(x, w1, all);
        break;
    case 2:
        DrawBarlineLine(x + o2 + o1, w1, all);
        DrawBarlineLine(x + o2 + g, w1, all);
        break;
    case 3:
        DrawBarlineLine(x - hk, w3, all);
        DrawBarlineLine(x - (w1 + g + hk), w1, all);
        break;
    case 4:
        DrawBarlineLine(x - hk, w3, all);
        repeatStart();
        break;
    case 5:
        DrawBarlineLine(x - hk, w3, all);
        repeatEnd();
        break;
    case 6:
        DrawBarlineLine(x - hk, w3, all);
        repeatStart();
        repeatEnd();
        break;
    default:
        break;
    }
}

template <class DrawRow> void CScoreDC::ForEachRowShownHere(DrawRow draw) const {
    const CDCStaffInfo* first = GetCurrentStaffInfo();
    if (!m_pDC || !first)
        return;
    // The current staff must be the first row of its line. The offset is measured from that row
    // and used for all the others, and the walk stops early if the page runs out of rows.
    const int rel = m_nDrawX - first->m_nLeft;
    const int count = std::max(1, first->m_nRowsInLine);
    for (int i = 0; i < count; ++i) {
        const CDCStaffInfo* row = CurrentPageRow(m_nCurStaff + i);
        if (!row)
            break;
        if (!row->OssiaHide(rel))
            draw(i, row, rel);
    }
}

void CScoreDC::DrawBarlineLine(int X, int width, bool throughAll) {
    const int t1 = ThinWeight();
    // Extends the barline by half a staff line at both ends so that it covers the thickness of the
    // outer lines.
    const int half = t1 >= 2 ? t1 >> 1 : 0;
    ForEachRowShownHere([&](int i, const CDCStaffInfo* row, int rel) {
        const CDCStaffInfo* joined = row;
        if (i > 0 && (throughAll || (row->m_nFlags & CDCStaffInfo::kJoinAbove))) {
            // The nearest row above that shows here; a hidden ossia row between is passed only when it lets
            // the barline through.
            joined = nullptr;
            // If row 2 joins upward and row 1 is a hidden ossia with kJoinBelow, the line runs
            // from the top of row 0 to the bottom of row 2; without that flag row 2 gets a line of
            // its own height.
            for (int j = i - 1; j >= 0; --j) {
                const CDCStaffInfo* above = CurrentPageRow(m_nCurStaff + j);
                if (!above->OssiaHide(rel)) {
                    joined = above;
                    break;
                }
                if (!throughAll && !(above->m_nFlags & CDCStaffInfo::kJoinBelow))
                    break;
            }
            if (!joined)
                joined = row;
        }
        m_pDC->Rectangle(X, joined->m_nTop - half, X + width, row->GetBottom() + half);
    });
}

void CScoreDC::DrawBarlineDots(int X) {
    ForEachRowShownHere([&](int, const CDCStaffInfo* row, int) {
        const int d = row->m_nLineDistance;
        Use(m_pDC, d, m_nTypicalLineDist, m_dZoom);
        // The dots sit in the second and third spaces from the top: with a distance of 10 they lie
        // at 15 and 25, either side of the line at 20.
        DrawDot(X, row->m_nTop + d + d / 2);
        DrawDot(X, row->m_nTop + 2 * d + d / 2);
    });
}

void CScoreDC::DrawBarlineNumber(int number) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row || number < 1)
        return;
    const int d = row->m_nLineDistance;
    Use(m_pDC, d, m_nTypicalLineDist, m_dZoom);
    char text[16];
    std::snprintf(text, sizeof(text), "%i", number);
    // The number is placed half a space above the top line, for example at 95 for a top of 100 and
    // a distance of 10.
    DrawCenteredText(static_cast<int>(m_nDrawX * m_dZoom / 100), (2 * row->m_nTop - d) / 2, 4, text);
}

void CScoreDC::DrawBarlineAltRepeat(bool atLineStart, bool atLineEnd, unsigned endings, bool closePrevious) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!row)
        return;
    const int t = std::max(1, ThinWeight());
    const int x = static_cast<int>(m_nDrawX * m_dZoom / 100);
    // A bracket is not opened at the end of a line nor closed at the start of one, where it would
    // have no measure to cover.
    if (endings && !atLineEnd)
        DrawAltRepeatBeg(x, endings, t);
    if (closePrevious && !atLineStart && m_pDC) {
        // The closing stroke stands slightly left of the barline, leaving room for a bracket that
        // opens at the same place.
        const int h = x - std::max(1, MediumWeight());
        const int top = row->m_nTop, d = row->m_nLineDistance;
        const int yb = (4 * top - 17 * d) / 4;
        m_pDC->Rectangle(h, (4 * top - d) / 4, h + t, yb);
        m_pDC->Rectangle(h, yb, h - 2 * d, yb + t);
    }
}

void CScoreDC::DrawAltRepeatBeg(int X, unsigned endings, int thickness) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row)
        return;
    const int top = row->m_nTop, d = row->m_nLineDistance;
    std::string label;
    for (int i = 0; i < 32; ++i) {
        // Bit 0 is ending 1, so a value of 5 gives the label " 1. 3."; with no bits set the label
        // is empty but the bracket is still drawn.
        if (endings & (1u << i))
            label += " " + std::to_string(i + 1) + ".";
    }
    Use(m_pDC, d, m_nTypicalLineDist, m_dZoom);
    DrawLeftAlignedText(X, top - 2 * d, 5, label.c_str());
    // The bracket's bar is 4.25 line distances above the staff and its stem stops a quarter
    // distance short of it: top 100 and distance 8 give 66 and 98.
    const int yb = (4 * top - 17 * d) / 4;
    m_pDC->Rectangle(X, (4 * top - d) / 4, X + thickness, yb);
    m_pDC->Rectangle(X, yb, X + 4 * d, yb + thickness);
}

void CScoreDC::DrawAltRepeatEnd(int X, int thickness) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row)
        return;
    const int top = row->m_nTop, d = row->m_nLineDistance;
    // Uses the same height as DrawAltRepeatBeg so that the opening and closing parts line up.
    const int yb = (4 * top - 17 * d) / 4;
    m_pDC->Rectangle(X, (4 * top - d) / 4, X + thickness, yb);
    m_pDC->Rectangle(X, yb, X - 2 * d, yb + thickness);
}

bool CScoreDC::CheckLeftRight(CStaffRect* rect, CRect* clip) const {
    // Without a rectangle or a clip there is nothing to rule out, so the caller is told to draw.
    if (!rect || !clip)
        return true;
    const CRect& r = rect->GetRect();
    const int x0 = static_cast<int>((m_nDrawX + r.left) * m_dZoom / 100);
    const int x1 = static_cast<int>((m_nDrawX + r.right) * m_dZoom / 100);
    // Widens the test by the symbol's own width on both sides, for drawing that overhangs its
    // rectangle. A symbol from 100 to 120 is skipped when the clip ends before 80 or starts after
    // 140; heights are not compared.
    const int w = std::abs(x1 - x0);
    if (clip->right < x0 - w)
        return false;
    return x1 + w >= clip->left;
}

} // namespace nv
