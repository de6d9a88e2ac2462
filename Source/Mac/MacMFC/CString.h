// The framework's text type: UTF-8 bytes in a shared, reference-counted buffer, copied on write.
//
// A CString is exactly one pointer to the first character of a CStringData block. Code anywhere reads the
// characters through that pointer as a NUL-terminated string and the length from the block header, so the
// block layout below is part of the contract. Lengths and indexes count bytes.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>

class QString;

namespace nv {

struct CStringData {
    int nRefs;        // sharers of the block; -1 marks a locked block and the shared empty block
    int nDataLength;  // bytes in use, without the terminating NUL
    int nAllocLength; // bytes available for characters, without the terminating NUL
    // followed by nAllocLength + 1 characters

    char* data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(CStringData) == 12, "the string block header is three 32-bit fields");

// A static NUL character, assigned where an operation must make a string empty in place.
extern const char afxChNil;

class CString {
public:
    CString();
    CString(const CString& src);
    CString(char ch, int nRepeat);
    CString(const char* psz);
    CString(const char* pch, int nLength);
    CString(const wchar_t* psz);
    CString(const wchar_t* pch, int nLength);
    CString(const QString& str);
    CString(const std::string& str);
    ~CString();

    // Conversions
    operator QString() const;
    std::string ToStdString() const;
    std::wstring ToStdWString() const;
    operator const char*() const { return m_pchData; }
    const char* GetString() const { return m_pchData; }

    // Accessors
    int GetLength() const { return GetData()->nDataLength; }
    int GetAllocLength() const { return GetData()->nAllocLength; }
    bool IsEmpty() const { return GetData()->nDataLength == 0; }
    char GetAt(int nIndex) const { return m_pchData[nIndex]; }
    char operator[](int nIndex) const { return m_pchData[nIndex]; }

    // Assignment
    const CString& operator=(const CString& src);
    const CString& operator=(const char* psz);
    const CString& operator=(char ch);

    // Texts by string id
    int LoadStringA(unsigned nID, short = 0);
    int LoadString(unsigned nID) { return LoadStringA(nID, 0); }
    static CString LoadString_(unsigned nID);

    void Empty();

    // Appending
    const CString& operator+=(const char* psz);
    const CString& operator+=(const CString& str);
    const CString& operator+=(char ch);
    void AppendChar(char ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Buffer access
    char* GetBuffer();
    char* GetBuffer(int nMinBufLength);
    char* GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void SetLength(int nLength);
    void FreeExtra();
    char* LockBuffer();
    void UnlockBuffer();

    // Searching
    int Find(char ch) const;
    int Find(char ch, int nStart) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    // Extraction
    CString Mid(int nFirst, int nCount) const;
    CString Mid(int nFirst) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;
    CString Tokenize(const char* pszTokens, int& iStart) const;

    // Editing
    void SetAt(int nIndex, char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);
    int Remove(char chRemove);
    int Replace(char chOld, char chNew);
    int Replace(const char* pszOld, const char* pszNew);
    void MakeUpper();
    void MakeLower();
    void MakeReverse() {}
    void AnsiToOem() {}
    void OemToAnsi() {}
    void TrimLeft();
    void TrimRight();
    void TrimLeft(char chTarget);
    void TrimRight(char chTarget);

    // Comparison
    int Compare(const char* psz) const;
    int CompareNoCase(const char* psz) const;
    static int CompareIgnoringCase(const char* a, const char* b);

    // Formatting
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void Format(unsigned nFormatID, ...);
    void FormatV(const char* pszFormat, va_list argList) __attribute__((format(printf, 2, 0)));

protected:
    char* m_pchData;

    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    void Init();
    void AllocBuffer(int nLen);
    void Release();
    static void Release(CStringData* pData);
    void CopyBeforeWrite();
    void AllocBeforeWrite(int nLen);
    void AllocCopy(CString& dest, int nCopyLen, int nCopyIndex, int nExtraLen) const;
    void AssignCopy(int nSrcLen, const char* pszSrcData);
    void ConcatCopy(int nSrc1Len, const char* pszSrc1Data, int nSrc2Len, const char* pszSrc2Data);
    void ConcatInPlace(int nSrcLen, const char* pszSrcData);

    friend class CStringTestAccess;
};

// The one string that points at the shared empty block.
const CString& AfxGetEmptyString();

// Byte-wise comparisons of the zero-terminated texts (strcmp order).
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, const char* b);
bool operator==(const char* a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, const char* b);
bool operator!=(const char* a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, const char* b);
bool operator<(const char* a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, const char* b);
bool operator>(const char* a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, const char* b);
bool operator<=(const char* a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, const char* b);
bool operator>=(const char* a, const CString& b);

} // namespace nv
