/*
 * Builds bitmaps for drawing from resource files, ready pixmaps and raw one-bit or grey page
 * images, and converts them back to DIB rows. Two forms of an image can exist side by side:
 * m_pBits, an editable buffer of 32-bit pixels with the top row first, and m_pPixmap, the one that
 * is drawn. Most creators size the buffer with AllocateBits, fill it, and let FinishFromBits make
 * the pixmap; Mac_CreateBitmap and the enlarging path of Mac_CreateBWDisplayBitmap leave no
 * buffer. The Mac_GetDIBits readers and the grey/transparent switches work on the buffer and do
 * nothing without one, while GetSize, GetBitmap and Mac_ConvertToDIB work on the pixmap.
 */
#include "Source/Mac/MacMFC/GDI/CBitmap.h"

#include "Source/Mac/MacMFC/GDI/NVQtInMemoryPainter.h"
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"
#include "base/logging.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace nv {

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {
// One lookup shared by every CBitmap and read without a lock; while it is null no resource ID
// resolves to a path.
BitmapPathLookup g_bitmapPathLookup = nullptr;

// Allocation flag for Mac_ConvertToDIB, which gets a handle back and has to lock it before it can
// write.
constexpr int kLocalMoveable = 2;

// One premultiplied-ARGB pixel as it lies in memory on this little-endian machine: blue, green, red, alpha.
void PutPixel(unsigned char* p, unsigned grey, unsigned alpha) {
    p[0] = p[1] = p[2] = static_cast<unsigned char>(grey);
    p[3] = static_cast<unsigned char>(alpha);
}

// Black ink whose strength lies in the alpha alone. Premultiplied colour may not exceed its alpha,
// and zero satisfies that at any alpha.
void PutInk(unsigned char* p, unsigned alpha) {
    p[0] = p[1] = p[2] = 0;
    p[3] = static_cast<unsigned char>(alpha);
}

// Row lengths of stored page images.
size_t BWRowBytes(int nWidth) {
    // Rows of one-bit images are padded to 32 bits: 32 pixels take 4 bytes, 33 take 8.
    return (static_cast<size_t>(nWidth) + 31) / 32 * 4;
}
// One byte per pixel, padded to a multiple of 4: a width of 5 gives rows of 8 bytes.
size_t GrayRowBytes(int nWidth) {
    return (static_cast<size_t>(nWidth) + 3) / 4 * 4;
}

// The leftmost pixel is the high bit of its byte: x = 10 tests mask 0x20 of byte 1.
bool BitSet(const unsigned char* pRow, int x) {
    return (pRow[x / 8] & (0x80u >> (x % 8))) != 0;
}

// The set bits of a one-bit row from column first to last (inclusive), counted a byte at a time: a page scaled down
// to a thumbnail reads every bit of every row.
long long SetBitsBetween(const unsigned char* pRow, int first, int last) {
    if (first > last)
        return 0;
    const int firstByte = first / 8;
    const int lastByte = last / 8;
    // The masks keep the wanted columns of the two end bytes. For columns 3 to 12, head is 0x1F
    // (columns 3 to 7 of byte 0) and tail is 0xF8 (columns 8 to 12 of byte 1). When both ends fall
    // in one byte, both masks apply to it.
    const unsigned head = 0xFFu >> (first % 8);
    const unsigned tail = (0xFF00u >> (last % 8 + 1)) & 0xFFu;
    if (firstByte == lastByte)
        return std::popcount(static_cast<unsigned>(pRow[firstByte]) & head & tail);
    long long count = std::popcount(static_cast<unsigned>(pRow[firstByte]) & head) +
                      std::popcount(static_cast<unsigned>(pRow[lastByte]) & tail);
    int b = firstByte + 1;
    // Eight whole bytes at a time, all of them before lastByte, whose bits are already counted
    // through the tail mask. The memcpy allows any alignment of the row, and byte order doesn't
    // matter to a bit count.
    for (; b + 8 <= lastByte; b += 8) {
        uint64_t word;
        std::memcpy(&word, pRow + b, sizeof word);
        count += std::popcount(word);
    }
    for (; b < lastByte; ++b)
        count += std::popcount(static_cast<unsigned>(pRow[b]));
    return count;
}

// The source columns (or rows) that output index i of n averages over: first and last, inclusive. Empty when
// first > last.
std::pair<int, int> Box(int i, int nDest, int nSrc, int nGrow) {
    // The box starts half of nGrow before the scaled position and ends nGrow after its start, so
    // unclipped it spans nGrow + 1 entries. With 100 columns reduced to 25 and nGrow 4, output 1
    // covers 2 to 6, sharing column 6 with output 2; output 0 would start at -2 and is clipped to
    // 0 to 2. The product is taken in 64 bits because index times size can exceed an int.
    const long long start = static_cast<long long>(i) * nSrc / nDest - nGrow / 2;
    const long long first = std::max(0LL, start);
    const long long last = std::min(start + nGrow, static_cast<long long>(nSrc) - 1);
    return {static_cast<int>(first), static_cast<int>(last)};
}
} // namespace

