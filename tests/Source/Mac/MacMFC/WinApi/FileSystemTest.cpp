/*
 * Tests the Windows-style file calls on real files in a temporary folder, with Qt's own file
 * information as the reference. Most calls answer 1 or 0, while attributes and size use 0xFFFFFFFF
 * for failure. File times are held as QDateTime, and the last test covers their split into fields
 * and the change between UTC and local time without touching the disk.
 */
#include "Source/Mac/MacMFC/WinApi/FileSystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace nv {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's files, and
// QTemporaryDir removes the folder at the end.
class FileSystemTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const char* name) const { return m_dir.filePath(name).toStdString(); }
    // The QFile destructor closes the file, so the text is written out before the caller goes on.
    // A failed ASSERT leaves only this helper, not the test that called it.
    void Write(const char* name, const char* text) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir m_dir;
};

TEST_F(FileSystemTest, CreateAndDeleteFilesAndFolders) {
    EXPECT_EQ(CreateDirectoryA(nullptr, nullptr), 0);
    EXPECT_EQ(CreateDirectoryA(Path("new").c_str(), nullptr), 1);
    EXPECT_TRUE(QFileInfo(m_dir.filePath("new")).isDir());
    EXPECT_EQ(CreateDirectoryA(Path("new").c_str(), nullptr), 0) << "exists already";
    EXPECT_EQ(CreateDirectoryA(Path("no/such/parent").c_str(), nullptr), 0) << "one level only";
    EXPECT_EQ(CreateDirectoryW(QString(m_dir.filePath("wide-ü")).toStdWString().c_str(), nullptr), 1);
    EXPECT_TRUE(QFileInfo(m_dir.filePath("wide-ü")).isDir());

    Write("file", "x");
    // Puts a file into the folder, so that deleting "new" has to fail until "inner" is gone.
    Write("new/inner", "x");
    EXPECT_EQ(DeleteFileA(nullptr), 0);
    EXPECT_EQ(DeleteFileA(Path("file").c_str()), 1);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("file")));
    EXPECT_EQ(DeleteFileA(Path("new").c_str()), 0) << "a folder with something in it stays";
    EXPECT_EQ(DeleteFileA(Path("new/inner").c_str()), 1);
    EXPECT_EQ(DeleteFileA(Path("new").c_str()), 1) << "an empty folder goes";
    EXPECT_EQ(DeleteFileA(Path("missing").c_str()), 0);
    // The wide version removes an empty folder too, and finds the non-ASCII name.
    EXPECT_EQ(DeleteFileW(QString(m_dir.filePath("wide-ü")).toStdWString().c_str()), 1);
    EXPECT_EQ(DeleteFileW(nullptr), 0);
}

