// A font: a Win32 logical-font record, turned into a Qt font for the device it is drawn on. Heights are device
// pixels of that device, so a height of 10 on a 72-dpi device is a 10-point font. A font of the symbol character
// set (2) is a music-font font: each byte of its text stands for one glyph of the music font.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/GDI/CGdiObject.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include <QFont>
#include <QString>

class QPaintDevice;

namespace nv {

class CDC;

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    // An empty record; no handle.
    CFont();

    static CFont* FromHandle(CGdiObject* hObject) { return static_cast<CFont*>(hObject); }

    // Each argument into its member (the byte members take the low byte); the face is copied whole up to the
    // record's 255 characters.
    bool CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, unsigned bItalic,
                    unsigned bUnderline, unsigned cStrikeOut, unsigned nCharSet, unsigned nOutPrecision,
                    unsigned nClipPrecision, unsigned nQuality, unsigned nPitchAndFamily, const char* lpszFacename);
    // False for null.
    bool CreateFontIndirect(const LOGFONTA* lpLogFont);
    // A size in whole points on the device of pDC (its vertical resolution); character set 1.
    bool CreatePointFont(int nPointSize, const char* lpszFaceName, CDC* pDC = nullptr);
    bool CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC = nullptr);
    // The record of a Qt font on the device; false for a null device.
    bool CreateFontIndirect(const QFont& font, const QPaintDevice* pDevice);
    // The small system fonts (12 and 17): 10-pixel "Arial".
    bool CreateStockObject(int nIndex);

    bool GetLogFont(LOGFONTA* pLogFont) const;
    // The record size (284) for a null buffer; 0 for a smaller count; else copies the record and answers 1.
    int GetObject(int nCount, void* lpObject) const;
    const LOGFONTA& GetLogFontRef() const { return m_logFont; }

    // The Qt font on the device (its logical vertical resolution gives the point size).
    QFont ToQFont(const QPaintDevice* pDevice) const;
    // Makes this the painter's font.
    void Apply(void* hPainter) const;
    // Width in pixels of the text on the painter's device. n below 0: up to the terminating zero.
    int MeasureText(void* hPainter, const char* lpszText, int n) const;
    // The number of leading bytes that fit in nMaxWidth; 0 when all count bytes fit.
    int CalculateNumLettersInWidth(void* hPainter, const char* lpszText, int nCount, int nMaxWidth) const;
    // The text the painter draws for the bytes: music-font characters for the symbol set, UTF-8 otherwise.
    QString ToDrawnText(const char* lpszText, int n) const;
    bool IsSymbolFont() const { return m_logFont.lfCharSet == SYMBOL_CHARSET; }

    // "<face> Bold Italic", "<face> Italic", "<face> Bold" or the face.
    static CString GenerateFontName(const char* lpszFace, bool bItalic, bool bBold);

private:
    // Forgets the Qt font made for the last device resolution; every change of the record calls it.
    void Changed() { m_nCachedDpi = 0; }

    LOGFONTA m_logFont;
    // Text is drawn glyph by glyph: the Qt font is made once per record and resolution.
    mutable QFont m_cachedFont;
    mutable int m_nCachedDpi = 0;
};

// The character that stands for one byte of music-font text. The score layer installs its music-font mapping
// at start-up; until then the font's private-use block (U+F000 + byte) is used, which is what that mapping gives.
using SymbolCharMapper = QString (*)(char b);
SymbolCharMapper SetSymbolCharMapper(SymbolCharMapper mapper);
QString SymbolBytesToQString(const char* lpszText, int n);

// The font every device context starts with: "Geneva" 10 pixels high, made by the first context.
extern CFont g_DefaultFont;

} // namespace nv
