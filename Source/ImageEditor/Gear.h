// The page-image holder: one page image kept to be shown beside the score, with a one-bit display copy scaled to
// the display rectangle, the zoom, the display rectangle in window coordinates and the image rectangle in image
// pixels. It loads one page of a TIFF, BMP or PDF file, saves its image as a TIFF file or a page appended to one,
// normalises the polarity of black-and-white pages, rotates and crops them, and maps points between window and
// image. Member operations answer 0 or a negative code and most of them record it in the status; the static ones
// work on an image handle (the address of an image pointer).
//
// Polarity of a one-bit page held here: paper is bit 1, ink bit 0 (the inverse of the image library's own), with
// palette entry 0 white and entry 1 black. The pixels are inverted around every save and library rotation.
//
// Codes besides the library's: -2010 no image set could be read from the file, -2006 no such page, -2040 a
// compressed BMP file of a compression that is not read.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"
#include "Source/Mac/MacMFC/Geometry.h"

class QWidget;

namespace nv {

class CBitmap;
class CBrush;
class CDC;
class CWnd;

struct tagAT_RECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct tagAT_POINT {
    int32_t x = 0;
    int32_t y = 0;
};

struct tagAT_RGB {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

using tagAT_DIB = tagBITMAPINFO;

class CATRect : public tagAT_RECT {
public:
    CATRect() = default;
    explicit CATRect(const CRect& rect) : tagAT_RECT{rect.left, rect.top, rect.right, rect.bottom} {}
    CATRect(int l, int t, int r, int b) : tagAT_RECT{l, t, r, b} {}
    operator tagAT_RECT*() { return this; }
    operator const tagAT_RECT*() const { return this; }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void Copy(tagRECT* rect) const {
        if (rect)
            *rect = tagRECT{left, top, right, bottom};
    }
    void SetRectEmpty() { left = top = right = bottom = 0; }
};

class CGear {
public:
    CGear();
    virtual ~CGear();
    CGear(const CGear&) = delete;
    CGear& operator=(const CGear&) = delete;

    // ---- Ownership and loading
    int DeleteImage();
    // Page `page` (from 1) of a TIFF, BMP or PDF file as a one-bit image, grey pages at their optimal threshold
    // (confirmed by the user when askThreshold is not 0). -1 when the file cannot be opened (the holder
    // unchanged); from there on the holder is empty unless the page loads: -2010 no set, -2006 no such page.
    int LoadImage(const char* path, int page, int askThreshold);
    // The first page of a TIFF file in black and white; -1 when nothing was loaded.
    int LoadImage(const char* path);
    // Writes the image as a new one-page file, or appends it as a further page when page > 0 and the file reads as
    // a set. The file is written beside the target and renamed over it. The holder's pixels are left as they were.
    int SaveImage(const char* path, unsigned compression, int page);
    // The number of pages the file gives in black and white: 0 with the count, else -2040 for a BMP file of a
    // compression not read or -1 for any other file that gives none (count 0).
    static int NumberOfPages(const char* path, unsigned* count);
    // The image information dialog over this holder, with the name, folder ("Current" without one) and type taken
    // from the path and the page shown as given; the dialog's result.
    int ImageInfo(const char* file, int page);
    int CreateEmpty(int width, int height, int bitsPerPixel);
    int Copy(IMGSTRUCT* image);
    int Copy(IMGSTRUCT** handle);
    int Copy(const CGear& other);
    static int ImageLoad(const char* path, int page, IMGSTRUCT*** handle);
    static int ImageDelete(IMGSTRUCT**& handle);
    static int ImageIsValid(IMGSTRUCT** handle);

    // ---- Geometry, zoom and mapping
    int GetDeviceRect(tagAT_RECT* out);
    int SetDeviceRect(tagAT_RECT* rect, CPoint offset);
    int GetImageRect(tagAT_RECT* out);
    int SetImageRect(tagAT_RECT* rect);
    // Restores the rectangles' right and bottom from the image's size and the zoom.
    void CorrectSizes();
    int ZoomDisplay(QWidget* window, unsigned zoom);
    int FitImageMethod(QWidget* window, tagAT_RECT* outRect, unsigned* outZoom, unsigned method);
    int DisplayCentered(QWidget* window, int centered);
    int DisplayROPSet(unsigned rop);
    // Without a zoom (0) there is no mapping: -1 and the point unchanged.
    int IG10DsplDeviceToImage(QWidget* window, tagAT_POINT* pt);
    int IG10DsplDeviceToImage(QWidget* window, tagAT_RECT* rect);
    int IG10DsplImageToDevice(QWidget* window, tagAT_POINT* pt);
    int IG10DsplImageToDevice(QWidget* window, tagAT_RECT* rect);
    // The display copy: the image shrunk to the device rectangle's size at threshold 20, top row first, ink 1.
    void RefreshImage(const tagRECT* rect = nullptr);

