// A file written through CMirrorFile replaces the old one only when it is closed complete: a save that fails, is
// aborted or is killed part-way leaves the old bytes, and the temporary file never stays behind a save that ended.
#include "Source/Mac/MacMFC/CMirrorFile.h"
#include "Source/Mac/MacMFC/CException.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/SafeSave.h"

#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nv {
namespace {

using nvtest::FilesIn;
using nvtest::Pattern;
using nvtest::ReadAll;
using nvtest::WriteAll;

// The create flag is what asks for a save here: opens with this mode expect a mirror beside the
// target, while a plain modeRead open gets the named file itself.
constexpr unsigned kOpenForSave = CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive;

// Writes the bytes in small pieces, as an archive does, then closes. Returns the cause of the exception that
// stopped the save, -1 when it went through; a stopped save is aborted, as a document releases its file.
int SaveInPieces(CMirrorFile& file, const QByteArray& content) {
    try {
        for (qsizetype at = 0; at < content.size(); at += 1000)
            file.Write(content.constData() + at, static_cast<unsigned>(std::min<qsizetype>(1000, content.size() - at)));
        // Close stays inside the try because the target is replaced only at that point, so a
        // failure there must be reported like a failed write.
        file.Close();
        return -1;
    } catch (CException* e) {
        // The cause is read before Delete, which may free the exception. An exception that is no
        // CFileException gives 0, which still differs from the -1 of a save that went through.
        const int nCause = e->IsKindOf(RUNTIME_CLASS(CFileException)) ? static_cast<CFileException*>(e)->m_cause : 0;
        e->Delete();
        file.Abort();
        return nCause;
    }
}

using nvtest::CFileSizeLimit;

// Gives each test a fresh folder of its own, so listing that folder shows exactly which files a
// save left behind. QTemporaryDir removes the folder when the fixture is destroyed.
class CMirrorFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_target = m_dir.filePath("Etude.enf");
        m_targetUtf8 = m_target.toUtf8();
    }
    QTemporaryDir m_dir;
    QString m_target;
    // Kept as a member because the tests pass its constData() to Open; the bytes must outlive
    // those calls.
    QByteArray m_targetUtf8;
};

TEST_F(CMirrorFileTest, WritesBesideTheTargetAndReplacesItOnlyWhenClosed) {
    for (const bool bExists : {true, false}) {
        SCOPED_TRACE(bExists ? "old file" : "new file");
        QFile::remove(m_target);
        if (bExists)
            WriteAll(m_target, Pattern(20000, 'o'));
        // Read through the same helper as the check after Flush, so the comparison also works in
        // the second round, where there is no old file.
        const QByteArray before = ReadAll(m_target);

        CMirrorFile file;
        CFileException error;
        ASSERT_TRUE(file.Open(m_targetUtf8.constData(), kOpenForSave, &error));
        EXPECT_EQ(QString(file.GetFilePath()), m_target);
        const QString mirror = QString(file.GetMirrorName());
        // The mirror must be a sibling of the target: a rename can replace a file in one step only
        // within one file system.
        EXPECT_EQ(QFileInfo(mirror).absolutePath(), m_dir.path());
        const QByteArray content = Pattern(5000, 'n');
        file.Write(content.constData(), static_cast<unsigned>(content.size()));
        // Without the flush, buffered bytes might not yet be visible to ReadAll, which opens the
        // mirror by its path.
        file.Flush();
        EXPECT_EQ(ReadAll(m_target), before);
        EXPECT_EQ(ReadAll(mirror), content);

        file.Close();
        EXPECT_EQ(ReadAll(m_target), content);
        EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Etude.enf"});
        // An empty mirror name is how a caller sees that no temporary file is pending any more.
        EXPECT_TRUE(file.GetMirrorName().IsEmpty());
    }
}

TEST_F(CMirrorFileTest, AFailedOrAbortedSaveLeavesTheOldFileWholeAndNoTemporary) {
    // Written before the size limit is set, since 100000 bytes would exceed it.
    const QByteArray old = Pattern(100000, 'a');
    WriteAll(m_target, old);
    {
        // The disk fills up part-way through: the save reports it, and nothing is written in place.
        CFileSizeLimit limit(60000);
        // Declared after the limit and so destroyed before it: the clean-up of the failed save
        // also runs while the limit holds.
        CMirrorFile file;
        ASSERT_TRUE(file.Open(m_targetUtf8.constData(), kOpenForSave));
        // The 80 pieces of 1000 bytes pass the limit of 60000 after the 60th, so the error must
        // surface in a later write or in Close. The check accepts any cause, as only the failure
        // matters.
        EXPECT_NE(SaveInPieces(file, Pattern(80000, 'z')), -1);
    }
    EXPECT_EQ(ReadAll(m_target), old);
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Etude.enf"});

    // This object lives to the end of the test, so the folder check below shows that Abort itself
    // removes the temporary file and does not leave that to the destructor.
    CMirrorFile aborted;
    ASSERT_TRUE(aborted.Open(m_targetUtf8.constData(), kOpenForSave));
    aborted.Write("x", 1);
    aborted.Abort();
    EXPECT_EQ(ReadAll(m_target), old);
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Etude.enf"});

    // A file dropped without closing counts as aborted.
    {
        // The block ends with neither Close nor Abort called, which leaves the clean-up to the
        // destructor.
        auto pFile = std::make_unique<CMirrorFile>();
        ASSERT_TRUE(pFile->Open(m_targetUtf8.constData(), kOpenForSave));
        pFile->Write("y", 1);
    }
    EXPECT_EQ(ReadAll(m_target), old);
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Etude.enf"});
}

