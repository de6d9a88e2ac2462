// The framework's unbuffered byte file: a standard I/O stream for ordinary paths, a Qt file for paths beginning
// with ":" (the application's embedded resources, read only). System errors raise CFileException*; reads never
// raise and report short counts; Open reports failure through its result and the optional exception record.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/CTime.h"

#include <cstdio>
#include <memory>

class QFile;

namespace nv {

class CFileException;

struct CFileStatus {
    CTime m_ctime; // creation
    CTime m_mtime; // last modification
    CTime m_atime; // last access
    unsigned long long m_size;
    unsigned char m_attribute; // Win32 file-attribute bits
    char m_szFullName[260];
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    // The low two bits are the access mode; bits not listed here are accepted and ignored.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : unsigned { begin = 0, current = 1, end = 2 };
    enum BufferCommand : unsigned { bufferRead = 0, bufferWrite = 1, bufferCommit = 2, bufferCheck = 3 };
    enum BufferFlags : unsigned { bufferDirect = 1, bufferBlocking = 2 };

    CFile();
    // Wraps an already open stream; the stream stays the caller's.
    explicit CFile(void* hFile);
    // Opens the file or throws a new CFileException* with the cause, system error and file name of the failure.
    CFile(const char* lpszFileName, unsigned nOpenFlags);
    // Closes a stream it opened; a failing close is logged, never thrown out of the destructor.
    ~CFile() override;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual unsigned long long GetPosition() const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(const char* lpszNewName);

    // Returns 1 when the file is open. Paths of 260 characters or more, or that cannot be made absolute, fail
    // without filling pError; other failures fill it with the system error, its cause and the path as passed.
    virtual int Open(const char* lpszFileName, unsigned nOpenFlags, CFileException* pError = nullptr);
    // A new CFile on the same stream or resource, with the same close-on-delete flag and no name. Whichever of
    // the two closes the stream first closes it for both; the other then holds no stream.
    virtual CFile* Duplicate() const;

    // nFrom is begin, current or end. Returns lOff.
    virtual unsigned long long Seek(long long lOff, unsigned nFrom);
    virtual void SetLength(unsigned long long dwNewLen);
    virtual unsigned long long GetLength() const;

    virtual unsigned Read(void* lpBuf, unsigned nCount);
    // A short write raises the disk-full cause.
    virtual void Write(const void* lpBuf, unsigned nCount);

    virtual void LockRange(unsigned long long dwPos, unsigned long long dwCount);
    virtual void UnlockRange(unsigned long long dwPos, unsigned long long dwCount);

    // Closes without raising anything.
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

    // No direct buffering: 0.
    virtual unsigned GetBufferPtr(unsigned nCommand, unsigned nCount = 0, void** ppBufStart = nullptr,
                                  void** ppBufMax = nullptr);

    // Reads up to nCount bytes and stores the bytes read in reverse order; returns the number read.
    virtual unsigned ReverseRead(void* lpBuf, unsigned nCount);
    // Writes the nCount bytes in reverse order.
    virtual void ReverseWrite(void* lpBuf, unsigned nCount);
    // Copies nCount bytes in reverse order between non-overlapping buffers.
    static void ReverseBuffer(const void* lpSource, void* lpTarget, unsigned nCount);

    // Status of the open file; 1, or 0 when its times or size cannot be read.
    int GetStatus(CFileStatus& rStatus) const;
    // Existence test: 1 with the full path, attributes and size of an existing file; the times are left as
    // the caller set them.
    static int GetStatus(const char* lpszFileName, CFileStatus& rStatus);
    static void SetStatus(const char* lpszFileName, const CFileStatus& status);

    static void Rename(const char* lpszOldName, const char* lpszNewName);
    static void Remove(const char* lpszFileName);

protected:
    // The stream handle (a FILE*), shared between a file and its duplicates.
    struct CStreamShare;

    std::FILE* Stream() const;
    void ReleaseStream();

    std::shared_ptr<CStreamShare> m_pStream;
    int m_bCloseOnDelete;
    CString m_strFileName;
    std::shared_ptr<QFile> m_pResourceFile;
};

} // namespace nv