// Hands back the lookup that was installed before, so a caller can replace it for a while and then
// restore it.
BitmapPathLookup SetBitmapPathLookup(BitmapPathLookup lookup) {
    return std::exchange(g_bitmapPathLookup, lookup);
}

// Types other than bitmap and cursor give null without the lookup being asked.
const char* LookupBitmapPath(unsigned nID, CBitmap::Type type) {
    if (!g_bitmapPathLookup || (type != CBitmap::TypeBitmap && type != CBitmap::TypeCursor))
        return nullptr;
    return g_bitmapPathLookup(nID, type);
}

// The result of the load is dropped here; after a failure GetSize reports 0 by 0.
CBitmap::CBitmap(unsigned nID, Type type) {
    LoadBitmapA(nID, type);
}

CBitmap::~CBitmap() {
    delete[] m_pBits;
    delete m_pPixmap;
}

// An unknown ID leaves the present pixmap in place. A path that Qt can't load does replace it,
// with a null pixmap, and returns false before Attach.
bool CBitmap::LoadBitmapA(unsigned nID, Type type) {
    const char* lpszPath = LookupBitmapPath(nID, type);
    if (!lpszPath) {
        LOG(WARNING) << "Bitmap resource " << nID << " doesn't exist";
        return false;
    }
    auto* pPixmap = new QPixmap(QString::fromUtf8(lpszPath));
    delete m_pPixmap;
    m_pPixmap = pPixmap;
    if (m_pPixmap->isNull()) {
        LOG(WARNING) << "Bitmap " << lpszPath << " was not loaded.";
        return false;
    }
    Attach(this);
    return true;
}

CSize CBitmap::GetSize() const {
    if (!m_pPixmap)
        return CSize(0, 0);
    return CSize(m_pPixmap->width(), m_pPixmap->height());
}

// Takes ownership of the pixmap, which is deleted later by this object. Passing the pixmap already
// held is allowed, hence the comparison before the delete; null leaves the bitmap empty. The
// buffer is dropped because it described the former image, and a later Mac_UpdateBitmap would
// otherwise bring that image back.
void CBitmap::Mac_CreateBitmap(QPixmap* pPixmap) {
    if (pPixmap != m_pPixmap)
        delete m_pPixmap;
    m_pPixmap = pPixmap;
    delete[] m_pBits;
    m_pBits = nullptr;
    m_nBitsWidth = m_nBitsHeight = 0;
    m_bTransparent = false;
}

// Replaces the buffer with an uninitialised one that the caller must fill completely. The old
// buffer goes first, so after a failure there is none and both sizes are 0, though the pixmap
// remains.
unsigned char* CBitmap::AllocateBits(int nWidth, int nHeight) {
    delete[] m_pBits;
    m_pBits = nullptr;
    m_nBitsWidth = m_nBitsHeight = 0;
    // The width limit keeps the row length 4 * nWidth, computed as an int in FinishFromBits, from
    // overflowing.
    if (nWidth <= 0 || nHeight <= 0 || nWidth > std::numeric_limits<int>::max() / 4)
        return nullptr;
    const size_t size = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4;
    m_pBits = new (std::nothrow) unsigned char[size];
    if (m_pBits) {
        m_nBitsWidth = nWidth;
        m_nBitsHeight = nHeight;
    }
    return m_pBits;
}

