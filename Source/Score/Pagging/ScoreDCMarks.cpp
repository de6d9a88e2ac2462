// The marks that span a stretch of music (words with extensions, ottava, trill, hairpin, pedal, glissando,
// tuplet, slur and tie), the marks at one point, the page and its texts, lyrics and the editing aids.
#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Score/ETextStyleMgr.h"
#include "Source/Score/Pagging/ArcDrawer.h"
#include "Source/Score/Pagging/EditShapePoint.h"
#include "Source/Score/Pagging/GuitarChordChunkDrawer.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/TextDataDrawer.h"
#include "Source/Score/TextData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace nv {

namespace {

// The hook of an extension points toward the middle of the staff.
int HookFor(int positionEx) {
    // The threshold itself counts as low: 0x8800400 gives 0x8800500, while 0x8800401 gives
    // 0x8800301. DrawTuplet compares against the same value but treats equality as high.
    return positionEx <= 0x8800400 ? positionEx + 256 : positionEx - 256;
}

// The bytes are read as UTF-8. The length is passed explicitly, so the conversion doesn't depend
// on a terminating zero.
std::u32string ToUtf32(const CString& text) {
    return Utf8ToUtf32(std::string(static_cast<const char*>(text), static_cast<size_t>(text.GetLength())));
}

} // namespace

// Keeps the colour and style of the selected pen and changes just its width. With no context or no
// current pen, the zeroed LOGPEN yields colour 0 and style 0, which is PS_SOLID. The pen is
// pushed, so the caller has to pair this with RestorePen(1).
void CScoreDC::PushPenLike(int width) {
    LOGPEN lp{};
    if (CPen* current = m_pDC ? m_pDC->GetCurrentPen() : nullptr)
        current->GetLogPen(&lp);
    SetPen(lp.lopnColor, width, static_cast<int>(lp.lopnStyle));
}

// ---- Spanning marks

void CScoreDC::DrawDashes(int start, int partLeft, int partRight, int end, int positionEx, int hookEx, int textWidth) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int y1 = GetScaledPosForPitchEx(positionEx), y2 = GetScaledPosForPitchEx(hookEx);
    const int t = std::abs(y2 - y1);
    // Widening by t on both sides covers the hook whichever way it points. With the line at 100
    // and the hook at 90, the clip runs from 89 to 101; with the hook at 110 it runs from 89 to
    // 121.
    ClipTo(X(partLeft), y1 - t - 1, X(partRight) + 1, y2 + t + 1);
    LOGPEN lp{};
    if (CPen* current = m_pDC->GetCurrentPen())
        current->GetLogPen(&lp);
    CPen dashed(PS_DASH, lp.lopnWidth.x, lp.lopnColor);
    // Dashes measured against the staff, not in pixels: at every zoom and on paper the line looks as the window
    // shows it at 100 % (a pixel pattern turns dotted at a printer's resolution).
    const int d = std::max(1, RowD());
    dashed.SetDashLengths(3.0 * d, d);
    // The hook gets a solid pen of its own, since a stroke this short could fall into a gap of the
    // dash pattern.
    CPen solid(PS_SOLID, lp.lopnWidth.x, lp.lopnColor);
    CPen* previous = m_pDC->SelectObject(&dashed);
    // The label width counts from the true start of the span, so on a later piece the gap for the
    // label lies left of the clip. If the label is as wide as the span or wider, neither the line
    // nor the hook is drawn.
    const int from = textWidth + X(start), to = X(end);
    if (from < to) {
        m_pDC->MoveTo(from, y1);
        m_pDC->LineTo(to, y1);
        m_pDC->SelectObject(&solid);
        m_pDC->MoveTo(to, y1);
        m_pDC->LineTo(to, y2);
    }
    // Both pens are locals, so the earlier one must be selected again before they are destroyed;
    // otherwise the context would keep a pen that no longer exists.
    m_pDC->SelectObject(previous);
    // A null region removes clipping altogether and doesn't bring back an earlier clip. A caller
    // with a clip of its own must set it again after this call.
    m_pDC->SelectClipRgn(nullptr);
}

// The shape the text spans share (crescendo and accelerando, with their glyphs or the user's own words): a dashed
// extension, dimmed when hidden, after a label `labelSpaces` line distances wide, and the label on the first piece.
template <class DrawLabel>
void CScoreDC::DrawLabelledSpan(int positionEx, unsigned flags, bool showExtension, int start, int partLeft,
                                int partRight, int end, int labelSpaces, DrawLabel drawLabel) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    UseRow(d);
    if (showExtension) {
        SetDefaultColor(flags | kDrawHidden, -1, 0);
        // The label width is measured in line distances of the current row: 10 spaces at a
        // distance of 8 pixels leave 80 pixels before the dashes begin.
        DrawDashes(start, partLeft, partRight, end, positionEx, HookFor(positionEx), labelSpaces * d);
        RestoreColor(1);
    }
    // A piece whose left edge is not the start of the span is a continuation and gets no label.
    // The label comes after RestoreColor, so the colour pushed for the extension doesn't reach it.
    if (start == partLeft)
        drawLabel(GetScaledPosForPitchEx(positionEx));
}

// x places the label and start places the extension, so the two can differ. The symbol call
// expects true for a crescendo, hence the negated flag.
void CScoreDC::DrawCresc(int x, int positionEx, bool decrescendo, unsigned flags, bool showExtension, int start,
                         int partLeft, int partRight, int end) {
    DrawLabelledSpan(positionEx, flags, showExtension, start, partLeft, partRight, end, 10,
                     [&](int y) { DrawCrescendoSymbol(X(x), y, !decrescendo); });
}

