// Score atoms that change a measure's own settings: the repeat-previous-measure mark, one favourite parameter and
// the recognition rectangle. Path: part, bar, staff and measure, depth 0. Each holds the old and the new value.
#pragma once

#include "Source/Operations/Operation.h"
#include "Source/Score/Measure.h"
#include "Source/Score/ScoreObject.h"

namespace nv {

// The repeat-previous-measure mark.
class COpMeasureMakeRepeatLast : public CScoreAtomOperation {
public:
    COpMeasureMakeRepeatLast(CMeasure* measure, bool repeat);
    COpMeasureMakeRepeatLast(const unsigned* ids, bool newRepeat, bool oldRepeat);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CMeasure* measure, bool repeat);

private:
    bool m_bNewRepeat;
    bool m_bOldRepeat;
};

// One favourite parameter; a parameter outside 0 to 6 changes nothing.
class COpMeasureParam : public CScoreAtomOperation {
public:
    COpMeasureParam(CMeasure* measure, CMeasure::measure_param param, int value);
    COpMeasureParam(const unsigned* ids, CMeasure::measure_param param, int newValue, int oldValue);

    bool Execute() override;
    COperation* CreateInverted() override;
    bool CanRestoreObjects() const override { return false; }

    static void DoIt(CMeasure* measure, CMeasure::measure_param param, int value);

private:
    CMeasure::measure_param m_eParam;
    int m_nNewValue;
    int m_nOldValue;
};

// The recognition rectangle (page and rectangle).
class COpMeasureRecogRect : public CScoreAtomOperation {
public:
    COpMeasureRecogRect(CMeasure* measure, const CRecogRect& rect);
    COpMeasureRecogRect(const unsigned* ids, const CRecogRect& newRect, const CRecogRect& oldRect);

    bool Execute() override;
    COperation* CreateInverted() override;

    static void DoIt(CMeasure* measure, const CRecogRect& rect);

private:
    CRecogRect m_NewRect;
    CRecogRect m_OldRect;
};

} // namespace nv
