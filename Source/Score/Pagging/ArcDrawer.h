// The curve of a slur, a tie or a curved tuplet bracket: a cubic Bezier curve through four control points in
// device units, drawn on screen as a band that is thin at both ends and reaches its full thickness in the
// middle. On a printer (and for thickness 1 or less) the curve is one stroke with the current pen.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

#include <cstdint>

namespace nv {

class CDC;

// Rounds x, a half upward (t + 1 when t + 1 - x <= x - t, t = x truncated). With error, the decision uses
// x + *error and *error becomes the result minus x, so successive values carry their rounding forward.
int64_t dround(double x, double* error = nullptr);

class CArcDrawer {
public:
    // points: P0 (start), P1, P2, P3 (end). Nothing when P0 equals P3. fill: cover the band, else its edges.
    static void Draw(CDC* dc, CPoint* points, int thickness, bool fill);
};

} // namespace nv
