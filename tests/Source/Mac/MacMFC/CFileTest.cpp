/*
 * Tests CFile on real files in a temporary folder, on embedded resources, on a wrapped FILE and on
 * a device that is always full. Open reports failure through its result and an optional record,
 * while the path constructor, Write, Flush, Close, Seek, Rename and Remove throw a CFileException.
 * CatchFileException turns such a throw into an owning pointer, so the tests can look at the
 * cause, the system code and the name. File contents are compared after Close, when buffered
 * writes have reached the disk.
 */
#include "Source/Mac/MacMFC/CFile.h"

#include "Source/Mac/MacMFC/CException.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace nv {
namespace {

// A CFileException caught from the statement, or null when nothing (or something else) was thrown.
template <typename F> std::unique_ptr<CFileException, void (*)(CFileException*)> CatchFileException(F&& f) {
    // Captures nothing, so it converts to the plain function pointer that the result type needs.
    // It calls Delete() instead of delete, so the auto-delete flag is obeyed.
    auto release = [](CFileException* e) {
        if (e)
            e->Delete();
    };
    try {
        f();
    } catch (CFileException* e) {
        return {e, release};
    } catch (CException* e) {
        // Another framework exception is released here and reported as null. Exceptions that are
        // not a CException pass on to the test.
        e->Delete();
    }
    // A function pointer deleter has to be given even with a null pointer, since this kind of
    // unique_ptr has no default constructor.
    return {nullptr, release};
}

// GoogleTest builds a new fixture for each test, so each has its own folder, which QTemporaryDir
// removes at the end.
class CFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }

    std::string MakeFile(const char* name, const std::string& content) const {
        const std::string path = Path(name);
        // The stream is a temporary, destroyed at the end of this statement, so the content is
        // flushed before the path is handed out.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    QTemporaryDir m_dir;
};

