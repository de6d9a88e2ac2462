/*
 * Compares the beam pointers that chunks report, counting a null chunk as unbeamed, and lists a
 * tuplet's stems by following its chain; IsSingleBeam relies on GetSameBeam for its bounds.
 */
#include "Source/Score/BeamTupletQueries.h"

#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/TupletChunk.h"

#include <algorithm>

namespace nv {

namespace {

CBeamChunkData* BeamOf(const CDurationChunk* chunk) {
    return chunk != nullptr ? chunk->GetBeam() : nullptr;
}

} // namespace

bool AnyHasBeam(const std::vector<CDurationChunk*>& chunks, int first, int end) {
    // Clamps the run to the vector: with 5 chunks, first -2 and end 9 visit indexes 0 to 4, and a
    // reversed run visits none.
    const int from = std::max(first, 0);
    const int to = std::min(end, static_cast<int>(chunks.size()));
    for (int i = from; i < to; ++i)
        if (BeamOf(chunks[static_cast<size_t>(i)]) != nullptr)
            return true;
    return false;
}

CBeamChunkData* GetSameBeam(const std::vector<CDurationChunk*>& chunks, int first, int end) {
    // Tested before any indexing; first 3 with end 4 is a single chunk and gives null.
    if (first < 0 || end > static_cast<int>(chunks.size()) || first + 1 >= end)
        return nullptr;
    CBeamChunkData* beam = BeamOf(chunks[static_cast<size_t>(first)]);
    for (int i = first + 1; i < end; ++i)
        if (BeamOf(chunks[static_cast<size_t>(i)]) != beam)
            return nullptr;
    return beam;
}

bool IsSingleBeam(const std::vector<CDurationChunk*>& chunks, int first, int end) {
    const CBeamChunkData* beam = GetSameBeam(chunks, first, end);
    // A beam that is not null proves the run passed the bounds test, so first and end - 1 can
    // index the vector here.
    return beam != nullptr && beam->GetFirstStem() == chunks[static_cast<size_t>(first)] &&
           beam->GetLastStem() == chunks[static_cast<size_t>(end - 1)];
}

std::vector<CDurationChunk*> GetDurationChunks(CTupletChunkData* tuplet) {
    std::vector<CDurationChunk*> chunks;
    if (!tuplet || tuplet->GetStems().empty())
        return chunks;
    // Bounded by the list, so that a chain that came back on itself could not run forever.
    const size_t limit = tuplet->GetStems().size();
    for (CDurationChunk* chunk = tuplet->GetStems().front(); chunk && chunks.size() < limit;
         chunk = tuplet->GetNextStem(chunk))
        chunks.push_back(chunk);
    return chunks;
}

} // namespace nv
