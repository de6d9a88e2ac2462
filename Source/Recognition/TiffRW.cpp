/*
 * Opens a TIFF through libtiff and writes 8-bit pages to it. Each WriteImage call describes a page
 * with tags, writes its rows and closes the directory, so further calls append further pages. The
 * handle lives from constructor to destructor, and a failed open leaves it null, which WriteImage
 * refuses.
 */
#include "Source/Recognition/TiffRW.h"

#include <tiffio.h>

#include <algorithm>
#include <vector>

namespace quillon {

TiffRW::TiffRW(const char* path, Mode mode) : m_mode(mode != Read ? Write : Read) {
    // A null path leaves the handle null; opening with "w" empties an existing file.
    if (path)
        m_tif = TIFFOpen(path, m_mode == Write ? "w" : "r");
}

TiffRW::~TiffRW() {
    if (m_tif)
        TIFFClose(m_tif);
}

bool TiffRW::WriteImage(const unsigned char* pixels, unsigned width, unsigned height, Image::Format format,
                        unsigned short compression, float xResolution, float yResolution) {
    if (!m_tif || m_mode != Write || !pixels || width == 0 || height == 0)
        return false;
    const int samples = Image::bytesPerPixel(format);
    if (samples == 0)
        return false;
    TIFFSetField(m_tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(m_tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(m_tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(m_tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(m_tif, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(m_tif, TIFFTAG_BITSPERSAMPLE, uint16_t{8});
    TIFFSetField(m_tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(samples));
    TIFFSetField(m_tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    TIFFSetField(m_tif, TIFFTAG_SOFTWARE, "quillon");
    if (xResolution != -1)
        TIFFSetField(m_tif, TIFFTAG_XRESOLUTION, xResolution);
    if (yResolution != -1)
        TIFFSetField(m_tif, TIFFTAG_YRESOLUTION, yResolution);
    // The tags above must be set first, as libtiff computes the row size from them: 100 RGB pixels
    // give 300 bytes. The check matters because this size is also the stride through the caller's
    // pixels.
    const tmsize_t scanline = TIFFScanlineSize(m_tif);
    if (scanline != static_cast<tmsize_t>(width) * samples)
        return false;
    // A codec may change the row it is given, so the caller's pixels go through a buffer of their own.
    std::vector<unsigned char> row(static_cast<size_t>(scanline));
    for (unsigned r = 0; r < height; ++r) {
        const unsigned char* from = pixels + static_cast<size_t>(r) * row.size();
        std::copy_n(from, row.size(), row.data());
        if (TIFFWriteScanline(m_tif, row.data(), r, 0) < 0)
            return false;
    }
    return TIFFWriteDirectory(m_tif) != 0;
}

} // namespace quillon
