#include "Source/Score/ScoreIdGenerator.h"

#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/ScoreObject.h"

namespace nv {

void CIDRecalculator::operator()(CScoreObjectList& list) {
    for (CScoreObject* object : list)
        object->SetID(m_pGenerator->GetNewID());
}

void CIDRecalculator::operator()(const std::vector<CScoreObject*>& objects) {
    // A whole file's objects, all over memory: the one a few places ahead is fetched while this one takes its id.
    constexpr size_t kAhead = 8;
    const size_t count = objects.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            __builtin_prefetch(objects[i + kAhead], 1);
        objects[i]->SetID(m_pGenerator->GetNewID());
    }
}

} // namespace nv
