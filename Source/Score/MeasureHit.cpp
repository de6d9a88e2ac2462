// The measure's part of laying out a line of music: the widths of the current layout and the hit rectangles of
// its symbols, lyrics and barlines, plus highlighting and the tag count that barline editing reads.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/ExistanceMap.h"
#include "Source/Score/HiddenSymbolsMode.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/ENFSystemReferenceData.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/System.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <climits>

namespace nv {

namespace {

// Document setting: 0 repeats the clef at the start of every line, 1 shows it only in the measure that holds it.
constexpr unsigned kSettingClefOnlyWhereWritten = 8254;

// Flags handed to the beginning clef at the start of a line: it lies in this measure at position 0, or it is
// carried over from an earlier measure (or stands later in this one).
constexpr int kClefHere = 0x01;
constexpr int kClefCarried = 0x81;
// Flag handed to every chunk of a measure that opens a line.
constexpr int kChunkLineStart = 0x02;

// A barline's rectangle covers the five-line staff from its bottom line to one step above its top line.
constexpr int kBarlineRectTop = 0x08800900;
constexpr int kBarlineRectBottom = 0x087FFF00;

bool IsShown(const CChunk* chunk) {
    return chunk != nullptr && (!chunk->IsHidden() || IsHiddenSymbolsModeOn());
}

// (lineDistance x 9 / 8) / width x 32768, truncated; 0 when there is no width to measure in.
int NoteheadWidthIn(int lineDistance, int width) {
    if (width <= 0)
        return 0;
    const double units = static_cast<double>(lineDistance * 9LL / 8) / width * 32768.0;
    if (!(units > INT_MIN))
        return INT_MIN;
    if (units >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(units);
}

} // namespace

int CMeasure::GetCurrentBeginZoneWidth() const {
    return m_pSystem ? m_pSystem->GetCurrentBeginZoneWidth() : 0;
}

int CMeasure::GetCurrentEndingZoneWidth() const {
    return m_pSystem ? m_pSystem->GetCurrentEndingZoneWidth() : 0;
}

int CMeasure::GetCurrentInsideWidth() const {
    return Saturate(static_cast<long long>(GetCurrentWidth()) - GetCurrentBeginZoneWidth() -
                    GetCurrentEndingZoneWidth());
}

int CMeasure::GetNoteheadWidthInLogicalUnits_Current() const {
    return NoteheadWidthIn(m_nCurrentLineDistance, GetCurrentInsideWidth());
}

int CMeasure::GetNoteheadWidthInLogicalUnits_Favourite() const {
    return NoteheadWidthIn(m_nLineDistance, GetFavouriteWidth());
}

void CMeasure::CalculateChunksRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance, std::list<int>& rects,
                                         std::list<int>& lyricRects, bool lineStart, bool lineEnd,
                                         const CENFSystemReferenceData& ref) {
    if (pool == nullptr)
        return;
    m_nXOrigin = static_cast<unsigned>(x);

    if (lineStart && IsShown(m_pBeginingClef)) {
        const IPropertiesOwner* properties = GetDocProperties();
        const bool everyLine =
            properties == nullptr || properties->GetPropertyValue_int(kSettingClefOnlyWhereWritten) == 0;
        const bool here = m_pBeginingClef->GetParentMeasure() == this;
        if (everyLine || here) {
            const int kind = here && m_pBeginingClef->GetLogicalPos() == 0 ? kClefHere : kClefCarried;
            m_pBeginingClef->CalculateChunkRectangles(pool, x + ref.m_nZoneStart, lineDistance, rects, kind);
        }
    }

    if (m_pKeySignature != nullptr && (lineStart || m_pKeySignature->IsFirst(this)) && IsShown(m_pKeySignature))
        m_pKeySignature->CalculateChunkRectangles(pool, x + ref.m_nClefEnd, lineDistance, rects, lineStart ? 1 : 0,
                                                  m_pBeginingClef);

    CTimeSignatureChunk* time = GetTimeSignature();
    if (time != nullptr && time->IsFirst(m_pSystem) && IsShown(time))
        time->CalculateChunkRectangles(pool, x + ref.m_nKeyEnd, lineDistance, rects);

    for (CMeasureChunk* chunk : m_Chunks)
        if (IsShown(chunk))
            chunk->CalculateChunkRectangles(pool, x, lineDistance, rects, lineStart ? kChunkLineStart : 0);

    CalculateLyricRectangles(pool, x, lineDistance, lyricRects);

    const CSystem* next = m_pSystem ? m_pSystem->GetNextSystem() : nullptr;
    if (!lineEnd || next == nullptr)
        return;
    const int width = GetCurrentWidth();
    CTimeSignatureChunk* nextTime = next->GetTimeSignature();
    if (nextTime != nullptr && nextTime != time && nextTime->GetShowChange() && IsShown(nextTime))
        nextTime->CalculateChunkRectangles(pool, x + width - ref.m_nCourtesyTimeEnd, lineDistance, rects);
    const CMeasure* nextMeasure = GetNextMeasure();
    CKeySignatureChunk* nextKey = nextMeasure ? nextMeasure->GetKeySignature() : nullptr;
    if (nextKey != nullptr && nextKey != m_pKeySignature && nextKey->GetShowChange() && IsShown(nextKey))
        nextKey->CalculateChunkRectangles(pool, x + width - ref.m_nCourtesyKeyEnd, lineDistance, rects, 0,
                                          m_pEndingClef);
}

void CMeasure::CalculateLyricRectangles(CRectManager<CStaffRect>* pool, int x, int lineDistance,
                                        std::list<int>& lyricRects) {
    for (CMeasureChunk* chunk : m_Chunks)
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            static_cast<CVerticalEventChunk*>(chunk)->CalculateLyricRectangles(pool, x, lineDistance, lyricRects);
}

void CMeasure::CalculateBarlineRect(CRectManager<CStaffRect>* pool, bool opening, int x, int w,
                                    std::list<int>& jumpRects, std::list<int>& rects, bool withJumps, bool lineStart,
                                    bool lineEnd, const CENFSystemReferenceData& ref) {
    CBarlineChunk* barline = GetBarline(opening);
    if (pool == nullptr || !IsShown(barline))
        return;
    const int left = lineStart ? x : x - w;
    const int right = w + (opening ? ref.m_nBeginZone : x);
    const int index = pool->Take();
    CStaffRect* rect = pool->GetAt(index);
    rect->Set(barline, left, kBarlineRectTop, right, kBarlineRectBottom, x);
    unsigned flags = rect->GetFlags() | CStaffRect::kBarline;
    if (lineStart)
        flags |= CStaffRect::kLineStartBarline;
    if (lineEnd)
        flags |= CStaffRect::kLineEndBarline;
    rect->SetFlags(flags);
    rects.push_back(index);

    if (withJumps)
        barline->CalculateJumpsRectangles(pool, x, jumpRects, w, lineStart, lineEnd);

    if (lineStart && OpensRepeat(barline->GetType())) {
        const int repeatX = x + ref.m_nTimeEnd;
        const int second = pool->Take();
        CStaffRect* copy = pool->GetAt(second);
        copy->Set(barline, repeatX - w, kBarlineRectTop, repeatX + w, kBarlineRectBottom, repeatX);
        copy->SetFlags(copy->GetFlags() | CStaffRect::kBarline | CStaffRect::kRepeatStartCopy);
        rects.push_back(second);
    }
}

void CMeasure::UnhighlightAll() {
    for (CMeasureChunk* chunk : m_Chunks)
        chunk->UnhighlightAll();
    if (m_pKeySignature != nullptr)
        m_pKeySignature->Unhighlight();
    UnhighlightMeasure();
}

void CMeasure::FillExistanceMap(CExistanceMap& map) const {
    for (const CMeasureChunk* chunk : m_Chunks)
        map.Add(chunk->GetTag());
    if (m_pKeySignature != nullptr && m_pKeySignature->IsFirst(this))
        map.Add(CKeySignatureChunk::kTag);
}

} // namespace nv
