// The text block of one staff list of an old (first-generation) score file: the texts and lyrics its symbol
// records point into. An entry is addressed by an offset counted back from the end of the block; there stand
// its back distance and its text style (two little-endian 16-bit values), and the entry itself begins that
// back distance earlier: five bytes not interpreted, then a text (one more byte, then a zero-terminated
// string) or a lyric (a control byte, then the syllables).
//
// The offsets and distances come from the file: an entry that doesn't lie inside the block is refused (the
// lookups answer false and leave nothing behind), and no text or lyric is read past the block's end.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <memory>
#include <vector>

namespace nv {

class CENFLoader;

class CENF1xTextBlockMgr {
public:
    // Replaces the block by the next size bytes of the stream. A block that runs past the end of the stream
    // keeps what is there and sets the stream's error flag.
    void Load(CENFLoader& loader, int size);

    int GetSize() const { return m_nSize; }

    // The text of the entry and its style; files before the three inserted styles have styles from 2 on
    // moved up by 3. False (text empty, style 0) when the entry lies outside the block.
    bool GetText(unsigned short version, int offset, CString& text, int& style) const;

    // The syllables of a lyric entry, one per lyric line, with the separator that follows each ('_' extender,
    // '-' hyphen, ' ' word end). False (both lists empty) when the entry lies outside the block.
    bool GetLyric(int offset, std::vector<CString>& syllables, std::vector<char>& separators) const;

private:
    // Where the entry of the offset begins, and its stored style; false when the anchor, its two values or
    // the first minBytes of the entry are not all inside the block.
    bool FindEntry(int offset, int minBytes, int& entry, int& style) const;
    unsigned char At(int index) const { return static_cast<unsigned char>(m_pData[index]); }

    int m_nSize = 0;
    std::unique_ptr<char[]> m_pData;
};

} // namespace nv
