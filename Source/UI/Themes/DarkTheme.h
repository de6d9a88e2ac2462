// The dark theme: dark colours, the dark icon styles (4 to 7) and karaoke colours in settings 8385 to 8387.
#pragma once

#include "Source/UI/Themes/Theme.h"

namespace nv {

class CDarkTheme : public CTheme {
public:
    CDarkTheme();

    unsigned GetSliderIconsId(int sliderId, const SliderIcon& icon) const override;
    IconStyle GetIconStyle(const ButtonState& state) const override;
    unsigned GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const override;
};

} // namespace nv
