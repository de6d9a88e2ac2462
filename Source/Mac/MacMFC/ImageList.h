// Image-list wrapper of the list and tree controls. No image-list handle ever comes into being here and there is
// no image-list handle map, so creation reports failure and look-ups find nothing.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"

namespace nv {

struct _IMAGELIST;
typedef _IMAGELIST* HIMAGELIST;

class CHandleMap;

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList();
    // The handle is not released.
    ~CImageList() override;

    // Every form of creation returns 0.
    int Create(int cx, int cy, unsigned nFlags, int nInitial, int nGrow);
    int Create(unsigned nBitmapID, int cx, int nGrow, unsigned crMask);
    int Create(const char* lpszBitmapID, int cx, int nGrow, unsigned crMask);
    int Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy);
    // Returns 0.
    int DeleteImageList();

    // 0 for a null handle; otherwise keeps the handle (registering the wrapper in the image-list handle map
    // when there is one) and returns 1.
    int Attach(HIMAGELIST hImageList);
    // Returns the handle and forgets it.
    HIMAGELIST Detach();

    // The wrapper registered for the handle: null, since there is no image-list handle map.
    static CImageList* FromHandle(HIMAGELIST hImageList);
    static CImageList* FromHandlePermanent(HIMAGELIST hImageList);

    HIMAGELIST m_hImageList;
};

// The image-list handle map; it does not exist, so this is always null.
CHandleMap* afxMapHIMAGELIST(int bCreate = 0);

} // namespace nv
