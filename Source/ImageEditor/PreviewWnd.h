// A small preview of a one-bit page image: the page is reduced by a whole factor until it fits the window, each
// display pixel showing how much ink its block holds, and drawn centred. The associate dialog and the image
// information dialog embed one.
#pragma once

#include "Source/ImageEditor/Gear.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"

namespace nv {

class CPreviewWnd : public CStatic {
public:
    CPreviewWnd() = default;
    ~CPreviewWnd() override;

    // Page `page` (from 1) of the file; a null file only clears the preview (0). A file that does not load
    // leaves the preview blank.
    int SetPreviewImage(const char* file, int page);
    // The holder's pixels (paper as set bits), optionally keeping a copy fitted into the window; whether a bitmap
    // was built.
    bool SetPreviewImage(CGear& gear, bool keepFitted);
    // A library image (ink as set bits); 1 when a bitmap was built.
    int SetPreviewImage(IMGSTRUCT* image);
    // The image stays the caller's.
    bool SetPreviewImage(IMGSTRUCT* image, bool keepFitted);

    // From one-bit pixels, paper as set bits, rows bottom first.
    bool CreateDisplayBitmap(const unsigned char* bits, int width, int height);
    int CreateDisplayBitmap(IMGSTRUCT* image);
    // The reduction and display size of the image for the client area, nothing built.
    void CalculateDisplayBitmapSize(IMGSTRUCT* image);
    // The content of the fitted copy in display-bitmap coordinates; whether it is not empty.
    bool GetImageRect(CRect& rect);
    void DrawSelectedRectangle(CDC* dc);

    void OnPaint();
    void OnDraw(CDC* dc) override;

    // The reduction factor and display size for a w x h image in a cw x ch area. An area of no size gives no
    // display (factor 1, size 0), so that a window not yet laid out previews blank rather than dividing by 0.
    void FitSize(int width, int height, int clientWidth, int clientHeight);
    // The client area the preview fits into.
    CRect PreviewClientRect() const;
    // The grey display bytes, top row first (for tests and the benchmark); empty without a bitmap.
    const std::vector<unsigned char>& DisplayBytes() const { return m_displayBytes; }

    bool m_bFitted = false;
    int m_nDisplayWidth = 0;
    int m_nDisplayHeight = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nReduction = 0;
    int m_nDisplayX = 0;
    int m_nDisplayY = 0;
    bool m_bFrame = false;
    bool m_bHasBitmap = false;
    CBitmap m_bmpDisplay;
    CRect m_rcSelection{0, 0, 0, 0};
    CGear m_gear;

private:
    void DropDisplayBitmap();
    void Repaint();
    void ComputeOrigin();
    std::vector<unsigned char> m_displayBytes;
};

// Narrows the rectangle of a one-bit image (paper as set bits) to its content; whether it changed. Rows are
// addressed from the top.
bool NarrowPreviewRectToContent(const IMGSTRUCT* image, CRect& rect);

} // namespace nv
