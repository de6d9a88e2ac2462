#include "Source/Score/Voices.h"

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFNumbers.h"
#include "Source/IO/ENFSaver.h"
#include "Source/UI/Strings/StringTable.h"

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

constexpr unsigned kIdsPiano = 24737;
constexpr unsigned kFlagBit = 0x8000;

// Copies text into a fixed field, cut so that the terminator always fits, and clears the rest of the field.
void CopyField(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    std::strncpy(field, text, size - 1);
}

bool SameVoice(const tagVoice& a, const tagVoice& b) {
    return std::strncmp(a.name, b.name, sizeof a.name) == 0 && std::strncmp(a.abbr, b.abbr, sizeof a.abbr) == 0 &&
           a.instrument == b.instrument && a.transposition == b.transposition && a.colour == b.colour &&
           a.flag == b.flag;
}

void LoadVoice(CENFLoader& loader, tagVoice& voice) {
    const unsigned index = ReadNumber(loader, 2);
    voice.index = static_cast<int16_t>(index & ~kFlagBit);
    voice.flag = (index & kFlagBit) != 0;
    // The fields are cleared first: a shorter stored field must not leave old bytes behind its terminator.
    std::memset(voice.name, 0, sizeof voice.name);
    loader.GetString(voice.name, sizeof voice.name, CEncodingConversion::UTF8);
    std::memset(voice.abbr, 0, sizeof voice.abbr);
    loader.GetString(voice.abbr, sizeof voice.abbr, CEncodingConversion::UTF8);
    voice.instrument = static_cast<int16_t>(ReadNumber(loader, 2));
    if (loader.GetVersion() <= CVoices::kOldVoiceVersion)
        ReadNumber(loader, 4);
    voice.transposition = static_cast<int16_t>(ReadNumber(loader, 2));
    voice.colour = static_cast<int32_t>(ReadNumber(loader, 4));
}

} // namespace

int CVoices::SetDefault(int i) {
    tagVoice& voice = m_Voices[i];
    voice.index = static_cast<int16_t>(i);
    const CString piano = GetMFCString(kIdsPiano);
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
    SetDefault(m_nCount);
    return m_nCount++;
}

int CVoices::Find(const CVoices& other, int i) const {
    if (i < 0 || i >= kMaxVoices)
        return -1;
    for (int k = 0; k < m_nCount; ++k)
        if (SameVoice(m_Voices[k], other.m_Voices[i]))
            return k;
    return -1;
}

void CVoices::Load(CENFLoader& loader) {
    const int count = static_cast<int16_t>(ReadNumber(loader, 2));
    m_nInstrumentSet = static_cast<int16_t>(ReadNumber(loader, 2));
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

bool CVoices::operator==(const CVoices& other) const {
    if (m_nCount != other.m_nCount || m_nInstrumentSet != other.m_nInstrumentSet || m_nDrumSet != other.m_nDrumSet)
        return false;
    for (int i = 0; i < m_nCount; ++i)
        if (m_Voices[i].index != other.m_Voices[i].index || !SameVoice(m_Voices[i], other.m_Voices[i]))
            return false;
    return true;
}

} // namespace nv