// What each set of open flags allows, shown on a file holding "0123456789".
TEST_F(CFileTest, OpenModes) {
    // One row per combination of flags. A null contentAfterWrite means that the write must fail
    // and leave the ten digits unchanged.
    const struct {
        const char* name;
        unsigned flags;
        const char* lengthAfterOpen; // as text, "-" when the open must fail
        const char* contentAfterWrite;
    } kCases[] = {
        // "rb": reads, and a write does not get through.
        {"read", CFile::modeRead | CFile::typeBinary, "10", nullptr},
        // "w": truncates.
        {"write", CFile::modeWrite, "0", "XY"},
        // "r+": writes land where the file was sought to.
        {"read-write", CFile::modeReadWrite | CFile::typeBinary, "10", "01XY456789"},
        // "w+": truncates.
        {"create", CFile::modeCreate | CFile::modeWrite, "0", "XY"},
        // "a+b": keeps the content and appends whatever the position.
        {"create-keep", CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary, "10",
         "0123456789XY"},
        // Access mode 3 means nothing without the create bit.
        {"none", 3, "-", nullptr},
        {"create-none", CFile::modeCreate | 3, "0", "XY"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeFile(c.name, "0123456789");
        CFile file;
        // Starts with cause 99, so a generic cause found later must have been written by Open.
        CFileException error(99);
        const int opened = file.Open(path.c_str(), c.flags | CFile::shareDenyWrite, &error);
        if (std::strcmp(c.lengthAfterOpen, "-") == 0) {
            EXPECT_EQ(opened, 0);
            EXPECT_EQ(error.m_cause, CFileException::genericException);
            EXPECT_STREQ(error.m_strFileName, path.c_str());
            continue;
        }
        ASSERT_EQ(opened, 1);
        const unsigned long long length = file.GetLength();
        EXPECT_EQ(std::to_string(length), c.lengthAfterOpen);
        // Holds for the append mode too: opening does not move to the end.
        EXPECT_EQ(file.GetPosition(), 0u);
        if (length == 10) {
            char two[2];
            EXPECT_EQ(file.Read(two, 2), 2u);
            EXPECT_EQ(std::string(two, 2), "01");
        }
        // C streams need a seek between a read and a write on the same stream. Offset 2 also shows
        // the difference between the modes: \"r+\" gives \"01XY456789\", while \"a+b\" ignores it
        // and appends.
        file.Seek(length == 10 ? 2 : 0, CFile::begin);
        // The flush belongs in the guarded part, because a buffered write may fail only there.
        auto e = CatchFileException([&] {
            file.Write("XY", 2);
            file.Flush();
        });
        file.Close();
        if (c.contentAfterWrite) {
            EXPECT_EQ(e, nullptr);
            EXPECT_EQ(Content(path), c.contentAfterWrite);
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(Content(path), "0123456789");
        }
    }
}

TEST_F(CFileTest, WriteToReadOnlyStreamRaisesDiskFull) {
    const std::string path = MakeFile("ro", "abc");
    CFile file(path.c_str(), CFile::modeRead);
    auto e = CatchFileException([&] { file.Write("x", 1); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    // The failed write recorded no system code, so the cause alone describes the error.
    EXPECT_EQ(e->m_lOsError, -1);
    EXPECT_STREQ(e->m_strFileName, path.c_str());
}

TEST_F(CFileTest, ReadWriteCreateReadsBackWhatWasWritten) {
    const std::string path = Path("w+");
    CFile file;
    ASSERT_EQ(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary), 1);
    file.Write("hello", 5);
    // Writing nothing is allowed and must not raise.
    file.Write("", 0);
    // Seek returns the offset it was given, converted to unsigned, not the new position;
    // GetPosition tells that. Going back 5 from the end of \"hello\" leads to 0.
    EXPECT_EQ(file.Seek(-5, CFile::current), static_cast<unsigned long long>(-5LL));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 5u); // short read at the end, no exception
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(file.Read(buffer, 0), 0u);
    EXPECT_EQ(file.GetPosition(), 5u);
    file.Seek(1, CFile::begin);
    EXPECT_EQ(file.GetLength(), 5u);
    EXPECT_EQ(file.GetPosition(), 1u); // GetLength keeps the position
    EXPECT_EQ(file.Seek(-4, CFile::end), static_cast<unsigned long long>(-4LL));
    // Length 5 minus 4 gives position 1.
    EXPECT_EQ(file.GetPosition(), 1u);
    EXPECT_STREQ(file.GetFilePath(), path.c_str());
    EXPECT_TRUE(file.GetFileName().IsEmpty());
    EXPECT_TRUE(file.GetFileTitle().IsEmpty());
    file.Close();
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
    EXPECT_NO_THROW(file.Close()); // closing a closed file raises nothing
    // Reading a closed file just returns 0 bytes, while seeking in one raises invalidFile.
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    auto e = CatchFileException([&] { file.Seek(0, CFile::begin); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
}

TEST_F(CFileTest, OpenFailures) {
    const std::string missing = Path("missing.enf");
    CFile file;
    CFileException error;
    EXPECT_EQ(file.Open(missing.c_str(), CFile::modeRead, &error), 0);
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_lOsError, 2);
    EXPECT_STREQ(error.m_strFileName, missing.c_str());
    EXPECT_TRUE(file.GetFilePath().IsEmpty());
    EXPECT_EQ(file.Open(missing.c_str(), CFile::modeReadWrite), 0); // read-write never creates

    // Too long, or not representable as a full path: the record stays as it was.
    const std::string tooLong = Path("") + std::string(260, 'x');
    // Values that the failures below would not produce, so any write to the record shows.
    CFileException untouched(99, 98, "kept");
    // 260 characters is already too long, even for a plain name.
    EXPECT_EQ(file.Open(std::string(260, 'a').c_str(), CFile::modeCreate | CFile::modeWrite, &untouched), 0);
    EXPECT_EQ(file.Open(tooLong.c_str(), CFile::modeRead, &untouched), 0);
    EXPECT_EQ(file.Open("", CFile::modeRead, &untouched), 0);
    EXPECT_EQ(file.Open(nullptr, CFile::modeRead, &untouched), 0);
    EXPECT_EQ(untouched.m_cause, 99);
    EXPECT_EQ(untouched.m_lOsError, 98);
    EXPECT_STREQ(untouched.m_strFileName, "kept");

    // Opening a folder for writing is refused.
    EXPECT_EQ(file.Open(Path("").c_str(), CFile::modeWrite, &error), 0);
    EXPECT_NE(error.m_cause, CFileException::none);

    // Root is not held back by permission bits, so the locked file would open and the check would
    // fail.
    if (geteuid() != 0) {
        const std::string locked = MakeFile("locked", "x");
        chmod(locked.c_str(), 0);
        EXPECT_EQ(file.Open(locked.c_str(), CFile::modeRead, &error), 0);
        EXPECT_EQ(error.m_cause, CFileException::accessDenied);
        EXPECT_EQ(error.m_lOsError, 5);
    }
}

TEST_F(CFileTest, PathConstructorThrowsTheFailure) {
    const std::string missing = Path("none");
    // The constructor throws before the object exists, so no destructor runs and no later call
    // could report the failure.
    auto e = CatchFileException([&] { CFile file(missing.c_str(), CFile::modeRead); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_lOsError, 2);
    EXPECT_STREQ(e->m_strFileName, missing.c_str());

    // A resource that does not open leaves the prepared record as it was.
    e = CatchFileException([] { CFile file(":/nvtest/no-such-file", CFile::modeRead); });
    ASSERT_NE(e, nullptr);
    // Contrast with a missing disk file, which gives fileNotFound and code 2: here the caller
    // learns just that the open failed.
    EXPECT_EQ(e->m_cause, CFileException::none);
    EXPECT_EQ(e->m_lOsError, -1);
    EXPECT_TRUE(e->m_strFileName.IsEmpty());
}

TEST_F(CFileTest, EmbeddedResources) {
    // Paths beginning with \":/\" are found only after the resources are registered, so this must
    // come first.
    ASSERT_TRUE(nvtest::EnsureTestResources(nvtest::FixturesDir()));
    CFile file;
    ASSERT_EQ(file.Open(":/nvtest/ten.txt", CFile::modeRead | CFile::typeBinary), 1);
    EXPECT_STREQ(file.GetFilePath(), ":/nvtest/ten.txt");
    EXPECT_EQ(file.GetLength(), 10u);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    EXPECT_STREQ(buffer, "012");
    EXPECT_EQ(file.Seek(-4, CFile::end), static_cast<unsigned long long>(-4LL));
    // Ten bytes minus 4 gives position 6. The step of 1 that follows leads to 7 and leaves
    // \"789\", so the read of 16 returns 3.
    EXPECT_EQ(file.GetPosition(), 6u);
    file.Seek(1, CFile::current);
    EXPECT_EQ(file.Read(buffer, 16), 3u);
    EXPECT_EQ(std::string(buffer, 3), "789");
    file.Seek(2, CFile::begin);
    EXPECT_EQ(file.GetPosition(), 2u);

    CFileStatus status;
    EXPECT_EQ(file.GetStatus(status), 1);
    EXPECT_EQ(status.m_size, 10u);
    EXPECT_STREQ(status.m_szFullName, ":/nvtest/ten.txt");

    // The duplicate belongs to the caller. It shares the open stream but not the path.
    std::unique_ptr<CFile> dup(file.Duplicate());
    EXPECT_TRUE(dup->GetFilePath().IsEmpty());
    EXPECT_EQ(dup->Read(buffer, 1), 1u); // shares the position
    EXPECT_EQ(buffer[0], '2');

    CFile write;
    // Resources are read-only, so any access other than reading is refused at the open.
    EXPECT_EQ(write.Open(":/nvtest/ten.txt", CFile::modeWrite), 0);
    EXPECT_EQ(write.Open(":/nvtest/ten.txt", CFile::modeReadWrite), 0);
    EXPECT_EQ(write.Open(":/nvtest/ten.txt", 3), 0);

    EXPECT_NO_THROW(CFile(":/nvtest/ten.txt", CFile::modeRead));
}

TEST_F(CFileTest, ReverseReadAndWrite) {
    const std::string path = MakeFile("rev", std::string("\x01\x02\x03\x04", 4));
    CFile file(path.c_str(), CFile::modeReadWrite);
    // The filler 0xEE does not occur in the file, so a byte that was not written can be told
    // apart.
    unsigned char buffer[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(file.ReverseRead(buffer, 4), 4u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 3);
    EXPECT_EQ(buffer[2], 2);
    EXPECT_EQ(buffer[3], 1);

    // A short read reverses only the bytes that arrived; the rest of the buffer is left alone.
    file.Seek(2, CFile::begin);
    std::memset(buffer, 0xEE, sizeof(buffer));
    // From position 2 just the bytes 3 and 4 are left. They must be swapped within those two
    // places, not across the six requested.
    EXPECT_EQ(file.ReverseRead(buffer, 6), 2u);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 3);
    EXPECT_EQ(buffer[2], 0xEE);
    EXPECT_EQ(buffer[5], 0xEE);

    unsigned char data[3] = {'a', 'b', 'c'};
    // The short read above met the end of the file, which is what lets a C stream take a write
    // without a seek in between. The bytes land after the fourth one.
    file.ReverseWrite(data, 3);
    file.Close();
    EXPECT_EQ(Content(path), std::string("\x01\x02\x03\x04", 4) + "cba");
    EXPECT_EQ(data[0], 'a'); // the caller's bytes stay in order

    unsigned char target[3];
    // Source and target are separate buffers here, so a string literal can be the source.
    CFile::ReverseBuffer("xyz", target, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 3), "zyx");
}

TEST_F(CFileTest, StatusOfAnOpenFile) {
    const std::string path = MakeFile("status.bin", "0123456789");
    CFile file(path.c_str(), CFile::modeRead);
    CFileStatus status;
    ASSERT_EQ(file.GetStatus(status), 1);
    EXPECT_EQ(status.m_size, 10u);
    EXPECT_STREQ(status.m_szFullName, path.c_str());
    EXPECT_EQ(status.m_attribute, 0); // writable
    const long long now = CTime::GetCurrentTime().GetTime();
    EXPECT_GT(status.m_mtime.GetTime(), 0);
    // One second of tolerance for a time stamp and a clock that may round differently.
    EXPECT_LE(status.m_mtime.GetTime(), now + 1);
    EXPECT_GT(status.m_ctime.GetTime(), 0);
    EXPECT_GT(status.m_atime.GetTime(), 0);

    CFile closed;
    // Fills the record with junk, so the zeros and the empty name checked below must come from
    // GetStatus.
    std::memset(static_cast<void*>(&status), 0x5A, sizeof(status));
    // A closed file still counts as success; the cleared record is the sign that there is nothing
    // to describe.
    EXPECT_EQ(closed.GetStatus(status), 1);
    EXPECT_STREQ(status.m_szFullName, "");
    EXPECT_EQ(status.m_size, 0u);
    EXPECT_EQ(status.m_mtime.GetTime(), 0);
}

TEST_F(CFileTest, StatusByPathIsAnExistenceTest) {
    const std::string path = MakeFile("exists.enf", "12345");
    CFileStatus status;
    // A marker time that the call has to leave alone, unlike the status of an open file, which
    // fills in the times.
    status.m_mtime = CTime(42);
    ASSERT_EQ(CFile::GetStatus(path.c_str(), status), 1);
    EXPECT_STREQ(status.m_szFullName, path.c_str());
    EXPECT_EQ(status.m_size, 5u);
    EXPECT_EQ(status.m_attribute & 0x10, 0);
    EXPECT_EQ(status.m_mtime.GetTime(), 42); // the times are the caller's

    EXPECT_EQ(CFile::GetStatus(Path("nothing").c_str(), status), 0);
    // The name is filled in even when the file is not found, so the result has to be checked and
    // not the record.
    EXPECT_STREQ(status.m_szFullName, Path("nothing").c_str());
    EXPECT_EQ(CFile::GetStatus("exists.enf", status), 0); // no folder, never found
    EXPECT_EQ(CFile::GetStatus(nullptr, status), 0);
    // The slash and 259 letters make 260 characters, the same limit as in Open.
    EXPECT_EQ(CFile::GetStatus(("/" + std::string(259, 'a')).c_str(), status), 0);
}

TEST_F(CFileTest, RenameAndRemove) {
    const std::string from = MakeFile("from", "data");
    const std::string to = Path("to");
    CFile::Rename(from.c_str(), to.c_str());
    EXPECT_EQ(Content(to), "data");
    CFile::Remove(to.c_str());
    CFileStatus status;
    EXPECT_EQ(CFile::GetStatus(to.c_str(), status), 0);

    // The file was removed above, so the second attempt has to fail.
    auto e = CatchFileException([&] { CFile::Remove(to.c_str()); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e->m_lOsError, 2);
    EXPECT_STREQ(e->m_strFileName, to.c_str());
    char message[64];
    EXPECT_EQ(e->GetErrorMessage(message, sizeof(message)), 1);
    EXPECT_STREQ(message, "File was not found");

    e = CatchFileException([&] { CFile::Rename(from.c_str(), to.c_str()); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    // The name recorded is the source, which is the one that is missing since the first rename.
    EXPECT_STREQ(e->m_strFileName, from.c_str());

    // A failure the error table has no code for (a folder that is not empty) still raises.
    const std::string folder = Path("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    MakeFile("folder/inside", "x");
    e = CatchFileException([&] { CFile::Remove(folder.c_str()); });
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_cause, CFileException::genericException);
    EXPECT_STREQ(e->m_strFileName, folder.c_str());
}

TEST_F(CFileTest, DuplicatesCloseTheSharedStreamOnce) {
    const std::string path = MakeFile("dup", "abcdef");
    // Held by pointer, so the test can destroy the original while the duplicate lives on.
    auto original = std::make_unique<CFile>(path.c_str(), CFile::modeRead);
    std::unique_ptr<CFile> dup(original->Duplicate());
    char c = 0;
    EXPECT_EQ(dup->Read(&c, 1), 1u);
    EXPECT_EQ(c, 'a');
    // Gets 'b' and not 'a', since the duplicate's read moved the position for both.
    EXPECT_EQ(original->Read(&c, 1), 1u);
    EXPECT_EQ(c, 'b');
    original.reset(); // closes the stream for both
    // The duplicate must notice that the stream is gone; reading through a stale FILE would be
    // undefined.
    EXPECT_EQ(dup->Read(&c, 1), 0u);
    dup.reset(); // and nothing is closed twice
}

TEST_F(CFileTest, WrappedStreamStaysTheCallers) {
    const std::string path = MakeFile("wrapped", "xyz");
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    {
        // Built from a FILE, the object does not own the stream, so the end of this block must not
        // close it.
        CFile file(fp);
        char c = 0;
        EXPECT_EQ(file.Read(&c, 1), 1u);
        EXPECT_EQ(c, 'x');
    }
    // Getting 'y' also shows that the read through CFile moved the caller's own position.
    EXPECT_EQ(std::fgetc(fp), 'y'); // still open
    std::fclose(fp);
}

TEST_F(CFileTest, FailuresOnAFullDiskAreRaisedOrLogged) {
    // On Linux a write to this device fails with ENOSPC, which stands in for a full disk; other
    // systems may not have it.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    {
        CFile file("/dev/full", CFile::modeWrite);
        file.Write("x", 1); // buffered: the failure shows at the flush
        auto e = CatchFileException([&] { file.Flush(); });
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        // The errno for a full disk, 28, arrives here as system code 39, which OsErrorToException
        // maps to diskFull.
        EXPECT_EQ(e->m_lOsError, 39);
        EXPECT_STREQ(e->m_strFileName, "/dev/full");
    }
    {
        CFile file("/dev/full", CFile::modeWrite);
        file.Write("x", 1);
        // An explicit Close has to flush the pending byte, so it raises the error that Flush
        // raised in the block before.
        auto e = CatchFileException([&] { file.Close(); });
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_TRUE(e->m_strFileName.IsEmpty()); // the name is gone with the stream
    }
    // The destructor's close fails too; it must log that, not end the process.
    testing::internal::CaptureStderr();
    {
        CFile file("/dev/full", CFile::modeWrite);
        // Leaves a byte in the buffer, so that the destructor's close is the call that fails. An
        // exception leaving a destructor would end the process.
        file.Write("x", 1);
    }
    // Taken after the block has ended, so the output of the destructor is part of it.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("/dev/full"), std::string::npos) << log;
}

} // namespace
} // namespace nv
