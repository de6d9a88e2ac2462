// One stretch of a staff row in which its ossia row is shown.
#pragma once

namespace nv {

struct CENFOssiaEnds {
    int m_nBegin = 0; // x of the stretch's start, layout units from the row's left edge (inclusive)
    int m_nEnd = 0;   // x of its end (inclusive)
    int m_nID = 0;    // the ossia span the stretch belongs to
};

} // namespace nv
