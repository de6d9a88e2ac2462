/*
 * Converts page images between one-bit, grey and colour forms, shrinks one-bit pages into grey,
 * and sums rows and columns. Functions that take a destination fill the caller's record and answer
 * 0 or a non-zero code. ReduceToBW and ConvertImageToGray build each result in a local record and
 * move it into the caller's image once the step has succeeded. Functions that return an image
 * pointer give a heap record the caller must free, or null on failure. In one-bit rows the highest
 * bit of a byte is the leftmost pixel and a set bit is black.
 */
#include "Source/ImageEditor/ImgConvert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace nv {

namespace {

// A new image of the source's size and the given type with the source's resolution in whole dots per inch.
int AllocLike(IMGSTRUCT* dest, const IMGSTRUCT* src, int type) {
    // The allocator takes the height before the width, the reverse of the order used by the
    // shrinking functions below.
    const int result = AllocImgstruct(dest, GetHeight(src), GetWidth(src), type);
    if (result == 0) {
        SetXres(dest, GetXres(src));
        SetYres(dest, GetYres(src));
    }
    return result;
}

// What every conversion starts with: -4 without a destination or for a source of another type, else the new
// image of the type (AllocLike's answer).
int StartConversion(IMGSTRUCT* dest, const IMGSTRUCT* src, int expectedType, int type) {
    // Tested before anything is allocated, so an answer of -4 leaves the destination as it was.
    if (!dest || GetType(src) != expectedType)
        return -4;
    return AllocLike(dest, src, type);
}

// Grey from the first `samples` bytes of pixels `stride` bytes apart: their sum over `samples`.
int PixelsToGray(IMGSTRUCT* dest, const IMGSTRUCT* src, int expectedType, int stride, int samples) {
    // The samples are weighted equally, so the order of the colour channels does not matter: bytes
    // 10, 20, 40 give 70 / 3 = 23. A stride larger than `samples` skips the remaining bytes of
    // each pixel.
    if (const int result = StartConversion(dest, src, expectedType, GRAY); result != 0)
        return result;
    const int width = GetWidth(src);
    for (int y = 0; y < GetHeight(src); ++y) {
        const unsigned char* from = GetImgLine(src, y);
        unsigned char* to = GetImgLine(dest, y);
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int s = 0; s < samples; ++s)
                sum += from[x * stride + s];
            to[x] = static_cast<unsigned char>(sum / samples);
        }
    }
    return 0;
}

// Moves the image of `from` into `img`, freeing what `img` held.
void Replace(IMGSTRUCT* img, IMGSTRUCT* from) {
    // The old image must go before its record is overwritten, or nothing would refer to it any
    // more. Clearing `from` afterwards leaves one owner, so a record moved from here needs no
    // freeing.
    FreeImgstruct(img);
    *img = *from;
    *from = IMGSTRUCT();
}

} // namespace

