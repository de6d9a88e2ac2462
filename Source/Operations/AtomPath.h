// Small helpers shared by the atom classes for their id paths.
#pragma once

#include "Source/Operations/Operation.h"

#include <algorithm>
#include <initializer_list>

namespace nv::atompath {

inline void CopyPath(const unsigned* from, unsigned* to) {
    std::copy(from, from + CScoreAtomOperation::kLevels, to);
}

// A path resolves without any lookup below its first level whose id is 0: an atom uses a level only when its
// path names it.
inline bool Names(const CScoreAtomOperation& atom, std::initializer_list<int> levels) {
    return std::all_of(levels.begin(), levels.end(), [&atom](int level) { return atom.GetID(level) != 0; });
}

} // namespace nv::atompath
