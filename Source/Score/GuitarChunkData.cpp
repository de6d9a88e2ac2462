#include "Source/Score/GuitarChunkData.h"

#include "Source/IO/ENFLoader.h"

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

} // namespace nv
