// Geometric and cleaning operations of the page-image library: rotation by any angle, cropping to the ink,
// removal of specks, and turning a page that lies on its side or upside down upright; the scanner settings of the
// library, and the hand-over of a grey page to the recognition library. Angles are in degrees; a positive angle
// turns the page counter-clockwise as seen. Results and codes are those of ImgStruct.h.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"
#include "Source/Recognition/Image.h"

namespace nv {

// The source turned by the angle into the destination (brought into (-180, 180] first). Quarter and half turns
// move pixels exactly; other angles map BINARY pages with a white background forward (black pixels only) and
// sample GRAY pages (and BINARY ones without white background) from the nearest source pixel; what comes from
// outside the source is white with whiteBackground, black without. Angle 0 copies any type; other angles take
// BINARY and GRAY only (-4 with a warning).
int Rotate(IMGSTRUCT* dest, const IMGSTRUCT* src, double angle, int whiteBackground);
// Rotate with white background in place; exactly 90 or -90 exchanges the two resolutions. 0, or -1 (the image
// then unchanged).
int RotateImg(IMGSTRUCT* img, double angle);
// The three-shear rotation of the record's bitmap in place; 0 for a record without header or pixels.
int RotateImgEx(IMGSTRUCT* img, double angle, int enable);
// The source cropped to the bounding box of its ink (BINARY black, GRAY any level but 255); -4 for a page without
// ink or another type.
int AutoCrop(IMGSTRUCT* dest, const IMGSTRUCT* src);
// A copy of a BINARY page without its isolated specks: a black pixel goes when none of its 8 neighbours is black
// or at most 3 of the other 24 pixels of its 5 x 5 window are. The two-pixel frame is cleaned in its corners only.
int Despeckle(IMGSTRUCT* dest, const IMGSTRUCT* src);
// The angle that brings the page upright: 0, 90, -90 or 180; -1000 when its histograms cannot be made.
int FindOrientation(const IMGSTRUCT* img);
// Turns the image in place by FindOrientation's angle: 0 when nothing was to be done or it was done, -1 when the
// orientation was not found, else Rotate's code.
int FixOrientation(IMGSTRUCT* img);
// A new recognition image of a GRAY page (grey format), owned by the caller; null for another type. With a
// format, that image converted (null for a format other than grey or RGB).
quillon::Image* convertImgToQuillonImage(const IMGSTRUCT* img);
quillon::Image* convertImgToQuillonImage(const IMGSTRUCT* img, quillon::Image::Format format);

// ---- The library's scanner settings, process-wide. The library itself does not scan: the entry points store the
// settings and answer that no scanner is there.
struct CImgScanSettings {
    int showUI = 1;
    int brightness = 0;
    int autoBright = 1;
    int resolution = 300;
    int threshold = 128;
    int inGray = 0;
    void* window = nullptr;
};
const CImgScanSettings& ImgScanSettings();
void ScanShowUI(int value);
void ScanBrightness(int value);
void ScanAutoBright(int value);
void ScanResolution(int value);
void ScanThreshold(int value);
void ScanInGray();
int ScanInit(void* window, int mode);
int ScanAvailable();
int WasScanCancelled();
IMGSTRUCT* ScanImg();
int ScanAndAddImage(tagSETOFIMGSTRUCT* set);
void ScanSelect(void* window);
void ScanEnd();

} // namespace nv
