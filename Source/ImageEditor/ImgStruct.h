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

// Pixel x of a BINARY row (1 black), bits packed most significant first.
inline int ImgRowBit(const unsigned char* row, int64_t x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}
inline void SetImgRowBit(unsigned char* row, int64_t x) {
    row[x >> 3] = static_cast<unsigned char>(row[x >> 3] | (0x80u >> (x & 7)));
}
inline void ClearImgRowBit(unsigned char* row, int64_t x) {
    row[x >> 3] = static_cast<unsigned char>(row[x >> 3] & ~(0x80u >> (x & 7)));
}

// ---- Creation, copying and release
IMGSTRUCT* CreateImg();
// A new block for an image of that size and type; the rows are not cleared. -1 when memory fails or the size is
// not positive or too large to address, -4 for a type outside the table (the record then holds no storage).
int AllocImgstruct(IMGSTRUCT* img, int height, int width, int type);
IMGSTRUCT* NewImgBW(int height, int width);
// Changes the height of an image of at most 8 bits per pixel in place, keeping the top rows (added rows at the
// bottom are cleared). 0, or -1 for a deeper image, a height below 1 or when memory fails (the image unchanged).
int ReAllocImgstruct(IMGSTRUCT* img, int height);
int CopyImgstruct(IMGSTRUCT* dest, const IMGSTRUCT* src);
void FreeImgstruct(IMGSTRUCT* img);
void FreeImg(IMGSTRUCT* img);
void FreeShelledImg(IMGSTRUCT* img);
// A new record over a packed bitmap of at most 8 bits per pixel with its full palette, without copying it; null
// for another bit count or a size below 1.
IMGSTRUCT* DIBToIMG_NoOwner(BITMAPINFO* info);
// Frees the record only, never the pixel block it points to (a block another record or a set now owns).
void FreeImg_NoOwner(IMGSTRUCT* img);

// ---- Accessors (the record must hold an image unless said)
int GetWidth(const IMGSTRUCT* img);
int GetHeight(const IMGSTRUCT* img);
void GetImgSize(const IMGSTRUCT* img, int* width, int* height);
int GetRowSize(const IMGSTRUCT* img);
int GetImgBitCount(const IMGSTRUCT* img);
int GetBitCount(const IMGSTRUCT* img);
// 0 for a null record or one without an image.
int ImgBitCount(const IMGSTRUCT* img);
unsigned char* GetImgBitmap(const IMGSTRUCT* img);
unsigned char* GetBitmap(const IMGSTRUCT* img);
int GetImgBitmapSize(const IMGSTRUCT* img);
BITMAPINFOHEADER* GetImgBitmapInfo(const IMGSTRUCT* img);
BITMAPINFOHEADER* GetBitmapInfo(const IMGSTRUCT* img);
RGBQUAD* GetImgPalette(const IMGSTRUCT* img);
// The start of a row counted from the top.
unsigned char* GetImgLine(const IMGSTRUCT* img, int row);
unsigned char* GetLine(const IMGSTRUCT* img, int row);
// The step in memory from one row to the next one down: -rowSize.
int GetLineOffset(const IMGSTRUCT* img);
// The type as derived from the header; -4 for another bit count or a record without storage.
int GetType(const IMGSTRUCT* img);
// The type a bit depth stands for (INDEX8 for 8 bits, whatever its palette), -1 for a depth no type has.
int TypeOfBitCount(int bitCount);
// Dots per inch through the library's whole factor of 39 pixels per metre.
int GetXres(const IMGSTRUCT* img);
int GetYres(const IMGSTRUCT* img);
void SetXres(IMGSTRUCT* img, int dpi);
void SetYres(IMGSTRUCT* img, int dpi);
// Pixels per metre, unchanged.
void SetXres_DPM(IMGSTRUCT* img, int pelsPerMeter);
void SetYres_DPM(IMGSTRUCT* img, int pelsPerMeter);
void GetImgRes(const IMGSTRUCT* img, int* xDpi, int* yDpi);
// 1 for 200 x 100 dots per inch (across x down), else 0; the landscape form for 100 x 200.
int LowResFax(const IMGSTRUCT* img);
int LowResFaxLandscape(const IMGSTRUCT* img);
// Copies the palette into an image of at most 8 bits per pixel (biClrUsed entries, or 2 to the bit count).
void CopyImgPalette(IMGSTRUCT* img, const RGBQUAD* palette);
void SetImgColor(RGBQUAD* palette, int index, int red, int green, int blue);
void GetImgColor(const RGBQUAD* palette, int index, int* red, int* green, int* blue);
void SetRed(RGBQUAD* palette, int index, int value);
void SetGreen(RGBQUAD* palette, int index, int value);
void SetBlue(RGBQUAD* palette, int index, int value);
int GetRed(const RGBQUAD* palette, int index);
int GetGreen(const RGBQUAD* palette, int index);
int GetBlue(const RGBQUAD* palette, int index);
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