// Makes the pixmap from the filled buffer, which stays allocated for later edits and reads. The
// QImage only wraps m_pBits without copying it, so the sizes must be those given to AllocateBits.
void CBitmap::FinishFromBits(int nWidth, int nHeight, bool bTransparent) {
    const QImage image(m_pBits, nWidth, nHeight, 4 * nWidth, QImage::Format_ARGB32_Premultiplied);
    auto* pPixmap = new QPixmap(QPixmap::fromImage(image));
    delete m_pPixmap;
    m_pPixmap = pPixmap;
    m_bTransparent = bTransparent;
    Attach(this);
}

// Unlike the scaling overload, this one takes rows from the top down and without padding: a width
// of 5 means exactly 5 source bytes per row.
bool CBitmap::Mac_CreateGrayBitmap(int nWidth, int nHeight, const unsigned char* pBits) {
    if (!pBits || !AllocateBits(nWidth, nHeight))
        return false;
    const size_t count = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight);
    for (size_t i = 0; i < count; ++i)
        PutPixel(m_pBits + 4 * i, pBits[i], 255);
    FinishFromBits(nWidth, nHeight, false);
    return true;
}

bool CBitmap::Mac_CreateBWBitmapNoScale(int nWidth, int nHeight, const unsigned char* pBits, bool bTransparent,
                                        bool bInvert) {
    if (!pBits || !AllocateBits(nWidth, nHeight))
        return false;
    const size_t rowBytes = BWRowBytes(nWidth);
    for (int y = 0; y < nHeight; ++y) {
        // Page images are stored bottom row first and the buffer top row first, so output row 0
        // reads source row nHeight - 1.
        const unsigned char* pRow = pBits + static_cast<size_t>(nHeight - 1 - y) * rowBytes;
        unsigned char* pOut = m_pBits + static_cast<size_t>(y) * nWidth * 4;
        for (int x = 0; x < nWidth; ++x, pOut += 4) {
            // A set bit is ink unless bInvert swaps the meaning. Ink is solid black in both modes;
            // paper is either fully clear or opaque white.
            const bool bInk = BitSet(pRow, x) != bInvert;
            if (bInk)
                PutPixel(pOut, 0, 255);
            else if (bTransparent)
                PutInk(pOut, 0);
            else
                PutPixel(pOut, 255, 255);
        }
    }
    FinishFromBits(nWidth, nHeight, bTransparent);
    return true;
}

