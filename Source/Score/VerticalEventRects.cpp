#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace nv {

namespace {

// The lyric rectangle's vertical extent: eight to three steps below the bottom line.
constexpr int kLyricRectBottom = 0x87FF0 << 8;
constexpr int kLyricRectTop = 0x87FF5 << 8;

int ClampToInt(double value) {
    if (!(value > INT_MIN)) // also NaN
        return INT_MIN;
    if (value >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace

void CVerticalEventChunk::CalculateLyricRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                                   std::list<int>& indexes, unsigned) {
    if (pool == nullptr)
        return;
    const CMeasure* measure = GetParentMeasure();
    int place = 0;
    if (measure != nullptr)
        place = ClampToInt(std::trunc(measure->GetCurrentBeginZoneWidth() +
                                      GetLogicalPos() / 32768.0 * measure->GetCurrentInsideWidth()));
    const long long left = static_cast<long long>(x) + lineDistance * 9LL / 16 + place;
    const int xLeft = static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX - 1));
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    rect->Set(this, xLeft, kLyricRectBottom, xLeft + 1, kLyricRectTop, xLeft);
    rect->SetFlags(rect->GetFlags() | CStaffRect::kLyric);
    indexes.push_back(index);
}

} // namespace nv
