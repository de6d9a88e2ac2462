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
#include <charconv>
#include <map>
#include <string>
#include <string_view>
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

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A number as midicsv writes one; anything else reads as 0.
long Number(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// What midicsv lists of a file, per track: notes (an on with its velocity, an off without: a note-on of
// velocity 0 is an off; an off with no note of its key sounding ends nothing and is left out, as the reader drops
// it; a key struck again while it sounds since an earlier tick is an off there, and the off that follows at that
// tick, of the note the strike ended, is left out), tempi, signatures and the text events, each with its time,
// sorted within a track so that events of one tick compare in any order.
// The listing of a long file has some fifty thousand rows: they are read in place, without a copy of each field,
// which under the sanitizers made this the longest test of its suite.
std::map<int, std::vector<std::string>> Listing(const QString& path) {
    QByteArray csv;
    EXPECT_TRUE(RunTool(QStringLiteral("midicsv"), {path}, &csv)) << path.toStdString();
    std::map<int, std::vector<std::string>> tracks;
    struct Key {
        std::vector<long> starts; // of the notes sounding
        long restruck = -1;       // the tick of the strike that last ended notes
    };
    std::map<std::string, Key> keys; // per track, channel and key
    std::vector<std::string_view> fields;
    std::string_view rest(csv.constData(), size_t(csv.size()));
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        const std::string_view raw = rest.substr(0, newline);
        rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
        fields.clear();
        for (size_t start = 0;;) {
            const size_t comma = raw.find(',', start);
            fields.push_back(Trimmed(raw.substr(start, comma == std::string_view::npos ? comma : comma - start)));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        if (fields.size() < 3)
            continue;
        auto field = [&](size_t i) { return i < fields.size() ? std::string(fields[i]) : std::string(); };
        const int track = int(Number(fields[0]));
        const std::string time(fields[1]);
        const long tick = Number(fields[1]);
        const std::string_view type = fields[2];
        const bool note = type == "Note_on_c" || type == "Note_off_c";
        std::string item;
        if (note) {
            Key& key = keys[field(0) + " " + field(3) + " " + field(4)];
            if (type == "Note_on_c" && Number(fields.size() > 5 ? fields[5] : std::string_view()) > 0) {
                auto earlier = [tick](long t) { return t < tick; };
                const auto ended = std::count_if(key.starts.begin(), key.starts.end(), earlier);
                const std::string off = time + " off " + field(3) + " " + field(4);
                for (long n = 0; n < ended; ++n)
                    tracks[track].push_back(off);
                if (ended > 0)
                    key.restruck = tick;
                key.starts.erase(std::remove_if(key.starts.begin(), key.starts.end(), earlier), key.starts.end());
                key.starts.push_back(tick);
                item = "on " + field(3) + " " + field(4) + " " + field(5);
            } else if (!key.starts.empty()) {
                if (key.restruck == tick && key.starts.back() == tick) {
                    key.restruck = -1;
                } else {
                    item = "off " + field(3) + " " + field(4);
                    key.starts.pop_back();
                }
            }
        } else if (type == "Tempo" || type == "Time_signature" || type == "Key_signature" ||
                   (type.size() >= 2 && type.substr(type.size() - 2) == "_t")) {
            item = std::string(Trimmed(raw.substr(raw.find(type))));
        }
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
    const auto listed = Listing(once);
    EXPECT_EQ(listed, Listing(original));
    // Events of one tick may change places (a note ending at a barline), the list stays the same.
    EXPECT_EQ(Listing(twice), listed);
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
