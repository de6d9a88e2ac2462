// The device context: the framework's drawing surface over a QPainter. Windows paint in OnDraw(CDC*); the paint
// bridges (NVQtPaintFrame, NVQtScrollArea) build a CDC over a new painter for each paint event, and the context
// owns that painter from then on.
//
// The context keeps the Win32 drawing state itself (selected pen, brush and font, colours, text alignment,
// current position, viewport origin, clip region) and applies it to the painter at each drawing call. There is
// one mapping mode: a logical unit is a device pixel. Lines and outlines go through pixel centres, so a point
// (x, y) is drawn at (x + 0.5, y + 0.5) and right and bottom edges stay exclusive. The painter carries no
// transformation of its own; the viewport origin is added by the context (clip regions are device pixels).
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CRgn.h"
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <QFont>
#include <QPen>

#include <list>

class QPainter;
class QPaintEvent;

namespace nv {

class NVQtInMemoryPainter;

class CBitmap;
class CBrush;
class CFont;
class CGdiObject;
class CPalette;
class CPen;
class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    // No painter, window or event.
    CDC();
    // Draws through pPainter (not null), which the context owns from now on, for the window within the paint
    // event. The painter's brush becomes fully transparent; with a window nothing is clipped.
    CDC(CWnd* pWnd, void* pPainter, QPaintEvent* pEvent);
    // Ends and deletes an owned painter.
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The first live context (in order of construction) drawing through the painter; null when none.
    static CDC* FromHandle(void* hDC);

    // Takes a painter (owned from now on); false for null.
    bool Attach(void* hDC);
    // Gives the painter back without ending or deleting it.
    void* Detach();
    // Ends and deletes the painter; false when there is none.
    bool DeleteDC();

    virtual void SetAttribDC(void* hDC) { m_hAttribDC = hDC; }
    virtual void SetOutputDC(void* hDC);
    virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
    // Lets go of the painter without deleting it.
    virtual void ReleaseOutputDC();

    void* GetSafeHdc() const;
    operator void*() const { return GetSafeHdc(); }
    QPainter* GetPainter() const { return m_pPainter; }
    CWnd* GetWindow() const { return m_pWnd; }
    // True for the context of a widget's paint event.
    bool NVQt_IsWidgetDC() const { return m_pPaintEvent != nullptr; }
    QPaintEvent* GetPaintEvent() const { return m_pPaintEvent; }
    bool IsPrinting() const { return m_bPrinting != 0; }
    void SetPrinting(bool bPrinting) { m_bPrinting = bPrinting ? 1 : 0; }

    // The painter's device resolution (72 without a painter).
    int GetDpiY() const;
    // LOGPIXELSX and LOGPIXELSY; 0 for anything else.
    int GetDeviceCaps(int nIndex) const;

    // The painter's brush becomes a solid brush of its colour, fully transparent or opaque.
    void Mac_SetupTransparency();
    void Mac_MakeOpaque();
    // Draws into an owned w x h buffer of its own from now on.
    void Mac_CreateOffscreenDC(int nWidth, int nHeight);
    unsigned char* Mac_GetOffscreenBits() const { return m_pOffscreenBits; }
    // Draws into the bitmap's pixel buffer; false (nothing changed) when the bitmap has none.
    bool Mac_CreateBitmapDC(CBitmap* pBitmap);
    // Bitmaps the context releases when it goes.
    void Mac_RecycleBitmap(CBitmap* pBitmap);
    void Mac_DeleteRecycledBitmaps();

    // ---- State read by the drawing calls

    // Store the object as current (null allowed) and return the previous one; the painter sees it at the next
    // drawing call.
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    // Bitmaps are drawn with DrawBitmap or into through Mac_CreateBitmapDC: selecting one changes nothing.
    CBitmap* SelectObject(CBitmap* pBitmap);
    // A region is not selected this way: 0.
    int SelectObject(CRgn* pRgn);
    // By the object's run-time class; null for null or a kind that is not selected.
    CGdiObject* SelectObject(CGdiObject* pObject);
    CGdiObject* SelectStockObject(int /*nIndex*/) { return nullptr; }
    CPalette* SelectPalette(CPalette* /*pPalette*/, bool /*bForceBackground*/) { return nullptr; }
    unsigned RealizePalette() { return 0; }
    void UpdateColors() {}
    CPen* GetCurrentPen() const { return m_pPen; }
    CBrush* GetCurrentBrush() const { return m_pBrush; }
    CFont* GetCurrentFont() const { return m_pFont; }
    CPalette* GetCurrentPalette() const { return nullptr; }
    CBitmap* GetCurrentBitmap() const { return nullptr; }

