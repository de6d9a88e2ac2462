#include "Source/ImageEditor/Gear.h"

#include "Source/ImageEditor/BitmapShift.h"
#include "Source/ImageEditor/ImgConvert.h"

#include <cstring>

namespace nv {

namespace {

void CorrectPolarity(IMGSTRUCT* image) {
    if (ImgBitCount(image) != 1)
        return;
    if (ComputeBackgroundPercent(image) < 0.5)
        InvertImg(image);
    RGBQUAD* palette = GetImgPalette(image);
    palette[0].rgbBlue = palette[0].rgbGreen = palette[0].rgbRed = 255;
    palette[1].rgbBlue = palette[1].rgbGreen = palette[1].rgbRed = 0;
}

} // namespace

void CGear::CorrectImage(IMGSTRUCT* image, IMGSTRUCT* model) {
    if (!image || !image->dib)
        return;
    if (model && model->dib && GetImgBitmapInfo(image)->biClrUsed >= 2 && GetImgBitmapInfo(model)->biClrUsed >= 2)
        std::memcpy(GetImgPalette(image), GetImgPalette(model), 2 * sizeof(RGBQUAD));
    else if (!model)
        CorrectPolarity(image);
}

void CGear::CorrectImage(IMGSTRUCT** handle, IMGSTRUCT** model) {
    if (handle)
        CorrectImage(*handle, model ? *model : nullptr);
}

int CGear::ReduceToBitonal(IMGSTRUCT* image, unsigned threshold) {
    if (!image || !image->dib)
        return -1;
    const bool wasBitonal = ImgBitCount(image) == 1;
    if (ReduceToBW(image, static_cast<int>(threshold & 0xFF)) != 0)
        return -1;
    if (!wasBitonal)
        CorrectPolarity(image);
    return 0;
}

int CGear::ReduceToBitonal(IMGSTRUCT** handle, unsigned threshold) {
    return handle ? ReduceToBitonal(*handle, threshold) : -1;
}

int CGear::RotateAngle(tagBITMAPINFO** dib, double degrees, int enable, unsigned char* bits) {
    return RotateByAngle(dib, degrees, enable, bits);
}

} // namespace nv
