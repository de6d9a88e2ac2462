// Reading Windows BMP page files into image records. The multi-page loaders try a file as BMP first; a file that
// is not a usable BMP file goes on to the TIFF reader.
//
// A file is untrusted: every header field is checked against the bytes read before it is used, and pixel data
// shorter than the header declares rejects the file. Run-length data (RLE8, RLE4) is decoded only into the rows
// and columns the header declares, whatever its runs and moves say, and a palette index the file's palette does
// not hold reads as black.
//
// Indexed files (4 and 8 bits a pixel) are read as GRAY images of their palette's colours, each the mean of its
// red, green and blue as colour pages are made grey.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

class QFile;

namespace nv {

// Why a file that starts as a BMP file gives no image.
enum class BmpRefusal {
    None,        // it gives one, or it is no BMP file
    Damaged,     // a header, palette or pixel data that the file does not hold
    Compression, // a compression other than RLE8 and RLE4 (bit fields, JPEG, PNG), or one its bit count has not
    BitCount,    // 16 bits a pixel, or a depth no BMP file has
    TopDown,     // rows stored from the top down (a negative height)
};

class CBmpMgr {
public:
    // 1024 for a plain BMP file; 1025 once a compressed one has been seen.
    static constexpr unsigned short kStatusBmp = 1024;
    static constexpr unsigned short kStatusCompressedBmp = 1025;
    // The compressions read: runs of 8-bit and of 4-bit indices.
    static constexpr uint32_t kCompressionRle8 = 1;
    static constexpr uint32_t kCompressionRle4 = 2;

    CBmpMgr() = default;
    CBmpMgr(const CBmpMgr&) = delete;
    CBmpMgr& operator=(const CBmpMgr&) = delete;

    void FreeBuffer();
    // Frees earlier data, reads the whole file and validates it; 1 for a usable uncompressed BMP file, else 0.
    int LoadBitmapA(const char* path);
    // Reads the whole of an open file (as long as its size says) into the data; 1 when every byte came, else the
    // data is freed and 0.
    int LoadBmpFileData(QFile& file);
    // Validates the data read and sets the offsets and sizes; 1 for a usable file, else 0. A compressed file sets
    // the status to 1025, whether or not it is one of the compressions read.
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
    // Embedded bitmaps are not read: 0.
    int LoadBitmapFromResource(const char* name, const char* type);
    // A new array with a copy of the info header (40 bytes) and the palette of the data read; null without data.
    // The caller frees it with delete[].
    unsigned char* CreateBitmapInfo() const;

    // Prepares writing the record: the file header, the header, palette and pixel sizes. 0 when the record has no
    // header or no pixels, else 1.
    int CreateSaveData(const IMGSTRUCT* img);
    // Writes the prepared file (its bytes); the bytes are empty before CreateSaveData.
    const std::vector<unsigned char>& SaveBmpFileData() const { return m_SaveData; }
    // The set's first image as an uncompressed BMP file, written beside the target and renamed over it. 1, or 0
    // when the set has no first image or the file cannot be written.
    int SaveSetOfImgStruct(const char* path, const tagSETOFIMGSTRUCT* set);

    unsigned short GetStatus() const { return m_nStatus; }
    // Why the last file read or checked gave no image (None once it did, or when it was no BMP file).
    BmpRefusal GetRefusal() const { return m_nRefusal; }

private:
    // The image of a checked file of 4 or 8 bits a pixel, plain or in runs, as the greys of its palette.
    IMGSTRUCT* ConvertIndexedToGray() const;

