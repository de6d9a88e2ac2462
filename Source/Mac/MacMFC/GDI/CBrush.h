// A brush: the colour a device context fills with. Every brush made here fills solid; hatches and patterns are
// not drawn.
#pragma once

#include "Source/Mac/MacMFC/GDI/CGdiObject.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include <QBrush>

namespace nv {

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    // An empty Qt brush (no pattern); no handle.
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    // The hatch is not drawn: the same solid brush.
    CBrush(int nIndex, COLORREF crColor);
    // Pattern brushes are not made: an empty brush without a handle.
    explicit CBrush(CBitmap* pBitmap);

    bool CreateSolidBrush(COLORREF crColor);
    bool CreateHatchBrush(int /*nIndex*/, COLORREF /*crColor*/) { return false; }
    bool CreateBrushIndirect(const LOGBRUSH* /*lpLogBrush*/) { return false; }
    bool CreatePatternBrush(CBitmap* /*pBitmap*/) { return false; }
    bool CreateDIBPatternBrush(void* /*hPackedDIB*/, unsigned /*nUsage*/) { return false; }
    bool CreateDIBPatternBrush(const void* /*lpPackedDIB*/, unsigned /*nUsage*/) { return false; }
    bool CreateSysColorBrush(int /*nIndex*/) { return false; }
    // Solid style, the colour and hatch 0 into the record when given; the record size (16) in every case.
    int GetLogBrush(LOGBRUSH* pLogBrush) const;

    const QBrush& GetQBrush() const { return m_qBrush; }

private:
    float m_fRed = 0;
    float m_fGreen = 0;
    float m_fBlue = 0;
    QBrush m_qBrush;
};

} // namespace nv
