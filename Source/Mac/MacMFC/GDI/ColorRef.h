// The framework's colour value and its conversions to and from Qt colours.
#pragma once

#include <QColor>

namespace nv {

// Red in bits 0 to 7, green in 8 to 15, blue in 16 to 23; the top byte is the transparency (0 opaque, 255 fully
// transparent), that is 255 minus the Qt alpha.
using COLORREF = unsigned int;

// An RGB colour; each 8-bit channel is widened to Qt's 16 bits (x 257).
QColor ToQColor(COLORREF color);
// The 8-bit channels of the colour, with 255 minus its alpha on top.
COLORREF FromQColor(const QColor& color);

} // namespace nv
