/*
 * Holds bitmaps in memory and provides the basic work on them: creation, resizing, copying, pixel
 * access, cropping, erasing and grouping into sets. The pixels, palette and header share one heap
 * block, with rows stored bottom-up and padded to 4 bytes, while a small record keeps pointers
 * into that block. Record and block can be freed separately, so a block can pass from one record
 * to another without copying its pixels. Sets are growing arrays of pointers to such records.
 * Failures are told through return codes and, in places, through process-wide error and warning
 * handlers.
 */
#include "Source/ImageEditor/ImgStruct.h"

#include "base/logging.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace nv {

namespace {

// These three are shared by the whole process. As they start, an error prints its text and ends
// the program, while warnings go nowhere because no handler is set.
ImgErrorHandler g_errorHandler = DefaultErrorHandler;
ImgWarningHandler g_warningHandler = nullptr;
int g_warningLevel = 1;

constexpr int kPelsPerMeterPerDpi = 39; // the library's whole factor, kept for files it wrote before
constexpr int kSetGrowth = 128;

// 0 stands for an unknown type, which AllocImgstruct refuses.
int BitCountOfType(int type) {
    switch (type) {
    case BINARY:
        return 1;
    case GRAY:
    case INDEX8:
        return 8;
    case INDEX4:
        return 4;
    case COLOR24:
        return 24;
    case COLOR32:
        return 32;
    case GRAY16:
        return 16;
    default:
        return 0;
    }
}

// GRAY16 carries 256 entries too, so its pixels start 1,024 bytes after the header.
int PaletteEntriesOfType(int type) {
    switch (type) {
    case BINARY:
        return 2;
    case GRAY:
    case INDEX8:
    case GRAY16:
        return 256;
    case INDEX4:
        return 16;
    default:
        return 0;
    }
}

void FillPalette(RGBQUAD* palette, int type) {
    const int entries = PaletteEntriesOfType(type);
    for (int i = 0; i < entries; ++i) {
        uint8_t level = static_cast<uint8_t>(i);
        // Entry 0 is white and entry 1 black, so a set bit is ink and a zeroed BINARY image is a
        // white page.
        if (type == BINARY)
            level = i == 0 ? 255 : 0;
        else if (type == INDEX4)
            level = static_cast<uint8_t>(17 * i);
        palette[i] = RGBQUAD{level, level, level, 0};
    }
}

// Needs the header already in the block and rowSize already set. row0 is the top row of the page,
// which is the last one in memory.
void PointIntoBlock(IMGSTRUCT* img) {
    const BITMAPINFOHEADER* header = GetImgBitmapInfo(img);
    // For a BINARY image this is 40 + 4 * 2 = 48 bytes. The palette length comes from biClrUsed,
    // so a header that leaves it at 0 would put the pixels right after the header.
    const int64_t headerBytes = header->biSize + int64_t{4} * header->biClrUsed;
    img->bits = img->dib + headerBytes;
    img->row0 = img->bits + static_cast<int64_t>(header->biHeight - 1) * img->rowSize;
}

} // namespace

// The path is taken as UTF-8. A null or empty path, a directory and a file over the size limit all
// give false; a file of exactly the limit passes.
bool IsImgFileReadable(const char* path) {
    if (!path || !*path)
        return false;
    const QFileInfo info(QString::fromUtf8(path));
    return info.isFile() && info.isReadable() && info.size() <= kMaxImgFileBytes;
}

// ---- Creation, copying and release

IMGSTRUCT* CreateImg() {
    // The record comes from calloc and is constructed in place, so it must be released through
    // FreeImg or FreeImg_NoOwner and not with delete.
    void* memory = std::calloc(1, sizeof(IMGSTRUCT));
    return memory ? new (memory) IMGSTRUCT() : nullptr;
}

// Answers -4 for a null record or unknown type, leaving the record alone, and -1 for a bad size or
// lack of memory, with the record emptied. Whatever the record held is overwritten without being
// freed, so the caller has to release an old block first.
int AllocImgstruct(IMGSTRUCT* img, int height, int width, int type) {
    const int bitCount = BitCountOfType(type);
    if (!img || bitCount == 0)
        return -4;
    *img = IMGSTRUCT();
    if (width <= 0 || height <= 0)
        return -1;
    // Rounds the row up to a multiple of 4 bytes: 33 one-bit pixels give (33 + 31) / 8 = 8, and 32
    // give 7, cut to 4. The 64-bit arithmetic keeps wide images from overflowing before the size
    // limit is tested.
    const int64_t rowSize = ((int64_t{width} * bitCount + 31) / 8) & ~int64_t{3};
    const int64_t imageBytes = rowSize * height;
    if (imageBytes > kMaxImgBitmapBytes)
        return -1;
    const int entries = PaletteEntriesOfType(type);
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(entries);
    // The pixels start as zero, which shows white in a BINARY image and black in the other types.
    auto* block = static_cast<unsigned char*>(std::calloc(1, headerBytes + static_cast<size_t>(imageBytes)));
    if (!block)
        return -1;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<uint16_t>(bitCount);
    header.biSizeImage = static_cast<uint32_t>(imageBytes);
    // 7800 reads back as 200 dots per inch, since GetXres divides by 39.
    header.biXPelsPerMeter = 7800;
    header.biYPelsPerMeter = 7800;
    header.biClrUsed = static_cast<uint32_t>(entries);
    header.biClrImportant = static_cast<uint32_t>(entries);
    std::memcpy(block, &header, sizeof(header));
    img->dib = block;
    img->rowSize = static_cast<int32_t>(rowSize);
    // Both calls read the header back from the block, biSize for the palette and biHeight for the
    // top row, so they have to follow the copy.
    FillPalette(GetImgPalette(img), type);
    PointIntoBlock(img);
    return 0;
}