// Reserves one line distance per byte of the text as an estimate of its width, without measuring
// it: "dolce" leaves five.
void CScoreDC::DrawCrescUncommon(int x, int positionEx, const CString& text, unsigned flags, bool showExtension,
                                 int start, int partLeft, int partRight, int end) {
    DrawLabelledSpan(positionEx, flags, showExtension, start, partLeft, partRight, end, text.GetLength(),
                     [&](int y) { CBrevinFont::DrawDynaSymbolUncommon(X(x), y, text); });
}

void CScoreDC::DrawAccelerando(int x, int positionEx, LongChunkSubType kind, unsigned flags, bool showExtension,
                               int start, int partLeft, int partRight, int end) {
    DrawLabelledSpan(positionEx, flags, showExtension, start, partLeft, partRight, end, 5,
                     [&](int y) { DrawAccelerandoSymbol(X(x), y, kind); });
}

void CScoreDC::DrawAccelerandoUncommon(int x, int positionEx, const CString& text, unsigned flags, bool showExtension,
                                       int start, int partLeft, int partRight, int end) {
    DrawLabelledSpan(positionEx, flags, showExtension, start, partLeft, partRight, end, text.GetLength(),
                     [&](int y) { CBrevinFont::DrawTempoSymbolUncommon(X(x), y, text); });
}

void CScoreDC::DrawAll8(bool drawSign, int start, int partLeft, int partRight, int end, bool below, int positionEx) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    UseRow(d);
    if (drawSign)
        DrawAll8Symbol(X(start), GetScaledPosForPitchEx(positionEx), !below);
    // Three and a half line distances are kept free for the sign, in integer arithmetic: a
    // distance of 9 gives 31 pixels. The gap is the same on pieces where the sign itself isn't
    // drawn, because it counts from start.
    DrawDashes(start, partLeft, partRight, end, positionEx, HookFor(positionEx), 7 * d / 2);
}

void CScoreDC::DrawTrill(bool drawSign, int x, int partLeft, int partRight, int end, int positionEx,
                         unsigned char accidental) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    UseRow(d);
    const int X0 = X(x), y = GetScaledPosForPitchEx(positionEx);
    if (drawSign)
        DrawTrillSymbol(X0, y, accidental);
    // The wave starts two line distances after x even without the sign, so each piece of a broken
    // trill computes the same wave and the clip picks its part. The early return comes before
    // ClipTo, so no clip is left behind.
    const int waveStart = X0 + 2 * d, waveEnd = X(end);
    if (waveStart >= waveEnd)
        return;
    ClipTo(X(partLeft), y - d, X(partRight), y + d);
    DrawTrillWave(waveStart, y, waveEnd - waveStart);
    m_pDC->SelectClipRgn(nullptr);
}

// Draws both arms in one stroke, from one open end through the point to the other open end. The
// span is laid out in full and the clip keeps the piece between partLeft and partRight.
void CScoreDC::DrawHarpin(int start, int partLeft, int partRight, int end, bool crescendo, int edgeEx1, int edgeEx2) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int y1 = GetScaledPosForPitchEx(edgeEx1), y2 = GetScaledPosForPitchEx(edgeEx2);
    const int th = std::max(1, ThinWeight());
    ClipTo(X(partLeft), std::min(y1, y2) - th - 1, X(partRight), std::max(y1, y2) + th + 1);
    PushPenLike(th);
    const int m = (y1 + y2) / 2;
    const int open = crescendo ? X(end) : X(start), point = crescendo ? X(start) : X(end);
    // The first arm mirrors y1 about the middle and doesn't use y2 directly, which keeps both arms
    // equally steep after rounding. With y1 = 10 and y2 = 21, m is 15 and the mirrored end is 20,
    // five pixels from the middle on each side.
    m_pDC->MoveTo(open, 2 * m - y1);
    m_pDC->LineTo(point, m);
    m_pDC->LineTo(open, y1);
    RestorePen(1);
    m_pDC->SelectClipRgn(nullptr);
}

// Traces an N in one stroke with the pen already selected: up at x1, diagonally down to x2, and up
// again. The minimum and maximum in the clip make it independent of which edge has the larger y.
void CScoreDC::DrawLongPedalN(int x1, int partLeft, int partRight, int x2, int topEx, int bottomEx) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int yt = GetScaledPosForPitchEx(topEx), yb = GetScaledPosForPitchEx(bottomEx);
    ClipTo(X(partLeft) - 1, std::min(yt, yb) - 1, X(partRight) + 1, std::max(yt, yb) + 1);
    m_pDC->MoveTo(X(x1), yb);
    m_pDC->LineTo(X(x1), yt);
    m_pDC->LineTo(X(x2), yb);
    m_pDC->LineTo(X(x2), yt);
    m_pDC->SelectClipRgn(nullptr);
}

