// The Win32 drawing records and constants that the drawing objects and the device context take and fill.
#pragma once

#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <cstdint>

namespace nv {

// Pen styles.
constexpr int PS_SOLID = 0;
// Styles 1 to 4 select a dash pattern in CPen.
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;

// Brush styles and hatches.
constexpr unsigned BS_SOLID = 0;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
// The only stock index CPen accepts.
constexpr int NULL_PEN = 8;
// CFont gives the same record for this and DEFAULT_GUI_FONT.
constexpr int ANSI_VAR_FONT = 12;
constexpr int DEFAULT_GUI_FONT = 17;

// Font weights and character sets.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr unsigned char ANSI_CHARSET = 0;
constexpr unsigned char DEFAULT_CHARSET = 1;
// Switches CFont from UTF-8 decoding to one music glyph per byte.
constexpr unsigned char SYMBOL_CHARSET = 2;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment.
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_RIGHT = 2;
// Contains the bit of TA_RIGHT (6 is 4 + 2), so testing that bit alone also matches centred text;
// compare the masked value instead. TA_BASELINE contains TA_BOTTOM in the same way (24 is 16 + 8).
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// DrawText formats.
constexpr unsigned DT_TOP = 0x0;
// Zero, like DT_TOP: it can't be tested with a mask and holds when neither DT_CENTER nor DT_RIGHT
// is set.
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 0x2;
constexpr unsigned ETO_CLIPPED = 0x4;

// Raster operations.
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
// Drawing the same shape twice with this mode restores the pixels beneath.
constexpr int R2_XORPEN = 7;
constexpr int R2_COPYPEN = 13;
constexpr unsigned SRCCOPY = 0xCC0020;
constexpr unsigned SRCPAINT = 0xEE0086;
constexpr unsigned SRCAND = 0x8800C6;
constexpr unsigned NOTSRCCOPY = 0x330008;
constexpr unsigned PATCOPY = 0xF00021;

// Region combination modes and results.
constexpr int RGN_AND = 1;
// The only mode CRgn::CombineRgn carries out.
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
// Win32 uses this for an empty region, but CRgn::GetRgnBox answers it for the whole area, where
// nothing is clipped.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Mapping modes.
constexpr int MM_TEXT = 1;

// Device capabilities.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

struct tagLOGPEN {
    unsigned lopnStyle;
    // CPen takes the width from x alone and fills both coordinates when it answers.
    tagPOINT lopnWidth;
    COLORREF lopnColor;
};
using LOGPEN = tagLOGPEN;

struct tagLOGBRUSH {
    unsigned lbStyle;
    COLORREF lbColor;
    // Wide enough for a pointer as well as for one of the HS_ values.
    std::uintptr_t lbHatch;
};
using LOGBRUSH = tagLOGBRUSH;

struct tagBITMAP {
    int32_t bmType;
    int32_t bmWidth;
    int32_t bmHeight;
    int32_t bmWidthBytes;
    uint16_t bmPlanes;
    uint16_t bmBitsPixel;
    // The pointer makes the record's size depend on the platform, unlike the DIB header below.
    void* bmBits;
};
using BITMAP = tagBITMAP;

struct tagBITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
using BITMAPINFOHEADER = tagBITMAPINFOHEADER;
// Nine 4-byte and two 2-byte members make 36 + 4 = 40, so there is no padding. A member added or
// widened would shift the fields of copied headers.
static_assert(sizeof(tagBITMAPINFOHEADER) == 40, "the DIB header is copied byte for byte");

// Blue comes first, whereas COLORREF has red in its lowest byte, so the two can't be copied into
// each other directly.
struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
using RGBQUAD = tagRGBQUAD;

struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Stands for a table of varying length. The record's own size includes one entry, so n colours
    // need 40 + 4n bytes.
    RGBQUAD bmiColors[1];
};
using BITMAPINFO = tagBITMAPINFO;

struct tagTEXTMETRICA {
    int32_t tmHeight;
    int32_t tmAscent;
    int32_t tmDescent;
    int32_t tmInternalLeading;
    int32_t tmExternalLeading;
    int32_t tmAveCharWidth;
    int32_t tmMaxCharWidth;
    int32_t tmWeight;
    int32_t tmOverhang;
    int32_t tmDigitizedAspectX;
    int32_t tmDigitizedAspectY;
    char tmFirstChar;
    char tmLastChar;
    char tmDefaultChar;
    char tmBreakChar;
    uint8_t tmItalic;
    uint8_t tmUnderlined;
    uint8_t tmStruckOut;
    uint8_t tmPitchAndFamily;
    uint8_t tmCharSet;
};
using TEXTMETRIC = tagTEXTMETRICA;

// A and C are signed because a glyph may reach outside its advance width, which is the sum of the
// three.
struct _ABC {
    int abcA;
    unsigned abcB;
    int abcC;
};
using ABC = _ABC;

struct tagENUMLOGFONTEXA {
    // Must stay first, so that a pointer to this record can also be used as a pointer to its
    // LOGFONTA.
    LOGFONTA elfLogFont;
    char elfFullName[64];
    char elfStyle[32];
    char elfScript[32];
};
using ENUMLOGFONTEXA = tagENUMLOGFONTEXA;

struct tagNEWTEXTMETRICEXA {
    // Must stay first for the same reason, here for use as a TEXTMETRIC.
    TEXTMETRIC ntmTm;
};
using NEWTEXTMETRICEXA = tagNEWTEXTMETRICEXA;

} // namespace nv
