// A block of styled text: lines of UTF-32 text (without line breaks) and the index of a text style of the
// score. A text whose style index is outside the score's styles is drawn and measured in style 0.
#pragma once

#include "Source/Mac/MacMFC/CString.h"

#include <string>
#include <vector>

namespace nv {

class CENFLoader;
class CENFSaver;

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

    // Editing of one existing line. Columns are held to the line: a negative one counts as 0, one past the end
    // as the end (deleting there removes nothing; dividing there adds an empty line after it). A line index
    // that doesn't exist changes nothing.
    void InsertCharacter(int column, int line, char32_t c);
    void DeleteCharacter(int column, int line);
    void DivideLine(int column, int line);
    // The line and the one after it become one; nothing for the last line.
    void JoinLines(int line);

    // Style (16 bits), line count (16 bits) and the lines as UTF-8 strings. Files before the rehearsal-mark
    // style have every style from 5 on one place lower. A damaged count reads only the lines that are there.
    void LoadSelf(CENFLoader& loader);
    // A text whose style or line count doesn't fit its 16-bit field fails the save.
    void SaveSelf(CENFSaver& saver) const;

    bool operator==(const CTextData& other) const = default;

    int GetLineCount() const { return static_cast<int>(m_Lines.size()); }
    int GetStyle() const { return m_nStyle; }
    void SetStyle(int style) { m_nStyle = style; }
    std::vector<std::u32string>& GetLines() { return m_Lines; }
    const std::vector<std::u32string>& GetLines() const { return m_Lines; }

    // The version from which the rehearsal-mark style has index 5.
    static constexpr unsigned short kRehearsalStyleVersion = 586;
    static constexpr int kRehearsalStyle = 5;

private:
    std::u32string* LineAt(int line);
    static size_t ClampColumn(int column, const std::u32string& text);

    std::vector<std::u32string> m_Lines;
    int m_nStyle = 0;
};

} // namespace nv