// Draws a hook, the line and a closing hook, with a notch at each pedal change. The entries of
// changes are offsets from partLeft, not positions like x1 and x2, and must ascend, or the pen
// would run back over the line.
void CScoreDC::DrawLongPedalMultiV(int x1, int partLeft, int partRight, int x2, int lineEx, int hookEx,
                                   std::vector<int>& changes) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    const int yl = GetScaledPosForPitchEx(lineEx), yh = GetScaledPosForPitchEx(hookEx);
    ClipTo(X(partLeft) - 1, std::min(yl, yh) - 1, X(partRight) + 1, std::max(yl, yh) + 1);
    m_pDC->MoveTo(X(x1), yh);
    m_pDC->LineTo(X(x1), yl);
    for (int c : changes) {
        // Each notch is one line distance wide on either side and reaches halfway to the hook.
        // With the line at 100, the hook at 80, d = 8 and xc = 50, it passes through (42,100),
        // (50,90) and (58,100).
        const int xc = X(partLeft + c);
        m_pDC->LineTo(xc - d, yl);
        m_pDC->LineTo(xc, (yl + yh) / 2);
        m_pDC->LineTo(xc + d, yl);
    }
    m_pDC->LineTo(X(x2), yl);
    m_pDC->LineTo(X(x2), yh);
    m_pDC->SelectClipRgn(nullptr);
}

void CScoreDC::DrawGlissando(int x1, int positionEx1, int x2, int positionEx2, int partLeft, int partRight) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int y1 = GetScaledPosForPitchEx(positionEx1), y2 = GetScaledPosForPitchEx(positionEx2);
    ClipTo(X(partLeft), std::min(y1, y2) - 10, X(partRight), std::max(y1, y2) + 10);
    // The line takes the text colour, so a colour chosen for text applies to the glissando too,
    // and its width follows the zoom.
    SetPen(m_pDC->GetTextColor(), Zoomed(2), PS_SOLID);
    m_pDC->MoveTo(X(x1), y1);
    m_pDC->LineTo(X(x2), y2);
    RestorePen(1);
    m_pDC->SelectClipRgn(nullptr);
}

// x1 and x2 are the ends of the whole tuplet, partLeft and partRight those of the piece being
// drawn. Styles 0 and 1 give the same bracket, style 2 an arc, and other values leave the number
// standing alone.
void CScoreDC::DrawTuplet(int x1, int positionEx1, int partLeft, int partRight, int x2, int positionEx2,
                          const std::string& number, int style, bool small, bool inside) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int d = RowD();
    const int y1 = GetScaledPosForPitchEx(positionEx1), y2 = GetScaledPosForPitchEx(positionEx2);
    // The hook length is the pixel distance that 512 position units span on this staff, so it
    // scales with the row. Small tuplets get half of it.
    int u = y1 - GetScaledPosForPitchEx(positionEx1 + 512);
    if (small)
        u /= 2;
    // The bracket and its number lie within a few line distances of the two ends.
    ClipTo(X(partLeft), std::min(y1, y2) - 8 * d - 2 * std::abs(u), X(partRight) + 1,
           std::max(y1, y2) + 8 * d + 2 * std::abs(u));
    const int H = X(x1), I = X(x2);
    const bool low = positionEx1 < 0x8800400;
    // The hooks point toward the staff: upward, with a negative offset, from a bracket below the
    // middle, and downward from one above it.
    const int J = low ? -u : u;
    if (style == 0 || style == 1) {
        const int k = Zoomed(45);
        // The bracket is a closed outline, not a stroked line: the first four points follow the
        // outer edge from hook to hook, the last four return k pixels inside it. The bar gets its
        // thickness downward in both positions.
        const POINT pts[8] = {{H, y1 + J},     {H, y1},         {I, y2},         {I, y2 + J},
                              {I - k, y2 + J}, {I - k, y2 + k}, {H + k, y1 + k}, {H + k, y1 + J}};
        m_pDC->Polygon(pts, 8);
    } else if (style == 2) {
        // The inner two points sit a quarter of the width in from each end and one line distance
        // away from the staff, so the arc bulges outward. Its thickness is 1 pixel below a
        // distance of 10, then a fifth of it: 12 gives 2.
        const int q = (I - H) / 4, M = low ? d : -d;
        CPoint pts[4] = {CPoint(H, y1), CPoint(H + q, y1 + M), CPoint(I - q, y2 + M), CPoint(I, y2)};
        CArcDrawer::Draw(m_pDC, pts, d < 10 ? 1 : d / 5, true);
    }
    UseRow(small ? d / 2 : d);
    const int nx = (H + I) / 2, my = (y1 + y2) / 2;
    const bool arc = style == 2;
    const char* text = number.c_str();
    // The side of the number depends on both flags: it goes above the middle for a low bracket
    // with the number inside or a high one with it outside, and below in the other two cases. An
    // arc needs a full line distance where a bracket needs half, except in the low inside case.
    if (low && inside)
        DrawCenteredText(nx, my - d / 2, 8, text);
    else if (!low && inside)
        DrawTopCenteredText(nx, arc ? my + d : my + d / 2, 8, text);
    else if (!low)
        DrawCenteredText(nx, arc ? my - d : my - d / 2, 8, text);
    else
        DrawTopCenteredText(nx, arc ? my + d : my + d / 2, 8, text);
    // The clip is lifted after the number is drawn, so a tuplet split over two systems shows its
    // number just where the middle of the whole span falls inside the piece.
    m_pDC->SelectClipRgn(nullptr);
}

