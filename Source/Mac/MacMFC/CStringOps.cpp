// Searching, extraction, editing, comparison and formatting of CString. Positions and lengths are bytes.
#include "Source/Mac/MacMFC/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <strings.h>
#include <vector>

namespace nv {

namespace {

// Numbers are always formatted the C way: texts built here become file names, keys and records.
locale_t CLocale() {
    // The locale object is created on the first call and kept for the life of the process. It is
    // not freed, so every CNumericCLocale can borrow it without owning it.
    static locale_t s_c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_c;
}

// Scope guard that puts the calling thread into the "C" locale and gives it back its previous one
// on destruction, on early returns too. uselocale affects just this thread, so others keep their
// own number format. Under a German locale, for example, "%.1f" of 1.5 would print "1,5"; inside
// the guard it prints "1.5". Copying is disabled because a second destructor would restore the
// locale twice.
class CNumericCLocale {
public:
    CNumericCLocale() : m_previous(uselocale(CLocale())) {}
    ~CNumericCLocale() { uselocale(m_previous); }
    CNumericCLocale(const CNumericCLocale&) = delete;
    CNumericCLocale& operator=(const CNumericCLocale&) = delete;

private:
    locale_t m_previous;
};

// More than one reference means another CString shows the same bytes, so the block must not be
// written in place. Replace and FormatV ask this directly instead of calling CopyBeforeWrite,
// since they overwrite the whole text and a copy of the old one would be wasted.
bool IsSharedBlock(const CStringData* pData) {
    return __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE) > 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Searching

int CString::Find(char ch) const {
    // strchr also matches the terminator, so searching for a zero byte gives the position of the
    // first zero, not -1.
    const char* p = std::strchr(m_pchData, ch);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::Find(char ch, int nStart) const {
    // A start at or past the end fails here, whereas the substring overload clamps it. On "abc",
    // Find('c', 3) is -1 but Find("", 3) is 3.
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const char* p = std::strchr(m_pchData + nStart, ch);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::Find(const char* pszSub, int nStart) const {
    // Starts outside the text are clamped; the search itself runs over the zero-terminated string.
    nStart = std::clamp(nStart, 0, GetLength());
    // A null or empty search text matches at the clamped start: on "abc" a start of 10 gives 3 and
    // a start of -5 gives 0.
    if (!pszSub || !*pszSub)
        return nStart;
    const char* p = std::strstr(m_pchData + nStart, pszSub);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const {
    const char* p = std::strrchr(m_pchData, ch);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

// The set goes straight to strpbrk and must not be null; an empty set finds nothing and gives -1.
int CString::FindOneOf(const char* pszCharSet) const {
    const char* p = std::strpbrk(m_pchData, pszCharSet);
    return p ? static_cast<int>(p - m_pchData) : -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Extraction

CString CString::Mid(int nFirst, int nCount) const {
    // A negative start is moved to 0 without shortening the count, so Mid(-2, 3) of "hello" is
    // "hel".
    nFirst = std::max(nFirst, 0);
    nCount = std::max(nCount, 0);
    int nLen = GetLength();
    if (nFirst > nLen)
        return CString();
    // Comparing with the remaining length, not adding nFirst and nCount, keeps a huge count from
    // overflowing. A start equal to the length passes the check above and ends here with a count
    // of 0.
    nCount = std::min(nCount, nLen - nFirst);
    if (nFirst == 0 && nCount == nLen)
        return *this;
    CString dest;
    AllocCopy(dest, nCount, nFirst, 0);
    return dest;
}

CString CString::Mid(int nFirst) const {
    // A start past the end makes this count negative; the two-argument overload raises it to 0 and
    // then returns the empty string.
    return Mid(nFirst, GetLength() - nFirst);
}

CString CString::Left(int nCount) const {
    if (nCount < 0)
        return CString();
    if (nCount >= GetLength())
        return *this;
    CString dest;
    AllocCopy(dest, nCount, 0, 0);
    return dest;
}

CString CString::Right(int nCount) const {
    if (nCount < 0)
        return CString();
    int nLen = GetLength();
    if (nCount >= nLen)
        return *this;
    CString dest;
    // The copy starts nCount bytes before the end: Right(2) of "hello" copies 2 bytes from offset
    // 3, giving "lo".
    AllocCopy(dest, nCount, nLen - nCount, 0);
    return dest;
}

CString CString::SpanIncluding(const char* pszCharSet) const {
    // strspn measures the leading run of set characters and Left cuts it out: "123abc" with the
    // set "0123456789" gives "123". A first character outside the set gives an empty string.
    return Left(static_cast<int>(std::strspn(m_pchData, pszCharSet)));
}

CString CString::SpanExcluding(const char* pszCharSet) const {
    // The counterpart of SpanIncluding: the text up to the first set character, so "key=value"
    // with "=" gives "key". When no set character occurs, the whole text comes back.
    return Left(static_cast<int>(std::strcspn(m_pchData, pszCharSet)));
}

// iStart is the caller's cursor, carried from call to call. With "a,,b" and ",": start 0 returns
// "a" and sets 2; start 2 skips the second comma, returns "b" and sets 5; start 5 is past the
// length 4, so the result is empty and iStart becomes -1. Runs of separators therefore yield no
// empty tokens. A null separator set returns the whole text and leaves iStart unchanged.
CString CString::Tokenize(const char* pszTokens, int& iStart) const {
    if (!pszTokens)
        return *this;
    int nLen = GetLength();
    if (iStart >= 0 && iStart < nLen) {
        const char* pStart = m_pchData + iStart;
        pStart += std::strspn(pStart, pszTokens);
        int nFrom = static_cast<int>(pStart - m_pchData);
        if (nFrom < nLen) {
            int nToken = static_cast<int>(std::strcspn(pStart, pszTokens));
            // The extra 1 steps over the separator that ended the token. After the last token it
            // may point beyond the text, which the range check turns into -1 on the next call; the
            // last token itself is still returned with a cursor that is not -1.
            iStart = nFrom + nToken + 1;
            return Mid(nFrom, nToken);
        }
    }
    iStart = -1;
    return CString();
}

// ---------------------------------------------------------------------------------------------------------------
// Editing

void CString::SetAt(int nIndex, char ch) {
    if (nIndex < 0 || nIndex >= GetLength())
        return; // outside the text: refused rather than written past it
    // The block is detached only after the index has been accepted, so a refused call leaves a
    // shared block shared.
    CopyBeforeWrite();
    m_pchData[nIndex] = ch;
}

int CString::Insert(int nIndex, char ch) {
    CopyBeforeWrite();
    int nLen = GetLength();
    nIndex = std::clamp(nIndex, 0, nLen);
    int nNewLen = nLen + 1;
    CStringData* pOld = GetData();
    // AllocBuffer puts a new block behind m_pchData without giving up the old one, so pOld must be
    // remembered first, copied with its terminator, and released last. Releasing earlier could
    // free the bytes still to be copied.
    if (pOld->nAllocLength < nNewLen) {
        AllocBuffer(nNewLen);
        std::memcpy(m_pchData, pOld->data(), static_cast<size_t>(nLen) + 1);
        Release(pOld);
    }
    // The ranges overlap, hence memmove, and the extra byte carries the terminator along.
    // Inserting 'X' at 1 in "abc" moves the 3 bytes "bc" plus zero, giving "aXbc" with length 4.
    std::memmove(m_pchData + nIndex + 1, m_pchData + nIndex, static_cast<size_t>(nLen - nIndex) + 1);
    m_pchData[nIndex] = ch;
    GetData()->nDataLength = nNewLen;
    return nNewLen;
}

int CString::Insert(int nIndex, const char* psz) {
    int nInsertLen = psz ? static_cast<int>(std::strlen(psz)) : 0;
    int nLen = GetLength();
    if (nInsertLen == 0)
        return nLen;
    // The inserted text may lie inside our own block.
    std::string insert(psz, static_cast<size_t>(nInsertLen));
    // The private copy of psz has to exist before this point: detaching, reallocating and the
    // memmove below can each free or shift the bytes that psz points to.
    CopyBeforeWrite();
    nIndex = std::clamp(nIndex, 0, nLen);
    int nNewLen = nLen + nInsertLen;
    CStringData* pOld = GetData();
    if (pOld->nAllocLength < nNewLen) {
        AllocBuffer(nNewLen);
        std::memcpy(m_pchData, pOld->data(), static_cast<size_t>(nLen) + 1);
        Release(pOld);
    }
    // Opens a gap of nInsertLen bytes: for "cd" at 2 in "abef", "ef" and its terminator move to
    // offset 4, then the gap is filled to give "abcdef".
    std::memmove(m_pchData + nIndex + nInsertLen, m_pchData + nIndex, static_cast<size_t>(nLen - nIndex) + 1);
    std::memcpy(m_pchData + nIndex, insert.data(), insert.size());
    GetData()->nDataLength = nNewLen;
    return nNewLen;
}

int CString::Delete(int nIndex, int nCount) {
    nIndex = std::max(nIndex, 0);
    int nLen = GetLength();
    if (nCount <= 0 || nIndex >= nLen)
        return nLen;
    // The count is cut to what is left after nIndex: Delete(3, 10) on "hello" removes 2 bytes and
    // leaves "hel".
    nCount = std::min(nCount, nLen - nIndex);
    CopyBeforeWrite();
    // The extra byte moves the terminator too, so the shortened text is closed even when nothing
    // follows the deleted part.
    std::memmove(m_pchData + nIndex, m_pchData + nIndex + nCount, static_cast<size_t>(nLen - nIndex - nCount) + 1);
    GetData()->nDataLength = nLen - nCount;
    return nLen;
}

int CString::Remove(char chRemove) {
    CopyBeforeWrite();
    CStringData* pData = GetData();
    // Returning early keeps the terminator write below away from an empty block, which may be the
    // one shared by all empty strings.
    if (pData->nDataLength == 0)
        return 0;
    // Compacts in place: pDest never gets ahead of p, so no unread byte is overwritten. Removing
    // 'a' from "banana" leaves "bnn" and returns 3. The walk follows the stored length, so
    // embedded zeros are passed over and kept.
    char* pDest = m_pchData;
    const char* pEnd = m_pchData + pData->nDataLength;
    for (const char* p = m_pchData; p < pEnd; ++p)
        if (*p != chRemove)
            *pDest++ = *p;
    int nRemoved = static_cast<int>(pEnd - pDest);
    *pDest = '\0';
    pData->nDataLength -= nRemoved;
    return nRemoved;
}

int CString::Replace(char chOld, char chNew) {
    if (chOld == chNew)
        return 0;
    int nCount = 0;
    int nLen = GetLength();
    for (int i = 0; i < nLen; ++i) {
        if (m_pchData[i] == chOld) {
            // Detaching waits for the first match, so a text without chOld keeps sharing its
            // block. The loop indexes through m_pchData instead of holding a pointer because this
            // call can move the text.
            if (nCount == 0)
                CopyBeforeWrite();
            m_pchData[i] = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CString::Replace(const char* pszOld, const char* pszNew) {
    int nOldLen = pszOld ? static_cast<int>(std::strlen(pszOld)) : 0;
    if (nOldLen == 0)
        return 0;
    int nNewLen = pszNew ? static_cast<int>(std::strlen(pszNew)) : 0;

    // The text is searched as NUL-separated pieces up to its stored length; a match never spans a NUL,
    // and the search resumes after each match, so a replacement that contains the old text is not
    // replaced again.
    const char* pStart = m_pchData;
    const char* pEnd = m_pchData + GetLength();
    std::string result;
    int nCount = 0;
    // pCopied marks the end of the source already dealt with. Replacing "X" by "--" in "aXbXc"
    // builds "a--", then "a--b--", and the tail append adds "c"; the count is 2. Zeros between
    // pieces are carried over by the next append, which copies from pCopied and not from the start
    // of the piece.
    const char* pCopied = pStart;
    for (const char* piece = pStart; piece < pEnd; piece += std::strlen(piece) + 1) {
        const char* hit = piece;
        while ((hit = std::strstr(hit, pszOld)) != nullptr) {
            if (nCount == 0)
                result.reserve(static_cast<size_t>(GetLength()) + 16);
            result.append(pCopied, hit);
            if (nNewLen)
                result.append(pszNew, static_cast<size_t>(nNewLen));
            hit += nOldLen;
            pCopied = hit;
            ++nCount;
        }
    }
    if (nCount == 0)
        return 0;
    result.append(pCopied, pEnd);

    int nResultLen = static_cast<int>(result.size());
    CStringData* pOld = GetData();
    // The result is complete by now, so pszOld and pszNew may point into this string. A new block
    // is needed only when the old one is shared or too small.
    if (IsSharedBlock(pOld) || nResultLen > pOld->nAllocLength) {
        AllocBuffer(nResultLen);
        // Only the text bytes are written here; the length and terminator for nResultLen are left
        // to AllocBuffer. The other branch reuses the block and must set both itself.
        std::memcpy(m_pchData, result.data(), result.size());
        Release(pOld);
    } else {
        // A match means the text was not empty, so this is never the shared empty block.
        std::memcpy(m_pchData, result.data(), result.size());
        pOld->nDataLength = nResultLen;
        m_pchData[nResultLen] = '\0';
    }
    return nCount;
}

// Converts ASCII letters only, whatever the locale. Bytes of multi-byte characters fall outside
// the range and stay as they are, so UTF-8 text remains valid.
void CString::MakeUpper() {
    CopyBeforeWrite();
    int nLen = GetLength();
    for (int i = 0; i < nLen; ++i)
        if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z')
            m_pchData[i] = static_cast<char>(m_pchData[i] - 'a' + 'A');
}

void CString::MakeLower() {
    CopyBeforeWrite();
    int nLen = GetLength();
    for (int i = 0; i < nLen; ++i)
        if (m_pchData[i] >= 'A' && m_pchData[i] <= 'Z')
            m_pchData[i] = static_cast<char>(m_pchData[i] - 'A' + 'a');
}

void CString::TrimLeft() {
    CopyBeforeWrite();
    const char* p = m_pchData;
    // The cast is required because isspace is undefined for negative char values, which bytes
    // above 127 may be. The terminator ends the loop in an all-blank text, and Delete then shifts
    // the rest down.
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    Delete(0, static_cast<int>(p - m_pchData));
}

void CString::TrimRight() {
    CopyBeforeWrite();
    int nLen = GetLength();
    int nEnd = nLen;
    // Walks back from the stored length, so nothing has to be shifted: "ab \n" goes from 4 to 2.
    // If nothing is trimmed the block is not written at all.
    while (nEnd > 0 && std::isspace(static_cast<unsigned char>(m_pchData[nEnd - 1])))
        --nEnd;
    if (nEnd < nLen) {
        m_pchData[nEnd] = '\0';
        GetData()->nDataLength = nEnd;
    }
}

void CString::TrimLeft(char chTarget) {
    CopyBeforeWrite();
    const char* p = m_pchData;
    // The test for zero matters when chTarget is itself zero; without it the loop would run past
    // the terminator.
    while (*p && *p == chTarget)
        ++p;
    Delete(0, static_cast<int>(p - m_pchData));
}

void CString::TrimRight(char chTarget) {
    CopyBeforeWrite();
    int nLen = GetLength();
    int nEnd = nLen;
    // With a zero target this drops zero bytes at the end of the stored text, as the loop goes by
    // length and not by terminator.
    while (nEnd > 0 && m_pchData[nEnd - 1] == chTarget)
        --nEnd;
    if (nEnd < nLen) {
        m_pchData[nEnd] = '\0';
        GetData()->nDataLength = nEnd;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Comparison

int CString::Compare(const char* psz) const {
    // Bytes are compared as unsigned values up to the first zero, so "Z" sorts before "a". Null
    // counts as the empty string.
    return std::strcmp(m_pchData, psz ? psz : "");
}

int CString::CompareNoCase(const char* psz) const {
    return strcasecmp(m_pchData, psz ? psz : "");
}

int CString::CompareIgnoringCase(const char* a, const char* b) {
    return strcasecmp(a ? a : "", b ? b : "");
}

// Shared by all the operators below, which pass a CString as its character pointer. Null equals
// "", and texts that differ only after an embedded zero compare equal.
static int Cmp(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "");
}

bool operator==(const CString& a, const CString& b) {
    return Cmp(a, b) == 0;
}
bool operator==(const CString& a, const char* b) {
    return Cmp(a, b) == 0;
}
bool operator==(const char* a, const CString& b) {
    return Cmp(a, b) == 0;
}
bool operator!=(const CString& a, const CString& b) {
    return Cmp(a, b) != 0;
}
bool operator!=(const CString& a, const char* b) {
    return Cmp(a, b) != 0;
}
bool operator!=(const char* a, const CString& b) {
    return Cmp(a, b) != 0;
}
bool operator<(const CString& a, const CString& b) {
    return Cmp(a, b) < 0;
}
bool operator<(const CString& a, const char* b) {
    return Cmp(a, b) < 0;
}
bool operator<(const char* a, const CString& b) {
    return Cmp(a, b) < 0;
}
bool operator>(const CString& a, const CString& b) {
    return Cmp(a, b) > 0;
}
bool operator>(const CString& a, const char* b) {
    return Cmp(a, b) > 0;
}
bool operator>(const char* a, const CString& b) {
    return Cmp(a, b) > 0;
}
bool operator<=(const CString& a, const CString& b) {
    return Cmp(a, b) <= 0;
}
bool operator<=(const CString& a, const char* b) {
    return Cmp(a, b) <= 0;
}
bool operator<=(const char* a, const CString& b) {
    return Cmp(a, b) <= 0;
}
bool operator>=(const CString& a, const CString& b) {
    return Cmp(a, b) >= 0;
}
bool operator>=(const CString& a, const char* b) {
    return Cmp(a, b) >= 0;
}
bool operator>=(const char* a, const CString& b) {
    return Cmp(a, b) >= 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Formatting

void CString::FormatV(const char* pszFormat, va_list argList) {
    if (!pszFormat) {
        Empty();
        return;
    }
    // The output is printed into a separate buffer, because the arguments may point into this very
    // string; it is measured by the first print, so no conversion can outgrow the buffer.
    CNumericCLocale cLocale;
    char stackBuf[512];
    std::vector<char> heapBuf;
    const char* out = stackBuf;
    va_list first;
    // A print consumes its argument list, so the measuring print works on a copy and argList stays
    // usable for a second one.
    va_copy(first, argList);
    int nNeeded = std::vsnprintf(stackBuf, sizeof stackBuf, pszFormat, first);
    va_end(first);
    if (nNeeded < 0) {
        Empty();
        return;
    }
    // nNeeded leaves out the terminator: 511 bytes still fit the stack buffer, while 512 need a
    // heap buffer of 513 and a second print.
    if (static_cast<size_t>(nNeeded) >= sizeof stackBuf) {
        heapBuf.resize(static_cast<size_t>(nNeeded) + 1);
        std::vsnprintf(heapBuf.data(), heapBuf.size(), pszFormat, argList);
        out = heapBuf.data();
    }

    // The length is taken from the text, not from nNeeded, because a "%c" of zero ends it early:
    // "a%cb" with 0 reports 3 bytes but stores "a" with length 1.
    int nLen = static_cast<int>(std::strlen(out));
    CStringData* pOld = GetData();
    if (IsSharedBlock(pOld) || pOld->nAllocLength < nNeeded) {
        // The new block holds at least as much as the old text did, so a short result does not
        // reduce the capacity below that. pOld is read here, before its release.
        AllocBuffer(std::max(nNeeded, pOld->nDataLength));
        Release(pOld);
    }
    CStringData* pData = GetData();
    if (pData->nAllocLength == 0)
        return; // empty result on the shared empty block
    std::memcpy(m_pchData, out, static_cast<size_t>(nLen) + 1);
    pData->nDataLength = nLen;
}

void CString::Format(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
    // Runs over the finished text, so carriage returns that came in through arguments change too;
    // a "\r\n" pair becomes two line feeds.
    Replace('\r', '\n');
}

void CString::Format(unsigned nFormatID, ...) {
    CString format;
    format.LoadStringA(nFormatID, 0);
    va_list args;
    va_start(args, nFormatID);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The template sits in its own CString and outlives the print. Being no literal, it cannot be
    // checked against the arguments by the compiler, so callers must match the types the loaded
    // text expects.
    FormatV(format, args);
#pragma GCC diagnostic pop
    va_end(args);
    Replace('\r', '\n');
}

} // namespace nv
