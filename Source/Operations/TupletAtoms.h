// Score atoms on tuplets: a bracket end's position, and the ratio numbers with the number text. A tuplet is named
// as every spanning symbol is: its staff (part and staff levels) and its id at the chunk level, depth 0.
#pragma once

#include "Source/Operations/Operation.h"

#include <string>

namespace nv {

class CTupletChunkData;

// The position of bracket end 0 (left) or 1 (right).
class COpTupletParam : public CScoreAtomOperation {
public:
    COpTupletParam(CTupletChunkData* tuplet, int param, int value);
    COpTupletParam(const unsigned* ids, int param, int oldValue, int newValue);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CTupletChunkData* tuplet, int param, int value);

private:
    int m_nParam;
    int m_nOldValue;
    int m_nNewValue;
};

// The actual and normal numbers and the number text.
class COpTupletSetData : public CScoreAtomOperation {
public:
    COpTupletSetData(CTupletChunkData* tuplet, int actual, int normal, const char* text);
    COpTupletSetData(const unsigned* ids, int oldActual, int newActual, int oldNormal, int newNormal,
                     const std::string& oldText, const std::string& newText);

    // False (nothing changes) when the tuplet is not found or refuses the numbers.
    bool Execute() override;
    COperation* CreateInverted() override;

private:
    int m_nOldActual;
    int m_nNewActual;
    int m_nOldNormal;
    int m_nNewNormal;
    std::string m_strOldText;
    std::string m_strNewText;
};

} // namespace nv
