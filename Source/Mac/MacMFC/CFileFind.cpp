/*
 * Runs a file search one entry ahead of its caller. FindFile opens the search handle and puts the
 * first match into m_pNextInfo; FindNextFile moves that record to m_pFoundInfo, which the getters
 * read, and fetches the following one. That is why the last entry arrives together with a false
 * result. Close drops both records and the handle, and FindFile calls it first, so one object can
 * run several searches in turn.
 */
#include "Source/Mac/MacMFC/CFileFind.h"

#include "Source/Mac/MacMFC/WinApi/Handles.h"
#include "Source/Mac/MacMFC/WinApi/TempFiles.h"

#include <QFileInfo>

#include <algorithm>

#include <cstring>

namespace nv {

namespace {

constexpr unsigned kDirectoryAttribute = 16;

} // namespace

bool CFileFind::FindFile(const char* pstrName, unsigned) {
    Close();
    if (!pstrName)
        pstrName = "*.*";
    if (std::strlen(pstrName) >= kMaxPath)
        return false;
    m_pNextInfo = std::make_unique<WIN32_FIND_DATAA>();
    m_hContext = ::nv::FindFirstFile(pstrName, m_pNextInfo.get());
    // Close also turns the invalid handle back into null.
    if (m_hContext == INVALID_HANDLE_VALUE) {
        Close();
        return false;
    }
    const CString strPattern = pstrName;
    const int nSlash = std::max(strPattern.ReverseFind('/'), strPattern.ReverseFind('\\'));
    m_strRoot = nSlash >= 0 ? strPattern.Left(nSlash) : strPattern;
    return true;
}

bool CFileFind::FindNextFile() {
    if (!m_hContext || m_hContext == INVALID_HANDLE_VALUE || !m_pNextInfo)
        return false;
    m_pFoundInfo = std::move(m_pNextInfo);
    m_pNextInfo = std::make_unique<WIN32_FIND_DATAA>();
    return ::nv::FindNextFile(m_hContext, m_pNextInfo.get()) != 0;
}

void CFileFind::Close() {
    m_pFoundInfo.reset();
    m_pNextInfo.reset();
    if (m_hContext && m_hContext != INVALID_HANDLE_VALUE) {
        // The hook runs while the handle is still open. From the destructor the call reaches this
        // class's empty version, not an override.
        CloseContext();
        ::nv::FindClose(m_hContext);
    }
    m_hContext = nullptr;
}

CString CFileFind::GetFileName() const {
    return m_pFoundInfo ? CString(m_pFoundInfo->cFileName) : CString();
}

CString CFileFind::GetFilePath() const {
    CString strPath = m_strRoot;
    if (strPath.IsEmpty() || (strPath.Right(1) != "/" && strPath.Right(1) != "\\"))
        strPath += m_chDirSeparator;
    return strPath + GetFileName();
}

bool CFileFind::IsDirectory() const {
    if (!m_pFoundInfo)
        return false;
    // Asks the file system about the joined path instead of reading the stored attributes.
    return QFileInfo(QString::fromUtf8(GetFilePath().GetString())).isDir();
}

bool CFileFind::IsDots() const {
    if (!m_pFoundInfo || !IsDirectory())
        return false;
    return std::strcmp(m_pFoundInfo->cFileName, ".") == 0 || std::strcmp(m_pFoundInfo->cFileName, "..") == 0;
}

bool CFileFind::MatchesMask(unsigned dwMask) const {
    return m_pFoundInfo && (m_pFoundInfo->dwFileAttributes & dwMask) != 0;
}

bool CFileFind::GetLastWriteTime(QDateTime* pTimeStamp) const {
    if (!m_pFoundInfo || !pTimeStamp)
        return false;
    *pTimeStamp = m_pFoundInfo->ftLastWriteTime;
    return true;
}

bool CFileFind::GetLastAccessTime(QDateTime* pTimeStamp) const {
    if (!m_pFoundInfo || !pTimeStamp)
        return false;
    *pTimeStamp = m_pFoundInfo->ftLastAccessTime;
    return true;
}

bool CFileFind::GetCreationTime(QDateTime* pTimeStamp) const {
    if (!m_pFoundInfo || !pTimeStamp)
        return false;
    *pTimeStamp = m_pFoundInfo->ftCreationTime;
    return true;
}

} // namespace nv