// Tries each split of the grey levels and takes the one whose two-level picture correlates best
// with the original, working from the histogram alone after one pass over the pixels. The answer
// is 20 to 254, or -4 for an image that is not eight bits deep, so a caller must rule out other
// depths before using it as a threshold.
int OptimalThreshold(const IMGSTRUCT* img) {
    // Rows of fewer bytes than pixels would be read past their end.
    if (ImgBitCount(img) != 8)
        return -4;
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    // Multiplied as double, since the pixel count of a large page can pass the range of int.
    const double pixels = static_cast<double>(width) * height;
    // Whole counts in four tables: a page is mostly one level, and adding into one bin after another waits on the
    // previous addition.
    std::vector<uint64_t> counts(4 * 256, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(img, y);
        int x = 0;
        // The up to three pixels left at the end of a row go into the first table; the four are
        // added together afterwards, so it does not matter which one counts a pixel.
        for (; x + 4 <= width; x += 4) {
            ++counts[row[x]];
            ++counts[256 + row[x + 1]];
            ++counts[512 + row[x + 2]];
            ++counts[768 + row[x + 3]];
        }
        for (; x < width; ++x)
            ++counts[row[x]];
    }
    double p[256];
    for (int k = 0; k < 256; ++k)
        p[k] = static_cast<double>(counts[k] + counts[256 + k] + counts[512 + k] + counts[768 + k]);
    double mean = 0, squares = 0;
    // Turns counts into shares of the page and gathers the mean and the mean square, from which
    // the variance follows.
    for (int k = 0; k < 256; ++k) {
        p[k] /= pixels;
        mean += k * p[k];
        squares += double(k) * k * p[k];
    }
    const double variance = squares - mean * mean;
    int best = 0;
    double bestCorrelation = 0;
    double lowShare = 0, lowSum = 0;
    // The share and weighted sum of the levels up to t are carried along, so each split costs a
    // fixed amount of work and no second loop over the levels.
    for (int t = 0; t < 256; ++t) {
        lowShare += p[t];
        lowSum += t * p[t];
        const double highShare = 1.0 - lowShare;
        // An empty side has no mean and would divide by zero, so it gets a fixed level. At t = 255
        // the upper side is empty by definition, though rounding may leave a tiny share there.
        const double m0 = lowShare > 0 ? lowSum / lowShare : 0;
        const double m1 = t < 255 && highShare > 0 ? (mean - lowSum) / highShare : 255;
        // The two-level picture: every level up to t becomes m0, every higher one m1.
        const double eb = m0 * lowShare + m1 * highShare;
        const double eb2 = m0 * m0 * lowShare + m1 * m1 * highShare;
        // The mean product of original and two-level picture; less the product of their means it
        // is the covariance.
        const double ekb = m0 * lowSum + m1 * (mean - lowSum);
        const double spread = (eb2 - eb * eb) * variance;
        // The spread is zero when either picture is flat, which would divide by zero. A page of a
        // single level thus scores 0 throughout, `best` stays 0 and the answer is 20.
        const double correlation = spread > 0 ? (ekb - eb * mean) / std::sqrt(spread) : 0;
        // Only a strictly better score moves the split, so the lowest of equal ones wins. With
        // half the pixels at 50 and half at 200, t = 50 to 199 all score 1, 50 is kept and the
        // function returns 70.
        if (t == 0)
            bestCorrelation = correlation;
        else if (correlation > bestCorrelation) {
            bestCorrelation = correlation;
            best = t;
        }
    }
    // Capping at 234 before adding 20 keeps the result within a byte: 100 gives 120, 250 gives
    // 254.
    return std::min(best, 234) + 20;
}

// Levels below the threshold become black (1) and those equal to it stay white: at 128, level 127
// is black and 128 white.
int GRAYToBINARY(IMGSTRUCT* dest, const IMGSTRUCT* src, int threshold) {
    if (const int result = StartConversion(dest, src, GRAY, BINARY); result != 0)
        return result;
    const int width = GetWidth(src);
    for (int y = 0; y < GetHeight(src); ++y) {
        const unsigned char* from = GetImgLine(src, y);
        unsigned char* to = GetImgLine(dest, y);
        int x = 0;
        // Eight pixels are shifted in from the right, so the first ends in the top bit.
        for (; x + 8 <= width; x += 8) {
            unsigned byte = 0;
            for (int b = 0; b < 8; ++b)
                byte = (byte << 1) | (from[x + b] < threshold ? 1u : 0u);
            to[x >> 3] = static_cast<unsigned char>(byte);
        }
        if (x < width) {
            // The last partial byte is filled from the top and its unused low bits stay 0. In a
            // row of 10 pixels, pixels 8 and 9 take bits 0x80 and 0x40 of the second byte.
            unsigned byte = 0;
            for (int b = 0; x + b < width; ++b)
                if (from[x + b] < threshold)
                    byte |= 0x80u >> b;
            to[x >> 3] = static_cast<unsigned char>(byte);
        }
    }
    return 0;
}

// Black becomes 0 and white 255, with no levels between. Pixel 10, for example, is read from byte
// 1 with mask 0x80 >> 2 = 0x20.
int BINARYToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    if (!dest || GetType(src) != BINARY)
        return -4;
    const int result = AllocLike(dest, src, GRAY);
    if (result != 0)
        return result;
    const int width = GetWidth(src);
    for (int y = 0; y < GetHeight(src); ++y) {
        const unsigned char* from = GetImgLine(src, y);
        unsigned char* to = GetImgLine(dest, y);
        for (int x = 0; x < width; ++x)
            to[x] = (from[x >> 3] & (0x80 >> (x & 7))) ? 0 : 255;
    }
    return 0;
}

