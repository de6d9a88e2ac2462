// A row's walks over the stems of one voice, across its measures.
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"

namespace nv {

namespace {

CMeasure* MeasureOfChunk(const CDurationChunk* chunk) {
    return chunk ? chunk->GetParentMeasure() : nullptr;
}

} // namespace

CDurationChunk* CStaff::FindNextStemInVoice(const CDurationChunk* chunk, int voice) const {
    CMeasure* measure = chunk ? MeasureOfChunk(chunk) : GetMeasureRef(0);
    auto* start = const_cast<CDurationChunk*>(chunk);
    // Every slot is visited at most once, also for a measure that is not in the row (which restarts the walk
    // at the first slot once).
    for (int steps = 0; measure && steps <= GetNumOfMeasures(); ++steps) {
        if (CDurationChunk* found = measure->FindNextStemInVoice(start, voice))
            return found;
        const int index = FindMeasure(measure);
        if (index + 1 >= GetNumOfMeasures())
            return nullptr;
        measure = GetMeasureRef(index + 1);
        start = nullptr;
    }
    return nullptr;
}

CDurationChunk* CStaff::FindPrevStemInVoice(const CDurationChunk* chunk, int voice) const {
    CMeasure* measure = chunk ? MeasureOfChunk(chunk) : GetMeasureRef(0);
    auto* start = const_cast<CDurationChunk*>(chunk);
    for (int steps = 0; measure && steps <= GetNumOfMeasures(); ++steps) {
        if (CDurationChunk* found = measure->FindPrevStemInVoice(start, voice))
            return found;
        const int index = FindMeasure(measure);
        if (index <= 0)
            return nullptr;
        measure = GetMeasureRef(index - 1);
        start = nullptr;
    }
    return nullptr;
}

bool CStaff::IsPercussionStaff() const {
    const CMeasure* first = GetMeasureRef(0);
    const CClefChunk* clef = first ? first->GetBeginingClef() : nullptr;
    return clef && clef->GetClefType() == ctPercussion;
}

bool CStaff::IsTabulature() const {
    const CMeasure* first = GetMeasureRef(0);
    const CClefChunk* clef = first ? first->GetBeginingClef() : nullptr;
    return clef && clef->GetClefType() == ctTabulature;
}

} // namespace nv
