/*
 * Estimates how far a scanned page leans and turns it straight. A page becomes lists of black
 * columns per row, VertHistoAngle scores a trial angle from those lists, and the search walks
 * downhill to a bracket that brent then narrows. Only the column lists are read during the search,
 * so the bitmap is walked once however many angles are tried. A failed measure travels up as -1000
 * and stops Deskew before it rotates anything.
 */
#include "Source/ImageEditor/ImgSkew.h"

#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace nv {

// Each row is gathered in a scratch buffer as wide as the page, then copied into an array of its
// exact length. The result is reset first and emptied again on failure, so after -1 there is
// nothing for the caller to free.
int img2ptimg(ptimg* points, const IMGSTRUCT* img) {
    if (!points)
        return -1;
    *points = ptimg();
    if (GetType(img) != BINARY)
        return -1;
    const int width = GetWidth(img), height = GetHeight(img);
    // A column past 65,535 would wrap around in the 16-bit lists and land in the wrong place.
    if (width > 65535) {
        Warning("img2ptimg", 1, "Image too wide: %d", width);
        return -1;
    }
    // Zeroed memory gives unfilled rows a null list, which lets FreePtimg walk a half-built table.
    points->rows = static_cast<ptrow*>(std::calloc(static_cast<size_t>(height), sizeof(ptrow)));
    if (!points->rows) {
        Warning("img2ptimg", 1, "Allocation error 1");
        return -1;
    }
    // The size has to be set before the first failure path below, because FreePtimg frees rows up
    // to this height.
    points->width = width;
    points->height = height;
    auto* work = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(width) * sizeof(uint16_t)));
    if (!work) {
        Warning("img2ptimg", 1, "Allocation error 2");
        FreePtimg(points);
        return -1;
    }
    bool empty = true;
    const int bytes = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = GetImgLine(img, y);
        int count = 0;
        for (int i = 0; i < bytes; ++i) {
            if (!row[i])
                continue;
            // The highest bit is the leftmost column. The width test drops padding bits: at width
            // 10 the second byte yields only columns 8 and 9.
            for (int b = 0; b < 8 && 8 * i + b < width; ++b)
                if ((row[i] >> (7 - b)) & 1)
                    work[count++] = static_cast<uint16_t>(8 * i + b);
        }
        if (count == 0)
            continue;
        empty = false;
        auto* xs = static_cast<uint16_t*>(std::malloc(static_cast<size_t>(count) * sizeof(uint16_t)));
        if (!xs) {
            Warning("img2ptimg", 1, "Allocation error 3");
            std::free(work);
            FreePtimg(points);
            return -1;
        }
        std::memcpy(xs, work, static_cast<size_t>(count) * sizeof(uint16_t));
        points->rows[y] = ptrow{count, xs};
    }
    std::free(work);
    return empty ? 1 : 0;
}

void FreePtimg(ptimg* points) {
    if (!points)
        return;
    for (int y = 0; points->rows && y < points->height; ++y)
        std::free(points->rows[y].xs);
    std::free(points->rows);
    *points = ptimg();
}

// The score is a weighted mean of the bin counts, the fullest bins weighing most, with its sign
// turned so that a minimiser finds the sharpest angle. Six pixels in three bins score -(3*6)/3 =
// -6 when they share one bin, but -(3*2+2*2+1*2)/6 = -2 when spread evenly.
double VertHistoAngle(const ptimg* points, double angle) {
    // No angle scores worse than one that is no number.
    if (!points || !std::isfinite(angle))
        return 0;
    const int width = points->width, height = points->height;
    std::vector<int32_t> bins;
    if (angle == 0) {
        try {
            bins.resize(static_cast<size_t>(height));
        } catch (const std::bad_alloc&) {
            Warning("VertHistoAngle", 1, "Allocation error 0");
            return -1;
        }
        // At angle 0 the projection is just the row counts, so no pixel has to be visited.
        for (int y = 0; y < height; ++y)
            bins[static_cast<size_t>(y)] = points->rows[y].count;
    } else {
        const double radians = angle / 57.29577951308232;
        const double s = std::sin(radians), c = std::cos(radians);
        // The turned page's extent across the bins, rounded: 100 rows of 200 pixels at 30 degrees
        // need 86.6 + 100 + 0.5, so 187 bins.
        const int64_t binCount = static_cast<int64_t>(std::abs(c) * height + std::abs(s) * width + 0.5);
        try {
            bins.assign(static_cast<size_t>(std::max<int64_t>(binCount, 1)), 0);
        } catch (const std::bad_alloc&) {
            Warning("VertHistoAngle", 1, "Allocation Error");
            return -1;
        }
        const int64_t last = static_cast<int64_t>(bins.size()) - 1;
        const double half = static_cast<double>(binCount / 2);
        for (int y = 0; y < height; ++y) {
            const ptrow& row = points->rows[y];
            // The page turns about its centre, which falls in the middle bin. The row's share is
            // computed once, leaving one product per pixel.
            const double base = (y - height / 2) * c + half;
            for (int i = 0; i < row.count; ++i) {
                const double at = base - (row.xs[i] - width / 2) * s;
                // Turned past a quarter, a corner pixel lands one past the last bin: it stays inside.
                const int64_t bin = at > 0 ? static_cast<int64_t>(std::min(at, static_cast<double>(last))) : 0;
                ++bins[static_cast<size_t>(bin)];
            }
        }
    }
    // Sorting makes the score depend on how full the bins are and not on where they lie. It also
    // puts the empty bins last, where the loop can stop.
    std::sort(bins.begin(), bins.end(), std::greater<>());
    const double binCount = static_cast<double>(bins.size());
    double weighted = 0, weights = 0;
    for (size_t i = 0; i < bins.size() && bins[i] != 0; ++i) {
        const double weight = binCount - static_cast<double>(i);
        weighted += weight * bins[i];
        weights += weight;
    }
    return weights > 0 ? -weighted / weights : 0;
}

