// The atom that changes the MIDI volume of a dynamic mark.
//
// Path: part, bar, staff, measure and the mark's id at the chunk level; depth 1.
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

class CDynaSymbolChunk;

class COpDynamicsSymbolVolume : public CScoreAtomOperation {
public:
    // The old volume is the mark's present one.
    COpDynamicsSymbolVolume(CDynaSymbolChunk* symbol, int volume);
    COpDynamicsSymbolVolume(const unsigned* ids, int oldVolume, int newVolume);

    // False when the path fails or the target is no dynamic mark.
    bool Execute() override;
    COperation* CreateInverted() override;

    int GetOldVolume() const { return m_nOldVolume; }
    int GetNewVolume() const { return m_nNewVolume; }

private:
    int m_nOldVolume;
    int m_nNewVolume;
};

} // namespace nv
