// Saves that cannot be written completely must fail, say why, and leave the old file's bytes; saves killed at any
// moment must leave the old or the new file, each whole. The full disk is played by a file-size limit (the write
// that crosses it fails with EFBIG after writing what fits, as a full disk or a quota fails part-way) and by
// /dev/full; no root and no small file system are needed.
#include "Source/Mac/MacMFC/SafeSave.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacOthers/System/MacPreferences.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/SettingsSandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nv {
namespace {

using nvtest::FilesIn;
using nvtest::Pattern;
using nvtest::ReadAll;
using nvtest::WriteAll;

using nvtest::CFileSizeLimit;

// A document that saves its content as an ENF stream, as the score document does: the stream is built in memory
// and handed to CENFSaver::SaveToDisk with the path the save gives it.
class CEnfDocument : public CDocument {
public:
    explicit CEnfDocument(QByteArray content) : m_content(std::move(content)) {}

    bool OnSaveDocument(const char* lpszPathName) override {
        ++m_nSaves;
        m_lastPath = QString::fromUtf8(lpszPathName);
        CENFSaver saver{CString(lpszPathName)};
        saver.StartScore();
        for (qsizetype at = 0; at < m_content.size(); at += CENFSaver::kMaxFieldLength) {
            const qsizetype n = std::min<qsizetype>(CENFSaver::kMaxFieldLength, m_content.size() - at);
            saver.AddBuffer(m_content.constData() + at, static_cast<unsigned short>(n));
        }
        return saver.SaveToDisk();
    }

    // The bytes a successful save leaves on disk.
    QByteArray Expected() const {
        CENFSaver saver{CString("")};
        saver.StartScore();
        for (qsizetype at = 0; at < m_content.size(); at += CENFSaver::kMaxFieldLength) {
            const qsizetype n = std::min<qsizetype>(CENFSaver::kMaxFieldLength, m_content.size() - at);
            saver.AddBuffer(m_content.constData() + at, static_cast<unsigned short>(n));
        }
        char* bytes = nullptr;
        const int n = saver.CopyBuffer(bytes);
        QByteArray result(bytes, n);
        delete[] bytes;
        return result;
    }

    QByteArray m_content;
    int m_nSaves = 0;
    QString m_lastPath;
};

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        ASSERT_TRUE(m_dir.isValid());
        m_target = m_dir.filePath("Sonata.enf");
    }
    QTemporaryDir m_dir;
    QString m_target;
};

