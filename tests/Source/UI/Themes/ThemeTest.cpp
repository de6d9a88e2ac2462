// The light and dark themes: colour tables, palette filling, icon styles, slider icons, karaoke settings and the
// fixed style sheets.
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/UI/Themes/DarkTheme.h"
#include "Source/UI/Themes/LightTheme.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <stdexcept>

namespace nv {
namespace {

// Each test builds its own themes on the stack, so nothing a test does to one can reach the next.
class ThemeTest : public ::testing::Test {
protected:
    // Runs before every test. The Qt application has to exist first, because tests read
    // QGuiApplication::palette() and the themes take their highlight colours from the platform.
    void SetUp() override { nvtest::EnsureApplication(); }
};

TEST_F(ThemeTest, ColourTablesHoldTheirOwnLiteralsAndThePlatformHighlight) {
    // The highlight colours differ between platforms, so they are compared with the live palette,
    // while the other roles are compared with literals.
    const QPalette platform = QGuiApplication::palette();
    CLightTheme light;
    CDarkTheme dark;
    EXPECT_EQ(light.GetPaletteColor(CTheme::Text).name(), "#3a393a");
    // Not a misprint: the light theme's tool tip text is #3a3a3a and its ordinary text #3a393a,
    // one step apart in green.
    EXPECT_EQ(light.GetPaletteColor(CTheme::ToolTipText).name(), "#3a3a3a");
    EXPECT_EQ(dark.GetPaletteColor(CTheme::Text).name(), "#dddddd");
    EXPECT_EQ(dark.GetPaletteColor(CTheme::ToolTipText).name(), "#3a3a3a");
    EXPECT_EQ(dark.GetPaletteColor(CTheme::BarlineSample).name(), "#999999");
    EXPECT_EQ(light.GetPaletteColor(CTheme::Highlight), platform.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(dark.GetPaletteColor(CTheme::HighlightedText),
              platform.color(QPalette::Active, QPalette::HighlightedText));
    // FromQColor puts red in the lowest byte, so #0b74c3 becomes 0x00c3740b.
    EXPECT_EQ(FromQColor(light.GetPaletteColor(CTheme::TabBarBackground)), 0x00c3740bu);
    // Every role 0..27 is present; nothing beyond.
    for (int role = 0; role <= 27; ++role) {
        EXPECT_NO_THROW(light.GetPaletteColor(static_cast<CTheme::PaletteRole>(role))) << role;
        EXPECT_NO_THROW(dark.GetPaletteColor(static_cast<CTheme::PaletteRole>(role))) << role;
    }
    // One past the last role, and below the first one in the next check: both must throw instead
    // of answering with some default colour, so a role added to the enum needs an entry in both
    // tables.
    EXPECT_THROW(light.GetPaletteColor(static_cast<CTheme::PaletteRole>(28)), std::out_of_range);
    EXPECT_THROW(dark.GetPaletteColor(static_cast<CTheme::PaletteRole>(-1)), std::out_of_range);
}

TEST_F(ThemeTest, SetColorsFillsTheGroupsAndLeavesOtherRoles) {
    CLightTheme light;
    QPalette palette = QGuiApplication::palette();
    // Read before SetColors, as the palette is changed in place and the old values would be gone
    // afterwards.
    const QColor link = palette.color(QPalette::Active, QPalette::Link);
    const QColor alternate = palette.color(QPalette::Active, QPalette::AlternateBase);
    light.SetColors(palette);
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Window).name(), "#ececec");
    EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Mid).name(), "#ececec");
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText).name(), "#3a393a");
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text).name(), "#939393");
    // Only some roles are dimmed in the disabled group: Text turns to #939393, while Shadow keeps
    // the ordinary text colour.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Shadow).name(), "#3a393a");
    // The disabled tool tip text is the tool tip text, not the disabled text.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ToolTipText).name(), "#3a3a3a");
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::Link), link);
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::AlternateBase), alternate);
}

// The interface's own surfaces (rulers, tool boxes, lists) draw in system colours; a theme answers them from its
// table, so that the dark theme's rulers are not left light.
TEST_F(ThemeTest, SystemColoursOfTheInterfaceSurfacesComeFromTheTheme) {
    CLightTheme light;
    CDarkTheme dark;
    const struct {
        int index;
        const char* light;
        const char* dark;
    } rows[] = {{5, "#ffffff", "#1e1e1e"},  {6, "#3a393a", "#dddddd"},  {7, "#3a393a", "#dddddd"},
                {8, "#3a393a", "#dddddd"},  {12, "#ececec", "#3a3a3a"}, {15, "#ececec", "#3a3a3a"},
                {16, "#cccccc", "#757575"}, {17, "#939393", "#777777"}, {22, "#d3d3d3", "#525252"}};
    // Both sides are in FromQColor's byte order. GetSystemColor returns an optional, and an empty
    // one compares unequal to any value, so an index the theme does not answer fails here without
    // being dereferenced.
    for (const auto& row : rows) {
        EXPECT_EQ(light.GetSystemColor(row.index), FromQColor(QColor(row.light))) << row.index;
        EXPECT_EQ(dark.GetSystemColor(row.index), FromQColor(QColor(row.dark))) << row.index;
    }
    // The highlight and the rest keep their fixed colours.
    for (int index : {-1, 4, 13, 14, 18, 23})
        EXPECT_FALSE(dark.GetSystemColor(index).has_value()) << index;
}

