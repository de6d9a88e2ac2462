// A block of styled text: lines of UTF-32 text (without line breaks) and the index of a text style of the
// score. A text whose style index is outside the score's styles is drawn and measured in style 0.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <string>
#include <vector>

namespace nv {

class CTextData {
public:
    // One empty line, style 0.
    CTextData();
    // Exactly one line holding line unchanged (not split at line breaks), and the style.
    CTextData(const std::u32string& line, int style);

    // Line i; an index past the last line gives the last line, a text without lines an empty string.
    std::u32string GetLine(int i) const;
    // Appends the UTF-8 text as a new last line.
    void AddLine(const CString& line);
    // True when every line is empty (also with no lines).
    bool IsEmpty() const;

    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int style) { m_nStyle = style; }
    std::vector<std::u32string>& GetLines() { return m_Lines; }

private:
    std::vector<std::u32string> m_Lines;
    int m_nStyle = 0;
};

} // namespace nv
