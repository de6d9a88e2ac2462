#include "Source/ImageEditor/TiffFile.h"

#include "Source/ImageEditor/BmpMgr.h"

#include <tiffio.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace nv {

namespace {

void TiffErrorToWarning(const char* module, const char* format, va_list args) {
    VWarning(module, 1, format, args);
}

void TiffWarningToWarning(const char* module, const char* format, va_list args) {
    VWarning(module, 2, format, args);
}

void InstallTiffHandlers() {
    TIFFSetErrorHandler(TiffErrorToWarning);
    TIFFSetWarningHandler(TiffWarningToWarning);
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenForReading(const char* path) {
    InstallTiffHandlers();
    return TiffHandle(IsImgFileReadable(path) ? TIFFOpen(path, "r") : nullptr);
}

// Dots per inch from the resolution tags: centimetres converted, a page without unit counted 4 inches wide,
// 0 taken as 200.
void ReadResolution(TIFF* tif, int width, IMGSTRUCT* img) {
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    double x = xres, y = yres;
    if (unit == RESUNIT_CENTIMETER) {
        x *= 2.54;
        y *= 2.54;
    } else if (unit == RESUNIT_NONE) {
        const int quarter = width / 4;
        x = y > 0 ? x * quarter / y : 0;
        y = quarter;
    }
    // Out-of-range values from a damaged file count as missing.
    if (!(x >= 1 && x < 1e6))
        x = 200;
    if (!(y >= 1 && y < 1e6))
        y = 200;
    SetXres(img, static_cast<int>(x));
    SetYres(img, static_cast<int>(y));
}

int TypeOf(uint16_t bitsPerSample, uint16_t samples) {
    if (bitsPerSample == 1)
        return samples == 1 ? BINARY : -4;
    static constexpr int kBySamples[] = {GRAY, GRAY16, COLOR24, COLOR32};
    return kBySamples[samples - 1];
}

// Reads the rows of the current page; the image row of file row r follows the orientation.
int ReadRows(TIFF* tif, IMGSTRUCT* img, uint16_t planar, uint16_t samples, uint16_t orientation) {
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (scanline <= 0)
        return -1;
    std::vector<unsigned char> buffer(static_cast<size_t>(scanline));
    const auto rowOf = [&](int r) { return orientation == ORIENTATION_BOTLEFT ? height - 1 - r : r; };
    if (planar == PLANARCONFIG_CONTIG) {
        const size_t bytes = std::min<size_t>(buffer.size(), static_cast<size_t>(img->rowSize));
        for (int r = 0; r < height; ++r) {
            if (TIFFReadScanline(tif, buffer.data(), static_cast<uint32_t>(r), 0) < 0)
                return -1;
            std::copy_n(buffer.data(), bytes, GetImgLine(img, rowOf(r)));
        }
    } else if (planar == PLANARCONFIG_SEPARATE) {
        const int bytes = static_cast<int>(std::min<tmsize_t>(scanline, width));
        for (uint16_t s = 0; s < samples; ++s) {
            for (int r = 0; r < height; ++r) {
                if (TIFFReadScanline(tif, buffer.data(), static_cast<uint32_t>(r), s) < 0)
                    return -1;
                unsigned char* row = GetImgLine(img, rowOf(r));
                for (int x = 0; x < bytes; ++x)
                    row[s + samples * x] = buffer[static_cast<size_t>(x)];
            }
        }
    }
    return 0;
}

// The current page of an open file into the record.
int LoadTiff(TIFF* tif, IMGSTRUCT* img) {
    uint32_t height = 0, width = 0;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG, bitsPerSample = 1, samples = 1,
             orientation = ORIENTATION_TOPLEFT;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) && bitsPerSample != 1 && bitsPerSample != 8)
        return -4;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (samples == 0 || samples > 4)
        return -4;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    const int type = TypeOf(bitsPerSample, samples);
    if (type < 0 || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return -4;
    const int result = AllocImgstruct(img, static_cast<int>(height), static_cast<int>(width), type);
    if (result != 0)
        return result;
    ReadResolution(tif, static_cast<int>(width), img);
    if (orientation != ORIENTATION_TOPLEFT && orientation != ORIENTATION_BOTLEFT)
        Warning("LoadTiff", 2, "Orientation non geree: %d", orientation);
    if (ReadRows(tif, img, planar, samples, orientation) != 0) {
        FreeImgstruct(img);
        return -1;
    }
    if (photometric == PHOTOMETRIC_MINISBLACK && bitsPerSample == 1)
        InvertImg(img);
    return 0;
}

// Every page of an open file; null when any page cannot be read or the pages together are too large.
tagSETOFIMGSTRUCT* LoadAllPages(TIFF* tif) {
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    int64_t total = 0;
    while (set) {
        IMGSTRUCT page;
        if (LoadTiff(tif, &page) != 0) {
            FreeMultipleImg(set);
            return nullptr;
        }
        total += GetImgBitmapSize(&page);
        if (total > kMaxSetBitmapBytes || AddImage(set, &page) != 0) {
            FreeImgstruct(&page);
            FreeMultipleImg(set);
            return nullptr;
        }
        if (!TIFFReadDirectory(tif))
            break;
    }
    return set;
}

} // namespace

int LoadTIFF(const char* path, IMGSTRUCT* img) {
    TiffHandle tif = OpenForReading(path);
    if (!tif)
        return -5;
    return LoadTiff(tif.get(), img);
}

tagSETOFIMGSTRUCT* LoadSetofimgstruct(const char* path) {
    TiffHandle tif = OpenForReading(path);
    return tif ? LoadAllPages(tif.get()) : nullptr;
}

tagSETOFIMGSTRUCT* LoadSetofimgstructComp(const char* path, unsigned short* code) {
    if (tagSETOFIMGSTRUCT* bmp = LoadBmpImage(path, code))
        return bmp;
    TiffHandle tif = OpenForReading(path);
    if (!tif)
        return nullptr;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    if (code)
        *code = compression;
    return LoadAllPages(tif.get());
}

tagSETOFIMGSTRUCT* LoadMultipleImgComp(const char* path, unsigned short* code) {
    return LoadSetofimgstructComp(path, code);
}

} // namespace nv
