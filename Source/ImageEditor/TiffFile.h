// Reading TIFF page files (one or many pages) into image records and image sets through libtiff, and the loaders
// that try a file as BMP first and then as TIFF. libtiff's own errors and warnings reach the library's warning
// handler at levels 1 and 2.
//
// A file is untrusted: a page whose size, sample layout or rows do not read makes the whole file unreadable, and
// the pixels a file may ask for are bounded (kMaxImgBitmapBytes a page, kMaxSetBitmapBytes a file).
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

namespace nv {

constexpr int64_t kMaxSetBitmapBytes = int64_t{1024} * 1024 * 1024;

// The first page of the file into the record: 0, -5 when the file cannot be opened, -4 for a sample layout the
// library does not read, -1 when memory fails or the rows cannot be read.
int LoadTIFF(const char* path, IMGSTRUCT* img);
// Every page of the file, each in its own type; null when the file cannot be opened or any page cannot be read.
tagSETOFIMGSTRUCT* LoadSetofimgstruct(const char* path);
// A BMP file first (its set when it loads); otherwise the file as TIFF, with the first page's Compression tag in
// the code. The BMP attempt writes 1024 (1025 for a compressed BMP) for any file it could read.
tagSETOFIMGSTRUCT* LoadSetofimgstructComp(const char* path, unsigned short* code);
tagSETOFIMGSTRUCT* LoadMultipleImgComp(const char* path, unsigned short* code);

} // namespace nv
