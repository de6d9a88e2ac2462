// Buffer management, construction, assignment, concatenation and buffer access of CString.
#include "Source/Mac/MacMFC/CString.h"

#include "Source/Mac/MacMFC/Encoding.h"
#include "Source/Mac/MacMFC/WinApi/Interlocked.h"
#include "Source/UI/Strings/StringTable.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace nv {

namespace {

// The shared empty block: count -1 (never counted, never freed), length 0, capacity 0, one NUL.
struct EmptyStringBlock {
    CStringData header;
    // The character follows the 12-byte header directly, which is where data() points, so the
    // block reads as an ordinary empty C string.
    char nul;
};
EmptyStringBlock g_emptyBlock = {{-1, 0, 0}, 0};

char* EmptyPch() {
    return g_emptyBlock.header.data();
}

bool IsEmptyBlock(const CStringData* pData) {
    return pData == &g_emptyBlock.header;
}

// Gives 1 for a sole owner, more for a shared block and a negative value for a locked or the empty
// block. Callers test for more than 1, so a locked block counts as writable in place.
int RefCount(CStringData* pData) {
    return __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE);
}

int SafeStrLen(const char* psz) {
    return psz ? static_cast<int>(std::strlen(psz)) : 0;
}

} // namespace

const char afxChNil = '\0';

const CString& AfxGetEmptyString() {
    static const CString s_empty;
    return s_empty;
}

// ---------------------------------------------------------------------------------------------------------------
// Internal operations

void CString::Init() {
    m_pchData = EmptyPch();
}

// Replaces m_pchData without releasing the old block, so a caller that still owns one must hold
// its header pointer and release it afterwards. The fit is exact: nLen 5 takes 12 + 5 + 1 = 18
// bytes. Only the terminator is written; the caller fills the characters. If malloc fails,
// m_pchData still has its old value.
void CString::AllocBuffer(int nLen) {
    if (nLen <= 0) {
        Init();
        return;
    }
    auto* pData = static_cast<CStringData*>(std::malloc(sizeof(CStringData) + static_cast<size_t>(nLen) + 1));
    if (!pData)
        throw std::bad_alloc();
    pData->nRefs = 1;
    pData->nDataLength = nLen;
    pData->nAllocLength = nLen;
    pData->data()[nLen] = '\0';
    m_pchData = pData->data();
}

void CString::Release(CStringData* pData) {
    if (IsEmptyBlock(pData))
        return;
    // The count falls to 0 when the last sharer lets go. A locked block has one owner and goes
    // from -1 to -2, so it is freed here too.
    if (_InterlockedDecrement(&pData->nRefs) <= 0)
        std::free(pData);
}

void CString::Release() {
    Release(GetData());
    // Pointing back at the empty block keeps the string usable and stops a later release from
    // touching the block just given up.
    Init();
}

void CString::CopyBeforeWrite() {
    CStringData* pData = GetData();
    if (RefCount(pData) > 1) {
        // Copy first: once our count is given back, another thread may free the block.
        AllocBuffer(pData->nDataLength);
        // A shared block may have length 0 but spare capacity. AllocBuffer then picks the static
        // block, which must not be written.
        if (!IsEmptyBlock(GetData()))
            std::memcpy(m_pchData, pData->data(), static_cast<size_t>(pData->nDataLength) + 1);
        Release(pData);
    }
}

// Unlike CopyBeforeWrite, this drops the old text when it needs a new block, so it suits callers
// that overwrite everything. Their source bytes must not lie in this string's own block, which may
// be freed here.
void CString::AllocBeforeWrite(int nLen) {
    CStringData* pData = GetData();
    if (RefCount(pData) > 1 || nLen > pData->nAllocLength) {
        Release();
        AllocBuffer(nLen);
    }
}

