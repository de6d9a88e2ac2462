/*
 * Checks the encoding of the store file, first by itself and then through CMacPreferences on a
 * sandboxed file. A map with the supported kinds goes through Encode and Decode, and its bytes are
 * then cut, altered and extended to show that damaged input is refused as a whole and leaves an
 * empty map. The later tests damage or replace the file on disk and see the store read it as
 * empty, write over it, and parse it again only after a change, which GetParseCount() makes
 * visible.
 */
#include "Source/Mac/MacOthers/System/SettingsFileFormat.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"

#include "tests/support/SettingsSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <limits>

namespace settings_file_format_test {

using nv::CMacPreferences;
using nv::CSettingsFileFormat;
using nv::CString;

namespace {

// Several values sit at the edge of their kind: the smallest qlonglong, the largest uint, and
// 2^63, which no signed 64-bit integer can hold. -0.125 is exact in binary, so comparing it for
// equality is sound.
QSettings::SettingsMap EveryKind() {
    QSettings::SettingsMap map;
    map.insert("Settings/92", QVariant(int(-7)));
    map.insert("Settings/93", QVariant(uint(0xFFFFFFFFu)));
    map.insert("Settings/94", QVariant(qlonglong(std::numeric_limits<qlonglong>::min())));
    map.insert("Settings/95", QVariant(qulonglong(1) << 63));
    map.insert("Settings/96", QVariant(true));
    map.insert("Settings/97", QVariant(-0.125));
    map.insert("Settings/98", QVariant(QString::fromUtf8("Straße ♩")));
    // The length is given because the first byte is zero; taken as a C string, the literal would
    // be empty.
    map.insert("Settings/99", QVariant(QByteArray("\0\1\2", 3)));
    // The empty text and the empty byte block below have the same content, so it is their kind
    // that must survive the round trip.
    map.insert("Settings/9a", QVariant(QString()));
    map.insert("Settings/9b", QVariant(QByteArray()));
    map.insert("Recent File List/File1", QVariant(QString("/tmp/a.enf")));
    return map;
}

CMacPreferences AppStore() {
    return CMacPreferences("Velmora", "Notavia Reader", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
}

// Replaces the store file the way another process would: a new file renamed over the old one.
void WriteFileAsOtherProcess(const QString& path, const QSettings::SettingsMap& map) {
    QByteArray bytes;
    ASSERT_TRUE(CSettingsFileFormat::Encode(map, bytes));
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

TEST(SettingsFileFormat, EveryKindReadsBackAsWhatWasStored) {
    const QSettings::SettingsMap map = EveryKind();
    QByteArray bytes;
    ASSERT_TRUE(CSettingsFileFormat::Encode(map, bytes));
    QSettings::SettingsMap back;
    ASSERT_TRUE(CSettingsFileFormat::Decode(bytes, back));
    ASSERT_EQ(back.size(), map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Checked apart from the value, since QVariant treats an int and a qlonglong of the same
        // number as equal.
        EXPECT_EQ(back.value(it.key()).typeId(), it.value().typeId());
        EXPECT_EQ(back.value(it.key()), it.value());
    }
}

TEST(SettingsFileFormat, ValueKindsItDoesNotKeepAreRefused) {
    QSettings::SettingsMap map;
    map.insert("a", QVariant(QStringList{"x"}));
    QByteArray bytes;
    EXPECT_FALSE(CSettingsFileFormat::Encode(map, bytes));
}

TEST(SettingsFileFormat, EveryTruncationAndEveryDamagedByteReadsAsEmpty) {
    QByteArray bytes;
    ASSERT_TRUE(CSettingsFileFormat::Encode(EveryKind(), bytes));
    QSettings::SettingsMap map;
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        // Put in before each call, so that an empty map afterwards proves that Decode cleared it
        // and did not just leave it alone.
        map.insert("left over", 1);
        EXPECT_FALSE(CSettingsFileFormat::Decode(bytes.left(n), map)) << "cut at " << n;
        EXPECT_TRUE(map.isEmpty());
    }
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        QByteArray damaged = bytes;
        // Flipping one bit changes the byte whatever its value: 0x4E becomes 0x0E, and 0x0E
        // becomes 0x4E.
        damaged[i] = static_cast<char>(damaged[i] ^ 0x40);
        EXPECT_FALSE(CSettingsFileFormat::Decode(damaged, map)) << "byte " << i;
    }
    // One extra byte after intact content is refused too: the data must end exactly where the
    // format says.
    EXPECT_FALSE(CSettingsFileFormat::Decode(bytes + QByteArray(1, '\0'), map));
}

TEST(SettingsFileFormat, AHugeCountInAShortFileIsRefusedWithoutReadingOn) {
    // A count of 2^32 - 1 entries in a file of a few bytes: refused before any entry is read.
    QByteArray bytes("NVST\1\0\0\0\xff\xff\xff\xff", 12);
    QByteArray withCrc;
    ASSERT_TRUE(CSettingsFileFormat::Encode({}, withCrc));
    QSettings::SettingsMap map;
    EXPECT_FALSE(CSettingsFileFormat::Decode(bytes + withCrc.right(4), map));
}

TEST(SettingsFileFormat, ADamagedStoreFileReadsAsEmptyAndTheNextWriteReplacesIt) {
    nvtest::CSettingsSandbox sandbox;
    ASSERT_EQ(AppStore().SetInt("Settings", "92", 5), 1);
    const QString path = sandbox.ApplicationStoreFile();
    {
        QFile file(path);
        // Opened for reading as well, because WriteOnly alone would empty the file before it could
        // be shortened.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(file.size() - 3);
    }
    EXPECT_EQ(AppStore().GetInt("Settings", "92", -1), -1);
    EXPECT_EQ(AppStore().SetInt("Settings", "93", 6), 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSettings::SettingsMap map;
    ASSERT_TRUE(CSettingsFileFormat::Decode(file.readAll(), map));
    // The lost key 92 does not come back: the write starts from the empty content that the damaged
    // file reads as.
    EXPECT_EQ(map.keys(), QStringList{"Settings/93"});
}

TEST(SettingsFileFormat, GarbageInTheStoreFileNeverCrashesAReader) {
    nvtest::CSettingsSandbox sandbox;
    const QString path = sandbox.ApplicationStoreFile();
    // Nothing has been written through the store yet, and opening a QFile does not create missing
    // folders.
    QDir().mkpath(QFileInfo(path).path());
    for (const QByteArray& garbage :
         {QByteArray(), QByteArray("NVST"), QByteArray(100000, '\xff'), QByteArray("[Settings]\n92=5\n")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(garbage);
        file.close();
        EXPECT_EQ(AppStore().GetInt("Settings", "92", -1), -1);
        EXPECT_EQ(AppStore().GetString("Settings", "92", "d"), CString("d"));
    }
}

TEST(SettingsFileFormat, AnUnchangedFileIsParsedOnceAndAChangedOneAgain) {
    nvtest::CSettingsSandbox sandbox;
    // The keys are hexadecimal, so the value 42 is stored under 2a, the key read below.
    for (int i = 0; i < 400; ++i) // more keys than Qt keeps parsed on its own
        ASSERT_EQ(AppStore().SetInt("Settings", QByteArray::number(i, 16).constData(), i), 1);

    // Taken after the writes, so that only parses caused by the reads can raise it.
    const unsigned before = CSettingsFileFormat::GetParseCount();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(AppStore().GetInt("Settings", "2a", -1), 42);
    EXPECT_EQ(CSettingsFileFormat::GetParseCount(), before) << "a write leaves its content known to the reader";

    QSettings::SettingsMap changed;
    changed.insert("Settings/2a", QVariant(7));
    WriteFileAsOtherProcess(sandbox.ApplicationStoreFile(), changed);
    EXPECT_EQ(AppStore().GetInt("Settings", "2a", -1), 7);
    EXPECT_EQ(AppStore().GetInt("Settings", "2a", -1), 7);
    // Two reads follow the change but only one parse: the first read notices the new file, and the
    // second uses what the first one parsed.
    EXPECT_EQ(CSettingsFileFormat::GetParseCount(), before + 1);
}

} // namespace

} // namespace settings_file_format_test
