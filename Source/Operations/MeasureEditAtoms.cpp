/*
 * Sets one parameter of a stem or rest and can set it back. Building the atom from a chunk reads
 * the present value as the old one, so it has to be built before the chunk is changed. Execute
 * finds the chunk again through the stored ids and writes through DoIt.
 */
#include "Source/Operations/MeasureEditAtoms.h"

#include "Source/Score/Measure.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>

namespace nv {

COpStemParamChg::COpStemParamChg(CDurationChunk* chunk, StemParamType param, int value)
    : m_nNewValue(value), m_nOldValue(chunk->GetParam(param)), m_eParam(param) {
    CVerticalEventChunk* event = chunk->GetVerticalEvent();
    SetMeasure(event ? event->GetParentMeasure() : nullptr, m_IDs, m_Pointers);
    SetChunk(plChunk, event);
    SetChunk(plSubChunk, chunk);
    SetDepth(2);
}

COpStemParamChg::COpStemParamChg(const unsigned* ids, StemParamType param, int newValue, int oldValue)
    : m_nNewValue(newValue), m_nOldValue(oldValue), m_eParam(param) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(2);
}

bool COpStemParamChg::Execute() {
    // A level left at 0 would stop the walk above it and leave a stale pointer there.
    for (int level : {plPart, plMeasure, plChunk, plSubChunk})
        if (GetID(level) == 0)
            return false;
    if (!ResolvePath())
        return false;
    auto* chunk = GetChunkAs<CDurationChunk>(plSubChunk);
    if (!chunk)
        return false;
    DoIt(chunk, m_eParam, m_nNewValue);
    return true;
}

COperation* COpStemParamChg::CreateInverted() {
    // The constructor takes the new value before the old one, so passing the old value first swaps
    // them: a change from 0 to 2 gives an inverse from 2 to 0.
    return MakeInverse<COpStemParamChg>(m_IDs, m_eParam, m_nOldValue, m_nNewValue);
}

void COpStemParamChg::DoIt(CDurationChunk* chunk, StemParamType param, int value) {
    if (chunk)
        chunk->SetParamDirect(param, value);
}

} // namespace nv