// A white page, or null on failure. The caller owns it and releases it with FreeImg.
IMGSTRUCT* NewImgBW(int height, int width) {
    IMGSTRUCT* img = CreateImg();
    if (img && AllocImgstruct(img, height, width, BINARY) != 0) {
        FreeImg(img);
        return nullptr;
    }
    return img;
}

// Changes the height and keeps the top of the page: rows are cut from or added at the bottom. Only
// images of up to 8 bits per pixel are accepted.
int ReAllocImgstruct(IMGSTRUCT* img, int height) {
    if (!img || !img->dib || GetImgBitCount(img) > 8 || height <= 0)
        return -1;
    const int oldHeight = GetHeight(img);
    const int64_t imageBytes = int64_t{img->rowSize} * height;
    if (imageBytes > kMaxImgBitmapBytes)
        return -1;
    // Measured from the pointers and not from biClrUsed, so a header that leaves the palette count
    // at 0 gives the right offset too.
    const int64_t headerBytes = img->bits - img->dib;
    const int64_t oldBytes = int64_t{img->rowSize} * oldHeight;
    // Rows are stored bottom-up: the top rows are the last ones in memory, so they move to keep their place.
    if (height < oldHeight)
        std::memmove(img->bits, img->bits + (oldBytes - imageBytes), static_cast<size_t>(imageBytes));
    void* grown = std::realloc(img->dib, static_cast<size_t>(headerBytes + imageBytes));
    if (!grown) {
        if (height < oldHeight) // put the rows back where they were
            std::memmove(img->bits + (oldBytes - imageBytes), img->bits, static_cast<size_t>(imageBytes));
        return -1;
    }
    // realloc may have moved the block, so every pointer into it is set anew from here on.
    img->dib = static_cast<unsigned char*>(grown);
    img->bits = img->dib + headerBytes;
    // Growing from 3 rows to 5 shifts the old rows two row sizes up in memory and clears the gap,
    // which becomes the two lowest rows of the page.
    if (height > oldHeight) {
        std::memmove(img->bits + (imageBytes - oldBytes), img->bits, static_cast<size_t>(oldBytes));
        std::memset(img->bits, 0, static_cast<size_t>(imageBytes - oldBytes));
    }
    BITMAPINFOHEADER* header = GetImgBitmapInfo(img);
    header->biHeight = height;
    header->biSizeImage = static_cast<uint32_t>(imageBytes);
    img->row0 = img->bits + (imageBytes - img->rowSize);
    return 0;
}

// The record points into the caller's bitmap and copies nothing, so that memory has to outlive it.
// FreeImg_NoOwner drops the record alone, whereas FreeImg and FreeShelledImg free the bitmap as
// well. Only bottom-up bitmaps of 1, 4 or 8 bits are taken; a negative height gives null.
IMGSTRUCT* DIBToIMG_NoOwner(BITMAPINFO* info) {
    if (!info)
        return nullptr;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int bitCount = header.biBitCount;
    if ((bitCount != 1 && bitCount != 4 && bitCount != 8) || header.biWidth <= 0 || header.biHeight <= 0)
        return nullptr;
    IMGSTRUCT* img = CreateImg();
    if (!img)
        return nullptr;
    img->dib = reinterpret_cast<unsigned char*>(info);
    img->rowSize = static_cast<int32_t>(((int64_t{header.biWidth} * bitCount + 31) / 8) & ~int64_t{3});
    // A full palette for the depth is assumed whatever biClrUsed says: 4 bits per pixel means 16
    // entries, so 64 bytes.
    img->bits = img->dib + sizeof(BITMAPINFOHEADER) + 4 * (size_t{1} << bitCount);
    img->row0 = img->bits + static_cast<int64_t>(header.biHeight - 1) * img->rowSize;
    return img;
}

void FreeShelledImg(IMGSTRUCT* img) {
    FreeImg(img);
}

