// The command icon table: which icon a command's button shows in each state, theme, button type and size, and
// what ids outside the table's shape give.
#include "Source/UI/Themes/DarkTheme.h"
#include "Source/UI/Themes/LightTheme.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <array>

namespace command_icon_table_test {

using namespace nv;

using States = std::array<int, 4>;

struct CCase {
    int command;
    bool dark;
    int type;
    bool small;
    States icons; // normal, hover, pressed, disabled
};

States IconsOf(const CTheme& theme, int command, int type, bool small) {
    States icons{};
    for (int state = 0; state < 4; ++state)
        icons[static_cast<std::size_t>(state)] = theme.GetButtonIconId(command, static_cast<CTheme::ButtonState>(state),
                                                                       static_cast<CTheme::ButtonType>(type), small);
    return icons;
}

TEST(CommandIconTableTest, ButtonsGetTheIconsOfTheirCommandStateThemeTypeAndSize) {
    nvtest::EnsureApplication();
    const CLightTheme light;
    const CDarkTheme dark;
    const CCase cases[] = {
        // The tool bar's Open: pattern A, colour picture when idle and hovered, white when pressed.
        {57601, false, 0, false, {521, 521, 520, 522}},
        {57601, true, 0, false, {520, 520, 520, 522}},
        // New has a tool-bar entry and a task-window entry: the type chooses, greater types take the last.
        {57600, false, 0, false, {513, 513, 512, 514}},
        {57600, false, 1, false, {41709, 41709, 41710, 64242}},
        {57600, false, 2, false, {41709, 41709, 41710, 64242}},
        {57600, false, 7, false, {41709, 41709, 41710, 64242}},
        {57600, true, 2, false, {41710, 41710, 41710, 64242}},
        // The small flag asks the square variants first; a command without one falls back to the main table.
        {16473, false, 1, true, {64354, 64354, 64355, 64356}},
        {16473, false, 1, false, {41397, 41397, 41398, 41399}},
        {16529, false, 1, true, {41569, 41569, 41570, 41571}},
        {16578, false, 0, false, {647974, 647974, 647975, 647976}},
        {16578, false, 0, true, {647977, 647977, 647978, 647979}},
        // Vectors given in full: the console's option switch shows light over and grey pictures in the dark.
        {647968, true, 0, false, {647955, 64266, 647954, 64267}},
        {902, false, 0, false, {40916, 40917, 40918, 40919}},
        {902, true, 0, false, {647905, 647905, 647905, 647904}},
        {33189, true, 0, false, {64794, 64794, 64793, 647895}},
        {647967, false, 0, false, {64262, 64264, 64263, 64265}},
        {647967, true, 0, false, {647937, 647940, 647938, 647939}},
        {34110, false, 0, false, {674, 674, 673, 675}},
        {34111, false, 0, false, {674, 674, 673, 675}},
        {41096, true, 0, true, {41096, 41096, 41096, 41096}},
        // Pattern C (task window, guitar-chord tools) and the tab pages' scroll arrows.
        {647959, false, 0, false, {1024, 1024, 1025, 64294}},
        {647965, false, 0, false, {64334, 64334, 64333, 64335}},
        // No entry: 0 whatever the style, type and flag.
        {12345, false, 0, false, {0, 0, 0, 0}},
        {12345, true, 1, true, {0, 0, 0, 0}},
        {-1, false, 2, true, {0, 0, 0, 0}},
    };
    for (const CCase& c : cases) {
        const CTheme& theme = c.dark ? static_cast<const CTheme&>(dark) : light;
        EXPECT_EQ(IconsOf(theme, c.command, c.type, c.small), c.icons)
            << c.command << (c.dark ? " dark" : " light") << " type " << c.type << (c.small ? " small" : "");
    }
}

// A style outside the eight of a vector, or a negative type, must not read beside the table.
TEST(CommandIconTableTest, StylesOutsideTheVectorNameNoIconAndNegativeTypesCountAsTheFirst) {
    const CLightTheme light;
    for (int style : {-1, 8, 9, 1000}) {
        EXPECT_EQ(light.GetButtonIconId(57601, static_cast<CTheme::IconStyle>(style), CTheme::ToolBar, false), 0)
            << style;
        EXPECT_EQ(light.GetButtonIconId(16473, static_cast<CTheme::IconStyle>(style), CTheme::Palette, true), 0)
            << style;
    }
    for (int type : {-1, -2, -1000}) {
        EXPECT_EQ(light.GetButtonIconId(57600, CTheme::LightNormal, static_cast<CTheme::ButtonType>(type), false), 513)
            << type;
        EXPECT_EQ(light.GetButtonIconId(57601, CTheme::DarkDisabled, static_cast<CTheme::ButtonType>(type), false), 522)
            << type;
    }
}

} // namespace command_icon_table_test
