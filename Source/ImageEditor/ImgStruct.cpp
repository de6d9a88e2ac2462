#include "Source/ImageEditor/ImgStruct.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace nv {

namespace {

ImgWarningHandler g_warningHandler = nullptr;
int g_warningLevel = 1;

constexpr int kPelsPerMeterPerDpi = 39; // the library's whole factor, kept for files it wrote before
constexpr int kSetGrowth = 128;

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
        if (type == BINARY)
            level = i == 0 ? 255 : 0;
        else if (type == INDEX4)
            level = static_cast<uint8_t>(17 * i);
        palette[i] = RGBQUAD{level, level, level, 0};
    }
}

void PointIntoBlock(IMGSTRUCT* img) {
    const BITMAPINFOHEADER* header = GetImgBitmapInfo(img);
    const int64_t headerBytes = header->biSize + int64_t{4} * header->biClrUsed;
    img->bits = img->dib + headerBytes;
    img->row0 = img->bits + static_cast<int64_t>(header->biHeight - 1) * img->rowSize;
}

} // namespace

bool IsImgFileReadable(const char* path) {
    if (!path || !*path)
        return false;
    const QFileInfo info(QString::fromUtf8(path));
    return info.isFile() && info.isReadable() && info.size() <= kMaxImgFileBytes;
}

// ---- Creation, copying and release

IMGSTRUCT* CreateImg() {
    void* memory = std::calloc(1, sizeof(IMGSTRUCT));
    return memory ? new (memory) IMGSTRUCT() : nullptr;
}

int AllocImgstruct(IMGSTRUCT* img, int height, int width, int type) {
    const int bitCount = BitCountOfType(type);
    if (!img || bitCount == 0)
        return -4;
    *img = IMGSTRUCT();
    if (width <= 0 || height <= 0)
        return -1;
    const int64_t rowSize = ((int64_t{width} * bitCount + 31) / 8) & ~int64_t{3};
    const int64_t imageBytes = rowSize * height;
    if (imageBytes > kMaxImgBitmapBytes)
        return -1;
    const int entries = PaletteEntriesOfType(type);
    const size_t headerBytes = sizeof(BITMAPINFOHEADER) + 4 * static_cast<size_t>(entries);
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
    header.biXPelsPerMeter = 7800;
    header.biYPelsPerMeter = 7800;
    header.biClrUsed = static_cast<uint32_t>(entries);
    header.biClrImportant = static_cast<uint32_t>(entries);
    std::memcpy(block, &header, sizeof(header));
    img->dib = block;
    img->rowSize = static_cast<int32_t>(rowSize);
    FillPalette(GetImgPalette(img), type);
    PointIntoBlock(img);
    return 0;
}

IMGSTRUCT* NewImgBW(int height, int width) {
    IMGSTRUCT* img = CreateImg();
    if (img && AllocImgstruct(img, height, width, BINARY) != 0) {
        FreeImg(img);
        return nullptr;
    }
    return img;
}

int CopyImgstruct(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    const int type = GetType(src);
    if (!dest || type < 0)
        return -4;
    const int result = AllocImgstruct(dest, GetHeight(src), GetWidth(src), type);
    if (result != 0)
        return result;
    std::memcpy(dest->bits, src->bits, static_cast<size_t>(GetImgBitmapSize(src)));
    const int entries = static_cast<int>(std::min(GetImgBitmapInfo(src)->biClrUsed, GetImgBitmapInfo(dest)->biClrUsed));
    std::memcpy(GetImgPalette(dest), GetImgPalette(src), 4 * static_cast<size_t>(entries));
    SetXres(dest, GetXres(src));
    SetYres(dest, GetYres(src));
    MultLinear(src, dest, 0, 0, 0);
    return 0;
}

void FreeImgstruct(IMGSTRUCT* img) {
    if (!img)
        return;
    std::free(img->dib);
    *img = IMGSTRUCT();
}

void FreeImg(IMGSTRUCT* img) {
    if (!img)
        return;
    FreeImgstruct(img);
    FreeImg_NoOwner(img);
}

void FreeImg_NoOwner(IMGSTRUCT* img) {
    if (!img)
        return;
    img->~IMGSTRUCT();
    std::free(img);
}

// ---- Accessors

