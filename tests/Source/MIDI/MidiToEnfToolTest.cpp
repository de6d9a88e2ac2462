// The command-line converter as a process: its exit codes for a bad command line and an unreadable file, and the
// score it writes from a MIDI fixture, which reads back and saves the same bytes again.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/Source/IO/Score/ScoreTestUtil.h"
#include "tests/Source/MIDI/SmfBytes.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/TestResources.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace midi_to_enf_tool_test {

using namespace smf_bytes;

// The converter's exit code for the arguments; -1 when it did not finish normally. What it wrote on its standard
// error goes to errors when given.
int RunConverter(const QStringList& arguments, QString* errors = nullptr) {
    QProcess process;
    process.start(QStringLiteral(NV_MIDI_TO_ENF), arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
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
    // A header that counts no track, and no track chunk after it: a score of no staff is no result.
    const QString noTracks = dir.filePath(QStringLiteral("no-tracks.mid"));
    {
        QFile file(noTracks);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("MThd\0\0\0\x06\0\x01\0\0\x01\xE0M@rk\0\0\0\0", 22));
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
        {"a file of no tracks", {noTracks, out}, 3},
        {"a fixture", {fixture, out}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(out);
        EXPECT_EQ(RunConverter(c.arguments), c.code);
        EXPECT_EQ(QFile::exists(out), c.code == 0);
    }
}

// --help lists the options and what each exit code means, on the standard output, and succeeds.
TEST(MidiToEnfToolTest, HelpListsTheExitCodes) {
    QProcess process;
    process.start(QStringLiteral(NV_MIDI_TO_ENF), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(help.contains(QStringLiteral("--voices N")));
    EXPECT_TRUE(help.contains(QStringLiteral("Exit codes:")));
    for (const char* line : {"  0  the score was written", "  1  usage error", "  2  the file does not read as MIDI",
                             "  3  the conversion failed", "  4  the score was not written"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(line))) << line;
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

// Note-ons of one key on a channel at the given ticks (at 96 a quarter), with note-offs a quarter on when asked,
// and the end of the track at the end.
Bytes Hits(const std::vector<long>& ticks, int key, int channel, bool offs, long end) {
    Bytes out;
    long at = 0;
    for (long tick : ticks) {
        out = Cat({out,
                   Vlq(static_cast<unsigned>(tick - at)),
                   {static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(key), 100}});
        at = tick;
        if (offs) {
            out =
                Cat({out, Vlq(96), {static_cast<unsigned char>(0x80 | channel), static_cast<unsigned char>(key), 64}});
            at += 96;
        }
    }
    return Cat({out, EndOfTrack(static_cast<unsigned>(end - at))});
}

QByteArray Bytes2Q(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Held notes and drum tracks of note-ons alone convert; a file beyond what one score holds is refused with the bound
// it passes, named with the file, and not as a damaged file.
TEST(MidiToEnfToolTest, HeldNotesAndDrumHitsConvertAndAFileBeyondABoundIsRefusedWithTheBound) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.enf"));
    std::vector<long> quarters;
    for (long q = 0; q < 4 * 32; ++q)
        quarters.push_back(96 * q);
    std::vector<long> chords;
    for (long bar = 0; bar < 600; bar += 16)
        chords.push_back(384 * bar);
    std::vector<Bytes> manyTracks;
    for (int t = 0; t < 64; ++t)
        manyTracks.push_back(Hits({384L * 2999}, 60, t % 9, true, 384L * 3000));
    Bytes many = Header(1, 64, 96);
    for (const Bytes& body : manyTracks)
        many = Cat({many, Track(body)});
    const struct {
        const char* name;
        Bytes bytes;
        int code;
        const char* error; // what standard error says besides the file's name
    } cases[] = {
        // A drum loop whose hits are note-ons alone, each sounding up to the next of its key.
        {"drums", File(1, 96, {Hits(quarters, 36, 9, false, 384 * 32), Hits(quarters, 42, 9, false, 384 * 32)}), 0, ""},
        // A drone over 600 bars under a note every sixteen bars held up to the next.
        {"ambient", File(1, 96, {Hits({0}, 26, 0, false, 384 * 600), Hits(chords, 62, 0, false, 384 * 600)}), 0, ""},
        {"bar 10,001", File(0, 96, {Hits({384L * 10000}, 60, 0, true, 384L * 10001)}), 2,
         "The piece has more than 10,000 bars, more than one score can hold"},
        {"12,000 bars", File(0, 96, {Hits({0, 384L * 11999}, 60, 0, true, 384L * 12000)}), 2,
         "The piece has more than 10,000 bars, more than one score can hold"},
        {"64 tracks of 3,000 bars", many, 2, "The piece has too many bars and tracks for one score"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString in = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".mid"));
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes2Q(c.bytes));
        file.close();
        QFile::remove(out);
        QString errors;
        EXPECT_EQ(RunConverter({in, out}, &errors), c.code);
        EXPECT_EQ(QFile::exists(out), c.code == 0);
        if (c.code != 0) {
            EXPECT_TRUE(errors.contains(in + QStringLiteral(": ") + QString::fromUtf8(c.error)))
                << errors.toStdString();
            EXPECT_FALSE(errors.contains(QStringLiteral("File corrupted"))) << errors.toStdString();
        }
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

// A band's track on three channels: programs 26 and then 72 before the first note on channel 0, which changes to
// 36 at bar 9; a bass (33) on channel 1; drums on channel 9. Converted by the tool with its defaults and written
// back by the score-to-MIDI tool, each channel is a track of its own with the programs of the file at their bars,
// and every drum hit plays on the drum channel.
TEST(MidiToEnfToolTest, ATrackOnThreeChannelsConvertsAndIsWrittenBackWithItsProgramsAndDrums) {
    constexpr long kBar = 1920; // 480 ticks a quarter
    std::vector<std::pair<long, Bytes>> events = {
        {0, {0xC0, 26}}, {1, {0xC0, 72}}, {1, {0xC1, 33}}, {8 * kBar, {0xC0, 36}}};
    for (long q = 0; q < 4 * 10; ++q) {
        const long t = 480 * q + (q == 0 ? 1 : 0);
        events.push_back({t, {0x90, 72, 90}});
        events.push_back({480 * q + 480, {0x80, 72, 0}});
        events.push_back({t, {0x91, 40, 90}});
        events.push_back({480 * q + 480, {0x81, 40, 0}});
        events.push_back({t, {0x99, 36, 90}});
        events.push_back({t + 60, {0x89, 36, 0}});
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Bytes band;
    long at = 0;
    for (const auto& [tick, bytes] : events) {
        band = Cat({band, Vlq(static_cast<unsigned>(tick - at)), bytes});
        at = tick;
    }
    const Bytes conductor = Cat({{0x00, 0xFF, 0x51, 0x03}, Big(500000, 3), {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8}});
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("band.mid"));
    const QString score = dir.filePath(QStringLiteral("band.enf"));
    const QString out = dir.filePath(QStringLiteral("band-again.mid"));
    QFile file(in);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes2Q(File(1, 480, {Cat({conductor, EndOfTrack()}), Cat({band, EndOfTrack()})})));
    file.close();
    ASSERT_EQ(RunConverter({in, score}), 0);
    QProcess process;
    process.start(QStringLiteral(NV_SCORE_TO_SMF), {score, out});
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitCode(), 0);

    nvtest::CPlainMidiDocument doc;
    nv::CMidi midi;
    midi.CreateMidi(&doc);
    nv::CMidiFileReader reader{nv::CString(out.toUtf8().constData())};
    ASSERT_TRUE(reader.ReadFromDisk(&midi));
    // Per track: the channels of its notes with their count, and its program changes as (tick, channel, program).
    std::map<int, std::map<int, int>> notes;
    std::map<int, std::vector<std::tuple<long, int, int>>> programs;
    nv::CMidiPart* part = midi.GetPart(0);
    for (int t = 0; t < part->GetNumTracks(false); ++t) {
        nv::CMidiTrack* track = part->GetTrack(static_cast<unsigned>(t));
        for (nv::CMidiMeasure* m = track->GetFirstMeasure(); m; m = track->GetNextMeasure(m))
            for (nv::CMidiTrackEvent* e : m->GetEvents()) {
                auto* event = dynamic_cast<nv::CMidiEvent*>(e);
                if (!event)
                    continue;
                const unsigned status = event->GetShortMessage(1);
                const int channel = static_cast<int>(status & 0x0F);
                if (e->GetEventType() == nv::CMidiTrackEvent::MidiNote)
                    ++notes[t][channel];
                else if (e->GetEventType() == nv::CMidiTrackEvent::MidiProgramChange)
                    programs[t].emplace_back(m->GetSystem()->GetStartTime() + e->GetTime(), channel,
                                             static_cast<int>(status >> 8 & 0x7F));
            }
    }
    ASSERT_EQ(notes.size(), 3U);
    ASSERT_EQ(notes[1].size(), 1U);
    ASSERT_EQ(notes[2].size(), 1U);
    const int box = notes[1].begin()->first;
    const int bass = notes[2].begin()->first;
    EXPECT_NE(box, bass);
    EXPECT_NE(box, 9);
    EXPECT_NE(bass, 9);
    EXPECT_EQ(notes[1][box], 40);
    EXPECT_EQ(notes[2][bass], 40);
    EXPECT_EQ(notes[3], (std::map<int, int>{{9, 40}}));
    // The written file counts 120 ticks a quarter: bar 9 starts at 3,840.
    EXPECT_EQ(programs[1], (std::vector<std::tuple<long, int, int>>{{0, box, 72}, {3840, box, 36}}));
    EXPECT_EQ(programs[2], (std::vector<std::tuple<long, int, int>>{{0, bass, 33}}));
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
