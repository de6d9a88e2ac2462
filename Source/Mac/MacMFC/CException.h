// The framework's exceptions. They are created with new, thrown as a pointer to their most derived class, and
// released by whoever catches them with Delete(). A handler that rethrows passes the same pointer on.
#pragma once

#include "Source/Mac/MacMFC/CObject.h"
#include "Source/Mac/MacMFC/CString.h"

namespace nv {

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() : m_bAutoDelete(1) {}
    explicit CException(int bAutoDelete) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override;

    // Destroys the exception when its auto-delete flag is greater than 0; otherwise the owner keeps it.
    void Delete();

    // Writes the message into a buffer of nMaxError characters (always terminated) and the help context into
    // *pnHelpContext when given; returns 1 when there is a message. Here: an empty text, help context 0, 0.
    virtual int GetErrorMessage(char* lpszError, unsigned nMaxError, unsigned* pnHelpContext = nullptr) const;
    // Shows nothing; returns 0.
    virtual int ReportError(unsigned nType = 0, unsigned nMessageID = 0);

    int m_bAutoDelete;
};

// Exceptions whose text would come from a resource. No text is ever loaded, so their message is always empty.
class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    CSimpleException() : CException() {}
    explicit CSimpleException(int bAutoDelete) : CException(bAutoDelete) {}

    int GetErrorMessage(char* lpszError, unsigned nMaxError, unsigned* pnHelpContext = nullptr) const override;
    // Would load the message; there is nothing to load.
    void InitString() {}

protected:
    int m_bInitialized = 0;
    int m_bLoaded = 0;
    char m_szMessage[128] = {};
    unsigned m_nResourceID = 0;
};

class CResourceException : public CSimpleException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException() = default;
};

class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    // A null file name gives an empty one.
    explicit CFileException(int cause = none, int lOsError = -1, const char* lpszFileName = nullptr);

    // The text of string 61856 + cause with the file name (or "The file is unnamed") as its %1; help context
    // 61856 + cause; returns 1. Null buffer or size 0: writes nothing and returns 0.
    int GetErrorMessage(char* lpszError, unsigned nMaxError, unsigned* pnHelpContext = nullptr) const override;

    // Throws a new CFileException* for a system error code (as GetLastError returns it); nothing for code 0.
    static void ThrowOsError(int lOsError, const char* lpszFileName = nullptr);
    // Nothing calls for errno-based exceptions: does nothing.
    static void ThrowErrno(int nErrno, const char* lpszFileName = nullptr);
    static int OsErrorToException(int lOsError);
    static int ErrnoToException(int nErrno);

    int m_cause;
    int m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2, // a store operation on a loading archive
        endOfFile = 3,
        writeOnly = 4, // a load operation on a storing archive
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };

    explicit CArchiveException(int cause = none, const char* lpszArchiveName = nullptr);

    // Archive exceptions carry no text: writes nothing and returns 0.
    int GetErrorMessage(char* lpszError, unsigned nMaxError, unsigned* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, const char* lpszArchiveName = nullptr);

// A framework try frame. Constructing one links it as the calling thread's innermost frame; framework code that
// guards an operation records the exception in flight in m_pException, and closing the frame (AfxTryCleanup)
// deletes that exception. A frame still innermost when it goes out of scope closes itself, so an exception
// passing through never leaves a dangling frame behind.
struct AFX_EXCEPTION_LINK {
    AFX_EXCEPTION_LINK* m_pLinkPrev;
    CException* m_pException;

    AFX_EXCEPTION_LINK();
    ~AFX_EXCEPTION_LINK();
    AFX_EXCEPTION_LINK(const AFX_EXCEPTION_LINK&) = delete;
    AFX_EXCEPTION_LINK& operator=(const AFX_EXCEPTION_LINK&) = delete;
};

} // namespace nv
