// TIFF page files (one or many pages, on disk or in memory) read into image records and image sets and written from
// them through libtiff, and the loaders that try a file as BMP first and then as TIFF. libtiff's own errors and
// warnings reach the library's warning handler at levels 1 and 2. A file that begins "%PDF-" is read by the set
// loaders as one grey page of 300 dots per inch for each of its pages.
//
// A file is untrusted: a page whose size, sample layout or rows do not read makes the whole file unreadable, and
// the pixels a file may ask for are bounded (kMaxImgBitmapBytes a page, kMaxSetBitmapBytes a file).
//
// Save codes: 1 or 40 no compression, 4 or 262184 CCITT Group 4, 5 or 524328 LZW, 32773 or 65576 PackBits, 1024 a
// BMP file of the first image; any other code gives -4.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

#include <cstdint>

struct tiff;

namespace nv {

constexpr int64_t kMaxSetBitmapBytes = int64_t{1024} * 1024 * 1024;

// The memory a memory handle reads from or writes into.
struct tagMEMORYBUFFER {
    unsigned char* start = nullptr;
    int64_t size = 0; // the data's length when reading, the allocated size when writing
    unsigned char* current = nullptr;
    const char* mode = "r";
    int64_t extent = 0; // one past the furthest byte written
};

struct tagTIFFHANDLER {
    struct tiff* tif = nullptr;
    int32_t writing = 0;
    tagMEMORYBUFFER* buffer = nullptr; // null for a file
};

// ---- Single pages
// The first page of the file into the record: 0, -5 when the file cannot be opened, -4 for a sample layout the
// library does not read, -1 when memory fails or the rows cannot be read.
int LoadTIFF(const char* path, IMGSTRUCT* img);
int LoadTIFFG4(const char* path, IMGSTRUCT* img);
// The same for TIFF data in memory, read in place.
int ReadTIFF(const unsigned char* data, int64_t length, IMGSTRUCT* img);
int ReadTIFFG4(const unsigned char* data, int64_t length, IMGSTRUCT* img);
// A new BINARY record of the file's first page (a GRAY page at its optimal threshold); null otherwise.
IMGSTRUCT* LoadImg(const char* path);
// The image as the file's only page: 0, -5 when the file cannot be created, -4 for a type other than BINARY and
// GRAY, -1 when a row or the page cannot be written.
int SaveTIFFG4(const char* path, const IMGSTRUCT* img);
int SaveTIFFNONE(const char* path, const IMGSTRUCT* img);
int SaveTIFFLZW(const char* path, const IMGSTRUCT* img);
int SaveTIFFPACKBITS(const char* path, const IMGSTRUCT* img);
// Comment "TORVA", then no compression for code 40 and Group 4 for every other code.
int SaveImg(const char* path, const IMGSTRUCT* img, unsigned code);
// A one-page TIFF in new memory with its length, or null; freed with FreeTIFFBuffer.
unsigned char* WriteTIFFG4(int* length, const IMGSTRUCT* img);
unsigned char* WriteTIFFNONE(int* length, const IMGSTRUCT* img);
unsigned char* WriteTIFFLZW(int* length, const IMGSTRUCT* img);
unsigned char* WriteTIFFPACKBITS(int* length, const IMGSTRUCT* img);
void FreeTIFFBuffer(unsigned char* memory);
// At most 256 characters, written as the Software tag of every page.
void SetTIFFComment(const char* text);
const char* GetTIFFComment();

// ---- Handles for multi-page files
tagTIFFHANDLER* OpenTIFFFileRead(const char* path);
tagTIFFHANDLER* OpenTIFFFileWrite(const char* path);
tagTIFFHANDLER* OpenTIFFBufferRead(const unsigned char* data, int64_t length);
tagTIFFHANDLER* OpenTIFFBufferWrite();
int GetTIFF(tagTIFFHANDLER* handle, IMGSTRUCT* img);
// 1 when the next page is current, 0 when there is none, -4 for a write handle.
int NextTIFFImage(tagTIFFHANDLER* handle);
// The image as the next page; the page is closed when it was written. 0, or CompressTIFF's code.
int SendTIFFG4(tagTIFFHANDLER* handle, const IMGSTRUCT* img);
int SendTIFFNONE(tagTIFFHANDLER* handle, const IMGSTRUCT* img);
int SendTIFFLZW(tagTIFFHANDLER* handle, const IMGSTRUCT* img);
int SendTIFFPACKBITS(tagTIFFHANDLER* handle, const IMGSTRUCT* img);
int TIFFGetCompression(tagTIFFHANDLER* handle, unsigned short* code);
// Closes the file; a memory write handle stays for GetTIFFBuffer. 0.
int CloseTIFF(tagTIFFHANDLER* handle);
// The memory of a closed memory write handle with its length; the handle is released. Null for a read handle.
unsigned char* GetTIFFBuffer(tagTIFFHANDLER* handle, int* length);
tagMEMORYBUFFER* AllocBuffer(int64_t size);
int ReallocBuffer(tagMEMORYBUFFER* buffer, int64_t size);
struct tiff* TIFFMemOpen(tagMEMORYBUFFER* buffer, const char* mode);
// Writes one page through libtiff: the tags of a page, then every row. -4 for a type other than BINARY and GRAY
// (with a warning), -1 when a row could not be written.
int CompressTIFF(struct tiff* tif, const IMGSTRUCT* img, uint16_t compression);

// ---- Image sets
// Every page of the file, each in its own type; null when the file cannot be opened or any page cannot be read.
tagSETOFIMGSTRUCT* LoadSetofimgstruct(const char* path);
tagSETOFIMGSTRUCT* ReadSetofimgstruct(const unsigned char* data, int64_t length);
// A BMP file first (its set when it loads); otherwise the file as TIFF, with the first page's Compression tag in
// the code. The BMP attempt writes 1024 (1025 for a compressed BMP) for any file it could read.
tagSETOFIMGSTRUCT* LoadSetofimgstructComp(const char* path, unsigned short* code);
tagSETOFIMGSTRUCT* LoadMultipleImgComp(const char* path, unsigned short* code);
// Every page as a BINARY image: GRAY pages (colour and 16-bit grey first made GRAY) at their optimal threshold,
// confirmed by the user for each page when ask is non-zero; null when any page cannot be read or converted.
tagSETOFIMGSTRUCT* LoadSetofimgstructBW(const char* path, int ask);
tagSETOFIMGSTRUCT* LoadMultipleImg(const char* path, int ask);
tagSETOFIMGSTRUCT* LoadSetofimgstructCompBW(const char* path, unsigned short* code, int ask);
tagSETOFIMGSTRUCT* LoadMultipleImgCompBW(const char* path, int ask, unsigned short* code);
tagSETOFIMGSTRUCT* ReadSetofimgstructBW(const unsigned char* data, int64_t length);
// Every image of the set as one page. 0; -1 (Group 4) or -5 (the others) when the file cannot be created; when a
// page cannot be written the rest are still written and the first failing page's code is the result.
int SaveSetofimgstructG4(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructNONE(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructLZW(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructPACKBITS(const char* path, const tagSETOFIMGSTRUCT* set);
// The same into new memory, or null (also when a page could not be written).
unsigned char* WriteSetofimgstructG4(const tagSETOFIMGSTRUCT* set, int* length);
unsigned char* WriteSetofimgstructNONE(const tagSETOFIMGSTRUCT* set, int* length);
unsigned char* WriteSetofimgstructLZW(const tagSETOFIMGSTRUCT* set, int* length);
unsigned char* WriteSetofimgstructPACKBITS(const tagSETOFIMGSTRUCT* set, int* length);
// Comment "TORVA", then the set saved by the save code table; -4 for any other code (nothing written).
int SaveMultipleImg(const char* path, const tagSETOFIMGSTRUCT* set, unsigned code);
int SaveMultipleImgArray(const char* path, IMGSTRUCT** images, int count, unsigned code);

} // namespace nv