int COLOR24ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    return PixelsToGray(dest, src, COLOR24, 3, 3);
}

// Pixels are four bytes apart but three are averaged; the fourth has no influence on the grey.
int COLOR32ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    return PixelsToGray(dest, src, COLOR32, 4, 3);
}

// With one sample per pixel nothing is averaged: the first byte of each pair is kept and the
// second dropped.
int GRAY16ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    return PixelsToGray(dest, src, GRAY16, 2, 1);
}

// Works in place and answers 0 or -1. The threshold is ignored for an image that is already
// one-bit. If the grey step succeeds and the one-bit step then fails, the image stays grey.
int ReduceToBW(IMGSTRUCT* img, int threshold) {
    const int type = GetType(img);
    if (type == BINARY)
        return 0;
    IMGSTRUCT grey;
    if (type == COLOR24 || type == COLOR32 || type == GRAY16) {
        const int result = type == COLOR24   ? COLOR24ToGRAY(&grey, img)
                           : type == COLOR32 ? COLOR32ToGRAY(&grey, img)
                                             : GRAY16ToGRAY(&grey, img);
        if (result != 0)
            return -1;
        // The grey image must be in place first, because GRAYToBINARY accepts no type but GRAY.
        Replace(img, &grey);
    } else if (type != GRAY) {
        return -1;
    }
    IMGSTRUCT bw;
    if (GRAYToBINARY(&bw, img, threshold) != 0)
        return -1;
    Replace(img, &bw);
    return 0;
}

// Works in place; on -1 the caller's image is unchanged, since it is replaced after a successful
// conversion.
int ConvertImageToGray(IMGSTRUCT* img) {
    const int type = GetType(img);
    if (type == GRAY)
        return 0;
    IMGSTRUCT grey;
    int result = -1;
    switch (type) {
    case BINARY:
        result = BINARYToGRAY(&grey, img);
        break;
    case COLOR24:
        result = COLOR24ToGRAY(&grey, img);
        break;
    case COLOR32:
        result = COLOR32ToGRAY(&grey, img);
        break;
    case GRAY16:
        result = GRAY16ToGRAY(&grey, img);
        break;
    default:
        return -1;
    }
    if (result != 0)
        return -1;
    Replace(img, &grey);
    return 0;
}

// Takes over `img` and frees it even when the conversion fails, so the caller must not use it
// afterwards. The caller owns the result, which is null if the source was not COLOR24 or no image
// could be made.
IMGSTRUCT* Color24ToGray(IMGSTRUCT* img) {
    IMGSTRUCT* grey = CreateImg();
    if (grey && COLOR24ToGRAY(grey, img) != 0) {
        FreeImg(grey);
        grey = nullptr;
    }
    FreeImg(img);
    return grey;
}

// Swaps the outer bytes of each three-byte pixel in place, so a second call restores the first
// order. Other types are left alone.
void RGBToBGR(IMGSTRUCT* img) {
    if (GetType(img) != COLOR24)
        return;
    const int width = GetWidth(img);
    for (int y = 0; y < GetHeight(img); ++y) {
        unsigned char* row = GetImgLine(img, y);
        for (int x = 0; x < width; ++x)
            std::swap(row[3 * x], row[3 * x + 2]);
    }
}

namespace {

// For each pair (byte of the upper row, byte of the lower row): the four grey pixels of the 2 x 2 blocks of its
// eight columns, built once.
const std::array<uint32_t, 65536>& HalfSizeTable() {
    // A static local is initialised once even when several threads arrive together. The table is
    // not deleted and stays valid until the program ends.
    static const auto* table = [] {
        auto* t = new std::array<uint32_t, 65536>();
        for (unsigned upper = 0; upper < 256; ++upper)
            for (unsigned lower = 0; lower < 256; ++lower) {
                uint8_t pixels[4];
                for (int k = 0; k < 4; ++k) {
                    // Selects two neighbouring columns, starting with the leftmost pair: 0xC0,
                    // 0x30, 0x0C, 0x03.
                    const unsigned bits = 0xC0u >> (2 * k);
                    const int black = std::popcount(upper & bits) + std::popcount(lower & bits);
                    // 0 to 4 black pixels give 255, 191, 127, 63 and 0.
                    pixels[k] = static_cast<uint8_t>((4 - black) * 255 / 4);
                }
                uint32_t packed;
                // Packed and later unpacked as bytes, so the four pixels keep their left-to-right
                // order whatever the byte order of the machine.
                std::memcpy(&packed, pixels, 4);
                (*t)[upper << 8 | lower] = packed;
            }
        return t;
    }();
    return *table;
}

int IsBlackBit(const unsigned char* row, int x) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

} // namespace

