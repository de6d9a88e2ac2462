// Page-image files of our own for the tests: TIFF files of one or more pages written with libtiff, pages drawn
// as rows of bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nvtest {

struct TiffPage {
    int width = 0;
    int height = 0;
    int bitsPerSample = 1;
    int samples = 1;
    int photometric = 0; // 0: a set bit or a zero level is white; 1: black is zero
    float xres = 0;      // nothing written when 0
    float yres = 0;
    int resolutionUnit = 2;    // 1 none, 2 inch, 3 centimetre
    int compression = 1;       // a libtiff compression scheme; 1 none
    std::vector<uint8_t> rows; // height rows of the scanline size, top row first

    // The scanline size in bytes.
    int RowBytes() const { return (width * bitsPerSample * samples + 7) / 8; }
    uint8_t* Row(int y) { return rows.data() + static_cast<size_t>(y) * static_cast<size_t>(RowBytes()); }
};

// A one-bit page (a set bit is black), white but for a black rectangle [x0, x1) x [y0, y1).
TiffPage BitonalPage(int width, int height, int x0, int y0, int x1, int y1);
// An 8-bit grey page of the level, with a rectangle [x0, x1) x [y0, y1) of another level.
TiffPage GreyPage(int width, int height, uint8_t level, int x0, int y0, int x1, int y1, uint8_t inside);

// Writes the pages, in order, as one TIFF file, each page compressed as it says; false when it can't.
bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages);

} // namespace nvtest