// A deep copy with its own pixel block. The destination's former content is dropped without being
// freed, and -4 answers a source that has no block or an unknown depth.
int CopyImgstruct(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    const int type = GetType(src);
    if (!dest || type < 0)
        return -4;
    const int result = AllocImgstruct(dest, GetHeight(src), GetWidth(src), type);
    if (result != 0)
        return result;
    // Source and destination have the same width and depth and pad rows alike, so the rows can go
    // over in one piece.
    std::memcpy(dest->bits, src->bits, static_cast<size_t>(GetImgBitmapSize(src)));
    // A source whose header leaves the count at 0 (a bitmap wrapped in place) has the full palette of its depth.
    const uint32_t srcUsed = GetImgBitmapInfo(src)->biClrUsed;
    const uint32_t srcEntries = srcUsed != 0 || GetImgBitCount(src) > 8 ? srcUsed : 1u << GetImgBitCount(src);
    const int entries = static_cast<int>(std::min(srcEntries, GetImgBitmapInfo(dest)->biClrUsed));
    std::memcpy(GetImgPalette(dest), GetImgPalette(src), 4 * static_cast<size_t>(entries));
    // The resolution passes through whole dots per inch and may lose a little: 7874 per metre
    // reads as 201 and is stored as 7839.
    SetXres(dest, GetXres(src));
    SetYres(dest, GetYres(src));
    // With no shift and no turn this copies the position, the angle and userWord unchanged.
    MultLinear(src, dest, 0, 0, 0);
    return 0;
}

// Frees the pixel block but not the record, which suits records on the stack. The record is
// emptied, so a second call does no harm.
void FreeImgstruct(IMGSTRUCT* img) {
    if (!img)
        return;
    std::free(img->dib);
    *img = IMGSTRUCT();
}

// Frees block and record together, so it is meant for heap records from CreateImg.
void FreeImg(IMGSTRUCT* img) {
    if (!img)
        return;
    FreeImgstruct(img);
    FreeImg_NoOwner(img);
}

// Leaves the pixel block alive for whoever else points at it. The explicit destructor call and
// free mirror the way CreateImg builds the record.
void FreeImg_NoOwner(IMGSTRUCT* img) {
    if (!img)
        return;
    img->~IMGSTRUCT();
    std::free(img);
}

// ---- Accessors

int GetWidth(const IMGSTRUCT* img) {
    // Like most of the accessors below, this reads the header without a test, so the record must
    // have a block. GetType and ImgBitCount can be asked about a null or empty record.
    return GetImgBitmapInfo(img)->biWidth;
}

int GetHeight(const IMGSTRUCT* img) {
    return GetImgBitmapInfo(img)->biHeight;
}

void GetImgSize(const IMGSTRUCT* img, int* width, int* height) {
    if (width)
        *width = GetWidth(img);
    if (height)
        *height = GetHeight(img);
}

int GetRowSize(const IMGSTRUCT* img) {
    return img->rowSize;
}

int GetImgBitCount(const IMGSTRUCT* img) {
    return GetImgBitmapInfo(img)->biBitCount;
}

int GetBitCount(const IMGSTRUCT* img) {
    return GetImgBitCount(img);
}

int ImgBitCount(const IMGSTRUCT* img) {
    return img && img->dib ? GetImgBitCount(img) : 0;
}

unsigned char* GetImgBitmap(const IMGSTRUCT* img) {
    return img->bits;
}

unsigned char* GetBitmap(const IMGSTRUCT* img) {
    return img->bits;
}

// Counts the padding of each row but not the header or palette.
int GetImgBitmapSize(const IMGSTRUCT* img) {
    return img->rowSize * GetHeight(img);
}

BITMAPINFOHEADER* GetImgBitmapInfo(const IMGSTRUCT* img) {
    return reinterpret_cast<BITMAPINFOHEADER*>(img->dib);
}

BITMAPINFOHEADER* GetBitmapInfo(const IMGSTRUCT* img) {
    return GetImgBitmapInfo(img);
}

RGBQUAD* GetImgPalette(const IMGSTRUCT* img) {
    // The offset is the header's own biSize, so a longer header than the usual one still leads to
    // its palette.
    return reinterpret_cast<RGBQUAD*>(img->dib + GetImgBitmapInfo(img)->biSize);
}

// Rows are numbered from the top of the page, but lie bottom-up, hence the subtraction: row 0 is
// row0 and the last row is the start of bits. The row number is not checked.
unsigned char* GetImgLine(const IMGSTRUCT* img, int row) {
    return img->row0 - static_cast<int64_t>(row) * img->rowSize;
}

unsigned char* GetLine(const IMGSTRUCT* img, int row) {
    return GetImgLine(img, row);
}

int GetLineOffset(const IMGSTRUCT* img) {
    // Negative because adding it to a row pointer steps one row down the page, which is backwards
    // in memory.
    return -img->rowSize;
}

// The type is worked out at each call and not stored, so changing one palette entry of a GRAY
// image turns it into INDEX8. An 8-bit header with a palette count of 0 also gives INDEX8, even
// over a grey ramp.
int GetType(const IMGSTRUCT* img) {
    if (!img || !img->dib)
        return -4;
    const int bitCount = GetImgBitCount(img);
    if (bitCount == 8) {
        // An 8-bit image whose full palette is the grey ramp is a grey image.
        if (GetImgBitmapInfo(img)->biClrUsed < 256)
            return INDEX8;
        const RGBQUAD* palette = GetImgPalette(img);
        for (int i = 0; i < 256; ++i)
            if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i)
                return INDEX8;
        return GRAY;
    }
    const int type = TypeOfBitCount(bitCount);
    return type < 0 ? -4 : type;
}

