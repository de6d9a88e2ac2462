#include "Source/Mac/MacMFC/GDI/NVQtInMemoryPainter.h"

#include <limits>

namespace nv {

NVQtInMemoryPainter::NVQtInMemoryPainter(unsigned char* pData, int nWidth, int nHeight) {
    // A row of 4 x width bytes must fit Qt's row length.
    if (!pData || nWidth <= 0 || nHeight <= 0 || nWidth > std::numeric_limits<int>::max() / 4)
        return;
    m_pImage = std::make_unique<QImage>(pData, nWidth, nHeight, 4 * nWidth, QImage::Format_ARGB32_Premultiplied);
    begin(m_pImage.get());
}

NVQtInMemoryPainter::~NVQtInMemoryPainter() {
    if (isActive())
        end();
    m_pImage.reset();
}

} // namespace nv