    std::vector<unsigned char> m_Data;
    BITMAPINFOHEADER m_InfoHeader{};
    uint32_t m_nPaletteOffset = 0;
    uint32_t m_nPaletteSize = 0;
    uint32_t m_nBitsOffset = 0;
    uint32_t m_nBitsSize = 0;
    bool m_bChecked = false;
    bool m_bFileRead = false; // the file could be opened
    std::vector<unsigned char> m_SaveData;
    unsigned short m_nStatus = kStatusBmp;
    BmpRefusal m_nRefusal = BmpRefusal::None;
};

// Why the file gives no page image as a BMP file: None when it gives one (of a type pages are made black and white
// from) or when it is no BMP file, which other readers then try.
BmpRefusal BmpFileRefusal(const char* path);

// A new set with the file's image in its own type; null on failure.
tagSETOFIMGSTRUCT* LoadBmpImage(const char* path, unsigned short* status);
// The same with the image made BINARY (a GRAY one at its optimal threshold).
tagSETOFIMGSTRUCT* LoadBmpImageBW(const char* path, unsigned short* status);
// The image record alone.
IMGSTRUCT* LoadBmpSingleImage(const char* path, unsigned short* status);
// The set's first image as an uncompressed BMP file: 0, or -2 when it cannot be written.
int SaveBmpImage(const char* path, const tagSETOFIMGSTRUCT* set);
int SaveSetofimgstructBMPUNCOMPRESSED(const char* path, const tagSETOFIMGSTRUCT* set);

// A new record from a device-independent bitmap in memory: its header, its palette (null for none; when given and
// entry 0 is darker than entry 1 the image is inverted) and at least rowSize x height bytes of pixels. Null for an
// unsupported bit count, a top-down bitmap or when memory fails.
IMGSTRUCT* DibToImgC(const BITMAPINFOHEADER* header, const RGBQUAD* palette, const unsigned char* pixels);
IMGSTRUCT* DibToImg(const BITMAPINFOHEADER* header, const RGBQUAD* palette, const unsigned char* pixels);
// Fills the record from the packed bitmap of a local-memory handle (header, palette, rows); 0, or -1 for an
// unsupported bit count, a block shorter than its header declares, or when memory fails.
int DIBToIMGSTRUCT(void* handle, IMGSTRUCT* img);
IMGSTRUCT* DIBToIMG(void* handle);
int AddDIB(tagSETOFIMGSTRUCT* set, void* handle);

// An owning value over one BINARY image record (ink as a set bit), moved, never copied. Pixel (x, y) counts y from
// the top.
class CImage {
public:
    CImage() = default;
    CImage(CImage&& other) noexcept : m_pImg(other.Release()) {}
    CImage& operator=(CImage&& other) noexcept;
    // A one-bit bitmap with its two palette entries followed by its rows, taken without the palette test.
    explicit CImage(tagBITMAPINFO* info);
    explicit CImage(IMGSTRUCT* img) : m_pImg(img) {}
    // A new BINARY image of that size, its pixels not cleared.
    CImage(int width, int height);
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    IMGSTRUCT* Get() const { return m_pImg; }
    IMGSTRUCT* Release();
    void Reset(IMGSTRUCT* img = nullptr);
    void Swap(CImage& other) noexcept;
    unsigned char* GetBits() const;
    int GetWidth() const;
    int GetHeight() const;
    int BitsPerPixel() const;
    int BytesPerLine() const;
    void Erase(int colour);
    int GetAtXY(int x, int y) const;
    void SetAtXY(int x, int y, int colour);
    int64_t CountBlackPixels() const;
    // The source's pixels with its top-left at (x, y), clipped at this image's right and bottom edges; nothing for
    // a negative x or y.
    void Blit(int x, int y, const CImage& source);
    unsigned char* GetRow(int y) const;
    int GetRowOffset() const;
    // The rectangle (left, top, width, height) as a new image; a rectangle of all zeros copies the whole image.
    CImage Copy(const CRect& rect) const;
    // The file's first page in black and white, or nothing.
    void Load(const char* path);
    // A copy of page index (from 0) of the file, or nothing.
    void Load(const char* path, int index);
    int Save(const char* path) const;
    int Save(const std::string& path) const { return Save(path.c_str()); }
    bool SaveArea(const char* path, const CRect& rect) const;

private:
    IMGSTRUCT* m_pImg = nullptr;
};

} // namespace nv
