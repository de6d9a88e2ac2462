/*
 * Reads and writes BMP page files and turns bitmaps in memory into image records, with CImage as
 * the owner of one record. Loading goes from the file into m_Data, through CheckBmpData, which
 * works out where palette and pixels lie, and on to a conversion that relies on those offsets
 * without checking them again. They hold only while m_bChecked is set, and FreeBuffer clears it
 * along with the data. The manager also keeps the status and the reason for refusing its last
 * file. Records are plain pointers, so who frees one matters on success and on failure alike.
 */
#include "Source/ImageEditor/BmpMgr.h"

#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace nv {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint16_t kBmpMagic = 0x4D42; // "BM"

// The caller must have checked that the bytes are there. The bytes 42 4D read as two give 0x4D42.
uint32_t LittleEndian(const std::vector<unsigned char>& data, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | data[at + static_cast<size_t>(i)];
    return value;
}

int Brightness(const unsigned char* entry) {
    return entry[0] + entry[1] + entry[2];
}

// A new record from a device-independent bitmap: the header, the palette (null when there is none) and at least
// rowSize x height bytes of pixels. Inverted when palette entry 0 is darker than entry 1.
IMGSTRUCT* CheckedDibToImg(const BITMAPINFOHEADER& header, const unsigned char* palette, const unsigned char* pixels,
                           uint64_t pixelBytes) {
    const int type = TypeOfBitCount(header.biBitCount);
    if (type < 0)
        return nullptr;
    IMGSTRUCT* img = CreateImg();
    // The size is compared only once the record exists, since the record decides how much is
    // copied below. A source with fewer bytes would be read past its end.
    if (!img || AllocImgstruct(img, header.biHeight, header.biWidth, type) != 0 ||
        static_cast<uint64_t>(GetImgBitmapSize(img)) > pixelBytes) {
        FreeImg(img);
        return nullptr;
    }
    GetImgBitmapInfo(img)->biXPelsPerMeter = header.biXPelsPerMeter;
    GetImgBitmapInfo(img)->biYPelsPerMeter = header.biYPelsPerMeter;
    std::memcpy(GetImgBitmap(img), pixels, static_cast<size_t>(GetImgBitmapSize(img)));
    // Reads 8 bytes of palette, so a shorter one must not be passed. With entry 0 black and entry
    // 1 white, 0 < 765 and the pixels are inverted; the opposite order is kept.
    if (palette && Brightness(palette) < Brightness(palette + 4))
        Invert(img);
    return img;
}

// The grey of each palette index: the mean of the entry's blue, green and red, as colour pages are made grey. An
// index past the entries the file holds is black.
std::array<unsigned char, 256> BmpPaletteGreys(const unsigned char* palette, uint32_t entries) {
    std::array<unsigned char, 256> greys{};
    for (uint32_t i = 0; i < entries && i < greys.size(); ++i)
        greys[i] = static_cast<unsigned char>((palette[4 * i] + palette[4 * i + 1] + palette[4 * i + 2]) / 3);
    return greys;
}