// Overwrites dest's pointer without releasing it, so dest must not own a block. On "abcdef" with
// nCopyLen 3, nCopyIndex 2 and nExtraLen 1, dest gets length 4 and starts with "cde"; the fourth
// byte is left for the caller to fill.
void CString::AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const {
    int nNewLen = nCopyLen + nExtraLen;
    if (nNewLen == 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(nNewLen);
    std::memcpy(dest.m_pchData, m_pchData + nCopyIndex, static_cast<size_t>(nCopyLen));
}

void CString::AssignCopy(int nSrcLen, const char* pszSrcData) {
    // Source bytes may live in our own block; keep it until they are copied.
    CStringData* pOld = GetData();
    if (RefCount(pOld) > 1 || nSrcLen > pOld->nAllocLength) {
        AllocBuffer(nSrcLen);
        if (nSrcLen > 0)
            std::memcpy(m_pchData, pszSrcData, static_cast<size_t>(nSrcLen));
        Release(pOld);
        return;
    }
    if (IsEmptyBlock(pOld))
        return; // nSrcLen is 0 here; the static block is never written
    // The source may overlap the target, hence memmove. Assigning the tail at index 2 of an
    // unshared "hello" to itself moves 3 bytes to the front, giving "llo" with the capacity still
    // 5.
    std::memmove(m_pchData, pszSrcData, static_cast<size_t>(nSrcLen));
    pOld->nDataLength = nSrcLen;
    m_pchData[nSrcLen] = '\0';
}

// Builds the joined text in a new block and leaves the old one unreleased, so ConcatInPlace can
// pass bytes from that block and release it afterwards. With both lengths 0, m_pchData stays as it
// was.
void CString::ConcatCopy(int nSrc1Len, const char* pszSrc1Data, int nSrc2Len, const char* pszSrc2Data) {
    int nNewLen = nSrc1Len + nSrc2Len;
    if (nNewLen == 0)
        return;
    AllocBuffer(nNewLen);
    if (nSrc1Len > 0)
        std::memcpy(m_pchData, pszSrc1Data, static_cast<size_t>(nSrc1Len));
    if (nSrc2Len > 0)
        std::memcpy(m_pchData + nSrc1Len, pszSrc2Data, static_cast<size_t>(nSrc2Len));
}

void CString::ConcatInPlace(int nSrcLen, const char* pszSrcData) {
    if (nSrcLen == 0)
        return;
    CStringData* pData = GetData();
    // Appending "de" to "abc" with capacity 3 needs 5 bytes, so a new block of exactly 5 is made.
    // No room is kept for growth, and the next append allocates again.
    if (RefCount(pData) > 1 || pData->nDataLength + nSrcLen > pData->nAllocLength) {
        // The appended bytes may come from the old block: release it only after the copy.
        ConcatCopy(pData->nDataLength, m_pchData, nSrcLen, pszSrcData);
        Release(pData);
        return;
    }
    std::memmove(m_pchData + pData->nDataLength, pszSrcData, static_cast<size_t>(nSrcLen));
    pData->nDataLength += nSrcLen;
    m_pchData[pData->nDataLength] = '\0';
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

CString::CString() {
    Init();
}

CString::CString(const CString& src) {
    CStringData* pSrc = src.GetData();
    if (RefCount(pSrc) >= 0) {
        _InterlockedIncrement(&pSrc->nRefs);
        m_pchData = src.m_pchData;
    } else {
        // Locked blocks and the empty block are never shared.
        Init();
        *this = src.m_pchData;
    }
}

CString::CString(char ch, int nRepeat) {
    Init();
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        std::memset(m_pchData, static_cast<unsigned char>(ch), static_cast<size_t>(nRepeat));
    }
}

CString::CString(const char* psz) {
    Init();
    int nLen = SafeStrLen(psz);
    if (nLen > 0) {
        AllocBuffer(nLen);
        std::memcpy(m_pchData, psz, static_cast<size_t>(nLen));
    }
}

CString::CString(const char* pch, int nLength) {
    Init();
    if (nLength > 0 && pch) {
        AllocBuffer(nLength);
        std::memcpy(m_pchData, pch, static_cast<size_t>(nLength));
    }
}

CString::CString(const wchar_t* psz) {
    Init();
    // wchar_t is 32 bits wide on this platform, so the text is read as UTF-32 and stored as UTF-8.
    // The assignment shares the temporary's block, whose count returns to 1 when the temporary
    // dies.
    if (psz)
        *this = CString(QString::fromUcs4(reinterpret_cast<const char32_t*>(psz)));
}

CString::CString(const wchar_t* pch, int nLength) {
    Init();
    if (pch && nLength > 0)
        *this = CString(QString::fromUcs4(reinterpret_cast<const char32_t*>(pch), nLength));
}

CString::CString(const QString& str) {
    // The assignment below reads the current block's header, so m_pchData must be valid first.
    Init();
    QByteArray utf8 = str.toUtf8();
    *this = utf8.constData(); // ends at the first NUL of the encoded form
}

CString::CString(const std::string& str) {
    Init();
    *this = str.c_str();
}

CString::~CString() {
    Release(GetData());
}

// ---------------------------------------------------------------------------------------------------------------
// Conversions

CString::operator QString() const {
    return QString::fromUtf8(m_pchData, GetLength());
}

// Stops at the first NUL byte, whereas the QString conversion goes by the stored length.
std::string CString::ToStdString() const {
    return std::string(m_pchData);
}

std::wstring CString::ToStdWString() const {
    return Utf8ToWide(std::string(m_pchData));
}

// ---------------------------------------------------------------------------------------------------------------
// Assignment

const CString& CString::operator=(const CString& src) {
    if (m_pchData == src.m_pchData)
        return *this;
    CStringData* pSrc = src.GetData();
    CStringData* pDst = GetData();
    // Sharing needs a countable source and a target that isn't locked. The empty block also has a
    // negative count, so it is allowed as a target by name. An empty-block source goes to
    // AssignCopy, which sets an unshared target's length to 0 and keeps its capacity.
    if (RefCount(pSrc) >= 0 && (RefCount(pDst) >= 0 || IsEmptyBlock(pDst))) {
        _InterlockedIncrement(&pSrc->nRefs);
        Release();
        m_pchData = src.m_pchData;
    } else {
        AssignCopy(pSrc->nDataLength, src.m_pchData);
    }
    return *this;
}

const CString& CString::operator=(const char* psz) {
    AssignCopy(SafeStrLen(psz), psz ? psz : &afxChNil);
    return *this;
}

const CString& CString::operator=(char ch) {
    CStringData* pData = GetData();
    // Capacity 0 also catches the empty block, which has no room for a character.
    if (RefCount(pData) > 1 || pData->nAllocLength == 0) {
        Release();
        AllocBuffer(1);
    }
    m_pchData[0] = ch;
    GetData()->nDataLength = 1;
    m_pchData[1] = '\0';
    return *this;
}

void CString::Empty() {
    // A locked block is emptied in place, so pointers handed out by LockBuffer stay valid.
    if (RefCount(GetData()) < 0)
        *this = &afxChNil;
    else
        Release();
}

// ---------------------------------------------------------------------------------------------------------------
// Texts by string id

int CString::LoadStringA(unsigned nID, short) {
    // These ids return 0 and leave the current text unchanged; 501 is not among them.
    if (nID == 500 || (nID >= 502 && nID <= 507))
        return 0;
    if (nID == 128)
        *this = "Notavia Reader";
    else
        *this = GetMFCString(nID);
    return 1;
}

CString CString::LoadString_(unsigned nID) {
    CString s;
    s.LoadStringA(nID, 0);
    return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Concatenation

const CString& CString::operator+=(const char* psz) {
    // A null psz counts as length 0, and ConcatInPlace returns before reading it.
    ConcatInPlace(SafeStrLen(psz), psz);
    return *this;
}

const CString& CString::operator+=(const CString& str) {
    ConcatInPlace(str.GetLength(), str.m_pchData);
    return *this;
}

const CString& CString::operator+=(char ch) {
    ConcatInPlace(1, &ch);
    return *this;
}

void CString::AppendChar(char ch) {
    ConcatInPlace(1, &ch);
}

CString operator+(const CString& a, const CString& b) {
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
    return s;
}

CString operator+(const CString& a, const char* b) {
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, SafeStrLen(b), b);
    return s;
}

CString operator+(const char* a, const CString& b) {
    CString s;
    s.ConcatCopy(SafeStrLen(a), a, b.GetLength(), b.m_pchData);
    return s;
}

CString operator+(const CString& a, char b) {
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, 1, &b);
    return s;
}

