/*
 * Keeps the voice table in its two stored shapes, a quoted text form and a binary block, and does
 * the lookups and merges by which one table takes over records of another. Text goes through
 * LoadFromStream, which reads each voice into a temporary record before it touches the table;
 * ToText writes the same shape. m_nCount says how many leading records of the fixed array count,
 * and the slots behind it keep old contents until they are overwritten. Comparing two records
 * leaves the index out, so a voice can be found again at another place in another table.
 */
#include "Source/Score/Voices.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Score/InstrumentTemplates.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace nv {

namespace {

// Index and flag share one 16-bit number: index 5 with the flag set is stored as 0x8005.
constexpr unsigned kFlagBit = 0x8000;

// Compares what a voice says, not where it stands: the index is left out. The text comparison
// stops at the terminator, so padding bytes behind it make no difference.
bool SameVoice(const tagVoice& a, const tagVoice& b) {
    return std::strncmp(a.name, b.name, sizeof a.name) == 0 && std::strncmp(a.abbr, b.abbr, sizeof a.abbr) == 0 &&
           a.instrument == b.instrument && a.transposition == b.transposition && a.colour == b.colour &&
           a.flag == b.flag;
}

// The text form: at most this many characters make a line; a longer one goes on as the next line.
constexpr size_t kMaxLine = 1023;
// The quoted fields hold the text, a backslash and zero, and dots up to these lengths.
constexpr size_t kNameText = sizeof tagVoice::name - 1;
constexpr size_t kAbbrText = sizeof tagVoice::abbr - 1;
// An instrument-template file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxFileBytes = 1 << 20;

// Line ends are made alike first, CR LF counting as one. An empty line gives an empty entry and a
// final line feed adds none: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(std::string text) {
    std::string unified;
    unified.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            unified += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            unified += text[i];
        }
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < unified.size()) {
        size_t end = unified.find('\n', start);
        const bool feed = end != std::string::npos;
        if (!feed)
            end = unified.size();
        // A line of 2000 characters gives pieces of 1023 and 977. After the first piece start is
        // still short of end, so the line feed is passed only once the last piece is taken.
        const size_t length = std::min(end - start, kMaxLine);
        lines.push_back(unified.substr(start, length));
        // A cut line goes on as the next one; otherwise the line feed is passed over.
        start += length;
        if (start == end && feed)
            ++start;
    }
    return lines;
}

// Leading blanks are skipped and reading stops at the first character that is no digit: " 12x"
// gives 12, and text without a number gives 0.
int ParseInt(const std::string& text) {
    return std::atoi(text.c_str());
}

// The quoted field of a voice line: from pos, of the next `window` characters the part before the last
// backslash, cut to `size` bytes. pos moves past that backslash. False when the window holds no backslash.
bool ReadQuotedField(const std::string& line, size_t& pos, size_t window, char* field, size_t size) {
    // The name is read with a window of 27: 25 bytes of text, the backslash and the zero. The
    // limit on pos keeps substr from throwing when pos lies past the end of the line.
    const std::string part = line.substr(std::min(pos, line.size()), window);
    const size_t slash = part.rfind('\\');
    // Taking the last backslash lets a text hold backslashes of its own. Afterwards pos stands on
    // the zero behind it, so callers must still skip the padding up to the next comma.
    if (slash == std::string::npos)
        return false;
    CopyField(field, size, part.substr(0, std::min(slash, size - 1)).c_str());
    pos += slash + 1;
    return true;
}

// Moves pos past the next occurrence of c; false when there is none.
bool SkipPast(const std::string& line, size_t& pos, char c) {
    const size_t found = line.find(c, pos);
    if (found == std::string::npos)
        return false;
    pos = found + 1;
    return true;
}

// The number from pos up to the next comma (the rest of the line when there is none); pos moves past it.
int ReadColumn(const std::string& line, size_t& pos) {
    // A missing column reads as 0 and leaves pos at the end of the line, so a voice line that
    // stops early after the abbreviation's comma gives zeros, not a failure.
    const size_t comma = line.find(',', pos);
    const std::string text =
        line.substr(std::min(pos, line.size()), comma == std::string::npos ? std::string::npos : comma - pos);
    pos = comma == std::string::npos ? line.size() : comma + 1;
    return ParseInt(text);
}

