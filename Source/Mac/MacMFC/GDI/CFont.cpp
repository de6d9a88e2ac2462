/*
 * Keeps a logical-font record and turns it into a Qt font on demand. Each successful create method
 * fills the record, drops the cached Qt font and attaches the object as its own handle. Drawing
 * and measuring both go through ToQFont, which converts the pixel height to points for the
 * device's resolution and keeps the last result. Text bytes take one of two routes, chosen by the
 * character set: the symbol mapper, shared by all fonts through a file-level pointer, or UTF-8
 * decoding.
 */
#include "Source/Mac/MacMFC/GDI/CFont.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace nv {

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CFont g_DefaultFont;

namespace {
// Null selects the private-use fallback in SymbolBytesToQString.
SymbolCharMapper g_symbolCharMapper = nullptr;

// The memset comes first and the copy stops at 255 bytes, so the last byte stays zero and a long
// name is cut but still terminated. Because the target is cleared before the copy, src must not
// point into dst. A null src leaves an empty name.
void CopyFace(char (&dst)[256], const char* src) {
    std::memset(dst, 0, sizeof(dst));
    if (src)
        std::strncpy(dst, src, sizeof(dst) - 1);
}

int DpiY(const QPaintDevice* pDevice) {
    const int dpi = pDevice ? pDevice->logicalDpiY() : 0;
    // A device that reports no resolution is taken as the 72-dpi device the sizes were made for.
    return dpi > 0 ? dpi : 72;
}

// Gives null both for a null painter and for one that is not painting; DpiY then falls back to 72.
QPaintDevice* DeviceOf(void* hPainter) {
    auto* pPainter = static_cast<QPainter*>(hPainter);
    return pPainter ? pPainter->device() : nullptr;
}
} // namespace

// Returns the previous mapper so that a caller can put it back; passing null restores the
// fallback.
SymbolCharMapper SetSymbolCharMapper(SymbolCharMapper mapper) {
    return std::exchange(g_symbolCharMapper, mapper);
}

// Converts exactly n bytes, embedded zeros included, so the caller must know the length.
QString SymbolBytesToQString(const char* lpszText, int n) {
    QString text;
    if (!lpszText || n <= 0)
        return text;
    text.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The fallback goes through unsigned char because a plain char may be negative: byte 0xE9
        // must give U+F0E9, and sign extension would set the bits above it.
        if (g_symbolCharMapper)
            text += g_symbolCharMapper(lpszText[i]);
        else
            text += QChar(static_cast<char16_t>(0xF000u | static_cast<unsigned char>(lpszText[i])));
    }
    return text;
}

CFont::CFont() {
    std::memset(&m_logFont, 0, sizeof(m_logFont));
}

bool CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, unsigned bItalic,
                       unsigned bUnderline, unsigned cStrikeOut, unsigned nCharSet, unsigned nOutPrecision,
                       unsigned nClipPrecision, unsigned nQuality, unsigned nPitchAndFamily, const char* lpszFacename) {
    m_logFont.lfHeight = nHeight;
    m_logFont.lfWidth = nWidth;
    m_logFont.lfEscapement = nEscapement;
    m_logFont.lfOrientation = nOrientation;
    m_logFont.lfWeight = nWeight;
    m_logFont.lfItalic = static_cast<uint8_t>(bItalic);
    m_logFont.lfUnderline = static_cast<uint8_t>(bUnderline);
    m_logFont.lfStrikeOut = static_cast<uint8_t>(cStrikeOut);
    m_logFont.lfCharSet = static_cast<uint8_t>(nCharSet);
    m_logFont.lfOutPrecision = static_cast<uint8_t>(nOutPrecision);
    m_logFont.lfClipPrecision = static_cast<uint8_t>(nClipPrecision);
    m_logFont.lfQuality = static_cast<uint8_t>(nQuality);
    m_logFont.lfPitchAndFamily = static_cast<uint8_t>(nPitchAndFamily);
    CopyFace(m_logFont.lfFaceName, lpszFacename);
    // Must follow every write to the record, or ToQFont would go on returning the font made from
    // the old values.
    Changed();
    Attach(this);
    return true;
}

