// One syllable of one lyric line (verse) of a vertical event.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CDC;
class CENFLoader;
class CENFSaver;
class CETextStyleMgr;

class CLyricSyllabe {
public:
    // The text style lyrics are drawn and measured in.
    static constexpr int kLyricStyle = 1;

    // Empty: no text, separator ' ', line 0.
    CLyricSyllabe() = default;
    // Empty exactly when the text is.
    CLyricSyllabe(const CString& text, char separator, int line);

    // An empty syllable is the single byte 1. Otherwise 0, the line index and the separator as bytes, then the
    // text as a UTF-8 string.
    void SaveSelf(CENFSaver& saver) const;
    // A marker 1 makes the syllable empty and leaves the other fields as they were.
    void LoadSelf(CENFLoader& loader);

    // An empty syllable becomes a copy of a non-empty other (false when both are empty); a non-empty one takes
    // other's text after its own and other's separator (nothing for an empty other); true.
    bool JoinWith(const CLyricSyllabe& other);
    // The drawn width at zoom 100 in the lyric style (style 1); 0 for "_" and "-", which draw from the event's x.
    void RecalculateSize(CDC* dc, CETextStyleMgr* styles);

    // A debugging line.
    CString GetDescription() const;

    bool IsEmpty() const { return m_bEmpty; }
    const CString& GetText() const { return m_strText; }
    char GetSeparator() const { return m_cSeparator; }
    int GetLine() const { return m_nLine; }
    // The drawn width at zoom 100 (layout units); not saved.
    int GetWidth() const { return m_nWidth; }

private:
    CString m_strText;
    // ' ' ends a word, '-' hyphenates to the next syllable, '_' draws an extender line; others are kept as they are.
    char m_cSeparator = ' ';
    int m_nWidth = 0;
    int m_nLine = 0;
    bool m_bEmpty = true;
};

} // namespace nv
