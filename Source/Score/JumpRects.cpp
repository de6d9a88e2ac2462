// Hit rectangles of the jump signs that a barline carries.
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/Pagging/StaffRect.h"

#include <climits>

namespace nv {

void CJumpChunk::CalculateRectangles(CRectManager<CStaffRect>* pool, int barlineX, std::list<int>& indexes,
                                     int lineDistance, bool opensLine, bool endsLine) {
    if (pool == nullptr)
        return;
    // A barline at a line break is laid out twice: the text signs stay at the end of the one line, Segno and Coda
    // move to the start of the next.
    const bool segnoOrCoda = m_eType == rtSegno || m_eType == rtCoda;
    if (opensLine && !segnoOrCoda && m_eType != rtRepeatLastMeasure && m_eType >= rtDaCapoAlCoda &&
        m_eType <= rtDalSegno)
        return;
    if (endsLine && segnoOrCoda)
        return;

    // Room left and right of the sign's x, in line distances: long texts reach back over the bar before.
    int left = 1, right = 1;
    switch (m_eType) {
    case rtDaCapoAlCoda:
    case rtDalSegnoAlCoda:
    case rtDaCapoAlFine:
    case rtDaCapoAlSegno:
    case rtDalSegnoAlFine:
        left = 9;
        break;
    case rtFine:
    case rtDaCapo:
    case rtDalSegno:
        left = 2;
        right = 2;
        break;
    case rtToCoda:
        left = 7;
        right = 3;
        break;
    default:
        break;
    }
    const long long x = static_cast<long long>(barlineX) + m_nOffset;
    const long long u = lineDistance;
    const int index = pool->Take();
    pool->GetAt(index)->Set(this, Saturate(x - left * u), Saturate(static_cast<long long>(m_nVerticalPos) - 256),
                            Saturate(x + right * u), Saturate(static_cast<long long>(m_nVerticalPos) + 1024),
                            Saturate(x));
    indexes.push_back(index);
}

void CBarlineChunk::CalculateJumpsRectangles(CRectManager<CStaffRect>* pool, int x, std::list<int>& indexes,
                                             int lineDistance, bool opensLine, bool endsLine) {
    for (CJumpChunk* jump : m_lstJumps)
        jump->CalculateRectangles(pool, x, indexes, lineDistance, opensLine, endsLine);
}

} // namespace nv