bool CFont::CreateFontIndirect(const LOGFONTA* lpLogFont) {
    if (!lpLogFont)
        return false;
    m_logFont = *lpLogFont;
    // A record from a settings file may lack its terminator.
    m_logFont.lfFaceName[sizeof(m_logFont.lfFaceName) - 1] = '\0';
    Changed();
    Attach(this);
    return true;
}

// Takes whole points, not the tenths of a point that MFC uses. The height is truncated: 10 points
// at 96 dpi is 13.33, stored as 13. Without a context one point is one pixel.
bool CFont::CreatePointFont(int nPointSize, const char* lpszFaceName, CDC* pDC) {
    std::memset(&m_logFont, 0, sizeof(m_logFont));
    m_logFont.lfCharSet = DEFAULT_CHARSET;
    CopyFace(m_logFont.lfFaceName, lpszFaceName);
    const int dpi = pDC ? pDC->GetDpiY() : 72;
    m_logFont.lfHeight = static_cast<int>(std::trunc(dpi * nPointSize / 72.0));
    Changed();
    Attach(this);
    return true;
}

bool CFont::CreatePointFontIndirect(const LOGFONTA* lpLogFont, CDC* pDC) {
    if (!lpLogFont)
        return false;
    m_logFont = *lpLogFont;
    m_logFont.lfFaceName[sizeof(m_logFont.lfFaceName) - 1] = '\0';
    const int dpi = pDC ? pDC->GetDpiY() : 72;
    // The incoming height is read as points and replaced by pixels, so 12 at 96 dpi becomes 16. A
    // negative height keeps its sign.
    m_logFont.lfHeight = static_cast<int>(std::trunc(dpi * lpLogFont->lfHeight / 72.0));
    Changed();
    Attach(this);
    return true;
}

// The character set stays 0 from the memset, so a record made from a Qt font is never treated as a
// symbol font.
bool CFont::CreateFontIndirect(const QFont& font, const QPaintDevice* pDevice) {
    if (!pDevice)
        return false;
    std::memset(&m_logFont, 0, sizeof(m_logFont));
    // Cut to 255 bytes so that the zeroed last byte of the record remains as terminator.
    const QByteArray face = font.family().toUtf8().left(255);
    std::memcpy(m_logFont.lfFaceName, face.constData(), static_cast<size_t>(face.size()));
    const int weight = font.weight();
    // Only the even hundreds from 100 to 900 are kept; a weight of 650, for instance, is stored as
    // 400.
    m_logFont.lfWeight = (weight >= 100 && weight <= 900 && weight % 100 == 0) ? weight : FW_NORMAL;
    m_logFont.lfHeight = std::abs(static_cast<int>(std::trunc(font.pointSizeF() * DpiY(pDevice) / 72.0)));
    m_logFont.lfItalic = font.style() != QFont::StyleNormal ? 1 : 0;
    m_logFont.lfUnderline = font.underline() ? 1 : 0;
    m_logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    Changed();
    Attach(this);
    return true;
}

bool CFont::CreateStockObject(int nIndex) {
    if (nIndex != ANSI_VAR_FONT && nIndex != DEFAULT_GUI_FONT)
        return false;
    std::memset(&m_logFont, 0, sizeof(m_logFont));
    // The sign has no effect on the size, since ToQFont takes the absolute height.
    m_logFont.lfHeight = -10;
    CopyFace(m_logFont.lfFaceName, "Arial");
    Changed();
    Attach(this);
    return true;
}

bool CFont::GetLogFont(LOGFONTA* pLogFont) const {
    if (!pLogFont)
        return false;
    *pLogFont = m_logFont;
    return true;
}

