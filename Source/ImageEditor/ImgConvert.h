// Conversions between the image types of the page-image library, and the black-pixel share of a page. Every
// conversion writes a new image of the source's size into the destination record, with the source's resolution in
// whole dots per inch, the user word and transform 0; the results and codes are those of ImgStruct.h.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

namespace nv {

// The grey level, from 20 to 254, whose two-level picture correlates best with the grey page (the lowest of equal
// levels wins).
int OptimalThreshold(const IMGSTRUCT* img);
// A pixel is black exactly when its grey level is below the threshold.
int GRAYToBINARY(IMGSTRUCT* dest, const IMGSTRUCT* src, int threshold);
// (first + second + third byte) / 3.
int COLOR24ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src);
int COLOR32ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src);
// The first byte of each two-byte pixel.
int GRAY16ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src);
// Replaces the image in place by a BINARY one (colour and 16-bit grey through GRAY); a BINARY image is left alone.
// -1 for a null record, another type or a failed step.
int ReduceToBW(IMGSTRUCT* img, int threshold);
// The share of set bits in the whole bytes of each row (one byte for an image narrower than 8), 0.0 to 1.0.
double ComputeBackgroundPercent(const IMGSTRUCT* img);

} // namespace nv