// Each 2 x 2 block becomes one grey pixel. An odd last column or row is dropped, so 5 x 5 gives 2
// x 2, and a source under two pixels either way is refused with -4. The resolution is copied as it
// is; HalfSizeImg halves it.
int BWHalfSizeToGrayscale(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    if (!dest || GetType(src) != BINARY)
        return -4;
    const int width = GetWidth(src) / 2, height = GetHeight(src) / 2;
    if (width < 1 || height < 1)
        return -4;
    const int result = AllocImgstruct(dest, height, width, GRAY);
    if (result != 0)
        return result;
    SetXres(dest, GetXres(src));
    SetYres(dest, GetYres(src));
    const auto& table = HalfSizeTable();
    const int wholeBytes = width / 4; // each source byte gives four output pixels
    for (int y = 0; y < height; ++y) {
        const unsigned char* upper = GetImgLine(src, 2 * y);
        const unsigned char* lower = GetImgLine(src, 2 * y + 1);
        unsigned char* to = GetImgLine(dest, y);
        for (int i = 0; i < wholeBytes; ++i)
            std::memcpy(to + 4 * i, &table[static_cast<unsigned>(upper[i]) << 8 | lower[i]], 4);
        // The up to three pixels beyond the last whole table step are counted bit by bit. A source
        // 22 wide gives 11 pixels: 8 from the table and 3 here.
        for (int x = 4 * wholeBytes; x < width; ++x) {
            const int black = IsBlackBit(upper, 2 * x) + IsBlackBit(upper, 2 * x + 1) + IsBlackBit(lower, 2 * x) +
                              IsBlackBit(lower, 2 * x + 1);
            to[x] = static_cast<unsigned char>((4 - black) * 255 / 4);
        }
    }
    return 0;
}

// Each output pixel shows how much of its block of source pixels is black. Exactly half the size
// goes to the table version, whose mixed greys come out one level darker because it rounds
// differently: one black pixel in four gives 191 there and would give 192 here.
int ShrinkBWToGrayscale(IMGSTRUCT* dest, const IMGSTRUCT* src, int width, int height) {
    if (!dest || GetType(src) != BINARY || width < 1 || height < 1)
        return -4;
    const int srcWidth = GetWidth(src), srcHeight = GetHeight(src);
    if (width == srcWidth / 2 && height == srcHeight / 2)
        return BWHalfSizeToGrayscale(dest, src);
    // Output column of every source column, and the number of source columns of every output column.
    std::vector<int32_t> columnOf, columns, black;
    // Turns a failed allocation into a code like the other failures, before the destination has
    // been touched.
    try {
        columnOf.resize(static_cast<size_t>(srcWidth));
        columns.assign(static_cast<size_t>(width), 0);
        black.resize(static_cast<size_t>(width));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int k = 0; k < width; ++k) {
        // The products are taken in 64 bits so that wide images do not overflow. For 10 columns
        // shrunk to 3 the blocks are 0-2, 3-5 and 6-9, so their widths differ and are kept for the
        // division below.
        const int from = static_cast<int>(int64_t{k} * srcWidth / width);
        const int to = std::min(srcWidth, std::max(static_cast<int>(int64_t{k + 1} * srcWidth / width), from + 1));
        for (int x = from; x < to; ++x)
            columnOf[static_cast<size_t>(x)] = k;
        columns[static_cast<size_t>(k)] = std::max(1, to - from);
    }
    const int result = AllocImgstruct(dest, height, width, GRAY);
    if (result != 0)
        return result;
    SetXres(dest, GetXres(src));
    SetYres(dest, GetYres(src));
    const int srcBytes = (srcWidth + 7) / 8;
    int rowStart = 0;
    for (int j = 0; j < height; ++j) {
        // Rows are divided like columns, each block starting where the last ended. At least one
        // row is taken, so the divisor below cannot be zero.
        const int first = std::min(rowStart, srcHeight - 1);
        const int end =
            std::min(srcHeight, std::max(static_cast<int>(int64_t{srcHeight} * (j + 1) / height), first + 1));
        rowStart = end;
        std::fill(black.begin(), black.end(), 0);
        for (int r = first; r < end; ++r) {
            const unsigned char* row = GetImgLine(src, r);
            for (int i = 0; i < srcBytes; ++i) {
                unsigned byte = row[i];
                while (byte) { // white bytes cost nothing
                    // Finds the leftmost set bit, which the next line clears: 0x28 yields 2, then
                    // 4. The cast matters, as counting in a full unsigned would include the zeros
                    // above the byte.
                    const int bit = std::countl_zero(static_cast<uint8_t>(byte));
                    byte &= ~(0x80u >> bit);
                    const int x = 8 * i + bit;
                    // The last byte may hold bits beyond the image width, which have no entry in
                    // `columnOf`.
                    if (x < srcWidth)
                        ++black[static_cast<size_t>(columnOf[static_cast<size_t>(x)])];
                }
            }
        }
        unsigned char* to = GetImgLine(dest, j);
        const int rows = end - first;
        // Four black pixels in a 3 x 3 block give 255 - 1020 / 9 = 142.
        for (int k = 0; k < width; ++k)
            to[k] = static_cast<unsigned char>(255 - black[static_cast<size_t>(k)] * 255 /
                                                         (rows * columns[static_cast<size_t>(k)]));
    }
    return 0;
}

