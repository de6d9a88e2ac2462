#include "Source/Operations/DynamicsAtoms.h"

#include "Source/Score/DynaSymbolChunk.h"

#include <algorithm>

namespace nv {

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(CDynaSymbolChunk* symbol, int volume)
    : m_nOldVolume(symbol->GetVolume()), m_nNewVolume(volume) {
    SetMeasure(symbol->GetParentMeasure(), m_IDs, m_Pointers);
    SetChunk(plChunk, symbol);
    SetDepth(1);
}

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(const unsigned* ids, int oldVolume, int newVolume)
    : m_nOldVolume(oldVolume), m_nNewVolume(newVolume) {
    std::copy(ids, ids + kLevels, m_IDs);
    SetDepth(1);
}

bool COpDynamicsSymbolVolume::Execute() {
    // A level left at 0 would stop the walk above it.
    for (int level : {plPart, plMeasure, plChunk})
        if (GetID(level) == 0)
            return false;
    if (!ResolvePath())
        return false;
    auto* symbol = GetChunkAs<CDynaSymbolChunk>(plChunk);
    if (!symbol)
        return false;
    symbol->SetVolume(m_nNewVolume);
    return true;
}

COperation* COpDynamicsSymbolVolume::CreateInverted() {
    return MakeInverse<COpDynamicsSymbolVolume>(m_IDs, m_nNewVolume, m_nOldVolume);
}

} // namespace nv