// A null buffer is a size query and is answered before nCount is looked at.
int CFont::GetObject(int nCount, void* lpObject) const {
    if (!lpObject)
        return static_cast<int>(sizeof(LOGFONTA));
    if (nCount < static_cast<int>(sizeof(LOGFONTA)))
        return 0;
    std::memcpy(lpObject, &m_logFont, sizeof(LOGFONTA));
    return 1;
}

QFont CFont::ToQFont(const QPaintDevice* pDevice) const {
    const int dpi = DpiY(pDevice);
    // DpiY never returns 0, so the 0 set by Changed can never match and forces a rebuild. One
    // resolution is cached at a time; alternating between devices of different resolution rebuilds
    // the font on each switch.
    if (m_nCachedDpi == dpi)
        return m_cachedFont;
    QFont font(QString::fromUtf8(m_logFont.lfFaceName));
    if (m_logFont.lfWeight > 0) {
        // Rounds up to the next hundred and caps at 900: 350 gives 400, 700 stays 700, 950 gives
        // 900. A weight of 0 or less leaves Qt's default.
        const int weight = std::min(900, (m_logFont.lfWeight + 99) / 100 * 100);
        font.setWeight(static_cast<QFont::Weight>(weight));
    }
    // Widened: the height of a record read from a file may be the smallest int.
    const double height = std::abs(static_cast<double>(m_logFont.lfHeight));
    // A height of 10 at 96 dpi gives 7.5 points. Height 0 is skipped below because Qt accepts only
    // positive point sizes, so the default size remains.
    const double pointSize = height * 72.0 / dpi;
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    font.setStyle(m_logFont.lfItalic ? QFont::StyleItalic : QFont::StyleNormal);
    font.setUnderline(m_logFont.lfUnderline != 0);
    font.setStrikeOut(m_logFont.lfStrikeOut != 0);
    m_cachedFont = font;
    m_nCachedDpi = dpi;
    return font;
}

void CFont::Apply(void* hPainter) const {
    if (auto* pPainter = static_cast<QPainter*>(hPainter))
        pPainter->setFont(ToQFont(pPainter->device()));
}

QString CFont::ToDrawnText(const char* lpszText, int n) const {
    if (!lpszText)
        return QString();
    // A negative n means zero-terminated text. The symbol route needs a real count, hence the
    // strlen.
    if (IsSymbolFont())
        return SymbolBytesToQString(lpszText, n < 0 ? static_cast<int>(std::strlen(lpszText)) : n);
    return n < 0 ? QString::fromUtf8(lpszText) : QString::fromUtf8(lpszText, n);
}

int CFont::MeasureText(void* hPainter, const char* lpszText, int n) const {
    if (!lpszText)
        return 0;
    const QPaintDevice* pDevice = DeviceOf(hPainter);
    // The font and the metrics use the same device, so the width is in that device's pixels.
    const QFontMetrics metrics(ToQFont(pDevice), const_cast<QPaintDevice*>(pDevice));
    return metrics.horizontalAdvance(ToDrawnText(lpszText, n));
}

// Measures ever longer prefixes from the start, so the cost grows quickly with the length. With
// bytes 5 pixels wide and a limit of 12, the prefixes measure 5, 10 and 15, and the answer is 2.
// The answer is also 0 when the first byte alone is too wide.
int CFont::CalculateNumLettersInWidth(void* hPainter, const char* lpszText, int nCount, int nMaxWidth) const {
    for (int i = 0; i < nCount; ++i) {
        if (MeasureText(hPainter, lpszText, i + 1) > nMaxWidth)
            return i;
    }
    return 0;
}

CString CFont::GenerateFontName(const char* lpszFace, bool bItalic, bool bBold) {
    CString name;
    const char* face = lpszFace ? lpszFace : "";
    if (bItalic && bBold)
        name.Format("%s Bold Italic", face);
    else if (bItalic)
        name.Format("%s Italic", face);
    else if (bBold)
        name.Format("%s Bold", face);
    else
        name = face;
    return name;
}

} // namespace nv