// Each field comes out equally wide whatever its text: "Piano" with a text size of 11 gives the
// five letters, the \0 mark and six dots, in quotes.
std::string QuotedField(const char* field, size_t textSize) {
    const size_t length = std::min(std::strlen(field), textSize);
    std::string text = "\"";
    text.append(field, length);
    text += "\\0";
    text.append(textSize - length, '.');
    text += '"';
    return text;
}

// The reads follow the order in which Save writes; a change in one must be made in the other.
void LoadVoice(CENFLoader& loader, tagVoice& voice) {
    const unsigned index = ReadNumber(loader, 2);
    voice.index = static_cast<int16_t>(index & ~kFlagBit);
    voice.flag = (index & kFlagBit) != 0;
    // The fields are cleared first: a shorter stored field must not leave old bytes behind its terminator.
    std::memset(voice.name, 0, sizeof voice.name);
    loader.GetString(voice.name, sizeof voice.name, CEncodingConversion::UTF8);
    std::memset(voice.abbr, 0, sizeof voice.abbr);
    loader.GetString(voice.abbr, sizeof voice.abbr, CEncodingConversion::UTF8);
    // A field that came without its terminator is cut to its text length.
    voice.name[sizeof voice.name - 1] = 0;
    voice.abbr[sizeof voice.abbr - 1] = 0;
    voice.instrument = static_cast<int16_t>(ReadNumber(loader, 2));
    // Without this read the transposition and colour of an old file would be taken from the wrong
    // bytes.
    if (loader.GetVersion() <= CVoices::kOldVoiceVersion)
        ReadNumber(loader, 4);
    voice.transposition = static_cast<int16_t>(ReadNumber(loader, 2));
    voice.colour = static_cast<int32_t>(ReadNumber(loader, 4));
}

} // namespace

CVoices::CVoices() {
    LoadTemplate();
}

bool CVoices::LoadTemplate() {
    std::istringstream stream(Resources::getInstempDat());
    return LoadFromStream(stream);
}

bool CVoices::LoadDefault() {
    return false;
}

bool CVoices::LoadFromFile(const CString& path) {
    // The size is checked before anything is read. The file is opened without text translation, so
    // line ends reach SplitLines as they are stored.
    QFile file(static_cast<QString>(path));
    if (!QFileInfo(file).isFile() || file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kMaxFileBytes);
    std::istringstream stream(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    return LoadFromStream(stream);
}

// Voices are taken over one at a time. When a later line fails, the records before it are already
// replaced, while both sets keep their old values because they are assigned only after the last
// voice.
bool CVoices::LoadFromStream(std::istream& stream) {
    const std::vector<std::string> lines =
        SplitLines(std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()));
    if (lines.empty())
        return false;
    const std::string& header = lines.front();
    // The header "16, 3, 2," has its commas at 2, 5 and 8. The count comes from before the first,
    // the instrument set from between the first two, the drum set from what follows the second.
    // With one comma the instrument set takes the rest of the line and the drum set is 0.
    const size_t first = header.find(',');
    const size_t second = first == std::string::npos ? std::string::npos : header.find(',', first + 1);
    const int count = ParseInt(header.substr(0, first));
    // No voices, or a count no table can have: nothing is read.
    if (count <= 0)
        return false;
    const int instrumentSet = first == std::string::npos ? 0 : ParseInt(header.substr(first + 1, second - first - 1));
    int drumSet = 0;
    if (second != std::string::npos) {
        const std::string rest = header.substr(second + 1);
        // The last character is the header's closing comma, which is cut off: " 2," is read as "
        // 2".
        drumSet = ParseInt(rest.substr(0, rest.empty() ? 0 : rest.size() - 1));
    }

    // The loop runs while the table can still grow or i falls on a record it already has. With a
    // full table it ends at i = 256, so a header that announces 300 voices gets false even if all
    // its lines are there.
    for (int i = 0; m_nCount < kMaxVoices || i < m_nCount; ++i) {
        if (static_cast<size_t>(i) + 1 >= lines.size())
            return false;
        const std::string& line = lines[static_cast<size_t>(i) + 1];
        size_t pos = 0;
        // Every voice line starts with its own number, counted from 0. A line that is missing or
        // out of place ends the load here.
        if (ReadColumn(line, pos) != i)
            return false;
        // The line is parsed whole into a temporary, so one that breaks off halfway leaves the
        // table's record as it was.
        tagVoice read;
        pos = 0;
        if (!SkipPast(line, pos, '"') || !ReadQuotedField(line, pos, kNameText + 2, read.name, sizeof read.name) ||
            !SkipPast(line, pos, ',') || !SkipPast(line, pos, '"') ||
            !ReadQuotedField(line, pos, kAbbrText + 2, read.abbr, sizeof read.abbr) || !SkipPast(line, pos, ','))
            return false;
        read.instrument = static_cast<int16_t>(ReadColumn(line, pos));
        read.transposition = static_cast<int16_t>(ReadColumn(line, pos));
        // ToText writes a constant 0 in this column; it is read just to reach the colour.
        ReadColumn(line, pos);
        read.colour = ReadColumn(line, pos);

        // The table grows by one record at a time, so i is never beyond m_nCount here. SetDefault
        // gives the new record its index and clears its flag, neither of which the text form
        // carries.
        if (i >= m_nCount) {
            if (m_nCount >= kMaxVoices)
                return false;
            SetDefault(m_nCount);
            ++m_nCount;
        }
        tagVoice& voice = m_Voices[i];
        // Only what the text carries is replaced; a record that was there before keeps its index
        // and flag.
        std::memcpy(voice.name, read.name, sizeof voice.name);
        std::memcpy(voice.abbr, read.abbr, sizeof voice.abbr);
        voice.instrument = read.instrument;
        voice.transposition = read.transposition;
        voice.colour = read.colour;
        // The last announced voice is in. A table of 40 records read with a header of 16 shrinks
        // to 16; a shorter one has already grown to that count in the loop.
        if (i + 1 == count) {
            if (count < m_nCount)
                m_nCount = static_cast<int16_t>(count);
            m_nInstrumentSet = static_cast<int16_t>(instrumentSet);
            m_nDrumSet = static_cast<int16_t>(drumSet);
            return true;
        }
    }
    return false;
}

