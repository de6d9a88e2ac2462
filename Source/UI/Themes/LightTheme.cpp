/*
 * Fills the palette with light colours and answers, for the light theme, which slider picture,
 * icon style and karaoke setting to use. The constructor sets the colours, and the other methods
 * work from their arguments alone. The icon style returned here steers a command's icon lookup to
 * the light half of its ids.
 */
#include "Source/UI/Themes/LightTheme.h"

namespace nv {

CLightTheme::CLightTheme() {
    SetColor(Base, "#ffffff");
    SetColor(Text, "#3a393a");
    SetColor(CheckedText, "#ffffff");
    SetColor(Window, "#ececec");
    SetColor(Dark, "#cccccc");
    SetColor(TabBarBackground, "#0b74c3");
    SetColor(TabHoverBackground, "#1f5074");
    SetColor(TabText, "#ececec");
    // Same blue as the tab bar's background, whereas the other tabs have light text on that blue.
    SetColor(SelectedTabText, "#0b74c3");
    SetColor(DisabledTabText, "#78a5d6");
    SetColor(ChannelRow, "#ffffff");
    SetColor(AlternateChannelRow, "#ececec");
    SetColor(ButtonBorder, "#d3d3d3");
    SetColor(ButtonHoverBackground, "#cccccc");
    SetColor(ButtonHoverBorder, "#b3b3b3");
    // The checked background is a strong blue, which is why CheckedText is white here and not the
    // dark colour of Text.
    SetColor(ButtonCheckedBackground, "#0b74c3");
    SetColor(ButtonCheckedBorder, "#0b74c3");
    SetColor(DisabledText, "#939393");
    SetColor(DisabledBase, "#ececec");
    SetColor(DisabledWindow, "#ececec");
    SetColor(DisabledDark, "#3a393a");
    SetColor(ToolTipBase, "#ffffc0");
    SetColor(ToolTipText, "#3a3a3a");
    SetColor(BraceSample, "#ffff00");
    SetColor(GrandStaffSample, "#00ff00");
    SetColor(BarlineSample, "#ffffff");
}

// Built once, on the first call. Slider 647969 uses 761 for its first two places and shares the
// remaining four ids with slider 1175.
unsigned CLightTheme::GetSliderIconsId(int sliderId, const SliderIcon& icon) const {
    static const SliderIconTable kTable = {
        {1175, {668, 669, 670, 671, 64249, 672}},
        {64712, {64717, 64718, 64713, 64714, 64716, 64715}},
        {647969, {761, 761, 670, 671, 64249, 672}},
    };
    return FindSliderIcon(kTable, sliderId, icon);
}

CTheme::IconStyle CLightTheme::GetIconStyle(const ButtonState& state) const {
    switch (state) {
    case Hover:
        return LightHover;
    case Pressed:
        return LightPressed;
    case Disabled:
        return LightDisabled;
    // Normal and any unnamed state end here.
    default:
        return LightNormal;
    }
}

unsigned CLightTheme::GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const {
    switch (role) {
    case CurrentLyric:
        return 1446;
    case LyricText:
        return 1447;
    // Serves every role not listed above.
    default:
        return 1445;
    }
}

} // namespace nv
