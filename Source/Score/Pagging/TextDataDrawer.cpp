/*
 * Draws and measures a text block with one font, which the constructor builds from the style and
 * the zoom. Each measuring call selects that font for itself through a usage count, so it works
 * alone as well as inside Draw. Caret, selection and hit testing all take their x from the virtual
 * GetXCarretPos, so an override moves the three together. The scaled height h is negative, which
 * is why subtracting multiples of it leads down the block.
 */
#include "Source/Score/Pagging/TextDataDrawer.h"

#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Mac/MacMFC/GDI/CBrush.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/TextData.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace nv {

namespace {
// GDI alignment bits: bottom is 8, horizontal centre 6 and left 0, hence 14 = 8 | 6.
constexpr unsigned kAlignBottomCentre = 14;
constexpr unsigned kAlignBottomLeft = 8;
} // namespace

CTextDataDrawer::CTextDataDrawer(CDC* dc, CTextData* text, CETextStyleMgr* styles, double zoom, bool centred)
    : m_pText(text), m_pStyles(styles), m_pDC(dc), m_dZoom(zoom), m_bCentred(centred) {
    // Without any style the record stays all zero, so the height is 0 and the face name empty.
    std::memset(&m_Font, 0, sizeof(m_Font));
    if (m_pStyles && m_pStyles->GetSize() > 0) {
        const tagETextStyle& style = m_pStyles->GetAt(StyleIndex());
        // A style's font fields, from the height to the face name, are a font record's in the same order.
        static_assert(offsetof(tagETextStyle, lfFaceName) - offsetof(tagETextStyle, lfHeight) ==
                          offsetof(tagLOGFONTA, lfFaceName) &&
                      sizeof style.lfFaceName == sizeof m_Font.lfFaceName);
        // Copies a whole font record starting at the height field, across the members that follow
        // it; both structures must keep the same field order.
        std::memcpy(&m_Font, &style.lfHeight, sizeof m_Font);
        m_Font.lfFaceName[sizeof(m_Font.lfFaceName) - 1] = 0;
    }
    // The cast cuts towards zero and keeps the sign: height -20 at zoom 1 gives -19.05, so -19. A
    // tiny zoom can give 0.
    m_Font.lfHeight = static_cast<int>(m_Font.lfHeight * 127 * m_dZoom * 0.75 / 100);
    m_CFont.CreateFontIndirect(&m_Font);
}

CTextDataDrawer::~CTextDataDrawer() {
    // A usage still open is closed here, because m_CFont is destroyed after this body and must not
    // be selected in the device context by then.
    if (m_nUsage > 0 && m_pDC)
        m_pDC->SelectObject(m_pPrevFont);
}

// A style number out of range falls back to 0. That index is valid only if the manager has a
// style, so callers check GetSize first.
int CTextDataDrawer::StyleIndex() const {
    const int style = m_pText ? m_pText->GetStyle() : 0;
    return m_pStyles && style >= 0 && style < m_pStyles->GetSize() ? style : 0;
}

int CTextDataDrawer::LineCount() const {
    return m_pText ? m_pText->GetLineCount() : 0;
}

std::string CTextDataDrawer::LineText(int line) const {
    return m_pText ? Utf32ToUtf8(m_pText->GetLine(line)) : std::string();
}

int CTextDataDrawer::LineLength(int line) const {
    return m_pText ? static_cast<int>(m_pText->GetLine(line).size()) : 0;
}

void CTextDataDrawer::BeginFontUsage() {
    // Only the outermost call stores the previous font; a nested one would store the drawer's own
    // font and lose the caller's.
    if (m_nUsage++ == 0 && m_pDC)
        m_pPrevFont = m_pDC->SelectObject(&m_CFont);
}

void CTextDataDrawer::EndFontUsage() {
    if (m_nUsage <= 0)
        return;
    if (--m_nUsage == 0 && m_pDC)
        m_pDC->SelectObject(m_pPrevFont);
}

void CTextDataDrawer::DrawTextLine(int line, int x, int y) {
    if (!m_pDC)
        return;
    const std::string text = LineText(line);
    m_pDC->TextOut(x, y, text.data(), static_cast<int>(text.size()));
}

void CTextDataDrawer::Draw(int x, int y) {
    if (!m_pDC)
        return;
    BeginFontUsage();
    // Alignment and background mode stay set in the device context after Draw; only the font is
    // put back.
    m_pDC->SetTextAlign(m_bCentred ? kAlignBottomCentre : kAlignBottomLeft);
    m_pDC->SetBkMode(1);
    const int h = m_Font.lfHeight;
    // With y = 100 and h = -19 the line bottoms are at 119 and 138.
    for (int i = 0; i < LineCount(); ++i)
        DrawTextLine(i, x, y - (i + 1) * h);
    if (GetAttributes() & 1)
        DrawFrame(x, y);
    EndFontUsage();
}

void CTextDataDrawer::DrawFrame(int x, int y) {
    int w = 0;
    for (int i = 0; i < LineCount(); ++i)
        w = std::max(w, GetLineWidthFast(i));
    // The padding grows with the zoom: at zoom 1 it is 6 units, and the ellipse gets 3 more on the
    // left and right.
    const int e = static_cast<int>(m_dZoom * 6);
    const int bottom = y + e + LineCount() * GetLineHeight();
    CPen pen(PS_SOLID, static_cast<int>(m_dZoom * 2), 0);
    CBrush empty; // a brush never created fills nothing
    CPen* oldPen = m_pDC->SelectObject(&pen);
    CBrush* oldBrush = m_pDC->SelectObject(&empty);
    if (GetAttributes() & 6)
        m_pDC->Rectangle(x - e, y - e, x + w + e, bottom);
    else
        m_pDC->Ellipse(x - e - e / 2, y - e, x + w + e + e / 2, bottom);
    // Pen and brush are locals, so the old objects must be selected again before these two go out
    // of scope.
    m_pDC->SelectObject(oldBrush);
    m_pDC->SelectObject(oldPen);
}

