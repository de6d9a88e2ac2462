// An image drawing context with a holder attached and the state its drawing bitmap would leave, set by the test:
// nothing in the program attaches a holder yet, and the rows' reach and the copy back need one.
#pragma once

#include "Source/ImageEditor/ImageDC.h"

#include <cstddef>

namespace nvtest {

class CImageDCWithHolder : public nv::CImageDC {
public:
    void AttachHolder(nv::CGear* gear) { m_pGear = gear; }
    nv::CGear* GetHolder() const { return m_pGear; }
    // What a drawing bitmap would have noted: its bytes, the holder's pixels and how many bytes go back.
    void NoteCopyBack(unsigned char* drawn, unsigned char* pixels, size_t size) {
        m_pDIBBits = drawn;
        m_pImageBits = pixels;
        m_nBitsSize = size;
    }
    size_t GetNotedSize() const { return m_nBitsSize; }
};

} // namespace nvtest
