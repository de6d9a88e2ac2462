// Spacing a bar, or one of its measures, by the times of its events.
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/PunctuationArranger.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"

#include <climits>

namespace nv {

namespace {

// Document setting: bars keep their widths when they are spaced.
constexpr unsigned kSettingConstrainWidths = 8352;

} // namespace

void CSystem::Punctuate(CScoreOperator* op) {
    SetupTimePositions();
    const IPropertiesOwner* doc = GetDocProperties();
    // Without document settings the default applies: widths are constrained.
    const bool constrained = !doc || doc->GetPropertyValue_bool(kSettingConstrainWidths);
    CPunctuationArranger arranger(this, op, !constrained, 0, INT_MAX);
    arranger.Punctuate();
}

void CMeasure::Punctuate(CScoreOperator* op) {
    CSystem* bar = GetSystem();
    if (!bar)
        return;
    bar->SetupTimePositions();
    const unsigned row = bar->FindMeasure(this);
    if (row == static_cast<unsigned>(-1))
        return;
    CPunctuationArranger arranger(bar, op, false, static_cast<int>(row), static_cast<int>(row));
    arranger.Punctuate();
}

} // namespace nv
