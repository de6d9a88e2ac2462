// The command-line converter as a process: its exit codes for a bad command line and an unreadable file, and the
// score it writes from a MIDI fixture, which reads back and saves the same bytes again.
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/TestResources.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace midi_to_enf_tool_test {

// The converter's exit code for the arguments; -1 when it did not finish normally.
int RunConverter(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(NV_MIDI_TO_ENF), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

TEST(MidiToEnfToolTest, ExitCodesTellAUsageErrorAnUnreadableFileAndSuccess) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.enf"));
    const QString fixture = QDir(nvtest::FixturePath("midi")).filePath(QStringLiteral("format1.mid"));
    const QString notMidi = dir.filePath(QStringLiteral("not.mid"));
    {
        QFile file(notMidi);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a MIDI file");
    }
    const struct {
        const char* name;
        QStringList arguments;
        int code;
    } cases[] = {
        {"no files", {}, 1},
        {"an unknown option", {QStringLiteral("--loud"), fixture, out}, 1},
        {"a voice count out of range", {QStringLiteral("--voices"), QStringLiteral("5"), fixture, out}, 1},
        {"a file that is no MIDI", {notMidi, out}, 2},
        {"a missing file", {dir.filePath(QStringLiteral("missing.mid")), out}, 2},
        {"a fixture", {fixture, out}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        EXPECT_EQ(RunConverter(c.arguments), c.code);
        EXPECT_EQ(QFile::exists(out), c.code == 0);
    }
}

TEST(MidiToEnfToolTest, TheWrittenScoreReadsBackAndSavesTheSameBytes) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.enf"));
    const QString fixture = QDir(nvtest::FixturePath("midi")).filePath(QStringLiteral("format1.mid"));
    ASSERT_EQ(RunConverter({QStringLiteral("--voices"), QStringLiteral("2"), fixture, out}), 0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    ASSERT_FALSE(written.isEmpty());
    const nvtest::Bytes first = nvtest::ReadAndSave(nvtest::Bytes(written.begin(), written.end()));
    ASSERT_FALSE(first.empty()) << "the score reads";
    EXPECT_EQ(nvtest::ReadAndSave(first), first);
}

} // namespace midi_to_enf_tool_test
