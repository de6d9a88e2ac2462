/*
 * Converts between the packed colour and QColor. The top byte is complemented both ways and the
 * widening by 257 is undone by Qt's 8-bit getters, so a packed colour survives the round trip.
 */
#include "Source/Mac/MacMFC/GDI/ColorRef.h"

namespace nv {

QColor ToQColor(COLORREF color) {
    const auto channel = [color](int shift) { return static_cast<unsigned short>(((color >> shift) & 0xFFu) * 257u); };
    return QColor::fromRgba64(channel(0), channel(8), channel(16),
                              static_cast<unsigned short>(255u - (color >> 24)) * 257u);
}

COLORREF FromQColor(const QColor& color) {
    // Colours held in another model, such as HSV, are brought to RGB before their channels are
    // read.
    const QColor rgb = color.toRgb();
    return static_cast<COLORREF>(rgb.red()) | static_cast<COLORREF>(rgb.green()) << 8 |
           static_cast<COLORREF>(rgb.blue()) << 16 | static_cast<COLORREF>(255 - rgb.alpha()) << 24;
}

} // namespace nv