    // The origin is added to every drawing coordinate (not to clip regions). Each returns the previous origin.
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const { return m_ptViewportOrg; }
    CPoint GetWindowOrg() const { return CPoint(0, 0); }
    CPoint SetWindowOrg(int /*x*/, int /*y*/) { return CPoint(0, 0); }
    CPoint SetWindowOrg(POINT /*point*/) { return CPoint(0, 0); }
    CPoint OffsetWindowOrg(int /*nWidth*/, int /*nHeight*/) { return CPoint(0, 0); }
    // One mapping mode: the extents stay 1 to 1.
    virtual int SetMapMode(int /*nMapMode*/) { return 0; }
    int GetMapMode() const { return 0; }
    virtual CSize SetViewportExt(int /*cx*/, int /*cy*/) { return CSize(1, 1); }
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    virtual CSize ScaleViewportExt(int, int, int, int) { return CSize(1, 1); }
    virtual CSize SetWindowExt(int /*cx*/, int /*cy*/) { return CSize(1, 1); }
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    virtual CSize ScaleWindowExt(int, int, int, int) { return CSize(1, 1); }
    CSize GetViewportExt() const { return CSize(1, 1); }
    CSize GetWindowExt() const { return CSize(1, 1); }
    void LPtoDP(POINT* /*lpPoints*/, int /*nCount*/ = 1) const {}
    void LPtoDP(RECT* /*lpRect*/) const {}
    void LPtoDP(SIZE* /*lpSize*/) const {}
    void DPtoLP(POINT* /*lpPoints*/, int /*nCount*/ = 1) const {}
    void DPtoLP(RECT* /*lpRect*/) const {}
    void DPtoLP(SIZE* /*lpSize*/) const {}

    // Each returns the previous value.
    virtual COLORREF SetTextColor(COLORREF crColor);
    virtual COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    unsigned SetTextAlign(unsigned nFlags);
    COLORREF GetTextColor() const { return m_crTextColor; }
    COLORREF GetBkColor() const { return m_crBkColor; }
    int GetBkMode() const { return m_nBkMode; }
    unsigned GetTextAlign() const { return m_nTextAlign; }
    COLORREF GetNearestColor(COLORREF crColor) const { return crColor; }

    // Mode R2_NOT inverts what lies below; every other mode keeps the painter's composition and warns. 0.
    int SetROP2(int nDrawMode);
    int GetROP2() const { return 0; }