// Expects exactly four points whose x is a score position and whose y is a staff position, not a
// pixel. They are converted into a local array, so the caller's points stay unchanged.
void CScoreDC::DrawArc(CPoint* points, int clipLeft, int clipRight) {
    if (!m_pDC || !points || !GetCurrentStaffInfo())
        return;
    CPoint device[4];
    int top = 0, bottom = 0;
    for (int i = 0; i < 4; ++i) {
        device[i] = CPoint(X(points[i].x), GetScaledPosForPitchEx(points[i].y));
        // The first point sets both bounds and the others widen them; starting from the initial
        // zeros would stretch the clip to the top of the page.
        top = i == 0 ? device[i].y : std::min(top, device[i].y);
        bottom = i == 0 ? device[i].y : std::max(bottom, device[i].y);
    }
    const int d = RowD();
    ClipTo(X(clipLeft), top - 5, X(clipRight), std::max(0, bottom + 5));
    // Thickness is 1 pixel for line distances below 12, then a sixth of the distance: 18 gives 3.
    CArcDrawer::Draw(m_pDC, device, d < 12 ? 1 : d / 6, true);
    m_pDC->SelectClipRgn(nullptr);
}

// ---- Point marks

void CScoreDC::DrawDynaSymbol(int x, int positionEx, int index) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    // The qualifier is essential. This class has a method with the same name and parameters, so
    // the bare call would come back here and recurse without end, converting pixels as if they
    // were score positions. The same holds for the other marks below that name CBrevinFont.
    CBrevinFont::DrawDynaSymbol(X(x), GetScaledPosForPitchEx(positionEx), index);
}

void CScoreDC::DrawDynaSymbolUncommon(int x, int positionEx, const CString& text) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    CBrevinFont::DrawDynaSymbolUncommon(X(x), GetScaledPosForPitchEx(positionEx), text);
}

void CScoreDC::DrawTempoSymbol(int x, int positionEx, int index) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    CBrevinFont::DrawTempoSymbol(X(x), GetScaledPosForPitchEx(positionEx), index);
}

void CScoreDC::DrawTempoSymbolUncommon(int x, int positionEx, const CString& text) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    CBrevinFont::DrawTempoSymbolUncommon(X(x), GetScaledPosForPitchEx(positionEx), text);
}

void CScoreDC::DrawExpressionSymbol(int x, int positionEx, const CString& text) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    DrawExpression(X(x), GetScaledPosForPitchEx(positionEx), text);
}

void CScoreDC::DrawBreathSymbol(int x, int positionEx) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    CBrevinFont::DrawBreathSymbol(X(x), GetScaledPosForPitchEx(positionEx));
}

void CScoreDC::DrawPedalSymbol(int x, int positionEx, int kind) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    CBrevinFont::DrawPedalSymbol(X(x), GetScaledPosForPitchEx(positionEx), kind);
}

void CScoreDC::DrawProgramChangeSign(int x, int positionEx) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    // The last argument is true from 0x8800400 upward, so a sign exactly on that position counts
    // as high.
    CBrevinFont::DrawProgramChangeSign(X(x), GetScaledPosForPitchEx(positionEx), positionEx > 0x88003FF);
}

void CScoreDC::DrawText(int x, int positionEx, const CString& text) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    DrawCenteredText(X(x), GetScaledPosForPitchEx(positionEx), 4, text);
}

void CScoreDC::DrawTempoMark(int x, int positionEx, ENF_DURATION duration, int value, int extra) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    // Tempo marks are set at three quarters of the staff size, rounded down: a line distance of 9
    // gives 6.
    UseRow(3 * RowD() / 4);
    CBrevinFont::DrawTempoMark(X(x), GetScaledPosForPitchEx(positionEx), duration, value, extra);
}

void CScoreDC::DrawTempoRubato(int x, int positionEx, int rate) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    UseRow(3 * RowD() / 4);
    char text[32];
    // The three escaped bytes are the UTF-8 form of the per mille sign, so a rate of 50 reads
    // "R=50‰". The longest int still fits the buffer.
    std::snprintf(text, sizeof(text), "R=%i\xE2\x80\xB0", rate);
    DrawCenteredText(X(x), GetScaledPosForPitchEx(positionEx), 2, text);
}

void CScoreDC::DrawGuitarChord(int x, int positionEx, int size, CGuitarChordChunkDrawer* drawer, unsigned flags,
                               unsigned extra) {
    if (!m_pDC || !drawer || !GetCurrentStaffInfo())
        return;
    UseRow(RowD());
    // The colour is handed to the drawer directly and not pushed on this context, so nothing has
    // to be restored afterwards.
    const COLORREF c = GetDefaultColor(-1, flags, 0);
    drawer->Draw(m_pDC, this, X(x), GetScaledPosForPitchEx(positionEx), size, m_dZoom, nullptr, nullptr, c, c, flags,
                 static_cast<int>(extra));
}

void CScoreDC::DrawTextData(int x, int positionEx, CTextData* text) {
    if (!m_pDC || !text || !GetCurrentStaffInfo())
        return;
    // Free text is scaled by the zoom and its own styles, not by UseRow, so a smaller staff
    // doesn't shrink it.
    CTextDataDrawer drawer(m_pDC, text, m_pTextStyles, m_dZoom, false);
    drawer.Draw(X(x), GetScaledPosForPitchEx(positionEx));
}

// ---- Pages

const tagETextStyle* CScoreDC::TextStyleOrFirst(int index) const {
    // Returns null when there are no styles at all, which callers must handle. An index past the
    // end falls back to the first style; a negative one isn't caught, so callers pass indices from
    // 0 up.
    if (!m_pTextStyles || m_pTextStyles->GetSize() == 0)
        return nullptr;
    return &m_pTextStyles->GetAt(index < m_pTextStyles->GetSize() ? index : 0);
}

