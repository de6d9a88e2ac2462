#include "Source/ImageEditor/BmpMgr.h"

#include "Source/ImageEditor/ImgConvert.h"

#include <QFile>
#include <QString>

#include <cstring>

namespace nv {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint16_t kBmpMagic = 0x4D42; // "BM"

uint32_t LittleEndian(const std::vector<unsigned char>& data, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | data[at + static_cast<size_t>(i)];
    return value;
}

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

int Brightness(const unsigned char* entry) {
    return entry[0] + entry[1] + entry[2];
}

// A new record from a device-independent bitmap: the header, the palette (null when there is none) and at least
// rowSize x height bytes of pixels. Inverted when palette entry 0 is darker than entry 1.
IMGSTRUCT* DibToImgC(const BITMAPINFOHEADER& header, const unsigned char* palette, const unsigned char* pixels,
                     uint32_t pixelBytes) {
    const int type = TypeOfBitCount(header.biBitCount);
    if (type < 0)
        return nullptr;
    IMGSTRUCT* img = CreateImg();
    if (!img || AllocImgstruct(img, header.biHeight, header.biWidth, type) != 0 ||
        static_cast<uint32_t>(GetImgBitmapSize(img)) > pixelBytes) {
        FreeImg(img);
        return nullptr;
    }
    GetImgBitmapInfo(img)->biXPelsPerMeter = header.biXPelsPerMeter;
    GetImgBitmapInfo(img)->biYPelsPerMeter = header.biYPelsPerMeter;
    std::memcpy(GetImgBitmap(img), pixels, static_cast<size_t>(GetImgBitmapSize(img)));
    if (palette && Brightness(palette) < Brightness(palette + 4))
        Invert(img);
    return img;
}

} // namespace

void CBmpMgr::FreeBuffer() {
    m_Data.clear();
    m_Data.shrink_to_fit();
    m_bChecked = false;
}

int CBmpMgr::LoadBitmapA(const char* path) {
    FreeBuffer();
    if (!IsImgFileReadable(path))
        return 0;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    m_bFileRead = true;
    // Only a file that starts as a BMP file is read whole: other page files go on to the TIFF reader.
    if (file.peek(2) != QByteArrayLiteral("BM"))
        return 0;
    const QByteArray bytes = file.readAll();
    if (bytes.size() != file.size())
        return 0;
    m_Data.assign(bytes.begin(), bytes.end());
    return CheckBmpData();
}

int CBmpMgr::CheckBmpData() {
    m_bChecked = false;
    const size_t size = m_Data.size();
    if (size < 20 || LittleEndian(m_Data, 0, 2) != kBmpMagic || LittleEndian(m_Data, 2, 4) > size)
        return 0;
    const uint32_t offBits = LittleEndian(m_Data, 10, 4);
    if (size < kFileHeaderBytes + sizeof(BITMAPINFOHEADER))
        return 0;
    std::memcpy(&m_InfoHeader, m_Data.data() + kFileHeaderBytes, sizeof(BITMAPINFOHEADER));
    const uint64_t paletteStart = uint64_t{kFileHeaderBytes} + m_InfoHeader.biSize;
    if (m_InfoHeader.biSize < sizeof(BITMAPINFOHEADER) || paletteStart > offBits || offBits >= size)
        return 0;
    if (m_InfoHeader.biCompression != 0) {
        m_nStatus = kStatusCompressedBmp;
        return 0;
    }
    // The rows the header declares must all be in the file, before any memory is asked for them: a header of a
    // few bytes may declare half a gigabyte of pixels.
    // A row is below 2^46 bytes and the pixels below 2^32, so one row within them times the height stays in range.
    const int64_t rowBytes = (int64_t{m_InfoHeader.biWidth} * m_InfoHeader.biBitCount + 31) / 32 * 4;
    const auto pixelBytes = static_cast<int64_t>(size - offBits);
    if (m_InfoHeader.biWidth <= 0 || m_InfoHeader.biHeight <= 0 || rowBytes > pixelBytes ||
        rowBytes * m_InfoHeader.biHeight > pixelBytes)
        return 0;
    m_nPaletteOffset = static_cast<uint32_t>(paletteStart);
    m_nPaletteSize = offBits - m_nPaletteOffset;
    m_nBitsOffset = offBits;
    m_nBitsSize = static_cast<uint32_t>(size - offBits);
    m_bChecked = true;
    return 1;
}

IMGSTRUCT* CBmpMgr::ConvertToImgStruct() const {
    if (!m_bChecked)
        return nullptr;
    const unsigned char* palette = m_nPaletteSize >= 8 ? m_Data.data() + m_nPaletteOffset : nullptr;
    IMGSTRUCT* img = DibToImgC(m_InfoHeader, palette, m_Data.data() + m_nBitsOffset, m_nBitsSize);
    if (img && m_InfoHeader.biBitCount > 1)
        Invert(img);
    return img;
}

IMGSTRUCT* CBmpMgr::ConvertToBW(IMGSTRUCT* img) {
    const int type = GetType(img);
    if (type == BINARY)
        return img;
    IMGSTRUCT* bw = type == GRAY ? CreateImg() : nullptr;
    if (bw && GRAYToBINARY(bw, img, OptimalThreshold(img)) != 0) {
        FreeImg(bw);
        bw = nullptr;
    }
    FreeImg(img);
    return bw;
}

IMGSTRUCT* CBmpMgr::LoadImgStruct(const char* path, unsigned short* status, bool toBlackAndWhite) {
    m_nStatus = kStatusBmp;
    m_bFileRead = false;
    const int usable = LoadBitmapA(path);
    if (m_bFileRead && status)
        *status = m_nStatus;
    if (!usable)
        return nullptr;
    IMGSTRUCT* img = ConvertToImgStruct();
    return toBlackAndWhite && img ? ConvertToBW(img) : img;
}

tagSETOFIMGSTRUCT* CBmpMgr::LoadSetOfImgStruct(const char* path, unsigned short* status, bool toBlackAndWhite) {
    IMGSTRUCT* img = LoadImgStruct(path, status, toBlackAndWhite);
    if (!img)
        return nullptr;
    tagSETOFIMGSTRUCT* set = CreateMultipleImg();
    if (!set || AddImage(set, img) != 0) {
        FreeImg(img);
        FreeMultipleImg(set);
        return nullptr;
    }
    // The set's record took the pixel block; only the caller's record is released.
    FreeImg_NoOwner(img);
    return set;
}

tagSETOFIMGSTRUCT* LoadBmpImage(const char* path, unsigned short* status) {
    CBmpMgr manager;
    return manager.LoadSetOfImgStruct(path, status, false);
}

} // namespace nv
