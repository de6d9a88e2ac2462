#include "Source/Score/ScoreIdGenerator.h"

#include "Source/IO/ScoreObjectList.h"
#include "Source/Score/ScoreObject.h"

namespace nv {

void CIDRecalculator::operator()(CScoreObjectList& list) {
    for (CScoreObject* object : list)
        object->SetID(m_pGenerator->GetNewID());
}

void CIDRecalculator::operator()(const std::vector<CScoreObject*>& objects) {
    for (CScoreObject* object : objects)
        object->SetID(m_pGenerator->GetNewID());
}

} // namespace nv
