// CStaff: automatic tuplets over the rhythm of one voice, and the row's smallest duration division.
#include "Source/Mac/MacMFC/TextUtils.h"
#include "Source/Score/BeamTupletQueries.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TupletChunk.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <vector>

namespace nv {

namespace {

// The measure's vertical events in time order.
std::vector<CVerticalEventChunk*> AutoTupletEventsOf(const CMeasure& measure) {
    // The measure's chunk list mixes kinds, so the tag is tested before each downcast.
    std::vector<CVerticalEventChunk*> events;
    for (CMeasureChunk* chunk : measure.GetChunks())
        if (chunk->GetTag() == CVerticalEventChunk::kTag)
            events.push_back(static_cast<CVerticalEventChunk*>(chunk));
    // The stable sort leaves events that share a logical position in the order of the chunk list,
    // so the rhythm string comes out the same on each run.
    std::stable_sort(events.begin(), events.end(), [](const CVerticalEventChunk* a, const CVerticalEventChunk* b) {
        return a->GetFullLogicalPos() < b->GetFullLogicalPos();
    });
    return events;
}

// The tested chunks are first up to but not including end. A group value outside the four cases
// sets no condition and passes.
bool PassesAutoTupletGroup(const std::vector<CDurationChunk*>& chunks, int first, int end, AutoTupletsGroup group) {
    switch (group) {
    case atgWholeBeam:
        return IsSingleBeam(chunks, first, end);
    case atgPartOfBeam:
        // The chunks share one beam, yet that beam is not made up of exactly this range.
        return GetSameBeam(chunks, first, end) != nullptr && !IsSingleBeam(chunks, first, end);
    case atgAnyBeamed:
        return AnyHasBeam(chunks, first, end);
    case atgNoneBeamed:
        return !AnyHasBeam(chunks, first, end);
    }
    return true;
}

// Tuplets of other voices on the same stem don't count, so they can't block a match in this voice.
bool HasTupletOfVoice(const CDurationChunk& chunk, int voice) {
    for (int i = 0; i < chunk.GetNumTuplets(); ++i)
        if (chunk.GetTuplet(i)->GetVoice() == voice)
            return true;
    return false;
}

} // namespace

// Each measure is searched on its own: its stems in the voice are written into a duration string,
// and each place where the pattern is found is mapped back to stems by index. A match therefore
// can't cross a barline.
void CStaff::AutoTuplets(CScoreOperator* op, const CDurString& pattern, int actual, int normal, int voice,
                         const std::string& text, AutoTupletsGroup group) {
    // An empty pattern is found at every position without ever moving on.
    if (pattern.GetLength() == 0)
        return;
    // Two string positions stand for one stem, so a pattern of length 6 covers 3 stems. The lower
    // bound of 1 keeps the range from being empty.
    const int patternPairs = std::max(1, pattern.GetLength() / 2);
    for (int m = 0; m < GetNumOfMeasures(); ++m) {
        CMeasure* measure = GetMeasureRef(m);
        if (!measure)
            continue;
        CDurString rhythm;
        std::vector<CDurationChunk*> chunks;
        for (CVerticalEventChunk* ve : AutoTupletEventsOf(*measure))
            if (CDurationChunk* chunk = ve->GetStem(voice)) {
                chunks.push_back(chunk);
                rhythm.Add(*chunk);
            }
        const int size = static_cast<int>(chunks.size());
        int p = rhythm.Find(pattern, 0);
        while (p != -1 && size > 0) {
            // A match at 4 starts at stem 2, and with 3 pairs ends before stem 5. Both values are
            // clamped so that the indexing below stays inside chunks.
            const int start = std::min(p / 2, size - 1);
            const int end = std::min(start + patternPairs, size);
            if (HasTupletOfVoice(*chunks[start], voice) || !PassesAutoTupletGroup(chunks, start, end, group)) {
                // A rejected match moves the search on by one position only, so a match that
                // overlaps it can still be found.
                p = rhythm.Find(pattern, p + 1);
                continue;
            }
            CDurationChunk* first = chunks[start];
            CDurationChunk* last = chunks[end - 1];
            // The ends lie one logical position outside the outer stems: stems at 100 and 300 give
            // 99 and 301.
            CTupletChunkData* tuplet =
                CTupletChunkData::Create(op, first->GetParentMeasure(), first->GetLogicalPos() - 1,
                                         last->GetParentMeasure(), last->GetLogicalPos() + 1);
            if (tuplet) {
                tuplet->SetData(op, actual, normal, text.c_str());
                tuplet->ChangeVoice(op, voice);
            }
            // The search resumes behind the whole pattern, so one stem is not used for two
            // matches. This also happens when no tuplet was made, which keeps the loop moving.
            p = rhythm.Find(pattern, p + pattern.GetLength());
        }
    }
    // Done once for the row after the last measure, not after each tuplet.
    RecalculateLongSymbols();
    CheckLongSymbols();
}

// Starts from 1, the neutral value for LCM, which is also the answer for a row without measures.
// Measures giving 4 and 6 make 12.
int CStaff::CalculateOptimalDurationDivision() const {
    int division = 1;
    for (int m = 0; m < GetNumOfMeasures(); ++m)
        if (const CMeasure* measure = GetMeasureRef(m))
            division = LCM(division, measure->CalculateOptimalDurationDivision());
    return division;
}

} // namespace nv
