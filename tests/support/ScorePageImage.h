// A page of music as a scanner gives it: the first page of a score of the shared builder's music, laid out and
// drawn by the program into a white grey image of an A4 sheet at 300 dots per inch (2480 x 3508 pixels). The skew
// tests turn it and straighten it again, and the page-image benchmarks measure on it.
//
// Needs the Qt application and the music font registered (CBrevinFont::kFontResource). Uses no test framework:
// the benchmarks link it as well.
#pragma once

#include <QImage>

namespace nvtest {

constexpr int kA4Width300Dpi = 2480;
constexpr int kA4Height300Dpi = 3508;

// rows x bars of music, drawn black on white without antialiasing, scaled so that the page fills the sheet's width
// (or its height, for a page that is longer than A4).
QImage DrawScorePage300Dpi(int rows = 12, int bars = 48);

} // namespace nvtest
