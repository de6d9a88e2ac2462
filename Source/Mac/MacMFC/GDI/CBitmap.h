// A pixel image drawn by a device context. Images asked for by numeric resource id are files of the embedded
// resource trees, found through the icon and cursor maps of the theme layer.
//
// Page images become bitmaps from their one-bit or grey rows (stored bottom-up, rows padded to 4 bytes); such a
// bitmap keeps its own premultiplied-ARGB pixel buffer beside the pixmap, which a device context can draw into.
#pragma once

#include "Source/Mac/MacMFC/GDI/CGdiObject.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Mac/MacMFC/Geometry.h"

class QPixmap;

namespace nv {

class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    // The map a resource id is looked up in.
    enum Type {
        TypeBitmap = 0, // bitmaps and icons
        TypeCursor = 1, // cursors
    };

    CBitmap() = default;
    // Loads the image of the id (see LoadBitmapA).
    CBitmap(unsigned nID, Type type);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Looks the id up in the map of the type. No path (or another type): logs "Bitmap resource <id> doesn't
    // exist" and leaves the bitmap as it was. Otherwise a new pixmap loaded from the path replaces the old one,
    // loaded or not; a null one logs "Bitmap <path> was not loaded.". True when the new pixmap is not null.
    bool LoadBitmapA(unsigned nID, Type type);
    bool LoadBitmap(unsigned nID, Type type) { return LoadBitmapA(nID, type); }
    // Images are found by id only.
    bool LoadBitmap(const char* /*lpszResourceName*/) { return false; }
    bool LoadOEMBitmap(unsigned /*nIDBitmap*/) { return false; }
    bool LoadMappedBitmap(unsigned /*nIDBitmap*/, unsigned /*nFlags*/ = 0, void* /*lpColorMap*/ = nullptr,
                          int /*nMapSize*/ = 0) {
        return false;
    }

    // Adopts the pixmap (the old one is deleted); drops the pixel buffer and the transparent look.
    void Mac_CreateBitmap(QPixmap* pPixmap);
    // Grey bytes, top row first, no padding: opaque grey pixels. False for a size that is not positive.
    bool Mac_CreateGrayBitmap(int nWidth, int nHeight, const unsigned char* pBits);
    // One bit a pixel, most significant first, rows of 4 x ceil(w / 32) bytes, bottom-up. Set bits are black
    // ink; clear bits white paper, or clear when transparent; invert swaps the two.
    bool Mac_CreateBWBitmapNoScale(int nWidth, int nHeight, const unsigned char* pBits, bool bTransparent,
                                   bool bInvert);
    // The one-bit sw x sh image resampled to dw x dh by averaging boxes: grey on white, or black ink with alpha
    // when transparent. False (nothing changed) for any size that is not positive.
    bool Mac_CreateBWBitmap(int nDestWidth, int nDestHeight, int nSrcWidth, int nSrcHeight, const unsigned char* pBits,
                            bool bTransparent, bool bInvert);
    // The one-bit sw x sh image scaled to dw x dh for display only: black ink on clear, with no pixel buffer kept.
    // Enlarged (dw >= sw and dh >= sh), every output pixel is one source pixel, so the bitmap stays one bit a
    // pixel (a zoomed page holds an eighth of the memory of 32-bit pixels; drawn, its set bits take the pen's
    // colour); reduced, it is Mac_CreateBWBitmap's transparent grey. False for any size that is not positive.
    bool Mac_CreateBWDisplayBitmap(int nDestWidth, int nDestHeight, int nSrcWidth, int nSrcHeight,
                                   const unsigned char* pBits);
    // The same from grey bytes (rows padded to 4, bottom-up).
    bool Mac_CreateGrayBitmap(int nDestWidth, int nDestHeight, int nSrcWidth, int nSrcHeight,
                              const unsigned char* pBits, bool bTransparent);
    // Rebuilds the pixmap from the pixel buffer.
    void Mac_UpdateBitmap();
    // Switches a grey bitmap between grey on white and black with alpha.
    void Mac_MakeGrayTransparent();
    void Mac_MakeGrayOpaque();

    // The pixel buffer as bottom-up DIB rows of the record's depth (24 or 1 bits). Width and height come from
    // the record and are cut to the pixmap's. False without a buffer or for another depth.
    bool Mac_GetDIBits(BITMAPINFO* pInfo, unsigned char* pOut) const;
    bool Mac_GetDIBits1(BITMAPINFO* pInfo, unsigned char* pOut) const;
    bool Mac_GetDIBits8(BITMAPINFO* pInfo, unsigned char* pOut) const;
    bool Mac_GetDIBits24(BITMAPINFO* pInfo, unsigned char* pOut) const;
    static unsigned Mac_GetBitmap1RowSize(unsigned nWidth);
    static unsigned Mac_GetBitmap8RowSize(unsigned nWidth);
    // A movable memory block holding the header, colour table and rows (1 or 8 bits) of the pixmap; the caller
    // owns it. Null without a pixmap or for another depth.
    void* Mac_ConvertToDIB(const BITMAPINFO& info);

    bool GetBitmap(BITMAP* pBitMap) const;
    int GetObject(int nCount, void* lpObject) const;

    // Made elsewhere: nothing to create here.
    bool CreateBitmap(int, int, unsigned, unsigned, const void*) { return false; }
    bool CreateBitmapIndirect(BITMAP*) { return false; }
    bool CreateCompatibleBitmap(CDC*, int, int) { return false; }
    bool CreateDiscardableBitmap(CDC*, int, int) { return false; }
    unsigned SetBitmapBits(unsigned, const void*) { return 0; }
    unsigned GetBitmapBits(unsigned, void*) const { return 0; }
    CSize SetBitmapDimension(int, int) { return CSize(0, 0); }
    CSize GetBitmapDimension() const { return CSize(0, 0); }

    // Whether there is a pixmap.
    bool IsValid() const { return m_pPixmap != nullptr; }
    QPixmap* GetPixmap() const { return m_pPixmap; }
    operator QPixmap*() const { return m_pPixmap; }
    // The pixmap's size; (0, 0) without one.
    CSize GetSize() const;
    // The pixel buffer (pixmap width x height x 4 bytes), null unless built from rows.
    unsigned char* GetBits() const { return m_pBits; }
    bool IsTransparent() const { return m_bTransparent; }

private:
    // A fresh buffer of w x h pixels (old one freed); null when the size cannot be held.
    unsigned char* AllocateBits(int nWidth, int nHeight);
    // Makes the pixmap from the buffer at w x h, stores the look and attaches.
    void FinishFromBits(int nWidth, int nHeight, bool bTransparent);
    // The pixmap's size cut to what the record asks for; false without a buffer.
    bool DIBSize(const BITMAPINFO* pInfo, int& nWidth, int& nHeight) const;

    QPixmap* m_pPixmap = nullptr;
    unsigned char* m_pBits = nullptr;
    int m_nBitsWidth = 0;
    int m_nBitsHeight = 0;
    bool m_bTransparent = false;
};

// The icon and cursor maps belong to the theme layer above the framework, which installs this lookup when its
// map is built. It answers the resource path the map holds for the id (null for none).
using BitmapPathLookup = const char* (*)(unsigned nID, CBitmap::Type type);
// Installs the lookup and returns the one installed before.
BitmapPathLookup SetBitmapPathLookup(BitmapPathLookup lookup);
// The installed lookup's answer; null without a lookup and for a type that names no map.
const char* LookupBitmapPath(unsigned nID, CBitmap::Type type);

} // namespace nv