    // ---- Queries
    int GetImageDimensions(int* width, int* height, unsigned* bitsPerPixel) const;
    static int GetImageDimensions(IMGSTRUCT** handle, int* width, int* height, unsigned* bitsPerPixel);
    static int GetImageDimensions(IMGSTRUCT* image, int* width, int* height, unsigned* bitsPerPixel);
    unsigned ImageDimensions(tagSIZE* size);
    CSize GetImageSize() const;
    double GetImageResolution() const;
    tagBITMAPINFO* GetDIBPtr() const;
    unsigned char* GetDIBBitmapPtr() const;
    static tagBITMAPINFO* GetDIBPtr(IMGSTRUCT** handle);
    static unsigned char* GetDIBBitmapPtr(IMGSTRUCT** handle);
    static int ImageDIBPntrGet(IMGSTRUCT* image, tagAT_DIB** out);
    static int ImageDIBBitmpatPntrGet(IMGSTRUCT* image, unsigned char** out);
    static int ImageDIBBitmpatPntrGet(IMGSTRUCT** handle, unsigned char** out);
    int ConvertRunsToDIB() { return 1; }
    int ConvertDIBToRuns();
    static int ImageIsBlank(IMGSTRUCT** handle);

    // ---- Image operations
    void CorrectImage();
    static void CorrectImage(IMGSTRUCT* image, IMGSTRUCT* model);
    static void CorrectImage(IMGSTRUCT** handle, IMGSTRUCT** model);
    // Grey and colour images become one bit per pixel at the threshold (low 8 bits) and get the polarity
    // correction; a one-bit image is left unchanged. -1 for a null handle or image or a failed reduction.
    static int ReduceToBitonal(IMGSTRUCT* image, unsigned threshold);
    static int ReduceToBitonal(IMGSTRUCT** handle, unsigned threshold);
    static int ConvertToGray(IMGSTRUCT** handle);
    static int ContrastInvert(IMGSTRUCT** handle);
    static int ContrastInvert(IMGSTRUCT* image);
    int RotateMultiple90(unsigned quarter);
    static int RotateMultiple90(IMGSTRUCT** handle, unsigned quarter);
    int RotateAnyAngle(double degrees, unsigned method);
    static int RotateAnyAngle(IMGSTRUCT* image, double degrees, unsigned method);
    static int RotateAnyAngle(IMGSTRUCT** handle, double degrees, unsigned method);
    // The three-shear rotation of a bitmap in place, as RotateByAngle.
    static int RotateAngle(tagBITMAPINFO** dib, double degrees, int enable, unsigned char* bits);
    static int Crop(IMGSTRUCT** handle, tagAT_RECT* rect);
    int EraseRectWith(CATRect& rect, int value);
    static int ClearRectangle(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value);
    static int ClipboardCut(IMGSTRUCT** handle, tagAT_RECT* rect, unsigned char* value);
    int MergeImage(CGear& other, tagPOINT at, unsigned mode);
    // One row (from the top), or n = bits / 8 bytes of it from byte x / 8, inverted in the caller's buffer and
    // copied in. A row outside the image or bytes past the row are not written: -1.
    static int DIBRasterSet(IMGSTRUCT** handle, int row, unsigned char* data);
    static int DIBRasterSet(IMGSTRUCT** handle, int x, int row, int bits, unsigned char* data);
    int PaletteEntrySet(int index, unsigned colour);
    static int PaletteEntrySet(IMGSTRUCT** handle, int index, unsigned colour);
    static int ImageResolutionGet(IMGSTRUCT* image, unsigned* xNum, unsigned* xDen, unsigned* yNum, unsigned* yDen,
                                  unsigned* unit);
    // A denominator of 0 leaves that resolution unchanged.
    static int ImageResolutionSet(IMGSTRUCT* image, unsigned xNum, unsigned xDen, unsigned yNum, unsigned yDen,
                                  unsigned unit);
    static int ConvertPPMtoDPI(int ppm);
    static int ConvertDPItoPPM(int dpi);
    void Mac_SwapLines(int line1, int line2);
    void Mac_SwapLinesRestore();
    int DeskTopPattern(CBitmap* bitmap, tagAT_RGB* fore, tagAT_RGB* back, int pattern);
    int DeskTopPattern(CBitmap** bitmap, tagAT_RGB* fore, tagAT_RGB* back, int* pattern);
    int SetDesktopPattern(int pattern, unsigned back, unsigned fore, CBitmap* bitmap);
    int PagePrint(CDC* dc, tagRECT* rect);