TEST_F(SafeSaveTest, ASaveReplacesTheWholeFileKeepsItsModeAndLeavesNothingBeside) {
    WriteAll(m_target, Pattern(100000, 'a'));
    ASSERT_TRUE(QFile::setPermissions(m_target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QByteArray content = Pattern(3000, 'n');
    EXPECT_EQ(CSafeSave::WriteFile(m_target, content.constData(), content.size()), 0);
    EXPECT_EQ(ReadAll(m_target), content);
    EXPECT_EQ(QFile::permissions(m_target) & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Sonata.enf"});

    // Saving through a link writes the file it points to and keeps the link.
    const QString link = m_dir.filePath("Link.enf");
    ASSERT_TRUE(QFile::link(m_target, link));
    EXPECT_EQ(CSafeSave::WriteFile(link, "xyz", 3), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadAll(m_target), "xyz");
}

TEST_F(SafeSaveTest, TemporaryNamesFollowOnePatternPerTarget) {
    struct Case {
        const char* name;
        const char* target;
        bool matches;
    };
    const Case cases[] = {
        {".Sonata.nvsave-Ab3dE9.enf", "Sonata.enf", true},
        {".Sonata.nvsave-Ab3dE9.enf", "Sonata.mid", false},
        {".Sonata.nvsave-Ab3dE.enf", "Sonata.enf", false},   // suffix too short
        {".Sonata.nvsave-Ab3d-9.enf", "Sonata.enf", false},  // not a suffix character
        {".Sonata.nvsave-Ab3dE9.enf~", "Sonata.enf", false}, // anything after
        {"Sonata.nvsave-Ab3dE9.enf", "Sonata.enf", false},   // not hidden
        {".Sonata.enf.nvsave-Ab3dE9", "Sonata.enf", false},
        {".Sonata.Ab3dE9.enf", "Sonata.enf", false}, // another program's name
        {".README.nvsave-zzzzzz", "README", true},
        {".Son.nvsave-Ab3dE9.enf", "Sonata.enf", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSafeSave::IsTemporaryNameOf(c.name, c.target), c.matches) << c.name << " for " << c.target;
}

TEST_F(SafeSaveTest, StaleTemporariesOfTheTargetAloneAreRemovedBySuccessfulSave) {
    WriteAll(m_target, "old");
    const QStringList kept = {"Other.enf", ".Other.nvsave-abcdef.enf", ".Sonata.nvsave-abc.enf", "notes.txt"};
    for (const QString& name : kept)
        WriteAll(m_dir.filePath(name), "keep");
    WriteAll(m_dir.filePath(".Sonata.nvsave-Q1w2E3.enf"), "left by a crash");
    WriteAll(m_dir.filePath(".Sonata.nvsave-zzzzzz.enf"), "left by a crash");
    // A link of the pattern is never followed nor removed, and a temporary that a running save holds is kept.
    ASSERT_TRUE(QFile::link(m_dir.filePath("notes.txt"), m_dir.filePath(".Sonata.nvsave-LINK00.enf")));
    CSafeSave running(m_target);
    ASSERT_TRUE(running.IsOpen());

    EXPECT_EQ(CSafeSave::WriteFile(m_target, "new", 3), 0);
    QStringList expected = kept;
    expected << "Sonata.enf"
             << ".Sonata.nvsave-LINK00.enf" << QFileInfo(running.GetTemporaryPath()).fileName();
    expected.sort();
    EXPECT_EQ(FilesIn(m_dir.path()), expected);
    EXPECT_EQ(ReadAll(m_dir.filePath("notes.txt")), "keep");
}

TEST_F(SafeSaveTest, SavesStoppedPartWayFailAndKeepTheOldBytes) {
    // Every save path, over an old file larger than the limit, with new content larger still: the first bytes of
    // the new file fit, the rest does not.
    const QByteArray old = Pattern(50000, 'o');
    const QByteArray fresh = Pattern(90000, 'f');
    struct Path {
        const char* name;
        std::function<bool(const QString&)> save;
    };
    const Path paths[] = {
        {"safe save",
         [&](const QString& target) { return CSafeSave::WriteFile(target, fresh.constData(), fresh.size()) == 0; }},
        {"ENF saver",
         [&](const QString& target) {
             CENFSaver saver{CString(target)};
             saver.StartScore();
             saver.AddBuffer(fresh.constData(), 60000);
             saver.AddBuffer(fresh.constData() + 60000, 30000);
             return saver.SaveToDisk();
         }},
    };
    for (const Path& path : paths) {
        WriteAll(m_target, old);
        bool saved = true;
        {
            CFileSizeLimit limit(60000);
            saved = path.save(m_target);
        }
        EXPECT_FALSE(saved) << path.name;
        EXPECT_EQ(CSafeSave::GetLastError(), EFBIG) << path.name;
        EXPECT_EQ(ReadAll(m_target), old) << path.name;
        EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Sonata.enf"}) << path.name;
    }
}

TEST_F(SafeSaveTest, ADocumentSaveThatCannotBeWrittenTellsTheUserTheFileAndTheCause) {
    const QByteArray old = Pattern(200000, 'o');
    WriteAll(m_target, old);
    CEnfDocument doc(Pattern(300000, 'd'));
    doc.SetModifiedFlag(true);

    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    {
        CFileSizeLimit limit(100000);
        EXPECT_FALSE(doc.DoSave(m_target.toUtf8().constData(), true));
    }
    EXPECT_EQ(ReadAll(m_target), old);
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Sonata.enf"}) << "the temporary file is removed";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_nSaves, 1);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, m_target + "\nThe disk is full (File too large)");
    EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Warning);

    // The same save with room enough writes one temporary file beside the target, fills it in place, and puts it
    // in place of the target.
    EXPECT_TRUE(doc.DoSave(m_target.toUtf8().constData(), true));
    EXPECT_EQ(ReadAll(m_target), doc.Expected());
    EXPECT_EQ(QFileInfo(doc.m_lastPath).absolutePath(), m_dir.path());
    EXPECT_TRUE(CSafeSave::IsTemporaryNameOf(QFileInfo(doc.m_lastPath).fileName(), "Sonata.enf"));
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Sonata.enf"});
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
}

TEST_F(SafeSaveTest, WritesToADeviceThatRefusesThemAreReported) {
    // /dev/full takes the open and refuses every write with ENOSPC.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    CSafeSave::ClearLastError();
    EXPECT_EQ(CSafeSave::WriteInPlace("/dev/full", "abc", 3), ENOSPC);
    EXPECT_EQ(CSafeSave::GetLastError(), ENOSPC);

    // A folder that cannot hold the temporary file: nothing is written and the cause is given.
    const QString missing = m_dir.filePath("no such folder/Sonata.enf");
    EXPECT_EQ(CSafeSave::WriteFile(missing, "abc", 3), ENOENT);
    // A folder in place of the target: the rename is refused, the folder stays, no temporary file stays.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("Folder.enf"));
    EXPECT_EQ(CSafeSave::WriteFile(m_dir.filePath("Folder.enf"), "abc", 3), EISDIR);
    EXPECT_TRUE(QFileInfo(m_dir.filePath("Folder.enf")).isDir());
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{});
}

TEST_F(SafeSaveTest, TheSettingsStoreKeepsItsOldFileWhenAWriteCannotComplete) {
    nvtest::CSettingsSandbox sandbox;
    CMacPreferences prefs("Velmora Test", "Safe Save", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    QByteArray big = Pattern(40000, 's');
    ASSERT_EQ(prefs.SetBinary("Group", "Big", reinterpret_cast<unsigned char*>(big.data()), big.size()), 1);
    ASSERT_EQ(prefs.SetInt("Group", "Number", 7), 1);
    const QString store = prefs.GetStoreFileName();
    const QByteArray before = ReadAll(store);
    ASSERT_GT(before.size(), 40000);

    QByteArray bigger = Pattern(80000, 't');
    QByteArray written;
    {
        CFileSizeLimit limit(before.size() + 100);
        EXPECT_EQ(prefs.SetBinary("Group", "Bigger", reinterpret_cast<unsigned char*>(bigger.data()), bigger.size()),
                  0);
        EXPECT_EQ(ReadAll(store), before);
        EXPECT_EQ(prefs.SetInt("Group", "Number", 8), 1) << "a write that fits still succeeds";
        written = ReadAll(store);
        EXPECT_EQ(prefs.SetBinary("Group", "Bigger", reinterpret_cast<unsigned char*>(bigger.data()), bigger.size()),
                  0);
        EXPECT_EQ(ReadAll(store), written);
        // The open-and-apply route reports the failure too, and keeps the file.
        ASSERT_TRUE(prefs.FindDictionary("Group"));
        prefs.SetObject("Other", QVariant(bigger));
        EXPECT_FALSE(prefs.ApplyChanges("Group"));
        EXPECT_EQ(ReadAll(store), written);
        prefs.Release();
    }
    // Every value written completely survived, and the refused one was not taken for stored.
    CMacPreferences reader("Velmora Test", "Safe Save", CMacPreferences::CurrentUser, CMacPreferences::AnyHost);
    EXPECT_EQ(reader.GetInt("Group", "Number", 0), 8);
    unsigned char* data = nullptr;
    unsigned size = 0;
    ASSERT_EQ(reader.GetBinary("Group", "Big", &data, &size), 1);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(data), size), big);
    delete[] data;
    // No temporary file of the refused writes stays beside the store.
    for (const QString& name : FilesIn(QFileInfo(store).absolutePath()))
        EXPECT_TRUE(name == QFileInfo(store).fileName() || name == QFileInfo(store).fileName() + ".lock")
            << name.toStdString();
}

// A save killed at a random moment leaves the old or the new file, each complete, and at most one temporary file,
// which the next successful save removes.
// A suite of its own, so it runs in a process of its own: it forks, and the child of a process in which earlier tests
// left the Qt application's threads running can hang on a lock one of them held.
class SafeSaveKillTest : public SafeSaveTest {};

TEST_F(SafeSaveKillTest, SavesKilledAtRandomMomentsLeaveAWholeFile) {
    constexpr int kKills = 200;
    CEnfDocument first(Pattern(3 * 1024 * 1024, 'A'));
    CEnfDocument second(Pattern(3 * 1024 * 1024 + 512, 'B'));
    const QByteArray firstBytes = first.Expected();
    const QByteArray secondBytes = second.Expected();
    // Kill moments spread over three saves, so that kills land in every step of a save and between saves.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(first.DoSave(m_target.toUtf8().constData(), true));
    const int nSaveMicroseconds = static_cast<int>(std::max<qint64>(1000, clock.nsecsElapsed() / 1000));

    int nMostLeftovers = 0;
    int nSawFirst = 0;
    int nSawSecond = 0;
    QRandomGenerator random(20261217);
    for (int i = 0; i < kKills; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Save the two versions in turn until killed, every other child starting with the other one; a save of
            // the child never shows a message box.
            for (int n = i;; ++n) {
                CEnfDocument& doc = n % 2 ? first : second;
                if (!doc.DoSave(m_target.toUtf8().constData(), true))
                    _exit(3);
            }
        }
        usleep(random.bounded(3 * nSaveMicroseconds));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;

        const QByteArray now = ReadAll(m_target);
        ASSERT_TRUE(now == firstBytes || now == secondBytes) << "after kill " << i << ": " << now.size() << " bytes";
        (now == firstBytes ? nSawFirst : nSawSecond) += 1;
        nMostLeftovers = std::max(nMostLeftovers, static_cast<int>(FilesIn(m_dir.path()).size()) - 1);
    }
    // The next save cleans up what the last killed save left.
    ASSERT_TRUE(second.DoSave(m_target.toUtf8().constData(), true));
    EXPECT_EQ(FilesIn(m_dir.path()), QStringList{"Sonata.enf"});
    std::printf("%d kills (one save: %d us): old or new file whole every time (%d first, %d second); at most %d "
                "temporary files left by killed saves, 0 after the next save\n",
                kKills, nSaveMicroseconds, nSawFirst, nSawSecond, nMostLeftovers);
    EXPECT_GT(nSawSecond, 0) << "no killed child ever finished a save: the kills came too early to test anything";
}

} // namespace
} // namespace nv
