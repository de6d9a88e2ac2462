// The page-image holder. So far only its static operations on image handles are built: reducing a page to one bit
// per pixel and normalising the polarity of a one-bit page, which the score's associated page images use.
//
// Polarity of a one-bit page held here: paper is bit 1, ink bit 0 (the inverse of the image library's own), with
// palette entry 0 white and entry 1 black.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

namespace nv {

class CGear {
public:
    // With a model: the model's palette entries 0 and 1 go into the image. Without: the polarity correction of a
    // one-bit image (inverted when less than half of its bits are set, then palette 0 white and 1 black).
    // Nothing for a null image.
    static void CorrectImage(IMGSTRUCT* image, IMGSTRUCT* model);
    static void CorrectImage(IMGSTRUCT** handle, IMGSTRUCT** model);
    // Grey and colour images become one bit per pixel at the threshold (low 8 bits) and get the polarity
    // correction; a one-bit image is left unchanged. -1 for a null handle or image or a failed reduction.
    static int ReduceToBitonal(IMGSTRUCT* image, unsigned threshold);
    static int ReduceToBitonal(IMGSTRUCT** handle, unsigned threshold);
    // The three-shear rotation of a bitmap in place, as RotateByAngle.
    static int RotateAngle(tagBITMAPINFO** dib, double degrees, int enable, unsigned char* bits);
};

} // namespace nv
