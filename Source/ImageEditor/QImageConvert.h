// Scanned pages arrive as Qt images; these turn one into the page-image library's record so that a scanned page
// is shown, saved and recognised like a page read from a file.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

class QImage;

namespace nv {

// Fills an empty record from the image: its pixel bytes as they are stored, the record's own palette for the
// type, the image's dots per metre. The caller's image is left as its vertical mirror (the record stores rows
// bottom first). 0 on success, -1 for a depth the record has no type for or a failed allocation.
int QImageToIMGSTRUCT(QImage& image, IMGSTRUCT* record);
// A new record filled as above, or null; the caller frees it with FreeImg.
IMGSTRUCT* QImageToIMG(QImage& image);

} // namespace nv
