// The recognition library's TIFF writer: pages of grey or RGB pixels appended to a TIFF file, one directory each.
#pragma once

#include "Source/Recognition/Image.h"

struct tiff;

namespace quillon {

class TiffRW {
public:
    enum Mode : int {
        Read = 0,
        Write = 1,
    };

    // Opens the file for writing when the mode is non-zero, for reading when 0; closed by the destructor.
    TiffRW(const char* path, Mode mode);
    ~TiffRW();
    TiffRW(const TiffRW&) = delete;
    TiffRW& operator=(const TiffRW&) = delete;

    bool isOpen() const { return m_tif != nullptr; }

    // One page from the rows of pixels (top row first, each width x bytes per pixel long): one strip, contiguous
    // samples, the compression as given, the resolutions each only when it is not -1. False when the writer is
    // not open for writing, the format is neither grey nor RGB, or the page could not be written.
    bool WriteImage(const unsigned char* pixels, unsigned width, unsigned height, Image::Format format,
                    unsigned short compression, float xResolution, float yResolution);

private:
    struct tiff* m_tif = nullptr;
    Mode m_mode = Read;
};

} // namespace quillon
