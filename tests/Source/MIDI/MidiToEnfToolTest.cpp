// The command-line converter as a process: its exit codes for a bad command line and an unreadable file, and the
// score it writes from a MIDI fixture, which reads back and saves the same bytes again.
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/support/TestResources.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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

// A format-0 file of one tick a quarter: each note is struck after the gap and held a tick.
QByteArray OneTickFile(int notes, int gap) {
    auto vlq = [](unsigned v) {
        QByteArray out(1, static_cast<char>(v & 0x7F));
        while (v >>= 7)
            out.prepend(static_cast<char>(0x80 | (v & 0x7F)));
        return out;
    };
    QByteArray body;
    for (int i = 0; i < notes; ++i)
        body += vlq(static_cast<unsigned>(gap)) + QByteArray("\x90\x3C\x40\x01\x80\x3C\x40", 7);
    body += QByteArray("\x00\xFF\x2F\x00", 4);
    const auto size = static_cast<unsigned>(body.size());
    QByteArray header("MThd\0\0\0\x06\0\0\0\x01\0\x01MTrk", 18);
    for (int shift = 24; shift >= 0; shift -= 8)
        header += static_cast<char>((size >> shift) & 0xFF);
    return header + body;
}

// One tick a quarter is a division like any: a piece converts into a score that is written. A file whose times
// were meant for a finer division puts its notes thousands of bars apart, more than a file may make (and more
// than a score can store): it is refused as damaged instead of giving a score that can't be written.
TEST(MidiToEnfToolTest, AFileOfOneTickAQuarterConvertsOrIsRefused) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.enf"));
    const struct {
        const char* name;
        QByteArray bytes;
        int code;
    } cases[] = {
        {"a piece", OneTickFile(24, 1), 0},
        {"times of 480 ticks a quarter", OneTickFile(140, 480), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QStringLiteral("one.mid"));
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QFile::remove(out);
        EXPECT_EQ(RunConverter({in, out}), c.code);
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

// The tool's exit code for the arguments in the environment; -1 when it did not finish normally.
int RunToolIn(const char* tool, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(tool), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Started from a terminal without a display (over ssh, from a script), the converter and the score-to-MIDI tool
// choose Qt's offscreen platform themselves; a platform that the caller names is the one they take, one that does
// not exist included.
TEST(MidiToEnfToolTest, TheToolsRunWithoutADisplayOnThePlatformTheCallerChose) {
    QTemporaryDir dir;
    const QString midi = QDir(nvtest::FixturePath("midi")).filePath(QStringLiteral("format1.mid"));
    const QString score = QDir(nvtest::FixturePath("enf")).filePath(QStringLiteral("seed-beamed-eighths.enf"));
    const QString enfOut = dir.filePath(QStringLiteral("out.enf"));
    const QString midiOut = dir.filePath(QStringLiteral("out.mid"));
    const struct {
        const char* name;
        const char* tool;
        QStringList arguments;
        const char* platform; // null: not set
        int code;
    } cases[] = {
        {"the converter, no platform set", NV_MIDI_TO_ENF, {midi, enfOut}, nullptr, 0},
        {"the converter, an empty platform", NV_MIDI_TO_ENF, {midi, enfOut}, "", 0},
        {"the converter, offscreen chosen", NV_MIDI_TO_ENF, {midi, enfOut}, "offscreen", 0},
        {"the converter, a platform that does not exist", NV_MIDI_TO_ENF, {midi, enfOut}, "no-such-platform", -1},
        {"the score-to-MIDI tool, no platform set", NV_SCORE_TO_SMF, {score, midiOut}, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        if (c.platform)
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        const QString& out = c.arguments.last();
        QFile::remove(out);
        EXPECT_EQ(RunToolIn(c.tool, c.arguments, environment), c.code);
        EXPECT_EQ(QFile::exists(out), c.code == 0);
    }
}

} // namespace midi_to_enf_tool_test