    // Operations kept for their signatures: nothing to do on this surface.
    virtual int SaveDC() { return 0; }
    virtual bool RestoreDC(int /*nSavedDC*/) { return false; }
    int SetPolyFillMode(int) { return 0; }
    int GetPolyFillMode() const { return 0; }
    int SetStretchBltMode(int) { return 0; }
    int GetStretchBltMode() const { return 0; }
    unsigned SetMapperFlags(unsigned) { return 0; }
    int SetTextJustification(int, int) { return 0; }
    int SetTextCharacterExtra(int) { return 0; }
    int GetTextCharacterExtra() const { return 0; }
    unsigned SetLayout(unsigned) { return 0; }
    unsigned GetLayout() const { return 0; }
    int SetArcDirection(int) { return 0; }
    int GetArcDirection() const { return 0; }
    bool SetColorAdjustment(const void* /*lpColorAdjust*/) { return false; }
    bool GetColorAdjustment(void* /*lpColorAdjust*/) const { return false; }
    bool SetMiterLimit(float) { return false; }
    float GetMiterLimit() const { return 0; }
    CPoint SetBrushOrg(int, int) { return CPoint(0, 0); }
    CPoint GetBrushOrg() const { return CPoint(0, 0); }
    unsigned SetBoundsRect(const RECT*, unsigned) { return 0; }
    int SetAbortProc(int (*)(void*, int)) { return 0; }
    int StartDoc(const char*) { return 0; }
    int StartPage() { return 0; }
    int EndPage() { return 0; }
    int EndDoc() { return 0; }
    int AbortDoc() { return 0; }
    bool CreateDC(const char*, const char*, const char*, const void*) { return false; }
    bool CreateIC(const char*, const char*, const char*, const void*) { return false; }
    bool CreateCompatibleDC(CDC*) { return false; }
    CPoint GetCurrentPosition() const { return CPoint(0, 0); }
    bool Arc(int, int, int, int, int, int, int, int) { return false; }
    bool ArcTo(int, int, int, int, int, int, int, int) { return false; }
    bool AngleArc(int, int, int, float, float) { return false; }
    bool Chord(int, int, int, int, int, int, int, int) { return false; }
    bool Pie(int, int, int, int, int, int, int, int) { return false; }
    bool RoundRect(int, int, int, int, int, int) { return false; }
    bool Polyline(const POINT*, int) { return false; }
    bool PolylineTo(const POINT*, int) { return false; }
    bool PolyPolyline(const POINT*, const unsigned*, int) { return false; }
    bool PolyPolygon(const POINT*, const int*, int) { return false; }
    bool PolyBezierTo(const POINT*, int) { return false; }
    bool PolyDraw(const POINT*, const unsigned char*, int) { return false; }
    bool BeginPath() { return false; }
    bool EndPath() { return false; }
    bool AbortPath() { return false; }
    bool CloseFigure() { return false; }
    bool FillPath() { return false; }
    bool FlattenPath() { return false; }
    bool StrokePath() { return false; }
    bool StrokeAndFillPath() { return false; }
    bool WidenPath() { return false; }
    int GetPath(POINT*, unsigned char*, int) const { return 0; }
    bool SelectClipPath(int) { return false; }
    bool BitBlt(int, int, int, int, CDC*, int, int, unsigned) { return false; }
    bool StretchBlt(int, int, int, int, CDC*, int, int, int, int, unsigned) { return false; }
    bool MaskBlt(int, int, int, int, CDC*, int, int, CBitmap&, int, int, unsigned) { return false; }
    bool PlgBlt(POINT*, CDC*, int, int, int, int, CBitmap&, int, int) { return false; }
    bool FloodFill(int, int, COLORREF) { return false; }
    bool ExtFloodFill(int, int, COLORREF, unsigned) { return false; }
    COLORREF SetPixel(int, int, COLORREF) { return 0; }
    bool SetPixelV(int, int, COLORREF) { return false; }
    COLORREF GetPixel(int, int) const { return 0; }
    bool ScrollDC(int, int, const RECT*, const RECT*, CRgn*, RECT*) { return false; }
    bool FillRgn(CRgn*, CBrush*) { return false; }
    bool FrameRgn(CRgn*, CBrush*, int, int) { return false; }
    bool InvertRgn(CRgn*) { return false; }
    bool PaintRgn(CRgn*) { return false; }
    void InvertRect(const RECT*) {}
    void DrawFocusRect(const RECT*) {}
    bool DrawIcon(int, int, void*) { return false; }
    bool DrawState(CPoint, CSize, void*, unsigned, CBrush* = nullptr) { return false; }
    bool PlayMetaFile(void*) { return false; }
    bool AddMetaFileComment(unsigned, const unsigned char*) { return false; }
    int EnumObjects(int, int (*)(void*, long long), long long) { return 0; }
    bool DrawEdge(RECT*, unsigned, unsigned) { return false; }
    bool DrawFrameControl(RECT*, unsigned, unsigned) { return false; }
    virtual int Escape(int, int, const char*, void*) { return 0; }
    int DrawEscape(int, int, const char*) { return 0; }
    virtual bool GrayString(CBrush*, void*, long long, int, int, int, int, int) { return false; }
    virtual int DrawTextEx(char*, int, RECT*, unsigned, void*) { return 0; }
    bool ExtTextOut(int, int, unsigned, const RECT*, const char*, unsigned, int*) { return false; }
    virtual CSize TabbedTextOut(int, int, const char*, int, int, int*, int) { return CSize(0, 0); }
    CSize GetTabbedTextExtent(const char*, int, int, int*) const { return CSize(0, 0); }
    CSize GetOutputTabbedTextExtent(const char*, int, int, int*) const { return CSize(0, 0); }
    CSize GetOutputTextExtent(const CString&) const { return CSize(0, 0); }
    int GetTextFace(int, char*) const { return 0; }
    bool GetCharWidth(unsigned, unsigned, int*) const { return false; }
    bool GetOutputCharWidth(unsigned, unsigned, int*) const { return false; }
    bool GetCharABCWidths(unsigned, unsigned, float*) const { return false; }
    unsigned GetFontLanguageInfo() const { return 0; }
    unsigned GetCharacterPlacement(const char*, int, int, void*, unsigned) const { return 0; }
    unsigned GetGlyphOutline(unsigned, unsigned, void*, unsigned, void*, const void*) const { return 0; }
    unsigned GetOutlineTextMetrics(unsigned, void*) const { return 0; }
    unsigned GetKerningPairs(int, void*) const { return 0; }
    unsigned GetFontData(unsigned, unsigned, void*, unsigned) const { return 0; }
    bool GetOutputTextMetrics(TEXTMETRIC*) const { return false; }
    CSize GetAspectRatioFilter() const { return CSize(0, 0); }
    int ExcludeClipRect(int, int, int, int) { return 0; }
    int ExcludeClipRect(const RECT*) { return 0; }
    int ExcludeUpdateRgn(CWnd*) { return 0; }
    int SelectClipRgn(CRgn* /*pRgn*/, int /*nMode*/) { return 0; }
    virtual bool PtVisible(int /*x*/, int /*y*/) const { return false; }
    bool PtVisible(POINT /*point*/) const { return false; }
    virtual bool RectVisible(const RECT* /*lpRect*/) const { return false; }

