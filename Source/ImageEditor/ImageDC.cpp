/*
 * Draws lines and dots on a device context and, at teardown, writes the drawn bytes back over the
 * pixel block of an attached page image. The helpers at the top read that image's bitmap header
 * for its row size and row count; GetDIBSize and GetDIBBits build on them, and DeleteImageDC uses
 * GetDIBSize to cap its copy. The destructor runs the same teardown, which finds nothing left to
 * do after an explicit call.
 */
#include "Source/ImageEditor/ImageDC.h"

#include "Source/ImageEditor/Gear.h"
#include "Source/Mac/MacMFC/GDI/CPen.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace nv {

namespace {

// The header of the holder's image when it has pixels; null otherwise.
tagBITMAPINFOHEADER* HolderHeader(const CGear* gear) {
    if (!gear || !gear->GetDIBBitmapPtr())
        return nullptr;
    tagBITMAPINFO* info = gear->GetDIBPtr();
    return info ? &info->bmiHeader : nullptr;
}

// Bytes of one stored row: whole 32-bit words. Wide arithmetic: the header's values come from a file.
int64_t HolderRowBytes(const tagBITMAPINFOHEADER& header) {
    // For a one-bit image 33 pixels wide, (33 + 31) >> 5 gives 2 words, so 8 bytes. A negative
    // width counts as 0.
    const int64_t bits = static_cast<int64_t>(header.biBitCount) * std::max<int32_t>(header.biWidth, 0);
    return ((bits + 31) >> 5) * 4;
}

int64_t HolderRows(const tagBITMAPINFOHEADER& header) {
    // A negative height marks rows stored top-down. It is widened before the sign change because
    // the lowest 32-bit value has no positive 32-bit counterpart.
    return header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
}

} // namespace

CImageDC::CImageDC(CGear*, const tagRECT*) {}

CImageDC::~CImageDC() {
    DeleteImageDC();
}

int CImageDC::CreateImageDC(CGear*, const tagRECT*) {
    return 0;
}

int CImageDC::DeleteImageDC() {
    if (GetSafeHdc() && HolderHeader(m_pGear)) {
        // The drawing bitmap has to be deselected before DeleteObject, and its bytes are copied
        // out while it still exists. m_pGear is cleared last because GetDIBSize reads the header
        // through it.
        SelectObject(m_pOldBitmap);
        // The copy stays inside the holder's pixel block whatever size was noted.
        const size_t room = GetDIBSize(0);
        if (m_pDIBBits && m_pImageBits)
            std::memcpy(m_pImageBits, m_pDIBBits, std::min(m_nBitsSize, room));
        m_bitmap.DeleteObject();
        DeleteDC();
        m_pOldBitmap = nullptr;
        m_pDIBBits = nullptr;
        m_pImageBits = nullptr;
        m_nBitsSize = 0;
    }
    m_pGear = nullptr;
    return 1;
}

size_t CImageDC::GetDIBSize(int rows) const {
    const tagBITMAPINFOHEADER* header = HolderHeader(m_pGear);
    if (!header || rows < 0)
        return 0;
    const int64_t count = rows == 0 ? HolderRows(*header) : rows;
    return static_cast<size_t>(count * HolderRowBytes(*header));
}

unsigned char* CImageDC::GetDIBBits(int row) {
    tagBITMAPINFOHEADER* header = HolderHeader(m_pGear);
    if (!header)
        return nullptr;
    const int64_t height = HolderRows(*header);
    // Rows outside the image would point outside its pixel block.
    if (row < 0 || row >= height)
        return nullptr;
    if (header->biClrUsed == 0 && header->biBitCount <= 8)
        header->biClrUsed = 1u << header->biBitCount;
    // The pixels follow the header and the palette, so biClrUsed must be settled first: a 40-byte
    // header with 2 palette entries puts them at byte 48.
    auto* start = reinterpret_cast<unsigned char*>(header) + header->biSize +
                  static_cast<size_t>(header->biClrUsed) * sizeof(RGBQUAD);
    if (row == 0)
        return start;
    return start + static_cast<size_t>(HolderRowBytes(*header) * (height - 1 - row));
}

int CImageDC::Line(const tagRECT* rect, int width, unsigned colour) {
    if (!rect)
        return 0;
    CPen pen(PS_SOLID, width, colour);
    CPen* previous = SelectObject(&pen);
    if (rect->left == rect->right && rect->top == rect->bottom) {
        if (width > 1) {
            // Width 5 starts 2 pixels left of and above the point and so covers -2 to +2; width 4
            // covers -2 to +1.
            const int from = width / 2;
            FillSolidRect(rect->left - from, rect->top - from, width, width, colour);
        } else {
            FillSolidRect(rect->left, rect->top, 1, 1, colour);
        }
    } else {
        MoveTo(rect->left, rect->top);
        LineTo(rect->right, rect->bottom);
    }
    // The pen is a local object and must not stay selected once it is destroyed.
    SelectObject(previous);
    return 1;
}

} // namespace nv
