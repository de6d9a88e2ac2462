#include "Source/IO/ENF1xTextBlockMgr.h"

#include "Source/IO/ENFLoader.h"

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

// Before this version the file had two text styles where later files have five.
constexpr unsigned short kShiftedStylesVersion = 298;
constexpr int kInsertedStyles = 3;
// The bytes of an entry before its text or its lyric control byte.
constexpr int kEntryHeader = 5;
// Lyric control bytes: the low nibble says what follows the syllable.
constexpr unsigned kExtender = 0xF;
constexpr unsigned kHyphen = 0xE;
constexpr unsigned kEmptyHyphen = 0xC;

} // namespace

void CENF1xTextBlockMgr::Load(CENFLoader& loader, int size) {
    size = std::max(size, 0);
    // Never more than the stream still holds, so a damaged size can't make a huge block.
    const int available = static_cast<int>(std::min<int64_t>(size, loader.GetRecordRemaining()));
    m_pData = std::make_unique<char[]>(static_cast<size_t>(available) + 1);
    loader.LoadBuffer(m_pData.get(), available);
    if (available < size)
        loader.SetError();
    m_nSize = available;
}

bool CENF1xTextBlockMgr::FindEntry(int offset, int minBytes, int& entry, int& style) const {
    const int64_t anchor = static_cast<int64_t>(m_nSize) - offset;
    if (offset <= 0 || anchor < 0 || anchor + 4 > m_nSize)
        return false;
    const int at = static_cast<int>(anchor);
    const int back = static_cast<short>(At(at) | (At(at + 1) << 8));
    style = static_cast<short>(At(at + 2) | (At(at + 3) << 8));
    const int64_t begin = anchor - back;
    if (begin < 0 || begin + minBytes > m_nSize)
        return false;
    entry = static_cast<int>(begin);
    return true;
}

bool CENF1xTextBlockMgr::GetText(unsigned short version, int offset, CString& text, int& style) const {
    text = CString();
    style = 0;
    int entry = 0;
    int stored = 0;
    // Five bytes, one more, then the text, at least its terminator.
    if (!FindEntry(offset, kEntryHeader + 2, entry, stored))
        return false;
    const char* begin = m_pData.get() + entry + kEntryHeader + 1;
    const size_t room = static_cast<size_t>(m_nSize - (entry + kEntryHeader + 1));
    const void* nul = std::memchr(begin, 0, room);
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : room;
    text = CString(begin, static_cast<int>(length));
    style = version < kShiftedStylesVersion && stored >= 2 ? stored + kInsertedStyles : stored;
    return true;
}

bool CENF1xTextBlockMgr::GetLyric(int offset, std::vector<CString>& syllables, std::vector<char>& separators) const {
    syllables.clear();
    separators.clear();
    int entry = 0;
    int style = 0;
    // The control byte and at least one more.
    if (!FindEntry(offset, kEntryHeader + 2, entry, style))
        return false;
    const int base = entry + kEntryHeader;
    unsigned control = At(base);
    std::string syllable;
    // The end of the block ends the entry as a 0 would, so an unterminated lyric can't be read past it.
    for (int i = 1;;) {
        const unsigned byte = base + i < m_nSize ? At(base + i) : 0;
        if (byte != 0 && byte != 4) {
            syllable.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        switch (control & 0xF) {
        case kExtender:
            separators.push_back('_');
            if (syllable.empty())
                syllable = "_";
            break;
        case kHyphen:
            separators.push_back('-');
            break;
        case kEmptyHyphen:
            if (syllable.empty())
                syllable = "-";
            separators.push_back('-');
            break;
        default:
            separators.push_back(' ');
            break;
        }
        syllables.emplace_back(syllable.data(), static_cast<int>(syllable.size()));
        if (byte == 0 || base + i + 1 >= m_nSize)
            return true;
        control = At(base + i + 1);
        syllable.clear();
        i += 2;
    }
}

} // namespace nv