    // ---- Toolkit operations with fixed results
    int ScrollImage(QWidget*, unsigned, unsigned, unsigned) { return m_nLastResult = -1; }
    int ScrollAreaSet(QWidget*) { return m_nLastResult = -1; }
    int Resize(QWidget*, tagAT_RECT*, unsigned*) { return m_nLastResult = -1; }
    int PrintImage(void*, int) { return m_nLastResult = -1; }
    int SaveImage(int, unsigned, unsigned, unsigned) { return m_nLastResult = -1; }
    int IG10DsplScrollGet(QWidget*, void*) { return m_nLastResult = -1; }
    int IG10DsplScrollTo(QWidget*, int, int) { return m_nLastResult = -1; }
    int IG10DsplZoomToRect(QWidget*, tagRECT*) { return m_nLastResult = -1; }
    int IG10DsplImageDraw(QWidget*, void*) {
        m_nLastResult = -1;
        return 0;
    }
    int IG10DsplScrollSet(QWidget*, unsigned) { return m_nLastResult = 0; }
    int AdjustAspect(tagAT_RECT*, unsigned) { return m_nLastResult = 0; }
    int IG10DsplImagePrint(void*, CRect) { return m_nLastResult = m_pImage ? 0 : -1; }
    int DisplayImage(void*, int, bool) { return 0; }
    static int ScrollBarSet(IMGSTRUCT**, int) { return 0; }
    static int AliasSet(IMGSTRUCT**, unsigned, unsigned, int) { return 0; }
    static int ClipboardCopy(IMGSTRUCT**, tagAT_RECT*) { return 0; }
    static int ClipboardPaste(IMGSTRUCT***) { return 0; }
    static int ClipboardPasteAvailable() { return 0; }
    static int FillOutsideRect(CDC*, CBrush*, CWnd*) { return 0; }
    static int ImageRectGet(IMGSTRUCT**, tagAT_RECT*) { return -1; }
    static int DeviceRectGet(IMGSTRUCT**, tagAT_RECT*) { return -1; }
    static int ImageDimensionsGet(IMGSTRUCT**, int*, int*, unsigned*) { return -1; }
    static int ImageDimensionsGet(IMGSTRUCT*, int*, int*, unsigned*) { return -1; }
    static int ImageDIBPntrGet(IMGSTRUCT**, tagAT_DIB**) { return -1; }
    static int DIBPixelSet(IMGSTRUCT**, int, int, unsigned char*) { return -1; }
    static int DIBPixelGet(IMGSTRUCT**, int, int, unsigned char* value);
    static int GetErrorDescription(int code, int* a, char* text, int size, int* b, int* c, int* d);
    static int GearError(int code, int) { return code != 0 ? 1 : 0; }
    static int ImageFileInfo(const char*, int, unsigned, unsigned* a, unsigned* b, tagAT_DIB*);

    int m_nLastResult = 0;
    int m_nSwapLine1 = 0;
    int m_nSwapLine2 = 0;
    int m_nZoom = 100;
    IMGSTRUCT* m_pImage = nullptr;
    IMGSTRUCT* m_pDisplay = nullptr;
    IMGSTRUCT** m_ppImage = &m_pImage;
    uint32_t m_crPatternFore = 0;
    uint32_t m_crPatternBack = 0;
    int m_nPattern = 0;
    CRect m_rcDevice{0, 0, 0, 0};
    CRect m_rcImage{0, 0, 0, 0};
    int m_bCentered = 0;
    uint32_t m_dwRop = 0xCC0020;

private:
    void FreeDisplay();
    // Installs a copy of the whole page of the set; false when it cannot be made.
    bool InstallPageCopy(const IMGSTRUCT* page);
};

} // namespace nv
