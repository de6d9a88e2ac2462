/*
 * Appends, finds and deletes the items, which the list stores as untyped pointers.
 */
#include "Source/ImageEditor/ImgList.h"

namespace nv {

CImgItem* CImgList::AddItem(const char* file, int filePage, int filePages, int part, int page) {
    auto* item = new CImgItem(file ? file : "", filePage, filePages, part, page);
    AddTail(item);
    return item;
}

// Walks from the head; a null file matches items with an empty path.
CImgItem* CImgList::FindItem(const char* file, int filePage) const {
    for (POSITION pos = GetHeadPosition(); pos;) {
        auto* item = static_cast<CImgItem*>(GetNext(pos));
        if (item->m_nFilePage == filePage && item->m_strFile.CompareNoCase(file ? file : "") == 0)
            return item;
    }
    return nullptr;
}

// The cast back is needed for the item's destructor to run and release its string.
void CImgList::Empty() {
    while (!IsEmpty())
        delete static_cast<CImgItem*>(RemoveTail());
}

} // namespace nv