// Depth alone cannot tell grey from indexed, so 8 bits answers INDEX8; GetType looks at the
// palette for that.
int TypeOfBitCount(int bitCount) {
    switch (bitCount) {
    case 1:
        return BINARY;
    case 4:
        return INDEX4;
    case 8:
        return INDEX8;
    case 16:
        return GRAY16;
    case 24:
        return COLOR24;
    case 32:
        return COLOR32;
    default:
        return -1;
    }
}

int GetXres(const IMGSTRUCT* img) {
    // The division cuts the fraction off: 3780 pixels per metre, usual for 96 dots per inch, gives
    // 96.9 and so 96.
    return GetImgBitmapInfo(img)->biXPelsPerMeter / kPelsPerMeterPerDpi;
}

int GetYres(const IMGSTRUCT* img) {
    return GetImgBitmapInfo(img)->biYPelsPerMeter / kPelsPerMeterPerDpi;
}

namespace {
// Dots per inch from a file may be any number: the product stays within the header's 32 bits.
int32_t PelsPerMeterOfDpi(int dpi) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{dpi} * kPelsPerMeterPerDpi, INT32_MIN, INT32_MAX));
}
} // namespace

void SetXres(IMGSTRUCT* img, int dpi) {
    GetImgBitmapInfo(img)->biXPelsPerMeter = PelsPerMeterOfDpi(dpi);
}

void SetYres(IMGSTRUCT* img, int dpi) {
    GetImgBitmapInfo(img)->biYPelsPerMeter = PelsPerMeterOfDpi(dpi);
}

void SetXres_DPM(IMGSTRUCT* img, int pelsPerMeter) {
    // Stored as given, without the rounding to whole dots per inch that SetXres brings.
    GetImgBitmapInfo(img)->biXPelsPerMeter = pelsPerMeter;
}

void SetYres_DPM(IMGSTRUCT* img, int pelsPerMeter) {
    GetImgBitmapInfo(img)->biYPelsPerMeter = pelsPerMeter;
}

void GetImgRes(const IMGSTRUCT* img, int* xDpi, int* yDpi) {
    if (xDpi)
        *xDpi = GetXres(img);
    if (yDpi)
        *yDpi = GetYres(img);
}

int LowResFax(const IMGSTRUCT* img) {
    // Since the getters truncate, a small range matches: 7800 to 7838 per metre across and 3900 to
    // 3938 down.
    return GetXres(img) == 200 && GetYres(img) == 100 ? 1 : 0;
}

int LowResFaxLandscape(const IMGSTRUCT* img) {
    return GetXres(img) == 100 && GetYres(img) == 200 ? 1 : 0;
}

// The given palette must hold as many entries as the image uses, or the full number for its depth
// when the header says 0. Images above 8 bits are left alone.
void CopyImgPalette(IMGSTRUCT* img, const RGBQUAD* palette) {
    if (!img || !img->dib || !palette || GetImgBitCount(img) > 8)
        return;
    const uint32_t used = GetImgBitmapInfo(img)->biClrUsed;
    const uint32_t entries = used != 0 ? used : 1u << GetImgBitCount(img);
    std::memcpy(GetImgPalette(img), palette, 4 * size_t{entries});
}

// Palette entries are stored blue first. Levels are cut to 8 bits, so 256 becomes 0, and the index
// is not checked.
void SetImgColor(RGBQUAD* palette, int index, int red, int green, int blue) {
    palette[index] = RGBQUAD{static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red), 0};
}

void GetImgColor(const RGBQUAD* palette, int index, int* red, int* green, int* blue) {
    if (red)
        *red = palette[index].rgbRed;
    if (green)
        *green = palette[index].rgbGreen;
    if (blue)
        *blue = palette[index].rgbBlue;
}

void SetRed(RGBQUAD* palette, int index, int value) {
    palette[index].rgbRed = static_cast<uint8_t>(value);
}

void SetGreen(RGBQUAD* palette, int index, int value) {
    palette[index].rgbGreen = static_cast<uint8_t>(value);
}

void SetBlue(RGBQUAD* palette, int index, int value) {
    palette[index].rgbBlue = static_cast<uint8_t>(value);
}

int GetRed(const RGBQUAD* palette, int index) {
    return palette[index].rgbRed;
}

int GetGreen(const RGBQUAD* palette, int index) {
    return palette[index].rgbGreen;
}

int GetBlue(const RGBQUAD* palette, int index) {
    return palette[index].rgbBlue;
}