TEST_F(FileSystemTest, Attributes) {
    Write("writable", "x");
    Write("readonly", "x");
    Write("unreadable", "x");
    ASSERT_TRUE(QFile::setPermissions(m_dir.filePath("readonly"), QFileDevice::ReadOwner));
    ASSERT_TRUE(QFile::setPermissions(m_dir.filePath("unreadable"), QFileDevice::WriteOwner));
    EXPECT_EQ(GetFileAttributesA(Path("missing").c_str()), 0xFFFFFFFFu);
    EXPECT_EQ(GetFileAttributesA(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(GetFileAttributesA(Path("writable").c_str()), 0u);
    // A file that exists but cannot be read gives the same answer as a missing one.
    EXPECT_EQ(GetFileAttributesA(Path("unreadable").c_str()), 0xFFFFFFFFu);
    if (geteuid() != 0) { // the superuser may write anything
        EXPECT_EQ(GetFileAttributesA(Path("readonly").c_str()), 1u);
    }
}

TEST_F(FileSystemTest, SizeOfAnOpenStreamKeepsItsPosition) {
    Write("five", "12345");
    FILE* file = std::fopen(Path("five").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Starts in the middle, at 2 of 5 bytes, so both a size counted from the current position and
    // a position left at the end would be noticed.
    std::fseek(file, 2, SEEK_SET);
    // A value other than 0 shows that the call really writes the high part.
    unsigned high = 77;
    EXPECT_EQ(GetFileSize(file, &high), 5u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(std::ftell(file), 2);
    EXPECT_EQ(GetFileSize(file, nullptr), 5u);
    std::fclose(file);
    EXPECT_EQ(GetFileSize(nullptr, &high), 0xFFFFFFFFu);
}

TEST_F(FileSystemTest, FileTimes) {
    Write("file", "x");
    const QFileInfo info(m_dir.filePath("file"));
    QDateTime creation, access, write;
    EXPECT_EQ(GetFileTime(Path("file").c_str(), &creation, &access, &write), 1);
    // The creation time is the time of the last metadata change, not the birth of the file, so it
    // can move when, for example, permissions change.
    EXPECT_EQ(creation, info.metadataChangeTime());
    EXPECT_EQ(access, info.lastRead());
    EXPECT_EQ(write, info.lastModified());
    EXPECT_EQ(write.timeSpec(), Qt::UTC);
    EXPECT_EQ(GetFileTime(Path("file").c_str(), nullptr, nullptr, &write), 1) << "only what is asked for";

    // A missing file still answers 1. Callers have to test the returned times with isValid, as the
    // answer does not tell the cases apart.
    EXPECT_EQ(GetFileTime(Path("missing").c_str(), &creation, &access, &write), 1);
    EXPECT_FALSE(write.isValid());
    EXPECT_FALSE(creation.isValid());

    EXPECT_EQ(SetFileTime(Path("file").c_str(), &creation, &access, &write), 0);
    EXPECT_EQ(ReplaceFileA("a", "b", nullptr, 0, nullptr, nullptr), 0);
    char buffer[16];
    EXPECT_EQ(GetFullPathNameA("a", sizeof(buffer), buffer, nullptr), 0u);
}

TEST(FileTimeConversion, SplitsAsHeldAndConvertsZones) {
    // A leap day with a different value in each field, so that swapped fields would show up.
    const QDateTime utc(QDate(2024, 2, 29), QTime(13, 14, 15, 678), Qt::UTC);
    _SYSTEMTIME st{};
    EXPECT_EQ(FileTimeToSystemTime(&utc, &st), 1);
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDay, 29);
    EXPECT_EQ(st.wDayOfWeek, 4); // Thursday, counting from Sunday = 0
    EXPECT_EQ(st.wHour, 13);
    EXPECT_EQ(st.wMinute, 14);
    EXPECT_EQ(st.wSecond, 15);
    EXPECT_EQ(st.wMilliseconds, 678);
    const QDateTime sunday(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(FileTimeToSystemTime(&sunday, &st), 1);
    // Qt numbers the days from Monday = 1 to Sunday = 7, so Sunday is the one day whose number has
    // to change, from 7 to 0.
    EXPECT_EQ(st.wDayOfWeek, 0);

    // The fields are those of the value as held, whatever its zone.
    const QDateTime offset(QDate(2024, 2, 29), QTime(23, 30), Qt::OffsetFromUTC, 3600);
    EXPECT_EQ(FileTimeToSystemTime(&offset, &st), 1);
    // 23:30 at one hour ahead of UTC is 22:30 UTC, so an hour of 22 would mean that the value was
    // converted first.
    EXPECT_EQ(st.wHour, 23);

    EXPECT_EQ(FileTimeToSystemTime(nullptr, &st), 0);
    EXPECT_EQ(FileTimeToSystemTime(&utc, nullptr), 0);
    // A default-constructed QDateTime is invalid and is refused like a null pointer.
    const QDateTime invalid;
    EXPECT_EQ(FileTimeToSystemTime(&invalid, &st), 0);

    QDateTime local, back;
    EXPECT_EQ(FileTimeToLocalFileTime(&utc, &local), 1);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    // QDateTime compares moments, not fields, so this holds in whatever zone the test runs; the
    // timeSpec check above covers the change of zone.
    EXPECT_EQ(local, utc);
    EXPECT_EQ(LocalFileTimeToFileTime(&local, &back), 1);
    EXPECT_EQ(back.timeSpec(), Qt::UTC);
    EXPECT_EQ(back, utc);
    EXPECT_EQ(FileTimeToLocalFileTime(nullptr, &local), 0);
    EXPECT_EQ(LocalFileTimeToFileTime(&local, nullptr), 0);
}

} // namespace
} // namespace nv
