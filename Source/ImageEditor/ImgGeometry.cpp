/*
 * Turns, crops and cleans page images, judges which way up they lie, hands grey ones to the
 * recognition library and keeps the scanner settings. Rotate picks among a plain copy, an exact
 * quarter or half turn, a forward mapping of black pixels and a backward sampling; the turning
 * paths allocate through AllocTurned and pass the movement to MultLinear. RotateImg and
 * FixOrientation build the turned page in a local record and move it into the caller's only after
 * success, so a failed turn leaves the image as it was. The scanner settings are one process-wide
 * record with no tie to the rest.
 */
#include "Source/ImageEditor/ImgGeometry.h"

#include "Source/ImageEditor/BitmapShift.h"
#include "Source/ImageEditor/ImgConvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace nv {

namespace {

CImgScanSettings g_scanSettings;

// A new image of that size and type with the source's resolution as it stands; BINARY rows start white.
int AllocTurned(IMGSTRUCT* dest, const IMGSTRUCT* src, int width, int height, int type) {
    // AllocImgstruct takes the height before the width, the reverse of this function's own order.
    const int result = AllocImgstruct(dest, height, width, type);
    if (result != 0)
        return result;
    GetImgBitmapInfo(dest)->biXPelsPerMeter = GetImgBitmapInfo(src)->biXPelsPerMeter;
    GetImgBitmapInfo(dest)->biYPelsPerMeter = GetImgBitmapInfo(src)->biYPelsPerMeter;
    // Zero is white for BINARY but black for GRAY. The paths that only set bits rely on this
    // clearing, while the GRAY paths write every pixel themselves.
    std::memset(dest->bits, 0, static_cast<size_t>(GetImgBitmapSize(dest)));
    return 0;
}

// A quarter or half turn, every pixel moved exactly: (x, y) of the source lands at to(x, y).
template <typename Target> void MovePixels(IMGSTRUCT* dest, const IMGSTRUCT* src, bool binary, Target to) {
    const int width = GetWidth(src), height = GetHeight(src);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(src, y);
        for (int x = 0; x < width; ++x) {
            const auto [tx, ty] = to(x, y);
            unsigned char* target = GetImgLine(dest, ty);
            if (!binary)
                target[tx] = row[x];
            else if (ImgRowBit(row, x))
                SetImgRowBit(target, tx);
        }
    }
}

// The table is built once, at the first call. Bit b goes to bit 7 - b, so 6 (00000110) becomes 96
// (01100000).
const std::array<unsigned char, 256>& BitReversal() {
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned r = 0;
            for (int b = 0; b < 8; ++b)
                r |= ((i >> b) & 1u) << (7 - b);
            t[i] = static_cast<unsigned char>(r);
        }
        return t;
    }();
    return table;
}

// Handles exactly 90, -90 and 180; any other angle would fall into the half-turn branch. A quarter
// turn exchanges width and height in the result.
int QuarterTurn(IMGSTRUCT* dest, const IMGSTRUCT* src, int type, double angle) {
    const int w = GetWidth(src), h = GetHeight(src);
    const bool binary = type == BINARY;
    const bool half = angle == 180;
    const int result = half ? AllocTurned(dest, src, w, h, type) : AllocTurned(dest, src, h, w, type);
    if (result != 0)
        return result;
    if (angle == -90) {
        // On a page 3 wide and 2 high the top-left pixel (0, 0) goes to (1, 0), the top-right one
        // of the 2 x 3 result.
        MovePixels(dest, src, binary, [&](int x, int y) { return std::pair{h - 1 - y, x}; });
        // The offsets say where the source's corner (0, 0) lands. It is a point of the outline and
        // not a pixel index, hence h here and h - 1 above.
        MultLinear(src, dest, h, 0, -std::numbers::pi / 2);
    } else if (angle == 90) {
        // On the same 3 x 2 page, (0, 0) goes to (0, 2), the bottom-left pixel.
        MovePixels(dest, src, binary, [&](int x, int y) { return std::pair{y, w - 1 - x}; });
        MultLinear(src, dest, 0, w, std::numbers::pi / 2);
    } else {
        // With a width in whole bytes a half turn needs no single pixels: the rows go in from the
        // bottom, the bytes from the right, and each byte has its bits mirrored. With any other
        // width the unused bits at the row's end would come out in front, so those pages go pixel
        // by pixel.
        if (binary && w % 8 == 0) {
            const auto& reverse = BitReversal();
            const int bytes = w / 8;
            for (int y = 0; y < h; ++y) {
                const unsigned char* from = GetImgLine(src, y);
                unsigned char* to = GetImgLine(dest, h - 1 - y);
                for (int i = 0; i < bytes; ++i)
                    to[bytes - 1 - i] = reverse[from[i]];
            }
        } else {
            MovePixels(dest, src, binary, [&](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; });
        }
        MultLinear(src, dest, w, h, std::numbers::pi);
    }
    return 0;
}