// Turns the source's offset by theta (radians), adds the shift and sums the angles, so an image
// keeps track of where it came from. With a theta other than 0 the two records have to be
// different ones, because transX is written before transY is worked out from the source.
int MultLinear(const IMGSTRUCT* src, IMGSTRUCT* dest, double tx, double ty, double theta) {
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    dest->transX = c * src->transX + s * src->transY + tx;
    dest->transY = c * src->transY - s * src->transX + ty;
    dest->transAngle = src->transAngle + theta;
    dest->userWord = src->userWord;
    return dest->userWord;
}

// ---- Inversion

int Invert(IMGSTRUCT* img) {
    const int type = GetType(img);
    if (type != BINARY && type != GRAY) {
        Warning("Invert", 1, "Image type not handled");
        return -4;
    }
    // A BINARY row is flipped whole, so its padding bits turn to 1 and later readers must mask by
    // the width. A GRAY row is flipped only up to its last pixel.
    const int bytes = type == BINARY ? img->rowSize : GetWidth(img);
    for (int y = 0; y < GetHeight(img); ++y) {
        unsigned char* row = GetImgLine(img, y);
        for (int x = 0; x < bytes; ++x)
            row[x] = static_cast<unsigned char>(~row[x]);
    }
    return 0;
}

int InvertImg(IMGSTRUCT* img) {
    Invert(img);
    return 0;
}

// ---- Cropping

// Row bits [x, x + width) of from (a row of fromBytes) into the start of to (a row of toBytes), a byte at a time:
// a page of tens of thousands of pixels a side is a copy, not a walk over every pixel. The bits after width stay
// 0, as does the rest of the row.
namespace {
void CopyBits(unsigned char* to, size_t toBytes, const unsigned char* from, size_t fromBytes, int x, int width) {
    std::memset(to, 0, toBytes);
    const size_t first = static_cast<size_t>(x) >> 3;
    const int shift = x & 7;
    const size_t bytes = (static_cast<size_t>(width) + 7) / 8;
    if (shift == 0)
        std::memcpy(to, from + first, bytes);
    // Each target byte joins the end of one source byte with the start of the next. For x = 10 the
    // shift is 2: six bits come from byte 1 and two from byte 2.
    for (size_t i = 0; shift != 0 && i < bytes; ++i) {
        unsigned value = static_cast<unsigned>(from[first + i]) << shift;
        // The last source byte has no neighbour within the row; zeros are shifted in instead of
        // reading past it.
        if (first + i + 1 < fromBytes)
            value |= static_cast<unsigned>(from[first + i + 1]) >> (8 - shift);
        to[i] = static_cast<unsigned char>(value);
    }
    // For width 10 the tail is 2 and the mask's low byte is 0xC0, which keeps the two leftmost
    // bits.
    if (const int tail = width & 7)
        to[bytes - 1] = static_cast<unsigned char>(to[bytes - 1] & (0xFF00 >> tail));
}
} // namespace

// The rectangle must lie wholly inside the source; nothing is clipped. Indexed images are refused,
// so the palette AllocImgstruct builds is the right one and none has to be copied. An old block in
// the destination is not freed.
int Crop(IMGSTRUCT* dest, const IMGSTRUCT* src, int x, int y, int width, int height) {
    const int type = GetType(src);
    if (!dest || type < 0 || type == INDEX8 || type == INDEX4)
        return -4;
    if (x < 0 || width <= 0 || int64_t{x} + width > GetWidth(src) || y < 0 || height <= 0 ||
        int64_t{y} + height > GetHeight(src))
        return -4;
    const int result = AllocImgstruct(dest, height, width, type);
    if (result != 0)
        return result;
    // Copied as raw values, so the resolution is not rounded as it is in CopyImgstruct.
    GetImgBitmapInfo(dest)->biXPelsPerMeter = GetImgBitmapInfo(src)->biXPelsPerMeter;
    GetImgBitmapInfo(dest)->biYPelsPerMeter = GetImgBitmapInfo(src)->biYPelsPerMeter;
    for (int r = 0; r < height; ++r) {
        const unsigned char* from = GetImgLine(src, y + r);
        unsigned char* to = GetImgLine(dest, r);
        if (type == BINARY) {
            CopyBits(to, static_cast<size_t>(dest->rowSize), from, static_cast<size_t>(src->rowSize), x, width);
        } else {
            const int pixelBytes = GetImgBitCount(src) / 8;
            std::memcpy(to, from + static_cast<int64_t>(x) * pixelBytes, static_cast<size_t>(width) * pixelBytes);
        }
    }
    // The offset moves back by the corner, so the crop still knows its place in the source.
    MultLinear(src, dest, -x, -y, 0);
    return 0;
}

IMGSTRUCT* ExtractImgArea(const IMGSTRUCT* img, int x, int y, int width, int height) {
    if (!img || !img->dib)
        return nullptr;
    // The right and bottom edges are clipped: 50 columns from x = 80 in an image 100 wide become
    // 20. A negative corner, or one beyond the image, is left for Crop to refuse, and the answer
    // is null.
    if (int64_t{x} + width >= GetWidth(img))
        width = GetWidth(img) - x;
    if (int64_t{y} + height >= GetHeight(img))
        height = GetHeight(img) - y;
    IMGSTRUCT* area = CreateImg();
    if (area && Crop(area, img, x, y, width, height) != 0) {
        FreeImg(area);
        return nullptr;
    }
    return area;
}

