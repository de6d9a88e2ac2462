/*
 * Draws simple pictures, a background with one rectangle, and turns them into TIFF pages or
 * complete BMP files in memory. The TIFF page builders fill a TiffPage with raw rows, which
 * WriteTiff hands to libtiff. The BMP builders append headers, palette and pixels to a byte vector
 * in file order. ColourPage, ColourBmp and IndexedBmp share one rectangle test, so the same
 * ColourPicture gives the same image in each format.
 */
#include "tests/support/TiffPages.h"

#include <tiffio.h>

namespace nvtest {

TiffPage BitonalPage(int width, int height, int x0, int y0, int x1, int y1) {
    TiffPage page;
    page.width = width;
    page.height = height;
    // Zero bits are white here, since photometric keeps its default 0.
    page.rows.assign(static_cast<size_t>(page.RowBytes()) * static_cast<size_t>(height), 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
    // Nothing is clipped, so the rectangle must lie within the page.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            page.Row(y)[x / 8] = static_cast<uint8_t>(page.Row(y)[x / 8] | (0x80 >> (x % 8)));
    return page;
}

TiffPage GreyPage(int width, int height, uint8_t level, int x0, int y0, int x1, int y1, uint8_t inside) {
    TiffPage page;
    page.width = width;
    page.height = height;
    page.bitsPerSample = 8;
    // Level 0 is black and 255 white, the reverse of the one-bit page.
    page.photometric = 1;
    page.rows.assign(static_cast<size_t>(width) * static_cast<size_t>(height), level);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            page.Row(y)[x] = inside;
    return page;
}

namespace {

// The far edges are excluded: x0 = 2 and x1 = 5 cover columns 2, 3 and 4, and equal edges give no
// rectangle.
bool InRectangle(const ColourPicture& picture, int x, int y) {
    return x >= picture.x0 && x < picture.x1 && y >= picture.y0 && y < picture.y1;
}

// Lowest byte first, as BMP fields are stored: 11811 (0x2E23) in 4 bytes is 23 2E 00 00.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

TiffPage ColourPage(const ColourPicture& picture) {
    TiffPage page;
    page.width = picture.width;
    page.height = picture.height;
    page.bitsPerSample = 8;
    page.samples = 3;
    page.photometric = 2;
    // RowBytes depends on the width, bits and samples, so those are set before the rows are sized.
    page.rows.resize(static_cast<size_t>(page.RowBytes()) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* colour = InRectangle(picture, x, y) ? picture.ink : picture.paper;
            for (int c = 0; c < 3; ++c)
                page.Row(y)[3 * x + c] = colour[c];
        }
    return page;
}

std::vector<uint8_t> ColourBmp(const ColourPicture& picture, int bitCount) {
    const int pixelBytes = bitCount / 8;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
    // 4 words, 16 bytes.
    const int rowBytes = (picture.width * bitCount + 31) / 32 * 4;
    const uint32_t offBits = 14 + 40;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * picture.height);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, offBits + imageBytes, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, offBits, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, static_cast<uint32_t>(picture.width), 4);
    PutLittleEndian(out, static_cast<uint32_t>(picture.height), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, static_cast<uint32_t>(bitCount), 2);
    PutLittleEndian(out, 0, 4); // no compression
    PutLittleEndian(out, imageBytes, 4);
    PutLittleEndian(out, 11811, 4); // 300 dots per inch
    PutLittleEndian(out, 11811, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 0, 4);
    // A positive height in the header means that the bottom row comes first.
    for (int y = picture.height - 1; y >= 0; --y) {
        const size_t start = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* colour = InRectangle(picture, x, y) ? picture.ink : picture.paper;
            out.push_back(colour[2]);
            out.push_back(colour[1]);
            out.push_back(colour[0]);
            if (pixelBytes == 4)
                out.push_back(0);
        }
        // Sizing from the row's start adds just the missing padding: 15 bytes of pixels grow to
        // 16.
        out.resize(start + static_cast<size_t>(rowBytes), 0);
    }
    return out;
}