// Index x of a row of 4 or 8 bits a pixel (4-bit pixels high nibble first).
unsigned BmpRowIndex(const unsigned char* row, int64_t x, int bitCount) {
    if (bitCount == 8)
        return row[x];
    return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

// The rows of indices, stored bottom-up as the image's, as the greys of their palette entries.
void UnpackBmpIndexRows(const unsigned char* pixels, int bitCount, const std::array<unsigned char, 256>& greys,
                        IMGSTRUCT* img) {
    const int64_t width = GetWidth(img);
    // File rows are padded to 32 bits at the file's depth, while the image has one byte a pixel,
    // so the two advance by different steps. Five 4-bit pixels take 20 bits, hence 4 bytes.
    const int64_t rowBytes = (width * bitCount + 31) / 32 * 4;
    for (int64_t y = 0; y < GetHeight(img); ++y) {
        const unsigned char* from = pixels + y * rowBytes;
        unsigned char* to = img->bits + y * img->rowSize;
        for (int64_t x = 0; x < width; ++x)
            to[x] = greys[BmpRowIndex(from, x, bitCount)];
    }
}

// Runs of 8-bit (RLE8) or 4-bit (RLE4) indices as greys into the image, whose stored rows run bottom-up as the
// file's. The runs' counts and moves come from the file: pixels past a row's end and rows past the last are
// dropped, and data that ends early, or an absolute run longer than what is left, ends the bitmap there. What no
// run reaches keeps the grey of index 0, as the file's writer meant for skipped pixels.
void DecodeBmpRuns(const unsigned char* data, size_t size, int bitCount, const std::array<unsigned char, 256>& greys,
                   IMGSTRUCT* img) {
    const int64_t width = GetWidth(img);
    const int64_t height = GetHeight(img);
    std::memset(img->bits, greys[0], static_cast<size_t>(GetImgBitmapSize(img)));
    int64_t x = 0;
    int64_t y = 0; // stored row, from the bottom
    const auto put = [&](unsigned index) {
        if (x < width && y < height)
            img->bits[y * img->rowSize + x] = greys[index];
        ++x;
    };
    size_t at = 0;
    // At least one two-byte code must remain. A move can carry y past the last row, and that ends
    // the decoding.
    while (at + 2 <= size && y < height) {
        const unsigned count = data[at];
        const unsigned value = data[at + 1];
        at += 2;
        // For RLE4 the high nibble comes first: count 5 with value 0x1A gives 1, 10, 1, 10, 1.
        // Stopping at the row's end loses nothing, as further pixels would be dropped too.
        if (count > 0) {
            // One index (RLE8) or two alternating ones (RLE4), count times.
            for (unsigned i = 0; i < count && x < width; ++i)
                put(bitCount == 8 ? value : i % 2 == 0 ? value >> 4 : value & 0x0F);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // move right and up
            if (size - at < 2)
                return;
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else { // `value` indices as they stand, padded to a 16-bit word
            // Five RLE4 indices take 3 bytes and one of padding, so the position advances by 4;
            // three RLE8 indices also take 3 and 1.
            const size_t bytes = bitCount == 8 ? value : (value + 1) / 2;
            if (bytes > size - at)
                return;
            for (unsigned i = 0; i < value && x < width; ++i)
                put(BmpRowIndex(data + at, i, bitCount));
            // The padding byte may be absent at the end of the data, which puts the position one
            // past size; the loop test then ends the decoding.
            at += bytes + bytes % 2;
        }
    }
}

void AppendLittleEndian(std::vector<unsigned char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

} // namespace

// The offsets kept by CheckBmpData point into m_Data, so the checked mark goes with the data.
// Clearing alone would keep the memory.
void CBmpMgr::FreeBuffer() {
    m_Data.clear();
    m_Data.shrink_to_fit();
    m_bChecked = false;
}

int CBmpMgr::LoadBitmapA(const char* path) {
    FreeBuffer();
    m_nRefusal = BmpRefusal::None;
    if (!IsImgFileReadable(path))
        return 0;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Set as soon as the file is open, whatever it turns out to hold, because LoadImgStruct gives
    // its caller a status only then.
    m_bFileRead = true;
    // Only a file that starts as a BMP file is read whole: other page files go on to the TIFF reader.
    if (file.peek(2) != QByteArrayLiteral("BM"))
        return 0;
    // The peek did not move the position, so this reads from the first byte.
    if (!LoadBmpFileData(file))
        return 0;
    return CheckBmpData();
}

int CBmpMgr::LoadBmpFileData(QFile& file) {
    FreeBuffer();
    const QByteArray bytes = file.isOpen() ? file.readAll() : QByteArray();
    // A read that fails midway or did not start at the beginning gives fewer bytes than the file's
    // size.
    if (!file.isOpen() || bytes.size() != file.size())
        return 0;
    m_Data.assign(bytes.begin(), bytes.end());
    return 1;
}

// The tests go from the file header inward, so that each read is covered by an earlier one. The
// offsets and m_bChecked are set only after all have passed, so a refused file cannot be
// converted.
int CBmpMgr::CheckBmpData() {
    m_bChecked = false;
    m_nRefusal = BmpRefusal::None;
    const size_t size = m_Data.size();
    if (size >= 2 && LittleEndian(m_Data, 0, 2) != kBmpMagic)
        return 0;
    // From here on the data is taken as a BMP file, and a return that names no better reason
    // reports damage. Data of fewer than two bytes ends up here as well.
    m_nRefusal = BmpRefusal::Damaged;
    // Twenty bytes cover the reads at offsets 2 and 10. A declared length above the real one means
    // that the file was cut short; a smaller one is accepted.
    if (size < 20 || LittleEndian(m_Data, 2, 4) > size)
        return 0;
    const uint32_t offBits = LittleEndian(m_Data, 10, 4);
    if (size < kFileHeaderBytes + sizeof(BITMAPINFOHEADER))
        return 0;
    std::memcpy(&m_InfoHeader, m_Data.data() + kFileHeaderBytes, sizeof(BITMAPINFOHEADER));
    // Added in 64 bits so that a huge biSize cannot wrap to a small offset. Longer headers are
    // accepted, and the order of header, palette and pixels keeps the subtractions below from
    // going negative.
    const uint64_t paletteStart = uint64_t{kFileHeaderBytes} + m_InfoHeader.biSize;
    if (m_InfoHeader.biSize < sizeof(BITMAPINFOHEADER) || paletteStart > offBits || offBits >= size)
        return 0;
    const int bitCount = m_InfoHeader.biBitCount;
    const bool runs = (m_InfoHeader.biCompression == kCompressionRle8 && bitCount == 8) ||
                      (m_InfoHeader.biCompression == kCompressionRle4 && bitCount == 4);
    if (m_InfoHeader.biCompression != 0) {
        // Set for the run-length forms that are decoded too, so this status does not mean that
        // loading failed.
        m_nStatus = kStatusCompressedBmp;
        if (!runs) {
            m_nRefusal = BmpRefusal::Compression;
            return 0;
        }
    }
    if (m_InfoHeader.biHeight < 0) {
        m_nRefusal = BmpRefusal::TopDown;
        return 0;
    }
    if (TypeOfBitCount(bitCount) < 0) {
        m_nRefusal = BmpRefusal::BitCount;
        return 0;
    }
    if (m_InfoHeader.biWidth <= 0 || m_InfoHeader.biHeight == 0)
        return 0;
    // The rows the header declares must all be in the file, before any memory is asked for them: a header of a
    // few bytes may declare half a gigabyte of pixels. Runs are decoded within the rows declared instead, whatever
    // their length.
    // A row is below 2^46 bytes and the pixels below 2^32, so one row within them times the height stays in range.
    const int64_t rowBytes = (int64_t{m_InfoHeader.biWidth} * bitCount + 31) / 32 * 4;
    const auto pixelBytes = static_cast<int64_t>(size - offBits);
    if (!runs && (rowBytes > pixelBytes || rowBytes * m_InfoHeader.biHeight > pixelBytes))
        return 0;
    m_nPaletteOffset = static_cast<uint32_t>(paletteStart);
    // Whatever lies between header and pixels counts as palette. With a 40-byte header and pixels
    // at 1078 that is 1024 bytes, or 256 entries.
    m_nPaletteSize = offBits - m_nPaletteOffset;
    m_nBitsOffset = offBits;
    m_nBitsSize = static_cast<uint32_t>(size - offBits);
    m_bChecked = true;
    m_nRefusal = BmpRefusal::None;
    return 1;
}

// Depths 4 and 8 become grey through their palette; other depths are copied and, above 1 bit,
// inverted. Gives null without a successful check, because the offsets would not match the data.
IMGSTRUCT* CBmpMgr::ConvertToImgStruct() const {
    if (!m_bChecked)
        return nullptr;
    const int bitCount = m_InfoHeader.biBitCount;
    if (bitCount == 4 || bitCount == 8)
        return ConvertIndexedToGray();
    const unsigned char* palette = m_nPaletteSize >= 8 ? m_Data.data() + m_nPaletteOffset : nullptr;
    IMGSTRUCT* img = CheckedDibToImg(m_InfoHeader, palette, m_Data.data() + m_nBitsOffset, m_nBitsSize);
    if (img && bitCount > 1)
        Invert(img);
    return img;
}

IMGSTRUCT* CBmpMgr::ConvertIndexedToGray() const {
    const int bitCount = m_InfoHeader.biBitCount;
    // The entries the file holds, no more than its depth can index nor than its header says it uses.
    uint32_t entries = std::min<uint32_t>(m_nPaletteSize / 4, 1u << bitCount);
    // An 8-bit file with room for 256 entries and biClrUsed 16 gives 16, and indices from 16 up
    // then become black.
    if (m_InfoHeader.biClrUsed != 0)
        entries = std::min(entries, m_InfoHeader.biClrUsed);
    const std::array<unsigned char, 256> greys = BmpPaletteGreys(m_Data.data() + m_nPaletteOffset, entries);
    IMGSTRUCT* img = CreateImg();
    if (!img || AllocImgstruct(img, m_InfoHeader.biHeight, m_InfoHeader.biWidth, GRAY) != 0) {
        FreeImg(img);
        return nullptr;
    }
    GetImgBitmapInfo(img)->biXPelsPerMeter = m_InfoHeader.biXPelsPerMeter;
    GetImgBitmapInfo(img)->biYPelsPerMeter = m_InfoHeader.biYPelsPerMeter;
    const unsigned char* pixels = m_Data.data() + m_nBitsOffset;
    if (m_InfoHeader.biCompression == 0)
        UnpackBmpIndexRows(pixels, bitCount, greys, img);
    else
        DecodeBmpRuns(pixels, m_nBitsSize, bitCount, greys, img);
    return img;
}

// Takes over img, so the caller must go on with the returned pointer alone. A binary image comes
// back unchanged, a grey one is replaced by its thresholded copy, and any other type is freed and
// gives null.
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

// The status starts as plain BMP and CheckBmpData may change it. It is passed on even when the
// load fails, as long as the file could be opened; otherwise the caller's value is left alone.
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

int CBmpMgr::LoadBitmapFromResource(const char*, const char*) {
    return 0;
}

// Returns header and palette in one block, without pixels, which the caller frees with delete[].
// biSize is reset because the extra bytes of a longer header are left out and the palette follows
// directly.
unsigned char* CBmpMgr::CreateBitmapInfo() const {
    if (!m_bChecked)
        return nullptr;
    auto* info = new unsigned char[sizeof(BITMAPINFOHEADER) + m_nPaletteSize];
    std::memcpy(info, &m_InfoHeader, sizeof(BITMAPINFOHEADER));
    reinterpret_cast<BITMAPINFOHEADER*>(info)->biSize = sizeof(BITMAPINFOHEADER);
    std::memcpy(info + sizeof(BITMAPINFOHEADER), m_Data.data() + m_nPaletteOffset, m_nPaletteSize);
    return info;
}

// Builds the whole file in memory before anything is written: 14 bytes of file header, 40 of
// bitmap header, the palette and the rows.
int CBmpMgr::CreateSaveData(const IMGSTRUCT* img) {
    m_SaveData.clear();
    if (!img || !img->dib || !img->bits)
        return 0;
    const BITMAPINFOHEADER* header = GetImgBitmapInfo(img);
    const int bitCount = header->biBitCount;
    const uint32_t paletteBytes = bitCount >= 1 && bitCount <= 8 ? 4u << bitCount : 0u;
    const uint64_t pixelBytes =
        (uint64_t(bitCount) * uint64_t(header->biWidth) + 31) / 32 * uint64_t(header->biHeight) * 4;
    // The image must hold as many bytes as its header calls for, and the total must fit the file's
    // 32-bit length field.
    if (pixelBytes > uint64_t(GetImgBitmapSize(img)) || 54 + paletteBytes + pixelBytes > 0xFFFFFFFFu)
        return 0;
    m_SaveData.reserve(static_cast<size_t>(54 + paletteBytes + pixelBytes));
    AppendLittleEndian(m_SaveData, kBmpMagic, 2);
    AppendLittleEndian(m_SaveData, static_cast<uint32_t>(54 + paletteBytes + pixelBytes), 4);
    AppendLittleEndian(m_SaveData, 0, 2);
    AppendLittleEndian(m_SaveData, 0, 2);
    AppendLittleEndian(m_SaveData, 54 + paletteBytes, 4);
    AppendLittleEndian(m_SaveData, header->biSize, 4);
    AppendLittleEndian(m_SaveData, static_cast<uint32_t>(header->biWidth), 4);
    AppendLittleEndian(m_SaveData, static_cast<uint32_t>(header->biHeight), 4);
    AppendLittleEndian(m_SaveData, header->biPlanes, 2);
    AppendLittleEndian(m_SaveData, header->biBitCount, 2);
    AppendLittleEndian(m_SaveData, header->biCompression, 4);
    AppendLittleEndian(m_SaveData, header->biSizeImage, 4);
    AppendLittleEndian(m_SaveData, static_cast<uint32_t>(header->biXPelsPerMeter), 4);
    AppendLittleEndian(m_SaveData, static_cast<uint32_t>(header->biYPelsPerMeter), 4);
    AppendLittleEndian(m_SaveData, header->biClrUsed, 4);
    AppendLittleEndian(m_SaveData, header->biClrImportant, 4);
    // The palette as the image holds it; an image whose header lists fewer entries is written with black ones.
    const auto* palette = reinterpret_cast<const unsigned char*>(GetImgPalette(img));
    // An 8-bit image with biClrUsed 16 holds 64 bytes of palette; the other 960 are written as
    // zeros, so that the pixels begin where the offset field says.
    const uint32_t held =
        std::min<uint32_t>(paletteBytes, 4u * (header->biClrUsed ? header->biClrUsed : paletteBytes / 4));
    m_SaveData.insert(m_SaveData.end(), palette, palette + held);
    m_SaveData.resize(m_SaveData.size() + (paletteBytes - held), 0);
    m_SaveData.insert(m_SaveData.end(), img->bits, img->bits + pixelBytes);
    return 1;
}

// Writes the first image of the set only.
int CBmpMgr::SaveSetOfImgStruct(const char* path, const tagSETOFIMGSTRUCT* set) {
    if (!path || !set || GetNbImages(set) < 1 || !CreateSaveData(GetImage(set, 0)))
        return 0;
    // Written beside the target and renamed over it: a short write leaves the old file as it was.
    QSaveFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    const auto bytes = static_cast<qint64>(m_SaveData.size());
    if (file.write(reinterpret_cast<const char*>(m_SaveData.data()), bytes) != bytes)
        return 0;
    return file.commit() ? 1 : 0;
}

// Finds out by loading the whole file. None also comes back for a file that is unreadable, is no
// BMP file or fails to convert, so it does not promise that the page can be loaded.
BmpRefusal BmpFileRefusal(const char* path) {
    CBmpMgr manager;
    IMGSTRUCT* img = manager.LoadImgStruct(path, nullptr, false);
    if (!img)
        return manager.GetRefusal();
    // Pixels of 16 bits are colour in a BMP file, of no grey the pages are made black and white from.
    const bool greyless = GetType(img) == GRAY16;
    FreeImg(img);
    return greyless ? BmpRefusal::BitCount : BmpRefusal::None;
}

tagSETOFIMGSTRUCT* LoadBmpImageBW(const char* path, unsigned short* status) {
    CBmpMgr manager;
    return manager.LoadSetOfImgStruct(path, status, true);
}

IMGSTRUCT* LoadBmpSingleImage(const char* path, unsigned short* status) {
    CBmpMgr manager;
    return manager.LoadImgStruct(path, status, false);
}

int SaveBmpImage(const char* path, const tagSETOFIMGSTRUCT* set) {
    CBmpMgr manager;
    return manager.SaveSetOfImgStruct(path, set) ? 0 : -2;
}

int SaveSetofimgstructBMPUNCOMPRESSED(const char* path, const tagSETOFIMGSTRUCT* set) {
    return SaveBmpImage(path, set);
}

// Passing the largest size turns the length check off: the caller must supply complete rows for
// the header's width and height, and two palette entries when palette is not null.
IMGSTRUCT* DibToImgC(const BITMAPINFOHEADER* header, const RGBQUAD* palette, const unsigned char* pixels) {
    if (!header || !pixels)
        return nullptr;
    return CheckedDibToImg(*header, reinterpret_cast<const unsigned char*>(palette), pixels, UINT64_MAX);
}

IMGSTRUCT* DibToImg(const BITMAPINFOHEADER* header, const RGBQUAD* palette, const unsigned char* pixels) {
    return DibToImgC(header, palette, pixels);
}

// Fills a record from a memory block that holds header, palette and pixels one after the other.
// The depth is kept, so indexed pixels stay indices here, unlike in the file loader. Returns 0, or
// -1 on failure.
int DIBToIMGSTRUCT(void* handle, IMGSTRUCT* img) {
    if (!handle || !img)
        return -1;
    const auto* block = static_cast<const unsigned char*>(NV_LocalLock(handle));
    const unsigned long long size = NV_LocalSize(handle);
    if (!block || size < sizeof(BITMAPINFOHEADER)) {
        NV_LocalUnlock(handle);
        return -1;
    }
    BITMAPINFOHEADER header;
    std::memcpy(&header, block, sizeof header);
    int type = -1;
    switch (header.biBitCount) {
    case 1:
        type = BINARY;
        break;
    case 4:
        type = INDEX4;
        break;
    case 8:
        type = INDEX8;
        break;
    case 24:
        type = COLOR24;
        break;
    case 32:
        // Kept as it stands: four bytes a pixel.
        type = COLOR32;
        break;
    default:
        break;
    }
    // Without biClrUsed a 1-bit bitmap has 2 entries, so its pixels start at 40 + 8 = 48; a 24-bit
    // one has none and starts at 40.
    const uint64_t entries = header.biBitCount > 8 ? 0
                             : header.biClrUsed    ? header.biClrUsed
                                                   : (1u << header.biBitCount);
    const uint64_t pixelsAt = sizeof(BITMAPINFOHEADER) + 4 * entries;
    if (type < 0 || pixelsAt > size || AllocImgstruct(img, header.biHeight, header.biWidth, type) != 0) {
        NV_LocalUnlock(handle);
        return -1;
    }
    // Only the allocated record tells how many bytes the rows take, so this test has to wait until
    // here and free them on failure.
    if (pixelsAt + static_cast<uint64_t>(GetImgBitmapSize(img)) > size) {
        FreeImgstruct(img);
        NV_LocalUnlock(handle);
        return -1;
    }
    // A metre has 39.37 inches, so this turns pixels per metre into pixels per inch, rounded:
    // 11811 gives 300.
    SetXres(img, static_cast<int>(header.biXPelsPerMeter / 39.37007874015748 + 0.5));
    SetYres(img, static_cast<int>(header.biYPelsPerMeter / 39.37007874015748 + 0.5));
    std::memcpy(GetImgBitmap(img), block + pixelsAt, static_cast<size_t>(GetImgBitmapSize(img)));
    const bool darkFirst =
        header.biBitCount != 8 && size >= sizeof(BITMAPINFOHEADER) + 8 &&
        Brightness(block + sizeof(BITMAPINFOHEADER)) < Brightness(block + sizeof(BITMAPINFOHEADER) + 4);
    NV_LocalUnlock(handle);
    if (darkFirst)
        Invert(img);
    return 0;
}

IMGSTRUCT* DIBToIMG(void* handle) {
    IMGSTRUCT* img = CreateImg();
    if (img && DIBToIMGSTRUCT(handle, img) != 0) {
        FreeImg(img);
        return nullptr;
    }
    return img;
}

// Once added, the pixel block belongs to the set, so the local record is freed only on failure.
int AddDIB(tagSETOFIMGSTRUCT* set, void* handle) {
    IMGSTRUCT img;
    if (DIBToIMGSTRUCT(handle, &img) != 0)
        return -1;
    const int result = AddImage(set, &img);
    if (result != 0)
        FreeImgstruct(&img);
    return result;
}

// ---- CImage

CImage& CImage::operator=(CImage&& other) noexcept {
    if (this != &other)
        Reset(other.Release());
    return *this;
}

// Counts on a 40-byte header and two palette entries, so the pixels are read from byte 48. With a
// null palette no inversion takes place.
CImage::CImage(tagBITMAPINFO* info) {
    if (info)
        m_pImg =
            DibToImgC(&info->bmiHeader, nullptr,
                      reinterpret_cast<const unsigned char*>(info) + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
}

CImage::CImage(int width, int height) : m_pImg(NewImgBW(height, width)) {}

CImage::~CImage() {
    FreeImg(m_pImg);
}

IMGSTRUCT* CImage::Release() {
    return std::exchange(m_pImg, nullptr);
}

// Takes over img. Being handed the record it already holds must change nothing, or the object
// would keep a freed pointer.
void CImage::Reset(IMGSTRUCT* img) {
    if (img != m_pImg)
        FreeImg(std::exchange(m_pImg, img));
}

void CImage::Swap(CImage& other) noexcept {
    std::swap(m_pImg, other.m_pImg);
}

unsigned char* CImage::GetBits() const {
    return m_pImg ? m_pImg->bits : nullptr;
}

int CImage::GetWidth() const {
    return m_pImg && m_pImg->dib ? nv::GetWidth(m_pImg) : 0;
}

int CImage::GetHeight() const {
    return m_pImg && m_pImg->dib ? nv::GetHeight(m_pImg) : 0;
}

int CImage::BitsPerPixel() const {
    return ImgBitCount(m_pImg);
}

int CImage::BytesPerLine() const {
    return m_pImg ? m_pImg->rowSize : 0;
}

void CImage::Erase(int colour) {
    if (m_pImg && m_pImg->dib)
        EraseRectWith(m_pImg, 0, 0, GetWidth(), GetHeight(), colour);
}

int CImage::GetAtXY(int x, int y) const {
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return 0;
    return ImgRowBit(GetImgLine(m_pImg, y), x);
}

void CImage::SetAtXY(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
        return;
    if (colour)
        SetImgRowBit(GetImgLine(m_pImg, y), x);
    else
        ClearImgRowBit(GetImgLine(m_pImg, y), x);
}

int64_t CImage::CountBlackPixels() const {
    int64_t count = 0;
    for (int y = 0; y < GetHeight(); ++y) {
        const unsigned char* row = GetImgLine(m_pImg, y);
        for (int x = 0; x < GetWidth(); ++x)
            count += ImgRowBit(row, x);
    }
    return count;
}

// Copies clear pixels as well as set ones. What reaches past the right or bottom edge is cut: 30
// columns placed at x = 90 in a width of 100 leave 10, and a start beyond the edge copies nothing.
void CImage::Blit(int x, int y, const CImage& source) {
    if (x < 0 || y < 0 || !m_pImg || !source.m_pImg)
        return;
    const int width = std::min(source.GetWidth(), GetWidth() - x);
    const int height = std::min(source.GetHeight(), GetHeight() - y);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            SetAtXY(x + c, y + r, source.GetAtXY(c, r));
}

unsigned char* CImage::GetRow(int y) const {
    return m_pImg ? GetImgLine(m_pImg, y) : nullptr;
}

// Negative because rows are stored bottom-up: the next row down the page lies rowSize bytes
// earlier in memory.
int CImage::GetRowOffset() const {
    return m_pImg ? -m_pImg->rowSize : 0;
}

// A rectangle of four zeros stands for the whole image. The result owns a record of its own.
CImage CImage::Copy(const CRect& rect) const {
    if (!m_pImg || !m_pImg->dib)
        return CImage();
    if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0)
        return CImage(ExtractImgArea(m_pImg, 0, 0, GetWidth(), GetHeight()));
    return CImage(ExtractImgArea(m_pImg, rect.left, rect.top, rect.Width(), rect.Height()));
}

void CImage::Load(const char* path) {
    Reset(LoadImg(path));
}

// Emptied first, so a bad path or index leaves no image. The page is copied because it belongs to
// the set, which is freed at the end.
void CImage::Load(const char* path, int index) {
    Reset();
    tagSETOFIMGSTRUCT* set = LoadSetofimgstruct(path);
    if (set && index >= 0 && index < GetNbImages(set)) {
        const IMGSTRUCT* page = GetImage(set, index);
        Reset(ExtractImgArea(page, 0, 0, nv::GetWidth(page), nv::GetHeight(page)));
    }
    FreeMultipleImg(set);
}

int CImage::Save(const char* path) const {
    return SaveImg(path, m_pImg, 262184);
}

bool CImage::SaveArea(const char* path, const CRect& rect) const {
    const CImage area = Copy(rect);
    if (!area.m_pImg)
        return false;
    area.Save(path);
    return true;
}

} // namespace nv