// ---- Pixel operations on BINARY records

namespace {
// Bits of byte `index` of a row that hold pixels of columns [0, width).
unsigned PixelBitsOfByte(int64_t index, int width) {
    // Byte 1 of a row 10 pixels wide starts at column 8 and holds two pixels, so its mask is 0xC0.
    const int64_t first = index * 8;
    if (index < 0 || first >= width)
        return 0;
    const int64_t count = std::min<int64_t>(8, width - first);
    return (0xFF00u >> count) & 0xFFu;
}
} // namespace

// A nonzero colour sets the bits to black, 0 clears them to white. A negative width or height
// counts as 0 and changes nothing.
int EraseRectWith(IMGSTRUCT* img, int x, int y, int width, int height, int colour) {
    if (GetType(img) != BINARY)
        return -1;
    // Callers name rectangles in page coordinates; what lies outside the image is not there to be erased.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + std::max(width, 0), GetWidth(img));
    const int64_t bottom = std::min<int64_t>(int64_t{y} + std::max(height, 0), GetHeight(img));
    for (int64_t r = top; r < bottom; ++r) {
        unsigned char* row = GetImgLine(img, static_cast<int>(r));
        // Whole bytes are written through a mask, so neighbouring pixels survive. For columns 3 to
        // 13 the masks are 0x1F for byte 0 and 0xFC for byte 1.
        for (int64_t i = left / 8; i * 8 < right; ++i) {
            // The bits of this byte that lie in [left, right).
            unsigned bits = 0xFFu;
            if (i * 8 < left)
                bits &= 0xFFu >> (left - i * 8);
            if (i * 8 + 8 > right)
                bits &= (0xFF00u >> (right - i * 8)) & 0xFFu;
            row[i] = static_cast<unsigned char>(colour ? (row[i] | bits) : (row[i] & ~bits));
        }
    }
    return 0;
}

// x is rounded down to a multiple of 8, also below zero: 13 lands at column 8 and -3 at column -8.
// With mask 0 the source replaces the pixels it covers; otherwise a pixel stays black only where
// the source is black too.
int CopyImgTo(IMGSTRUCT* dest, const IMGSTRUCT* src, int x, int y, int mask) {
    if (GetType(dest) != BINARY || GetType(src) != BINARY)
        return -1;
    // The source lands on whole bytes of the destination; rows and bytes outside it are not written.
    const int64_t firstByte = (int64_t{x} >= 0 ? int64_t{x} : int64_t{x} - 7) / 8;
    const int srcWidth = GetWidth(src), destWidth = GetWidth(dest);
    const int64_t srcBytes = (int64_t{srcWidth} + 7) / 8;
    for (int r = 0; r < GetHeight(src); ++r) {
        const int64_t destRow = int64_t{y} + r;
        if (destRow < 0 || destRow >= GetHeight(dest))
            continue;
        const unsigned char* from = GetImgLine(src, r);
        unsigned char* to = GetImgLine(dest, static_cast<int>(destRow));
        for (int64_t i = 0; i < srcBytes; ++i) {
            // Only bits that are real pixels in both images take part, so padding in either is
            // neither read as ink nor changed. A byte left of the destination gives 0 and is
            // skipped.
            const unsigned bits = PixelBitsOfByte(i, srcWidth) & PixelBitsOfByte(firstByte + i, destWidth);
            if (!bits)
                continue;
            unsigned char& d = to[firstByte + i];
            d = static_cast<unsigned char>(mask ? (d & (from[i] | ~bits)) : ((d & ~bits) | (from[i] & bits)));
        }
    }
    return 0;
}

// Tells whether all pixels are equal to the top left one, whatever colour that is: an all-black
// page counts as well. Padding is not looked at, and a record without a block answers 0.
int IsImgErased(const IMGSTRUCT* img) {
    if (!img || !img->dib)
        return 0;
    const int bitCount = GetImgBitCount(img);
    const int width = GetWidth(img), height = GetHeight(img);
    auto pixel = [&](const unsigned char* row, int x) -> uint32_t {
        switch (bitCount) {
        case 1:
            return (row[x >> 3] >> (7 - (x & 7))) & 1u;
        case 4:
            return (x & 1) ? row[x >> 1] & 0x0Fu : row[x >> 1] >> 4;
        default: {
            uint32_t value = 0;
            // Copying 1 to 4 bytes into a cleared word gives one comparable value for each depth,
            // without relying on alignment.
            std::memcpy(&value, row + static_cast<size_t>(x) * (bitCount / 8), static_cast<size_t>(bitCount / 8));
            return value;
        }
        }
    };
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return 0;
    const uint32_t first = pixel(GetImgLine(img, 0), 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(img, y);
        for (int x = 0; x < width; ++x)
            if (pixel(row, x) != first)
                return 0;
    }
    return 1;
}

// ---- Image sets

