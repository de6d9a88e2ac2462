// The recognition library's image: a width x height picture of one or three bytes per pixel, stored row by row
// from the top, each row exactly as long as its pixels (no padding).
#pragma once

#include <cstddef>
#include <vector>

namespace quillon {

class Image {
public:
    // Grey: one byte per pixel, 0 black. RGB: three bytes per pixel, red, green, blue.
    enum Format : int {
        Format_Invalid = 0,
        Format_Grey = 2,
        Format_RGB = 3,
    };

    // A blank (all 0) image of that size; a size below 1 or a format outside the table gives an image of no pixels.
    Image(int width, int height, Format format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Format format() const { return m_format; }
    // Bytes per pixel of the format: 1, 3, or 0 for no format.
    static int bytesPerPixel(Format format);
    int bytesPerLine() const { return m_width * bytesPerPixel(m_format); }
    unsigned char* bits() { return m_pixels.data(); }
    const unsigned char* bits() const { return m_pixels.data(); }
    unsigned char* scanLine(int row) { return m_pixels.data() + static_cast<size_t>(row) * bytesPerLine(); }
    const unsigned char* scanLine(int row) const { return m_pixels.data() + static_cast<size_t>(row) * bytesPerLine(); }

    // A new copy in the grey or RGB format, owned by the caller; null for any other format. Grey to RGB repeats
    // the level in the three samples; RGB to grey takes their mean, cut to a whole number.
    Image* convertToFormat(Format format) const;

private:
    int m_width = 0;
    int m_height = 0;
    Format m_format = Format_Invalid;
    std::vector<unsigned char> m_pixels;
};

} // namespace quillon
