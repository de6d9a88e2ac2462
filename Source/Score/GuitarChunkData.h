// The plain 56-byte record of one guitar chord: the parts of its name and its fret diagram. Its byte layout is
// also the chord library's record, with the 16-bit words little-endian.
#pragma once

#include <cstdint>

namespace nv {

class CENFLoader;

struct CGuitarChunkData {
    static constexpr int kMaxStrings = 16;

    uint8_t root = 0;                  // bits 0-5 letter (1 C .. 7 B); 0x40 sharp; 0x80 flat
    uint8_t bass = 0;                  // coded as root; 0 none
    char kind[4] = {};                 // "maj", "min", "m", "dim", "aug" ... or empty
    char suffix[6] = {};               // "6", "7", "sus" ...
    char additions[10] = {};           // "(b5)", "(add9)" ...
    uint8_t diagramSize = 0;           // strings in the high nibble, horizontal lines (nut included) in the low one
    uint8_t firstFret = 0;             // low nibble: the fret of the diagram's first row; high nibble: flags
    uint16_t shapes[kMaxStrings] = {}; // per string from the left: fret, mark, barre (see the drawer)

    // The record's stored form: root, bass, the three name fields as strings, diagram size, first fret and
    // the shape words of as many strings as the diagram size gives; the other words keep their values.
    void Load(CENFLoader& loader);

    int GetStrings() const { return diagramSize >> 4; }
    int GetLines() const { return diagramSize & 0x0F; }
};

static_assert(sizeof(CGuitarChunkData) == 56);

} // namespace nv
