// An arc found on a scanned page, as the recognition hands it to the score to be matched with note heads: its
// two end points in page-image pixels (y grows downwards) and its kind. Kind 1 is an arc that curves away below
// the heads it joins; any other kind one that curves away above them.
#pragma once

#include "Source/Mac/MacMFC/Geometry.h"

namespace nv {

class CArcheInfo {
public:
    static constexpr int kCurvesBelow = 1;

    CArcheInfo() = default;
    CArcheInfo(const CPoint& start, const CPoint& end, int kind) : m_Ends{start, end}, m_nKind(kind) {}

    // End 0 is the arc's start, end 1 its end; any other index reads as the end.
    const CPoint& GetEnd(int index) const { return m_Ends[index == 0 ? 0 : 1]; }
    int GetKind() const { return m_nKind; }

private:
    CPoint m_Ends[2] = {CPoint(0, 0), CPoint(0, 0)};
    int m_nKind = 0;
};

} // namespace nv
