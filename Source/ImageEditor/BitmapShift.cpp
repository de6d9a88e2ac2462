/*
 * Moves pixels inside a bitmap's own memory and turns a page by combining such moves.
 * RotateByAngle finds the pixels and the row layout, then shears the rows, the columns and the
 * rows again, handing one row or column at a time to the two shift functions. Nothing is
 * allocated, so a shift must read each pixel before overwriting it, and pixels that one shear
 * pushes over an edge are lost to the next. Padding bits are reset around row shifts, because they
 * could otherwise travel into the picture.
 */
#include "Source/ImageEditor/BitmapShift.h"

#include <cmath>
#include <cstring>

namespace nv {

namespace {

// The palette size of a bit depth that has one.
int ColorsOfBitCount(unsigned bitCount) {
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

} // namespace

int DibNumColors(tagBITMAPINFOHEADER* header) {
    if (!header)
        return 0;
    if (const uint32_t used = header->biClrUsed & 0xFFFFu)
        return static_cast<int>(used);
    return ColorsOfBitCount(header->biBitCount);
}

int DibNumColors(void* header) {
    if (!header)
        return 0;
    uint32_t size;
    std::memcpy(&size, header, 4);
    if (size != 12)
        return DibNumColors(static_cast<tagBITMAPINFOHEADER*>(header));
    uint16_t bitCount;
    std::memcpy(&bitCount, static_cast<unsigned char*>(header) + 10, 2);
    return ColorsOfBitCount(bitCount);
}

// Pixels fill a byte from its high bit while bytes fill the word from its low end, so the mask
// depends on the byte in which the padding starts. A 1-bit row of 20 pixels has 12 padding bits,
// the low four of byte 2 and the whole of byte 3, which gives 0xFF0F0000.
unsigned long RowPaddingMask(long bitsPerPixel, long width) {
    const long long bits = static_cast<long long>(bitsPerPixel) * width;
    const long pad = static_cast<long>(32 * ((bits + 31) / 32) - bits);
    if (pad <= 0)
        return 0;
    if (pad <= 8)
        return (255ul >> (8 - pad)) << 24;
    if (pad <= 16)
        return ((255ul >> (16 - pad)) << 16) | 0xFF000000ul;
    if (pad <= 24)
        return ((255ul >> (24 - pad)) << 8) | 0xFFFF0000ul;
    return (255ul >> (32 - pad)) | 0xFFFFFF00ul;
}

namespace {

bool IsShiftablePixelSize(long bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

// The padding bits of the row's last 32-bit word (read little-endian) set or cleared.
void MarkPadding(unsigned char* row, long rowBytes, unsigned long mask, bool set) {
    if (rowBytes < 4 || mask == 0)
        return;
    unsigned char* word = row + rowBytes - 4;
    for (int i = 0; i < 4; ++i) {
        const auto bits = static_cast<unsigned char>((mask >> (8 * i)) & 0xFFu);
        word[i] = static_cast<unsigned char>(set ? (word[i] | bits) : (word[i] & ~bits));
    }
}

// A shift from a double, which any angle may make: NaN and values beyond any row are brought within reach.
long ShiftOf(double value) {
    // Only NaN differs from itself. Converting a double that the integer cannot hold is undefined,
    // and 1e9 fits even a 32-bit long.
    if (!(value == value))
        return 0;
    return static_cast<long>(value < -1e9 ? -1e9 : value > 1e9 ? 1e9 : value);
}

} // namespace

// Splits the distance into whole bytes and leftover bits, shifts the bits first and then moves the
// bytes. A 1-bit row shifted by 11 gives b = 1 and e = 3; a 24-bit row shifted by 2 gives b = 6
// and no leftover.
void CopyBitsHorizontal(unsigned char* row, long delta, long bitsPerPixel, long rowBytes, unsigned long mask) {
    if (!row || delta == 0 || rowBytes <= 0 || !IsShiftablePixelSize(bitsPerPixel))
        return;
    const long n = delta < 0 ? -delta : delta;
    const bool wide = bitsPerPixel >= 8;
    const unsigned char fill = wide ? 0 : 255;
    long b = 0, e = 0; // whole bytes, and the bits of a remaining part of a byte
    if (wide) {
        b = n >= rowBytes ? rowBytes : n * (bitsPerPixel / 8);
    } else {
        const long perByte = 8 / bitsPerPixel;
        b = n / perByte;
        // A part of a byte is that many pixels, so that every pixel size moves by whole pixels.
        e = (n % perByte) * bitsPerPixel;
    }
    // Padding becomes paper before the shift because a move toward the start brings it into view,
    // and again at the end because a move the other way pushes pixels into it.
    MarkPadding(row, rowBytes, mask, !wide);
    if (b >= rowBytes) {
        std::memset(row, fill, static_cast<size_t>(rowBytes));
        MarkPadding(row, rowBytes, mask, !wide);
        return;
    }
    if (e != 0) {
        if (delta < 0) {
            // Runs forward so that row[i + 1] still has its old value; the 255 past the end brings
            // in paper bits.
            for (long i = b; i < rowBytes; ++i) {
                const unsigned next = i + 1 < rowBytes ? row[i + 1] : 255u;
                row[i] = static_cast<unsigned char>((row[i] << e) | (next >> (8 - e)));
            }
        } else {
            // Runs backward for the same reason, and leaves out the last b bytes, which the byte
            // move below overwrites.
            for (long i = rowBytes - b - 1; i >= 0; --i) {
                const unsigned previous = i > 0 ? row[i - 1] : 255u;
                row[i] = static_cast<unsigned char>((row[i] >> e) | (previous << (8 - e)));
            }
        }
    }
    if (b > 0) {
        if (delta < 0) {
            std::memmove(row, row + b, static_cast<size_t>(rowBytes - b));
            std::memset(row + rowBytes - b, fill, static_cast<size_t>(b));
        } else {
            std::memmove(row + b, row, static_cast<size_t>(rowBytes - b));
            std::memset(row, fill, static_cast<size_t>(b));
        }
    }
    MarkPadding(row, rowBytes, mask, !wide);
}

void CopyBitsVertical(unsigned char* bits, long column, long delta, long bitsPerPixel, long rows, long rowBytes) {
    if (!bits || delta == 0 || rows <= 0 || rowBytes <= 0 || column < 0 || !IsShiftablePixelSize(bitsPerPixel) ||
        bitsPerPixel == 32)
        return;
    const bool wide = bitsPerPixel >= 8;
    const long pixelBytes = wide ? bitsPerPixel / 8 : 0;
    const long offset = wide ? column * pixelBytes : column / (8 / bitsPerPixel);
    if (offset + (wide ? pixelBytes : 1) > rowBytes)
        return;
    // Selects one pixel within its byte, the leftmost in the high bits: at 4 bits, column 3 lies
    // in byte 1 with mask 0x0F.
    const unsigned mask =
        wide ? 0 : (((255u << (8 - bitsPerPixel)) & 255u) >> ((column % (8 / bitsPerPixel)) * bitsPerPixel));
    auto at = [&](long r) { return bits + r * rowBytes + offset; };
    auto copy = [&](long to, long from) {
        if (wide)
            std::memcpy(at(to), at(from), static_cast<size_t>(pixelBytes));
        else
            *at(to) = static_cast<unsigned char>((*at(to) & ~mask) | (*at(from) & mask));
    };
    auto fill = [&](long r) {
        if (wide)
            std::memset(at(r), 0, static_cast<size_t>(pixelBytes));
        else
            *at(r) = static_cast<unsigned char>(*at(r) | mask);
    };
    const long n = delta < 0 ? -delta : delta;
    if (n >= rows) {
        for (long r = 0; r < rows; ++r)
            fill(r);
        return;
    }
    // The direction of each loop makes sure that a row is read before it is overwritten.
    if (delta < 0) {
        for (long r = 0; r < rows - n; ++r)
            copy(r, r + n);
        for (long r = rows - n; r < rows; ++r)
            fill(r);
    } else {
        for (long r = rows - 1; r >= n; --r)
            copy(r, r - n);
        for (long r = 0; r < n; ++r)
            fill(r);
    }
}

int RotateByAngle(tagBITMAPINFO** dib, double degrees, int enable, unsigned char* bits) {
    if (!enable || !dib || !*dib)
        return 0;
    tagBITMAPINFOHEADER& header = (*dib)->bmiHeader;
    const long height = header.biHeight, width = header.biWidth, bpp = header.biBitCount;
    if (height <= 0 || width <= 0 || !IsShiftablePixelSize(bpp))
        return 0;
    if (!bits)
        bits = reinterpret_cast<unsigned char*>(*dib) + header.biSize + 4 * static_cast<size_t>(DibNumColors(&header));
    const long rowBytes = static_cast<long>(4 * ((static_cast<long long>(bpp) * width + 31) / 32));
    const unsigned long mask = RowPaddingMask(bpp, width);
    const double theta = degrees / 180 * 3.14159265359;
    const double t = std::tan(theta / 2);
    const double s = std::sin(theta);
    // The middle row stays, and the distance grows by t for each row away from it. With height 100
    // and t = 0.1, row 0 gets -4.5, cut to 4 pixels toward the start, and row 99 gets 5.4, cut to
    // 5 the other way.
    auto shearRows = [&] {
        for (long i = 0; i < height; ++i)
            CopyBitsHorizontal(bits + i * rowBytes, ShiftOf(0.5 - (height / 2 - i) * t), bpp, rowBytes, mask);
    };
    shearRows();
    for (long j = 0; j < width; ++j)
        CopyBitsVertical(bits, j, ShiftOf((width / 2 - j) * s + 0.5), bpp, height, rowBytes);
    shearRows();
    return 1;
}

// The fraction is added to the whole part even below zero, so comparing the parts in turn works
// for negative numbers: -1.5 is Whole -2 with Frac 32768, which is above Whole -2 with Frac 0.
bool operator>(const TW_FIX32& a, const TW_FIX32& b) {
    return a.Whole > b.Whole || (a.Whole == b.Whole && a.Frac > b.Frac);
}

} // namespace nv
