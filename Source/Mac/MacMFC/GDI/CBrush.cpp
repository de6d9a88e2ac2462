/*
 * Keeps a colour in two forms, three float channels that GetLogBrush turns back into a COLORREF
 * and a solid QBrush that device contexts paint with, both set by CreateSolidBrush.
 */
#include "Source/Mac/MacMFC/GDI/CBrush.h"

#include <algorithm>
#include <cmath>

namespace nv {

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush::CBrush(COLORREF crColor) {
    CreateSolidBrush(crColor);
}

CBrush::CBrush(int, COLORREF crColor) {
    CreateSolidBrush(crColor);
}

CBrush::CBrush(CBitmap*) {}

bool CBrush::CreateSolidBrush(COLORREF crColor) {
    // Red sits in the low byte. Dividing by 256 is exact in a float, so GetLogBrush gets the same
    // byte back: 200 becomes 0.78125 and 200 again.
    m_fRed = static_cast<float>(crColor & 0xFF) / 256.0f;
    m_fGreen = static_cast<float>((crColor >> 8) & 0xFF) / 256.0f;
    m_fBlue = static_cast<float>((crColor >> 16) & 0xFF) / 256.0f;
    m_qBrush = QBrush(ToQColor(crColor), Qt::SolidPattern);
    Attach(this);
    return true;
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const {
    if (pLogBrush) {
        const auto channel = [](float f) {
            return static_cast<COLORREF>(std::clamp(std::lround(f * 256.0f), 0L, 255L));
        };
        pLogBrush->lbStyle = BS_SOLID;
        pLogBrush->lbColor = channel(m_fRed) | channel(m_fGreen) << 8 | channel(m_fBlue) << 16;
        pLogBrush->lbHatch = 0;
    }
    return static_cast<int>(sizeof(LOGBRUSH));
}

} // namespace nv