int GetWidth(const IMGSTRUCT* img) {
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

int ImgBitCount(const IMGSTRUCT* img) {
    return img && img->dib ? GetImgBitCount(img) : 0;
}

unsigned char* GetImgBitmap(const IMGSTRUCT* img) {
    return img->bits;
}

int GetImgBitmapSize(const IMGSTRUCT* img) {
    return img->rowSize * GetHeight(img);
}

BITMAPINFOHEADER* GetImgBitmapInfo(const IMGSTRUCT* img) {
    return reinterpret_cast<BITMAPINFOHEADER*>(img->dib);
}

RGBQUAD* GetImgPalette(const IMGSTRUCT* img) {
    return reinterpret_cast<RGBQUAD*>(img->dib + GetImgBitmapInfo(img)->biSize);
}

unsigned char* GetImgLine(const IMGSTRUCT* img, int row) {
    return img->row0 - static_cast<int64_t>(row) * img->rowSize;
}

int GetType(const IMGSTRUCT* img) {
    if (!img || !img->dib)
        return -4;
    switch (GetImgBitCount(img)) {
    case 1:
        return BINARY;
    case 4:
        return INDEX4;
    case 8: {
        if (GetImgBitmapInfo(img)->biClrUsed < 256)
            return INDEX8;
        const RGBQUAD* palette = GetImgPalette(img);
        for (int i = 0; i < 256; ++i)
            if (palette[i].rgbBlue != i || palette[i].rgbGreen != i || palette[i].rgbRed != i)
                return INDEX8;
        return GRAY;
    }
    case 16:
        return GRAY16;
    case 24:
        return COLOR24;
    case 32:
        return COLOR32;
    default:
        return -4;
    }
}

int GetXres(const IMGSTRUCT* img) {
    return GetImgBitmapInfo(img)->biXPelsPerMeter / kPelsPerMeterPerDpi;
}

int GetYres(const IMGSTRUCT* img) {
    return GetImgBitmapInfo(img)->biYPelsPerMeter / kPelsPerMeterPerDpi;
}

void SetXres(IMGSTRUCT* img, int dpi) {
    GetImgBitmapInfo(img)->biXPelsPerMeter = dpi * kPelsPerMeterPerDpi;
}

void SetYres(IMGSTRUCT* img, int dpi) {
    GetImgBitmapInfo(img)->biYPelsPerMeter = dpi * kPelsPerMeterPerDpi;
}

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
    for (size_t i = 0; shift != 0 && i < bytes; ++i) {
        unsigned value = static_cast<unsigned>(from[first + i]) << shift;
        if (first + i + 1 < fromBytes)
            value |= static_cast<unsigned>(from[first + i + 1]) >> (8 - shift);
        to[i] = static_cast<unsigned char>(value);
    }
    if (const int tail = width & 7)
        to[bytes - 1] = static_cast<unsigned char>(to[bytes - 1] & (0xFF00 >> tail));
}
} // namespace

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
    MultLinear(src, dest, -x, -y, 0);
    return 0;
}

IMGSTRUCT* ExtractImgArea(const IMGSTRUCT* img, int x, int y, int width, int height) {
    if (!img || !img->dib)
        return nullptr;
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

// ---- Image sets

tagSETOFIMGSTRUCT* CreateMultipleImg() {
    void* memory = std::calloc(1, sizeof(tagSETOFIMGSTRUCT));
    return memory ? new (memory) tagSETOFIMGSTRUCT() : nullptr;
}

int GetNbImages(const tagSETOFIMGSTRUCT* set) {
    return set->count;
}

IMGSTRUCT* GetImage(const tagSETOFIMGSTRUCT* set, int index) {
    return set->images[index];
}

int AddImage(tagSETOFIMGSTRUCT* set, const IMGSTRUCT* img) {
    if (!set || !img)
        return -1;
    if (set->count == set->capacity) {
        const int64_t capacity = int64_t{set->capacity} + kSetGrowth;
        void* grown = std::realloc(set->images, static_cast<size_t>(capacity) * sizeof(IMGSTRUCT*));
        if (!grown)
            return -1;
        set->images = static_cast<IMGSTRUCT**>(grown);
        set->capacity = static_cast<int32_t>(capacity);
    }
    IMGSTRUCT* held = CreateImg();
    if (!held)
        return -1;
    *held = *img;
    set->images[set->count++] = held;
    return 0;
}

void FreeMultipleImg(tagSETOFIMGSTRUCT* set) {
    if (!set)
        return;
    for (int i = 0; i < set->count; ++i)
        FreeImg(set->images[i]);
    std::free(set->images);
    set->~tagSETOFIMGSTRUCT();
    std::free(set);
}

// ---- Reporting

ImgWarningHandler SetWarningHandler(ImgWarningHandler handler) {
    ImgWarningHandler previous = g_warningHandler;
    g_warningHandler = handler;
    return previous;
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
    if (g_warningHandler && level <= g_warningLevel)
        g_warningHandler(module, level, format, args);
}

} // namespace nv
