// Small helpers shared by the atom classes for their id paths.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <initializer_list>

namespace nv {
class CLongChunkData;
}

namespace nv::atompath {

inline void CopyPath(const unsigned* from, unsigned* to) {
    std::copy(from, from + CScoreAtomOperation::kLevels, to);
}

// A path resolves without any lookup below its first level whose id is 0: an atom uses a level only when its
// path names it.
inline bool Names(const CScoreAtomOperation& atom, std::initializer_list<int> levels) {
    return std::all_of(levels.begin(), levels.end(), [&atom](int level) { return atom.GetID(level) != 0; });
}

// The path of a vertical event: its measure's levels and the event at the chunk level.
inline void SetEventPath(CScoreAtomOperation& atom, CVerticalEventChunk* event, unsigned* ids, void** pointers) {
    atom.SetMeasure(event ? event->GetParentMeasure() : nullptr, ids, pointers);
    ids[CScoreAtomOperation::plChunk] = event ? event->GetID() : 0;
    pointers[CScoreAtomOperation::plChunk] = static_cast<CScoreObject*>(event);
}

// The path of a spanning symbol: its staff's part and staff, and its id at the chunk level (depth 0: the symbol is
// found on the staff by id, not by the path).
void SetSymbolPath(CScoreAtomOperation& atom, CLongChunkData* data, unsigned* ids, void** pointers);
// Resolves a symbol path and finds the symbol on the resolved staff; null when either fails.
CLongChunkData* ResolveSymbol(CScoreAtomOperation& atom);

} // namespace nv::atompath
