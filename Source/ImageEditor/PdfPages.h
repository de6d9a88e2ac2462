// PDF files as page images: every page rendered at 300 dots per inch into 8-bit grey over white, read as image
// sets by the page-file loaders and written as grey LZW TIFF files by ConvertPdf2TiffMac.
#pragma once

#include "Source/ImageEditor/ImgStruct.h"

#include <QSize>
#include <QSizeF>

#include <string>

namespace nv {

class CProgressInterface;

// Whether the file begins "%PDF-".
bool IsPdfFile(const char* path);
// The pixels of a page of that size in points at 300 dots per inch: the scale 300 / 72 taken in single precision
// (4.1666665), the products in double precision and cut to whole pixels. A Letter page gives 2549 x 3299.
QSize PdfPagePixels(const QSizeF& points);
// Every page of the PDF file as a GRAY image of 300 dots per inch; null when the file does not read or has no
// page, or a page does not render.
tagSETOFIMGSTRUCT* LoadPdfPages(const char* path);
// Every page of the PDF file as one page of a grey LZW TIFF file of 300 by 300 dots per inch, one progress step a
// page in a sub-process of its own. False when the PDF does not read or has no page (no TIFF file is then made),
// or a page cannot be written (the pages before it stay).
bool ConvertPdf2TiffMac(const std::string& pdfPath, const std::string& tiffPath, CProgressInterface* pProgress);

} // namespace nv
