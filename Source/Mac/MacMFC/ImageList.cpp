#include "Source/Mac/MacMFC/ImageList.h"

#include "Source/Mac/MacMFC/HandleMap.h"

namespace nv {

IMPLEMENT_DYNCREATE(CImageList, CObject)

CHandleMap* afxMapHIMAGELIST(int) {
    return nullptr;
}

CImageList::CImageList() : m_hImageList(nullptr) {}

CImageList::~CImageList() = default;

int CImageList::Create(int, int, unsigned, int, int) {
    return 0;
}

int CImageList::Create(unsigned, int, int, unsigned) {
    return 0;
}

int CImageList::Create(const char*, int, int, unsigned) {
    return 0;
}

int CImageList::Create(CImageList&, int, CImageList&, int, int, int) {
    return 0;
}

int CImageList::DeleteImageList() {
    return 0;
}

int CImageList::Attach(HIMAGELIST hImageList) {
    if (!hImageList)
        return 0;
    m_hImageList = hImageList;
    if (CHandleMap* pMap = afxMapHIMAGELIST(1))
        pMap->m_permanentMap.SetAt(hImageList, this);
    return 1;
}

HIMAGELIST CImageList::Detach() {
    HIMAGELIST hImageList = m_hImageList;
    m_hImageList = nullptr;
    return hImageList;
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList) {
    CHandleMap* pMap = afxMapHIMAGELIST(1);
    return pMap ? static_cast<CImageList*>(pMap->FromHandle(hImageList)) : nullptr;
}

CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList) {
    CHandleMap* pMap = afxMapHIMAGELIST(0);
    return pMap ? static_cast<CImageList*>(pMap->m_permanentMap.GetValueAt(hImageList)) : nullptr;
}

} // namespace nv
