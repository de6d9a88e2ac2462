// A drawing context meant to draw into a page-image holder's image: lines and dots of a given width and colour,
// and the reach of the holder's pixel rows. No part of the program creates its drawing bitmap or attaches a
// holder yet, so the copy of what was drawn back into the holder's pixels happens only once both exist.
#pragma once

#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <cstddef>

namespace nv {

class CGear;

class CImageDC : public CDC {
public:
    // No holder attached; the holder and rectangle of the second form are not used.
    CImageDC() = default;
    CImageDC(CGear* gear, const tagRECT* rect);
    // Runs DeleteImageDC.
    ~CImageDC() override;
    CImageDC(const CImageDC&) = delete;
    CImageDC& operator=(const CImageDC&) = delete;

    // Creates nothing: 0.
    int CreateImageDC(CGear* gear, const tagRECT* rect);
    // With a drawing surface and a holder whose image has pixels: the bitmap selected before goes back, what was
    // drawn is copied into the holder's pixels (never more bytes than they hold), and the bitmap and the surface
    // go. The holder is let go in any case. 1.
    int DeleteImageDC();

    // rows x the byte size of one row of the holder's image (rows 0: all its rows); 0 without a holder image or
    // for a negative count.
    size_t GetDIBSize(int rows) const;
    // Row 0: the start of the holder's pixel block; any other row, the start of that row counted from the top.
    // A palette count of 0 in the header of an image of at most 8 bits per pixel is written there as 2^bits.
    // Null without a holder image or for a row outside the image.
    unsigned char* GetDIBBits(int row);

    // A line of the width and colour from the rectangle's top-left to its bottom-right point; where the two
    // points coincide, a filled square of that side centred on the point (one pixel for a width up to 1). The
    // pen selected before stays selected. 1; 0 for a null rectangle.
    int Line(const tagRECT* rect, int width, unsigned colour);

protected:
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;       // selected before the drawing bitmap
    unsigned char* m_pDIBBits = nullptr;   // the drawing bitmap's bytes
    unsigned char* m_pImageBits = nullptr; // the holder's pixels, where they are copied back
    size_t m_nBitsSize = 0;                // how many bytes are copied back
    CGear* m_pGear = nullptr;              // the attached holder, not owned
};

} // namespace nv