tagSETOFIMGSTRUCT* AllocSetofimgstruct() {
    void* memory = std::calloc(1, sizeof(tagSETOFIMGSTRUCT));
    return memory ? new (memory) tagSETOFIMGSTRUCT() : nullptr;
}

tagSETOFIMGSTRUCT* CreateMultipleImg() {
    return AllocSetofimgstruct();
}

int GetNbImages(const tagSETOFIMGSTRUCT* set) {
    return set->count;
}

IMGSTRUCT* GetImage(const tagSETOFIMGSTRUCT* set, int index) {
    return set->images[index];
}

// Sets the capacity to exactly n, which may also shrink it, but not below the number of images
// held. On failure the old array stays in use.
int SetOfImagesNeed(tagSETOFIMGSTRUCT* set, int n) {
    if (!set || n < set->count || n < 0)
        return -1;
    // Zero is handled apart because realloc with a size of 0 does not behave alike everywhere.
    if (n == 0) {
        std::free(set->images);
        set->images = nullptr;
        set->capacity = 0;
        return 0;
    }
    void* grown = std::realloc(set->images, static_cast<size_t>(n) * sizeof(IMGSTRUCT*));
    if (!grown) {
        // With the default handler the program ends here; the -1 is reached only when the handler
        // returns or none is set.
        Error("AddImage", "Out of memory");
        return -1;
    }
    set->images = static_cast<IMGSTRUCT**>(grown);
    set->capacity = n;
    return 0;
}

namespace {

// Puts the record at the index, growing the array by a step when it is full.
int InsertRecord(tagSETOFIMGSTRUCT* set, int index, IMGSTRUCT* held) {
    if (set->count == set->capacity) {
        if (set->capacity > INT32_MAX - kSetGrowth || SetOfImagesNeed(set, set->capacity + kSetGrowth) != 0)
            return -1;
    }
    // Opens a gap at the index. For an index equal to the count it moves nothing, and the record
    // is appended.
    std::memmove(set->images + index + 1, set->images + index,
                 static_cast<size_t>(set->count - index) * sizeof(IMGSTRUCT*));
    set->images[index] = held;
    ++set->count;
    return 0;
}

// A new heap record that takes over the caller's image (its pixel block) or shares it.
int InsertShell(tagSETOFIMGSTRUCT* set, int index, const IMGSTRUCT* img) {
    if (!set || !img || index < 0 || index > set->count)
        return -1;
    IMGSTRUCT* held = CreateImg();
    if (!held) {
        Error("PutInShell", "Out of memory");
        return -1;
    }
    *held = *img;
    if (InsertRecord(set, index, held) != 0) {
        // The pixel block still belongs to the caller, so only the new record may go.
        FreeImg_NoOwner(held);
        return -1;
    }
    return 0;
}

bool IsInSet(const tagSETOFIMGSTRUCT* set, int index) {
    return set && index >= 0 && index < set->count;
}

// Takes the record at the index out of the set without freeing it.
IMGSTRUCT* TakeRecord(tagSETOFIMGSTRUCT* set, int index) {
    // The index must be valid. The array keeps its capacity, and the caller now has to release the
    // record.
    IMGSTRUCT* taken = set->images[index];
    std::memmove(set->images + index, set->images + index + 1,
                 static_cast<size_t>(set->count - index - 1) * sizeof(IMGSTRUCT*));
    --set->count;
    return taken;
}

} // namespace

// The set gets its own record pointing at the caller's pixel block, and FreeSetofimgstruct will
// free that block. A null set is passed on as index 0 and refused there.
int AddImage(tagSETOFIMGSTRUCT* set, const IMGSTRUCT* img) {
    return InsertShell(set, set ? set->count : 0, img);
}

int InsertImage(tagSETOFIMGSTRUCT* set, int index, const IMGSTRUCT* img) {
    return InsertShell(set, index, img);
}

// Stores the given pointer itself, not a new record around its pixels, so it has to come from
// CreateImg for the set to release it properly.
int ReplaceImage(tagSETOFIMGSTRUCT* set, int index, IMGSTRUCT* img) {
    if (!IsInSet(set, index))
        return -1;
    // Putting back the image already there must not free it first.
    if (set->images[index] != img)
        FreeImg(set->images[index]);
    set->images[index] = img;
    return 0;
}

// Answers the number of images left. An index out of range removes nothing.
int DelImage(tagSETOFIMGSTRUCT* set, int index) {
    if (!set)
        return 0;
    if (IsInSet(set, index))
        FreeImg(TakeRecord(set, index));
    return set->count;
}

void SwapImages(tagSETOFIMGSTRUCT* set, int a, int b) {
    if (IsInSet(set, a) && IsInSet(set, b))
        std::swap(set->images[a], set->images[b]);
}

