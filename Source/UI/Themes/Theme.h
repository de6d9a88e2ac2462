// The colour theme of the user interface: one colour per palette role, the icon style a button shows in each of
// its states, the icons of the themed sliders, the settings that keep the karaoke view colours, and the fixed
// style sheets that dress a few widgets in the theme's colours. The application object creates one concrete
// theme (light or dark, by the system appearance) before any window exists and keeps it for the whole run;
// everything else reaches it through CTheme::Get().
//
// The colour table is written only while the theme is constructed and read without locking afterwards. A role
// missing from the table is a programming error: lookups throw std::out_of_range.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include <array>
#include <map>
#include <optional>

namespace nv {

class CTheme {
public:
    enum PaletteRole : int {
        Base = 0,
        Text = 1,
        CheckedText = 2,
        DisabledText = 3,
        Window = 4,
        Dark = 5,
        TabBarBackground = 6,
        TabText = 7,
        TabHoverBackground = 8,
        SelectedTabText = 9,
        DisabledTabText = 10,
        ChannelRow = 11,
        AlternateChannelRow = 12,
        ButtonBorder = 13,
        ButtonHoverBackground = 14,
        ButtonHoverBorder = 15,
        ButtonCheckedBackground = 16,
        ButtonCheckedBorder = 17,
        DisabledBase = 18,
        DisabledWindow = 19,
        DisabledDark = 20,
        ToolTipBase = 21,
        ToolTipText = 22,
        Highlight = 23,
        HighlightedText = 24,
        BraceSample = 25,
        GrandStaffSample = 26,
        BarlineSample = 27,
    };
    enum ButtonState : int { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };
    enum IconStyle : int {
        LightNormal = 0,
        LightHover = 1,
        LightPressed = 2,
        LightDisabled = 3,
        DarkNormal = 4,
        DarkHover = 5,
        DarkPressed = 6,
        DarkDisabled = 7,
    };
    enum ButtonType : int { ToolBar = 0, Palette = 1, TaskWindow = 2 };
    enum SliderIcon : int { Bar = 0, BarDisabled = 1, Knob = 2, KnobHover = 3, KnobPressed = 4, KnobDisabled = 5 };
    enum KaraokeViewRole : int { Background = 0, CurrentLyric = 1, LyricText = 2 };

    virtual ~CTheme();
    CTheme(const CTheme&) = delete;
    CTheme& operator=(const CTheme&) = delete;

    // The icon of one part of a themed slider (1175 tempo, 64712 measure, 647969 console faders); 0 for a slider
    // or part the theme does not know.
    virtual unsigned GetSliderIconsId(int sliderId, const SliderIcon& icon) const = 0;
    virtual IconStyle GetIconStyle(const ButtonState& state) const = 0;
    // The visible application setting that keeps the colour of a karaoke role under this theme.
    virtual unsigned GetPropertyIdForKaraokeRole(const KaraokeViewRole& role) const = 0;

    // The icon a command's button shows in a state: the theme's icon style for the state, then the style overload.
    int GetButtonIconId(int commandId, const ButtonState& state, const ButtonType& type, bool bSmallSize) const;
    // The icon of a command in an icon style, from the command icon table that every theme shares: with the small
    // flag, the square variant when the command has one; the type picks among a command's entries (0 the tool
    // bar's, greater ones the other). 0 for a command without an entry and for a style outside 0 to 7; a negative
    // type counts as 0.
    int GetButtonIconId(int commandId, const IconStyle& style, const ButtonType& type, bool bSmallSize) const;

    // The application's theme; null before the application object has made it.
    static CTheme* Get();
    // Colours of the current theme (Get() must not be null).
    static QColor GetColor(const PaletteRole& role);
    // As a COLORREF: red in the low byte, 255 minus alpha in the top byte.
    static unsigned GetColorRef(const PaletteRole& role);
    QColor GetPaletteColor(const PaletteRole& role) const;

    // Puts the theme's colours into the palette's active, inactive and disabled groups; other roles stay.
    void SetColors(QPalette& palette) const;
    // The theme's colour (COLORREF) for a Win32 system-colour index that draws the interface's own surfaces:
    // 5 window and 8 window text, 6 window frame, 7 menu text, 12 workspace, 15 button face, 16 button shadow,
    // 17 grey text, 22 3-D light. Empty for any other index, which keeps its fixed colour.
    std::optional<unsigned> GetSystemColor(int index) const;

    // The karaoke colours live in the application's settings, one set per theme. Without a settings owner the
    // read answers 0 and the store does nothing.
    unsigned GetKaraokeViewColor(const KaraokeViewRole& role) const;
    void SetKaraokeViewColor(const KaraokeViewRole& role, unsigned color) const;

    // Fixed style sheets in the theme's colours, made anew on each call.
    QString GetStatusBarStyleSheet() const;
    QString GetBlueTabWidgetStyleSheet() const;
    QString GetBlueTabPageStyleSheet() const;
    QString GetBlueTabBarStyleSheet() const;
    QString GetBlueTabBarSeparatorStyleSheet(int width, int height) const;
    QString GetPaletteBarStyleSheet() const;
    QString GetGraphicalToolButtonStyleSheet() const;
    QString GetContextMenuStyleSheet() const;

protected:
    // Takes the platform's palette as it is now for the roles the platform supplies; the concrete themes then
    // overwrite what they set themselves.
    CTheme();

    void SetColor(PaletteRole role, const char* literal);
    void SetColor(PaletteRole role, const QColor& color) { m_colors[role] = color; }

    // One themed slider's six icons, indexed by SliderIcon.
    using SliderIconTable = std::map<int, std::array<unsigned, 6>>;
    // The icon of the table, or 0 for a slider or part it does not hold (the table is left as it is).
    static unsigned FindSliderIcon(const SliderIconTable& table, int sliderId, SliderIcon icon);

private:
    // The colour's name, for style sheets ("#rrggbb", lower case).
    QString Name(PaletteRole role) const { return GetPaletteColor(role).name(); }

    std::map<PaletteRole, QColor> m_colors;
};

} // namespace nv
