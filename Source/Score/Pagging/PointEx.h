// One pointer position given twice: in view pixels at the current zoom, and at 100 % zoom (each coordinate
// x 100 / zoom, truncated). Hit tests take the pitch from the pixel y and the horizontal place from the 100 % x.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

struct CPointEx {
    CPoint m_pt{0, 0};    // view pixels at the current zoom
    CPoint m_pt100{0, 0}; // the same point at 100 % zoom
    int m_nValue = 0;     // left unset by the editing code

    CPointEx() = default;
    CPointEx(CPoint pt, double zoom) : m_pt(pt) {
        if (zoom > 0)
            m_pt100 = CPoint(static_cast<int>(pt.x * 100 / zoom), static_cast<int>(pt.y * 100 / zoom));
    }
};

} // namespace nv