bool CBitmap::Mac_CreateBWBitmap(int nDestWidth, int nDestHeight, int nSrcWidth, int nSrcHeight,
                                 const unsigned char* pBits, bool bTransparent, bool bInvert) {
    // Zero sizes would divide by zero below; page images come from files and scanners.
    if (!pBits || nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return false;
    if (nDestWidth == nSrcWidth && nDestHeight == nSrcHeight)
        return Mac_CreateBWBitmapNoScale(nDestWidth, nDestHeight, pBits, bTransparent, false);
    if (!AllocateBits(nDestWidth, nDestHeight))
        return false;
    // Source pixels per output pixel, rounded to the nearest whole number: 1000 columns into 300
    // give (1000 + 150) / 300 = 3. Enlarging more than twofold gives 0, and Box then picks a
    // single source column or row.
    const int gx = static_cast<int>((static_cast<long long>(nSrcWidth) + nDestWidth / 2) / nDestWidth);
    const int gy = static_cast<int>((static_cast<long long>(nDestHeight) / 2 + nSrcHeight) / nDestHeight);
    const size_t rowBytes = BWRowBytes(nSrcWidth);
    for (int y = 0; y < nDestHeight; ++y) {
        const auto [rowFirst, rowLast] = Box(y, nDestHeight, nSrcHeight, gy);
        unsigned char* pOut = m_pBits + static_cast<size_t>(y) * nDestWidth * 4;
        for (int x = 0; x < nDestWidth; ++x, pOut += 4) {
            const auto [colFirst, colLast] = Box(x, nDestWidth, nSrcWidth, gx);
            // z counts paper pixels in the box and o counts ink, so their shares become a grey
            // level or an ink strength. With 3 ink pixels out of 12, Z is 9 * 255 / 12 = 191 and O
            // is 3 * 255 / 12 = 63.
            long long z = 0;
            long long o = 0;
            const long long columns = colLast >= colFirst ? colLast - colFirst + 1 : 0;
            for (int r = rowFirst; r <= rowLast; ++r) {
                const unsigned char* pRow = pBits + static_cast<size_t>(nSrcHeight - 1 - r) * rowBytes;
                const long long ink = SetBitsBetween(pRow, colFirst, colLast);
                o += ink;
                z += columns - ink;
            }
            const long long n = z + o;
            // An empty box reads as paper.
            const unsigned Z = n > 0 ? static_cast<unsigned>(z * 255 / n) : 255;
            const unsigned O = n > 0 ? static_cast<unsigned>(o * 255 / n) : 0;
            if (bTransparent)
                PutInk(pOut, bInvert ? Z : O);
            else
                PutPixel(pOut, bInvert ? O : Z, 255);
        }
    }
    FinishFromBits(nDestWidth, nDestHeight, bTransparent);
    return true;
}

// Reducing needs averaging to keep thin strokes visible and goes to Mac_CreateBWBitmap. Otherwise
// each pixel is a plain repeat of a source pixel, so one bit per pixel is enough and no 32-bit
// buffer is made.
bool CBitmap::Mac_CreateBWDisplayBitmap(int nDestWidth, int nDestHeight, int nSrcWidth, int nSrcHeight,
                                        const unsigned char* pBits) {
    if (!pBits || nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return false;
    if (nDestWidth < nSrcWidth || nDestHeight < nSrcHeight)
        return Mac_CreateBWBitmap(nDestWidth, nDestHeight, nSrcWidth, nSrcHeight, pBits, true, false);
    QImage image(nDestWidth, nDestHeight, QImage::Format_MonoLSB);
    if (image.isNull())
        return false;
    // Bit 1 is ink, drawn in the pen's colour; bit 0 stays clear.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // The source column for each output column is worked out once for all rows. Three columns
    // spread over seven give 0, 0, 0, 1, 1, 2, 2.
    std::vector<int> columns(static_cast<size_t>(nDestWidth));
    for (int x = 0; x < nDestWidth; ++x)
        columns[static_cast<size_t>(x)] = static_cast<int>(static_cast<long long>(x) * nSrcWidth / nDestWidth);
    const size_t srcRowBytes = BWRowBytes(nSrcWidth);
    const size_t destRowBytes = static_cast<size_t>(image.bytesPerLine());
    // No source row is -1, so row 0 is always built and the copy below never reaches for a row
    // before the first.
    int lastSource = -1;
    for (int y = 0; y < nDestHeight; ++y) {
        unsigned char* pOut = image.scanLine(y);
        const int source = static_cast<int>(static_cast<long long>(y) * nSrcHeight / nDestHeight);
        // An enlarged page repeats each source row: the row made last is copied.
        if (source == lastSource) {
            std::memcpy(pOut, image.constScanLine(y - 1), destRowBytes);
            continue;
        }
        lastSource = source;
        // A new QImage has undefined contents, and the loop below only sets bits, so the row must
        // be cleared first.
        std::memset(pOut, 0, destRowBytes);
        const unsigned char* pRow = pBits + static_cast<size_t>(nSrcHeight - 1 - source) * srcRowBytes;
        // The bit order changes on the way: the source keeps its leftmost pixel in the high bit,
        // Format_MonoLSB in the low bit.
        for (int x = 0; x < nDestWidth; ++x)
            if (BitSet(pRow, columns[static_cast<size_t>(x)]))
                pOut[x >> 3] |= static_cast<unsigned char>(1u << (x & 7));
    }
    auto* pPixmap = new QBitmap(QBitmap::fromImage(std::move(image)));
    delete m_pPixmap;
    m_pPixmap = pPixmap;
    // The old buffer no longer matches the picture. Without it, Mac_UpdateBitmap, the
    // grey/transparent switches and the Mac_GetDIBits readers have no effect on this bitmap.
    delete[] m_pBits;
    m_pBits = nullptr;
    m_nBitsWidth = m_nBitsHeight = 0;
    m_bTransparent = true;
    Attach(this);
    return true;
}

// Averages the grey bytes of each box; the source rows are stored bottom first and padded to 4
// bytes. In transparent mode the darkness becomes alpha: an average of 191 gives black ink at
// alpha 64.
bool CBitmap::Mac_CreateGrayBitmap(int nDestWidth, int nDestHeight, int nSrcWidth, int nSrcHeight,
                                   const unsigned char* pBits, bool bTransparent) {
    if (!pBits || nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return false;
    if (!AllocateBits(nDestWidth, nDestHeight))
        return false;
    const int gx = static_cast<int>((static_cast<long long>(nSrcWidth) + nDestWidth / 2) / nDestWidth);
    const int gy = static_cast<int>((static_cast<long long>(nDestHeight) / 2 + nSrcHeight) / nDestHeight);
    const size_t rowBytes = GrayRowBytes(nSrcWidth);
    for (int y = 0; y < nDestHeight; ++y) {
        const auto [rowFirst, rowLast] = Box(y, nDestHeight, nSrcHeight, gy);
        unsigned char* pOut = m_pBits + static_cast<size_t>(y) * nDestWidth * 4;
        for (int x = 0; x < nDestWidth; ++x, pOut += 4) {
            const auto [colFirst, colLast] = Box(x, nDestWidth, nSrcWidth, gx);
            double sum = 0;
            long long n = 0;
            for (int r = rowFirst; r <= rowLast; ++r) {
                const unsigned char* pRow = pBits + static_cast<size_t>(nSrcHeight - 1 - r) * rowBytes;
                for (int c = colFirst; c <= colLast; ++c, ++n)
                    sum += pRow[c];
            }
            const unsigned A = n > 0 ? static_cast<unsigned>(sum / static_cast<double>(n)) : 255;
            if (bTransparent)
                PutInk(pOut, 255 - A);
            else
                PutPixel(pOut, A, 255);
        }
    }
    FinishFromBits(nDestWidth, nDestHeight, bTransparent);
    return true;
}

// Needed after any change to m_pBits, since the pixmap doesn't follow the buffer by itself.
void CBitmap::Mac_UpdateBitmap() {
    if (!m_pBits)
        return;
    FinishFromBits(m_nBitsWidth, m_nBitsHeight, m_bTransparent);
}

// Turns grey into black ink of matching strength: white (255) becomes clear and grey 200 gets
// alpha 55. The level is read from the blue byte alone, so the pixels are expected to be grey. The
// m_bTransparent check matters, because a second pass would read the zeroed colour and make every
// pixel solid black.
void CBitmap::Mac_MakeGrayTransparent() {
    if (!m_pBits || m_bTransparent)
        return;
    m_bTransparent = true;
    const size_t count = static_cast<size_t>(m_nBitsWidth) * static_cast<size_t>(m_nBitsHeight);
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = m_pBits + 4 * i;
        PutInk(p, 255u - p[0]);
    }
    Mac_UpdateBitmap();
}

// The exact inverse of Mac_MakeGrayTransparent: alpha 55 gives back grey 200. The flag is changed
// before Mac_UpdateBitmap, which passes it on to FinishFromBits.
void CBitmap::Mac_MakeGrayOpaque() {
    if (!m_pBits || !m_bTransparent)
        return;
    m_bTransparent = false;
    const size_t count = static_cast<size_t>(m_nBitsWidth) * static_cast<size_t>(m_nBitsHeight);
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = m_pBits + 4 * i;
        PutPixel(p, 255u - p[3], 255);
    }
    Mac_UpdateBitmap();
}

bool CBitmap::DIBSize(const BITMAPINFO* pInfo, int& nWidth, int& nHeight) const {
    if (!m_pBits || !pInfo)
        return false;
    // The caller's record may ask for more than the buffer holds: the rows are cut to the buffer.
    nWidth = std::min(pInfo->bmiHeader.biWidth, m_nBitsWidth);
    // Zero or negative sizes in the record end in false. A height below the buffer's keeps the top
    // rows.
    nHeight = std::min(pInfo->bmiHeader.biHeight, m_nBitsHeight);
    return nWidth > 0 && nHeight > 0;
}

// Serves depths 24 and 1 only; any other depth, 8 included, returns false with pOut untouched. The
// colour bytes alone are read, so a bitmap in the transparent state comes out black until
// Mac_MakeGrayOpaque has turned its alpha back into grey.
bool CBitmap::Mac_GetDIBits(BITMAPINFO* pInfo, unsigned char* pOut) const {
    if (!m_pBits || !pInfo)
        return false;
    if (pInfo->bmiHeader.biBitCount == 24)
        return Mac_GetDIBits24(pInfo, pOut);
    if (pInfo->bmiHeader.biBitCount == 1)
        return Mac_GetDIBits1(pInfo, pOut);
    return false;
}

bool CBitmap::Mac_GetDIBits24(BITMAPINFO* pInfo, unsigned char* pOut) const {
    int w = 0;
    int h = 0;
    if (!pOut || !DIBSize(pInfo, w, h))
        return false;
    // The row length follows the width after the cut to the buffer, not biWidth. Five pixels take
    // 15 bytes, padded to 16; the padding byte is not written.
    const size_t rowBytes = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y) {
        const unsigned char* pSrc = m_pBits + static_cast<size_t>(y) * m_nBitsWidth * 4;
        // DIB rows run from the bottom up, so the top row of the buffer is written last in memory.
        unsigned char* pDst = pOut + static_cast<size_t>(h - 1 - y) * rowBytes;
        // The first three bytes of a buffer pixel are already in the DIB's blue, green, red order;
        // only alpha is left out.
        for (int x = 0; x < w; ++x)
            std::memcpy(pDst + 3 * x, pSrc + 4 * x, 3);
    }
    return true;
}

