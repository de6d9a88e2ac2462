/*
 * Moves pages between TIFF, in a file or in memory, and image records, using libtiff. Reading
 * comes down to LoadTiff for one page and LoadAllPages for a set, which the black-and-white
 * loaders then convert in place. Writing comes down to CompressTIFF followed by the page's
 * directory. In memory, libtiff works on a growing buffer through the Mem procedures; a memory
 * write must be closed with CloseTIFF, then collected with GetTIFFBuffer, and its bytes released
 * with FreeTIFFBuffer. The comment text and libtiff's message handlers are shared by the whole
 * process.
 */
#include "Source/ImageEditor/TiffFile.h"

#include "Source/ImageEditor/BmpMgr.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/PdfPages.h"
#include "Source/ImageEditor/ThresholdDlg.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace nv {

namespace {

// The first size of a write buffer and the step by which MemWrite enlarges it.
constexpr int64_t kMemoryStep = 65536;

// 256 characters and a terminator. CompressTIFF puts the text into the software tag of each page,
// so a text set by SaveImg or SaveMultipleImg also marks pages written later by other routes,
// until it is set again.
char g_szTiffComment[257] = " TIFFCOMMENT ";

// Errors become log messages of level 1, warnings of level 2. Nothing is thrown, so the callers
// learn of a failure from libtiff's return values.
void TiffErrorToWarning(const char* module, const char* format, va_list args) {
    VWarning(module, 1, format, args);
}

void TiffWarningToWarning(const char* module, const char* format, va_list args) {
    VWarning(module, 2, format, args);
}

// The handlers are global in libtiff. The entry points install them before opening, so that a
// failure to open is reported here too; installing them again changes nothing.
void InstallTiffHandlers() {
    TIFFSetErrorHandler(TiffErrorToWarning);
    TIFFSetWarningHandler(TiffWarningToWarning);
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// An unreadable path and a file libtiff rejects both give an empty handle; the closer is not run
// for that.
TiffHandle OpenForReading(const char* path) {
    InstallTiffHandlers();
    return TiffHandle(IsImgFileReadable(path) ? TIFFOpen(path, "r") : nullptr);
}

// ---- The memory procedures libtiff reaches a buffer through.

tmsize_t MemRead(thandle_t handle, void* data, tmsize_t n) {
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    // libtiff reads the directory it wrote last to link the next page to it: while writing, what has been written
    // is readable.
    const int64_t end = std::strcmp(buffer->mode, "w") == 0 ? buffer->extent : buffer->size;
    // A seek may have put the position past the end: nothing is left there.
    const int64_t left = std::max<int64_t>(0, end - (buffer->current - buffer->start));
    // Gives what is left when less than n remains: with 100 bytes and the position at 90, a
    // request for 20 returns 10. A negative n returns 0.
    const int64_t count = std::max<int64_t>(0, std::min<int64_t>(n, left));
    if (count > 0)
        std::memcpy(data, buffer->current, static_cast<size_t>(count));
    buffer->current += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t MemWrite(thandle_t handle, void* data, tmsize_t n) {
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    if (n < 0)
        return -1;
    const int64_t offset = buffer->current - buffer->start;
    if (offset < 0)
        return -1;
    // Grows in whole steps until the write fits: at offset 65530 of 65536, 10 more bytes need
    // 65540, so the size becomes 131072. The offset counts from the start, so a gap left by a seek
    // past the end is covered as well.
    if (offset + n > buffer->size) {
        int64_t size = buffer->size;
        while (offset + n > size)
            size += kMemoryStep;
        // When growing is refused the buffer stays as it was, and -1 makes libtiff's own write
        // fail. After a success buffer->current may point into a different block, so no pointer
        // taken earlier may be used.
        if (ReallocBuffer(buffer, size) != 0)
            return -1;
    }
    std::memcpy(buffer->current, data, static_cast<size_t>(n));
    buffer->current += n;
    // The extent is the furthest byte written, not the position. libtiff goes back to fill in
    // offsets it wrote earlier, and the extent must not shrink when it does.
    buffer->extent = std::max<int64_t>(buffer->extent, buffer->current - buffer->start);
    return n;
}

toff_t MemSeek(thandle_t handle, toff_t offset, int whence) {
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    // The offset type is unsigned; as a signed number, a step backwards arrives as the negative
    // value it was meant to be.
    const auto delta = static_cast<int64_t>(offset);
    // Stays -1 for an unknown whence; the position is then left alone and simply returned.
    int64_t base = -1;
    if (whence == SEEK_SET)
        base = 0;
    else if (whence == SEEK_CUR)
        base = buffer->current - buffer->start;
    else if (whence == SEEK_END)
        base = buffer->extent;
    // A position before the start, or so far past the end that no pointer reaches it, is refused.
    if (base >= 0 && base + delta >= 0 && base + delta <= INT64_C(1) << 40)
        buffer->current = buffer->start + base + delta;
    else if (base >= 0)
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(buffer->current - buffer->start);
}

// Reached from TIFFClose after libtiff has flushed. A written buffer is cut down to its extent,
// with at least one byte allocated because realloc to 0 may free the block; size is then set back
// to the true extent. If the cut fails the larger block is kept. Memory opened for reading belongs
// to the caller and is not touched.
int MemClose(thandle_t handle) {
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    if (std::strcmp(buffer->mode, "w") == 0) {
        const int64_t offset = buffer->current - buffer->start;
        const int64_t extent = buffer->extent;
        if (ReallocBuffer(buffer, std::max<int64_t>(extent, 1)) == 0) {
            buffer->size = extent;
            buffer->current = buffer->start + std::min(offset, extent);
        }
    }
    return 0;
}

// While writing, the answer is the bytes written; the spare room at the end of the allocation is
// not part of the file.
toff_t MemSize(thandle_t handle) {
    auto* buffer = static_cast<tagMEMORYBUFFER*>(handle);
    return static_cast<toff_t>(std::strcmp(buffer->mode, "w") == 0 ? buffer->extent : buffer->size);
}

// 0 tells libtiff that the data cannot be mapped, so it goes through MemRead instead, and MemUnmap
// has nothing to undo.
int MemMap(thandle_t, void**, toff_t*) {
    return 0;
}

void MemUnmap(thandle_t, void*, toff_t) {}

// ---- Reading

// Dots per inch from the resolution tags: centimetres converted, a page without unit counted 4 inches wide,
// 0 taken as 200.
void ReadResolution(TIFF* tif, int width, IMGSTRUCT* img) {
    // TIFFGetField leaves its variable alone when the tag is missing, so an absent resolution
    // stays 0 and ends as 200.
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Single precision, as the tags hold them: 118.11 per centimetre is 299.9994 per inch.
    float x = xres, y = yres;
    if (unit == RESUNIT_CENTIMETER) {
        x *= 2.54f;
        y *= 2.54f;
    } else if (unit == RESUNIT_NONE && x > 0 && y > 0) {
        // Only a ratio: the page counts as 4 inches wide. Without both values there is no ratio to keep.
        const int quarter = width / 4;
        // The height value becomes a quarter of the width and x keeps its ratio to it: a page 1600
        // wide with the values 2 and 1 gets 800 by 400. y is replaced last because x is computed
        // from the old one.
        x = static_cast<float>(static_cast<double>(x) * quarter / y);
        y = static_cast<float>(quarter);
    }
    // Out-of-range values from a damaged file count as missing.
    if (!(x >= 1 && x < 1e6f))
        x = 200;
    // Each axis is judged alone. The test is written as a negation so that NaN, which fails every
    // comparison, also becomes 200; the upper bound keeps the conversion to int within range.
    if (!(y >= 1 && y < 1e6f))
        y = 200;
    // Cut, not rounded: 299.9994 is stored as 299.
    SetXres(img, static_cast<int>(x));
    SetYres(img, static_cast<int>(y));
}

int TypeOf(uint16_t bitsPerSample, uint16_t samples) {
    // A bilevel page has one sample: more would not fit the one-bit rows.
    if (bitsPerSample == 1)
        return samples == 1 ? BINARY : -4;
    // Indexed by samples - 1, so the caller must have limited samples to 1 to 4 and the depth to 1
    // or 8 bits. Three samples of 8 bits, for example, give COLOR24.
    static constexpr int kBySamples[] = {GRAY, GRAY16, COLOR24, COLOR32};
    return kBySamples[samples - 1];
}

// Reads the rows of the current page; the image row of file row r follows the orientation. -4 when the file's
// scanline does not fit the image row, -1 when a row does not read.
int ReadRows(TIFF* tif, IMGSTRUCT* img, uint16_t planar, uint16_t samples, uint16_t orientation) {
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (scanline <= 0)
        return -1;
    // In a bottom-left page of 100 rows, file row 0 goes to image row 99. Other orientations keep
    // the file's order.
    const auto rowOf = [&](int r) { return orientation == ORIENTATION_BOTLEFT ? height - 1 - r : r; };
    // A bilevel page stored by planes has only the one plane.
    if (planar == PLANARCONFIG_CONTIG || (planar == PLANARCONFIG_SEPARATE && samples == 1)) {
        // Must come before the reading: libtiff writes a whole scanline into the buffer, which is
        // just one image row long. The image row may be longer than the scanline; the bytes beyond
        // it are not copied.
        if (scanline > img->rowSize)
            return -4;
        std::vector<unsigned char> buffer(static_cast<size_t>(img->rowSize));
        for (int r = 0; r < height; ++r) {
            if (TIFFReadScanline(tif, buffer.data(), static_cast<uint32_t>(r), 0) < 0)
                return -1;
            std::copy_n(buffer.data(), scanline, GetImgLine(img, rowOf(r)));
        }
    } else if (planar == PLANARCONFIG_SEPARATE) {
        // More than one sample means 8 bits here, as TypeOf refuses the bilevel case, so a plane's
        // row has one byte per pixel and fits in width bytes.
        if (scanline > width)
            return -4;
        std::vector<unsigned char> buffer(static_cast<size_t>(width));
        const auto bytes = static_cast<int>(scanline);
        // Plane by plane, since that is how the file stores them; reading the planes in turn for
        // each row would make libtiff jump back and forth.
        for (uint16_t s = 0; s < samples; ++s) {
            for (int r = 0; r < height; ++r) {
                if (TIFFReadScanline(tif, buffer.data(), static_cast<uint32_t>(r), s) < 0)
                    return -1;
                unsigned char* row = GetImgLine(img, rowOf(r));
                // Spreads the plane over the pixels: with 3 samples, pixel 2 of plane 1 goes to
                // byte 1 + 3 x 2 = 7 of the row.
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
    // These values stand for a page that lacks the tag.
    uint16_t photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG, bitsPerSample = 1, samples = 1,
             orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    // Refuses just a depth that is present and neither 1 nor 8; a missing one stays at 1.
    if (TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) && bitsPerSample != 1 && bitsPerSample != 8)
        return -4;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (samples == 0 || samples > 4)
        return -4;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    const int type = TypeOf(bitsPerSample, samples);
    // Checked before the allocation because the sizes are handed on as int. AllocImgstruct takes
    // the height first, then the width.
    if (type < 0 || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return -4;
    const int result = AllocImgstruct(img, static_cast<int>(height), static_cast<int>(width), type);
    if (result != 0)
        return result;
    ReadResolution(tif, static_cast<int>(width), img);
    // Such a page is still read, its rows in file order; the log message is the sole sign of it.
    if (orientation != ORIENTATION_TOPLEFT && orientation != ORIENTATION_BOTLEFT)
        Warning("LoadTiff", 2, "Orientation non geree: %d", orientation);
    // The bitmap is released here on failure, so a caller that gets a code from this step has none
    // to free.
    if (const int rows = ReadRows(tif, img, planar, samples, orientation); rows != 0) {
        FreeImgstruct(img);
        return rows;
    }
    // Bilevel records hold white as 0, which is also how CompressTIFF writes them; a page that
    // stores black as 0 is therefore inverted.
    if (photometric == PHOTOMETRIC_MINISBLACK && bitsPerSample == 1)
        InvertImg(img);
    return 0;
}

// Every page of an open file; null when any page cannot be read or the pages together are too large.
tagSETOFIMGSTRUCT* LoadAllPages(TIFF* tif) {
    // Starts at the directory the file stands on and gives either a complete set or none.
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    int64_t total = 0;
    while (set) {
        IMGSTRUCT page;
        if (LoadTiff(tif, &page) != 0) {
            FreeMultipleImg(set);
            return nullptr;
        }
        total += GetImgBitmapSize(&page);
        // After a successful AddImage the bitmap belongs to the set. Before that, or when adding
        // fails, it is still the local page's, so both are freed.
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

// A read handle's libtiff handle over memory of the caller's.
TIFF* OpenMemoryForReading(const unsigned char* data, int64_t length, tagMEMORYBUFFER* buffer) {
    // The const is dropped just to fit the record: opened with "r", the memory is read and not
    // written. Both the data and the buffer must outlive the handle. Null data or a negative
    // length counts as 0 bytes, in which libtiff finds no header.
    buffer->start = const_cast<unsigned char*>(data);
    buffer->size = data ? std::max<int64_t>(length, 0) : 0;
    return TIFFMemOpen(buffer, "r");
}

// A page in black and white: BINARY unchanged; GRAY at its optimal threshold (the user's when asked); colour
// and 16-bit grey through GRAY. The record is replaced in place; -1 for another type or a failed step.
int PageToBlackAndWhite(IMGSTRUCT* page, int ask) {
    int type = GetType(page);
    if (type == BINARY)
        return 0;
    if (type == COLOR24 || type == COLOR32 || type == GRAY16) {
        // Each conversion writes into a new record and the old bitmap is freed after it succeeds,
        // so on failure the page still holds a valid image for the caller to free. The assignment
        // hands over the bitmap, so the local record must not be freed.
        IMGSTRUCT grey;
        const int converted = type == COLOR24   ? COLOR24ToGRAY(&grey, page)
                              : type == COLOR32 ? COLOR32ToGRAY(&grey, page)
                                                : GRAY16ToGRAY(&grey, page);
        if (converted != 0)
            return -1;
        FreeImgstruct(page);
        *page = grey;
        type = GRAY;
    }
    if (type != GRAY)
        return -1;
    // The computed threshold is also the dialog's proposal, and what remains if the user does not
    // confirm.
    int threshold = OptimalThreshold(page);
    if (ask)
        threshold = AskThreshold(threshold);
    IMGSTRUCT bw;
    if (GRAYToBINARY(&bw, page, threshold) != 0)
        return -1;
    FreeImgstruct(page);
    *page = bw;
    return 0;
}

// Every page of the set made black and white in place; false (the set freed) when one cannot be.
tagSETOFIMGSTRUCT* SetToBlackAndWhite(tagSETOFIMGSTRUCT* set, int ask) {
    // Null is passed through, so a loader's result can be given directly. With ask set, the dialog
    // appears once for each page that is not already bilevel.
    if (!set)
        return nullptr;
    for (int i = 0; i < GetNbImages(set); ++i) {
        if (PageToBlackAndWhite(GetImage(set, i), ask) != 0) {
            FreeMultipleImg(set);
            return nullptr;
        }
    }
    return set;
}

// ---- Writing

uint16_t CompressionOfCode(unsigned code) {
    // Each compression is known under two codes; 32773 and 65576, for instance, both give
    // PackBits. 0 means an unknown code and is no libtiff compression, as no compression at all is
    // 1.
    switch (code) {
    case 1:
    case 40:
        return COMPRESSION_NONE;
    case 4:
    case 262184:
        return COMPRESSION_CCITTFAX4;
    case 5:
    case 524328:
        return COMPRESSION_LZW;
    case 32773:
    case 65576:
        return COMPRESSION_PACKBITS;
    default:
        return 0;
    }
}

// One page compressed into the open file and its directory written: 0, or the compressor's code, or -1 when the
// directory could not be written.
int WriteTiffPage(TIFF* tif, const IMGSTRUCT* img, uint16_t compression) {
    // The directory is written after the rows have succeeded; it completes the page and makes the
    // handle ready for the next one.
    const int result = CompressTIFF(tif, img, compression);
    if (result == 0 && !TIFFWriteDirectory(tif))
        return -1;
    return result;
}

// Closes a memory write and hands over its bytes, or frees them and answers null when the write failed.
unsigned char* CloseMemoryWrite(tagTIFFHANDLER* handle, int result, int* length) {
    // The order matters: closing flushes libtiff and trims the buffer, and GetTIFFBuffer then
    // takes the bytes and deletes the handle. The buffer is collected even after a failure, or it
    // would leak; length is then left untouched.
    CloseTIFF(handle);
    int bytes = 0;
    unsigned char* memory = GetTIFFBuffer(handle, &bytes);
    if (result != 0) {
        FreeTIFFBuffer(memory);
        return nullptr;
    }
    if (length)
        *length = bytes;
    return memory;
}

// -5 means that the file could not be opened; other codes come from writing the page.
int SaveOnePage(const char* path, const IMGSTRUCT* img, uint16_t compression) {
    InstallTiffHandlers();
    if (!path)
        return -5;
    TiffHandle tif(TIFFOpen(path, "w"));
    if (!tif)
        return -5;
    return WriteTiffPage(tif.get(), img, compression);
}

unsigned char* WriteOnePage(int* length, const IMGSTRUCT* img, uint16_t compression) {
    InstallTiffHandlers();
    tagTIFFHANDLER* handle = OpenTIFFBufferWrite();
    if (!handle) {
        Warning("WriteTiff", 1, "Plus assez de memoire...");
        return nullptr;
    }
    // The page is written while the arguments are evaluated, so it is finished before
    // CloseMemoryWrite closes the handle.
    return CloseMemoryWrite(handle, WriteTiffPage(handle->tif, img, compression), length);
}

// Appends one page and leaves the handle open for more. Refuses a read handle and one that has
// already been closed.
int SendPage(tagTIFFHANDLER* handle, const IMGSTRUCT* img, uint16_t compression) {
    InstallTiffHandlers();
    if (!handle || !handle->writing || !handle->tif)
        return -4;
    return WriteTiffPage(handle->tif, img, compression);
}

// Every image of the set through the open write handle; the first failing page's code, the rest still sent.
int SendSet(tagTIFFHANDLER* handle, const tagSETOFIMGSTRUCT* set, uint16_t compression) {
    // Pages answering 0, -4 and -1 give -4. A null or empty set sends nothing and gives 0.
    int result = 0;
    for (int i = 0; set && i < GetNbImages(set); ++i) {
        const int page = SendPage(handle, GetImage(set, i), compression);
        if (result == 0)
            result = page;
    }
    return result;
}

// The caller chooses the code for a file that cannot be created, since the public functions differ
// in it: -1 for G4, -5 for the others.
int SaveSet(const char* path, const tagSETOFIMGSTRUCT* set, uint16_t compression, int cannotCreate) {
    InstallTiffHandlers();
    tagTIFFHANDLER* handle = OpenTIFFFileWrite(path);
    if (!handle)
        return cannotCreate;
    const int result = SendSet(handle, set, compression);
    CloseTIFF(handle);
    return result;
}

unsigned char* WriteSet(const tagSETOFIMGSTRUCT* set, int* length, uint16_t compression) {
    InstallTiffHandlers();
    tagTIFFHANDLER* handle = OpenTIFFBufferWrite();
    if (!handle)
        return nullptr;
    // One failing page makes CloseMemoryWrite drop the whole buffer, including the pages that were
    // sent.
    const int result = SendSet(handle, set, compression);
    return CloseMemoryWrite(handle, result, length);
}

} // namespace

// ---- Single pages

int LoadTIFF(const char* path, IMGSTRUCT* img) {
    // Reads the first page, on which libtiff stands after opening. -5 means not opened; other
    // codes are LoadTiff's.
    TiffHandle tif = OpenForReading(path);
    if (!tif)
        return -5;
    return LoadTiff(tif.get(), img);
}

// Does not check the compression: it reads whatever LoadTIFF reads.
int LoadTIFFG4(const char* path, IMGSTRUCT* img) {
    InstallTiffHandlers();
    return LoadTIFF(path, img);
}

int ReadTIFF(const unsigned char* data, int64_t length, IMGSTRUCT* img) {
    // Declared before the handle so that it is destroyed after it: closing the handle calls
    // MemClose, which still uses the buffer.
    tagMEMORYBUFFER buffer;
    TiffHandle tif(OpenMemoryForReading(data, length, &buffer));
    if (!tif)
        return -5;
    return LoadTiff(tif.get(), img);
}

int ReadTIFFG4(const unsigned char* data, int64_t length, IMGSTRUCT* img) {
    InstallTiffHandlers();
    return ReadTIFF(data, length, img);
}

IMGSTRUCT* LoadImg(const char* path) {
    // The caller gets a bilevel record of its own, to be released with FreeImg. A GRAY page is
    // converted at its optimal threshold without asking; colour and 16-bit grey are refused here,
    // unlike in the set loaders.
    IMGSTRUCT* img = CreateImg();
    if (!img)
        return nullptr;
    if (LoadTIFF(path, img) != 0) {
        FreeImg(img);
        return nullptr;
    }
    const int type = GetType(img);
    if (type == GRAY) {
        IMGSTRUCT bw;
        if (GRAYToBINARY(&bw, img, OptimalThreshold(img)) != 0) {
            FreeImg(img);
            return nullptr;
        }
        FreeImgstruct(img);
        *img = bw;
    } else if (type != BINARY) {
        FreeImg(img);
        return nullptr;
    }
    // The record starts with no shift, no angle and a cleared user word.
    img->userWord = 0;
    img->transX = img->transY = img->transAngle = 0.0;
    return img;
}

int SaveTIFFG4(const char* path, const IMGSTRUCT* img) {
    return SaveOnePage(path, img, COMPRESSION_CCITTFAX4);
}

int SaveTIFFNONE(const char* path, const IMGSTRUCT* img) {
    return SaveOnePage(path, img, COMPRESSION_NONE);
}

int SaveTIFFLZW(const char* path, const IMGSTRUCT* img) {
    return SaveOnePage(path, img, COMPRESSION_LZW);
}

int SaveTIFFPACKBITS(const char* path, const IMGSTRUCT* img) {
    return SaveOnePage(path, img, COMPRESSION_PACKBITS);
}

// Code 40 writes uncompressed, any other code G4. The comment set here stays in force afterwards.
int SaveImg(const char* path, const IMGSTRUCT* img, unsigned code) {
    SetTIFFComment("TORVA");
    return code == 40 ? SaveTIFFNONE(path, img) : SaveTIFFG4(path, img);
}

// The bytes belong to the caller, who releases them with FreeTIFFBuffer; null means failure. The
// other WriteTIFF functions do the same.
unsigned char* WriteTIFFG4(int* length, const IMGSTRUCT* img) {
    return WriteOnePage(length, img, COMPRESSION_CCITTFAX4);
}

unsigned char* WriteTIFFNONE(int* length, const IMGSTRUCT* img) {
    return WriteOnePage(length, img, COMPRESSION_NONE);
}

unsigned char* WriteTIFFLZW(int* length, const IMGSTRUCT* img) {
    return WriteOnePage(length, img, COMPRESSION_LZW);
}

unsigned char* WriteTIFFPACKBITS(int* length, const IMGSTRUCT* img) {
    return WriteOnePage(length, img, COMPRESSION_PACKBITS);
}

void FreeTIFFBuffer(unsigned char* memory) {
    // Matches the malloc and realloc behind the write buffers, so such memory must not be released
    // with delete. Null is accepted.
    std::free(memory);
}

void SetTIFFComment(const char* text) {
    if (!text)
        text = "";
    // strncpy writes no terminator when the text has 256 characters or more, so the last byte is
    // set by hand. A longer text is cut.
    std::strncpy(g_szTiffComment, text, 256);
    g_szTiffComment[256] = '\0';
}

const char* GetTIFFComment() {
    // Points to the shared text itself: a later SetTIFFComment changes what the caller sees.
    return g_szTiffComment;
}

int CompressTIFF(TIFF* tif, const IMGSTRUCT* img, uint16_t compression) {
    if (!tif || !img || !img->dib)
        return -4;
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    const int type = GetType(img);
    // Refused before any tag is set: tags of a page never written would stay with the handle's next page.
    if (type != BINARY && type != GRAY) {
        Warning("CompressTIFF", 1, "Ne gere pas ce type d'image");
        return -4;
    }
    // The tags come before the rows because libtiff fixes the page's layout at the first scanline.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t{1});
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(type == BINARY ? 1 : 8));
    // Must agree with LoadTiff: a bilevel page is stored with white as 0 and so comes back without
    // being inverted.
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, type == BINARY ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    // The whole page is a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(height));
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char dateTime[32];
    // tm counts years from 1900 and months from 0. The colons in the date are the form TIFF
    // prescribes for this tag.
    std::snprintf(dateTime, sizeof dateTime, "%04d:%02d:%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    TIFFSetField(tif, TIFFTAG_DATETIME, dateTime);
    TIFFSetField(tif, TIFFTAG_SOFTWARE, g_szTiffComment);
    const int xres = GetXres(img);
    const int yres = GetYres(img);
    // Written just when both are known. No unit is set, so readers take TIFF's default, the inch,
    // as ReadResolution does.
    if (xres != 0 && yres != 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(xres));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(yres));
    }
    // Rows go in ascending order, as libtiff requires within a compressed strip. The first row
    // that fails ends the page with -1, and WriteTiffPage then writes no directory.
    for (int r = 0; r < height; ++r)
        if (TIFFWriteScanline(tif, GetImgLine(img, r), static_cast<uint32_t>(r), 0) < 0)
            return -1;
    return 0;
}

// ---- Handles

tagTIFFHANDLER* OpenTIFFFileRead(const char* path) {
    TiffHandle tif = OpenForReading(path);
    if (!tif)
        return nullptr;
    auto* handle = new tagTIFFHANDLER;
    // The ownership passes to the handle; CloseTIFF must close it. The handle stands on the first
    // page, so GetTIFF may be called before NextTIFFImage.
    handle->tif = tif.release();
    return handle;
}

tagTIFFHANDLER* OpenTIFFFileWrite(const char* path) {
    InstallTiffHandlers();
    TIFF* tif = path ? TIFFOpen(path, "w") : nullptr;
    if (!tif)
        return nullptr;
    auto* handle = new tagTIFFHANDLER;
    handle->tif = tif;
    // Lets SendPage accept the handle and GetTIFF refuse it. With no buffer set, CloseTIFF deletes
    // the handle at once.
    handle->writing = 1;
    return handle;
}

tagTIFFHANDLER* OpenTIFFBufferRead(const unsigned char* data, int64_t length) {
    InstallTiffHandlers();
    // On the heap because libtiff uses it for as long as the handle is open. The data itself is
    // not copied and must stay valid until CloseTIFF.
    auto* buffer = new tagMEMORYBUFFER;
    TIFF* tif = OpenMemoryForReading(data, length, buffer);
    if (!tif) {
        delete buffer;
        return nullptr;
    }
    auto* handle = new tagTIFFHANDLER;
    handle->tif = tif;
    handle->buffer = buffer;
    return handle;
}

tagTIFFHANDLER* OpenTIFFBufferWrite() {
    InstallTiffHandlers();
    tagMEMORYBUFFER* buffer = AllocBuffer(kMemoryStep);
    if (!buffer)
        return nullptr;
    TIFF* tif = TIFFMemOpen(buffer, "w");
    if (!tif) {
        // Deleting the record does not free the bytes, which is what lets GetTIFFBuffer hand them
        // out, so they are freed separately here.
        std::free(buffer->start);
        delete buffer;
        return nullptr;
    }
    auto* handle = new tagTIFFHANDLER;
    handle->tif = tif;
    handle->writing = 1;
    handle->buffer = buffer;
    return handle;
}

int GetTIFF(tagTIFFHANDLER* handle, IMGSTRUCT* img) {
    // Reads the current page without moving on: a second call gives the same page until
    // NextTIFFImage is called.
    if (!handle || handle->writing || !handle->tif)
        return -4;
    return LoadTiff(handle->tif, img);
}

int NextTIFFImage(tagTIFFHANDLER* handle) {
    // 1 means that the next page is current, 0 that there is none or no handle, -4 that the handle
    // is for writing. A loop should test for 1, as -4 is non-zero too.
    if (!handle || !handle->tif)
        return 0;
    if (handle->writing) {
        Warning("NextTIFFImage", 1, "fichier TIFF pas en lecture");
        return -4;
    }
    return TIFFReadDirectory(handle->tif) ? 1 : 0;
}

int SendTIFFG4(tagTIFFHANDLER* handle, const IMGSTRUCT* img) {
    return SendPage(handle, img, COMPRESSION_CCITTFAX4);
}

int SendTIFFNONE(tagTIFFHANDLER* handle, const IMGSTRUCT* img) {
    return SendPage(handle, img, COMPRESSION_NONE);
}

int SendTIFFLZW(tagTIFFHANDLER* handle, const IMGSTRUCT* img) {
    return SendPage(handle, img, COMPRESSION_LZW);
}

int SendTIFFPACKBITS(tagTIFFHANDLER* handle, const IMGSTRUCT* img) {
    return SendPage(handle, img, COMPRESSION_PACKBITS);
}

int TIFFGetCompression(tagTIFFHANDLER* handle, unsigned short* code) {
    if (!handle || !handle->tif || !code)
        return 0;
    // Tells the compression of the current page.
    uint16_t compression = COMPRESSION_NONE;
    const int found = TIFFGetFieldDefaulted(handle->tif, TIFFTAG_COMPRESSION, &compression);
    *code = compression;
    return found;
}

int CloseTIFF(tagTIFFHANDLER* handle) {
    if (!handle)
        return 0;
    // Must come before the buffer is deleted, as libtiff calls MemClose on it.
    if (handle->tif)
        TIFFClose(handle->tif);
    // Lets a memory write that has been closed be passed here again without closing libtiff twice,
    // and makes SendPage refuse it. Other handles are gone after the first call.
    handle->tif = nullptr;
    if (handle->writing && handle->buffer)
        return 0;          // kept for GetTIFFBuffer
    delete handle->buffer; // a read buffer's memory is the caller's
    delete handle;
    return 0;
}

// To be called after CloseTIFF, which completes the bytes. The buffer record and the handle are
// deleted here, so the handle must not be used again; a refused handle is left as it is.
unsigned char* GetTIFFBuffer(tagTIFFHANDLER* handle, int* length) {
    if (!handle || !handle->writing || !handle->buffer) {
        Warning("GetTIFFBuffer", 1, "buffer pas en ecriture");
        return nullptr;
    }
    tagMEMORYBUFFER* buffer = handle->buffer;
    unsigned char* memory = buffer->start;
    // The extent, not the allocated size. It is held at the largest int when the data is longer.
    if (length)
        *length = static_cast<int>(std::min<int64_t>(buffer->extent, INT32_MAX));
    delete buffer;
    delete handle;
    return memory;
}

tagMEMORYBUFFER* AllocBuffer(int64_t size) {
    if (size < 0)
        return nullptr;
    // malloc(0) may return null, which would look like a lack of memory, so at least one byte is
    // taken; size still records the 0 asked for.
    auto* memory = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(std::max<int64_t>(size, 1))));
    if (!memory)
        return nullptr;
    auto* buffer = new tagMEMORYBUFFER;
    buffer->start = buffer->current = memory;
    buffer->size = size;
    return buffer;
}

int ReallocBuffer(tagMEMORYBUFFER* buffer, int64_t size) {
    if (!buffer || size < 0 || size > kMaxSetBitmapBytes * 2) {
        TIFFError("ReallocBuffer", "Out of Memory");
        return -1;
    }
    // realloc may move the block, so the position is kept as an offset and rebuilt: 500 bytes into
    // the old block becomes 500 bytes into the new one.
    const int64_t offset = buffer->current - buffer->start;
    auto* memory =
        static_cast<unsigned char*>(std::realloc(buffer->start, static_cast<size_t>(std::max<int64_t>(size, 1))));
    // A failed realloc leaves the old block valid, and the buffer still describes it.
    if (!memory) {
        TIFFError("ReallocBuffer", "Out of Memory");
        return -1;
    }
    buffer->start = memory;
    buffer->current = memory + offset;
    buffer->size = size;
    return 0;
}

TIFF* TIFFMemOpen(tagMEMORYBUFFER* buffer, const char* mode) {
    if (!buffer || !mode)
        return nullptr;
    // Stored as one of two literals, so the Mem procedures can compare it later whatever becomes
    // of the caller's string. Anything but "w" counts as reading.
    buffer->mode = std::strcmp(mode, "w") == 0 ? "w" : "r";
    // These fields are set before the open because libtiff already reads or writes the header
    // through the procedures while opening.
    buffer->extent = 0;
    buffer->current = buffer->start;
    return TIFFClientOpen("Memory Buffer", buffer->mode, buffer, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap,
                          MemUnmap);
}

// ---- Image sets

tagSETOFIMGSTRUCT* LoadSetofimgstruct(const char* path) {
    TiffHandle tif = OpenForReading(path);
    return tif ? LoadAllPages(tif.get()) : nullptr;
}

tagSETOFIMGSTRUCT* ReadSetofimgstruct(const unsigned char* data, int64_t length) {
    InstallTiffHandlers();
    // Destroyed after the handle, as in ReadTIFF.
    tagMEMORYBUFFER buffer;
    TiffHandle tif(OpenMemoryForReading(data, length, &buffer));
    return tif ? LoadAllPages(tif.get()) : nullptr;
}

namespace {

// Opens a file for reading and, when asked, tells the compression of its first page.
TiffHandle OpenTellingCompression(const char* path, unsigned short* code) {
    TiffHandle tif = OpenForReading(path);
    // Asked before the pages are loaded, since LoadAllPages moves the file on to later
    // directories. When the file does not open, code is left alone here.
    if (tif && code) {
        uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
        *code = compression;
    }
    return tif;
}

} // namespace

tagSETOFIMGSTRUCT* LoadSetofimgstructComp(const char* path, unsigned short* code) {
    // BMP is tried first, then PDF; whatever is neither goes to libtiff, which rejects it if it is
    // no TIFF.
    if (tagSETOFIMGSTRUCT* bmp = LoadBmpImage(path, code))
        return bmp;
    if (IsPdfFile(path))
        return LoadPdfPages(path);
    TiffHandle tif = OpenTellingCompression(path, code);
    if (!tif)
        return nullptr;
    return LoadAllPages(tif.get());
}

tagSETOFIMGSTRUCT* LoadMultipleImgComp(const char* path, unsigned short* code) {
    return LoadSetofimgstructComp(path, code);
}

tagSETOFIMGSTRUCT* LoadSetofimgstructBW(const char* path, int ask) {
    // Knows PDF and TIFF; BMP files are tried in LoadSetofimgstructCompBW.
    if (IsPdfFile(path))
        return SetToBlackAndWhite(LoadPdfPages(path), ask);
    return SetToBlackAndWhite(LoadSetofimgstruct(path), ask);
}

tagSETOFIMGSTRUCT* LoadMultipleImg(const char* path, int ask) {
    return LoadSetofimgstructBW(path, ask);
}

namespace {

// A BMP file's image in black and white as a TIFF page is made so: a colour one through grey, and an indexed one
// from the greys of its palette (the reader gives it as a GRAY image), at the threshold asked for. Pixels of 16
// bits are colour in a BMP file, not 16-bit grey: those files are not read.
tagSETOFIMGSTRUCT* BmpToBlackAndWhite(tagSETOFIMGSTRUCT* set, int ask) {
    // The whole set is checked before anything is converted, so no threshold is asked for a set
    // that will be refused. SetToBlackAndWhite itself would accept GRAY16.
    for (int i = 0; set && i < GetNbImages(set); ++i) {
        const int type = GetType(GetImage(set, i));
        if (type != BINARY && type != GRAY && type != COLOR24 && type != COLOR32) {
            FreeMultipleImg(set);
            return nullptr;
        }
    }
    return SetToBlackAndWhite(set, ask);
}

} // namespace

tagSETOFIMGSTRUCT* LoadSetofimgstructCompBW(const char* path, unsigned short* code, int ask) {
    // Each kind of file is loaded complete and then converted, so one page that fails loses the
    // whole set.
    if (tagSETOFIMGSTRUCT* bmp = LoadBmpImage(path, code))
        return BmpToBlackAndWhite(bmp, ask);
    if (IsPdfFile(path))
        return SetToBlackAndWhite(LoadPdfPages(path), ask);
    TiffHandle tif = OpenTellingCompression(path, code);
    if (!tif)
        return nullptr;
    return SetToBlackAndWhite(LoadAllPages(tif.get()), ask);
}

tagSETOFIMGSTRUCT* LoadMultipleImgCompBW(const char* path, int ask, unsigned short* code) {
    // Takes ask before code, the reverse of the function it calls.
    return LoadSetofimgstructCompBW(path, code, ask);
}

tagSETOFIMGSTRUCT* ReadSetofimgstructBW(const unsigned char* data, int64_t length) {
    // Does not ask: grey pages get their optimal threshold.
    return SetToBlackAndWhite(ReadSetofimgstruct(data, length), 0);
}

int SaveSetofimgstructG4(const char* path, const tagSETOFIMGSTRUCT* set) {
    return SaveSet(path, set, COMPRESSION_CCITTFAX4, -1);
}

int SaveSetofimgstructNONE(const char* path, const tagSETOFIMGSTRUCT* set) {
    return SaveSet(path, set, COMPRESSION_NONE, -5);
}

int SaveSetofimgstructLZW(const char* path, const tagSETOFIMGSTRUCT* set) {
    return SaveSet(path, set, COMPRESSION_LZW, -5);
}

int SaveSetofimgstructPACKBITS(const char* path, const tagSETOFIMGSTRUCT* set) {
    return SaveSet(path, set, COMPRESSION_PACKBITS, -5);
}

unsigned char* WriteSetofimgstructG4(const tagSETOFIMGSTRUCT* set, int* length) {
    // The bytes are the caller's, for FreeTIFFBuffer. On failure the result is null and length is
    // not set; this holds for the other WriteSetofimgstruct functions too.
    return WriteSet(set, length, COMPRESSION_CCITTFAX4);
}

unsigned char* WriteSetofimgstructNONE(const tagSETOFIMGSTRUCT* set, int* length) {
    return WriteSet(set, length, COMPRESSION_NONE);
}

unsigned char* WriteSetofimgstructLZW(const tagSETOFIMGSTRUCT* set, int* length) {
    return WriteSet(set, length, COMPRESSION_LZW);
}

unsigned char* WriteSetofimgstructPACKBITS(const tagSETOFIMGSTRUCT* set, int* length) {
    return WriteSet(set, length, COMPRESSION_PACKBITS);
}

int SaveMultipleImg(const char* path, const tagSETOFIMGSTRUCT* set, unsigned code) {
    SetTIFFComment("TORVA");
    // Handled before the switch because CompressionOfCode does not know this code.
    if (code == 1024)
        return SaveBmpImage(path, set);
    switch (CompressionOfCode(code)) {
    case COMPRESSION_NONE:
        return SaveSetofimgstructNONE(path, set);
    case COMPRESSION_CCITTFAX4:
        return SaveSetofimgstructG4(path, set);
    case COMPRESSION_LZW:
        return SaveSetofimgstructLZW(path, set);
    case COMPRESSION_PACKBITS:
        return SaveSetofimgstructPACKBITS(path, set);
    default:
        // An unknown code ends here before a file is created.
        return -4;
    }
}

int SaveMultipleImgArray(const char* path, IMGSTRUCT** images, int count, unsigned code) {
    if (!path || !images)
        return -4;
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    if (!set)
        return -1;
    // The set frees its images, so it is given copies and the caller keeps its own. One null entry
    // stops the save with -4, before the file is touched.
    for (int i = 0; i < count; ++i) {
        IMGSTRUCT copy;
        const int copied = images[i] ? CopyImgstruct(&copy, images[i]) : -4;
        if (copied != 0 || AddImage(set, &copy) != 0) {
            // A copy that was made but not taken by the set is still local and must be freed
            // separately; the earlier ones go with the set. The result is the copy's code, or -1
            // when adding failed.
            if (copied == 0)
                FreeImgstruct(&copy);
            FreeMultipleImg(set);
            return copied != 0 ? copied : -1;
        }
    }
    const int result = SaveMultipleImg(path, set, code);
    FreeMultipleImg(set);
    return result;
}

} // namespace nv