double FMAX(double a, double b) {
    return a > b ? a : b;
}

// Keeps the minimum between lo and hi while x is the best angle so far, w the second best and v
// the one before it. Each round scores one new angle, taken from a parabola through those three
// or, failing that, from a golden section step.
double brent(double a, double b, double c, double fb, const ptimg* points, double tolerance, double* angle) {
    constexpr int kIterations = 100;
    constexpr double kGolden = 0.381966;
    constexpr double kZeps = 1e-10;
    double lo = std::min(a, c), hi = std::max(a, c);
    double x = b, w = b, v = b;
    double fx = fb, fw = fb, fv = fb;
    double d = 0, e = 0;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        const double middle = 0.5 * (lo + hi);
        // The tolerance grows with the angle: 0.01 at 2 degrees allows 0.02. The small constant
        // keeps it above zero when x is 0.
        const double tol1 = tolerance * std::abs(x) + kZeps, tol2 = 2 * tol1;
        // True once the farther end of the bracket is within tol2 of x.
        if (std::abs(x - middle) <= tol2 - 0.5 * (hi - lo))
            break;
        // e is the step before last. It starts at 0, so the first round takes the golden section
        // branch.
        if (std::abs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2 * (q - r);
            if (q > 0)
                p = -p;
            q = std::abs(q);
            const double previous = e;
            e = d;
            // The parabola is refused when its step is not under half the step before last or
            // would leave the bracket. The fallback goes into the longer side of x.
            if (std::abs(p) >= std::abs(0.5 * q * previous) || p <= q * (lo - x) || p >= q * (hi - x)) {
                e = x >= middle ? lo - x : hi - x;
                d = kGolden * e;
            } else {
                d = p / q;
                const double u = x + d;
                if (u - lo < tol2 || hi - u < tol2)
                    d = std::copysign(tol1, middle - x);
            }
        } else {
            e = x >= middle ? lo - x : hi - x;
            d = kGolden * e;
        }
        // A step shorter than tol1 is stretched to it, so no angle is scored closer to x than the
        // tolerance.
        const double u = std::abs(d) >= tol1 ? x + d : x + std::copysign(tol1, d);
        const double fu = VertHistoAngle(points, u);
        // A tie counts as progress: u becomes the best and the old x becomes an end of the
        // bracket.
        if (fu <= fx) {
            if (u >= x)
                lo = x;
            else
                hi = x;
            v = w, w = x, x = u;
            fv = fw, fw = fx, fx = fu;
        } else {
            if (u < x)
                lo = u;
            else
                hi = u;
            if (fu <= fw || w == x) {
                v = w, w = u;
                fv = fw, fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    if (angle)
        *angle = x;
    return fx;
}

namespace {

// The angle of the sharpest projection: a bracket from -1 and 0 downhill, then Brent inside it.
double SearchSkew(const ptimg* points) {
    constexpr double kGold = 1.618034, kLimit = 100.0;
    auto f = [&](double angle) { return VertHistoAngle(points, angle); };
    double a = -1, b = 0;
    double fa = f(a), fb = f(b);
    // From here the walk runs downhill from a through b, whichever way that is. The first c is
    // 1.618 if 0 scores better than -1, and -2.618 if it scores worse.
    if (fb > fa) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    double c = b + kGold * (b - a);
    double fc = f(c);
    // A flat score would walk on for ever: the walk is bounded, and a page cannot lie more than turned around.
    for (int steps = 0; fb > fc && steps < 200; ++steps) {
        // u is the turning point of the parabola through a, b and c. The floor of 1e-20 keeps the
        // divisor from being zero when the three lie on a line.
        const double r = (b - a) * (fb - fc), q = (b - c) * (fb - fa);
        const double diff = std::max(std::abs(q - r), 1e-20);
        double u = b - ((b - c) * q - (b - a) * r) / (2 * std::copysign(diff, q - r));
        const double limit = b + kLimit * (c - b);
        double fu;
        if ((b - u) * (u - c) > 0) {
            fu = f(u);
            // Lower than c means the minimum lies between b and c; higher than b, tested next,
            // means it lies between a and u. Either way the bracket is complete.
            if (fu < fc) {
                a = b, b = u, fa = fb, fb = fu;
                break;
            }
            if (fu > fb) {
                c = u, fc = fu;
                break;
            }
            u = c + kGold * (c - b);
            fu = f(u);
        } else if ((c - u) * (u - limit) > 0) {
            fu = f(u);
            if (fu < fc) {
                // The order matters: the new u is a golden step measured from the already shifted
                // b and c.
                b = c, c = u, u = c + kGold * (c - b);
                fb = fc, fc = fu, fu = f(u);
            }
        } else if ((u - limit) * (limit - c) >= 0) {
            u = limit;
            fu = f(u);
        } else {
            u = c + kGold * (c - b);
            fu = f(u);
        }
        // The oldest point is dropped and the triple moves one place downhill.
        a = b, b = c, c = u;
        fa = fb, fb = fc, fc = fu;
    }
    double angle = b;
    brent(a, b, c, fb, points, 0.01, &angle);
    return angle;
}

// The skew of a BINARY page's black pixels; 0 for a page without any.
double SkewOfPoints(const IMGSTRUCT* bw) {
    ptimg points;
    const int built = img2ptimg(&points, bw);
    if (built < 0)
        return -1000;
    // A blank page skips the search, yet its row table was allocated and still has to be freed.
    const double angle = built == 1 ? 0 : SearchSkew(&points);
    FreePtimg(&points);
    return angle;
}

} // namespace

double FindSkewing(const IMGSTRUCT* img) {
    const int type = GetType(img);
    if (type == GRAY) {
        IMGSTRUCT bw;
        if (GRAYToBINARY(&bw, img, 127) != 0) {
            FreeImgstruct(&bw);
            return -1000;
        }
        const double angle = SkewOfPoints(&bw);
        FreeImgstruct(&bw);
        return angle;
    }
    // A null image or one without a pixel block also ends here, since GetType answers -4 for it.
    if (type != BINARY) {
        Warning("Deskew", 1, "Works only with BINARY or GRAY images");
        return -1000;
    }
    // Both sides must exceed their limit before the page is halved. GRAY pages have already
    // returned, measured at full size.
    if (GetWidth(img) <= 1000 || GetHeight(img) <= 100)
        return SkewOfPoints(img);
    // A large page is measured at half size: a 2 x 2 block with any black pixel stays black.
    IMGSTRUCT grey, bw;
    if (BWHalfSizeToGrayscale(&grey, img) != 0) {
        Warning("Deskew", 1, "Error during resizing");
        FreeImgstruct(&grey);
        return -1000;
    }
    const int converted = GRAYToBINARY(&bw, &grey, 250);
    FreeImgstruct(&grey);
    if (converted != 0) {
        Warning("Deskew", 1, "Error during conversion to bilevel");
        FreeImgstruct(&bw);
        return -1000;
    }
    const double angle = SkewOfPoints(&bw);
    FreeImgstruct(&bw);
    return angle;
}

int Deskew(IMGSTRUCT* dest, const IMGSTRUCT* src) {
    double angle = FindSkewing(src);
    if (angle == -1000)
        return -1;
    // Rotate still runs for angle 0, so the destination is filled in that case too.
    if (std::abs(angle) < 0.01)
        angle = 0;
    return Rotate(dest, src, angle, 1);
}

int DeskewImg(IMGSTRUCT* img) {
    if (!img || !img->dib)
        return -1;
    IMGSTRUCT straight;
    if (Deskew(&straight, img) != 0) {
        FreeImgstruct(&straight);
        return -1;
    }
    // The assignment below hands the new pixel block to the caller's record, so it is not freed
    // here.
    FreeImgstruct(img);
    *img = straight;
    return 0;
}

} // namespace nv
