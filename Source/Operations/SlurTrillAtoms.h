// Score atoms on the settings of slurs and trills: a slur's extend duration with its switch, a trill's speed
// value and its accidental. Each symbol is named as every spanning symbol is: its staff (part and staff levels)
// and its id at the chunk level, depth 0.
#pragma once

#include "Source/Operations/Operation.h"

namespace nv {

class CSlurChunkData;
class CTrillChunkData;

// The extend-duration value (a percentage) and whether extending is on.
class COpSlurExtendDurationValue : public CScoreAtomOperation {
public:
    COpSlurExtendDurationValue(CSlurChunkData* slur, int value, bool on);
    COpSlurExtendDurationValue(const unsigned* ids, int oldValue, bool oldOn, int newValue, bool newOn);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CSlurChunkData* slur, int value, bool on);

private:
    int m_nOldValue;
    bool m_bOldOn;
    int m_nNewValue;
    bool m_bNewOn;
};

// The trill's speed value.
class COpTrillChangeValue : public CScoreAtomOperation {
public:
    COpTrillChangeValue(CTrillChunkData* trill, int value);
    COpTrillChangeValue(const unsigned* ids, int oldValue, int newValue);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CTrillChunkData* trill, int value);

private:
    int m_nOldValue;
    int m_nNewValue;
};

// The accidental shown with the trill sign (0 none).
class COpTrillChangeAccdt : public CScoreAtomOperation {
public:
    COpTrillChangeAccdt(CTrillChunkData* trill, unsigned char accidental);
    COpTrillChangeAccdt(const unsigned* ids, unsigned char oldAccidental, unsigned char newAccidental);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CTrillChunkData* trill, unsigned char accidental);

private:
    unsigned char m_nOldAccidental;
    unsigned char m_nNewAccidental;
};

} // namespace nv
