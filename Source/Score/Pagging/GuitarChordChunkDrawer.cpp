/*
 * Paints a fretted chord diagram and its name on a CDC, deriving its lengths from the diagram size
 * times a units factor. Draw stores the context, scale, size, colours and top-left origin in
 * members; the grid, mark, arc and text methods read them, so they rely on a Draw having set them.
 * Draw paints the grid first, then each string's marks from its shape word, then the fret label
 * and the name. DrawMid and DrawMidY convert another anchor point into the one Draw takes. Scoped
 * helpers select pens, brushes and fonts and put the previous ones back.
 */
#include "Source/Score/Pagging/GuitarChordChunkDrawer.h"

#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Score/GuitarChunkData.h"
#include "Source/Score/Pagging/BrevinFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nv {

namespace {

// Flags for SetTextAlign: 24 is TA_BASELINE and 30 adds TA_CENTER (6), so y is the text's baseline
// and x its left end or its middle.
constexpr unsigned kAlignBaseLeft = 24;
constexpr unsigned kAlignBaseCentre = 30;

// A pen and a brush selected for the life of one mark, then the previous ones again.
class CPenBrush {
public:
    // The context is used at once and must not be null.
    CPenBrush(CDC* dc, int penWidth, COLORREF penColour, COLORREF brushColour)
        : m_pDC(dc), m_Pen(PS_SOLID, penWidth, penColour), m_Brush(brushColour) {
        m_pOldPen = dc->SelectObject(&m_Pen);
        m_pOldBrush = dc->SelectObject(&m_Brush);
    }
    // The body runs before the members are destroyed, so the pen and the brush are no longer
    // selected when they are deleted.
    ~CPenBrush() {
        m_pDC->SelectObject(m_pOldBrush);
        m_pDC->SelectObject(m_pOldPen);
    }
    CPenBrush(const CPenBrush&) = delete;
    CPenBrush& operator=(const CPenBrush&) = delete;

private:
    CDC* m_pDC;
    CPen m_Pen;
    CBrush m_Brush;
    CPen* m_pOldPen;
    CBrush* m_pOldBrush;
};

} // namespace

// ---- CEFontStack

bool CEFontStack::SSCreateFont(CFont& font, int height, tagLOGFONTA description, CDC*) {
    // Only weight, italic and face name come from the description; the height is the caller's. The
    // copy takes 255 bytes whatever the name's length, and the last byte is zeroed so that the
    // name ends.
    tagLOGFONTA lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = 1;
    lf.lfHeight = height;
    lf.lfWeight = description.lfWeight;
    lf.lfItalic = description.lfItalic;
    std::memcpy(lf.lfFaceName, description.lfFaceName, 255);
    lf.lfFaceName[255] = 0;
    return font.CreateFontIndirect(&lf);
}

// If the font cannot be made or there is no context, both flags stay false and the destructor
// restores nothing.
CEFontStack::CEFontStack(CDC* dc, int height, tagLOGFONTA font, int align, unsigned colour) : m_pDC(dc) {
    m_bCreated = SSCreateFont(m_Font, height, font, dc);
    if (!m_bCreated || !m_pDC)
        return;
    m_pPrevFont = m_pDC->SelectObject(&m_Font);
    m_bSelected = true;
    // The text state is taken over only from a context that had a font of its own.
    if (!m_pPrevFont)
        return;
    m_bStateSet = true;
    m_nPrevBkMode = m_pDC->SetBkMode(1);
    m_nPrevColour = m_pDC->SetTextColor(colour);
    m_nPrevAlign = m_pDC->SetTextAlign(static_cast<unsigned>(align));
}

// m_Font is destroyed only after this body, when the previous font has already been selected back.
CEFontStack::~CEFontStack() {
    if (!m_bSelected)
        return;
    if (m_bStateSet) {
        m_pDC->SetTextAlign(m_nPrevAlign);
        m_pDC->SetTextColor(m_nPrevColour);
        m_pDC->SetBkMode(m_nPrevBkMode);
    }
    m_pDC->SelectObject(m_pPrevFont);
}

// ---- CGuitarChordChunkDrawer

CGuitarChordChunkDrawer::CGuitarChordChunkDrawer(CGuitarChunkData* data, CString name, tagLOGFONTA font,
                                                 unsigned nameColour)
    : m_pData(data), m_sName(name), m_Font(font), m_nNameColour(nameColour) {}

// Pixels per unit of length. Mode 1 multiplies by 72 / 2.54, the points in a centimetre: at scale
// 100 the factor is about 28.35, against 1 in mode 0.
double CGuitarChordChunkDrawer::Factor() const {
    switch (m_nUnitsMode) {
    case 0:
        return m_dScale / 100;
    case 1:
        return m_dScale * 28.346456692913385 / 100;
    default:
        return 0;
    }
}

