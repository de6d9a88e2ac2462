/*
 * Parses a whitespace-separated template list into a fixed table, then passes one chosen entry on
 * in two steps: LoadTemplate narrows it into a staff setup for one paper type, and TakeStaffSetup
 * takes the score-wide values from that setup. The parser goes by token order alone, so the
 * sequence of reads is the file format. Only entries that were read completely are counted, and
 * lookups don't go past that count.
 */
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Mac/MacMFC/Encoding.h"

#include "Source/UI/Strings/StringIds.h"

#include <QFile>

#include <algorithm>
#include <sstream>

namespace nv {

namespace {

// A token that fails to read leaves the value as it was, like a failed stream extraction into it.
template <class T> void ReadTemplateToken(std::istream& in, T& value) {
    // A failed numeric extraction can write zero to its target, so the read goes into a local
    // first. The stream then stays failed, and all later tokens keep their initial values too.
    T read{};
    if (in >> read)
        value = read;
}

void ReadTemplateRow(std::istream& in, CNewScoreTemplates::Row& row) {
    ReadTemplateToken(in, row.sizeA);
    ReadTemplateToken(in, row.sizeB);
    ReadTemplateToken(in, row.voiceIndex);
    ReadTemplateToken(in, row.distanceA);
    ReadTemplateToken(in, row.distanceB);
    std::string flags;
    // Read as text because a decimal extraction would stop at the "x" of the prefix and leave the
    // rest for the next field.
    if (in >> flags)
        row.bracketing = CNewScoreTemplates::Hex(flags);
    ReadTemplateToken(in, row.clef);
    ReadTemplateToken(in, row.key);
}

bool ReadTemplateEntry(std::istream& in, CNewScoreTemplates::Entry& entry) {
    if (!(in >> entry.id >> entry.fileName))
        return false;
    ReadTemplateToken(in, entry.linesA);
    ReadTemplateToken(in, entry.linesB);
    ReadTemplateToken(in, entry.staffCount);
    ReadTemplateToken(in, entry.barsPerLine);
    std::string tab, percussion;
    in >> tab >> percussion;
    entry.tablature = tab == "T";
    entry.percussion = percussion == "P";
    // The rows are stored in a fixed table: a count beyond it (or below zero) reads what fits.
    entry.staffCount = std::clamp(entry.staffCount, 0, CNewScoreTemplates::kMaxRows);
    for (int i = 0; i < entry.staffCount; ++i)
        ReadTemplateRow(in, entry.rows[static_cast<size_t>(i)]);
    // Reaching the end of the text right after the last token sets only the end flag, so a list
    // without a final newline still passes. A token that was missing or unreadable as a number
    // fails the entry.
    return static_cast<bool>(in);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

} // namespace

CNewScoreTemplates::CNewScoreTemplates() {
    CString path;
    path.Format("%s", ":/SysTempl.dat");
    Load(path);
}

bool CNewScoreTemplates::Load(const char* path) {
    m_Entries = {};
    m_nCount = 0;
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The list is a few kilobytes; a larger file is not a template list and is read only that far.
    constexpr qint64 kMaxListBytes = 1 << 20;
    LoadFromText(file.read(kMaxListBytes).toStdString());
    return true;
}

void CNewScoreTemplates::LoadFromText(const std::string& text) {
    m_Entries = {};
    m_nCount = 0;
    std::istringstream in(text);
    int count = 0;
    if (!(in >> count))
        return;
    // The upper bound keeps the index inside m_Entries; a negative count simply runs no iteration.
    count = std::min(count, kMaxTemplates);
    for (int i = 0; i < count; ++i) {
        if (!ReadTemplateEntry(in, m_Entries[static_cast<size_t>(i)]))
            break;
        m_nCount = i + 1;
    }
}

unsigned CNewScoreTemplates::Hex(const std::string& token) {
    if (token.size() != 6)
        return 0;
    unsigned value = 0;
    // Starts past the two prefix characters, which are not checked: "0x01A0" gives 0, 1, 26 and
    // finally 416.
    for (size_t i = 2; i < 6; ++i)
        value = value * 16 + static_cast<unsigned>(HexDigitValue(token[i]));
    return value;
}

int CNewScoreTemplates::FindTemplateById(const std::string& id) const {
    for (int i = 0; i < m_nCount; ++i)
        if (m_Entries[static_cast<size_t>(i)].id == id)
            return i;
    return -1;
}

const CNewScoreTemplates::Entry* CNewScoreTemplates::GetEntry(int index) const {
    // The pointer leads into the catalogue's own table, so a later load overwrites what it points
    // to.
    return index >= 0 && index < m_nCount ? &m_Entries[static_cast<size_t>(index)] : nullptr;
}

bool CSystemSetup::LoadTemplate(const CNewScoreTemplates& templates, int index, int paperType) {
    const CNewScoreTemplates::Entry* entry = templates.GetEntry(index);
    // Returns before anything is written, so a bad index leaves the setup as it was.
    if (!entry)
        return false;
    const bool a4 = paperType == CNewScoreTemplates::kPaperA4;
    m_nLinesPerPage = static_cast<std::uint16_t>(a4 ? entry->linesB : entry->linesA);
    m_nStaffCount = static_cast<std::uint16_t>(entry->staffCount);
    m_nBarsPerLine = static_cast<std::uint16_t>(entry->barsPerLine);
    for (int i = 0; i < kMaxRows; ++i) {
        Row& row = m_Rows[static_cast<size_t>(i)];
        if (i >= entry->staffCount) {
            // Clears what a previously loaded template with more staves left in this row.
            row = Row{};
            continue;
        }
        const CNewScoreTemplates::Row& from = entry->rows[static_cast<size_t>(i)];
        row.size = static_cast<std::uint8_t>(a4 ? from.sizeB : from.sizeA);
        row.voiceIndex = static_cast<std::uint8_t>(from.voiceIndex);
        row.distance = static_cast<std::uint16_t>(a4 ? from.distanceB : from.distanceA);
        row.bracketing = static_cast<std::uint16_t>(from.bracketing);
        row.clef = from.clef;
        row.key = from.key;
    }
    return true;
}

CScoreSetup::CScoreSetup() {
    // The default title is kept as short as the buffer it was read into, cut between characters so that a
    // translated title never ends in half a character.
    m_strTitle =
        CString(Utf8Prefix(std::string(CString::LoadString_(IDS_NEW_SCORE_TITLE).GetString()), kMaxDefaultTitle));
    ZeroClefsAndSignatures();
}

void CScoreSetup::ZeroClefsAndSignatures() {
    m_Clefs.fill(1);
    m_Keys.fill(0);
}

void CScoreSetup::TakeStaffSetup(const CSystemSetup& setup) {
    // At least one row is needed because the last distance is read from row count - 1; the upper
    // bound keeps that index inside the setup's table.
    const int count = std::clamp<int>(setup.m_nStaffCount, 1, CSystemSetup::kMaxRows);
    m_nStaffCount = count;
    m_nLinesPerPage = setup.m_nLinesPerPage;
    m_nBarsPerLine = setup.m_nBarsPerLine;
    m_nLineDistance = setup.m_Rows[0].size;
    m_nFirstDistance = setup.m_Rows[0].distance;
    m_nLastDistance = setup.m_Rows[static_cast<size_t>(count - 1)].distance;
    ZeroClefsAndSignatures();
    // The score keeps fewer rows than a setup can hold. With 80 staves the count stays 80 and the
    // last distance comes from row 79, but clefs and keys are copied for rows 0 to 63 only.
    for (int i = 0; i < std::min(count, kMaxRows); ++i) {
        m_Clefs[static_cast<size_t>(i)] = setup.m_Rows[static_cast<size_t>(i)].clef;
        m_Keys[static_cast<size_t>(i)] = setup.m_Rows[static_cast<size_t>(i)].key;
    }
}

} // namespace nv
