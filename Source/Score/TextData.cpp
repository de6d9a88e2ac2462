/*
 * Keeps a text as UTF-32 lines, edits it by line and column, and converts to and from UTF-8 at its
 * borders. The editing methods rely on LineAt to reject a line that doesn't exist and on
 * ClampColumn to hold the column inside the line. A new text has one line, but loading can leave
 * none, so code that reads lines must allow for an empty list.
 */
#include "Source/Score/TextData.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Encoding.h"

#include <algorithm>

namespace nv {

CTextData::CTextData() : m_Lines(1) {}

CTextData::CTextData(const std::u32string& line, int style) : m_Lines{line}, m_nStyle(style) {}

std::u32string CTextData::GetLine(int i) const {
    // Must come first, since back() on an empty vector is undefined.
    if (m_Lines.empty())
        return {};
    if (i < 0)
        i = 0;
    return i < GetLineCount() ? m_Lines[static_cast<size_t>(i)] : m_Lines.back();
}

void CTextData::AddLine(const CString& line) {
    m_Lines.push_back(Utf8ToUtf32(std::string(static_cast<const char*>(line), static_cast<size_t>(line.GetLength()))));
}

bool CTextData::IsEmpty() const {
    for (const std::u32string& line : m_Lines) {
        if (!line.empty())
            return false;
    }
    return true;
}

std::u32string* CTextData::LineAt(int line) {
    return line >= 0 && line < GetLineCount() ? &m_Lines[static_cast<size_t>(line)] : nullptr;
}

void CTextData::InsertCharacter(int column, int line, char32_t c) {
    if (std::u32string* text = LineAt(line))
        text->insert(ClampColumn(column, *text), 1, c);
}

void CTextData::DeleteCharacter(int column, int line) {
    // Key handlers pass the caret's column; one beyond the line deletes nothing rather than throwing.
    std::u32string* text = LineAt(line);
    // Column 3 of a three-character line deletes nothing, while -1 passes the test and is clamped
    // to 0, deleting the first character.
    if (text && column < static_cast<int>(text->size()))
        text->erase(ClampColumn(column, *text), 1);
}

void CTextData::DivideLine(int column, int line) {
    std::u32string* text = LineAt(line);
    if (!text)
        return;
    // Dividing "abcd" at column 1 leaves "a" and puts "bcd" on the line below. The text pointer
    // mustn't be used after the insert, which may move the lines in memory.
    const size_t at = ClampColumn(column, *text);
    std::u32string rest = text->substr(at);
    text->erase(at);
    m_Lines.insert(m_Lines.begin() + line + 1, std::move(rest));
}

void CTextData::JoinLines(int line) {
    if (line < 0 || line + 1 >= GetLineCount())
        return;
    m_Lines[static_cast<size_t>(line)] += m_Lines[static_cast<size_t>(line) + 1];
    m_Lines.erase(m_Lines.begin() + line + 1);
}

size_t CTextData::ClampColumn(int column, const std::u32string& text) {
    return static_cast<size_t>(std::clamp(column, 0, static_cast<int>(text.size())));
}

void CTextData::LoadSelf(CENFLoader& loader) {
    m_nStyle = static_cast<int>(ReadNumber(loader, 2));
    // In a file of version 585 a stored 5 becomes 6 and a stored 4 stays 4, which keeps index 5
    // free for the rehearsal mark.
    if (loader.GetVersion() < kRehearsalStyleVersion && m_nStyle >= kRehearsalStyle)
        ++m_nStyle;
    const unsigned count = ReadNumber(loader, 2);
    m_Lines.clear();
    // Stops at the first read error, so a count larger than the data doesn't keep the loop
    // running; the string whose read failed is dropped.
    for (unsigned i = 0; i < count && !loader.HasError(); ++i) {
        std::string line = loader.GetString(CEncodingConversion::UTF8);
        if (!loader.HasError())
            m_Lines.push_back(Utf8ToUtf32(line));
    }
}

void CTextData::SaveSelf(CENFSaver& saver) const {
    // Tested before the first write, so a text that fails leaves no partial block behind.
    if (m_nStyle < 0 || m_nStyle > CENFSaver::kMaxFieldLength ||
        m_Lines.size() > static_cast<size_t>(CENFSaver::kMaxFieldLength)) {
        saver.SetError("a text's style or line count doesn't fit its field");
        return;
    }
    WriteNumber(saver, static_cast<unsigned>(m_nStyle), 2);
    WriteNumber(saver, static_cast<unsigned>(m_Lines.size()), 2);
    for (const std::u32string& line : m_Lines)
        saver.AddString(Utf32ToUtf8(line), CEncodingConversion::UTF8);
}

} // namespace nv