TEST_F(ThemeTest, IconStylesKaraokeSettingsAndSliderIcons) {
    CLightTheme light;
    CDarkTheme dark;
    const struct {
        int state;
        int light;
        int dark;
    } styles[] = {{0, 0, 4}, {1, 1, 5}, {2, 2, 6}, {3, 3, 7}, {4, 0, 4}, {-1, 0, 4}};
    // The light theme answers with the state itself and the dark theme with the state plus 4, so
    // state 2 gives 2 and 6. States outside 0 to 3 fall back to state 0, giving 0 and 4.
    for (const auto& row : styles) {
        const auto state = static_cast<CTheme::ButtonState>(row.state);
        EXPECT_EQ(light.GetIconStyle(state), row.light) << row.state;
        EXPECT_EQ(dark.GetIconStyle(state), row.dark) << row.state;
    }
    // The roles checked here map to different setting ids in the two themes, so a colour chosen in
    // one does not overwrite the other's.
    EXPECT_EQ(light.GetPropertyIdForKaraokeRole(CTheme::CurrentLyric), 1446u);
    EXPECT_EQ(light.GetPropertyIdForKaraokeRole(static_cast<CTheme::KaraokeViewRole>(3)), 1445u);
    EXPECT_EQ(dark.GetPropertyIdForKaraokeRole(CTheme::LyricText), 8387u);
    EXPECT_EQ(dark.GetPropertyIdForKaraokeRole(static_cast<CTheme::KaraokeViewRole>(3)), 8385u);

    // This slider has a single bar picture in the light theme, used for the enabled and the
    // disabled state alike, whereas slider 1175 has one for each.
    EXPECT_EQ(light.GetSliderIconsId(647969, CTheme::Bar), 761u);
    EXPECT_EQ(light.GetSliderIconsId(647969, CTheme::BarDisabled), 761u);
    EXPECT_EQ(dark.GetSliderIconsId(647969, CTheme::BarDisabled), 647941u);
    EXPECT_EQ(light.GetSliderIconsId(1175, CTheme::Bar), 668u);
    EXPECT_EQ(light.GetSliderIconsId(1175, CTheme::BarDisabled), 669u);
    EXPECT_EQ(light.GetSliderIconsId(1175, CTheme::KnobPressed), 64249u);
    EXPECT_EQ(dark.GetSliderIconsId(1175, CTheme::KnobPressed), 647943u);
    EXPECT_EQ(light.GetSliderIconsId(1175, CTheme::KnobDisabled), 672u);
    EXPECT_EQ(dark.GetSliderIconsId(1175, CTheme::KnobDisabled), 647945u);
    EXPECT_EQ(dark.GetSliderIconsId(64712, CTheme::Knob), 647946u);
    // Unknown sliders and parts answer 0, and asking does not make them known.
    EXPECT_EQ(light.GetSliderIconsId(1, CTheme::Bar), 0u);
    // Parts beyond either end of the enum answer 0 as well, unlike GetPaletteColor, which throws
    // for an unknown role.
    EXPECT_EQ(light.GetSliderIconsId(1175, static_cast<CTheme::SliderIcon>(6)), 0u);
    EXPECT_EQ(dark.GetSliderIconsId(1175, static_cast<CTheme::SliderIcon>(-1)), 0u);
    // The same question as above, asked again: a lookup that inserts missing keys could answer
    // differently the second time.
    EXPECT_EQ(light.GetSliderIconsId(1, CTheme::Bar), 0u);
    // A theme created after those failed questions must still give its full answers.
    CLightTheme other;
    EXPECT_EQ(other.GetSliderIconsId(64712, CTheme::Bar), 64717u);
}

