// Skew of a scanned page: the angle (degrees) by which its rows of ink descend to the right, which is the angle by
// which Rotate turns it straight. It is the angle whose projection of the black pixels across the rows is the
// most sharply peaked, found by bracketing and Brent's one-dimensional minimisation. -1000 reports a failure.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

#include <cstdint>

namespace nv {

// The black pixels of one row: their columns, left to right (null when the row has none).
struct ptrow {
    int32_t count = 0;
    uint16_t* xs = nullptr;
};

// The black pixels of a BINARY page, row by row from the top. Columns are 16-bit: pages up to 65,535 pixels wide.
struct ptimg {
    int32_t width = 0;
    int32_t height = 0;
    ptrow* rows = nullptr;
};

// Fills the point image: 1 when the page has no black pixel, 0 when it has some, -1 when memory fails, the page is
// not BINARY or it is wider than the columns can hold.
int img2ptimg(ptimg* points, const IMGSTRUCT* img);
void FreePtimg(ptimg* points);
// The sharpness of the projection at that angle, a negative number, lower for sharper; -1 when memory fails.
double VertHistoAngle(const ptimg* points, double angle);
// Brent's minimisation of VertHistoAngle over the bracket (a, b, c) with f(b) known; writes the angle of the
// minimum and answers the score there.
double brent(double a, double b, double c, double fb, const ptimg* points, double tolerance, double* angle);
double FMAX(double a, double b);
// The skew of a BINARY or GRAY page in degrees, or -1000.
double FindSkewing(const IMGSTRUCT* img);
// The source turned straight into the destination (a measured angle below 0.01 in size is taken as 0). -1 when the
// measure fails, else Rotate's code.
int Deskew(IMGSTRUCT* dest, const IMGSTRUCT* src);
// Deskew in place: 0, or -1 (the image then unchanged).
int DeskewImg(IMGSTRUCT* img);

} // namespace nv