bool CBitmap::Mac_GetDIBits8(BITMAPINFO* pInfo, unsigned char* pOut) const {
    int w = 0;
    int h = 0;
    if (!pOut || !DIBSize(pInfo, w, h))
        return false;
    const size_t rowBytes = Mac_GetBitmap8RowSize(static_cast<unsigned>(w));
    for (int y = 0; y < h; ++y) {
        const unsigned char* pSrc = m_pBits + static_cast<size_t>(y) * m_nBitsWidth * 4;
        unsigned char* pDst = pOut + static_cast<size_t>(h - 1 - y) * rowBytes;
        // Writes the plain mean of the three channels, which for a grey pixel is its own level.
        for (int x = 0; x < w; ++x, pSrc += 4)
            pDst[x] = static_cast<unsigned char>((pSrc[0] + pSrc[1] + pSrc[2]) / 3);
    }
    return true;
}

bool CBitmap::Mac_GetDIBits1(BITMAPINFO* pInfo, unsigned char* pOut) const {
    int w = 0;
    int h = 0;
    if (!pOut || !DIBSize(pInfo, w, h))
        return false;
    const size_t rowBytes = Mac_GetBitmap1RowSize(static_cast<unsigned>(w));
    for (int y = 0; y < h; ++y) {
        const unsigned char* pSrc = m_pBits + static_cast<size_t>(y) * m_nBitsWidth * 4;
        unsigned char* pDst = pOut + static_cast<size_t>(h - 1 - y) * rowBytes;
        std::memset(pDst, 0, rowBytes);
        for (int x = 0; x < w; ++x, pSrc += 4) {
            // 383 is half of the largest sum, 765: grey 128 sums to 384 and sets the bit, grey 127
            // sums to 381 and doesn't. A set bit here means light, whereas in the page images read
            // above it means ink.
            if (pSrc[0] + pSrc[1] + pSrc[2] > 383)
                pDst[x / 8] = static_cast<unsigned char>(pDst[x / 8] | (0x80u >> (x % 8)));
        }
    }
    return true;
}

