// A pixel image drawn by a device context. Images asked for by numeric resource id are files of the embedded
// resource trees, found through the icon and cursor maps of the theme layer.
//
// This holds loading by resource id; building images from pixel rows comes with the drawing surface.
#pragma once

#include "Source/Mac/MacMFC/GDI/CGdiObject.h"
#include "Source/Mac/MacMFC/Geometry.h"

class QPixmap;

namespace nv {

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

    // Whether there is a pixmap.
    bool IsValid() const { return m_pPixmap != nullptr; }
    QPixmap* GetPixmap() const { return m_pPixmap; }
    // The pixmap's size; (0, 0) without one.
    CSize GetSize() const;

private:
    QPixmap* m_pPixmap = nullptr;
};

// The icon and cursor maps belong to the theme layer above the framework, which installs this lookup when its
// map is built. It answers the resource path the map holds for the id (null for none).
using BitmapPathLookup = const char* (*)(unsigned nID, CBitmap::Type type);
// Installs the lookup and returns the one installed before.
BitmapPathLookup SetBitmapPathLookup(BitmapPathLookup lookup);
// The installed lookup's answer; null without a lookup and for a type that names no map.
const char* LookupBitmapPath(unsigned nID, CBitmap::Type type);

} // namespace nv