namespace {
// A new heap record filled by the step, or null.
template <typename Step> IMGSTRUCT* NewImgBy(Step step) {
    // The step answers 0 for success; on any other answer the record is freed here, so the callers
    // need no clean-up of their own for it.
    IMGSTRUCT* img = CreateImg();
    if (img && step(img) != 0) {
        FreeImg(img);
        return nullptr;
    }
    return img;
}
} // namespace

// Halves the resolution along with the pixels, so the page keeps its physical size: 300 dots per
// inch become 150.
IMGSTRUCT* HalfSizeImg(const IMGSTRUCT* img) {
    return NewImgBy([&](IMGSTRUCT* half) {
        const int result = BWHalfSizeToGrayscale(half, img);
        if (result == 0) {
            SetXres(half, GetXres(img) / 2);
            SetYres(half, GetYres(img) / 2);
        }
        return result;
    });
}

// The result keeps the resolution of the source, unlike that of HalfSizeImg.
IMGSTRUCT* ShrinkImg(const IMGSTRUCT* img, int width, int height) {
    return NewImgBy([&](IMGSTRUCT* small) { return ShrinkBWToGrayscale(small, img, width, height); });
}

IMGSTRUCT* ResizeImgWithThreshold(const IMGSTRUCT* img, int width, int height, int threshold) {
    return NewImgBy([&](IMGSTRUCT* bw) {
        IMGSTRUCT grey;
        int result = ShrinkBWToGrayscale(&grey, img, width, height);
        if (result == 0)
            result = GRAYToBINARY(bw, &grey, threshold);
        // The intermediate grey image is released whether or not the threshold step succeeded.
        FreeImgstruct(&grey);
        return result;
    });
}

// Keeps the depth of the source: eight-bit images come back grey, one-bit ones one-bit, and other
// depths give null. The shrinking step reads one-bit images, so a grey source is first cut to
// black and white at its own threshold; a one-bit source is shrunk to grey and cut afterwards.
IMGSTRUCT* ResizeImg(const IMGSTRUCT* img, int width, int height) {
    const int bitCount = ImgBitCount(img);
    if (bitCount == 8)
        return NewImgBy([&](IMGSTRUCT* grey) {
            IMGSTRUCT bw;
            int result = GRAYToBINARY(&bw, img, OptimalThreshold(img));
            if (result == 0)
                result = ShrinkBWToGrayscale(grey, &bw, width, height);
            FreeImgstruct(&bw);
            return result;
        });
    if (bitCount == 1)
        return NewImgBy([&](IMGSTRUCT* bw) {
            IMGSTRUCT grey;
            int result = ShrinkBWToGrayscale(&grey, img, width, height);
            if (result == 0)
                result = GRAYToBINARY(bw, &grey, OptimalThreshold(&grey));
            FreeImgstruct(&grey);
            return result;
        });
    return nullptr;
}

