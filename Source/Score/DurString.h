// The rhythm of a run of stems, rests and tablature stems as text, two characters per chunk in time order: the
// first is '@' + the note value (1 breve 'A' ... 9 128th 'I'), lower case for a rest; the second is '0' + the
// dots. A dotted eighth note, a sixteenth note and an eighth rest read "E1F0e0". Automatic tuplets search a
// voice's rhythm for such a string, and the same string gives the words that describe the rhythm to the user.
#pragma once

#include "Source/Mac/MacMFC/CString.h"
#include "Source/Score/DurationChunk.h"

namespace nv {

// Which beaming a rhythm match needs before automatic tuplets take it.
enum AutoTupletsGroup : int {
    atgWholeBeam = 0,  // exactly one whole beam (two chunks or more)
    atgPartOfBeam = 1, // two chunks or more under one beam, but not that whole beam
    atgAnyBeamed = 2,  // at least one chunk beamed
    atgNoneBeamed = 3, // no chunk beamed
};

class CDurString {
public:
    CDurString() = default;
    explicit CDurString(const char* text) : m_strData(text) {}

    // Appends the pair of one chunk.
    void Add(bool rest, int duration, int dots);
    // A chunk tagged 'rest' is a rest; its value and dots.
    void Add(const CDurationChunk& chunk);

    // The leading (trailing) pairs that are rests; 0 for a string shorter than one pair.
    int GetNumBeginingRests() const;
    int GetNumEndingRests() const;
    // The words for the rhythm, such as "half note, quarter note and quarter dotted note": each distinct pair
    // once (notes before rests, longer values first), in the plural when it occurs more than once. Empty for a
    // string shorter than one pair.
    CString GetShortDescription() const;

    const CString& GetString() const { return m_strData; }
    int GetLength() const { return m_strData.GetLength(); }
    // The number of pairs.
    int GetCount() const { return m_strData.GetLength() / 2; }
    // The first occurrence of pattern from start; -1 when none.
    int Find(const CDurString& pattern, int start) const { return m_strData.Find(pattern.m_strData, start); }
    bool operator==(const CDurString& other) const { return m_strData == other.m_strData; }

private:
    CString m_strData;
};

} // namespace nv
