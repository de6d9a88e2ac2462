// The page-image library's record: one device-independent bitmap (a 40-byte header, the palette and the pixel rows,
// bottom-up, each padded to 4 bytes) kept in one C heap block, with pointers into it and the transform from the
// page as first loaded to this image. Multi-page files are held as image sets.
//
// Conventions of the whole library: 0 success, -1 failure or memory exhausted, -4 a type or argument the operation
// does not handle, -5 a file that cannot be opened; a function that makes a new record or set answers null on
// failure. In a one-bit image a set bit is black ink, packed most significant bit first; rows are numbered from
// the top although they are stored bottom-up. The library takes no locks.
#pragma once

#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include <cstdarg>
#include <cstdint>

namespace nv {

// Image types, derived from the header (never stored).
enum ImgType : int {
    BINARY = 0,
    GRAY = 1,
    COLOR24 = 2,
    INDEX8 = 3,
    INDEX4 = 4,
    COLOR32 = 6,
    GRAY16 = 7,
};

struct IMGSTRUCT {
    unsigned char* dib = nullptr;  // header, palette and rows in one malloc'ed block; null without an image
    unsigned char* bits = nullptr; // the first stored row: the bottom row of the image
    int32_t rowSize = 0;
    unsigned char* row0 = nullptr; // the top row: the last stored row
    int32_t userWord = 0;
    double transX = 0.0;
    double transY = 0.0;
    double transAngle = 0.0;
};

struct tagSETOFIMGSTRUCT {
    int32_t count = 0;
    int32_t capacity = 0;
    IMGSTRUCT** images = nullptr;
};

// The most pixel bytes one image may hold. Sizes come from files; a damaged header must not make the library ask
// for gigabytes. A page of A3 at 600 dots per inch in 32-bit colour stays below it.
constexpr int64_t kMaxImgBitmapBytes = int64_t{512} * 1024 * 1024;

// The largest image file the library opens.
constexpr int64_t kMaxImgFileBytes = int64_t{1024} * 1024 * 1024;

// Whether the path names a regular file (links followed) of at most kMaxImgFileBytes that may be read. Paths come
// from score files: a device or a pipe named there must not be opened, since reading it could block or never end.
bool IsImgFileReadable(const char* path);

// ---- Creation, copying and release
IMGSTRUCT* CreateImg();
// A new block for an image of that size and type; the rows are not cleared. -1 when memory fails or the size is
// not positive or too large to address, -4 for a type outside the table (the record then holds no storage).
int AllocImgstruct(IMGSTRUCT* img, int height, int width, int type);
IMGSTRUCT* NewImgBW(int height, int width);
int CopyImgstruct(IMGSTRUCT* dest, const IMGSTRUCT* src);
void FreeImgstruct(IMGSTRUCT* img);
void FreeImg(IMGSTRUCT* img);
// Frees the record only, never the pixel block it points to (a block another record or a set now owns).
void FreeImg_NoOwner(IMGSTRUCT* img);

// ---- Accessors (the record must hold an image unless said)
int GetWidth(const IMGSTRUCT* img);
int GetHeight(const IMGSTRUCT* img);
void GetImgSize(const IMGSTRUCT* img, int* width, int* height);
int GetRowSize(const IMGSTRUCT* img);
int GetImgBitCount(const IMGSTRUCT* img);
// 0 for a null record or one without an image.
int ImgBitCount(const IMGSTRUCT* img);
unsigned char* GetImgBitmap(const IMGSTRUCT* img);
int GetImgBitmapSize(const IMGSTRUCT* img);
BITMAPINFOHEADER* GetImgBitmapInfo(const IMGSTRUCT* img);
RGBQUAD* GetImgPalette(const IMGSTRUCT* img);
// The start of a row counted from the top.
unsigned char* GetImgLine(const IMGSTRUCT* img, int row);
// The type as derived from the header; -4 for another bit count or a record without storage.
int GetType(const IMGSTRUCT* img);
// Dots per inch through the library's whole factor of 39 pixels per metre.
int GetXres(const IMGSTRUCT* img);
int GetYres(const IMGSTRUCT* img);
void SetXres(IMGSTRUCT* img, int dpi);
void SetYres(IMGSTRUCT* img, int dpi);
// Composes a step onto the source's transform into the destination; answers the user word.
int MultLinear(const IMGSTRUCT* src, IMGSTRUCT* dest, double tx, double ty, double theta);

// Black and white swapped in place for BINARY (whole rows) and GRAY (width bytes) images; other types warn and
// answer -4. InvertImg answers 0 in every case.
int Invert(IMGSTRUCT* img);
int InvertImg(IMGSTRUCT* img);

// A new image of the rectangle (0 < width, 0 < height, inside the source); -4 otherwise or for a palette image.
int Crop(IMGSTRUCT* dest, const IMGSTRUCT* src, int x, int y, int width, int height);
// A new heap record with the area; the width and height are cut at the image's edges. Null when x or y lies
// outside the image or memory fails.
IMGSTRUCT* ExtractImgArea(const IMGSTRUCT* img, int x, int y, int width, int height);

// ---- Image sets (a set owns its records and their pixel blocks)
tagSETOFIMGSTRUCT* CreateMultipleImg();
int GetNbImages(const tagSETOFIMGSTRUCT* set);
// No bounds check: 0 to count - 1.
IMGSTRUCT* GetImage(const tagSETOFIMGSTRUCT* set, int index);
// Appends a new record holding the caller's image: the pixel block now belongs to the set, the caller's record
// may be released (not freed with FreeImg). 0, or -1 when memory fails.
int AddImage(tagSETOFIMGSTRUCT* set, const IMGSTRUCT* img);
void FreeMultipleImg(tagSETOFIMGSTRUCT* set);

// ---- Reporting: the warning handler sees (module, level, format, arguments) when its level is at most the
// warning level (1 at start). No handler is installed at start.
using ImgWarningHandler = void (*)(const char* module, int level, const char* format, va_list args);
ImgWarningHandler SetWarningHandler(ImgWarningHandler handler);
void VerboseMode(int level);
void Warning(const char* module, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
void VWarning(const char* module, int level, const char* format, va_list args) __attribute__((format(printf, 3, 0)));

} // namespace nv
