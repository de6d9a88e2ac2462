// The light theme: the application's default colours, answering the light icon styles (0 to 3) and keeping the
// karaoke colours in settings 1445 to 1447.
#pragma once

#include "Source/UI/Themes/Theme.h"

namespace nv {

class CLightTheme : public CTheme {
public:
    CLightTheme();

    unsigned GetSliderIconsId(int sliderId, const SliderIcon& icon) const override;
    IconStyle GetIconStyle(const ButtonState& state) const override;
    unsigned GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const override;
};

} // namespace nv
