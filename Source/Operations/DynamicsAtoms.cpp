/*
 * Changes a dynamic mark's volume undoably: the mark is looked up from its path at each run, and
 * the inverse is the same atom with its two volumes swapped.
 */
#include "Source/Operations/DynamicsAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/DynaSymbolChunk.h"

namespace nv {

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(CDynaSymbolChunk* symbol, int volume)
    : m_nOldVolume(symbol->GetVolume()), m_nNewVolume(volume) {
    atompath::CSymbolInMeasure<CDynaSymbolChunk>::Fill(*this, symbol, m_IDs, m_Pointers);
}

COpDynamicsSymbolVolume::COpDynamicsSymbolVolume(const unsigned* ids, int oldVolume, int newVolume)
    : CScoreAtomOperation(ids, 1), m_nOldVolume(oldVolume), m_nNewVolume(newVolume) {}

bool COpDynamicsSymbolVolume::Execute() {
    auto* symbol = atompath::CSymbolInMeasure<CDynaSymbolChunk>::Find(*this);
    if (!symbol)
        return false;
    // The old volume is not read again here; undo restores the one noted at construction.
    symbol->SetVolume(m_nNewVolume);
    return true;
}

COperation* COpDynamicsSymbolVolume::CreateInverted() {
    return MakeInverse<COpDynamicsSymbolVolume>(m_IDs, m_nNewVolume, m_nOldVolume);
}

} // namespace nv
