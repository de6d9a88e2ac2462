#include "Source/UI/Themes/BitmapList.h"

#include "Source/Mac/MacMFC/GDI/CBitmap.h"

namespace nv {

namespace {

// The framework's lookup: the map's index operator, so an unknown id gains an entry with a null path.
const char* LookupInBitmapList(unsigned nID, CBitmap::Type type) {
    if (type != CBitmap::TypeCursor)
        return nullptr;
    return g_BitmapList.m_mapCursors[static_cast<int>(nID)];
}

} // namespace

CBitmapList g_BitmapList;

CBitmapList::CBitmapList() {
    // The cursor files and their entries come with the palette cursors; until then the map is empty and every
    // application cursor reads as unknown.
    SetBitmapPathLookup(&LookupInBitmapList);
}

} // namespace nv
