// Standard MIDI Files from and to the disk: a file of about 10 MB (16 tracks, about a million events, notes in
// running status with text and system-exclusive events among them) read into a MIDI model and written back, beside
// the time it takes to read the file's bytes alone. Each reports MB/s of the file.
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileHelper.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/support/MidiDocumentDouble.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace nv;
using Bytes = std::vector<unsigned char>;

constexpr int kTracks = 16;
constexpr int kEventsPerTrack = 64000; // 1,024,000 events in all

void Append(Bytes& out, std::initializer_list<unsigned> bytes) {
    for (unsigned b : bytes)
        out.push_back(static_cast<unsigned char>(b));
}

void Vlq(Bytes& out, unsigned value) {
    unsigned char buffer[5];
    int n = 0;
    buffer[n++] = static_cast<unsigned char>(value & 0x7F);
    while (value >>= 7)
        buffer[n++] = static_cast<unsigned char>(0x80 | (value & 0x7F));
    while (n > 0)
        out.push_back(buffer[--n]);
}

// One track: notes in running status, a controller now and then, and every tenth event a text or a
// system-exclusive event of some sixty bytes.
Bytes TrackBody(int track, std::mt19937& random) {
    Bytes body;
    const unsigned channel = static_cast<unsigned>(track) & 0x0F;
    Append(body, {0x00, 0xFF, 0x03, 0x05, 'T', 'r', 'a', 'c', 'k'});
    std::vector<unsigned> sounding;
    for (int i = 0; i < kEventsPerTrack; ++i) {
        const unsigned delta = random() % 4 == 0 ? 0 : 30 + random() % 200;
        if (i % 10 == 9) {
            Vlq(body, delta);
            if (i % 20 == 9) {
                Append(body, {0xFF, 0x01, 60});
                for (int c = 0; c < 60; ++c)
                    body.push_back(static_cast<unsigned char>('a' + c % 26));
            } else {
                Append(body, {0xF0, 60});
                for (int c = 0; c < 59; ++c)
                    body.push_back(static_cast<unsigned char>(c));
                body.push_back(0xF7);
            }
            // Running status goes on after these, as the format allows.
            continue;
        }
        Vlq(body, delta);
        if (i == 0)
            body.push_back(static_cast<unsigned char>(0x90 | channel));
        if (!sounding.empty() && (sounding.size() > 6 || random() % 2 == 0)) {
            Append(body, {sounding.front(), 0}); // a note-on of velocity 0 ends the note
            sounding.erase(sounding.begin());
        } else {
            const unsigned key = 36 + random() % 60;
            Append(body, {key, static_cast<unsigned>(40 + random() % 80)});
            sounding.push_back(key);
        }
    }
    for (unsigned key : sounding)
        Append(body, {0x00, key, 0});
    Append(body, {0x00, 0xFF, 0x2F, 0x00});
    return body;
}

Bytes BigFile() {
    std::mt19937 random(42);
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, kTracks, 0x01, 0xE0};
    for (int t = 0; t < kTracks; ++t) {
        const Bytes body = TrackBody(t, random);
        Append(file, {'M', 'T', 'r', 'k'});
        const auto n = static_cast<unsigned>(body.size());
        Append(file, {n >> 24, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF});
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

struct BenchFile {
    BenchFile() {
        const Bytes bytes = BigFile();
        m_Path = m_Dir.path() + "/big.mid";
        QFile file(m_Path);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        m_nSize = static_cast<int64_t>(bytes.size());
    }
    CString Path() const { return CString(m_Path.toUtf8().constData()); }
    QTemporaryDir m_Dir;
    QString m_Path;
    int64_t m_nSize = 0;
};

BenchFile& File() {
    static BenchFile file;
    return file;
}

void BM_MidiFileBytesOnly(benchmark::State& state) {
    for (auto _ : state) {
        CMidiFileHelper helper(File().Path());
        if (!helper.ReadFile())
            state.SkipWithError("the file can't be read");
        benchmark::DoNotOptimize(helper.GetBuffer());
    }
    state.SetBytesProcessed(state.iterations() * File().m_nSize);
    state.counters["MB"] = static_cast<double>(File().m_nSize) / 1e6;
}
BENCHMARK(BM_MidiFileBytesOnly)->Unit(benchmark::kMillisecond);

// The read, and with walk every measure's events once after it, as the first view or the writer asks for them: a
// measure puts the insertions that came out of order in their places when it is first read, so that part of the
// work shows there.
void ReadIntoModel(benchmark::State& state, bool walk) {
    for (auto _ : state) {
        nvtest::CPlainMidiDocument doc;
        CMidi midi;
        midi.CreateMidi(&doc);
        CMidiFileReader reader(File().Path());
        if (!reader.ReadFromDisk(&midi))
            state.SkipWithError(reader.GetFailureText().GetString());
        size_t events = 0;
        for (int p = 0; walk && p < midi.GetNumParts(); ++p) {
            const CMidiPart* part = midi.GetPart(p);
            for (int t = 0; t < part->GetNumTracks(false); ++t)
                for (const CMidiMeasure* m = part->GetTrack(static_cast<unsigned>(t))->GetFirstMeasure(); m;
                     m = m->GetNextMeasure())
                    events += m->GetEvents().size();
        }
        benchmark::DoNotOptimize(events);
        state.PauseTiming(); // the model's teardown is not part of the read
        midi.ClearMidi();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * File().m_nSize);
}

void BM_MidiFileReadIntoModel(benchmark::State& state) {
    ReadIntoModel(state, false);
}
BENCHMARK(BM_MidiFileReadIntoModel)->Unit(benchmark::kMillisecond);

void BM_MidiFileReadIntoModelAndWalk(benchmark::State& state) {
    ReadIntoModel(state, true);
}
BENCHMARK(BM_MidiFileReadIntoModelAndWalk)->Unit(benchmark::kMillisecond);

void BM_MidiFileWriteFromModel(benchmark::State& state) {
    nvtest::CPlainMidiDocument doc;
    CMidi midi;
    midi.CreateMidi(&doc);
    CMidiFileReader reader(File().Path());
    if (!reader.ReadFromDisk(&midi)) {
        state.SkipWithError(reader.GetFailureText().GetString());
        return;
    }
    const CString out((File().m_Dir.path() + "/written.mid").toUtf8().constData());
    int64_t written = 0;
    for (auto _ : state) {
        CMidiFileWriter writer(&midi);
        if (!writer.WriteToMIDIFile(MidiTimeReal, out))
            state.SkipWithError("the file can't be written");
        written = writer.GetLength();
    }
    state.SetBytesProcessed(state.iterations() * File().m_nSize);
    state.counters["written MB"] = static_cast<double>(written) / 1e6;
}
BENCHMARK(BM_MidiFileWriteFromModel)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