// Whole bytes first, then a multiple of 4: 33 pixels need 5 bytes and take 8.
unsigned CBitmap::Mac_GetBitmap1RowSize(unsigned nWidth) {
    return ((nWidth + 7) / 8 + 3) / 4 * 4;
}

unsigned CBitmap::Mac_GetBitmap8RowSize(unsigned nWidth) {
    return (nWidth + 3) / 4 * 4;
}

// Returns an unlocked memory handle holding header, palette and rows, which the caller has to
// free; null for depths other than 1 and 8 or when memory runs out. It draws the pixmap instead of
// reading m_pBits, so a bitmap without a buffer can be converted too.
void* CBitmap::Mac_ConvertToDIB(const BITMAPINFO& info) {
    if (!m_pPixmap || m_pPixmap->isNull())
        return nullptr;
    const int nBitCount = info.bmiHeader.biBitCount;
    if (nBitCount != 1 && nBitCount != 8)
        return nullptr;
    const int w = m_pPixmap->width();
    const int h = m_pPixmap->height();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image's rows are read.
        QPainter painter(&image);
        painter.drawPixmap(0, 0, *m_pPixmap);
    }
    // A biClrUsed of 0 stands for the full palette, 2 or 256 entries of 4 bytes. With a 40-byte
    // header at depth 8, the rows start at 40 + 1024 = 1064.
    const unsigned nColors = info.bmiHeader.biClrUsed ? info.bmiHeader.biClrUsed : (1u << nBitCount);
    const size_t headerBytes = info.bmiHeader.biSize + 4 * static_cast<size_t>(nColors);
    const size_t rowBytes = nBitCount == 1 ? Mac_GetBitmap1RowSize(static_cast<unsigned>(w))
                                           : Mac_GetBitmap8RowSize(static_cast<unsigned>(w));
    const size_t total = headerBytes + rowBytes * static_cast<size_t>(h);
    void* hBlock = NV_LocalAlloc(kLocalMoveable, static_cast<unsigned long>(total));
    auto* pBlock = static_cast<unsigned char*>(hBlock ? NV_LocalLock(hBlock) : nullptr);
    if (!pBlock) {
        if (hBlock)
            NV_LocalFree(hBlock);
        return nullptr;
    }
    // Copies the palette along with the header, so info must be followed in memory by all nColors
    // entries.
    std::memcpy(pBlock, &info, headerBytes);
    auto* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(pBlock);
    // The pixmap decides the size; whatever width, height and image size the caller's header held
    // are replaced.
    pHeader->biWidth = w;
    pHeader->biHeight = h;
    pHeader->biSizeImage = static_cast<uint32_t>(rowBytes * static_cast<size_t>(h));
    unsigned char* pRows = pBlock + headerBytes;
    for (int y = 0; y < h; ++y) {
        const unsigned char* pSrc = image.constScanLine(y);
        unsigned char* pDst = pRows + static_cast<size_t>(h - 1 - y) * rowBytes;
        std::memset(pDst, 0, rowBytes);
        for (int x = 0; x < w; ++x, pSrc += 4) {
            const int sum = pSrc[0] + pSrc[1] + pSrc[2];
            if (nBitCount == 8)
                pDst[x] = static_cast<unsigned char>(sum / 3);
            else if (sum > 383)
                pDst[x / 8] = static_cast<unsigned char>(pDst[x / 8] | (0x80u >> (x % 8)));
        }
    }
    NV_LocalUnlock(hBlock);
    return hBlock;
}

// Describes the pixmap, not the buffer. bmBits is always null, so pixels have to be fetched
// through the DIB methods.
bool CBitmap::GetBitmap(BITMAP* pBitMap) const {
    if (!pBitMap || !m_pPixmap)
        return false;
    pBitMap->bmType = 0;
    pBitMap->bmWidth = m_pPixmap->width();
    pBitMap->bmHeight = m_pPixmap->height();
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = static_cast<uint16_t>(m_pPixmap->depth());
    pBitMap->bmBits = nullptr;
    return true;
}

// Returns the number of bytes written, or 0; a buffer smaller than a BITMAP gets nothing rather
// than a part of the record.
int CBitmap::GetObject(int nCount, void* lpObject) const {
    if (!lpObject || nCount < static_cast<int>(sizeof(BITMAP)))
        return 0;
    return GetBitmap(static_cast<BITMAP*>(lpObject)) ? static_cast<int>(sizeof(BITMAP)) : 0;
}

} // namespace nv
