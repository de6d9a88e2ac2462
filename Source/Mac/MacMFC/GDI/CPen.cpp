/*
 * Builds a Qt pen from a GDI style, width and colour, and keeps those values beside it so that
 * they can be read back. The creation paths for plain pens meet in Set, which rebuilds the Qt pen
 * and attaches the object. SetDashLengths then adjusts only the Qt pen, so it must come after
 * creation: creating again replaces its pattern.
 */
#include "Source/Mac/MacMFC/GDI/CPen.h"

#include <algorithm>
#include <cmath>

namespace nv {

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

namespace {
constexpr float kThinnestWidth = 0.9f;

// The Qt pen of a GDI pen style. A pattern keeps the pixel lengths the style has on a one-pixel line (dashes of 18
// and 9, dots of 3, gaps of 6 and 3) and grows with wider lines: Qt counts a pattern in line widths.
QPen StyledQPen(int nPenStyle, float fWidth, COLORREF crColor) {
    QPen pen(QBrush(ToQColor(crColor)), fWidth, Qt::SolidLine);
    QList<qreal> pixels;
    switch (nPenStyle) {
    case PS_DASH:
        pixels = {18, 6};
        break;
    case PS_DOT:
        pixels = {3, 3};
        break;
    case PS_DASHDOT:
        pixels = {9, 6, 3, 6};
        break;
    case PS_DASHDOTDOT:
        pixels = {9, 3, 3, 3, 3, 3};
        break;
    // Returns before the pattern is set, since setting a dash pattern would replace the NoPen
    // style.
    case PS_NULL:
        pen.setStyle(Qt::NoPen);
        return pen;
    // PS_SOLID and unknown styles stay solid.
    default:
        return pen;
    }
    const qreal unit = std::max<qreal>(fWidth, 1.0);
    // Up to width 3 the dashes keep their pixel lengths: at width 2, 18 becomes 9 line widths,
    // again 18 pixels. Above 3 the factor is fixed, so at width 6 the dash is 6 line widths, or 36
    // pixels.
    const qreal scale = unit > 3.0 ? 1.0 / 3.0 : 1.0 / unit;
    for (qreal& length : pixels)
        length *= scale;
    pen.setDashPattern(pixels);
    // Qt's default square cap would lengthen each dash and eat into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Reverses the division by 256 in Set: 200 is held as 0.78125 and comes back as 200.
COLORREF Rebuild(float fRed, float fGreen, float fBlue) {
    const auto channel = [](float f) { return static_cast<COLORREF>(std::clamp(std::lround(f * 256.0f), 0L, 255L)); };
    return channel(fRed) | channel(fGreen) << 8 | channel(fBlue) << 16;
}
} // namespace

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int, int, const LOGBRUSH*, int, const unsigned*) {}

void CPen::Set(int nPenStyle, float fWidth, COLORREF crColor) {
    m_fRed = static_cast<float>(crColor & 0xFF) / 256.0f;
    m_fGreen = static_cast<float>((crColor >> 8) & 0xFF) / 256.0f;
    m_fBlue = static_cast<float>((crColor >> 16) & 0xFF) / 256.0f;
    m_fWidth = fWidth;
    m_nStyle = nPenStyle;
    m_qPen = StyledQPen(nPenStyle, fWidth, crColor);
    Attach(this);
}

bool CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    Set(nPenStyle, std::max(static_cast<float>(nWidth), kThinnestWidth), crColor);
    return true;
}

bool CPen::CreatePen(int, int, const LOGBRUSH*, int, const unsigned*) {
    return false;
}

bool CPen::CreatePenIndirect(LOGPEN* lpLogPen) {
    if (!lpLogPen)
        return false;
    const float fWidth = lpLogPen->lopnWidth.x > 0 ? static_cast<float>(lpLogPen->lopnWidth.x) : kThinnestWidth;
    Set(static_cast<int>(lpLogPen->lopnStyle), fWidth, lpLogPen->lopnColor);
    return true;
}

void CPen::SetDashLengths(double dash, double gap) {
    // Qt counts a pattern in line widths, a thin line's as one pixel.
    const qreal unit = std::max<qreal>(m_qPen.widthF(), 1.0);
    // At width 4, a dash of 8 and a gap of 2 become 2 and 0.5 line widths. Lengths below one pixel
    // are raised to one.
    m_qPen.setDashPattern({std::max(dash, 1.0) / unit, std::max(gap, 1.0) / unit});
    m_qPen.setCapStyle(Qt::FlatCap);
}

bool CPen::GetLogPen(LOGPEN* pLogPen) const {
    if (!pLogPen)
        return false;
    pLogPen->lopnStyle = static_cast<unsigned>(m_nStyle);
    // The cast drops the fraction, so the thinnest width of 0.9 reads back as 0, which
    // CreatePenIndirect turns into 0.9 again.
    pLogPen->lopnWidth.x = pLogPen->lopnWidth.y = static_cast<int>(m_fWidth);
    pLogPen->lopnColor = Rebuild(m_fRed, m_fGreen, m_fBlue);
    return true;
}

bool CPen::CreateStockObject(int nIndex) {
    if (nIndex != NULL_PEN)
        return false;
    // The stored width and colour keep their earlier values; only the style changes.
    m_nStyle = PS_NULL;
    m_qPen.setStyle(Qt::NoPen);
    Attach(this);
    return true;
}

} // namespace nv
