#include "Source/Score/TextData.h"

#include "Source/Mac/MacMFC/Encoding.h"

namespace nv {

CTextData::CTextData() : m_Lines(1) {}

CTextData::CTextData(const std::u32string& line, int style) : m_Lines{line}, m_nStyle(style) {}

std::u32string CTextData::GetLine(int i) const {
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

} // namespace nv
