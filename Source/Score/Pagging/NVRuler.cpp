/*
 * Draws a horizontal or vertical ruler band with the page's extent, a numbered scale and position
 * markers, and lets the markers be dragged. Positions are kept in layout units; Draw turns them
 * into pixels with the view's zoom, page origin and scroll, and ToLayout does the reverse for the
 * mouse. A press picks a marker's id, moves change the records with that id, and the release
 * reports the final position to the view. Both directions must agree on the corner square that
 * shifts the scale.
 */
#include "Source/Score/Pagging/NVRuler.h"

#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace nv {

namespace {

// A COLORREF holds blue, green and red from high to low byte, so these are a medium, a dark and a
// bright green.
constexpr COLORREF kRulerDefaultFill = 0x00C400;
constexpr COLORREF kRulerDefaultDark = 0x008000;
constexpr COLORREF kRulerDefaultLight = 0x00FF00;
// These are indices for GetSysColor, not colours.
constexpr int kRulerFaceColour = 15;
constexpr int kRulerLightColour = 22;
constexpr int kRulerShadowColour = 16;
// The page's extent and the numbers are drawn in the window colours, so that the ruler follows the theme.
constexpr int kRulerFieldColour = 5;
constexpr int kRulerTextColour = 8;
// Units narrower than this many pixels are numbered every few units, without ticks.
constexpr double kRulerMinLabelStep = 30;
// A unit so small that the labels would need more steps than this is not drawn at all.
constexpr double kRulerMaxUnitsPerLabel = 1e6;
constexpr unsigned kRulerSwissFamily = 0x20;

// Draws a line along the ruler: (along, across) becomes (x, y), or (y, x) on the vertical ruler.
void RulerLine(CDC* dc, bool vertical, int along1, int across1, int along2, int across2) {
    // Callers can thus give one set of coordinates for both rulers.
    if (vertical) {
        dc->MoveTo(across1, along1);
        dc->LineTo(across2, along2);
    } else {
        dc->MoveTo(along1, across1);
        dc->LineTo(along2, across2);
    }
}

// A polyline through the points.
void RulerPolyline(CDC* dc, std::initializer_list<POINT> points) {
    // The first point is read before the loop, so the list must not be empty.
    const POINT* p = points.begin();
    dc->MoveTo(p->x, p->y);
    for (++p; p != points.end(); ++p)
        dc->LineTo(p->x, p->y);
}

// One marker: the five-point outline filled, then its inner edges in the light and the dark pen.
void RulerMarker(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, const POINT (&shape)[5],
                 std::initializer_list<POINT> lit, std::initializer_list<POINT> shaded) {
    // The fill goes first because it would cover the edges. The dark edge comes last and wins
    // where it meets the light one. The old pen and brush are put back so that the caller may
    // destroy its own.
    CBrush* oldBrush = dc->SelectObject(&fill);
    CPen* oldPen = dc->SelectObject(&outline);
    dc->Polygon(shape, 5);
    dc->SelectObject(&light);
    RulerPolyline(dc, lit);
    dc->SelectObject(&dark);
    RulerPolyline(dc, shaded);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// One tab marker at p, filled with brush and edged with pen: a post ten pixels high from postX to innerX and an
// arm two pixels high from postX to armX.
void RulerTab(CDC* dc, CBrush& brush, CPen& pen, int p, int postX, int innerX, int armX) {
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->Rectangle(postX, p - 5, innerX, p + 5);
    dc->Rectangle(postX, p - 1, armX, p + 1);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

} // namespace

CNVRuler::CNVRuler(bool vertical) : m_bVertical(vertical) {}

// Gives the marker the default green colours.
CNVRuler::CPosition& CNVRuler::AddPosition(int position, int id, bool side, bool tab) {
    return AddPosition(position, id, side, tab, kRulerDefaultFill, kRulerDefaultDark, kRulerDefaultLight);
}

// Negative positions become 0. The reference is to the stored record, so changes through it affect
// the ruler. Id 0 cannot be dragged, because 0 stands for no drag, and records that share an id
// move together.
CNVRuler::CPosition& CNVRuler::AddPosition(int position, int id, bool side, bool tab, unsigned fill, unsigned dark,
                                           unsigned light) {
    CPosition record;
    record.m_bSide = side;
    record.m_bTab = tab;
    record.m_crLight = light;
    record.m_crDark = dark;
    record.m_crFill = fill;
    record.m_nId = id;
    record.m_nPosition = std::max(position, 0);
    m_positions.push_back(record);
    return m_positions.back();
}

// Needs a view; Draw and ToLayout check for one before they call this.
double CNVRuler::AlongOrigin() const {
    const CPoint origin = m_pView->GetCurrentPageOrigin(true);
    return m_bVertical ? origin.y : origin.x;
}

double CNVRuler::AlongScroll() const {
    const CPoint scroll = m_pView->GetRulerScrollPosition();
    return m_bVertical ? scroll.y : scroll.x;
}

void CNVRuler::Draw(CDC* dc) {
    // Without a zoom the page has no extent on the screen and the scale no step: nothing is drawn.
    if (!dc || !m_pView || !(m_pView->GetZoom() > 0))
        return;
    const double zoom = m_pView->GetZoom();
    CRect client;
    m_pView->GetRulerClientRect(&client);
    const COLORREF face = GetSysColor(kRulerFaceColour);
    const COLORREF lightColour = GetSysColor(kRulerLightColour);
    const COLORREF shadowColour = GetSysColor(kRulerShadowColour);
    CPen facePen;
    facePen.CreatePen(PS_SOLID, 1, face);
    CPen lightPen;
    lightPen.CreatePen(PS_SOLID, 1, lightColour);
    CPen shadowPen;
    shadowPen.CreatePen(PS_SOLID, 1, shadowColour);
    CPen blackPen;
    blackPen.CreatePen(PS_SOLID, 1, GetSysColor(kRulerTextColour));
    CBrush faceBrush;
    faceBrush.CreateSolidBrush(face);
    CBrush whiteBrush;
    whiteBrush.CreateSolidBrush(GetSysColor(kRulerFieldColour));

    // The context's own pen and brush are kept from this first selection and selected again at the
    // end, before the local ones are destroyed.
    CPen* oldPen = dc->SelectObject(&facePen);
    CBrush* oldBrush = dc->SelectObject(&faceBrush);
    const int length = m_bVertical ? client.bottom : client.right;
    if (m_bVertical)
        dc->Rectangle(0, 0, kThickness, client.bottom);
    else
        dc->Rectangle(0, 0, client.right, kThickness);
    dc->SelectObject(&lightPen);
    RulerLine(dc, m_bVertical, 0, 0, length, 0);
    dc->SelectObject(&shadowPen);
    RulerLine(dc, m_bVertical, 0, kThickness - 1, length, kThickness - 1);

    dc->SelectObject(&whiteBrush);
    dc->SelectObject(&blackPen);
    // From here on 0 is the end of the corner square, so scale and markers appear kThickness
    // pixels further along in the window. ToLayout's shift of 2000 takes this off again.
    if (m_bVertical)
        dc->SetViewportOrg(0, kThickness);
    else
        dc->SetViewportOrg(kThickness, 0);

    const double origin = AlongOrigin();
    const double scroll = AlongScroll();
    const CSize page = m_pView->GetCurrentPageDimension();
    // The page's start on the shifted scale: origin 50 and scroll 20 give 30.
    const int edge = static_cast<int>(origin - scroll);
    // Layout units become pixels through zoom / 100: a page of 600 at zoom 150 is 900 pixels long.
    const int pageLength = static_cast<int>((m_bVertical ? page.cy : page.cx) * zoom / 100.0);
    DrawInsideField(dc, edge, 0, pageLength);
    // Offset and extent add up to the window's length, so the scale ends there at any scroll: with
    // 800 pixels and scroll 20 they are -20 and 820.
    const int offset = static_cast<int>(-scroll);
    const int extent = static_cast<int>((m_bVertical ? client.bottom : client.right) + scroll);
    DrawMeasure(dc, offset, static_cast<int>(origin), extent, m_pView->GetUnitSizeInNvdiu(), m_bVertical);

    for (const CPosition& record : m_positions) {
        // Position 200 at zoom 150 with the page edge at 30 gives pixel 330.
        const int pixel = static_cast<int>(record.m_nPosition * zoom / 100.0 + edge);
        // Tabs exist only on the vertical ruler and ignore the record's colours; on the horizontal
        // one the flag has no effect.
        if (m_bVertical && record.m_bTab) {
            if (record.m_bSide)
                DrawPosLeftTab(dc, faceBrush, blackPen, pixel);
            else
                DrawPosRightTab(dc, faceBrush, blackPen, pixel);
            continue;
        }
        // These last for one marker only; the drawing method deselects them before they are
        // destroyed.
        CBrush fill;
        fill.CreateSolidBrush(record.m_crFill);
        CPen light;
        light.CreatePen(PS_SOLID, 1, record.m_crLight);
        CPen dark;
        dark.CreatePen(PS_SOLID, 1, record.m_crDark);
        // The side flag picks the half of the band: top or left when set, bottom or right
        // otherwise.
        auto draw = m_bVertical ? (record.m_bSide ? &CNVRuler::DrawPosLeft : &CNVRuler::DrawPosRight)
                                : (record.m_bSide ? &CNVRuler::DrawPosTop : &CNVRuler::DrawPosBottom);
        (this->*draw)(dc, fill, blackPen, light, dark, pixel);
    }

    // The corner square is painted last, with the origin back at 0, so that it covers labels and
    // markers that ran into it.
    dc->SetViewportOrg(0, 0);
    dc->SelectObject(&lightPen);
    dc->SelectObject(&faceBrush);
    dc->Rectangle(0, 0, kThickness, kThickness);
    dc->SelectObject(&shadowPen);
    dc->MoveTo(18, 0);
    dc->LineTo(18, 18);
    dc->LineTo(0, 18);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// The field leaves a margin of three pixels at the band's near edge, where the face colour shows.
void CNVRuler::DrawInsideField(CDC* dc, int origin, int offset, int length) {
    const int from = origin + offset;
    if (m_bVertical)
        dc->Rectangle(3, from, 17, from + length);
    else
        dc->Rectangle(from, 3, from + length, 17);
}

// The direction is fixed here and in DrawVMeasure, whatever the ruler's own orientation.
void CNVRuler::DrawHMeasure(CDC* dc, int offset, int origin, int extent, double unit) {
    DrawMeasure(dc, offset, origin, extent, unit, false);
}

void CNVRuler::DrawVMeasure(CDC* dc, int offset, int origin, int extent, double unit) {
    DrawMeasure(dc, offset, origin, extent, unit, true);
}

// Offset is the negated scroll and origin the unscrolled page start, both in pixels; unit is the
// pixels per unit. The test is written as a negation so that a NaN unit is turned away too. Ticks
// use the pen the caller has selected.
void CNVRuler::DrawMeasure(CDC* dc, int offset, int origin, int extent, double unit, bool vertical) {
    // A unit of nothing (zoom 0) would never reach the label step; an absurdly small one would draw forever.
    if (!dc || !(unit > 0) || kRulerMinLabelStep / unit > kRulerMaxUnitsPerLabel)
        return;
    CFont font;
    // Font angles are in tenths of a degree, so 900 turns the text upright to read from bottom to
    // top.
    const int angle = vertical ? 900 : 0;
    font.CreateFont(-10, 0, angle, angle, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, kRulerSwissFamily, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    const unsigned oldAlign = dc->SetTextAlign(TA_CENTER | TA_BASELINE);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(GetSysColor(kRulerTextColour));

    // Steps back from the page origin by whole units to the start of the range. Origin 50, unit 20
    // and offset -20 give -10; with a step of 40 the next label, at 30, is the page edge and reads
    // 0.
    const double first = static_cast<int>(offset + (origin - std::trunc(origin / unit) * unit));
    // Finds the fewest units that reach 30 pixels: a unit of 12 takes 3, a step of 36, and a unit
    // of 40 takes 1. The two loops correct a quotient that rounding left one off.
    int units = std::max(1, static_cast<int>(std::ceil(kRulerMinLabelStep / unit)));
    while (units > 1 && unit * (units - 1) >= kRulerMinLabelStep)
        --units;
    while (unit * units < kRulerMinLabelStep)
        ++units;
    const double step = unit * units;
    const double end = offset + extent;
    const double half = step / 2;
    // At least 1, so that a unit below one pixel does not lead to a division by zero.
    const int divisor = static_cast<int>(std::max(1.0, unit));
    // Running half a step past the end lets a label centred just outside still show its near part.
    for (double x = first; x < end + half; x += step) {
        char text[16];
        // The number is the distance from the page edge in units, without a sign, so it counts up
        // in both directions.
        std::snprintf(text, sizeof text, "%i", std::abs((static_cast<int>(x) - (origin + offset)) / divisor));
        if (vertical)
            dc->TextOut(13, static_cast<int>(x), text, static_cast<int>(std::char_traits<char>::length(text)));
        else
            dc->TextOut(static_cast<int>(x), 13, text, static_cast<int>(std::char_traits<char>::length(text)));
    }
    // Ticks are drawn only when each unit has its number. They start before the first label so
    // that the stretch ahead of it is marked too. With labels at 10 and 50, the long ticks fall at
    // -10 and 30 and the short ones at 0, 20, 40 and 60.
    if (units == 1) {
        for (double x = first - half; x < end; x += step)
            RulerLine(dc, vertical, static_cast<int>(x), 8, static_cast<int>(x), 12);
        for (double x = first - step / 4; x < end; x += step) {
            RulerLine(dc, vertical, static_cast<int>(x), 9, static_cast<int>(x), 11);
            RulerLine(dc, vertical, static_cast<int>(x + half), 9, static_cast<int>(x + half), 11);
        }
    }

    // The old font must be selected again before the local one is destroyed on return.
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SetTextAlign(oldAlign);
    dc->SelectObject(oldFont);
}

// The tip stops at 9 and that of DrawPosBottom at 10, so the two kinds keep to their own halves of
// the band, as the hit test expects. The light and dark edges run one pixel inside the outline.
void CNVRuler::DrawPosTop(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int p) {
    const POINT shape[5] = {{p, 9}, {p - 5, 4}, {p - 5, 2}, {p + 5, 2}, {p + 5, 4}};
    RulerMarker(dc, fill, outline, light, dark, shape, {{p - 4, 4}, {p - 4, 3}, {p + 4, 3}},
                {{p + 4, 3}, {p + 4, 4}, {p, 8}, {p - 4, 4}});
}

void CNVRuler::DrawPosBottom(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int p) {
    const POINT shape[5] = {{p, 10}, {p - 5, 15}, {p - 5, 17}, {p + 5, 17}, {p + 5, 15}};
    RulerMarker(dc, fill, outline, light, dark, shape, {{p, 11}, {p - 4, 15}},
                {{p - 4, 15}, {p - 4, 16}, {p + 4, 16}, {p + 4, 15}, {p, 11}});
}

// DrawPosTop with x and y exchanged; the tip points right.
void CNVRuler::DrawPosLeft(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int p) {
    const POINT shape[5] = {{9, p}, {4, p - 5}, {2, p - 5}, {2, p + 5}, {4, p + 5}};
    RulerMarker(dc, fill, outline, light, dark, shape, {{4, p - 4}, {3, p - 4}, {3, p + 4}},
                {{3, p + 4}, {4, p + 4}, {8, p}, {4, p - 4}});
}

void CNVRuler::DrawPosRight(CDC* dc, CBrush& fill, CPen& outline, CPen& light, CPen& dark, int p) {
    const POINT shape[5] = {{10, p}, {15, p - 5}, {17, p - 5}, {17, p + 5}, {15, p + 5}};
    RulerMarker(dc, fill, outline, light, dark, shape, {{11, p}, {15, p - 4}},
                {{15, p - 4}, {16, p - 4}, {16, p + 4}, {15, p + 4}, {11, p}});
}

// Mirrored by DrawPosRightTab about the band's middle at 10: 2, 4 and 7 become 18, 16 and 13.
void CNVRuler::DrawPosLeftTab(CDC* dc, CBrush& brush, CPen& pen, int p) {
    RulerTab(dc, brush, pen, p, 2, 4, 7);
}

void CNVRuler::DrawPosRightTab(CDC* dc, CBrush& brush, CPen& pen, int p) {
    RulerTab(dc, brush, pen, p, 18, 16, 13);
}

// Reverses the conversion in Draw. The shift is in hundredths of a pixel. With scroll 20, origin
// 50 and zoom 150, coordinate 350 and shift 2000 give (32000 - 2000) / 150 = 200. Without a view
// or zoom it returns false and leaves result as it was.
bool CNVRuler::ToLayout(int coordinate, double shift, int& result) const {
    const double zoom = m_pView ? m_pView->GetZoom() : 0;
    if (!(zoom > 0))
        return false;
    const double d = coordinate + AlongScroll() - AlongOrigin();
    result = static_cast<int>((d * 100 - shift) / zoom);
    return true;
}

void CNVRuler::OnLMouseButton(int x, int y) {
    // Cleared first, so a press that hits nothing, or cannot be converted, starts no drag.
    m_nDraggedId = 0;
    const bool firstHalf = m_bVertical ? x < 10 : y < 10;
    const int along = m_bVertical ? y : x;
    int pointer = 0;
    int reach = 0;
    // The corner band's 20 pixels come off; the tolerance is about five pixels either side.
    if (!ToLayout(along, 2000, pointer) || !ToLayout(along, 1500, reach))
        return;
    // The difference is 500 / zoom in layout units, so the reach on screen stays about the same: 5
    // units at zoom 100 and 10 at zoom 50.
    const int tolerance = reach - pointer;
    // The search does not stop at the first hit. The last match wins, which is also the one
    // painted on top.
    for (const CPosition& record : m_positions)
        if (record.m_bSide == firstHalf && std::abs(record.m_nPosition - pointer) < tolerance)
            m_nDraggedId = record.m_nId;
}

// The marker goes straight to the pointer, without keeping the distance at which it was grabbed.
// Positions stop at 0, as in AddPosition, but have no upper limit. The view is told only on
// release.
void CNVRuler::MouseMove(int coordinate) {
    if (m_nDraggedId == 0)
        return;
    int position = 0;
    if (!ToLayout(coordinate, 2000, position))
        return;
    position = std::max(position, 0);
    for (CPosition& record : m_positions)
        if (record.m_nId == m_nDraggedId)
            record.m_nPosition = position;
}

void CNVRuler::OnLButtonUp() {
    // The drag is ended before the view is called, so the ruler is already idle during that call.
    const int id = m_nDraggedId;
    m_nDraggedId = 0;
    if (id == 0 || !m_pView)
        return;
    // Records that share the id hold the same position after a move, and the last one is reported.
    // A press and release without a move reports the unchanged position.
    const CPosition* last = nullptr;
    for (const CPosition& record : m_positions)
        if (record.m_nId == id)
            last = &record;
    if (last)
        m_pView->OnRulerChange(id, last->m_nPosition);
}

} // namespace nv
