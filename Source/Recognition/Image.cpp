/*
 * Creates blank grey or RGB pixel buffers and converts between the two; size and format are set
 * together or not at all, so an invalid format also means no pixels.
 */
#include "Source/Recognition/Image.h"

namespace quillon {

int Image::bytesPerPixel(Format format) {
    switch (format) {
    case Format_Grey:
        return 1;
    case Format_RGB:
        return 3;
    default:
        return 0;
    }
}

Image::Image(int width, int height, Format format) {
    if (width < 1 || height < 1 || bytesPerPixel(format) == 0)
        return;
    m_width = width;
    m_height = height;
    m_format = format;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * bytesPerPixel(format), 0);
}

Image::~Image() = default;

Image* Image::convertToFormat(Format format) const {
    if (bytesPerPixel(format) == 0)
        return nullptr;
    auto* result = new Image(m_width, m_height, format);
    // Such an image is 0 x 0, so the result has no pixels and an invalid format too, but is not
    // null.
    if (m_format == Format_Invalid)
        return result;
    const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    const unsigned char* from = m_pixels.data();
    unsigned char* to = result->m_pixels.data();
    if (format == m_format) {
        result->m_pixels = m_pixels;
    } else if (format == Format_RGB) {
        for (size_t i = 0; i < pixels; ++i)
            to[3 * i] = to[3 * i + 1] = to[3 * i + 2] = from[i];
    } else {
        // The samples add up as int, so 200, 100 and 51 give 351 / 3 = 117 with no wrap at 255.
        for (size_t i = 0; i < pixels; ++i)
            to[i] = static_cast<unsigned char>((from[3 * i] + from[3 * i + 1] + from[3 * i + 2]) / 3);
    }
    return result;
}

} // namespace quillon
