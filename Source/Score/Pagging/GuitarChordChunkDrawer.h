// Draws a guitar chord symbol: its name and, below it, a fret diagram (nut, fret lines, strings, an X over
// muted strings, a circle over open ones, dots on fretted strings, barre arcs and the first-fret label).
// Made on the stack for one paint; the score sets the units mode 1 (lengths in points at the zoom).
//
// CEFontStack is a scoped text-font selection: it selects a font made from a description, with transparent
// background, a text colour and an alignment, and restores all of them when it goes.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CBrevinFont;
class CDC;
struct CGuitarChunkData;

class CEFontStack {
public:
    CEFontStack(CDC* dc, int height, tagLOGFONTA font, int align, unsigned colour);
    ~CEFontStack();
    CEFontStack(const CEFontStack&) = delete;
    CEFontStack& operator=(const CEFontStack&) = delete;

    // Whether the font was made and selected (the text state is set only when a font was selected before).
    bool IsSelected() const { return m_bSelected; }
    static bool SSCreateFont(CFont& font, int height, tagLOGFONTA description, CDC* dc);

private:
    CDC* m_pDC;
    CFont m_Font;
    CFont* m_pPrevFont = nullptr;
    bool m_bCreated = false;
    bool m_bSelected = false;
    bool m_bStateSet = false;
    COLORREF m_nPrevColour = 0;
    int m_nPrevBkMode = 0;
    unsigned m_nPrevAlign = 0;
};

class CGuitarChordChunkDrawer {
public:
    CGuitarChordChunkDrawer(CGuitarChunkData* data, CString name, tagLOGFONTA font, unsigned nameColour);
    virtual ~CGuitarChordChunkDrawer() = default;

    // 0: lengths scaled by scale / 100; 1: by scale x 72 / 2.54 / 100; anything else makes them 0.
    int m_nUnitsMode = 0;

    // (x, y): the diagram's horizontal centre and the y of its lowest line. what: 0 diagram and small name,
    // 1 diagram only, 2 name only; anything else draws nothing. stringXs and lineYs, when given, receive the x
    // of each string and the y of each line and must hold 16 entries.
    void Draw(CDC* dc, CBrevinFont* font, int x, int y, int size, double scale, int* stringXs, int* lineYs,
              unsigned gridColour, unsigned markColour, unsigned flags, int what);
    void DrawMid(CDC* dc, CBrevinFont* font, int x, int y, int size, double scale, int* stringXs, int* lineYs,
                 unsigned gridColour, unsigned markColour, unsigned flags);
    void DrawMidY(CDC* dc, CBrevinFont* font, int x, int y, int size, double scale, int* stringXs, int* lineYs,
                  unsigned gridColour, unsigned markColour, unsigned flags);

    void DrawGuitarChordGrid(int* stringXs, int* lineYs);
    void DrawGuchX(int string);
    void DrawGuchO(int string);
    void DrawGuchOFilled(int string, int fret);
    void DrawArc(int firstString, int lastString, int fret);
    void DrawFretShift();
    void DrawChordName(CBrevinFont* font, int placement, bool small);

    int Scale(double v) const;
    int Scale_ceil(double v) const;
    // A line in the grid colour on the context of the last Draw, or a filled rectangle width wide (to the
    // right, or down, for a positive width) when |width| > 1; nothing before a Draw.
    void DrawVertLine(int x, int y1, int y2, int width);
    void DrawHorzLine(int x1, int y, int x2, int width);
    // The drawer measures no glyphs of its own: 0, and rect is left as it is.
    int E_GetGlyphRect(unsigned glyph, CRect& rect) const;

    int GetX0() const { return m_nX0; }
    int GetY0() const { return m_nY0; }

private:
    double Factor() const;
    double StringSpacing() const { return Factor() * (14.4 * m_nSize / 100); }
    double FretSpacing() const { return Factor() * (16.0 * m_nSize / 100); }
    int Sx() const { return static_cast<int>(StringSpacing()); }
    int Sy() const { return static_cast<int>(FretSpacing()); }
    int Ceil(double v) const;
    // The strings and lines drawn: the diagram's, the strings no more than there are shape words.
    int Strings() const;
    int Lines() const;

    CGuitarChunkData* m_pData;
    CString m_sName;
    tagLOGFONTA m_Font;
    unsigned m_nNameColour;
    CDC* m_pDC = nullptr;
    double m_dScale = 100;
    int m_nSize = 100;
    int m_nX0 = 0;
    int m_nY0 = 0;
    unsigned m_nGridColour = 0;
    unsigned m_nMarkColour = 0;
    unsigned m_nTextColour = 0;
};

} // namespace nv
