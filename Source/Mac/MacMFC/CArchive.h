// The framework's buffered binary serialisation stream over a CFile.
//
// Numbers are stored in host byte order (little-endian on every supported machine), without padding or tags.
// A count below 0xFFFF is one 16-bit value; a larger one is 0xFFFF followed by the count as 32 bits. Object
// references are 16-bit tags (0 null, an index with bit 15 clear, 0x7FFF followed by a 32-bit tag, 0xFFFF
// followed by a class record, any other tag with bit 15 set a class index). Class records are never written and
// no class is ever found by name, so objects written with WriteObject cannot be read back by ReadObject: it
// answers null for tag 0 and an object already in the stream for an index, and fails on every class record.
//
// Every failure throws a CArchiveException* carrying the archive's file name (the end-of-file cause carries
// none); errors of the file itself come through as the file's own CFileException*.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace nv {

class CFile;
class CDocument;
class CPtrArray;
class CMapPtrToPtr;

class CArchive {
public:
    enum Mode : unsigned { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

    // Caller buffers smaller than 128 bytes are ignored: the archive then allocates 128 bytes of its own.
    CArchive(CFile* pFile, unsigned nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Flushes unless the mode asks not to; a failing flush is logged, never thrown out of the destructor.
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    int IsLoading() const { return (m_nMode & load) != 0 ? 1 : 0; }
    int IsStoring() const { return (m_nMode & load) == 0 ? 1 : 0; }
    int IsByteSwapping() const { return 0; }
    int IsBufferEmpty() const { return m_lpBufCur == m_lpBufMax ? 1 : 0; }
    CFile* GetFile() const { return m_pFile; }

    // The schema of the object being read, then 0xFFFFFFFF until the next object's read sets it again.
    unsigned GetObjectSchema();
    void SetObjectSchema(unsigned nSchema) { m_nObjectSchema = nSchema; }

    // Flushes and detaches the file. Abort detaches it without flushing and frees the buffer and maps.
    void Close();
    void Abort();
    void Flush();

    // Raw bytes. Read returns fewer bytes than asked at the end of the file, without an exception.
    unsigned Read(void* lpBuf, unsigned nMax);
    void Write(const void* lpBuf, unsigned nMax);
    // Makes at least nBytesNeeded bytes beyond the unread ones available, or throws the end-of-file cause.
    void FillBuffer(unsigned nBytesNeeded);

    // Element counts in the count format; a count above 32 bits keeps its low 32 bits.
    void WriteCount(unsigned long long dwCount);
    unsigned long long ReadCount();
    // Loading: the bytes the archive can still deliver, its unread buffer and the rest of its file, against which
    // a reader checks a count before it sizes anything by it. 0 when storing or without a file.
    unsigned long long GetRemainingLength() const;

    // The characters without terminator or length. Strings are never read back: both readers read nothing.
    void WriteString(const char* lpsz);
    char* ReadString(char* lpsz, unsigned nMax);
    int ReadString(CString& rString);

    // Object references.
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, unsigned* pSchema = nullptr,
                             unsigned* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);
    void MapObject(const CObject* pOb);
    void CheckCount();

    // Fixed-size values.
    CArchive& operator<<(char v) { return WriteValue(v); }
    CArchive& operator<<(signed char v) { return WriteValue(v); }
    CArchive& operator<<(unsigned char v) { return WriteValue(v); }
    CArchive& operator<<(short v) { return WriteValue(v); }
    CArchive& operator<<(unsigned short v) { return WriteValue(v); }
    CArchive& operator<<(int v) { return WriteValue(v); }
    CArchive& operator<<(unsigned v) { return WriteValue(v); }
    CArchive& operator<<(long v) { return WriteValue(v); }
    CArchive& operator<<(unsigned long v) { return WriteValue(v); }
    CArchive& operator<<(long long v) { return WriteValue(v); }
    CArchive& operator<<(unsigned long long v) { return WriteValue(v); }
    CArchive& operator<<(float v) { return WriteValue(v); }
    CArchive& operator<<(double v) { return WriteValue(v); }

    CArchive& operator>>(char& v) { return ReadValue(v); }
    CArchive& operator>>(signed char& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned char& v) { return ReadValue(v); }
    CArchive& operator>>(short& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned short& v) { return ReadValue(v); }
    CArchive& operator>>(int& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned& v) { return ReadValue(v); }
    CArchive& operator>>(long& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned long& v) { return ReadValue(v); }
    CArchive& operator>>(long long& v) { return ReadValue(v); }
    CArchive& operator>>(unsigned long long& v) { return ReadValue(v); }
    CArchive& operator>>(float& v) { return ReadValue(v); }
    CArchive& operator>>(double& v) { return ReadValue(v); }

    // Set by the caller: the document being serialised, and whether objects may be stored flat (the archive
    // itself never reads it).
    CDocument* m_pDocument;
    int m_bForceFlat;

protected:
    template <typename T> CArchive& WriteValue(T v);
    template <typename T> CArchive& ReadValue(T& v);

    // The attached file; throws the generic cause when the archive was closed or aborted.
    CFile& File();
    // Asks a direct-buffering file for the next window of the stream.
    void NextDirectWindow(unsigned nCommand);
    void FreeBufferAndMaps();
    [[noreturn]] void Throw(int cause) const;

    int m_bDirectBuffer;
    int m_bBlocking;
    unsigned m_nObjectSchema;
    CString m_strFileName;
    unsigned m_nMode;
    int m_bUserBuf;
    int m_nBufSize;
    CFile* m_pFile;
    unsigned char* m_lpBufCur;
    unsigned char* m_lpBufMax;
    unsigned char* m_lpBufStart;
    unsigned m_nMapCount;
    union {
        CPtrArray* m_pLoadArray;
        CMapPtrToPtr* m_pStoreMap;
    };
    CMapPtrToPtr* m_pSchemaMap;
    int m_nGrowSize;
    int m_nHashSize;

private:
    // The buffer when the archive allocated it (m_bUserBuf 0).
    std::unique_ptr<unsigned char[]> m_ownBuffer;
    // Load-array indexes that hold class records rather than objects, so that a damaged stream can never
    // make the archive take an object for a class or the reverse.
    std::unordered_set<unsigned> m_classIndexes;
};

template <typename T> CArchive& CArchive::WriteValue(T v) {
    if (!IsStoring())
        Throw(2);
    if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T)) {
        Flush();
        if (static_cast<size_t>(m_lpBufMax - m_lpBufCur) < sizeof(T))
            Throw(1);
    }
    std::memcpy(m_lpBufCur, &v, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
}

template <typename T> CArchive& CArchive::ReadValue(T& v) {
    if (!IsLoading())
        Throw(4);
    const size_t unread = static_cast<size_t>(m_lpBufMax - m_lpBufCur);
    if (unread < sizeof(T))
        FillBuffer(static_cast<unsigned>(sizeof(T) - unread));
    std::memcpy(&v, m_lpBufCur, sizeof(T));
    m_lpBufCur += sizeof(T);
    return *this;
}

} // namespace nv