// A BINARY page on white: every black source pixel sets the result pixel it turns onto.
void TurnForward(IMGSTRUCT* dest, const IMGSTRUCT* src, double c, double s) {
    const int w = GetWidth(src), h = GetHeight(src);
    const int newW = GetWidth(dest), newH = GetHeight(dest);
    const double cx = w / 2.0, cy = h / 2.0;
    const int bytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = GetImgLine(src, y);
        const double dy = y - cy;
        // The parts that depend only on the row are worked out once; the loop adds the share of
        // the column. The turn is about the exact centre, halves included, of both pages.
        const double baseX = s * dy + newW / 2.0, baseY = c * dy + newH / 2.0;
        for (int i = 0; i < bytes; ++i) {
            if (!row[i])
                continue; // eight white pixels
            for (int b = 0; b < 8; ++b) {
                const int x = 8 * i + b;
                // The last byte may hold bits beyond the width, which are no pixels.
                if (x >= w || !((row[i] >> (7 - b)) & 1))
                    continue;
                const double dx = x - cx;
                const double tx = c * dx + baseX, ty = baseY - s * dx;
                // Cut toward zero as whole numbers are: only positions from -1 on reach the result.
                if (tx <= -1 || ty <= -1 || tx >= newW || ty >= newH)
                    continue;
                // The cast drops the fraction, so a position of -0.4 lands on column 0. Two source
                // pixels may land on the same result pixel, which then is simply set twice.
                SetImgRowBit(GetImgLine(dest, static_cast<int>(ty)), static_cast<int>(tx));
            }
        }
    }
}

// Every result pixel from the source pixel nearest to where it turns back to.
void TurnBySampling(IMGSTRUCT* dest, const IMGSTRUCT* src, bool binary, double c, double s, bool white) {
    // Works backward from the result, so that each result pixel gets a value and no holes appear.
    // The signs of s are the opposite of those in TurnForward because this is the inverse turn.
    const int w = GetWidth(src), h = GetHeight(src);
    const int newW = GetWidth(dest), newH = GetHeight(dest);
    const int dcx = newW / 2, dcy = newH / 2, scx = w / 2, scy = h / 2;
    const unsigned char outside = white ? 255 : 0;
    for (int y = 0; y < newH; ++y) {
        unsigned char* to = GetImgLine(dest, y);
        const double dy = y - dcy;
        // The added 0.5 makes the later cut to a whole number round to the nearest source pixel:
        // 7.6 becomes 8.1 and gives 8.
        const double baseX = -s * dy + scx + 0.5, baseY = c * dy + scy + 0.5;
        for (int x = 0; x < newW; ++x) {
            const double dx = x - dcx;
            const double sx = c * dx + baseX, sy = s * dx + baseY;
            const bool inside = sx >= 0 && sy >= 0 && sx < w && sy < h;
            if (binary) {
                // The bits start at 0, so only black needs writing: a black source pixel, or a
                // place outside the source when the background is black.
                if (inside ? ImgRowBit(GetImgLine(src, static_cast<int>(sy)), static_cast<int>(sx)) : !white)
                    SetImgRowBit(to, x);
            } else {
                to[x] = inside ? GetImgLine(src, static_cast<int>(sy))[static_cast<int>(sx)] : outside;
            }
        }
    }
}

// Moves the image of `from` into `img`, freeing what `img` held; the record pointer stays the caller's.
void ReplaceTurned(IMGSTRUCT* img, IMGSTRUCT* from) {
    // The old memory must go before its pointers are overwritten. Clearing the source record
    // afterwards leaves the pixels with one owner.
    FreeImgstruct(img);
    *img = *from;
    *from = IMGSTRUCT();
}

} // namespace