// A page that isn't in the map selects page 0. DrawTitle and DrawComposer take no page argument
// and use the one chosen here, so the page must be selected before them.
void CScoreDC::SelectPage(void* page) {
    auto found = m_mapPages.find(page);
    m_nCurPage = found == m_mapPages.end() ? 0 : found->second;
}

void CScoreDC::PageRectangle(void* page, bool image) {
    // The page is selected before the checks, so later calls relying on the current page work even
    // when no rectangle can be drawn.
    SelectPage(page);
    const CDCPageLayout* layout = GetPageLayout(m_nCurPage);
    if (!m_pDC || !layout)
        return;
    const CRect& r = layout->m_rcPage;
    SetPen(0, 0, PS_SOLID);
    SetBrush(m_aColors[image ? kColorImagePageBackground : kColorPageBackground]);
    const int l = Zoomed(r.left), t = Zoomed(r.top);
    const int rr = l + Zoomed(r.right - r.left), b = t + Zoomed(r.bottom - r.top);
    m_pDC->Rectangle(l, t, rr, b);
    RestoreBrush(1);
    RestorePen(1);
    const int s = Zoomed(m_nPageGap);
    SetColor(0x888888);
    // The shadow is two bars, one below and one to the right, shifted by the gap plus a pixel. A
    // page from (0,0) to (100,140) with s = 4 gets bars (5,140)-(105,145) and (100,5)-(105,145).
    m_pDC->Rectangle(l + s + 1, b, rr + s + 1, b + s + 1);
    m_pDC->Rectangle(rr, t + s + 1, rr + s + 1, b + s + 1);
    RestoreColor(1);
}

void CScoreDC::DrawMargins(void* page, int top, int bottom, int left, int right) {
    // Looks the page up without making it current, unlike PageRectangle, so the page used by later
    // title or staff calls stays the same.
    auto found = m_mapPages.find(page);
    const CDCPageLayout* layout = GetPageLayout(found == m_mapPages.end() ? 0 : found->second);
    if (!m_pDC || !layout)
        return;
    const CRect& r = layout->m_rcPage;
    const int x0 = Zoomed(r.left + left), y0 = Zoomed(r.top + top);
    const int w = Zoomed(r.right - r.left - right - left), h = Zoomed(r.bottom - r.top - bottom - top);
    SetColor(m_aColors[kColorMargins]);
    m_pDC->MoveTo(x0, y0);
    m_pDC->LineTo(x0, y0 + h);
    m_pDC->LineTo(x0 + w, y0 + h);
    m_pDC->LineTo(x0 + w, y0);
    m_pDC->LineTo(x0, y0);
    RestoreColor(1);
}

void CScoreDC::DrawPageNumber(void* page, bool atTop, int marginY, int marginLeft, int marginRight, int align,
                              int number) {
    auto found = m_mapPages.find(page);
    const CDCPageLayout* layout = GetPageLayout(found == m_mapPages.end() ? 0 : found->second);
    if (!m_pDC || !layout)
        return;
    const CRect& r = layout->m_rcPage;
    SetColor(m_aColors[kColorDefault]);
    char text[16];
    std::snprintf(text, sizeof(text), "%i", number);
    const int s = Zoomed(1000);
    // The font size comes from a fixed length scaled by the zoom, not from a staff, so page
    // numbers match on pages with different staff sizes.
    Use(m_pDC, s, s, m_dZoom);
    const int x0 = Zoomed(marginLeft + r.left);
    const int w = Zoomed(r.right - r.left - marginLeft - marginRight);
    // The zoom acts as a percentage: at 150, a page top of 0 and a margin of 200 give y = 300. For
    // a number at the foot, marginY is measured upward from the lower page edge.
    const int y = atTop ? static_cast<int>(m_dZoom * (r.top + marginY) / 100)
                        : static_cast<int>(m_dZoom * (r.bottom - marginY) / 100);
    // Zero centres the number between the margins, negative values align left and positive ones
    // right. With x0 = 100 and w = 600, the centre is (600 + 200) / 2 = 400.
    if (align == 0)
        DrawCenteredText((w + 2 * x0) / 2, y, 12, text);
    else if (align < 0)
        DrawLeftAlignedText(x0, y, 12, text);
    else
        DrawRightAlignedText(x0 + w, y, 12, text);
    RestoreColor(1);
}

void CScoreDC::DrawPageImage(void* page, CBitmap* bitmap, CRect* /*clip*/) {
    auto found = m_mapPages.find(page);
    const CDCPageLayout* layout = GetPageLayout(found == m_mapPages.end() ? 0 : found->second);
    if (!m_pDC || !layout || !bitmap)
        return;
    const CPoint org = m_pDC->GetViewportOrg();
    const CSize size = bitmap->GetSize();
    // The viewport origin is added by hand here, whereas the other page drawings pass plain page
    // coordinates. The bitmap is drawn pixel for pixel in its own size, so it must already be
    // rendered for the current zoom.
    const int l = Zoomed(layout->m_rcPage.left) + org.x, t = Zoomed(layout->m_rcPage.top) + org.y;
    m_pDC->DrawBitmap(CRect(l, t, l + size.cx, t + size.cy), *bitmap, CRect(0, 0, size.cx, size.cy));
}

