// Files written by other programs: the MIDI files of Debian's planetblupi-music-midi and files that Debian's
// abc2midi (abcmidi) writes from tunes of ours. Each is read, written back, and both are listed by Debian's
// midicsv: the notes, times and meta events must be the same, and reading what we wrote must give the same list
// again. The packages are read where they are installed; a machine without them skips these tests.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/TestResources.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace midi_real_files_test {

using namespace nv;

const char kBlupiMusic[] = "/usr/share/planetblupi/music";

bool RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (out)
        *out = process.readAllStandardOutput();
    return true;
}

// What midicsv lists of a file, per track: notes (an on with its velocity, an off without: a note-on of
// velocity 0 is an off; an off with no note of its key sounding ends nothing and is left out, as the reader drops
// it; a key struck again while it sounds since an earlier tick is an off there, and the off that follows at that
// tick, of the note the strike ended, is left out), tempi, signatures and the text events, each with its time,
// sorted within a track so that events of one tick compare in any order.
std::map<int, std::vector<std::string>> Listing(const QString& path) {
    QByteArray csv;
    EXPECT_TRUE(RunTool(QStringLiteral("midicsv"), {path}, &csv)) << path.toStdString();
    std::map<int, std::vector<std::string>> tracks;
    struct Key {
        std::vector<long> starts; // of the notes sounding
        long restruck = -1;       // the tick of the strike that last ended notes
    };
    std::map<std::string, Key> keys; // per track, channel and key
    for (const QByteArray& raw : csv.split('\n')) {
        const QList<QByteArray> fields = raw.split(',');
        if (fields.size() < 3)
            continue;
        const int track = fields[0].trimmed().toInt();
        const std::string time = fields[1].trimmed().toStdString();
        const long tick = fields[1].trimmed().toLong();
        const QByteArray type = fields[2].trimmed();
        auto field = [&](int i) { return fields.value(i).trimmed().toStdString(); };
        std::string item;
        Key& key = keys[field(0) + " " + field(3) + " " + field(4)];
        const std::string off = time + " off " + field(3) + " " + field(4);
        if (type == "Note_on_c" && fields.value(5).trimmed().toInt() > 0) {
            auto earlier = [tick](long t) { return t < tick; };
            const auto ended = std::count_if(key.starts.begin(), key.starts.end(), earlier);
            for (long n = 0; n < ended; ++n)
                tracks[track].push_back(off);
            if (ended > 0)
                key.restruck = tick;
            key.starts.erase(std::remove_if(key.starts.begin(), key.starts.end(), earlier), key.starts.end());
            key.starts.push_back(tick);
            item = "on " + field(3) + " " + field(4) + " " + field(5);
        } else if ((type == "Note_on_c" || type == "Note_off_c") && !key.starts.empty()) {
            if (key.restruck == tick && key.starts.back() == tick) {
                key.restruck = -1;
            } else {
                item = "off " + field(3) + " " + field(4);
                key.starts.pop_back();
            }
        } else if (type == "Tempo" || type == "Time_signature" || type == "Key_signature" || type.endsWith("_t"))
            item = raw.mid(raw.indexOf(type)).trimmed().toStdString();
        if (!item.empty())
            tracks[track].push_back(time + " " + item);
    }
    for (auto& [track, items] : tracks)
        std::sort(items.begin(), items.end());
    return tracks;
}

// Reads the file into a model and writes it to out; false when either fails.
bool ReadAndWrite(const QString& in, const QString& out) {
    nvtest::CFakeMidiDocument doc;
    CMidi midi;
    midi.CreateMidi(&doc);
    CMidiFileReader reader(CString(in.toUtf8().constData()));
    if (!reader.ReadFromDisk(&midi)) {
        ADD_FAILURE() << in.toStdString() << ": " << reader.GetFailureText().GetString();
        return false;
    }
    CMidiFileWriter writer(&midi);
    return writer.WriteToMIDIFile(MidiTimeReal, CString(out.toUtf8().constData()));
}

void CheckFile(const QString& original, const QString& work) {
    SCOPED_TRACE(original.toStdString());
    const QString once = work + "/once.mid";
    const QString twice = work + "/twice.mid";
    ASSERT_TRUE(ReadAndWrite(original, once));
    ASSERT_TRUE(ReadAndWrite(once, twice));
    EXPECT_EQ(Listing(once), Listing(original));
    // Events of one tick may change places (a note ending at a barline), the list stays the same.
    EXPECT_EQ(Listing(twice), Listing(once));
}

bool HaveMidicsv() {
    return !QStandardPaths::findExecutable(QStringLiteral("midicsv")).isEmpty();
}

TEST(MidiRealFilesTest, TheGamesMusicReadsAsMidicsvListsIt) {
    const QStringList files = QDir(kBlupiMusic).entryList({"*.mid"}, QDir::Files, QDir::Name);
    if (!HaveMidicsv() || files.isEmpty())
        GTEST_SKIP() << "planetblupi-music-midi and midicsv are not installed";
    QTemporaryDir work;
    for (const QString& name : files)
        CheckFile(QString(kBlupiMusic) + "/" + name, work.path());
}

TEST(MidiRealFilesTest, TunesWrittenByAbc2midiReadAsMidicsvListsThem) {
    if (!HaveMidicsv() || QStandardPaths::findExecutable(QStringLiteral("abc2midi")).isEmpty())
        GTEST_SKIP() << "abcmidi and midicsv are not installed";
    QTemporaryDir work;
    for (const char* tune : {"reel", "waltz", "jig"}) {
        const QString abc = QString::fromUtf8(nvtest::FixturePath((std::string("midi/") + tune + ".abc").c_str()));
        const QString mid = work.path() + "/" + tune + ".mid";
        ASSERT_TRUE(RunTool(QStringLiteral("abc2midi"), {abc, QStringLiteral("-o"), mid})) << tune;
        CheckFile(mid, work.path());
    }
}

} // namespace midi_real_files_test
