// The Win32 logical font record. Its bytes are stored as they lie in memory (font settings keep the whole
// 284-byte record in the settings store), so the layout is fixed: five 32-bit integers, eight single-byte
// fields and a 256-byte face name, zero-terminated when shorter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nv {

struct tagLOGFONTA {
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[256];
};

using LOGFONTA = tagLOGFONTA;

static_assert(sizeof(tagLOGFONTA) == 284, "the font record is stored byte for byte");
static_assert(offsetof(tagLOGFONTA, lfItalic) == 20 && offsetof(tagLOGFONTA, lfFaceName) == 28);

} // namespace nv
