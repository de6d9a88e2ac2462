/*
 * Fills the palette with dark colours and answers, for the dark theme, which slider picture, icon
 * style and karaoke setting to use. The colours are set in the constructor; the other answers
 * depend on the arguments alone. The icon style returned here is what steers a command's icon
 * lookup to the dark half of its ids.
 */
#include "Source/UI/Themes/DarkTheme.h"

namespace nv {

CDarkTheme::CDarkTheme() {
    SetColor(Base, "#1e1e1e");
    SetColor(Text, "#dddddd");
    SetColor(CheckedText, "#dddddd");
    SetColor(Window, "#3a3a3a");
    SetColor(Dark, "#757575");
    SetColor(TabBarBackground, "#494949");
    SetColor(TabHoverBackground, "#424242");
    SetColor(TabText, "#dddddd");
    SetColor(SelectedTabText, "#dddddd");
    SetColor(DisabledTabText, "#777777");
    SetColor(ChannelRow, "#494949");
    SetColor(AlternateChannelRow, "#3a3a3a");
    SetColor(ButtonBorder, "#525252");
    SetColor(ButtonHoverBackground, "#2e2e2e");
    SetColor(ButtonHoverBorder, "#525252");
    SetColor(ButtonCheckedBackground, "#212121");
    SetColor(ButtonCheckedBorder, "#0b74c3");
    SetColor(DisabledText, "#777777");
    SetColor(DisabledBase, "#303030");
    SetColor(DisabledWindow, "#303030");
    SetColor(DisabledDark, "#4f4f4f");
    // Tool tips keep a pale yellow ground in this theme, so their text has to be dark, unlike the
    // theme's ordinary text.
    SetColor(ToolTipBase, "#ffffc0");
    SetColor(ToolTipText, "#3a3a3a");
    SetColor(BraceSample, "#909000");
    SetColor(GrandStaffSample, "#009900");
    SetColor(BarlineSample, "#999999");
}

// The table is built on the first call and shared by all objects. Slider 647969 repeats one id in
// its first two places and has its other four in common with slider 1175.
unsigned CDarkTheme::GetSliderIconsId(int sliderId, const SliderIcon& icon) const {
    static const SliderIconTable kTable = {
        {1175, {647952, 647953, 647942, 647944, 647943, 647945}},
        {64712, {647950, 647951, 647946, 647949, 647947, 647948}},
        {647969, {647941, 647941, 647942, 647944, 647943, 647945}},
    };
    return FindSliderIcon(kTable, sliderId, icon);
}

CTheme::IconStyle CDarkTheme::GetIconStyle(const ButtonState& state) const {
    switch (state) {
    case Hover:
        return DarkHover;
    case Pressed:
        return DarkPressed;
    case Disabled:
        return DarkDisabled;
    // Takes Normal and any state not named above.
    default:
        return DarkNormal;
    }
}

unsigned CDarkTheme::GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const {
    switch (role) {
    case CurrentLyric:
        return 8386;
    case LyricText:
        return 8387;
    // Any role other than the two above gets this setting.
    default:
        return 8385;
    }
}

} // namespace nv