// Rounds toward zero, where Scale_ceil rounds up: with a factor of 1.5, a length of 3 gives 4 here
// and 5 there. Neither includes the diagram size.
int CGuitarChordChunkDrawer::Scale(double v) const {
    return static_cast<int>(v * Factor());
}

int CGuitarChordChunkDrawer::Scale_ceil(double v) const {
    return static_cast<int>(std::ceil(v * Factor()));
}

void CGuitarChordChunkDrawer::DrawVertLine(int x, int y1, int y2, int width) {
    if (!m_pDC)
        return;
    CPenBrush tools(m_pDC, 1, m_nGridColour, m_nGridColour);
    // The one-pixel outline has the colour of the fill, so a wide line comes out solid.
    if (std::abs(width) > 1) {
        m_pDC->Rectangle(x, y1, x + width, y2);
    } else {
        m_pDC->MoveTo(x, y1);
        m_pDC->LineTo(x, y2);
    }
}

void CGuitarChordChunkDrawer::DrawHorzLine(int x1, int y, int x2, int width) {
    if (!m_pDC)
        return;
    CPenBrush tools(m_pDC, 1, m_nGridColour, m_nGridColour);
    if (std::abs(width) > 1) {
        m_pDC->Rectangle(x1, y, x2, y + width);
    } else {
        m_pDC->MoveTo(x1, y);
        m_pDC->LineTo(x2, y);
    }
}

int CGuitarChordChunkDrawer::E_GetGlyphRect(unsigned, CRect&) const {
    return 0;
}

// Lengths here are fractions of the diagram size. Rounding up keeps thin strokes visible: with
// size 100 and factor 1, 0.004 gives 0.4 and so 1 pixel.
int CGuitarChordChunkDrawer::Ceil(double v) const {
    return static_cast<int>(std::ceil(v * m_nSize * Factor()));
}

int CGuitarChordChunkDrawer::Strings() const {
    // The diagram byte allows 15 strings; there is one shape word per string and no more.
    return m_pData ? std::min(m_pData->GetStrings(), CGuitarChunkData::kMaxStrings) : 0;
}

int CGuitarChordChunkDrawer::Lines() const {
    return m_pData ? m_pData->GetLines() : 0;
}

// The members must be set before the origin is computed, because the spacings depend on scale and
// size.
void CGuitarChordChunkDrawer::Draw(CDC* dc, CBrevinFont* font, int x, int y, int size, double scale, int* stringXs,
                                   int* lineYs, unsigned gridColour, unsigned markColour, unsigned flags, int what) {
    if (!dc || !m_pData || what < 0 || what > 2)
        return;
    m_dScale = scale;
    m_nSize = size;
    m_pDC = dc;
    m_nGridColour = gridColour;
    m_nMarkColour = markColour;
    // The bits are tested in order of priority: 0x88 gives black, since 0x80 is tested before
    // 0x08.
    if (flags & 0x03)
        m_nTextColour = gridColour;
    else if (flags & 0x80)
        m_nTextColour = 0;
    else
        m_nTextColour = (flags & 0x08) ? m_nNameColour : gridColour;

    // The origin comes from the diagram as found; an empty diagram is then drawn as 6 strings and 5 lines.
    m_nX0 = x - static_cast<int>(StringSpacing() * (Strings() - 1) * 0.5);
    m_nY0 = y - (Lines() - 1) * Sy();
    // The default is written into the chunk itself, lines in the low four bits and strings in the
    // high four. An empty diagram thus becomes 0x65 and keeps that size after this call.
    if (Lines() == 0)
        m_pData->diagramSize = static_cast<uint8_t>((m_pData->diagramSize & 0xF0) | 5);
    if (Strings() == 0)
        m_pData->diagramSize = static_cast<uint8_t>((m_pData->diagramSize & 0x0F) | 0x60);

    if (what == 0 || what == 1) {
        DrawGuitarChordGrid(stringXs, lineYs);
        for (int i = 0; i < Strings(); ++i) {
            // Bits 0-3 hold the fret, 4-5 the mark, 7 the barre flag, 8-11 the barre's fret and 12
            // upward its last string. On string 0, 0x5191 gives a dot at fret 1 and an arc at fret
            // 1 to string 5.
            const unsigned w = m_pData->shapes[i];
            const int fret = w & 0x0F;
            const unsigned mark = w & 0x30;
            // Five lines enclose four frets, so a fret of 5 or more would fall below the grid and
            // its mark is skipped.
            if ((mark == 0x10 || mark == 0x20) && fret < Lines()) {
                if (mark == 0x20)
                    DrawGuchX(i);
                else if (fret == 0)
                    DrawGuchO(i);
                else
                    DrawGuchOFilled(i, fret);
            }
            const int barreFret = (w >> 8) & 0x0F;
            if ((w & 0x80) && barreFret < Lines())
                DrawArc(i, static_cast<int>(w >> 12), barreFret);
        }
        DrawFretShift();
    }
    if (what == 0)
        DrawChordName(font, 0, true);
    else if (what == 2)
        DrawChordName(font, 1, false);
}