int Rotate(IMGSTRUCT* dest, const IMGSTRUCT* src, double angle, int whiteBackground) {
    Warning("Rotate", 3, "Rotation d'image d'un angle = %f", angle);
    // A NaN or infinite angle is refused here because it would pass through the comparisons below
    // and spoil the size computation.
    if (!dest || !src || !src->dib || !std::isfinite(angle))
        return -4;
    // Brings 270 to -90 and -180 to 180, so that these take the exact path too.
    if (angle > 180)
        angle -= 360;
    else if (angle <= -180)
        angle += 360;
    // Stands before the type check, which is why a colour image can be copied but not turned.
    if (angle == 0)
        return CopyImgstruct(dest, src);
    const int type = GetType(src);
    if (type != BINARY && type != GRAY) {
        Warning("Rotate", 1, "Image type not supported");
        return -4;
    }
    if (angle == 90 || angle == -90 || angle == 180)
        return QuarterTurn(dest, src, type, angle);
    const double theta = angle * std::numbers::pi / 180;
    const double c = std::cos(theta), s = std::sin(theta);
    const int w = GetWidth(src), h = GetHeight(src);
    // The box around the turned page, rounded to whole pixels. A 100 x 50 page at 30 degrees gives
    // 25 + 86.6 + 0.5, cut to 112 wide, and 50 + 43.3 + 0.5, cut to 93 high.
    const double newWidth = std::abs(s) * h + std::abs(c) * w + 0.5;
    const double newHeight = std::abs(s) * w + std::abs(c) * h + 0.5;
    // Checked while still floating point, since casting a value beyond the range of int is
    // undefined.
    if (newWidth >= INT32_MAX || newHeight >= INT32_MAX)
        return -1;
    const int newW = static_cast<int>(newWidth), newH = static_cast<int>(newHeight);
    const bool white = whiteBackground != 0;
    if (type == BINARY && white && newW == w && newH == h)
        return CopyImgstruct(dest, src); // too small a turn to move a pixel
    const int result = AllocTurned(dest, src, newW, newH, type);
    if (result != 0)
        return result;
    // The forward way visits black pixels only and leaves the rest of the cleared page white, so
    // it serves only for BINARY on white. A black background or grey levels need every result
    // pixel decided.
    if (type == BINARY && white)
        TurnForward(dest, src, c, s);
    else
        TurnBySampling(dest, src, type == BINARY, c, s, white);
    // The offsets are the turned position of the source's corner (0, 0), by the formula of
    // TurnForward with x = y = 0.
    MultLinear(src, dest, newW / 2.0 - c * w / 2.0 - s * h / 2.0, s * w / 2.0 + newH / 2.0 - c * h / 2.0, theta);
    return 0;
}

int RotateImg(IMGSTRUCT* img, double angle) {
    if (!img || !img->dib)
        return -1;
    IMGSTRUCT turned;
    if (Rotate(&turned, img, angle, 1) != 0) {
        FreeImgstruct(&turned);
        return -1;
    }
    // Rotate keeps the resolutions as they stand, but after a quarter turn the old vertical axis
    // is the horizontal one, so 200 by 100 must become 100 by 200.
    if (angle == 90 || angle == -90) {
        BITMAPINFOHEADER* header = GetImgBitmapInfo(&turned);
        std::swap(header->biXPelsPerMeter, header->biYPelsPerMeter);
    }
    ReplaceTurned(img, &turned);
    return 0;
}

int RotateImgEx(IMGSTRUCT* img, double angle, int enable) {
    // Missing data gives 0 here, while RotateImg answers -1 for a missing header.
    if (!img || !img->dib || !img->bits)
        return 0;
    auto* info = reinterpret_cast<BITMAPINFO*>(img->dib);
    return RotateByAngle(&info, angle, enable, img->bits);
}

int AutoCrop(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    const int type = GetType(src);
    if (type != BINARY && type != GRAY) {
        Warning("AutoCrop", 1, "Image type not supported");
        return -4;
    }
    const int width = GetWidth(src), height = GetHeight(src);
    // The left edge starts past the page and the others at -1, so the first row with ink sets all
    // four. A y still negative after the loop means that no ink was found.
    int x = width, x2 = -1, y = -1, y2 = -1;
    for (int r = 0; r < height; ++r) {
        const unsigned char* row = GetImgLine(src, r);
        int first = -1, last = -1;
        if (type == GRAY) {
            for (int i = 0; i < width; ++i)
                if (row[i] != 255) {
                    first = first < 0 ? i : first;
                    last = i;
                }
        } else {
            // White bytes are skipped whole; in the others the bound on the width keeps the filler
            // bits of the last byte out of the box.
            for (int i = 0; i < (width + 7) / 8; ++i) {
                if (!row[i])
                    continue;
                for (int b = 0; b < 8 && 8 * i + b < width; ++b)
                    if ((row[i] >> (7 - b)) & 1) {
                        first = first < 0 ? 8 * i + b : first;
                        last = 8 * i + b;
                    }
            }
        }
        if (first < 0)
            continue;
        x = std::min(x, first);
        x2 = std::max(x2, last);
        y = y < 0 ? r : y;
        y2 = r;
    }
    if (y < 0)
        return -4;
    Warning(type == GRAY ? "AutoCropGRAY" : "AutoCropBINARY", 3, "x=%d y=%d endx=%d endy=%d imgw=%d imgh=%d", x, y, x2,
            y2, width, height);
    // Both ends are inclusive, hence the + 1: ink in columns 10 to 19 gives a width of 10.
    return Crop(dest, src, x, y, x2 - x + 1, y2 - y + 1);
}

