// The score's text styles: named font descriptions with a colour and frame attributes, to which every text of
// the score refers by index. Indexes 0 to 5 are the fixed styles every score has.
#pragma once

#include "Source/Mac/MacMFC/CArray.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace nv {

class CENFLoader;
class CENFSaver;

// One text style. Its memory image (356 bytes, little-endian) is also the record of the style library file.
struct tagETextStyle {
    char name[64];
    int32_t lfHeight; // negative: the character height
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight; // 700 bold, 0 default
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[256];
    uint32_t colour;     // red in the lowest byte
    uint32_t attributes; // bit 0 framed; bits 1 and 2 the frame shape (0 ellipse, 1 rectangle)
};

static_assert(sizeof(tagETextStyle) == 356 && offsetof(tagETextStyle, lfFaceName) == 92 &&
              offsetof(tagETextStyle, colour) == 348);

// The same style: colour, attributes, height, width, italic, underline, name and face name equal.
bool operator==(const tagETextStyle& a, const tagETextStyle& b);

// A framework array of styles (so a framework object, whose run-time class and view answer are CObject's):
// Serialize writes or reads the style count only, and reading resizes the array to it (new styles zero-filled).
class CETextStyleMgr : public CArray<tagETextStyle, const tagETextStyle&> {
public:
    static constexpr int kDefaultStyles = 6;
    // Files before this version lack the fixed style 5 (rehearsal marks).
    static constexpr unsigned short kRehearsalStyleVersion = 586;

    // The six fixed styles.
    CETextStyleMgr();
    CETextStyleMgr(const CETextStyleMgr&) = default;
    CETextStyleMgr& operator=(const CETextStyleMgr&) = default;
    ~CETextStyleMgr() override = default;

    // Writes the six fixed styles into indexes 0 to 5 (the array must hold at least six).
    void SetupDefaults();

    // The first style that is the same style, or -1.
    int Find(const tagETextStyle& style) const;
    // The same for style i of other (style 0 for an index out of range); -1 also when other has no style.
    int Find(const CETextStyleMgr* other, int i) const;
    // Style i of other (style 0 for an index out of range): the index of the same style here, else a copy is
    // appended and its index answered.
    int AddTextStyleExt(const CETextStyleMgr* other, int i);
    // AddTextStyleExt for every style of other, recording (other's index, index here).
    void AddNonExistTextStyles(CETextStyleMgr* other, std::multimap<int, int>* map);
    // A copy of style 0 of height -size, italic as given, named "Recognition <size>"; answers its index.
    int AddRecogStyle(int size, bool italic);
    // The first style from index 6 of height -size and that italic state, or -1.
    int FindRecogStyle(int size, bool italic) const;

    // The ENF block: a 32-bit count, then per style its name, the five font numbers, the eight font bytes, the
    // face name, the colour and the attributes. Files before version 586 get the rehearsal-mark style inserted
    // at index 5. A count that the rest of the record can't hold marks the stream as damaged.
    void Load(CENFLoader& loader);
    void Save(CENFSaver& saver) const;
    // One style; an index outside the array acts on style 0.
    void LoadStyle(CENFLoader& loader, int index);
    void SaveStyle(CENFSaver& saver, int index) const;

    bool operator==(const CETextStyleMgr& other) const;

private:
    // The fixed style 5.
    static tagETextStyle RehearsalMarksStyle();
};

} // namespace nv
