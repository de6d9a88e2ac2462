/*
 * Gives the console's controls their style sheets, colours and icons through one theme shared by
 * the whole program. Install copies a theme in, and the static methods call its functions, falling
 * back to an empty string, an invalid colour, 0 or false where one is not set.
 */
#include "Source/MIDI/Console/ConsoleTheme.h"

namespace nv {

namespace {
CConsoleTheme& InstalledConsoleTheme() {
    // Built on first use, so Get works before Install has run.
    static CConsoleTheme theme;
    return theme;
}
} // namespace

void CConsoleTheme::Install(const CConsoleTheme& theme) {
    InstalledConsoleTheme() = theme;
}

const CConsoleTheme& CConsoleTheme::Get() {
    return InstalledConsoleTheme();
}

QString CConsoleTheme::ToolButtonStyleSheet(unsigned normal, unsigned pressed, unsigned hover, unsigned disabled) {
    const auto builder = Get().toolButtonStyleSheet;
    return builder ? builder(normal, pressed, hover, disabled) : QString();
}

QString CConsoleTheme::CheckBoxStyleSheet(unsigned unchecked, unsigned checked, unsigned hover, unsigned disabled) {
    const auto builder = Get().checkBoxStyleSheet;
    return builder ? builder(unchecked, checked, hover, disabled) : QString();
}

QColor CConsoleTheme::PaletteColor(int role) {
    const auto colour = Get().paletteColor;
    return colour ? colour(role) : QColor();
}

unsigned CConsoleTheme::ButtonIconId(int commandId, int state) {
    const auto icon = Get().buttonIconId;
    return icon ? icon(commandId, state) : 0;
}

unsigned CConsoleTheme::SliderIconId(int sliderId, int part) {
    const auto icon = Get().sliderIconId;
    return icon ? icon(sliderId, part) : 0;
}

bool CConsoleTheme::ChooseColor(unsigned initial, unsigned* pChosen) {
    const auto choose = Get().chooseColor;
    // With no function or no place for the result, this is false and nothing is called.
    return choose && pChosen && choose(initial, pChosen);
}

} // namespace nv