namespace {

// The palette indices of one row of the picture, as IndexedBmp lays out its palette.
std::vector<uint8_t> IndexRow(const ColourPicture& picture, int y, int entries) {
    // Paper is index 3 and ink entries - 2, so 16 entries give ink 14. With 5 entries both would
    // be 3 and the rectangle would vanish. At 4 bits an index must stay below 16.
    std::vector<uint8_t> row(static_cast<size_t>(picture.width));
    for (int x = 0; x < picture.width; ++x)
        row[static_cast<size_t>(x)] = static_cast<uint8_t>(InRectangle(picture, x, y) ? entries - 2 : 3);
    return row;
}

// Indices packed as a row of 4 or 8 bits a pixel, high nibble first.
void PutPacked(std::vector<uint8_t>& out, const uint8_t* indices, size_t count, int bitCount) {
    if (bitCount == 8) {
        out.insert(out.end(), indices, indices + count);
        return;
    }
    // An odd count leaves the last low nibble zero: 3, 14, 3 become 3E 30.
    for (size_t i = 0; i < count; i += 2)
        out.push_back(static_cast<uint8_t>(indices[i] << 4 | (i + 1 < count ? indices[i + 1] : 0)));
}

// One row as runs: the first three pixels as an absolute run (padded to a whole 16-bit word), the rest as
// encoded runs of at most 255 pixels, then the end-of-line escape.
void PutRunLengthRow(std::vector<uint8_t>& out, const std::vector<uint8_t>& row, int bitCount) {
    size_t x = 0;
    // After a zero byte, the counts 0, 1 and 2 are escapes, so an absolute run needs at least
    // three pixels. Narrower rows use encoded runs only.
    if (row.size() >= 3) {
        const size_t start = out.size();
        out.push_back(0);
        out.push_back(3);
        PutPacked(out, row.data(), 3, bitCount);
        // At 8 bits the run takes 2 + 3 = 5 bytes and gets one of padding; at 4 bits it takes 2 +
        // 2 = 4 and needs none.
        if ((out.size() - start) % 2 != 0)
            out.push_back(0);
        x = 3;
    }
    // A run's length has to fit one byte, hence the limit of 255. Seven pixels of index 3 become
    // 07 03 at 8 bits; at 4 bits they become 07 33, as the two nibbles alternate along the run.
    while (x < row.size()) {
        size_t run = 1;
        while (x + run < row.size() && run < 255 && row[x + run] == row[x])
            ++run;
        out.push_back(static_cast<uint8_t>(run));
        out.push_back(bitCount == 8 ? row[x] : static_cast<uint8_t>(row[x] << 4 | row[x]));
        x += run;
    }
    out.push_back(0);
    out.push_back(0);
}

} // namespace

std::vector<uint8_t> IndexedBmp(const ColourPicture& picture, int bitCount, int entries, int compression,
                                uint32_t pelsPerMeter) {
    const int rowBytes = (picture.width * bitCount + 31) / 32 * 4;
    // The pixels are built before the headers, because the length of compressed rows is known only
    // once they are encoded and the headers state it.
    std::vector<uint8_t> pixels;
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::vector<uint8_t> row = IndexRow(picture, y, entries);
        if (compression == 0) {
            const size_t start = pixels.size();
            PutPacked(pixels, row.data(), row.size(), bitCount);
            pixels.resize(start + static_cast<size_t>(rowBytes), 0);
        } else {
            PutRunLengthRow(pixels, row, bitCount);
        }
    }
    // The end-of-bitmap escape comes once, after the last row's end-of-line.
    if (compression != 0) {
        pixels.push_back(0);
        pixels.push_back(1);
    }
    // Each palette entry takes 4 bytes, so 16 entries put the pixels at 14 + 40 + 64 = 118.
    const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(entries);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutLittleEndian(out, offBits + static_cast<uint32_t>(pixels.size()), 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, offBits, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, static_cast<uint32_t>(picture.width), 4);
    PutLittleEndian(out, static_cast<uint32_t>(picture.height), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, static_cast<uint32_t>(bitCount), 2);
    PutLittleEndian(out, static_cast<uint32_t>(compression), 4);
    PutLittleEndian(out, static_cast<uint32_t>(pixels.size()), 4);
    PutLittleEndian(out, pelsPerMeter, 4);
    PutLittleEndian(out, pelsPerMeter, 4);
    PutLittleEndian(out, static_cast<uint32_t>(entries), 4);
    PutLittleEndian(out, 0, 4);
    for (int i = 0; i < entries; ++i) {
        const uint8_t green[3] = {0, 255, 0};
        const uint8_t black[3] = {0, 0, 0};
        const uint8_t white[3] = {255, 255, 255};
        // The order matters for small palettes: the fixed indices 0, 1 and 3 win over the ink's.
        const uint8_t* colour = i == 0             ? black
                                : i == 1           ? white
                                : i == 3           ? picture.paper
                                : i == entries - 2 ? picture.ink
                                                   : green;
        out.push_back(colour[2]);
        out.push_back(colour[1]);
        out.push_back(colour[0]);
        out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    // Works on a copy, since Row isn't const and the pages are.
    for (TiffPage page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(page.compression));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(page.samples));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(page.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(page.photometric));
        // The whole page is a single strip.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(page.height));
        // Both resolutions must be positive, or none of the three tags is written.
        if (page.xres > 0 && page.yres > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.xres);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.yres);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<uint16_t>(page.resolutionUnit));
        }
        // The first failed row stops the writing, and ok then keeps later pages from being
        // written; the file is still closed. An empty list of pages returns true.
        for (int y = 0; y < page.height && ok; ++y)
            ok = TIFFWriteScanline(tif, page.Row(y), static_cast<uint32_t>(y), 0) >= 0;
        // Ends this page's directory, so that the next tags begin a new page.
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

} // namespace nvtest
