#include "Source/ImageEditor/ImgConvert.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace nv {

namespace {

// A new image of the source's size and the given type with the source's resolution in whole dots per inch.
int AllocLike(IMGSTRUCT* dest, const IMGSTRUCT* src, int type) {
    const int result = AllocImgstruct(dest, GetHeight(src), GetWidth(src), type);
    if (result == 0) {
        SetXres(dest, GetXres(src));
        SetYres(dest, GetYres(src));
    }
    return result;
}

// Grey from the first `samples` bytes of pixels `stride` bytes apart: their sum over `samples`.
int PixelsToGray(IMGSTRUCT* dest, const IMGSTRUCT* src, int expectedType, int stride, int samples) {
    if (!dest || GetType(src) != expectedType)
        return -4;
    const int result = AllocLike(dest, src, GRAY);
    if (result != 0)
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
    FreeImgstruct(img);
    *img = *from;
    *from = IMGSTRUCT();
}

} // namespace

int OptimalThreshold(const IMGSTRUCT* img) {
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    const double pixels = static_cast<double>(width) * height;
    double p[256] = {};
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(img, y);
        for (int x = 0; x < width; ++x)
            p[row[x]] += 1;
    }
    double mean = 0, squares = 0;
    for (int k = 0; k < 256; ++k) {
        p[k] /= pixels;
        mean += k * p[k];
        squares += double(k) * k * p[k];
    }
    const double variance = squares - mean * mean;
    int best = 0;
    double bestCorrelation = 0;
    double lowShare = 0, lowSum = 0;
    for (int t = 0; t < 256; ++t) {
        lowShare += p[t];
        lowSum += t * p[t];
        const double highShare = 1.0 - lowShare;
        const double m0 = lowShare > 0 ? lowSum / lowShare : 0;
        const double m1 = t < 255 && highShare > 0 ? (mean - lowSum) / highShare : 255;
        // The two-level picture: every level up to t becomes m0, every higher one m1.
        const double eb = m0 * lowShare + m1 * highShare;
        const double eb2 = m0 * m0 * lowShare + m1 * m1 * highShare;
        const double ekb = m0 * lowSum + m1 * (mean - lowSum);
        const double spread = (eb2 - eb * eb) * variance;
        const double correlation = spread > 0 ? (ekb - eb * mean) / std::sqrt(spread) : 0;
        if (t == 0)
            bestCorrelation = correlation;
        else if (correlation > bestCorrelation) {
            bestCorrelation = correlation;
            best = t;
        }
    }
    return std::min(best, 234) + 20;
}

int GRAYToBINARY(IMGSTRUCT* dest, const IMGSTRUCT* src, int threshold) {
    if (!dest || GetType(src) != GRAY)
        return -4;
    const int result = AllocLike(dest, src, BINARY);
    if (result != 0)
        return result;
    const int width = GetWidth(src);
    for (int y = 0; y < GetHeight(src); ++y) {
        const unsigned char* from = GetImgLine(src, y);
        unsigned char* to = GetImgLine(dest, y);
        for (int x = 0; x < (width + 7) / 8; ++x)
            to[x] = 0;
        for (int x = 0; x < width; ++x)
            if (from[x] < threshold)
                to[x >> 3] = static_cast<unsigned char>(to[x >> 3] | (0x80 >> (x & 7)));
    }
    return 0;
}

int COLOR24ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    return PixelsToGray(dest, src, COLOR24, 3, 3);
}

int COLOR32ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    return PixelsToGray(dest, src, COLOR32, 4, 3);
}

int GRAY16ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    return PixelsToGray(dest, src, GRAY16, 2, 1);
}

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

double ComputeBackgroundPercent(const IMGSTRUCT* img) {
    const int width = GetWidth(img);
    const int height = GetHeight(img);
    const int bytes = width >= 8 ? width / 8 : 1;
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
