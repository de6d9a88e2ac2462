/*
 * Places a vertical event's one-unit-wide lyric rectangle and works out how far the event's chunks
 * reach up and down. The rectangle is taken from the caller's pool, and its index is appended to
 * the caller's list. Both reach queries scan the slots through one helper that picks the concrete
 * chunk type, and they return 0 and INT_MAX when no slot contributes.
 */
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/TabulatureStemChunk.h"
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
    // Negated because every comparison with NaN is false; casting NaN or an out-of-range double to
    // int would be undefined.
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
    // Stays 0 without a measure. Otherwise the logical position counts in 32768ths of the inside
    // width: begin zone 40, inside width 200 and position 16384 give 40 + 100 = 140.
    int place = 0;
    if (measure != nullptr)
        place = ClampToInt(std::trunc(measure->GetCurrentBeginZoneWidth() +
                                      GetLogicalPos() / 32768.0 * measure->GetCurrentInsideWidth()));
    const long long left = static_cast<long long>(x) + lineDistance * 9LL / 16 + place;
    // Stops one short of INT_MAX so that the right edge, xLeft + 1, cannot overflow.
    const int xLeft = static_cast<int>(std::clamp<long long>(left, INT_MIN, INT_MAX - 1));
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    rect->Set(this, xLeft, kLyricRectBottom, xLeft + 1, kLyricRectTop, xLeft);
    rect->SetFlags(rect->GetFlags() | CStaffRect::kLyric);
    indexes.push_back(index);
}

namespace {

// The reach of one slot's chunk; false for a chunk that has none of its own.
bool SlotChunkReach(const CDurationChunk* chunk, int& up, int& down) {
    // An empty slot's null pointer fails each dynamic_cast and so ends in false.
    if (const auto* stem = dynamic_cast<const CStemChunk*>(chunk)) {
        up = stem->GetUpEnd(false);
        down = stem->GetDownEnd(false);
    } else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chunk)) {
        up = tab->GetUpEnd(false);
        down = tab->GetDownEnd(false);
    } else if (const auto* rest = dynamic_cast<const CRestChunk*>(chunk)) {
        up = rest->GetUpEnd();
        down = rest->GetDownEnd();
    } else {
        return false;
    }
    return true;
}

} // namespace

int CVerticalEventChunk::GetUpEnd() const {
    int top = 0;
    for (int slot = 0; slot < kNumSlots; ++slot) {
        int up = 0;
        int down = 0;
        if (SlotChunkReach(GetStem(slot), up, down))
            top = std::max(top, up);
    }
    return top;
}

int CVerticalEventChunk::GetDownEnd() const {
    int bottom = INT_MAX;
    for (int slot = 0; slot < kNumSlots; ++slot) {
        int up = 0;
        int down = 0;
        if (SlotChunkReach(GetStem(slot), up, down))
            bottom = std::min(bottom, down);
    }
    return bottom;
}

} // namespace nv
