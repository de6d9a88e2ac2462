/*
 * Reads and writes files through one of two back ends: a stdio stream for ordinary paths, or a
 * QFile for Qt resource paths, which start with ':'. Open picks the back end; reading, writing and
 * seeking test for the resource file first and then fetch the stream through Stream(). Duplicates
 * share the back end, so closing it through one object closes it for the others too. Open reports
 * failure by its return value, while most failed stream steps throw a CFileException pointer that
 * the catcher must Delete.
 */
#include "Source/Mac/MacMFC/CFile.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/WinApi/FileSystem.h"
#include "Source/Mac/MacMFC/WinApi/FindFile.h"
#include "Source/Mac/MacMFC/WinApi/SystemServices.h"
#include "base/logging.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace nv {

// The extra level lets every holder see when fp becomes null. Releasing the last share frees only
// this block; closing the stream takes an explicit fclose in Close or Abort.
struct CFile::CStreamShare {
    std::FILE* fp;
};

namespace {

// OsErrorToException maps it to invalidFile. Because it is not 0, ThrowOsError always throws for
// it, so code after such a call can use the stream without testing again.
constexpr int kBadHandleError = 11; // what the emulation reports for a stream that is not open

// Raises the current system error for a step that failed. Errors the emulation has no code for still raise,
// as a generic error: a failed step never passes for success.
[[noreturn]] void ThrowLastError(const char* lpszFileName) {
    const int code = static_cast<int>(GetLastError());
    if (code != 0)
        CFileException::ThrowOsError(code, lpszFileName);
    // Reached only for code 0, where ThrowOsError returns; this throw is what keeps the
    // [[noreturn]] promise.
    throw new CFileException(CFileException::genericException, -1, lpszFileName);
}

// The stdio mode string of the open flags.
std::string ModeString(unsigned nOpenFlags) {
    // modeCreate replaces the mode chosen from the access bits. For example, modeReadWrite with
    // typeBinary gives "r+b", and adding modeCreate gives "w+b". Access bits that match no case,
    // without modeCreate, leave the string empty, which Open treats as an invalid argument.
    std::string mode;
    switch (nOpenFlags & 3) {
    case CFile::modeRead:
        mode = "r";
        break;
    case CFile::modeWrite:
        mode = "w";
        break;
    case CFile::modeReadWrite:
        // Reading and writing at the sought position; an append mode would send every write to the end.
        mode = "r+";
        break;
    default:
        break;
    }
    if (nOpenFlags & CFile::modeCreate)
        mode = (nOpenFlags & CFile::modeNoTruncate) ? "a+" : "w+";
    if (!mode.empty() && (nOpenFlags & CFile::typeBinary))
        mode += "b";
    return mode;
}

// Only the access bits count for a resource; NotOpen marks an unknown combination, which Open
// refuses.
QIODevice::OpenMode ResourceOpenMode(unsigned nOpenFlags) {
    switch (nOpenFlags & 3) {
    case CFile::modeRead:
        return QIODevice::ReadOnly;
    case CFile::modeWrite:
        return QIODevice::WriteOnly;
    case CFile::modeReadWrite:
        return QIODevice::ReadWrite;
    default:
        return QIODevice::NotOpen;
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() : m_bCloseOnDelete(0) {}

// Wraps a stream that someone else opened. The flag stays 0, so the destructor leaves it open, but
// an explicit Close or Abort still closes it.
CFile::CFile(void* hFile) : m_bCloseOnDelete(0) {
    if (hFile)
        m_pStream = std::make_shared<CStreamShare>(CStreamShare{static_cast<std::FILE*>(hFile)});
}

CFile::CFile(const char* lpszFileName, unsigned nOpenFlags) : m_bCloseOnDelete(0) {
    // This local object only collects the details. The one thrown is created with new, because
    // catchers release it with Delete.
    CFileException error(CFileException::none, -1, nullptr);
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
    // The name is copied first because Close clears m_strFileName before it throws. A resource
    // file needs no step here: QFile closes itself when its last share goes.
    if (Stream() && m_bCloseOnDelete) {
        // A destructor must not throw: a close that fails here (data not written) is logged instead.
        const CString strName = m_strFileName;
        try {
            Close();
        } catch (CException* e) {
            char szMessage[256];
            e->GetErrorMessage(szMessage, sizeof(szMessage));
            LOG(ERROR) << "closing " << strName.GetString() << " on destruction failed: " << szMessage;
            // The exception ends here, so this handler has to release it.
            e->Delete();
        } catch (...) {
            LOG(ERROR) << "closing " << strName.GetString() << " on destruction failed";
        }
    }
}

std::FILE* CFile::Stream() const {
    return m_pStream ? m_pStream->fp : nullptr;
}

void CFile::ReleaseStream() {
    // Lets go of the stream without closing it; other duplicates keep using it. The name goes too,
    // so anyone who needs it afterwards must copy it first.
    m_pStream.reset();
    m_bCloseOnDelete = 0;
    m_strFileName.Empty();
}

unsigned long long CFile::GetPosition() const {
    if (m_pResourceFile)
        return static_cast<unsigned long long>(std::max<qint64>(m_pResourceFile->pos(), 0));
    std::FILE* fp = Stream();
    if (!fp)
        return 0;
    const off_t pos = ftello(fp);
    // A failed query gives 0 rather than an exception.
    return pos < 0 ? 0 : static_cast<unsigned long long>(pos);
}

CString CFile::GetFileName() const {
    return CString();
}

CString CFile::GetFileTitle() const {
    return CString();
}

CString CFile::GetFilePath() const {
    return CString(m_strFileName.GetString(), std::min(m_strFileName.GetLength(), 259));
}

void CFile::SetFilePath(const char* lpszNewName) {
    if (lpszNewName)
        m_strFileName = lpszNewName;
}

int CFile::Open(const char* lpszFileName, unsigned nOpenFlags, CFileException* pError) {
    // A stream this object opened is closed first rather than leaked.
    if (Stream() && m_bCloseOnDelete)
        Abort();
    // A wrapped stream with the flag at 0 is only let go here and stays open for its owner.
    ReleaseStream();
    m_pResourceFile.reset();

    // The full path buffer below holds kAfxMaxPath characters including the terminator, so a name
    // of that length is refused. Refusals here, and for resources, do not touch pError.
    if (!lpszFileName || std::strlen(lpszFileName) >= kAfxMaxPath)
        return 0;

    if (lpszFileName[0] == ':') {
        // A resource path names no folder: it keeps its name as passed.
        m_strFileName = lpszFileName;
        auto pFile = std::make_shared<QFile>(QString::fromUtf8(lpszFileName));
        const QIODevice::OpenMode mode = ResourceOpenMode(nOpenFlags);
        if (mode == QIODevice::NotOpen || !pFile->open(mode)) {
            m_strFileName.Empty();
            return 0;
        }
        // Stored only after a successful open, so a failed attempt leaves the object with no back
        // end.
        m_pResourceFile = std::move(pFile);
        return 1;
    }

    char szFullPath[kAfxMaxPath];
    if (!AfxFullPath(szFullPath, lpszFileName))
        return 0;
    m_strFileName = szFullPath;

    const std::string mode = ModeString(nOpenFlags);
    std::FILE* fp = nullptr;
    // Gives the shared failure path below an error to read, as no fopen call has set one.
    if (mode.empty())
        errno = EINVAL;
    else
        fp = std::fopen(szFullPath, mode.c_str());
    if (!fp) {
        // Read at once, before another call can change the error.
        const int code = static_cast<int>(GetLastError());
        m_strFileName.Empty();
        if (pError) {
            pError->m_lOsError = code;
            // Code 0 would map to the cause none, which looks like success, hence the generic
            // cause.
            pError->m_cause = code != 0 ? CFileException::OsErrorToException(code) : CFileException::genericException;
            pError->m_strFileName = lpszFileName;
        }
        return 0;
    }
    m_pStream = std::make_shared<CStreamShare>(CStreamShare{fp});
    m_bCloseOnDelete = 1;
    // A stream opened with "a+" may start at the end of the file; this puts each mode at position
    // 0.
    std::rewind(fp);
    return 1;
}

CFile* CFile::Duplicate() const {
    // The caller owns the new object. Both use the same stream and so the same position: a read
    // through one moves the other. If one closes it, the other finds a null stream: its Read
    // returns 0 and a non-empty Write throws.
    auto* pFile = new CFile;
    pFile->m_pStream = m_pStream;
    pFile->m_pResourceFile = m_pResourceFile;
    pFile->m_bCloseOnDelete = m_bCloseOnDelete;
    return pFile;
}

unsigned long long CFile::Seek(long long lOff, unsigned nFrom) {
    if (m_pResourceFile) {
        // QFile seeks only to absolute positions, so the offset is added to its base: -10 from the
        // end of a 100-byte resource gives 90.
        qint64 pos = lOff;
        if (nFrom == current)
            pos += m_pResourceFile->pos();
        else if (nFrom == end)
            pos += m_pResourceFile->size();
        m_pResourceFile->seek(pos);
        return static_cast<unsigned long long>(lOff);
    }
    std::FILE* fp = Stream();
    if (!fp)
        CFileException::ThrowOsError(kBadHandleError, m_strFileName);
    int origin = SEEK_SET;
    if (nFrom == current)
        origin = SEEK_CUR;
    else if (nFrom == end)
        origin = SEEK_END;
    else if (nFrom != begin)
        throw new CFileException(CFileException::badSeek, -1, m_strFileName);
    if (fseeko(fp, static_cast<off_t>(lOff), origin) != 0)
        ThrowLastError(m_strFileName);
    return static_cast<unsigned long long>(lOff);
}

// Changes nothing and raises nothing; the file keeps its size.
void CFile::SetLength(unsigned long long) {}

unsigned long long CFile::GetLength() const {
    if (m_pResourceFile)
        return static_cast<unsigned long long>(m_pResourceFile->size());
    std::FILE* fp = Stream();
    if (!fp)
        CFileException::ThrowOsError(kBadHandleError, m_strFileName);
    // Cleared so that the errno test after the second ftello cannot see an older error.
    errno = 0;
    // The length is measured by moving to the end and back, so although the method is const, the
    // shared position changes for a moment. At position 10 of a 100-byte file it seeks to the end,
    // reads 100, and returns to 10.
    const off_t pos = ftello(fp);
    if (pos < 0 || fseeko(fp, 0, SEEK_END) != 0)
        ThrowLastError(m_strFileName);
    const off_t length = ftello(fp);
    if (length == -1 && errno > 0)
        ThrowLastError(m_strFileName);
    if (fseeko(fp, pos, SEEK_SET) != 0)
        ThrowLastError(m_strFileName);
    return length < 0 ? 0 : static_cast<unsigned long long>(length);
}

unsigned CFile::Read(void* lpBuf, unsigned nCount) {
    if (nCount == 0 || !lpBuf)
        return 0;
    if (m_pResourceFile) {
        const qint64 n = m_pResourceFile->read(static_cast<char*>(lpBuf), nCount);
        return n > 0 ? static_cast<unsigned>(n) : 0;
    }
    // Nothing here throws: end of file, a read error and a missing stream all show only as a count
    // smaller than nCount.
    std::FILE* fp = Stream();
    if (!fp)
        return 0;
    return static_cast<unsigned>(std::fread(lpBuf, 1, nCount, fp));
}

void CFile::Write(const void* lpBuf, unsigned nCount) {
    if (m_pResourceFile) {
        if (lpBuf && nCount > 0)
            m_pResourceFile->write(static_cast<const char*>(lpBuf), nCount);
        return;
    }
    // Comes before the stream test, so writing nothing to a closed file raises no error.
    if (nCount == 0)
        return;
    std::FILE* fp = Stream();
    if (!fp)
        CFileException::ThrowOsError(kBadHandleError, m_strFileName);
    // stdio buffers the data, so a full disk may show up only later, in Flush or Close.
    if (!lpBuf || std::fwrite(lpBuf, 1, nCount, fp) < nCount)
        throw new CFileException(CFileException::diskFull, -1, m_strFileName);
}

// No lock is taken, so callers get no exclusive access to the range.
void CFile::LockRange(unsigned long long, unsigned long long) {}

void CFile::UnlockRange(unsigned long long, unsigned long long) {}

void CFile::Abort() {
    if (m_pResourceFile) {
        m_pResourceFile->close();
        return;
    }
    if (std::FILE* fp = Stream()) {
        // The result is ignored: unlike Close, this never reports data that could not be written.
        std::fclose(fp);
        m_pStream->fp = nullptr;
    }
    ReleaseStream();
}

void CFile::Flush() {
    if (m_pResourceFile) {
        m_pResourceFile->flush();
        return;
    }
    std::FILE* fp = Stream();
    if (fp && std::fflush(fp) != 0)
        ThrowLastError(m_strFileName);
}

void CFile::Close() {
    if (m_pResourceFile) {
        m_pResourceFile->close();
        return;
    }
    bool bFailed = false;
    int nError = 0;
    if (std::FILE* fp = Stream()) {
        // Whoever closes first closes the stream for every duplicate sharing it.
        m_pStream->fp = nullptr;
        errno = 0;
        // fclose writes out what is still buffered, so a failure here can mean lost data.
        bFailed = std::fclose(fp) != 0;
        nError = errno;
    }
    // Released before any throw, so the object counts as closed even after a failure and the
    // destructor does not try again.
    ReleaseStream();
    if (bFailed) {
        // Restores the error of fclose, which the release may have changed, for ThrowLastError to
        // pick up.
        errno = nError;
        ThrowLastError(m_strFileName);
    }
}

unsigned CFile::GetBufferPtr(unsigned, unsigned, void**, void**) {
    // No direct buffer is offered, and the two out pointers stay unwritten; data has to go through
    // Read and Write.
    return 0;
}

unsigned CFile::ReverseRead(void* lpBuf, unsigned nCount) {
    if (nCount == 0 || !lpBuf)
        return 0;
    // ReverseBuffer cannot work in place, so the bytes arrive in a scratch buffer first. If 4
    // bytes are asked for and only 01 02 03 arrive, the caller gets 03 02 01 and its fourth byte
    // is untouched.
    std::vector<unsigned char> scratch(nCount);
    const unsigned nRead = std::min(Read(scratch.data(), nCount), nCount);
    // Only the bytes that arrived are reversed; the rest of the caller's buffer stays as it was.
    ReverseBuffer(scratch.data(), lpBuf, nRead);
    return nRead;
}

void CFile::ReverseWrite(void* lpBuf, unsigned nCount) {
    if (nCount == 0 || !lpBuf)
        return;
    // Reversing into a copy leaves the caller's buffer unchanged.
    std::vector<unsigned char> scratch(nCount);
    ReverseBuffer(lpBuf, scratch.data(), nCount);
    Write(scratch.data(), nCount);
}

void CFile::ReverseBuffer(const void* lpSource, void* lpTarget, unsigned nCount) {
    const auto* src = static_cast<const unsigned char*>(lpSource);
    auto* dst = static_cast<unsigned char*>(lpTarget);
    // The two buffers must not overlap: reversing 1 2 3 in place would give 3 2 3, since the first
    // byte is overwritten before it is read.
    for (unsigned i = 0; i < nCount; ++i)
        dst[i] = src[nCount - 1 - i];
}

int CFile::GetStatus(CFileStatus& rStatus) const {
    rStatus = CFileStatus{};
    const size_t nName = std::min<size_t>(static_cast<size_t>(m_strFileName.GetLength()), 259);
    std::memcpy(rStatus.m_szFullName, m_strFileName.GetString(), nName);
    rStatus.m_szFullName[nName] = '\0';

    std::FILE* fp = Stream();
    // With nothing open the call still succeeds, giving the stored name, cut to 259 characters,
    // and default values in the other fields.
    if (!fp && !m_pResourceFile)
        return 1;

    QDateTime creation;
    QDateTime lastAccess;
    QDateTime lastWrite;
    if (!GetFileTime(m_strFileName, &creation, &lastAccess, &lastWrite))
        return 0;

    if (m_pResourceFile) {
        const qint64 size = m_pResourceFile->size();
        if (size < 0 || size == 0xFFFFFFFF)
            return 0;
        rStatus.m_size = static_cast<unsigned long long>(size);
    } else {
        unsigned high = 0;
        const unsigned low = GetFileSize(fp, &high);
        // All bits set in the low half is the failure mark. Otherwise the halves are joined: high
        // 1 and low 5 give 4294967301.
        if (low == 0xFFFFFFFFu)
            return 0;
        rStatus.m_size = (static_cast<unsigned long long>(high) << 32) | low;
    }

    if (!m_strFileName.IsEmpty()) {
        const unsigned attributes = GetFileAttributesA(m_strFileName);
        rStatus.m_attribute = attributes == 0xFFFFFFFFu ? 0 : static_cast<unsigned char>(attributes & 0xFF);
    }

    rStatus.m_mtime = CTime(lastWrite, -1);
    rStatus.m_ctime = CTime(creation, -1);
    rStatus.m_atime = CTime(lastAccess, -1);
    // A time of 0 means none is known, so the last write time stands in for it; m_mtime must
    // therefore be set first.
    if (rStatus.m_ctime.GetTime() == 0)
        rStatus.m_ctime = rStatus.m_mtime;
    if (rStatus.m_atime.GetTime() == 0)
        rStatus.m_atime = rStatus.m_mtime;
    return 1;
}

int CFile::GetStatus(const char* lpszFileName, CFileStatus& rStatus) {
    if (!lpszFileName || std::strlen(lpszFileName) >= kAfxMaxPath)
        return 0;
    // Unlike the member version, this does not reset rStatus. The full name is filled in even when
    // the file is then not found, and the time fields are never written, so they keep what the
    // caller had in them.
    if (!AfxFullPath(rStatus.m_szFullName, lpszFileName)) {
        rStatus.m_szFullName[0] = '\0';
        return 0;
    }
    WIN32_FIND_DATAA findData;
    void* hFind = FindFirstFile(lpszFileName, &findData);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    // findData already holds all that is needed, so the search handle can be closed before the
    // fields are copied.
    FindClose(hFind);
    rStatus.m_attribute = static_cast<unsigned char>(findData.dwFileAttributes & 0x7F);
    rStatus.m_size = static_cast<unsigned long long>(findData.nFileSize);
    return 1;
}

void CFile::SetStatus(const char*, const CFileStatus&) {}

void CFile::Rename(const char* lpszOldName, const char* lpszNewName) {
    // Null names are refused here because std::rename needs two valid strings. The exception
    // carries the old name, which may itself be null.
    if (!lpszOldName || !lpszNewName)
        throw new CFileException(CFileException::badPath, -1, lpszOldName);
    if (std::rename(lpszOldName, lpszNewName) < 0)
        ThrowLastError(lpszOldName);
}

void CFile::Remove(const char* lpszFileName) {
    if (!lpszFileName)
        throw new CFileException(CFileException::badPath, -1, nullptr);
    // On macOS, std::remove also deletes an empty directory, not only files.
    if (std::remove(lpszFileName) < 0)
        ThrowLastError(lpszFileName);
}

} // namespace nv