// Here y is the vertical middle. Scale and size are set first because Sy needs them. An odd height
// puts the extra pixel below: for h = 63 the lowest line is at y + 32 and the nut at y - 31.
void CGuitarChordChunkDrawer::DrawMid(CDC* dc, CBrevinFont* font, int x, int y, int size, double scale, int* stringXs,
                                      int* lineYs, unsigned gridColour, unsigned markColour, unsigned flags) {
    m_dScale = scale;
    m_nSize = size;
    const int h = (Lines() - 1) * Sy();
    Draw(dc, font, x, y + h - h / 2, size, scale, stringXs, lineYs, gridColour, markColour, flags, 0);
}

// Here x is the first string. The half width added is the same truncated value that Draw
// subtracts, so m_nX0 comes out as x exactly.
void CGuitarChordChunkDrawer::DrawMidY(CDC* dc, CBrevinFont* font, int x, int y, int size, double scale, int* stringXs,
                                       int* lineYs, unsigned gridColour, unsigned markColour, unsigned flags) {
    m_dScale = scale;
    m_nSize = size;
    const int h = (Lines() - 1) * Sy();
    Draw(dc, font, x + static_cast<int>(StringSpacing() * (Strings() - 1) * 0.5), y + h - h / 2, size, scale, stringXs,
         lineYs, gridColour, markColour, flags, 0);
}

void CGuitarChordChunkDrawer::DrawGuitarChordGrid(int* stringXs, int* lineYs) {
    const int sx = Sx(), sy = Sy();
    const int tw = Ceil(0.004), nt = Ceil(0.024);
    const int strings = Strings(), lines = Lines();
    // The lines run on by one string thickness, because a thick string is drawn to the right of
    // its x.
    const int right = m_nX0 + (strings - 1) * sx + tw;
    CPenBrush tools(m_pDC, 1, m_nGridColour, m_nGridColour);
    // Thick lines grow upward from y, so the nut's extra thickness lies above the first fret space
    // and does not narrow it.
    auto hline = [&](int y, int thick) {
        if (thick < 2) {
            m_pDC->MoveTo(m_nX0, y);
            m_pDC->LineTo(right, y);
        } else {
            m_pDC->Rectangle(m_nX0, y, right, y - thick);
        }
    };
    hline(m_nY0, nt);
    if (lineYs)
        lineYs[0] = m_nY0;
    for (int i = 1; i < lines; ++i) {
        hline(m_nY0 + i * sy, tw);
        if (lineYs)
            lineYs[i] = m_nY0 + i * sy;
    }
    const int bottom = m_nY0 + (lines - 1) * sy;
    for (int i = 0; i < strings; ++i) {
        const int x = m_nX0 + i * sx;
        if (tw < 2) {
            m_pDC->MoveTo(x, m_nY0);
            m_pDC->LineTo(x, bottom);
        } else {
            m_pDC->Rectangle(x, m_nY0, x + tw, bottom);
        }
        if (stringXs)
            stringXs[i] = x;
    }
}

// The cross is centred m above the nut. With r = 4 and m = 10 its strokes start 14 and 6 pixels
// above, clear of a nut 3 pixels thick.
void CGuitarChordChunkDrawer::DrawGuchX(int string) {
    const int tw = Ceil(0.004), r = Ceil(0.04), m = Ceil(0.096);
    // A one-pixel pen gets its strokes lengthened by one pixel, since LineTo leaves out its end
    // point.
    const int p = tw < 2 ? 1 : tw, e = tw < 2 ? 1 : 0;
    const int c = m_nX0 + p / 2 + string * Sx();
    CPen pen(PS_SOLID, p, m_nMarkColour);
    CPen* old = m_pDC->SelectObject(&pen);
    m_pDC->MoveTo(c - r, m_nY0 - r - m);
    m_pDC->LineTo(c + r + e, m_nY0 + r + e - m);
    m_pDC->MoveTo(c - r, m_nY0 + r - m);
    m_pDC->LineTo(c + r + e, m_nY0 - r - m - e);
    m_pDC->SelectObject(old);
}

// The white fill hides whatever lies under the circle, and p / 2 centres it on the string's
// thickness.
void CGuitarChordChunkDrawer::DrawGuchO(int string) {
    const int tw = Ceil(0.004), r = Ceil(0.04), m = Ceil(0.096), t = Ceil(0.008);
    const int p = std::max(1, tw);
    const int c = m_nX0 + p / 2 + string * Sx();
    CPenBrush tools(m_pDC, p, m_nMarkColour, 0xFFFFFF);
    m_pDC->Ellipse(c - r, m_nY0 + t - m - r, c + r, m_nY0 + t - m + r);
}

