/*
 * Supplies the message texts of the exception classes, translates system error codes and errno
 * values into file exception causes, and links try frames. ThrowOsError joins the first two: it
 * maps the code and throws a heap-allocated CFileException, whose GetErrorMessage later turns the
 * cause into a string id. Try frames form a stack through the slot that AfxGetExceptionContext
 * returns, pushed by the constructor and closed by the destructor.
 */
#include "Source/Mac/MacMFC/CException.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/UI/Strings/StringIds.h"

#include <algorithm>
#include <cstring>

namespace nv {

namespace {

// Copies at most nMax - 1 bytes of text and terminates the buffer at index nMax - 1 (or earlier).
void CopyBounded(char* lpszOut, unsigned nMax, const char* text) {
    // nMax must be at least 1, because 0 - 1 would wrap to a huge count; callers test for that
    // first. With nMax 4, "hello" becomes "hel" plus the terminator.
    const size_t n = std::min<size_t>(std::strlen(text), nMax - 1);
    std::memcpy(lpszOut, text, n);
    lpszOut[n] = '\0';
    lpszOut[nMax - 1] = '\0';
}

} // namespace

// ---- CException

IMPLEMENT_DYNAMIC(CException, CObject)

CException::~CException() = default;

// With a positive flag the object must have come from new, and the pointer is dead after this
// call.
void CException::Delete() {
    if (m_bAutoDelete > 0)
        delete this;
}

int CException::GetErrorMessage(char* lpszError, unsigned nMaxError, unsigned* pnHelpContext) const {
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError > 0)
        *lpszError = '\0';
    return 0;
}

int CException::ReportError(unsigned, unsigned) {
    return 0;
}

// ---- CSimpleException and its subclasses

IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)

int CSimpleException::GetErrorMessage(char* lpszError, unsigned nMaxError, unsigned* pnHelpContext) const {
    // Unlike the base class, a missing buffer also leaves the help context unwritten.
    if (!lpszError || nMaxError == 0)
        return 0;
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (m_bLoaded) {
        // The message buffer need not be terminated; never read past it.
        const size_t n = std::min<size_t>(strnlen(m_szMessage, sizeof(m_szMessage)), nMaxError - 1);
        std::memcpy(lpszError, m_szMessage, n);
        lpszError[n] = '\0';
        lpszError[nMaxError - 1] = '\0';
    } else {
        *lpszError = '\0';
    }
    return m_bLoaded;
}

// ---- CFileException

IMPLEMENT_DYNAMIC(CFileException, CException)

CFileException::CFileException(int cause, int lOsError, const char* lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName ? lpszFileName : "") {}

int CFileException::GetErrorMessage(char* lpszError, unsigned nMaxError, unsigned* pnHelpContext) const {
    if (!lpszError || nMaxError == 0)
        return 0;
    // The cause is an offset into consecutive string ids, so the enum values and the ids must stay
    // in step: diskFull (13) gives 61856 + 13 = 61869.
    const unsigned nID = AFX_IDP_FILE_NONE + static_cast<unsigned>(m_cause);
    if (pnHelpContext)
        *pnHelpContext = nID;
    // A copy, because the placeholder name must not end up in the exception itself.
    CString strFileName = m_strFileName;
    if (strFileName.IsEmpty())
        strFileName.LoadStringA(AFX_IDS_UNNAMED_FILE);
    CString strMessage;
    AfxFormatString1(strMessage, nID, strFileName);
    // A message too long for the buffer is cut to nMaxError - 1 characters, and the result is
    // still 1.
    CopyBounded(lpszError, nMaxError, strMessage);
    return 1;
}

void CFileException::ThrowOsError(int lOsError, const char* lpszFileName) {
    // Code 0 returns normally, so a caller that must not continue needs a throw of its own after
    // this call.
    if (lOsError == 0)
        return;
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int, const char*) {}

int CFileException::OsErrorToException(int lOsError) {
    // These are system codes, not errno values, and the two must not be mixed: 5 is accessDenied
    // here, but hardIO in ErrnoToException. The first group passes through unchanged because code
    // and cause share the same number. Codes without a case become genericException.
    switch (lOsError) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
        return lOsError;
    case 6:
    case 18:
    case 107:
        return fileNotFound;
    case 15:
    case 17:
    case 34:
    case 52:
    case 53:
    case 55:
    case 67:
    case 70:
    case 85:
    case 111:
    case 123:
    case 124:
    case 125:
    case 144:
    case 154:
    case 161:
    case 206:
    case 208:
    case 267:
        return badPath;
    case 36:
    case 68:
    case 113:
        return tooManyOpenFiles;
    case 12:
    case 19:
    case 29:
    case 54:
    case 58:
    case 64:
    case 65:
    case 71:
    case 80:
    case 82:
    case 86:
    case 170:
    case 183:
    case 999:
        return accessDenied;
    case 11:
    case 26:
    case 60:
    case 66:
    case 114:
    case 182:
    case 191:
    case 193:
        return invalidFile;
    case 16:
    case 145:
        return removeCurrentDir;
    case 62:
        return directoryFull;
    case 24:
    case 25:
    case 27:
    case 30:
    case 131:
    case 132:
        return badSeek;
    case 20:
    case 21:
    case 22:
    case 23:
    case 57:
    case 59:
    case 88:
    case 117:
    case 995:
    case 996:
    case 997:
        return hardIO;
    case 32:
        return sharingViolation;
    case 33:
    case 108:
    case 167:
        return lockViolation;
    case 39:
    case 112:
        return diskFull;
    case 38:
        return endOfFile;
    default:
        return genericException;
    }
}

int CFileException::ErrnoToException(int nErrno) {
    switch (nErrno) {
    case 1:  // EPERM
    case 13: // EACCES
        return accessDenied;
    case 2:  // ENOENT
    case 23: // ENFILE
        return fileNotFound;
    case 5:  // EIO
    case 22: // EINVAL
        return hardIO;
    case 9: // EBADF
        return invalidFile;
    case 11: // EAGAIN
        return sharingViolation;
    case 24: // EMFILE
        return tooManyOpenFiles;
    case 28: // ENOSPC
        return diskFull;
    default:
        return genericException;
    }
}

// ---- CArchiveException

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, const char* lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : "") {}

// Not even a terminator is written, so the caller must initialise its buffer before using it as
// text.
int CArchiveException::GetErrorMessage(char*, unsigned, unsigned*) const {
    return 0;
}

void AfxThrowArchiveException(int cause, const char* lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}

// ---- Try frames

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK() : m_pLinkPrev(nullptr), m_pException(nullptr) {
    // The previous frame has to be saved before the slot is overwritten, or the outer frames would
    // be lost.
    AFX_EXCEPTION_LINK** ppContext = AfxGetExceptionContext();
    m_pLinkPrev = *ppContext;
    *ppContext = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK() {
    // A frame that was already closed is no longer the innermost one and is left alone, so its
    // cleanup does not run twice. This relies on frames ending in the reverse order of their
    // construction, as local variables do.
    if (*AfxGetExceptionContext() == this)
        AfxTryCleanup();
}

} // namespace nv
