// A painter over a caller's pixel buffer (premultiplied 32-bit ARGB, rows of exactly 4 x width bytes), for
// off-screen device contexts and bitmaps. The buffer stays the caller's and must outlive the painter.
#pragma once

#include <QImage>
#include <QPainter>

#include <memory>

namespace nv {

class NVQtInMemoryPainter : public QPainter {
public:
    // Begins painting on the buffer; a null buffer or a size that is not positive gives an inactive painter.
    NVQtInMemoryPainter(unsigned char* pData, int nWidth, int nHeight);
    // Ends painting, then drops the image.
    ~NVQtInMemoryPainter();
    NVQtInMemoryPainter(const NVQtInMemoryPainter&) = delete;
    NVQtInMemoryPainter& operator=(const NVQtInMemoryPainter&) = delete;

private:
    std::unique_ptr<QImage> m_pImage;
};

} // namespace nv
