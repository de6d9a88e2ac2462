// The framework's diagnostic text writer over a CFile. Without a file everything written is discarded.
#pragma once

namespace nv {

class CFile;
class CObject;

// Diagnostic text writer over a CFile; without a file everything is discarded.
class CDumpContext {
public:
    explicit CDumpContext(CFile* pFile = nullptr) : m_nDepth(0), m_pFile(pFile) {}

    int GetDepth() const { return m_nDepth; }
    void SetDepth(int nNewDepth) { m_nDepth = nNewDepth; }

    void Flush();

    CDumpContext& operator<<(const char* lpsz);
    CDumpContext& operator<<(const wchar_t* lpsz);
    CDumpContext& operator<<(const void* lp);
    CDumpContext& operator<<(const CObject* pOb);
    CDumpContext& operator<<(const CObject& ob);
    CDumpContext& operator<<(unsigned char by);
    CDumpContext& operator<<(unsigned short w);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(unsigned u);
    CDumpContext& operator<<(long l);
    CDumpContext& operator<<(unsigned long ul);
    CDumpContext& operator<<(long long n);
    CDumpContext& operator<<(unsigned long long n);

    CDumpContext& DumpAsHex(unsigned char b);
    CDumpContext& DumpAsHex(unsigned short w);
    CDumpContext& DumpAsHex(int n);
    CDumpContext& DumpAsHex(unsigned u);
    CDumpContext& DumpAsHex(long l);
    CDumpContext& DumpAsHex(unsigned long ul);
    CDumpContext& DumpAsHex(long long n);
    CDumpContext& DumpAsHex(unsigned long long n);

    // Rows of nWidth bytes as " %02X", each row opened by lpszLine formatted with the address of its first byte.
    void HexDump(const char* lpszLine, unsigned char* pby, int nBytes, int nWidth);

    // Writes the text to the file; a null text with a file attached throws a CUserException*.
    void OutputString(const char* lpsz);

protected:
    int m_nDepth;
    CFile* m_pFile;
};

} // namespace nv