int CTextDataDrawer::GetLineWidthFast(int line) {
    if (!m_pDC)
        return 0;
    BeginFontUsage();
    const std::string text = LineText(line);
    const int w = m_pDC->GetTextExtent(text.data(), static_cast<int>(text.size())).cx;
    EndFontUsage();
    return w;
}

int CTextDataDrawer::GetXCarretPos(int line, int column) {
    if (!m_pDC || !m_pText)
        return 0;
    std::u32string text = m_pText->GetLine(line);
    // Cutting happens on whole code points before the conversion, so no UTF-8 sequence is split. A
    // negative column or one past the end measures the whole line.
    if (column >= 0 && column < static_cast<int>(text.size()))
        text.resize(static_cast<size_t>(column));
    const std::string utf8 = Utf32ToUtf8(text);
    BeginFontUsage();
    const int w = m_pDC->GetTextExtent(utf8.data(), static_cast<int>(utf8.size())).cx;
    EndFontUsage();
    return w;
}

int CTextDataDrawer::GetLineWidth(int line) {
    return GetXCarretPos(line, LineLength(line));
}

int CTextDataDrawer::GetTextWidthFast() {
    int w = 0;
    for (int i = 0; i < LineCount(); ++i)
        w = std::max(w, GetLineWidthFast(i));
    return w;
}

// Unlike the fast form, this goes through GetXCarretPos and so follows an override of it.
int CTextDataDrawer::GetTextWidth() {
    int w = 0;
    for (int i = 0; i < LineCount(); ++i)
        w = std::max(w, GetXCarretPos(i, LineLength(i)));
    return w;
}

int CTextDataDrawer::GetTextHeight() const {
    return LineCount() * GetLineHeight();
}

unsigned CTextDataDrawer::GetAttributes() const {
    return m_pStyles && m_pStyles->GetSize() > 0 ? m_pStyles->GetAt(StyleIndex()).attributes : 0;
}

void CTextDataDrawer::GetCarretPosForPoint(int x, int y, int& column, int& line) {
    // A line height that scales to 0 (a tiny zoom, a style of height 0 from a file) counts as one unit.
    line = y / std::max(1, GetLineHeight());
    column = -1;
    // The line is already set here, so a point left of the text still gets a valid line answer
    // with column -1.
    if (x <= 0)
        return;
    const int length = LineLength(line);
    // With caret positions 0, 10, 20 and 30, x = 15 gives column 1, x = 10 still gives column 0,
    // and x = 50 gives 3, the length.
    while (column < length && GetXCarretPos(line, column + 1) < x)
        ++column;
}

void CTextDataDrawer::LineRect(CDC* dc, int x, int y, int line, int from, int to) {
    const int h = m_Font.lfHeight;
    const int top = y - (line + 1) * h - h / 10;
    dc->Rectangle(x + GetXCarretPos(line, from) - 1, top, x + GetXCarretPos(line, to) - 1, top + h + h / 5);
}

void CTextDataDrawer::DrawCarret(int x, int y, int column, int line, bool visible) {
    if (!m_pDC)
        return;
    // The XOR mode the caret asks for is not available: it draws plainly in its colour.
    const int rop = m_pDC->SetROP2(7);
    const COLORREF colour = visible ? 0 : 0xFFFFFFFF;
    CPen pen(PS_SOLID, 0, colour);
    CBrush brush(colour);
    CPen* oldPen = m_pDC->SelectObject(&pen);
    CBrush* oldBrush = m_pDC->SelectObject(&brush);
    const int h = m_Font.lfHeight;
    const int cx = x + GetXCarretPos(line, column) - 1;
    // The same vertical extent as in LineRect, so caret and selection match in height.
    const int y1 = y - (line + 1) * h - h / 10;
    const int y2 = y1 + h + h / 5;
    for (int dx = 0; dx < 2; ++dx) {
        m_pDC->MoveTo(cx + dx, y1);
        m_pDC->LineTo(cx + dx, y2);
    }
    m_pDC->SelectObject(oldBrush);
    m_pDC->SelectObject(oldPen);
    m_pDC->SetROP2(rop);
}

void CTextDataDrawer::DrawSelection(CDC* dc, int x, int y, int startColumn, int startLine, int endColumn, int endLine) {
    if (!dc)
        return;
    if (startLine == endLine) {
        LineRect(dc, x, y, startLine, startColumn, endColumn);
        return;
    }
    for (int i = startLine; i <= endLine; ++i) {
        const int from = i == startLine ? startColumn : 0;
        // INT_MAX lies past any line's end, which GetXCarretPos takes as the whole line.
        const int to = i == endLine ? endColumn : INT_MAX;
        LineRect(dc, x, y, i, from, to);
    }
}

void CTextDataDrawer::CreateWidths() {
    if (!m_pDC)
        return;
    BeginFontUsage();
    if (m_pDC->GetCharABCWidths(0, 255, m_aABC)) {
        // The advance is A + B + C. A and C can be negative while B is unsigned, so the cast keeps
        // the sum signed: -1 + 8 + 1 = 8.
        for (int i = 0; i < 256; ++i)
            m_anWidths[i] = m_aABC[i].abcA + static_cast<int>(m_aABC[i].abcB) + m_aABC[i].abcC;
    }
    EndFontUsage();
    m_bWidths = true;
}

} // namespace nv