    // ---- Drawing

    // Moves the current position (viewport origin added); the previous one.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    bool LineTo(int x, int y);
    bool LineTo(POINT point) { return LineTo(point.x, point.y); }
    // Fills the inside (R - L - 1 by B - T - 1 pixels) with the painter's brush, then strokes the outline with the
    // selected pen (a black hairline without one) unless the pen is the null pen.
    bool Rectangle(int x1, int y1, int x2, int y2);
    bool Rectangle(const RECT* lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    bool Ellipse(int x1, int y1, int x2, int y2);
    bool Ellipse(const RECT* lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    // Odd-even filled; nothing for n of 0 or less.
    bool Polygon(const POINT* lpPoints, int nCount);
    // One cubic segment from the first four points; false for fewer than four.
    bool PolyBezier(const POINT* lpPoints, int nCount);
    // A one-pixel outline in the brush's colour.
    void FrameRect(const RECT* lpRect, CBrush* pBrush);
    // Fills with the brush (the painter's when null); an inverted rectangle fills nothing.
    void FillRect(const RECT* lpRect, CBrush* pBrush);
    void FillSolidRect(const RECT* lpRect, COLORREF crColor);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
    bool PatBlt(int x, int y, int nWidth, int nHeight, unsigned dwRop);
    // The source part of the bitmap (all of it when src is empty) scaled into dst; no viewport origin.
    void DrawBitmap(const CRect& rcDest, const CBitmap& bitmap, const CRect& rcSrc);
    // A translucent rubber-band rectangle.
    void Mac_DragRect(CRect* pRect);
    // Frames a band of thickness size inside the rectangle by inverting pixels, and erases the last band in the
    // same call (the last brush defaults to the brush). The brush must not be null.
    void DrawDragRect(const RECT* lpRect, SIZE size, const RECT* lpRectLast, SIZE sizeLast, CBrush* pBrush = nullptr,
                      CBrush* pBrushLast = nullptr);
    // Device units count as HIMETRIC units here.
    void DPtoHIMETRIC(SIZE* /*lpSize*/) const {}
    void HIMETRICtoDP(SIZE* /*lpSize*/) const {}
    void LPtoHIMETRIC(SIZE* lpSize) const { LPtoDP(lpSize); }
    void HIMETRICtoLP(SIZE* lpSize) const { DPtoLP(lpSize); }
    // There is no half-tone brush: null.
    static CBrush* GetHalftoneBrush() { return nullptr; }
    void Draw3dRect(const RECT* lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);

    // ---- Text

    // Text with the current font, text colour and alignment at (x, y); true (also when nothing was drawn).
    virtual bool TextOut(int x, int y, const char* lpszString, int nCount);
    bool TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
    // One line in the rectangle, aligned by the format, clipped unless DT_NOCLIP, cut with "..." when
    // DT_END_ELLIPSIS and too wide. 0.
    virtual int DrawText(const char* lpszString, int nCount, RECT* lpRect, unsigned nFormat);
    int DrawText(const CString& str, RECT* lpRect, unsigned nFormat) {
        return DrawText(str, str.GetLength(), lpRect, nFormat);
    }
    bool ExtTextOut(int x, int y, unsigned nOptions, const RECT* lpRect, const CString& str, int* lpDxWidths);
    CSize GetTextExtent(const char* lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(const char* lpszString, int nCount) const;
    bool GetTextMetrics(TEXTMETRIC* lpMetrics) const;
    bool GetCharABCWidths(unsigned nFirstChar, unsigned nLastChar, ABC* lpabc) const;

    // ---- Clipping

    // A copy of the region (clipped), or with null the whole window.
    int SelectClipRgn(CRgn* pRgn);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(const RECT* lpRect);
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }
    virtual int GetClipBox(RECT* lpRect) const;
    CRgn& GetClipRgn() { return m_rgnClip; }

protected:
    friend void MacApplyClipRgn(CDC* pDC, CRgn* pRgn);

    // The hairline pen of the text colour, made again only when the colour changes.
    const QPen& TextPen();
    // Makes the current font the painter's, unless the painter still holds what the last call gave it.
    void ApplyCurrentFont();

    QPainter* m_pPainter = nullptr;
    void* m_hAttribDC = nullptr;
    QPaintEvent* m_pPaintEvent = nullptr;
    CWnd* m_pWnd = nullptr;
    CPen* m_pPen = nullptr;
    CBrush* m_pBrush = nullptr;
    CFont* m_pFont = nullptr;
    CRgn m_rgnClip;
    bool m_bPainterSaved = false;
    int m_nBkMode = 0;
    COLORREF m_crTextColor = 0;
    COLORREF m_crBkColor = 0x00FFFFFF;
    unsigned m_nTextAlign = 0;
    CPoint m_ptCurrent{0, 0};
    CPoint m_ptViewportOrg{0, 0};
    unsigned char* m_pOffscreenBits = nullptr;
    // The painter this context made over its own bits or a bitmap's: deleted as what it is, since a painter's
    // destructor is not virtual.
    NVQtInMemoryPainter* m_pMemoryPainter = nullptr;
    int m_nOffscreenWidth = 0;
    int m_nOffscreenHeight = 0;
    bool m_bBitmapDC = false;
    std::list<CBitmap*> m_recycledBitmaps;
    int m_bPrinting = 0;
    QPen m_textPen;
    COLORREF m_crTextPen = 0;
    bool m_bTextPenMade = false;
    QFont m_lastFontSource;
    QFont m_lastPainterFont;

private:
    // Every live context in order of construction; made by the first, freed when the last goes.
    static std::list<CDC*>* sm_contextsList;
};

// A device context that a window's paint handler makes; it draws through whatever painter it is given.
class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd = nullptr);
};

// Applies the region as the painter's clip (nothing clipped for the whole area); the clip lives in one painter
// save level, so what is set on the painter meanwhile goes with the next change of clip.
void MacApplyClipRgn(CDC* pDC, CRgn* pRgn);

// Selects the object into the live context that draws through the painter; the previous object, or null.
CGdiObject* SelectObject(void* hDC, CGdiObject* pObject);

// Draws the w x h part of the bitmap at (xSrc, ySrc) at (x, y), leaving the pixels of the transparent colour
// unpainted.
void DrawTransparentBitmap(CDC* pDC, CBitmap* pBitmap, int x, int y, int nWidth, int nHeight, unsigned crTransparent,
                           int xSource, int ySource);

// The graphics clean-up hook of the framework: there is nothing to clean up.
inline void AfxWingdixTerm() {}

} // namespace nv