void CScoreDC::DrawPageImageAltText(void* page, CString& text, CRect* clip) {
    auto found = m_mapPages.find(page);
    const CDCPageLayout* layout = GetPageLayout(found == m_mapPages.end() ? 0 : found->second);
    if (!m_pDC || !layout)
        return;
    const CRect& r = layout->m_rcPage;
    const int l = Zoomed(r.left), t = Zoomed(r.top);
    int right = l + Zoomed(r.right - r.left), bottom = t + Zoomed(r.bottom - r.top);
    // The clip can pull in the right and lower limits but doesn't move the left or upper edge.
    if (clip) {
        right = std::min(right, clip->right);
        bottom = std::min(bottom, clip->bottom);
    }
    int y = t;
    const std::string all(static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    size_t from = 0;
    while (from <= all.size()) {
        const size_t cut = all.find_first_of("\r\n", from);
        const std::string piece = all.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
        // Moving one past the end finishes the loop after the last piece; stopping at the size
        // itself would run it once more. A CR LF pair yields an empty piece between the two
        // characters, which is skipped, so blank lines take no room.
        from = cut == std::string::npos ? all.size() + 1 : cut + 1;
        if (piece.empty())
            continue;
        // Rows are 20 pixels high at any zoom and the first begins 20 below the top. A row is
        // drawn if its upper edge is above the limit: from 0 to a limit of 50, rows start at 20
        // and 40, and the next, at 60, ends the loop.
        if (y + 20 >= bottom)
            break;
        RECT box{l, y + 20, right, y + 40};
        m_pDC->DrawText(piece.c_str(), static_cast<int>(piece.size()), &box, 4);
        y += 20;
    }
}

void CScoreDC::DrawTitle(int y, const CString& title) {
    const CDCPageLayout* layout = GetPageLayout(m_nCurPage);
    const tagETextStyle* style = TextStyleOrFirst(2);
    if (!m_pDC || !layout || !style)
        return;
    CTextData text(ToUtf32(title), 2);
    CTextDataDrawer drawer(m_pDC, &text, m_pTextStyles, m_dZoom, false);
    const int w = drawer.GetLineWidthFast(0), h = drawer.GetTextHeight();
    const CRect& r = layout->m_rcPage;
    SetTextColor(style->colour);
    // y counts from the top margin and marks the lower edge of the title, since the text height is
    // subtracted. Horizontally the title is centred on the paper, not between the margins.
    drawer.Draw(Zoomed((r.left + r.right) / 2) - w / 2, Zoomed(y + r.top + layout->m_nMarginTop) - h);
    RestoreTextColor(1);
}

void CScoreDC::DrawComposer(int y, const CString& composer) {
    const CDCPageLayout* layout = GetPageLayout(m_nCurPage);
    const tagETextStyle* style = TextStyleOrFirst(3);
    if (!m_pDC || !layout || !style)
        return;
    CTextData text(ToUtf32(composer), 3);
    CTextDataDrawer drawer(m_pDC, &text, m_pTextStyles, m_dZoom, false);
    const int w = drawer.GetLineWidthFast(0), h = drawer.GetTextHeight();
    const CRect& r = layout->m_rcPage;
    SetTextColor(style->colour);
    // The text ends at the right margin: its measured width is taken off the scaled margin
    // position. Vertically it follows the same rule as the title.
    drawer.Draw(Zoomed(r.right - layout->m_nMarginRight) - w, Zoomed(y + r.top + layout->m_nMarginTop) - h);
    RestoreTextColor(1);
}

void CScoreDC::DrawStaffName(void* staff, const CString& name, int x, bool small) {
    // Makes this staff and its page current, and they stay so after the call. The page index used
    // below depends on it.
    SetCurrentStaff(staff);
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    const tagETextStyle* style = TextStyleOrFirst(4);
    if (!m_pDC || !row || !style)
        return;
    CTextData text(ToUtf32(name), 4);
    CTextDataDrawer drawer(m_pDC, &text, m_pTextStyles, small ? 0.75 * m_dZoom : m_dZoom, false);
    const int h = drawer.GetTextHeight();
    const int left = m_vPages[m_nCurPage].m_rcPage.left;
    // Centres the name on the staff. With a top of 100, line positions 8 apart and a line distance
    // of 10, the middle is (200 + 4 * 10) / 2 = 120, and half the text height is then taken off.
    // This y is already in device pixels, so it isn't scaled again.
    const int y =
        (2 * row->m_nTop + ((row->m_nTopLinePosition - row->m_nBottomLinePosition) / 2) * row->m_nLineDistance) / 2 -
        h / 2;
    SetTextColor(style->colour);
    drawer.Draw(Zoomed(x + left), y);
    RestoreTextColor(1);
}

void CScoreDC::DrawSystemRect(void* firstStaff, void* lastStaff) {
    SetCurrentStaff(firstStaff);
    const CDCStaffInfo* first = GetCurrentStaffInfo();
    if (!first)
        return;
    const int pl = Zoomed(m_vPages[m_nCurPage].m_rcPage.left);
    // Everything needed from the first staff is read before the switch to the last one, because
    // GetCurrentStaffInfo follows the current staff. The last staff remains current on return.
    const int top = first->m_nTop - first->m_nSpaceAbove;
    SetCurrentStaff(lastStaff);
    const CDCStaffInfo* last = GetCurrentStaffInfo();
    if (!m_pDC || !last)
        return;
    const int pr = Zoomed(m_vPages[m_nCurPage].m_rcPage.right);
    SetColor(GetBackSystemColor());
    m_pDC->Rectangle(pl + 10, top, pr - 10, last->GetBottom() + last->m_nSpaceBelow);
    RestoreColor(1);
}

void CScoreDC::DrawSpacings(void* firstStaff, void* lastStaff) {
    SetCurrentStaff(firstStaff);
    if (!GetCurrentStaffInfo())
        return;
    // The page and row index are kept before the last staff replaces them. Row indices belong to
    // one page, so the range makes sense just when both staves share it; otherwise nothing is
    // drawn.
    const int page = m_nCurPage, i0 = m_nCurStaff;
    const int pl = Zoomed(m_vPages[page].m_rcPage.left), pr = Zoomed(m_vPages[page].m_rcPage.right);
    SetCurrentStaff(lastStaff);
    if (!m_pDC || !GetCurrentStaffInfo() || m_nCurPage != page)
        return;
    SetColor(m_aColors[kColorHighlighted]);
    for (int i = i0; i <= m_nCurStaff; ++i) {
        const CDCStaffInfo& row = m_vPages[page].m_vStaves[static_cast<size_t>(i)];
        // Each row gets two bars, 2 pixels high, on the outer limits of its spacing: a lower limit
        // of 200 is drawn from 199 to 201.
        const int below = row.GetBottom() + row.m_nSpaceBelow, above = row.m_nTop - row.m_nSpaceAbove;
        m_pDC->Rectangle(pl + 10, below - 1, pr - 10, below + 1);
        m_pDC->Rectangle(pl + 10, above - 1, pr - 10, above + 1);
    }
    RestoreColor(1);
}

void CScoreDC::DrawDragRect(CRect* rect, CSize, CRect*, CSize, CRect*, CRect*) {
    if (!rect || !m_pDC)
        return;
    // Reorders the caller's own rectangle in place, so a drag up or to the left comes back with
    // its edges swapped.
    rect->NormalizeRect();
    m_pDC->Mac_DragRect(rect);
}

void CScoreDC::Rectangle(int left, int top, int right, int bottom) {
    if (!m_pDC)
        return;
    const int l = Zoomed(left), t = Zoomed(top);
    int r = Zoomed(right), b = Zoomed(bottom);
    // A side that scales down to nothing is widened to one pixel, so thin shapes stay visible at
    // small zooms.
    if (r == l)
        r = l + 1;
    if (b == t)
        b = t + 1;
    m_pDC->Rectangle(l, t, r, b);
}

// ---- Lyrics

void CScoreDC::PushLyricColor() {
    // Pushes black in black-and-white mode or when there is no style. The caller has to undo it
    // with RestoreTextColor(1).
    const tagETextStyle* style = TextStyleOrFirst(1);
    SetTextColor(m_bBlackAndWhite || !style ? 0 : style->colour);
}

// Works out where the repeated pattern starts and how often it is set; w must not be 0. Aligned,
// with s = 23, e = 58 and w = 10, it starts at 30 and repeats 3 times, up to 60; unaligned it
// starts at 23 and repeats 4 times, up to 63. So the last copy may pass the end.
void CScoreDC::GetLyricUnderlineSpan(int s, int e, int w, bool align, int& start, int& repeats) {
    const int end = align ? e - e % w : e;
    start = align ? s - s % w + w : s;
    const int n = (end - start) / w;
    repeats = n >= 0 ? n + 1 : 0;
}

// An empty text in style 1 serves to get the line height. Verses go down by whole lines from verse
// 0, and raise lifts by eighths of a line: h = 16, y = 100, verse 2 and raise 4 give 32 + 100 - 8
// = 124.
int CScoreDC::GetLyricPositionToDraw(int positionEx, int verse, int raise) {
    CTextData empty(std::u32string(), 1);
    CTextDataDrawer drawer(m_pDC, &empty, m_pTextStyles, m_dZoom, true);
    const int h = drawer.GetTextHeight();
    const double y = GetScaledPosForPitchExF(positionEx);
    return static_cast<int>(verse * h + (y - (raise * h) / 8));
}

void CScoreDC::DrawLyricSyllabe(int x, int positionEx, int verse, int raise, const CString& text) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const int y = GetLyricPositionToDraw(positionEx, verse, raise);
    CTextData data(ToUtf32(text), 1);
    CTextDataDrawer drawer(m_pDC, &data, m_pTextStyles, m_dZoom, true);
    PushLyricColor();
    drawer.Draw(X(x), y);
    RestoreTextColor(1);
}

