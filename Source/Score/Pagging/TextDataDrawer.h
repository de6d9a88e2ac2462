// Draws and measures a block of styled text in the font of its text style scaled to the zoom, one line below
// the other (no line breaking), with the frame of rehearsal-mark styles; and answers the caret and selection
// geometry of the block. Made on the stack for one drawing or measuring.
//
// Text styles store negative (character) heights; the drawer keeps the scaled height h negative and uses |h| as
// the line height.
#pragma once

#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"

namespace nv {

class CDC;
class CETextStyleMgr;
class CTextData;

class CTextDataDrawer {
public:
    // The style's font with its height scaled to (int)(height x 127 x zoom x 0.75 / 100).
    CTextDataDrawer(CDC* dc, CTextData* text, CETextStyleMgr* styles, double zoom, bool centred);
    virtual int GetXCarretPos(int line, int column);
    virtual ~CTextDataDrawer();
    virtual void DrawTextLine(int line, int x, int y);
    // Line = y / line height; the column of the character under x, -1 when x <= 0, the line's length beyond it.
    virtual void GetCarretPosForPoint(int x, int y, int& column, int& line);

    // The block hangs down from y: line i's bottom is (i + 1) line heights below it.
    void Draw(int x, int y);
    // Nested selection of the drawer's font; the outermost end selects the previous font again.
    void BeginFontUsage();
    void EndFontUsage();

    int GetLineWidthFast(int line);
    int GetLineWidth(int line);
    int GetTextWidthFast();
    int GetTextWidth();
    int GetTextHeight() const;
    unsigned GetAttributes() const;
    void DrawCarret(int x, int y, int column, int line, bool visible);
    void DrawSelection(CDC* dc, int x, int y, int startColumn, int startLine, int endColumn, int endLine);
    void CreateWidths();

    int GetLineHeight() const { return m_Font.lfHeight < 0 ? -m_Font.lfHeight : m_Font.lfHeight; }
    const tagLOGFONTA& GetLogFont() const { return m_Font; }

private:
    int LineCount() const;
    // The UTF-8 text of a line (the last line beyond the end).
    std::string LineText(int line) const;
    int LineLength(int line) const;
    int StyleIndex() const;
    void DrawFrame(int x, int y);
    void LineRect(CDC* dc, int x, int y, int line, int from, int to);

    CTextData* m_pText;
    CETextStyleMgr* m_pStyles;
    CDC* m_pDC;
    tagLOGFONTA m_Font;
    double m_dZoom;
    bool m_bCentred;
    int m_anWidths[256] = {};
    ABC m_aABC[256] = {};
    bool m_bWidths = false;
    CFont m_CFont;
    CFont* m_pPrevFont = nullptr;
    int m_nUsage = 0;
};

} // namespace nv
