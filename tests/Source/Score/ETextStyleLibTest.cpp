// The user's text-style library file: its header and 356-byte records, partial and foreign files, and when the
// library writes its file back.
#include "Source/Score/ETextStyleLib.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace nvtest {
namespace {

using nv::CETextStyleLib;

// Points the user's data folders at a fresh folder for the test's lifetime.
class ETextStyleLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_old = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
        m_path = static_cast<QString>(CETextStyleLib::GetLibraryPath());
        ASSERT_TRUE(m_path.startsWith(m_dir.path())) << m_path.toStdString();
        ASSERT_TRUE(m_path.endsWith("Notavrix.tsl"));
        QDir().mkpath(QFileInfo(m_path).absolutePath());
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_old); }

    void Write(const QByteArray& bytes) {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray Read() {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QByteArray Header() { return QByteArray("STSL\0\0\0\1", 8); }
    static QByteArray Record(const char* name) {
        QByteArray record(CETextStyleLib::kRecordSize, '\0');
        std::strncpy(record.data(), name, 63);
        record[64] = static_cast<char>(0xF0); // height -16, little-endian
        record[65] = record[66] = record[67] = static_cast<char>(0xFF);
        return record;
    }

    QTemporaryDir m_dir;
    QByteArray m_old;
    QString m_path;
};

TEST_F(ETextStyleLibTest, RecordsAreReadUntilTheEndAndAPartialOneIsDropped) {
    Write(Header() + Record("One") + Record("Two") + QByteArray(100, 'x'));
    {
        CETextStyleLib lib;
        EXPECT_EQ(lib.GetSize(), 2);
        EXPECT_EQ(lib.GetAt(1).lfHeight, -16);
        EXPECT_EQ(lib.FindName("Two"), 1);
        EXPECT_EQ(lib.FindName("Three"), -1);
        EXPECT_FALSE(lib.MaySave());
        EXPECT_FALSE(lib.Load());
        // A change to a library read from a damaged file is not written over it.
        lib.SetSize(0);
    }
    EXPECT_EQ(Read().size(), 8 + 2 * 356 + 100);

    Write(Header() + Record("One") + Record("Two"));
    CETextStyleLib whole;
    EXPECT_EQ(whole.GetSize(), 2);
    EXPECT_TRUE(whole.MaySave());
}

TEST_F(ETextStyleLibTest, AForeignFileIsNeitherReadNorReplaced) {
    for (const QByteArray& bytes :
         {QByteArray("STSX\0\0\0\1", 8) + Record("A"), QByteArray("STSL\0\0\0\2", 8), QByteArray("STS")}) {
        Write(bytes);
        {
            CETextStyleLib lib;
            EXPECT_EQ(lib.GetSize(), 0);
            lib.AddRecogStyle(12, false);
        }
        EXPECT_EQ(Read(), bytes);
    }
}

TEST_F(ETextStyleLibTest, OnlyAChangedLibraryIsWrittenBack) {
    ASSERT_FALSE(QFile::exists(m_path));
    { CETextStyleLib untouched; }
    // Nothing changed, so nothing is written: no file appears.
    EXPECT_FALSE(QFile::exists(m_path));
    {
        CETextStyleLib lib;
        EXPECT_TRUE(lib.MaySave());
        lib.SetSize(1);
        std::strcpy(lib.ElementAt(0).name, "Mine");
    }
    const QByteArray written = Read();
    ASSERT_EQ(written.size(), 8 + 356);
    EXPECT_EQ(written.left(8), Header());
    EXPECT_EQ(written.mid(8, 5), QByteArray("Mine\0", 5));

    CETextStyleLib reread;
    EXPECT_EQ(reread.FindName("Mine"), 0);
    EXPECT_FALSE(reread.IsModified());
    reread.SetSize(0);
    EXPECT_TRUE(reread.Save());
    EXPECT_EQ(Read(), Header());
}

TEST_F(ETextStyleLibTest, TheOldLocationIsTheProgramsFolderNeverTheWorkingFolder) {
    const QString old = static_cast<QString>(CETextStyleLib::GetLibraryPathOld());
    // A relative path would be resolved against whatever folder the program was started in.
    EXPECT_TRUE(old.isEmpty() || QDir::isAbsolutePath(old)) << old.toStdString();
}

} // namespace
} // namespace nvtest
