// Page-image files of our own for the tests: TIFF files of one or more pages written with libtiff, pages drawn
// as rows of bytes, and colour BMP files built byte by byte.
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

// A colour picture: paper of one colour with a rectangle [x0, x1) x [y0, y1) of another, each as red, green, blue.
struct ColourPicture {
    int width = 0;
    int height = 0;
    uint8_t paper[3] = {255, 255, 255};
    uint8_t ink[3] = {0, 0, 0};
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The picture as a page of three 8-bit samples.
TiffPage ColourPage(const ColourPicture& picture);
// The picture as an uncompressed BMP file of 24 or 32 bits a pixel: the 14-byte file header, the 40-byte
// information header, no palette, then the rows bottom-up in blue, green, red order, each padded to 4 bytes.
std::vector<uint8_t> ColourBmp(const ColourPicture& picture, int bitCount);

// The picture as an indexed BMP file of 4 or 8 bits a pixel, as paint programs and scanners write them. The palette
// holds entries colours: black at index 0 and white at 1 (so that taking an index for a grey level would show),
// the paper's colour at index 3, the ink's at index entries - 2, the others a bright green. compression 0 writes the
// rows as they are; 1 (RLE8, 8 bits) and 2 (RLE4, 4 bits) write each row's first three pixels as an absolute run
// and the rest as encoded runs, with the end-of-line and end-of-bitmap escapes. pelsPerMeter 0 writes no
// resolution.
std::vector<uint8_t> IndexedBmp(const ColourPicture& picture, int bitCount, int entries, int compression,
                                uint32_t pelsPerMeter = 11811);

// Writes the pages, in order, as one TIFF file, each page compressed as it says; false when it can't.
bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages);

} // namespace nvtest
