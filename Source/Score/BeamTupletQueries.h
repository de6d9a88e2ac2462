// Questions about the beams of a run of stems and rests, asked when a rhythmic group is inserted and when tuplets
// are made automatically. A run is the chunks at the indexes first to end - 1 of a vector.
#pragma once

#include <vector>

namespace nv {

class CBeamChunkData;
class CDurationChunk;
class CTupletChunkData;

// Whether any chunk of the run has a beam. False for an empty run; indexes outside the vector are not visited.
bool AnyHasBeam(const std::vector<CDurationChunk*>& chunks, int first, int end);
// The beam that every chunk of a run of at least two reports, or null: for a shorter run, a run whose
// neighbours report different beams, an unbeamed run, and a run that reaches outside the vector.
CBeamChunkData* GetSameBeam(const std::vector<CDurationChunk*>& chunks, int first, int end);
// Whether a run of at least two chunks is exactly one whole beam: all chunks report the same beam, whose first
// stem is the run's first chunk and whose last stem its last. False for a run outside the vector.
bool IsSingleBeam(const std::vector<CDurationChunk*>& chunks, int first, int end);

// The tuplet's members in order: its first associated chunk, then each next one; empty for a null tuplet or one
// without members. Never longer than the member list.
std::vector<CDurationChunk*> GetDurationChunks(CTupletChunkData* tuplet);

} // namespace nv