// ---- Pixel operations on BINARY records. Rectangles and copies are clipped to the destination: the parts that
// fall outside it are not written.
// Sets (colour non-zero: black) or clears the rectangle whose top-left pixel is (x, y); -1 for another type.
int EraseRectWith(IMGSTRUCT* img, int x, int y, int width, int height, int colour);
// Copies the source with its top-left pixel at row y and at the first column of the byte holding column x (x
// taken down to a multiple of 8). With mask, a destination pixel is cleared where the source is white and kept
// where it is black; without, it takes the source pixel. -1 when either image is not BINARY.
int CopyImgTo(IMGSTRUCT* dest, const IMGSTRUCT* src, int x, int y, int mask);
// 1 when every pixel equals the first pixel of the top row, else 0 (0 for a null record).
int IsImgErased(const IMGSTRUCT* img);

// ---- Image sets (a set owns its records and their pixel blocks). Memory failures go to the error handler first.
tagSETOFIMGSTRUCT* AllocSetofimgstruct();
tagSETOFIMGSTRUCT* CreateMultipleImg();
int GetNbImages(const tagSETOFIMGSTRUCT* set);
// No bounds check: 0 to count - 1.
IMGSTRUCT* GetImage(const tagSETOFIMGSTRUCT* set, int index);
// Appends a new record holding the caller's image: the pixel block now belongs to the set, the caller's record
// may be released (not freed with FreeImg). Grows by 128 slots. 0, or -1 when memory fails.
int AddImage(tagSETOFIMGSTRUCT* set, const IMGSTRUCT* img);
// The same at an index from 0 to count (-1 outside it), the later images moving up.
int InsertImage(tagSETOFIMGSTRUCT* set, int index, const IMGSTRUCT* img);
// Frees the image at the index and stores the record itself there (the set now owns it). 0, -1 outside the set.
int ReplaceImage(tagSETOFIMGSTRUCT* set, int index, IMGSTRUCT* img);
// Frees the image at the index and closes the gap; answers the new count.
int DelImage(tagSETOFIMGSTRUCT* set, int index);
void SwapImages(tagSETOFIMGSTRUCT* set, int a, int b);
// Makes the array exactly n slots long (n at least the count, else -1). 0, or -1 when memory fails.
int SetOfImagesNeed(tagSETOFIMGSTRUCT* set, int n);
// Deep copies of every image, with a capacity of count + 128; null when memory fails.
tagSETOFIMGSTRUCT* CopySetofimgstruct(const tagSETOFIMGSTRUCT* set);
// Appends (inserts at destIndex) the source's image at the index and removes it from the source; the pixel block
// goes with it. 0, or -1 (the source unchanged).
int MoveImage(tagSETOFIMGSTRUCT* dest, tagSETOFIMGSTRUCT* src, int index);
int MoveImageAt(tagSETOFIMGSTRUCT* dest, int destIndex, tagSETOFIMGSTRUCT* src, int srcIndex);
// Appends (inserts) a second record over the same pixel block: only one of the two sets may then free it.
int CopyImageTo(tagSETOFIMGSTRUCT* dest, const tagSETOFIMGSTRUCT* src, int index);
int CopyImageAt(tagSETOFIMGSTRUCT* dest, int destIndex, const tagSETOFIMGSTRUCT* src, int srcIndex);
void FreeSetofimgstruct(tagSETOFIMGSTRUCT* set);
void FreeMultipleImg(tagSETOFIMGSTRUCT* set);
// Frees the records, the array and the set, never the pixel blocks.
void FreeSetofimgstructLinks(tagSETOFIMGSTRUCT* set);

// ---- Reporting. The error handler sees (module, format, arguments) of memory failures in image sets; the
// initial one, DefaultErrorHandler, prints and ends the process, so the application installs
// LoggingErrorHandler at start and the functions answer their failure instead. The warning handler sees (module,
// level, format, arguments) when its level is at most the warning level (1 at start); none is installed at start.
using ImgErrorHandler = void (*)(const char* module, const char* format, va_list args);
ImgErrorHandler SetErrorHandler(ImgErrorHandler handler);
ImgErrorHandler OCRSetErrorHandler(ImgErrorHandler handler);
void Error(const char* module, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Writes "module: message.\n" to standard error and ends the process with status 1.
void DefaultErrorHandler(const char* module, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
// Writes the message to the log as an error and returns.
void LoggingErrorHandler(const char* module, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
using ImgWarningHandler = void (*)(const char* module, int level, const char* format, va_list args);
ImgWarningHandler SetWarningHandler(ImgWarningHandler handler);
ImgWarningHandler OCRSetWarningHandler(ImgWarningHandler handler);
void VerboseMode(int level);
void Warning(const char* module, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
void VWarning(const char* module, int level, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
void ImagingInit();
void ImagingEnd();

} // namespace nv
