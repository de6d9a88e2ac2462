// Atoms that the measure-wide edits need on the chunks of a stem slot: one parameter of a stem or rest (dots,
// draw priority, value, fermata, ...).
//
// Path: part, bar, staff, measure, the vertical event's id at the chunk level and the stem or rest at the
// sub-chunk level; depth 2.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/DurationChunk.h"

namespace nv {

// Changes one parameter of a stem or rest (GetParam / SetParamDirect). Never joins.
class COpStemParamChg : public CScoreAtomOperation {
public:
    // The old value is the chunk's GetParam.
    COpStemParamChg(CDurationChunk* chunk, StemParamType param, int value);
    COpStemParamChg(const unsigned* ids, StemParamType param, int newValue, int oldValue);

    // False when the path fails or the target is no stem, rest or tablature stem.
    bool Execute() override;
    // The values exchanged, same parameter.
    COperation* CreateInverted() override;

    static void DoIt(CDurationChunk* chunk, StemParamType param, int value);

    int GetNewValue() const { return m_nNewValue; }
    int GetOldValue() const { return m_nOldValue; }
    StemParamType GetParam() const { return m_eParam; }

private:
    int m_nNewValue;
    int m_nOldValue;
    StemParamType m_eParam;
};

} // namespace nv
