#include "tests/support/TiffPages.h"

#include <tiffio.h>

namespace nvtest {

TiffPage BitonalPage(int width, int height, int x0, int y0, int x1, int y1) {
    TiffPage page;
    page.width = width;
    page.height = height;
    page.rows.assign(static_cast<size_t>(page.RowBytes()) * static_cast<size_t>(height), 0);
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
    page.photometric = 1;
    page.rows.assign(static_cast<size_t>(width) * static_cast<size_t>(height), level);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            page.Row(y)[x] = inside;
    return page;
}

bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    bool ok = true;
    for (TiffPage page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(page.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(page.height));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<uint16_t>(page.compression));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(page.samples));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(page.bitsPerSample));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, static_cast<uint16_t>(page.photometric));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(page.height));
        if (page.xres > 0 && page.yres > 0) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.xres);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.yres);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<uint16_t>(page.resolutionUnit));
        }
        for (int y = 0; y < page.height && ok; ++y)
            ok = TIFFWriteScanline(tif, page.Row(y), static_cast<uint32_t>(y), 0) >= 0;
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

} // namespace nvtest
