// The list of page-image associations handed between the score and the associate dialog: one item per score
// page, with the image file and the page inside it.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Lists.h"

namespace nv {

class CImgItem {
public:
    CImgItem() = default;
    CImgItem(const char* file, int filePage, int filePages, int part, int page)
        : m_strFile(file), m_nFilePage(filePage), m_nFilePages(filePages), m_nPart(part), m_nPage(page) {}

    CString m_strFile;    // empty when the score page has no image
    int m_nFilePage = 0;  // counted from 1; 0 when none
    int m_nFilePages = 0; // 0 or less: no image is associated
    int m_nPart = 0;      // counted from 0
    int m_nPage = 0;      // page within the part, counted from 0
};

// Owns its items: emptying or destroying the list deletes them.
class CImgList : public CPtrList {
public:
    explicit CImgList(int nBlockSize = 10) : CPtrList(nBlockSize) {}
    ~CImgList() override { Empty(); }

    // A new item with these values, appended at the tail.
    CImgItem* AddItem(const char* file, int filePage, int filePages, int part, int page);
    // The first item whose path equals the file ignoring case and whose file page equals filePage; null if none.
    CImgItem* FindItem(const char* file, int filePage) const;
    // Removes every item from the tail and deletes it.
    void Empty();
};

} // namespace nv