void CScoreDC::DrawLyricUnderline(int x1, int x2, int positionEx, int verse, int raise, const CString& pattern,
                                  bool align) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    // Uses the same height calculation as the syllables, so an underline with the same verse and
    // raise sits level with them.
    const int y = GetLyricPositionToDraw(positionEx, verse, raise);
    const std::u32string unit = ToUtf32(pattern);
    CTextData measured(unit, 1);
    const int w = CTextDataDrawer(m_pDC, &measured, m_pTextStyles, m_dZoom, true).GetLineWidth(0);
    // A pattern that measures 0 wide has no number of repetitions.
    if (w <= 0)
        return;
    int start = 0, repeats = 0;
    GetLyricUnderlineSpan(X(x1), X(x2), w, align, start, repeats);
    std::u32string repeated;
    // The copies are joined into one string and drawn in a single call, so the position isn't
    // rounded anew for each copy.
    for (int i = 0; i < repeats; ++i)
        repeated += unit;
    CTextData text(repeated, 1);
    CTextDataDrawer drawer(m_pDC, &text, m_pTextStyles, m_dZoom, false);
    PushLyricColor();
    drawer.Draw(start, y);
    RestoreTextColor(1);
}

// ---- Controller lanes and outlines

void CScoreDC::DrawVLineForGrctController(int x, int topEx) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    SetPen(0x00AA00, 3, PS_SOLID);
    m_pDC->MoveTo(X(x), GetScaledPosForPitchEx(topEx));
    // The lower end is a fixed position given to GetScaledPosForPitch, whose argument is on a
    // different scale from the Ex values used for the top.
    m_pDC->LineTo(X(x), GetScaledPosForPitch(0x7FF9));
    RestorePen(1);
}

