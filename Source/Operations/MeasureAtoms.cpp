/*
 * Undoable changes to a measure's own settings, with three atoms of one shape. Building one from a
 * live measure reads the present value as the old one, so it must happen before the change.
 * Execute looks the measure up from the recorded ids and hands the new value to the static DoIt,
 * which records nothing for undo when called directly. CreateInverted keeps the path and exchanges
 * the two values.
 */
#include "Source/Operations/MeasureAtoms.h"

#include "Source/Operations/AtomPath.h"

#include <algorithm>

namespace nv {

namespace {

using atompath::CopyPath;

// The measure atoms' path: the measure itself (a path that names no part or no measure finds nothing).
using MeasurePath = atompath::CMeasureItself;

} // namespace

// --- COpMeasureMakeRepeatLast ---

COpMeasureMakeRepeatLast::COpMeasureMakeRepeatLast(CMeasure* measure, bool repeat)
    : m_bNewRepeat(repeat), m_bOldRepeat(measure->IsRepeatLastMeasure()) {
    // The measure must not be null, since its present mark has already been read in the
    // initializer list.
    MeasurePath::Fill(*this, measure, m_IDs, m_Pointers);
}

COpMeasureMakeRepeatLast::COpMeasureMakeRepeatLast(const unsigned* ids, bool newRepeat, bool oldRepeat)
    : CScoreAtomOperation(ids, 0), m_bNewRepeat(newRepeat), m_bOldRepeat(oldRepeat) {}

bool COpMeasureMakeRepeatLast::Execute() {
    CMeasure* measure = MeasurePath::Find(*this);
    if (!measure)
        return false;
    DoIt(measure, m_bNewRepeat);
    return true;
}

COperation* COpMeasureMakeRepeatLast::CreateInverted() {
    return MakeInverse<COpMeasureMakeRepeatLast>(m_IDs, m_bOldRepeat, m_bNewRepeat);
}

// Execute has already ruled out a null measure; the test here serves direct callers, for whom null
// does nothing.
void COpMeasureMakeRepeatLast::DoIt(CMeasure* measure, bool repeat) {
    if (measure)
        measure->SetRepeatLastMeasureDirect(repeat);
}

// --- COpMeasureParam ---

COpMeasureParam::COpMeasureParam(CMeasure* measure, CMeasure::measure_param param, int value)
    : m_eParam(param), m_nNewValue(value), m_nOldValue(measure->GetFavouriteMeasureParam(param)) {
    MeasurePath::Fill(*this, measure, m_IDs, m_Pointers);
}

COpMeasureParam::COpMeasureParam(const unsigned* ids, CMeasure::measure_param param, int newValue, int oldValue)
    : CScoreAtomOperation(ids, 0), m_eParam(param), m_nNewValue(newValue), m_nOldValue(oldValue) {}

// True means that the measure was found, not that a value changed: a parameter number the measure
// does not have also ends in true.
bool COpMeasureParam::Execute() {
    CMeasure* measure = MeasurePath::Find(*this);
    if (!measure)
        return false;
    DoIt(measure, m_eParam, m_nNewValue);
    return true;
}

COperation* COpMeasureParam::CreateInverted() {
    // For a parameter changed from 10 to 25, the inverse holds new 10 and old 25, so inverting it
    // again gives back the change to 25.
    return MakeInverse<COpMeasureParam>(m_IDs, m_eParam, m_nOldValue, m_nNewValue);
}

void COpMeasureParam::DoIt(CMeasure* measure, CMeasure::measure_param param, int value) {
    // The measure ignores a parameter number it does not have.
    if (measure)
        measure->SetFavouriteMeasureParamDirect(param, value);
}

// --- COpMeasureRecogRect ---

COpMeasureRecogRect::COpMeasureRecogRect(CMeasure* measure, const CRecogRect& rect)
    : m_NewRect(rect), m_OldRect(measure->GetRecogRect()) {
    MeasurePath::Fill(*this, measure, m_IDs, m_Pointers);
}

COpMeasureRecogRect::COpMeasureRecogRect(const unsigned* ids, const CRecogRect& newRect, const CRecogRect& oldRect)
    : CScoreAtomOperation(ids, 0), m_NewRect(newRect), m_OldRect(oldRect) {}

bool COpMeasureRecogRect::Execute() {
    CMeasure* measure = MeasurePath::Find(*this);
    if (!measure)
        return false;
    DoIt(measure, m_NewRect);
    return true;
}

COperation* COpMeasureRecogRect::CreateInverted() {
    // Both rectangles are held by value, so the inverse can restore the old one after the
    // measure's own has been overwritten.
    return MakeInverse<COpMeasureRecogRect>(m_IDs, m_OldRect, m_NewRect);
}

void COpMeasureRecogRect::DoIt(CMeasure* measure, const CRecogRect& rect) {
    if (measure)
        measure->SetRecogRect(rect);
}

} // namespace nv
