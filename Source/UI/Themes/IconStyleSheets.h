// Style sheets that show the images of the icon map on plain Qt widgets, one rule per state or sub-control.
// Arguments are bitmap ids of the icon map; an id the map does not know gives an empty url, and Qt shows no image
// for that state. Zero means "no image rule" wherever a rule is optional; the first rule of a sheet is always
// written.
#pragma once

#include <QString>

namespace nv {

QString QToolButtonEmptyStyleSheet();
QString QToolButtonStyleSheet(unsigned normal, unsigned checked, unsigned hover, unsigned disabled);
QString QCheckBoxStyleSheet(unsigned unchecked, unsigned checked, unsigned hover, unsigned disabled);
QString QScrollBarVerticalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine);
QString QScrollBarHorizontalStyleSheet(unsigned background, unsigned handle, unsigned addLine, unsigned subLine);
QString QSliderVerticalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage);
QString QSliderHorizontalStyleSheet(unsigned groove, unsigned handle, unsigned addPage, unsigned subPage);
// A horizontal slider (whatever widget it is set on) with collapsed pages and handle images per state.
QString QSliderStyleSheet(unsigned groove, unsigned handle, unsigned checked, unsigned hover, unsigned disabled);
QString QLabelStyleSheet(unsigned image);
QString QTabBarStyleSheet(unsigned normal, unsigned hover);

// Lets the framework's scroll bars and sliders dress themselves with these sheets (done once at start-up).
void InstallIconStyleSheets();

} // namespace nv