// The closing comma of the header line is needed: LoadFromStream drops the last character before
// it reads the drum set. Index and flag are not written, so they do not survive this form.
std::string CVoices::ToText() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d, %d, %d,\n", m_nCount, m_nInstrumentSet, m_nDrumSet);
    std::string text = buffer;
    for (int i = 0; i < m_nCount; ++i) {
        const tagVoice& voice = m_Voices[i];
        std::snprintf(buffer, sizeof buffer, "        %3d, ", i);
        text += buffer;
        text += QuotedField(voice.name, kNameText) + ", " + QuotedField(voice.abbr, kAbbrText) + ", ";
        std::snprintf(buffer, sizeof buffer, "%3d, %3d, 0, %3d, ", voice.instrument, voice.transposition, voice.colour);
        text += buffer;
        // LoadFromStream stops after the colour, so these last fields are not read back.
        text += "\"\\000\", \"\\000\", 0,\n";
    }
    return text;
}

bool CVoices::SaveToFile(const CString& path) const {
    const std::string text = ToText();
    QSaveFile file(static_cast<QString>(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write is cancelled, which leaves an existing file as it was, since QSaveFile
    // replaces it only in commit.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Looks before it adds, so even a full table answers for a voice it already holds. The test of i
// comes before other's record is touched.
int CVoices::AddVoiceExt(const CVoices& other, int i) {
    const int found = Find(other, i);
    if (found >= 0)
        return found;
    if (m_nCount >= kMaxVoices || i < 0 || i >= kMaxVoices)
        return -1;
    m_Voices[m_nCount] = other.m_Voices[i];
    // The copy brought along its index in the other table.
    m_Voices[m_nCount].index = m_nCount;
    return m_nCount++;
}

// Alike records of other end at one place, so map can name it twice: the first is appended and the
// second then found.
void CVoices::AddNonExistVoices(CVoices* other, int* map) {
    if (!other || !map)
        return;
    for (int i = 0; i < other->m_nCount; ++i)
        map[i] = AddVoiceExt(*other, i);
}

void CVoices::SwapVoices(int a, int b) {
    if (a < 0 || b < 0 || a >= kMaxVoices || b >= kMaxVoices)
        return;
    // The first swap carries the index fields along; the second puts them back.
    std::swap(m_Voices[a], m_Voices[b]);
    std::swap(m_Voices[a].index, m_Voices[b].index);
}

int CVoices::FindWithInstrIdx(int instrument) const {
    for (int i = 0; i < m_nCount; ++i)
        if (m_Voices[i].instrument == instrument)
            return i;
    return -1;
}

// The comparison is by bytes, so case counts, and a name of more than 25 bytes matches nothing.
int CVoices::FindByName(const CString& name) const {
    for (int i = 0; i < m_nCount; ++i)
        if (std::strncmp(m_Voices[i].name, name.GetString(), sizeof m_Voices[i].name) == 0 &&
            std::strlen(name.GetString()) < sizeof m_Voices[i].name)
            return i;
    return -1;
}

int CVoices::FindByNameAndInstrIndex(const CString& name, int instrument) const {
    for (int i = 0; i < m_nCount; ++i)
        if (m_Voices[i].instrument == instrument &&
            std::strncmp(m_Voices[i].name, name.GetString(), sizeof m_Voices[i].name) == 0 &&
            std::strlen(name.GetString()) < sizeof m_Voices[i].name)
            return i;
    return -1;
}

// Does not check i: AddVoice and LoadFromStream test for a full table before they call it.
int CVoices::SetDefault(int i) {
    tagVoice& voice = m_Voices[i];
    voice.index = static_cast<int16_t>(i);
    const CString piano = GetMFCString(IDS_VOICE_PIANO);
    CopyField(voice.name, sizeof voice.name, piano.GetString());
    CopyField(voice.abbr, sizeof voice.abbr, piano.GetString());
    voice.instrument = 0;
    voice.transposition = 0;
    voice.flag = false;
    return i;
}

int CVoices::AddVoice() {
    if (m_nCount >= kMaxVoices)
        return -1;
    // The slot may have held a voice before, since RemoveAllVoices only resets the count. Its
    // colour then carries over, and a caller that wants another one must set it.
    SetDefault(m_nCount);
    return m_nCount++;
}

// i is checked against the array, not against other's count.
int CVoices::Find(const CVoices& other, int i) const {
    if (i < 0 || i >= kMaxVoices)
        return -1;
    for (int k = 0; k < m_nCount; ++k)
        if (SameVoice(m_Voices[k], other.m_Voices[i]))
            return k;
    return -1;
}

void CVoices::Load(CENFLoader& loader) {
    // The cast makes the number signed: 0xFFFF becomes -1 and counts as an empty table.
    const int count = static_cast<int16_t>(ReadNumber(loader, 2));
    m_nInstrumentSet = static_cast<int16_t>(ReadNumber(loader, 2));
    // The instrument set has been taken over by now, even for an empty table.
    if (count <= 0) {
        m_nCount = 0;
        return;
    }
    // A damaged count can't make the table hold more than it can: the surplus voices are read and dropped, so
    // that what follows the block is read from its place.
    tagVoice surplus;
    for (int i = 0; i < count && !loader.HasError(); ++i)
        LoadVoice(loader, i < kMaxVoices ? m_Voices[i] : surplus);
    m_nCount = static_cast<int16_t>(std::min(count, kMaxVoices));
}

// Negative values pass through their unsigned form: a transposition of -2 is written as 0xFFFE,
// and the cast in LoadVoice makes it -2 again. The drum set is not part of the block.
void CVoices::Save(CENFSaver& saver) const {
    WriteNumber(saver, static_cast<uint16_t>(m_nCount), 2);
    WriteNumber(saver, static_cast<uint16_t>(m_nInstrumentSet), 2);
    for (int i = 0; i < m_nCount; ++i) {
        const tagVoice& voice = m_Voices[i];
        WriteNumber(saver, (static_cast<unsigned>(voice.index) & ~kFlagBit) | (voice.flag ? kFlagBit : 0), 2);
        // Whole fields, terminator and padding included, so that a reader restores them byte for byte.
        saver.AddString(voice.name, sizeof voice.name, CEncodingConversion::UTF8);
        saver.AddString(voice.abbr, sizeof voice.abbr, CEncodingConversion::UTF8);
        WriteNumber(saver, static_cast<uint16_t>(voice.instrument), 2);
        WriteNumber(saver, static_cast<uint16_t>(voice.transposition), 2);
        WriteNumber(saver, static_cast<uint32_t>(voice.colour), 4);
    }
}

// Stricter than Find: the index counts too. Records behind the count are not compared.
bool CVoices::operator==(const CVoices& other) const {
    if (m_nCount != other.m_nCount || m_nInstrumentSet != other.m_nInstrumentSet || m_nDrumSet != other.m_nDrumSet)
        return false;
    for (int i = 0; i < m_nCount; ++i)
        if (m_Voices[i].index != other.m_Voices[i].index || !SameVoice(m_Voices[i], other.m_Voices[i]))
            return false;
    return true;
}

} // namespace nv
