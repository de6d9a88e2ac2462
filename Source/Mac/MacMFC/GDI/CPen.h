// A pen: the colour, width and GDI style of the lines a device context strokes. Dashed, dotted and dash-dotted
// pens stroke their pattern (ottava lines and extensions are drawn with them); a null pen strokes nothing.
#pragma once

#include "Source/Mac/MacMFC/GDI/CGdiObject.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include <QPen>

namespace nv {

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    // A default Qt pen; no handle.
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    // Extended pens are not made: a default pen without a handle.
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const unsigned* lpStyle);

    // Colour, width (at least 0.9, the finest line Qt draws one pixel wide) and style, which the Qt pen follows.
    bool CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    bool CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const unsigned* lpStyle);
    // From the record: its colour, its width x (0.9 when not positive) and style. False for null.
    bool CreatePenIndirect(LOGPEN* lpLogPen);
    // Style, whole width and colour; false for null.
    bool GetLogPen(LOGPEN* pLogPen) const;
    int GetExtLogPen(void* /*pLogPen*/) const { return 0; }
    // Only the null pen (8) is a stock pen here.
    bool CreateStockObject(int nIndex);

    int GetStyle() const { return m_nStyle; }
    float GetWidth() const { return m_fWidth; }
    const QPen& GetQPen() const { return m_qPen; }
    // Dashes and gaps of these lengths in device pixels, in place of the style's own pattern.
    void SetDashLengths(double dash, double gap);

private:
    void Set(int nPenStyle, float fWidth, COLORREF crColor);

    float m_fRed = 0;
    float m_fGreen = 0;
    float m_fBlue = 0;
    float m_fWidth = 0;
    int m_nStyle = PS_SOLID;
    QPen m_qPen;
};

} // namespace nv
