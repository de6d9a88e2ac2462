// Reading Windows BMP page files into image records. The multi-page loaders try a file as BMP first; a file that
// is not a usable BMP file goes on to the TIFF reader.
//
// A file is untrusted: every header field is checked against the bytes read before it is used, and pixel data
// shorter than the header declares rejects the file.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

#include <cstdint>
#include <vector>

namespace nv {

class CBmpMgr {
public:
    // 1024 for a plain BMP file; 1025 once a compressed one has been seen.
    static constexpr unsigned short kStatusBmp = 1024;
    static constexpr unsigned short kStatusCompressedBmp = 1025;

    CBmpMgr() = default;
    CBmpMgr(const CBmpMgr&) = delete;
    CBmpMgr& operator=(const CBmpMgr&) = delete;

    void FreeBuffer();
    // Frees earlier data, reads the whole file and validates it; 1 for a usable uncompressed BMP file, else 0.
    int LoadBitmapA(const char* path);
    // Validates the data read and sets the offsets and sizes; 1 for a usable file, else 0 (status 1025 for a
    // compressed one).
    int CheckBmpData();
    // The image of the data read; null when nothing usable was read.
    IMGSTRUCT* ConvertToImgStruct() const;
    // A BINARY record unchanged; a GRAY one made BINARY at its optimal threshold into a new record; any other
    // type freed and null returned. The record passed in is freed unless it is returned.
    static IMGSTRUCT* ConvertToBW(IMGSTRUCT* img);
    // The whole reading: a new record, or null. The status (when given) receives 1024 or 1025 once the file was
    // read, usable or not.
    IMGSTRUCT* LoadImgStruct(const char* path, unsigned short* status, bool toBlackAndWhite);
    // A new set holding the file's one image; null on failure.
    tagSETOFIMGSTRUCT* LoadSetOfImgStruct(const char* path, unsigned short* status, bool toBlackAndWhite);

    unsigned short GetStatus() const { return m_nStatus; }

private:
    std::vector<unsigned char> m_Data;
    BITMAPINFOHEADER m_InfoHeader{};
    uint32_t m_nPaletteOffset = 0;
    uint32_t m_nPaletteSize = 0;
    uint32_t m_nBitsOffset = 0;
    uint32_t m_nBitsSize = 0;
    bool m_bChecked = false;
    bool m_bFileRead = false; // the file could be opened
    unsigned short m_nStatus = kStatusBmp;
};

// A new set with the file's image in its own type; null on failure.
tagSETOFIMGSTRUCT* LoadBmpImage(const char* path, unsigned short* status);

} // namespace nv
