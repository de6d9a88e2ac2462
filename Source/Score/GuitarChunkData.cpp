/*
 * Reads and writes the chord record field by field in one fixed order, which Load and SaveContents
 * must share, since nothing in the stream names a field. The diagram size is handled before the
 * shape words because its high nibble tells how many follow: 0x65 means six words, twelve bytes.
 */
#include "Source/Score/GuitarChunkData.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"

namespace nv {

void CGuitarChunkData::Load(CENFLoader& loader) {
    loader.GetNumber(reinterpret_cast<char*>(&root), 1);
    loader.GetNumber(reinterpret_cast<char*>(&bass), 1);
    loader.GetString(kind, sizeof kind, CEncodingConversion::UTF8);
    loader.GetString(suffix, sizeof suffix, CEncodingConversion::UTF8);
    loader.GetString(additions, sizeof additions, CEncodingConversion::UTF8);
    loader.GetNumber(reinterpret_cast<char*>(&diagramSize), 1);
    loader.GetNumber(reinterpret_cast<char*>(&firstFret), 1);
    // The string count is a nibble, so it never reaches past the sixteen words.
    for (int i = 0; i < GetStrings(); ++i)
        loader.GetNumber(reinterpret_cast<char*>(&shapes[i]), 2);
}

// Any change of order or width here needs the same change in Load. The selection flag is ignored.
void CGuitarChunkData::SaveContents(CENFSaver& saver, bool) const {
    WriteNumber(saver, root, 1);
    WriteNumber(saver, bass, 1);
    saver.AddString(kind, sizeof kind, CEncodingConversion::UTF8);
    saver.AddString(suffix, sizeof suffix, CEncodingConversion::UTF8);
    saver.AddString(additions, sizeof additions, CEncodingConversion::UTF8);
    WriteNumber(saver, diagramSize, 1);
    WriteNumber(saver, firstFret, 1);
    for (int i = 0; i < GetStrings(); ++i)
        WriteNumber(saver, shapes[i], 2);
}

char CGuitarChunkData::GetRootName(unsigned char) const {
    const int letter = root & 0x3F;
    // The literal's leading space serves letter code 0.
    return letter > 7 ? '\0' : " CDEFGAB"[letter];
}

} // namespace nv
