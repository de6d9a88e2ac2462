/*
 * Writes a file that is to be replaced into a temporary one and commits it only on Close. An Open
 * that creates and truncates starts a CSafeSave and opens its temporary file through CFile; other
 * opens go straight to CFile. m_pSave tells the two cases apart, and Abort, the destructor or a
 * second Open drops an uncommitted save.
 */
#include "Source/Mac/MacMFC/CMirrorFile.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/SafeSave.h"

#include <cerrno>
#include <cstring>

namespace nv {

namespace {

// An error number of 0 gives the generic cause with -1 as the system error.
void SetError(CFileException* pError, int nErrno, const char* lpszFileName) {
    if (!pError)
        return;
    pError->m_cause = nErrno != 0 ? CFileException::ErrnoToException(nErrno) : CFileException::genericException;
    pError->m_lOsError = nErrno != 0 ? nErrno : -1;
    pError->m_strFileName = lpszFileName;
}

} // namespace

CMirrorFile::CMirrorFile() = default;

CMirrorFile::~CMirrorFile() {
    if (m_pSave)
        Abort();
}

int CMirrorFile::Open(const char* lpszFileName, unsigned nOpenFlags, CFileException* pError) {
    // A file reopened without being closed drops the save it had started.
    if (m_pSave)
        Abort();
    m_strMirrorName.Empty();

    // With modeNoTruncate the existing content has to stay, so such a file is opened in place.
    const bool bReplaces = (nOpenFlags & modeCreate) != 0 && (nOpenFlags & modeNoTruncate) == 0;
    if (!bReplaces || !lpszFileName || lpszFileName[0] == ':' ||
        CSafeSave::IsOwnTemporary(QString::fromUtf8(lpszFileName)))
        return CFile::Open(lpszFileName, nOpenFlags, pError);

    char szFullPath[kAfxMaxPath];
    if (std::strlen(lpszFileName) >= kAfxMaxPath || !AfxFullPath(szFullPath, lpszFileName)) {
        if (pError) {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = -1;
            pError->m_strFileName = lpszFileName;
        }
        return 0;
    }

    auto pSave = std::make_unique<CSafeSave>(QString::fromUtf8(szFullPath));
    if (!pSave->IsOpen()) {
        SetError(pError, pSave->GetError(), lpszFileName);
        return 0;
    }
    const QByteArray temporary = pSave->GetTemporaryPath().toUtf8();
    if (!CFile::Open(temporary.constData(), nOpenFlags, pError)) {
        // The error names the file the user chose, not the temporary one.
        if (pError)
            pError->m_strFileName = lpszFileName;
        return 0; // the temporary file goes with pSave
    }
    // Stored only after both opens succeeded, so a failed Open leaves no save behind.
    m_pSave = std::move(pSave);
    m_strMirrorName = temporary.constData();
    // The object carries the target's full path, which Close names in its error.
    m_strFileName = szFullPath;
    return 1;
}

void CMirrorFile::Close() {
    if (!m_pSave) {
        CFile::Close();
        return;
    }
    const CString strTarget = m_strFileName;
    // Moved out first, so that the object holds no save even if closing throws.
    std::unique_ptr<CSafeSave> pSave = std::move(m_pSave);
    m_strMirrorName.Empty();
    // A close that cannot write out the last buffered bytes throws here; pSave then removes the temporary file.
    CFile::Close();
    if (!pSave->Commit()) {
        const int nErrno = pSave->GetError();
        throw new CFileException(nErrno != 0 ? CFileException::ErrnoToException(nErrno)
                                             : CFileException::genericException,
                                 nErrno != 0 ? nErrno : -1, strTarget);
    }
}

void CMirrorFile::Abort() {
    // The temporary file is closed before the save that owns it is dropped.
    CFile::Abort();
    m_pSave.reset();
    m_strMirrorName.Empty();
}

} // namespace nv
