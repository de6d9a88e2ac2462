#include "Source/Score/DurString.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/TupletChunk.h"
#include "Source/UI/Strings/StringIds.h"
#include "Source/UI/Strings/StringTable.h"

#include <map>
#include <string>

namespace nv {

namespace {

bool IsRestCode(char code) {
    return code >= 'a' && code <= 'z';
}

// The note-value name of a pair's first character: rest letters 'a'.. and note letters 'A'.. both land on
// the names that follow the question's id, one per value.
unsigned DurationNameId(char code) {
    return IsRestCode(code) ? static_cast<unsigned>(code) + 25004u : static_cast<unsigned>(code) + 25036u;
}

} // namespace

void CDurString::Add(bool rest, int duration, int dots) {
    m_strData += static_cast<char>(64 + duration + (rest ? 32 : 0));
    m_strData += static_cast<char>('0' + dots);
}

void CDurString::Add(const CDurationChunk& chunk) {
    Add(chunk.GetTag() == CRestChunk::kTag, chunk.GetDuration(), chunk.GetDots());
}

int CDurString::GetNumBeginingRests() const {
    const int pairs = GetCount();
    int n = 0;
    while (n < pairs && IsRestCode(m_strData[2 * n]))
        ++n;
    return n;
}

int CDurString::GetNumEndingRests() const {
    const int pairs = GetCount();
    int n = 0;
    while (n < pairs && IsRestCode(m_strData[2 * (pairs - 1 - n)]))
        ++n;
    return n;
}

CString CDurString::GetShortDescription() const {
    // Byte order of the codes puts notes (upper case) before rests and, within each, longer values first.
    std::map<std::string, int> counts;
    for (int i = 0; i + 1 < m_strData.GetLength(); i += 2)
        ++counts[std::string{m_strData[i], m_strData[i + 1]}];

    CString result;
    int left = static_cast<int>(counts.size());
    for (const auto& [code, count] : counts) {
        --left;
        if (!result.IsEmpty()) {
            if (left == 0) {
                result += " ";
                result += GetMFCString(IDS_WORD_AND);
                result += " ";
            } else {
                result += ", ";
            }
        }
        result += GetMFCString(DurationNameId(code[0]));
        result += " ";
        if (code[1] >= '1') {
            result += GetMFCString(IDS_WORD_DOTTED);
            result += " ";
        }
        if (IsRestCode(code[0]))
            result += GetMFCString(count > 1 ? IDS_WORD_RESTS : IDS_WORD_REST);
        else
            result += GetMFCString(count > 1 ? IDS_WORD_NOTES : IDS_WORD_NOTE);
    }
    return result;
}

// The rhythm a tuplet spans lives with the duration strings that compare it.
CDurString CTupletChunkData::CreateDurationDataString() const {
    CDurString text;
    for (const CDurationChunk* member : m_Stems)
        text.Add(*member);
    return text;
}

} // namespace nv
