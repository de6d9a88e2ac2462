/*
 * Tests the exception classes, their message texts, the mapping of error codes to causes, and the
 * per-thread chain of try frames. Exceptions are thrown as pointers to heap objects, so whoever
 * catches one releases it with Delete(), which obeys the auto-delete flag. An AFX_EXCEPTION_LINK
 * puts itself at the head of its thread's chain, and AfxTryCleanup closes the innermost frame
 * together with the exception recorded in it. CCountedException counts destructions in a static
 * counter, which a test must reset before it reads it.
 */
#include "Source/Mac/MacMFC/CException.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/UI/Strings/StringTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nv {
namespace {

// Counts destructions, so tests can see whether Delete() freed the object.
class CCountedException : public CUserException {
public:
    // Sets the flag after the base constructor has run, so a test can choose any value, including
    // negative ones.
    explicit CCountedException(int bAutoDelete = 1) { m_bAutoDelete = bAutoDelete; }
    ~CCountedException() override { ++s_nDestroyed; }
    static int s_nDestroyed;
};
int CCountedException::s_nDestroyed = 0;

TEST(CExceptionTest, DeleteFreesOnlyWithPositiveAutoDeleteFlag) {
    for (int flag : {1, 2, 0, -1}) {
        SCOPED_TRACE(flag);
        CCountedException::s_nDestroyed = 0;
        auto* e = new CCountedException(flag);
        e->Delete();
        if (flag > 0) {
            EXPECT_EQ(CCountedException::s_nDestroyed, 1);
        } else {
            // For 0 and -1 the object stays with its owner, so the test has to free it itself.
            EXPECT_EQ(CCountedException::s_nDestroyed, 0);
            delete e;
        }
    }
}

TEST(CExceptionTest, ClassTree) {
    CFileException file;
    CArchiveException archive;
    CUserException user;
    CResourceException resource;
    EXPECT_TRUE(user.IsKindOf(RUNTIME_CLASS(CSimpleException)));
    EXPECT_TRUE(resource.IsKindOf(RUNTIME_CLASS(CSimpleException)));
    EXPECT_TRUE(user.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(file.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(archive.IsKindOf(RUNTIME_CLASS(CObject)));
    // A file exception descends from CException directly, not through CSimpleException as the user
    // and resource exceptions do.
    EXPECT_FALSE(file.IsKindOf(RUNTIME_CLASS(CSimpleException)));
    EXPECT_FALSE(archive.IsKindOf(RUNTIME_CLASS(CFileException)));
    EXPECT_STREQ(file.GetRuntimeClass()->m_lpszClassName, "CFileException");
    EXPECT_EQ(file.m_bAutoDelete, 1);
    EXPECT_EQ(file.m_cause, CFileException::none);
    // -1 stands for no system error recorded.
    EXPECT_EQ(file.m_lOsError, -1);
    EXPECT_TRUE(file.m_strFileName.IsEmpty());
    EXPECT_EQ(file.ReportError(), 0);
}

TEST(CExceptionTest, FileExceptionMessagesForEveryCause) {
    // The position in this array is the cause number, so the order must follow the cause values.
    const char* const kTexts[] = {"No error",
                                  "Generic error occured",
                                  "File was not found",
                                  "Bad file path",
                                  "Too many files are opened",
                                  "Access denied",
                                  "The file is invalid",
                                  "Unknown error",
                                  "The directory is full",
                                  "Seek failed",
                                  "A hardware input/output error",
                                  "A sharing violation occured",
                                  "A locking violation occured",
                                  "The disk is full",
                                  "The end of file occured"};
    for (int cause = 0; cause < 15; ++cause) {
        SCOPED_TRACE(cause);
        CFileException e(cause, -1, "/tmp/some file.enf");
        char buffer[128];
        unsigned help = 0;
        EXPECT_EQ(e.GetErrorMessage(buffer, sizeof(buffer), &help), 1);
        EXPECT_STREQ(buffer, kTexts[cause]);
        // Help ids run in step with the causes: 61856 for cause 0 up to 61870 for cause 14.
        EXPECT_EQ(help, 61856u + static_cast<unsigned>(cause));
    }
}

TEST(CExceptionTest, FileExceptionMessageBounds) {
    // A null name is accepted and becomes an empty string.
    CFileException e(CFileException::fileNotFound, 2, nullptr);
    EXPECT_TRUE(e.m_strFileName.IsEmpty());

    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    unsigned help = 7;
    // The size counts the terminator, so 5 leaves room for four characters of \"File was not
    // found\".
    EXPECT_EQ(e.GetErrorMessage(buffer, 5, &help), 1);
    EXPECT_STREQ(buffer, "File");
    EXPECT_EQ(help, 61858u);
    EXPECT_EQ(buffer[5], 'x'); // nothing beyond the given size

    std::memset(buffer, 'x', sizeof(buffer));
    // Room for the terminator alone still counts as success. This call also leaves out the help
    // pointer.
    EXPECT_EQ(e.GetErrorMessage(buffer, 1), 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');

    std::memset(buffer, 'x', sizeof(buffer));
    help = 7;
    // With size 0 not even a terminator fits, so the call fails before it touches the buffer or
    // the help id.
    EXPECT_EQ(e.GetErrorMessage(buffer, 0, &help), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(help, 7u);
    EXPECT_EQ(e.GetErrorMessage(nullptr, 10, &help), 0);
    EXPECT_EQ(help, 7u);
}

TEST(CExceptionTest, FileExceptionMessageFollowsInterfaceLanguage) {
    // The language is global state and has to be put back for the tests that follow.
    const EStringLanguage saved = GetStringTableLanguage();
    SetStringTableLanguage(EStringLanguage::German);
    CFileException e(CFileException::fileNotFound);
    char buffer[128];
    EXPECT_EQ(e.GetErrorMessage(buffer, sizeof(buffer)), 1);
    // The text is already copied into buffer, so switching back before the comparison does not
    // affect it.
    SetStringTableLanguage(saved);
    EXPECT_STREQ(buffer, "Die Datei wurde nicht gefunden");
}

TEST(CExceptionTest, ExceptionsWithoutText) {
    char buffer[16];
    unsigned help = 99;

    CUserException user;
    std::strcpy(buffer, "junk");
    // The result is 0, for no text, yet the buffer is emptied and the help id set to 0, so a
    // caller does not show stale content.
    EXPECT_EQ(user.GetErrorMessage(buffer, sizeof(buffer), &help), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(help, 0u);
    help = 99;
    // With a null buffer nothing is written, and the help id keeps its value too.
    EXPECT_EQ(user.GetErrorMessage(nullptr, sizeof(buffer), &help), 0);
    EXPECT_EQ(help, 99u);

    CResourceException resource;
    std::strcpy(buffer, "junk");
    EXPECT_EQ(resource.GetErrorMessage(buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "");

    CException* base = new CArchiveException(CArchiveException::endOfFile, "a.bin");
    std::strcpy(buffer, "junk");
    help = 99;
    // Called through the base pointer, so this also depends on the function being virtual.
    EXPECT_EQ(base->GetErrorMessage(buffer, sizeof(buffer), &help), 0);
    EXPECT_STREQ(buffer, "junk"); // an archive exception writes nothing at all
    EXPECT_EQ(help, 99u);
    base->Delete();
}

TEST(CExceptionTest, OsErrorToException) {
    // System error codes with the cause each maps to. Many codes share a cause, such as 2, 6, 18
    // and 107 for cause 2. Codes without a cause of their own, like -1 and 100000, end at 1, the
    // generic one.
    const struct {
        int code;
        int cause;
    } kCases[] = {
        {0, 0},   {2, 2},   {3, 3},    {4, 4},   {5, 5},    {6, 2},   {18, 2},  {107, 2},  {15, 3},
        {123, 3}, {267, 3}, {36, 4},   {113, 4}, {12, 5},   {183, 5}, {999, 5}, {11, 6},   {193, 6},
        {16, 7},  {145, 7}, {62, 8},   {24, 9},  {132, 9},  {20, 10}, {87, 1},  {1117, 1}, {997, 10},
        {32, 11}, {33, 12}, {167, 12}, {39, 13}, {112, 13}, {38, 14}, {1, 1},   {-1, 1},   {100000, 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CFileException::OsErrorToException(c.code), c.cause) << c.code;
}

TEST(CExceptionTest, ErrnoToException) {
    // These are errno values, a different numbering from the table above: a full disk is 28 here
    // and 39 or 112 there. Also, 0 gives the generic cause 1 here, while OsErrorToException gives
    // 0.
    const struct {
        int error;
        int cause;
    } kCases[] = {{1, 5},   {13, 5}, {2, 2}, {23, 2}, {5, 10}, {22, 10}, {9, 6},  {11, 11}, {24, 4},
                  {28, 13}, {0, 1},  {3, 1}, {4, 1},  {12, 1}, {17, 1},  {21, 1}, {-5, 1}};
    for (const auto& c : kCases)
        EXPECT_EQ(CFileException::ErrnoToException(c.error), c.cause) << c.error;
}

TEST(CExceptionTest, ThrowOsError) {
    // Code 0 means no error, so nothing is raised.
    EXPECT_NO_THROW(CFileException::ThrowOsError(0, "name"));
    EXPECT_NO_THROW(CFileException::ThrowErrno(2, "name"));
    try {
        CFileException::ThrowOsError(39, "/data/score.enf");
        FAIL() << "nothing thrown";
    } catch (CException* e) {
        // Caught through the base class, so the runtime class is checked before the file members
        // are read.
        auto* file = DYNAMIC_DOWNCAST(CFileException, e);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->m_cause, CFileException::diskFull);
        EXPECT_EQ(file->m_lOsError, 39);
        EXPECT_STREQ(file->m_strFileName, "/data/score.enf");
        // The exception was thrown as a pointer; without this call the object would leak.
        e->Delete();
    }
}

TEST(CExceptionTest, ThrowArchiveException) {
    try {
        AfxThrowArchiveException(CArchiveException::badClass, "doc.bin");
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badClass);
        EXPECT_STREQ(e->m_strFileName, "doc.bin");
        e->Delete();
    }
    try {
        AfxThrowArchiveException(CArchiveException::endOfFile);
    } catch (CException* e) {
        auto* archive = DYNAMIC_DOWNCAST(CArchiveException, e);
        ASSERT_NE(archive, nullptr);
        EXPECT_TRUE(archive->m_strFileName.IsEmpty());
        e->Delete();
    }
}

// ---- Try frames

TEST(CExceptionTest, TryFramesNestAndCleanupDeletesTheRecordedException) {
    // Address of the head of this thread's chain. It stays the same while frames come and go, so
    // the test can read it again after each step.
    AFX_EXCEPTION_LINK** ppContext = AfxGetExceptionContext();
    ASSERT_EQ(*ppContext, nullptr);
    CCountedException::s_nDestroyed = 0;
    {
        AFX_EXCEPTION_LINK outer;
        EXPECT_EQ(*ppContext, &outer);
        EXPECT_EQ(outer.m_pLinkPrev, nullptr);
        EXPECT_EQ(outer.m_pException, nullptr);
        {
            AFX_EXCEPTION_LINK inner;
            EXPECT_EQ(*ppContext, &inner);
            EXPECT_EQ(inner.m_pLinkPrev, &outer);
            inner.m_pException = new CCountedException;
            // Acts on the innermost frame: deletes its exception, clears the pointer and makes the
            // previous frame the head.
            AfxTryCleanup();
            EXPECT_EQ(CCountedException::s_nDestroyed, 1);
            EXPECT_EQ(inner.m_pException, nullptr);
            EXPECT_EQ(*ppContext, &outer);
        } // already closed: its destructor leaves the outer frame alone
        EXPECT_EQ(*ppContext, &outer);
        auto* kept = new CCountedException(0); // its owner keeps it
        outer.m_pException = kept;
        AfxTryCleanup();
        // Still 1: the flag of 0 kept the second exception alive, although its frame was closed.
        EXPECT_EQ(CCountedException::s_nDestroyed, 1);
        EXPECT_EQ(*ppContext, nullptr);
        delete kept;
    }
    AfxTryCleanup(); // no frame: nothing happens
    EXPECT_EQ(*ppContext, nullptr);
}

TEST(CExceptionTest, FrameLeftByAnExceptionClosesItself) {
    CCountedException::s_nDestroyed = 0;
    try {
        AFX_EXCEPTION_LINK link;
        link.m_pException = new CCountedException;
        // Unwinding destroys link, whose destructor must do what AfxTryCleanup was not called to
        // do: unlink the frame and release its exception.
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(*AfxGetExceptionContext(), nullptr);
    EXPECT_EQ(CCountedException::s_nDestroyed, 1);
}

TEST(CExceptionTest, EachThreadHasItsOwnTryFrames) {
    // An open frame on the main thread. If the chain were shared, the workers would find it
    // instead of an empty one.
    AFX_EXCEPTION_LINK mainLink;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 2000; ++i) {
                // Holds on later passes as well, because outer closes itself at the end of each
                // pass.
                if (*AfxGetExceptionContext() != nullptr)
                    ++failures;
                AFX_EXCEPTION_LINK outer;
                AFX_EXCEPTION_LINK inner;
                if (inner.m_pLinkPrev != &outer || outer.m_pLinkPrev != nullptr)
                    ++failures;
                inner.m_pException = new CUserException;
                AfxTryCleanup();
                if (*AfxGetExceptionContext() != &outer)
                    ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Read after the joins, when no worker can still add to it.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(*AfxGetExceptionContext(), &mainLink);
    EXPECT_NE(AfxGetThreadState(), nullptr);
}

// ---- Creation inside a try frame

class CFailingCreation : public CObject {
    DECLARE_DYNCREATE(CFailingCreation)
public:
    // Mode 1 throws a framework exception by pointer, mode 2 a standard one by value, and other
    // modes let the construction succeed.
    CFailingCreation() {
        if (s_nMode == 1)
            throw new CCountedException;
        if (s_nMode == 2)
            throw std::runtime_error("not a framework exception");
    }
    static int s_nMode;
};
int CFailingCreation::s_nMode = 0;
IMPLEMENT_DYNCREATE(CFailingCreation, CObject)

TEST(CExceptionTest, CreateObjectReleasesFrameworkExceptionsAndPassesOthers) {
    CRuntimeClass* pClass = RUNTIME_CLASS(CFailingCreation);

    CFailingCreation::s_nMode = 0;
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(pObject, nullptr);
    delete pObject;

    CCountedException::s_nDestroyed = 0;
    CFailingCreation::s_nMode = 1;
    // The exception thrown in the constructor ends inside CreateObject: it is deleted there, and
    // the caller sees just a null result.
    EXPECT_EQ(pClass->CreateObject(), nullptr);
    EXPECT_EQ(CCountedException::s_nDestroyed, 1);
    EXPECT_EQ(*AfxGetExceptionContext(), nullptr);

    CFailingCreation::s_nMode = 2;
    EXPECT_THROW(pClass->CreateObject(), std::runtime_error);
    // The foreign exception passed through, but the frame opened for the creation was still closed
    // on the way out.
    EXPECT_EQ(*AfxGetExceptionContext(), nullptr);
    CFailingCreation::s_nMode = 0;
}

} // namespace
} // namespace nv