namespace {

// Whether the black pixel at (x, y) is a speck: no black pixel among its 8 neighbours, or at most 3 among the
// other 24 pixels of its 5 x 5 window. Pixels outside the page count as white.
bool IsSpeck(const IMGSTRUCT* src, int x, int y) {
    const int width = GetWidth(src), height = GetHeight(src);
    auto black = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < width && py < height && ImgRowBit(GetImgLine(src, py), px);
    };
    int near = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            near += (dx || dy) && black(x + dx, y + dy) ? 1 : 0;
    if (near == 0)
        return true;
    int window = 0;
    // The search stops at the fourth black pixel. A lone 2 x 2 block goes entirely, as each pixel
    // sees three others. A long horizontal line one pixel thick, with nothing near it, loses two
    // pixels at each end: they see two and three others, the third pixel sees four.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if ((dx || dy) && black(x + dx, y + dy) && ++window > 3)
                return false;
    return true;
}

} // namespace

int Despeckle(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    if (GetType(src) != BINARY) {
        Warning("Despeckle", 1, "Image type not supported");
        return -4;
    }
    // The tests read the source and the clearing goes to this copy, so one removed speck does not
    // change the verdict on its neighbours. The two records must therefore be different.
    const int copied = CopyImgstruct(dest, src);
    if (copied != 0) {
        Warning("Despeckle", 1, "Pb copy image");
        return copied;
    }
    const int width = GetWidth(src), height = GetHeight(src);
    if (width >= 5 && height >= 5) {
        for (int y = 2; y <= height - 3; ++y) {
            const unsigned char* row = GetImgLine(src, y);
            for (int i = 0; i < (width + 7) / 8; ++i) {
                if (!row[i])
                    continue;
                // Limits x to 2 up to width - 3, where the whole 5 x 5 window lies on the page.
                for (int x = std::max(2, 8 * i); x < std::min(8 * i + 8, width - 2); ++x)
                    if (ImgRowBit(row, x) && IsSpeck(src, x, y))
                        ClearImgRowBit(GetImgLine(dest, y), x);
            }
        }
    }
    // The corners of the two-pixel frame.
    const int rows[4] = {0, 1, height - 2, height - 1}, columns[4] = {0, 1, width - 2, width - 1};
    for (int y : rows)
        for (int x : columns)
            if (y >= 0 && x >= 0 && ImgRowBit(GetImgLine(src, y), x) && IsSpeck(src, x, y))
                ClearImgRowBit(GetImgLine(dest, y), x);
    return 0;
}

namespace {

// Bands of a histogram: a band opens at a bin of at least 17 and closes at the next bin below 17; it counts when
// it spans more than 7 bins and its highest bin is above 99.
int CountBands(const int32_t* histo, int bins) {
    int bands = 0, length = 0;
    int32_t highest = 0;
    // Runs one step past the last bin so that a band reaching the end of the histogram is closed
    // and counted as well.
    for (int i = 0; i <= bins; ++i) {
        if (i < bins && histo[i] >= 17) {
            ++length;
            highest = std::max(highest, histo[i]);
            continue;
        }
        if (length > 7 && highest > 99)
            ++bands;
        length = 0;
        highest = 0;
    }
    return bands;
}

// part x 100 / whole in whole numbers: 1000 when only the whole is 0, 100 when both are. Sums of a large grey
// page pass 32 bits long before they are multiplied, so the ratio is worked out in 64.
int64_t Percent(int64_t part, int64_t whole) {
    if (whole == 0)
        return part == 0 ? 100 : 1000;
    return part * 100 / whole;
}

} // namespace

