// Shifts of one row sideways and of one column up or down inside a device-independent bitmap (header, palette,
// rows stored bottom first, each padded to 32 bits), and the rotation in place by three shears built on them.
// Pixels that are moved in are paper: bits 1 below 8 bits per pixel (the page-image holder's convention), bytes 0
// from 8 bits on.
#pragma once

#include "Source/Mac/MacMFC/GDI/GdiTypes.h"

#include <cstdint>

namespace nv {

// Palette entries: biClrUsed (its low 16 bits) when not 0, else 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
int DibNumColors(tagBITMAPINFOHEADER* header);
// The same for a header of either form: one of size 12 (the older core header) keeps its 16-bit bit count at
// byte 10 and has no colours-used field.
int DibNumColors(void* header);

// The mask that selects the padding bits at the end of a row of that width, as the row's last 32-bit word reads
// in little-endian byte order; 0 without padding.
unsigned long RowPaddingMask(long bitsPerPixel, long width);

// Shifts one row by delta pixels (negative: toward its start), filling what is vacated; the padding bits that the
// mask selects are set below 8 bits per pixel and cleared from 8 on. Only the row's own bytes are touched, and a
// bit count other than 1, 2, 4, 8, 16, 24 or 32 leaves the row as it is.
void CopyBitsHorizontal(unsigned char* row, long delta, long bitsPerPixel, long rowBytes, unsigned long mask);
// Shifts one column of `rows` stored rows by delta rows (negative: toward the first stored row), filling what is
// vacated. Pixels of 32 bits, and a column that does not lie inside the row, are left as they are.
void CopyBitsVertical(unsigned char* bits, long column, long delta, long bitsPerPixel, long rows, long rowBytes);
// Turns the bitmap in place by the angle (degrees, counter-clockwise as seen) with three shears; the bitmap keeps
// its size. The pixels are at `bits`, or right behind the header and its palette when that is null. 1, or 0
// without doing anything when enable is 0 or there is no bitmap.
int RotateByAngle(tagBITMAPINFO** dib, double degrees, int enable, unsigned char* bits);

// The TWAIN fixed-point number: a signed whole part and an unsigned fraction of 1/65536.
struct TW_FIX32 {
    int16_t Whole = 0;
    uint16_t Frac = 0;
};
bool operator>(const TW_FIX32& a, const TW_FIX32& b);

} // namespace nv