void CGuitarChordChunkDrawer::DrawGuchOFilled(int string, int fret) {
    const int tw = Ceil(0.004), r = Ceil(0.04), t = Ceil(0.008);
    const int p = std::max(1, tw);
    const int c = m_nX0 + p / 2 + string * Sx();
    // The dot sits midway between two fret lines, from the unrounded spacing: fret 2 with spacing
    // 16 and pen 1 gives 23.5, cut to 23.
    const int cy = static_cast<int>(p * -0.5 + FretSpacing() * (fret - 0.5));
    CPenBrush tools(m_pDC, 1, m_nMarkColour, m_nMarkColour);
    m_pDC->Ellipse(c - r, m_nY0 + t + cy - r, c + r, m_nY0 + t + cy + r);
}

// A barre needs a last string beyond its first; otherwise nothing is drawn. A last string outside
// the diagram is cut to the final one.
void CGuitarChordChunkDrawer::DrawArc(int firstString, int lastString, int fret) {
    if (firstString >= lastString)
        return;
    const int sx = Sx(), sy = Sy();
    int h = sy / 2;
    // The ends lie in the middle of the fret space, or half a space above the nut for fret 0.
    const int bottom = m_nY0 + fret * sy - h;
    const int left = m_nX0 + firstString * sx;
    const int right = m_nX0 + std::min(lastString, Strings() - 1) * sx;
    const int width = right - left;
    // Wide arcs rise by a quarter of their width so that they do not look flat: width 70 gives 17
    // instead of 8. At fret 0 this starts only at 97 pixels.
    if ((fret != 0 || width >= 97) && width / 4 > h)
        h = width / 4;
    const int top = bottom - h;
    const int u = width / 3;
    const int k = h < 4 ? 3 : 5;
    CPenBrush tools(m_pDC, 1, m_nMarkColour, m_nMarkColour);
    // The curves share their end points while the control points move up and inward, which makes
    // the arc thickest in the middle. Low arcs take 3 curves instead of 5.
    for (int j = 0; j < k; ++j) {
        const POINT pts[4] = {{left, bottom}, {left + u + j, top - j}, {right - u - j, top - j}, {right, bottom}};
        m_pDC->PolyBezier(pts, 4);
    }
}

// The mask 0x0E leaves out first frets 0 and 1, where the diagram starts at the nut; 5 gives
// "5fr.".
void CGuitarChordChunkDrawer::DrawFretShift() {
    if (!m_pData || !(m_pData->firstFret & 0x0E))
        return;
    CEFontStack fonts(m_pDC, static_cast<int>(StringSpacing() * 212.8 / 100), m_Font, kAlignBaseLeft, m_nTextColour);
    if (!fonts.IsSelected())
        return;
    char text[16];
    std::snprintf(text, sizeof(text), "%dfr.", m_pData->firstFret & 0x0F);
    // The label starts half a string spacing beyond the last string, with its baseline on the nut.
    m_pDC->TextOut(m_nX0 + static_cast<int>(StringSpacing() * (Strings() - 0.5)), m_nY0, text,
                   static_cast<int>(std::strlen(text)));
}

void CGuitarChordChunkDrawer::DrawChordName(CBrevinFont* font, int placement, bool small) {
    // This is the half width Draw took off, so the name is centred one pixel right of the x Draw
    // was given.
    const int o = static_cast<int>((Strings() * 0.5 - 0.5) * StringSpacing());
    const int x = m_nX0 + o + 1;
    // Placement 1 goes four steps below the nut, which for a diagram of five lines is the y passed
    // to Draw.
    const int y = placement == 0 ? m_nY0 - static_cast<int>(FretSpacing() * 1.5) : m_nY0 + 4 * Sy();
    if (font) {
        const COLORREF previous = m_pDC->SetTextColor(m_nTextColour);
        font->DrawGuchLabel(x, y, m_sName, small);
        m_pDC->SetTextColor(previous);
        return;
    }
    // The height follows the diagram, with a font height of 13 as the reference: 13 or -13 at
    // spacing 14.4 gives 38. Dividing by 13.0 keeps the fraction.
    const int height = static_cast<int>(std::fabs(m_Font.lfHeight / 13.0) * 266 * StringSpacing() / 100);
    CEFontStack fonts(m_pDC, height, m_Font, kAlignBaseCentre, m_nTextColour);
    if (fonts.IsSelected())
        m_pDC->TextOut(x, y, m_sName);
}

} // namespace nv