CString operator+(char a, const CString& b) {
    CString s;
    s.ConcatCopy(1, &a, b.GetLength(), b.m_pchData);
    return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Buffer access

char* CString::GetBuffer() {
    CopyBeforeWrite();
    return m_pchData;
}

// Makes the block unshared with room for at least nMinBufLength characters and keeps the text and
// its length. "abc" with a request of 10 gives capacity 10, length still 3. After writing through
// the pointer, call ReleaseBuffer to update the length.
char* CString::GetBuffer(int nMinBufLength) {
    CStringData* pOld = GetData();
    if (RefCount(pOld) > 1 || nMinBufLength > pOld->nAllocLength) {
        int nOldLen = pOld->nDataLength;
        AllocBuffer(std::max(nMinBufLength, nOldLen));
        if (IsEmptyBlock(GetData()))
            return m_pchData; // nothing asked and nothing held
        std::memcpy(m_pchData, pOld->data(), static_cast<size_t>(nOldLen) + 1);
        GetData()->nDataLength = nOldLen;
        Release(pOld);
    }
    return m_pchData;
}

char* CString::GetBufferSetLength(int nNewLength) {
    nNewLength = std::max(nNewLength, 0);
    GetBuffer(nNewLength);
    if (IsEmptyBlock(GetData()))
        return m_pchData;
    // When the string grows, the bytes between the old and new length are unset until the caller
    // writes them.
    GetData()->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
    return m_pchData;
}

void CString::ReleaseBuffer(int nNewLength) {
    CopyBeforeWrite();
    CStringData* pData = GetData();
    if (IsEmptyBlock(pData))
        return;
    // The scan is bounded by the capacity in case the caller filled the buffer without a
    // terminator. With capacity 10, "hello" gives 5, and an explicit 50 becomes 10.
    if (nNewLength == -1)
        nNewLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(pData->nAllocLength)));
    // Lengths outside the block are clamped rather than written past its end.
    nNewLength = std::clamp(nNewLength, 0, pData->nAllocLength);
    pData->nDataLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