// Compares ink bands along both axes to tell an upright page from one on its side, then compares
// the sums of opposite halves to choose the direction. Every turn it picks brings the half with
// the larger sum to the left or, for 180, is meant for larger sums at the right and bottom.
int FindOrientation(const IMGSTRUCT* img) {
    int32_t* columns = HorzHisto(img);
    int32_t* rows = VertHisto(img);
    if (!columns || !rows) {
        FreeHisto(columns);
        FreeHisto(rows);
        return -1000;
    }
    const int width = GetWidth(img), height = GetHeight(img);
    // Despite their names, vline counts bands down the page, from the row sums, and hline counts
    // bands across it, from the column sums.
    const int vline = CountBands(rows, height), hline = CountBands(columns, width);
    int64_t ld = 0, rd = 0, ud = 0, dd = 0;
    for (int x = 0; x < width; ++x)
        (x < width / 2 ? ld : rd) += columns[x];
    for (int y = 0; y < height; ++y)
        (y < height / 2 ? ud : dd) += rows[y];
    FreeHisto(columns);
    FreeHisto(rows);
    const int64_t rl = Percent(rd, ld), du = Percent(dd, ud);
    Warning("FixOrientation", 3, "hline=%d vline=%d ld=%lld rd=%lld ud=%lld dd=%lld rl=%lld %% du=%lld %%", hline,
            vline, static_cast<long long>(ld), static_cast<long long>(rd), static_cast<long long>(ud),
            static_cast<long long>(dd), static_cast<long long>(rl), static_cast<long long>(du));
    // Here the page counts as not lying on its side. It is turned over when the right and lower
    // halves outweigh the others: rl = 100 with du = 101 gives 301 and 180 degrees, while du = 100
    // gives 300 and 0. A blank BINARY page has both ratios at 100 and so stays as it is.
    if (vline > 9 || vline >= hline || hline < 6)
        return rl >= 91 && du + 2 * rl >= 301 ? 180 : 0;
    // A lower half with the smaller sum asks for 90, which puts the top at the left; otherwise -90
    // puts the bottom there. Equal halves give -90.
    return du < 100 ? 90 : -90;
}

int FixOrientation(IMGSTRUCT* img) {
    const int angle = FindOrientation(img);
    if (angle == -1000)
        return -1;
    // An upright page is left without making a copy.
    if (angle == 0)
        return 0;
    IMGSTRUCT turned;
    const int result = Rotate(&turned, img, angle, 1);
    if (result != 0) {
        FreeImgstruct(&turned);
        return result;
    }
    ReplaceTurned(img, &turned);
    return 0;
}

quillon::Image* convertImgToQuillonImage(const IMGSTRUCT* img) {
    if (GetType(img) != GRAY)
        return nullptr;
    const int width = GetWidth(img), height = GetHeight(img);
    auto* image = new quillon::Image(width, height, quillon::Image::Format_Grey);
    // Row by row through each image's own row lookup, so that the filler at the row ends of either
    // image does not matter.
    for (int y = 0; y < height; ++y)
        std::memcpy(image->scanLine(y), GetImgLine(img, y), static_cast<size_t>(width));
    return image;
}

quillon::Image* convertImgToQuillonImage(const IMGSTRUCT* img, quillon::Image::Format format) {
    quillon::Image* grey = convertImgToQuillonImage(img);
    if (!grey)
        return nullptr;
    // The grey image is only a step on the way and is deleted whether or not the conversion
    // succeeds; the caller owns the result.
    quillon::Image* converted = grey->convertToFormat(format);
    delete grey;
    return converted;
}

// ---- Scanner settings

const CImgScanSettings& ImgScanSettings() {
    return g_scanSettings;
}

void ScanShowUI(int value) {
    g_scanSettings.showUI = value;
}

void ScanBrightness(int value) {
    g_scanSettings.brightness = value;
}

void ScanAutoBright(int value) {
    g_scanSettings.autoBright = value;
}

void ScanResolution(int value) {
    g_scanSettings.resolution = value;
}

void ScanThreshold(int value) {
    g_scanSettings.threshold = value;
}

// Only switches grey on; no function here sets it back to 0.
void ScanInGray() {
    g_scanSettings.inGray = 1;
}

// Keeps the window pointer without owning it and ignores the mode. The 0 returned does not mean
// that a scanner was found, as ScanAvailable also answers 0.
int ScanInit(void* window, int) {
    g_scanSettings.window = window;
    return 0;
}

int ScanAvailable() {
    return 0;
}

int WasScanCancelled() {
    return 0;
}

IMGSTRUCT* ScanImg() {
    return nullptr;
}

int ScanAndAddImage(tagSETOFIMGSTRUCT*) {
    return 0;
}

void ScanSelect(void*) {}

void ScanEnd() {}

} // namespace nv
