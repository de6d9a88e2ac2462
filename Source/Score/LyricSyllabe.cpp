#include "Source/Score/LyricSyllabe.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"

namespace nv {

namespace {

void WriteByte(CENFSaver& saver, unsigned char value) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), 1);
}

unsigned char ReadByte(CENFLoader& loader) {
    unsigned char value = 0;
    loader.GetNumber(reinterpret_cast<char*>(&value), 1);
    return value;
}

} // namespace

CLyricSyllabe::CLyricSyllabe(const CString& text, char separator, int line)
    : m_strText(text), m_cSeparator(separator), m_nLine(line), m_bEmpty(text.IsEmpty()) {}

void CLyricSyllabe::SaveSelf(CENFSaver& saver) const {
    if (m_bEmpty) {
        WriteByte(saver, 1);
        return;
    }
    WriteByte(saver, 0);
    WriteByte(saver, static_cast<unsigned char>(m_nLine));
    WriteByte(saver, static_cast<unsigned char>(m_cSeparator));
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF8);
}

void CLyricSyllabe::LoadSelf(CENFLoader& loader) {
    if (ReadByte(loader) != 0) {
        m_bEmpty = true;
        return;
    }
    m_bEmpty = false;
    m_nLine = ReadByte(loader);
    m_cSeparator = static_cast<char>(ReadByte(loader));
    m_strText = loader.GetStringMFC(CEncodingConversion::UTF8);
}

CString CLyricSyllabe::GetDescription() const {
    CString text;
    if (m_bEmpty)
        text.Format("\t%i: ---- empty lyric line\r\n", m_nLine);
    else
        text.Format("\t%i: \"%s\"\t '%c'\r\n", m_nLine, m_strText.GetString(), m_cSeparator);
    return text;
}

} // namespace nv
