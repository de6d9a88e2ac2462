// Conversions between the image types of the page-image library, and the black-pixel share of a page. Every
// conversion writes a new image of the source's size into the destination record, with the source's resolution in
// whole dots per inch, the user word and transform 0; the results and codes are those of ImgStruct.h.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

namespace nv {

// The grey level, from 20 to 254, whose two-level picture correlates best with the grey page (the lowest of equal
// levels wins). -4 for an image that is not of 8 bits per pixel.
int OptimalThreshold(const IMGSTRUCT* img);
// A pixel is black exactly when its grey level is below the threshold.
int GRAYToBINARY(IMGSTRUCT* dest, const IMGSTRUCT* src, int threshold);
// Black 0, white 255.
int BINARYToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src);
// (first + second + third byte) / 3.
int COLOR24ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src);
int COLOR32ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src);
// The first byte of each two-byte pixel.
int GRAY16ToGRAY(IMGSTRUCT* dest, const IMGSTRUCT* src);
// Replaces the image in place by a BINARY one (colour and 16-bit grey through GRAY); a BINARY image is left alone.
// -1 for a null record, another type or a failed step.
int ReduceToBW(IMGSTRUCT* img, int threshold);
// Replaces the image in place by a GRAY one (GRAY left alone); -1 for a null record, another type or a failed step.
int ConvertImageToGray(IMGSTRUCT* img);
// A new heap record with the GRAY image of a heap record's COLOR24 image, which is freed in every case; null on
// failure.
IMGSTRUCT* Color24ToGray(IMGSTRUCT* img);
// Swaps the first and third byte of every pixel of a COLOR24 image; nothing for another type.
void RGBToBGR(IMGSTRUCT* img);

// ---- Reductions of BINARY pages to grey. A target width or height below 1 gives -4 (null for the functions
// that make a record).
// (width / 2) x (height / 2), each pixel (white pixels of its 2 x 2 block x 255) / 4; the last odd column or row
// is dropped.
int BWHalfSizeToGrayscale(IMGSTRUCT* dest, const IMGSTRUCT* src);
// The new size, each pixel 255 - (black pixels of its block x 255) / block size; the exact half is the above.
int ShrinkBWToGrayscale(IMGSTRUCT* dest, const IMGSTRUCT* src, int width, int height);
// BWHalfSizeToGrayscale with both resolutions halved.
IMGSTRUCT* HalfSizeImg(const IMGSTRUCT* img);
IMGSTRUCT* ShrinkImg(const IMGSTRUCT* img, int width, int height);
// Shrunk to grey, then black and white at the threshold.
IMGSTRUCT* ResizeImgWithThreshold(const IMGSTRUCT* img, int width, int height, int threshold);
// A GRAY image: made black and white at its own optimal threshold, then shrunk (a GRAY result). A BINARY image:
// shrunk, then black and white at the grey result's optimal threshold (a BINARY result). Null for other types.
IMGSTRUCT* ResizeImg(const IMGSTRUCT* img, int width, int height);

// ---- Histograms of BINARY (black pixels) or GRAY (sums of levels) images, freed with FreeHisto; null for another
// type or when memory fails. VertHisto has one count per row from the top, HorzHisto one per column.
int32_t* VertHisto(const IMGSTRUCT* img);
int32_t* HorzHisto(const IMGSTRUCT* img);
void FreeHisto(int32_t* histo);

// The share of set bits in the whole bytes of each row (one byte for an image narrower than 8), 0.0 to 1.0.
double ComputeBackgroundPercent(const IMGSTRUCT* img);

} // namespace nv
