// A font's numbers as the records that keep a font write them: the five 32-bit integers, then the eight
// single-byte fields, each most significant byte first. The face name, and whatever else a record keeps, is the
// record's own. TFont is any record with the font record's field names (tagLOGFONTA, a text style); a new record
// that keeps a font calls these between its own fields.
#pragma once

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"

#include <cstdint>

namespace nv {

// A read past the end gives 0 for what is missing and leaves the loader's sticky error set.
template <class TFont> void ReadFontNumbers(CENFLoader& loader, TFont& font) {
    for (int32_t* field : {&font.lfHeight, &font.lfWidth, &font.lfEscapement, &font.lfOrientation, &font.lfWeight})
        *field = static_cast<int32_t>(loader.GetUnsigned(4));
    for (uint8_t* field : {&font.lfItalic, &font.lfUnderline, &font.lfStrikeOut, &font.lfCharSet, &font.lfOutPrecision,
                           &font.lfClipPrecision, &font.lfQuality, &font.lfPitchAndFamily})
        *field = static_cast<uint8_t>(loader.GetUnsigned(1));
}

template <class TFont> void WriteFontNumbers(CENFSaver& saver, const TFont& font) {
    for (int32_t field : {font.lfHeight, font.lfWidth, font.lfEscapement, font.lfOrientation, font.lfWeight})
        saver.AddUnsigned(static_cast<uint32_t>(field), 4);
    for (uint8_t field : {font.lfItalic, font.lfUnderline, font.lfStrikeOut, font.lfCharSet, font.lfOutPrecision,
                          font.lfClipPrecision, font.lfQuality, font.lfPitchAndFamily})
        saver.AddUnsigned(field, 1);
}

} // namespace nv