tagSETOFIMGSTRUCT* CopySetofimgstruct(const tagSETOFIMGSTRUCT* set) {
    if (!set)
        return nullptr;
    tagSETOFIMGSTRUCT* copy = AllocSetofimgstruct();
    // Room for all images is reserved at once, so the loop can append without growing the array.
    if (!copy || set->count > INT32_MAX - kSetGrowth || SetOfImagesNeed(copy, set->count + kSetGrowth) != 0) {
        if (!copy)
            Error("AddImage", "Out of memory");
        FreeSetofimgstruct(copy);
        return nullptr;
    }
    for (int i = 0; i < set->count; ++i) {
        IMGSTRUCT* image = CreateImg();
        if (!image || CopyImgstruct(image, set->images[i]) != 0) {
            Error("AddImage", "Out of memory");
            FreeImg(image);
            FreeSetofimgstruct(copy);
            return nullptr;
        }
        // The count rises only when an image is complete, so a failure frees exactly the finished
        // copies with the set.
        copy->images[copy->count++] = image;
    }
    return copy;
}

// The pixel block changes hands without being copied. Moving within one set is refused, since the
// insertion could shift the source index.
int MoveImageAt(tagSETOFIMGSTRUCT* dest, int destIndex, tagSETOFIMGSTRUCT* src, int srcIndex) {
    if (!IsInSet(src, srcIndex) || dest == src || InsertShell(dest, destIndex, src->images[srcIndex]) != 0)
        return -1;
    // The target's new record owns the block by now, so only the old record is released.
    FreeImg_NoOwner(TakeRecord(src, srcIndex));
    return 0;
}

int MoveImage(tagSETOFIMGSTRUCT* dest, tagSETOFIMGSTRUCT* src, int index) {
    return MoveImageAt(dest, dest ? dest->count : 0, src, index);
}

// Copies the record but shares the pixel block. Of the two sets, one has to be released with
// FreeSetofimgstructLinks, or the block would be freed twice.
int CopyImageAt(tagSETOFIMGSTRUCT* dest, int destIndex, const tagSETOFIMGSTRUCT* src, int srcIndex) {
    if (!IsInSet(src, srcIndex))
        return -1;
    return InsertShell(dest, destIndex, src->images[srcIndex]);
}

int CopyImageTo(tagSETOFIMGSTRUCT* dest, const tagSETOFIMGSTRUCT* src, int index) {
    return CopyImageAt(dest, dest ? dest->count : 0, src, index);
}

void FreeSetofimgstruct(tagSETOFIMGSTRUCT* set) {
    if (!set)
        return;
    for (int i = 0; i < set->count; ++i)
        FreeImg(set->images[i]);
    // With the count at 0 the call below frees only the array and the set, not the records a
    // second time.
    set->count = 0;
    FreeSetofimgstructLinks(set);
}

void FreeMultipleImg(tagSETOFIMGSTRUCT* set) {
    FreeSetofimgstruct(set);
}

// Releases the set and its records while the pixel blocks stay alive for their other holders.
void FreeSetofimgstructLinks(tagSETOFIMGSTRUCT* set) {
    if (!set)
        return;
    for (int i = 0; i < set->count; ++i)
        FreeImg_NoOwner(set->images[i]);
    std::free(set->images);
    set->~tagSETOFIMGSTRUCT();
    std::free(set);
}

// ---- Reporting

ImgErrorHandler SetErrorHandler(ImgErrorHandler handler) {
    // The former handler is returned so that a caller can put it back later. Null is accepted and
    // silences errors.
    return std::exchange(g_errorHandler, handler);
}

ImgErrorHandler OCRSetErrorHandler(ImgErrorHandler handler) {
    return SetErrorHandler(handler);
}

// Returns to the caller whenever the handler does, so callers still have to clean up and report
// failure themselves.
void Error(const char* module, const char* format, ...) {
    if (!g_errorHandler)
        return;
    va_list args;
    va_start(args, format);
    g_errorHandler(module, format, args);
    va_end(args);
}

void DefaultErrorHandler(const char* module, const char* format, va_list args) {
    if (module)
        std::fprintf(stderr, "%s: ", module);
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, ".\n");
    // Ends the whole process, so code after an Error call runs only under another handler.
    std::exit(1);
}

void LoggingErrorHandler(const char* module, const char* format, va_list args) {
    // Longer messages are cut to 511 characters. Unlike the default handler, this one returns.
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    LOG(ERROR) << (module ? module : "") << (module ? ": " : "") << message;
}

ImgWarningHandler SetWarningHandler(ImgWarningHandler handler) {
    return std::exchange(g_warningHandler, handler);
}

ImgWarningHandler OCRSetWarningHandler(ImgWarningHandler handler) {
    return SetWarningHandler(handler);
}

void VerboseMode(int level) {
    g_warningLevel = level;
}

void Warning(const char* module, int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VWarning(module, level, format, args);
    va_end(args);
}

void VWarning(const char* module, int level, const char* format, va_list args) {
    // A warning passes when its level is not above the threshold. Level 1 passes at the starting
    // value once a handler is set, and VerboseMode(0) silences it.
    if (g_warningHandler && level <= g_warningLevel)
        g_warningHandler(module, level, format, args);
}

void ImagingInit() {}

void ImagingEnd() {}

} // namespace nv