namespace {
// The zeroed memory is needed because HorzHisto counts straight into it.
int32_t* NewHisto(int entries) {
    return static_cast<int32_t*>(std::calloc(static_cast<size_t>(entries), sizeof(int32_t)));
}
} // namespace

// One entry per row, `height` in all: the number of black pixels in a one-bit image, but the sum
// of levels in a grey one, where a high value means a bright row. The caller releases it with
// FreeHisto.
int32_t* VertHisto(const IMGSTRUCT* img) {
    const int type = GetType(img);
    if (type != BINARY && type != GRAY) {
        Warning("VertHisto", 1, "Image type not supported");
        return nullptr;
    }
    const int width = GetWidth(img), height = GetHeight(img);
    int32_t* histo = NewHisto(height);
    if (!histo)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(img, y);
        int64_t sum = 0;
        if (type == BINARY) {
            // Whole bytes are counted at once and the remaining pixels singly, which keeps the
            // unused bits of the last byte out of the sum.
            for (int i = 0; i < width / 8; ++i)
                sum += std::popcount(static_cast<unsigned>(row[i]));
            for (int x = width / 8 * 8; x < width; ++x)
                sum += IsBlackBit(row, x);
        } else {
            for (int x = 0; x < width; ++x)
                sum += row[x];
        }
        histo[y] = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
    }
    return histo;
}

// The counterpart of VertHisto with one entry per column, `width` in all, and the same meaning of
// the values.
int32_t* HorzHisto(const IMGSTRUCT* img) {
    const int type = GetType(img);
    if (type != BINARY && type != GRAY) {
        Warning("HorzHisto", 1, "Image type not supported");
        return nullptr;
    }
    const int width = GetWidth(img), height = GetHeight(img);
    int32_t* histo = NewHisto(width);
    if (!histo)
        return nullptr;
    if (type == GRAY) {
        // Sums of a tall column pass 32 bits: they are added in 64 and kept at the largest count.
        std::vector<int64_t> sums;
        try {
            sums.assign(static_cast<size_t>(width), 0);
        } catch (const std::bad_alloc&) {
            // The histogram is a plain pointer, so this early exit has to release it.
            FreeHisto(histo);
            return nullptr;
        }
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = GetImgLine(img, y);
            for (int x = 0; x < width; ++x)
                sums[static_cast<size_t>(x)] += row[x];
        }
        for (int x = 0; x < width; ++x)
            histo[x] = static_cast<int32_t>(std::min<int64_t>(sums[static_cast<size_t>(x)], INT32_MAX));
        return histo;
    }
    // A one-bit column adds at most one per row, so these counts stay within `height` and need no
    // wider sums.
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(img, y);
        for (int i = 0; i < (width + 7) / 8; ++i)
            for (unsigned byte = row[i]; byte;) {
                const int bit = std::countl_zero(static_cast<uint8_t>(byte));
                byte &= ~(0x80u >> bit);
                if (8 * i + bit < width)
                    ++histo[8 * i + bit];
            }
    }
    return histo;
}

// Matches the calloc in NewHisto, so a histogram must not be released with delete. Null is
// accepted.
void FreeHisto(int32_t* histo) {
    std::free(histo);
}

// Gives the share of set bits as a fraction from 0 to 1, reading the rows as one-bit data. From a
// width of 8 up, columns past the last whole byte are left out: at 20 wide, the first 16 count.
double ComputeBackgroundPercent(const IMGSTRUCT* img) {
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    const int bytes = width >= 8 ? width / 8 : 1;
    // Without rows the division at the end would be by zero.
    if (height <= 0)
        return 0.0;
    int64_t set = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(img, y);
        for (int x = 0; x < bytes; ++x)
            set += std::popcount(static_cast<unsigned>(row[x]));
    }
    return static_cast<double>(set) / (8.0 * bytes * height);
}

} // namespace nv
