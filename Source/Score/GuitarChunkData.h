// The plain 56-byte record of one guitar chord: the parts of its name and its fret diagram. Its byte layout is
// also the chord library's record, with the 16-bit words little-endian. Besides its stored form it turns itself
// into the fields of a harmony element for the export (ToMusicXmlHarmony).
#pragma once

#include <cstdint>
#include <string>

namespace nv {

class CENFLoader;
class CENFSaver;
class IPropertiesOwner;

// The intervals in semitones above the root of a chord kind's third, fifth, seventh, ninth, eleventh and
// thirteenth; 0 where the kind lacks that degree.
class IntegerNotationChord {
public:
    IntegerNotationChord(int third, int fifth, int seventh, int ninth, int eleventh, int thirteenth)
        : m_Intervals{third, fifth, seventh, ninth, eleventh, thirteenth} {}

    // Degrees 2 and 3 answer the third, 4 and 5 the fifth ... 12 and 13 the thirteenth; any other degree 0.
    int ValueOf(int degree) const { return degree < 2 || degree > 13 ? 0 : m_Intervals[degree / 2 - 1]; }

private:
    int m_Intervals[6];
};

// What a harmony element of the export says about one chord: root, bass, kind and at most one degree. A degree
// type that stays empty means there is no degree to write.
struct CMusicXmlHarmony {
    std::string rootStep; // "C" .. "B"; empty for a chord without a root letter
    int rootAlter = 0;    // +1 sharp, -1 flat
    std::string bassStep;
    int bassAlter = 0;
    std::string kind;     // a kind value of the format ("major", "minor-seventh" ...)
    std::string kindText; // the kind's text attribute; empty when none
    bool parentheses = false;
    int degreeValue = 0;
    int degreeAlter = 0;
    bool degreePlusMinus = false;
    bool degreePrinted = true;
    std::string degreeType; // "add" or "alter"
};

struct CGuitarChunkData {
    static constexpr int kMaxStrings = 16;
    // A diagram of six strings and five horizontal lines.
    static constexpr uint8_t kDefaultDiagramSize = 0x65;

    uint8_t root = 0;                  // bits 0-5 letter (1 C .. 7 B); 0x40 sharp; 0x80 flat
    uint8_t bass = 0;                  // coded as root; 0 none
    char kind[4] = {};                 // "maj", "min", "m", "dim", "aug" ... or empty
    char suffix[6] = {};               // "6", "7", "sus" ...
    char additions[10] = {};           // "(b5)", "(add9)" ...
    uint8_t diagramSize = 0;           // strings in the high nibble, horizontal lines (nut included) in the low one
    uint8_t firstFret = 0;             // low nibble: the fret of the diagram's first row; high nibble: flags
    uint16_t shapes[kMaxStrings] = {}; // per string from the left: fret, mark, barre (see the drawer)

    // The record's stored form: root, bass, the three name fields as strings (each field written whole, its
    // zeros included), diagram size, first fret and the shape words of as many strings as the diagram size
    // gives; loading leaves the other words as they were.
    void Load(CENFLoader& loader);
    void SaveContents(CENFSaver& saver, bool selectedOnly) const;

    // The fields of the chord's harmony element. owner supplies whether kind names are written long ("min")
    // or short ("m") in a suspended chord's kind text; without one they are long.
    CMusicXmlHarmony ToMusicXmlHarmony(IPropertiesOwner* owner) const;
    // The root's letter, the zero character for a letter code above 7 and a space for none. The argument is
    // not used.
    char GetRootName(unsigned char) const;

    int GetStrings() const { return diagramSize >> 4; }
    int GetLines() const { return diagramSize & 0x0F; }
    bool operator==(const CGuitarChunkData& other) const = default;
};

static_assert(sizeof(CGuitarChunkData) == 56);

} // namespace nv
