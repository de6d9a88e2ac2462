/*
 * Saves, loads, merges and measures a single lyric syllable, with the empty flag rather than the
 * text deciding which path saving, joining and describing take. Saving and loading mirror each
 * other field by field, while the width is left out of the stream and has to be measured again
 * after a load or a join.
 */
#include "Source/Score/LyricSyllabe.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Score/Pagging/TextDataDrawer.h"
#include "Source/Score/TextData.h"

namespace nv {

namespace {

void WriteByte(CENFSaver& saver, unsigned char value) {
    saver.AddNumber(reinterpret_cast<const char*>(&value), 1);
}

unsigned char ReadByte(CENFLoader& loader) {
    // Starts at 0, so a read that stores nothing yields 0, which LoadSelf takes as the marker of a
    // non-empty syllable.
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
    // One byte holds the line index, so only 0 to 255 come back unchanged.
    WriteByte(saver, static_cast<unsigned char>(m_nLine));
    WriteByte(saver, static_cast<unsigned char>(m_cSeparator));
    saver.AddStringMFC(m_strText, CEncodingConversion::UTF8);
}

void CLyricSyllabe::LoadSelf(CENFLoader& loader) {
    // Any non-zero marker means empty, and no further bytes are read for this syllable.
    if (ReadByte(loader) != 0) {
        m_bEmpty = true;
        return;
    }
    m_bEmpty = false;
    m_nLine = ReadByte(loader);
    m_cSeparator = static_cast<char>(ReadByte(loader));
    m_strText = loader.GetStringMFC(CEncodingConversion::UTF8);
}

bool CLyricSyllabe::JoinWith(const CLyricSyllabe& other) {
    if (m_bEmpty) {
        // The copy below also takes other's line index and width.
        if (other.m_bEmpty)
            return false;
        *this = other;
        return true;
    }
    if (!other.m_bEmpty) {
        // "glo" with '-' joined by "ria" with ' ' becomes "gloria" with ' '; line and width stay
        // as they were.
        m_strText += other.m_strText;
        m_cSeparator = other.m_cSeparator;
    }
    return true;
}

void CLyricSyllabe::RecalculateSize(CDC* dc, CETextStyleMgr* styles) {
    // Tested before the pointers, so these two get width 0 even without a device context; other
    // text then keeps its earlier width.
    if (m_strText == CString("_") || m_strText == CString("-")) {
        m_nWidth = 0;
        return;
    }
    if (!dc || !styles)
        return;
    CTextData text(Utf8ToUtf32(std::string(m_strText.GetString(), static_cast<size_t>(m_strText.GetLength()))),
                   kLyricStyle);
    CTextDataDrawer drawer(dc, &text, styles, 100.0, false);
    m_nWidth = drawer.GetTextWidthFast();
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
