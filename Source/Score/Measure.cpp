#include "Source/Score/Measure.h"

namespace nv {

CMeasure::CMeasure(unsigned id) : CScoreObject(kTag, id) {}

CMeasure::~CMeasure() = default;

} // namespace nv
