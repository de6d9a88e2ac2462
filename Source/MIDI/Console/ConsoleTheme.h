// What the console's controls need of the user interface's theme: the style sheets that show icon-map images on
// buttons and check boxes, the palette colours, the themed button icons and the colour dialog. The theme lives in the
// user interface above this library, which installs these functions at start-up. Without them a control keeps its style
// sheet, a colour is invalid and an icon id is 0.
#pragma once

#include <QColor>
#include <QString>

namespace nv {

struct CConsoleTheme {
    // (normal, checked/pressed, hover, disabled) image ids.
    QString (*toolButtonStyleSheet)(unsigned, unsigned, unsigned, unsigned) = nullptr;
    // (unchecked, checked, hover, disabled) image ids of the indicator.
    QString (*checkBoxStyleSheet)(unsigned, unsigned, unsigned, unsigned) = nullptr;
    // The colour of a palette role of the current theme.
    QColor (*paletteColor)(int role) = nullptr;
    // The icon of a command's button in a button state (0 normal, 1 hover, 2 pressed, 3 disabled).
    unsigned (*buttonIconId)(int commandId, int state) = nullptr;
    // The image of a part of a themed slider (0 bar, 1 disabled bar, 2 knob, 3 hover, 4 pressed, 5 disabled knob).
    unsigned (*sliderIconId)(int sliderId, int part) = nullptr;
    // Opens the application's colour dialog on the initial colour value; true with the chosen one when accepted.
    bool (*chooseColor)(unsigned initial, unsigned* pChosen) = nullptr;

    static void Install(const CConsoleTheme& theme);
    static const CConsoleTheme& Get();

    static QString ToolButtonStyleSheet(unsigned normal, unsigned pressed, unsigned hover, unsigned disabled);
    static QString CheckBoxStyleSheet(unsigned unchecked, unsigned checked, unsigned hover, unsigned disabled);
    static QColor PaletteColor(int role);
    static unsigned ButtonIconId(int commandId, int state);
    static unsigned SliderIconId(int sliderId, int part);
    // False, leaving the colour alone, without a colour dialog.
    static bool ChooseColor(unsigned initial, unsigned* pChosen);
};

} // namespace nv