void CScoreDC::DrawVLineForGrctController(int x, int positionEx1, int positionEx2, COLORREF colour) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    SetPen(colour, 3, PS_SOLID);
    m_pDC->MoveTo(X(x), GetScaledPosForPitchEx(positionEx1));
    m_pDC->LineTo(X(x), GetScaledPosForPitchEx(positionEx2));
    RestorePen(1);
}

void CScoreDC::DrawHLineForGrctController(int x1, int x2, int positionEx) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    SetPen(0x0080FF, 3, PS_SOLID);
    const int y = GetScaledPosForPitchEx(positionEx);
    m_pDC->MoveTo(X(x1), y);
    m_pDC->LineTo(X(x2), y);
    RestorePen(1);
}

void CScoreDC::DrawEditShapePoint(CEditShapePoint* point) {
    if (!point || !GetCurrentStaffInfo())
        return;
    const int x = X(point->GetX()), y = GetScaledPosForPitchEx(point->GetY());
    // The device position is stored before the context is checked, so the point knows its place
    // even when nothing can be drawn.
    point->SetDevicePos(x, y);
    if (!m_pDC)
        return;
    SetPen(0x555555, 0, PS_SOLID);
    SetBrush(m_aColors[kColorHighlighted]);
    m_pDC->Rectangle(x - 2, y - 2, x + 3, y + 3);
    RestoreBrush(1);
    RestorePen(1);
}

void CScoreDC::DrawEditShapePointConnection(CEditShapePoint* point) {
    CEditShapePoint* pair = point ? point->GetPair() : nullptr;
    if (!m_pDC || !pair || !GetCurrentStaffInfo())
        return;
    SetPen(m_aColors[kColorHighlighted], 0, PS_DOT);
    // Both ends are computed from the score positions, not the stored device ones, so the
    // connection can be drawn before its points.
    m_pDC->MoveTo(X(point->GetX()), GetScaledPosForPitchEx(point->GetY()));
    m_pDC->LineTo(X(pair->GetX()), GetScaledPosForPitchEx(pair->GetY()));
    RestorePen(1);
}

// Draws a small triangle pointing right, its tip 3 pixels before x, and returns its bounding box
// in device pixels. For a centre of (100,50) that is (90,43) to (97,57). Without a row or context
// the box is empty. The triangle has a fixed pixel size; yOffset follows the zoom.
CRect CScoreDC::DrawStaffPropRect(int x, int yOffset) {
    const CDCStaffInfo* row = GetCurrentStaffInfo();
    if (!m_pDC || !row)
        return CRect(0, 0, 0, 0);
    SetBrush(m_aColors[kColorHighlighted]);
    SetPen(m_aColors[kColorDefault], 0, PS_SOLID);
    const int cx = X(x), cy = row->m_nTop + Zoomed(yOffset);
    const POINT triangle[3] = {{cx - 10, cy - 7}, {cx - 3, cy}, {cx - 10, cy + 7}};
    m_pDC->Polygon(triangle, 3);
    RestorePen(1);
    RestoreBrush(1);
    return CRect(cx - 10, cy - 7, cx - 3, cy + 7);
}

void CScoreDC::DrawRect(const CStaffRect& rect) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    const CRect& r = rect.GetRect();
    SetPen(0xFF0000, 0, PS_SOLID);
    const int l = X(r.left), rr = X(r.right);
    // The top and bottom of the rectangle hold staff positions, not pixels, while left and right
    // are score positions.
    const int y1 = GetScaledPosForPitchEx(r.top), y2 = GetScaledPosForPitchEx(r.bottom);
    m_pDC->MoveTo(l, y1);
    m_pDC->LineTo(rr, y1);
    m_pDC->LineTo(rr, y2);
    m_pDC->LineTo(l, y2);
    m_pDC->LineTo(l, y1);
    const int ax = X(rect.GetAnchorX());
    // The anchor line covers the middle half of the height: between 100 and 140 it runs from 110
    // to 130.
    m_pDC->MoveTo(ax, (y2 + 3 * y1) / 4);
    m_pDC->LineTo(ax, (y1 + 3 * y2) / 4);
    RestorePen(1);
}

void CScoreDC::DrawVLine(int x, int positionEx1, int positionEx2) {
    if (!m_pDC || !GetCurrentStaffInfo())
        return;
    SetPen(0x00FF00, 0, PS_SOLID);
    m_pDC->MoveTo(X(x), GetScaledPosForPitchEx(positionEx1));
    m_pDC->LineTo(X(x), GetScaledPosForPitchEx(positionEx2));
    RestorePen(1);
}

} // namespace nv