TEST_F(ThemeTest, TabWidgetSheetKeepsItsLengthAndSwapsTheColoursOfItsTheme) {
    CLightTheme light;
    const QString sheet = light.GetBlueTabWidgetStyleSheet();
    // Length and line count catch a stray or lost character anywhere in the sheet, which the
    // fragments checked next would miss. Six rules are joined by five newlines, with none at the
    // end.
    EXPECT_EQ(sheet.size(), 414);
    EXPECT_EQ(sheet.count('\n'), 5);
    EXPECT_TRUE(sheet.contains("QTabBar::tab:selected { background: #ececec; color: #0b74c3; }"));
    EXPECT_TRUE(sheet.contains("color: #ececec; border-top-left-radius: 5px; border-top-right-radius: 5px;\tmin-"));
    EXPECT_FALSE(sheet.contains("#00ff40"));

    CDarkTheme dark;
    const QString darkSheet = dark.GetBlueTabWidgetStyleSheet();
    // The dark sheet is compared in full, including the tab character before min-width, so even a
    // change of white space in the template shows up here.
    EXPECT_EQ(darkSheet, "QTabWidget:pane { background: #494949;}\n"
                         "QTabWidget::tab-bar { height: 38px; left: 58px;}\n"
                         "QTabBar::tab { background: #494949; color: #dddddd; border-top-left-radius: 5px; "
                         "border-top-right-radius: 5px;\tmin-width: 144px; min-height: 38px;}\n"
                         "QTabBar::tab:selected { background: #3a3a3a; color: #dddddd; }\n"
                         "QTabBar::tab:hover:!selected { background: #424242;}\n"
                         "QTabBar::tab:disabled { background: #494949; color: #777777;}");
}

TEST_F(ThemeTest, TheOtherStyleSheets) {
    CLightTheme light;
    CDarkTheme dark;
    EXPECT_EQ(light.GetStatusBarStyleSheet(), "QStatusBar { background-color: #ececec; }");
    EXPECT_EQ(dark.GetStatusBarStyleSheet(), "QStatusBar { background-color: #3a3a3a; }");
    EXPECT_EQ(light.GetPaletteBarStyleSheet(), "QToolBar { border:none; background: #ececec; }");
    EXPECT_EQ(dark.GetPaletteBarStyleSheet(), "QToolBar { border:none; background: #3a3a3a; }");
    EXPECT_EQ(light.GetBlueTabPageStyleSheet(), "QWidget {background: #ececec;}");
    EXPECT_EQ(light.GetBlueTabBarStyleSheet(), "QWidget {background: #0b74c3;}");

    // The arguments are width and height, each used twice, as minimum and maximum, which fixes the
    // separator's size. With 2 and 30 the sheet has 144 + 5 - 2 = 147 characters: the colour adds
    // five, each one-digit width takes one away, and the two-digit heights change nothing.
    const QString separator = light.GetBlueTabBarSeparatorStyleSheet(2, 30);
    EXPECT_EQ(separator, "QFrame[frameShape=\"5\"] {    border: none;    background: #cccccc;    min-width: 2px;    "
                         "max-width: 2px;    min-height: 30px;    max-height: 30px; }");
    // The 144-character template: "%1" becomes seven characters, each "%3" three.
    EXPECT_EQ(light.GetBlueTabBarSeparatorStyleSheet(20, 300).size(), 144 + 5 + 2);

    // The order of the rules matters: the state selectors have equal specificity, so the last
    // match wins in a Qt style sheet. A disabled button that is also checked gets the disabled
    // look, and pressed overrides hover.
    EXPECT_EQ(light.GetGraphicalToolButtonStyleSheet(),
              "QToolButton { color: #3a393a; border: 1px solid #d3d3d3; background-color: #ececec;}\n"
              "QToolButton:hover { color: #3a393a; border: 1px solid #b3b3b3; background-color: #cccccc;}\n"
              "QToolButton:checked { color: #ffffff; border: 1px solid #0b74c3; background-color: #0b74c3;}\n"
              "QToolButton:pressed { color: #ffffff; border: 1px solid #0b74c3; background-color: #0b74c3;}\n"
              "QToolButton:disabled { color: #939393; border: 1px solid #d3d3d3; background-color: #ececec;}\n");
    // The dark theme's pressed look keeps the blue border but has a near-black fill, where the
    // light theme uses blue for both.
    EXPECT_TRUE(dark.GetGraphicalToolButtonStyleSheet().contains(
        "QToolButton:pressed { color: #dddddd; border: 1px solid #0b74c3; background-color: #212121;}\n"));
    EXPECT_EQ(dark.GetContextMenuStyleSheet(), "QLabel { qproperty-alignment: AlignCenter; background: #494949; "
                                               "center; font: bold; color: #dddddd; }");
}

TEST_F(ThemeTest, KaraokeColoursWithoutASettingsOwnerAnswerZero) {
    CLightTheme light;
    // No application object is built in this test, so there is nowhere to store the colour. The
    // call must be harmless, and the value must not turn up in the read that follows.
    light.SetKaraokeViewColor(CTheme::Background, 0x123456);
    EXPECT_EQ(light.GetKaraokeViewColor(CTheme::Background), 0u);
}

} // namespace
} // namespace nv