TEST_F(CMirrorFileTest, ASaveKilledHalfWayLeavesTheOldFileAndTheNextSaveClearsItsTemporary) {
    const QByteArray old = Pattern(50000, 'k');
    WriteAll(m_target, old);
    // The save runs in a child process because SIGKILL cannot be caught: no destructor or handler
    // gets to tidy up, as in a real crash.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        CMirrorFile file;
        // The child leaves through _exit, never by returning. A return would run the fixture's
        // destructors in the child and delete the folder the parent still examines.
        if (!file.Open(m_targetUtf8.constData(), kOpenForSave))
            _exit(2);
        const QByteArray half = Pattern(30000, 'h');
        file.Write(half.constData(), static_cast<unsigned>(half.size()));
        // Puts the 30000 bytes into the temporary file before the kill, so that a real
        // half-written file is left over.
        file.Flush();
        raise(SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Tells the kill apart from the exits with 2 (open failed) and 3 (raise returned), in which
    // case the checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadAll(m_target), old);
    EXPECT_EQ(FilesIn(m_dir.path()).size(), 2); // the killed save's temporary file stays until the next save

    CMirrorFile file;
    ASSERT_TRUE(file.Open(m_targetUtf8.constData(), kOpenForSave));
    // The leftover must neither block the new save nor survive it: afterwards the folder lists the
    // target alone.
    EXPECT_EQ(SaveInPieces(file, Pattern(7000, 'w')), -1);
    EXPECT_EQ(ReadAll(m_target), Pattern(7000, 'w'));
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Etude.enf"});
}

TEST_F(CMirrorFileTest, WithoutATemporaryFileTheOpenFailsAndTheTargetIsNotWrittenInPlace) {
    const QByteArray missing = m_dir.filePath("no such folder/Etude.enf").toUtf8();
    CMirrorFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(missing.constData(), kOpenForSave, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    // The error names the path the caller asked for, not that of the temporary file that could not
    // be created.
    EXPECT_STREQ(error.m_strFileName.GetString(), missing.constData());
}

TEST_F(CMirrorFileTest, InAReadOnlyFolderTheOpenFailsAndTheTargetIsNotWrittenInPlace) {
    CMirrorFile file;
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop root";
    const QByteArray old = Pattern(3000, 'r');
    WriteAll(m_target, old);
    // Read and execute let the folder be listed and entered, but no entry can be created in it.
    // The old file itself stays writable, so a fallback to writing in place would succeed and show
    // up as changed content.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    CFileException denied;
    EXPECT_FALSE(file.Open(m_targetUtf8.constData(), kOpenForSave, &denied));
    EXPECT_EQ(denied.m_cause, CFileException::accessDenied);
    // Write permission comes back before the remaining checks, because QTemporaryDir needs it to
    // delete the file. The checks since the change are EXPECTs, so a failure does not skip this
    // line.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadAll(m_target), old);
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Etude.enf"});
}

TEST_F(CMirrorFileTest, ReadingAndWritingIntoARunningSaveOpenTheNamedFileItself) {
    const QByteArray old = Pattern(2000, 'q');
    WriteAll(m_target, old);
    CMirrorFile reader;
    ASSERT_TRUE(reader.Open(m_targetUtf8.constData(), CFile::modeRead));
    EXPECT_TRUE(reader.GetMirrorName().IsEmpty());
    reader.Close();

    // A document saving through its own temporary file: no second temporary, the save commits what was written.
    CSafeSave save(m_target);
    ASSERT_TRUE(save.IsOpen());
    const QByteArray temporary = save.GetTemporaryPath().toUtf8();
    CMirrorFile file;
    ASSERT_TRUE(file.Open(temporary.constData(), kOpenForSave));
    EXPECT_TRUE(file.GetMirrorName().IsEmpty());
    EXPECT_EQ(SaveInPieces(file, Pattern(4000, 's')), -1);
    // The two files are the target and the temporary file of the CSafeSave; a third would mean
    // that CMirrorFile had made one of its own.
    EXPECT_EQ(FilesIn(m_dir.path()).size(), 2);
    // Commit comes after SaveInPieces has closed the file, so the 4000 bytes are already in the
    // temporary file that now replaces the target.
    ASSERT_TRUE(save.Commit());
    EXPECT_EQ(ReadAll(m_target), Pattern(4000, 's'));
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Etude.enf"});
}

TEST(CDocumentFile, DocumentsOpenTheirFilesThroughAMirrorFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray target = dir.filePath("Etude.enf").toUtf8();
    CDocument document;
    CFileException error;
    CFile* pFile = document.GetFile(target.constData(), kOpenForSave, &error);
    ASSERT_NE(pFile, nullptr);
    // GetFile returns a plain CFile pointer, so only the dynamic type shows that the document's
    // saves get the mirror behaviour.
    EXPECT_NE(dynamic_cast<CMirrorFile*>(pFile), nullptr);
    pFile->Write("ok", 2);
    // With false the release completes the save, and the bytes are in place right after it. The
    // pointer is not used again.
    document.ReleaseFile(pFile, false);
    EXPECT_EQ(ReadAll(dir.filePath("Etude.enf")), QByteArray("ok"));
    EXPECT_EQ(FilesIn(dir.path()), QStringList{"Etude.enf"});
}

} // namespace
} // namespace nv