void CString::SetLength(int nLength) {
    CStringData* pData = GetData();
    // The value thrown is a plain int, so a handler for std::exception won't catch it.
    if (nLength < 0 || nLength > pData->nAllocLength)
        throw static_cast<int>(0x80000003);
    if (IsEmptyBlock(pData))
        return; // length 0 on the empty block: nothing to write
    pData->nDataLength = nLength;
    m_pchData[nLength] = '\0';
}

void CString::FreeExtra() {
    CStringData* pData = GetData();
    if (pData->nDataLength != pData->nAllocLength) {
        // Only this string moves to the exact-size block; other sharers keep the old one. At
        // length 0 it ends on the static block and the copy below moves no bytes.
        AllocBuffer(pData->nDataLength);
        std::memcpy(m_pchData, pData->data(), static_cast<size_t>(pData->nDataLength));
        Release(pData);
    }
}

char* CString::LockBuffer() {
    char* psz = GetBuffer();
    CStringData* pData = GetData();
    // GetBuffer has already made the block unshared, so the -1 affects this string alone. From
    // here, copies of it duplicate the bytes instead of sharing them.
    if (!IsEmptyBlock(pData))
        __atomic_store_n(&pData->nRefs, -1, __ATOMIC_RELEASE);
    return psz;
}

void CString::UnlockBuffer() {
    CStringData* pData = GetData();
    // The count can go straight to 1 because a locked block gains no sharers. Call this only after
    // LockBuffer, since it overwrites whatever count is there.
    if (!IsEmptyBlock(pData))
        __atomic_store_n(&pData->nRefs, 1, __ATOMIC_RELEASE);
}

} // namespace nv
