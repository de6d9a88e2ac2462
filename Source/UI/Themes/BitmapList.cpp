#include "Source/UI/Themes/BitmapList.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"

namespace nv {

namespace {

// The framework's lookup: the map's index operator, so an unknown id gains an entry with a null path. A bitmap id
// is 32 bits wide; one of 2^31 or more becomes a negative key, which no entry has.
const char* LookupInBitmapList(unsigned nID, CBitmap::Type type) {
    const int key = static_cast<int>(nID);
    switch (type) {
    case CBitmap::TypeBitmap:
        return g_BitmapList.m_mapBitmaps[key];
    case CBitmap::TypeCursor:
        return g_BitmapList.m_mapCursors[key];
    }
    return nullptr;
}

} // namespace

CBitmapList g_BitmapList;

CBitmapList::CBitmapList() {
    for (std::size_t i = 0; i < kIconEntryCount; ++i)
        m_mapBitmaps[kIconEntries[i].id] = kIconEntries[i].path;
    for (std::size_t i = 0; i < kCursorEntryCount; ++i)
        m_mapCursors[kCursorEntries[i].id] = kCursorEntries[i].path;
    SetBitmapPathLookup(&LookupInBitmapList);
}

} // namespace nv
