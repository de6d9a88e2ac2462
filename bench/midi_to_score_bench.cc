// MIDI to notation on the Standard MIDI File written from the benchmark music of 8 rows (1,000 bars, and 100 and
// 250 for the way the cost grows), and on a recorded performance whose tempo changes every few ticks (80,000
// tempo events over 1,700 notes): in
// process, the file read, quantised to sixteenths with the dialog's defaults and converted into a new score whose
// pages are laid out; and the whole command-line converter (reading, converting, writing the ENF score) started
// as a process of its own, five times, of which the median counts. A band played by hand (the shared generator's
// band piece of 120 bars, 15 and 120 tracks) with the dialog's defaults and with the option sets that cost most:
// "1/16 Triplet" and two voices, "1/32" with four voices and triplet detection, "1/8 Triplet"; the 120 tracks
// should cost some eight times the 15, as their notes do, and no option much more than the defaults.
#include <benchmark/benchmark.h>

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/Midi2ScoreOptions.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiFileWriter.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/BandPieceSmf.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace nv;

constexpr int kRows = 8;

// The score document that owns the benchmark score's MIDI model while the file is written.
class CScoreMidiDocument : public nvtest::CTestScoreDocument, public IMidiDocument {
public:
    CScoreIdGenerator& GetIDGenerator() override { return m_IDGen; }
    CInstrumentList* GetInstrumentList() override { return m_pInstruments; }
    CScoreOperator* GetScoreOperator() override { return nullptr; }
    bool IsRecordChecked() const override { return false; }
    void UpdateMidiViews(CView*, long long, CObject*) override {}
};

// The new score's document.
class CNewScoreDocument : public nvtest::CTestScoreDocument, public IOperationDocument {
public:
    CNewScoreDocument() { m_Score.CreateScoreEmpty(this); }
    CScore* GetScore() override { return &m_Score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool modified) override { CDocument::SetModifiedState(modified); }
    CScore m_Score;
};

// The file of the benchmark music of so many bars, written once.
struct CBenchFile {
    explicit CBenchFile(int bars) {
        CScoreMidiDocument doc;
        CScore score;
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, bars));
        score.SetupTimePositions();
        CMidi midi;
        midi.SetNewCorrespondingScore(&score);
        path = dir.filePath(QStringLiteral("music.mid"));
        CMidiFileWriter writer(&midi);
        written = writer.WriteToMIDIFile(MidiTimeReal, CString(path.toUtf8().constData()));
        midi.SetNewCorrespondingScore(nullptr);
    }
    QTemporaryDir dir;
    QString path;
    bool written = false;
};

CBenchFile& File(int bars) {
    static std::map<int, std::unique_ptr<CBenchFile>> files;
    std::unique_ptr<CBenchFile>& file = files[bars];
    if (!file)
        file = std::make_unique<CBenchFile>(bars);
    return *file;
}

// What the convert command does with the dialog's defaults (sixteenths for starts and ends, one voice: overlaps
// cut first, three bars a line), or with the options given.
bool ConvertFile(const QString& path, CScore& score, CMidi2ScoreOptions options = {}) {
    nvtest::CPlainMidiDocument source;
    CMidi midi;
    midi.CreateMidi(&source);
    CMidiFileReader reader{CString(path.toUtf8().constData())};
    if (!reader.ReadFromDisk(&midi))
        return false;
    options.m_bByChannel = !midi.IsSplitDone();
    return options.Convert(&midi, &score) == 1;
}

void BM_SmfToLaidOutScore(benchmark::State& state) {
    CBenchFile& file = File(static_cast<int>(state.range(0)));
    if (!file.written) {
        state.SkipWithError("the file was not written");
        return;
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    int bars = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CNewScoreDocument>();
        state.ResumeTiming();
        if (!ConvertFile(file.path, doc->m_Score)) {
            state.SkipWithError("the file did not convert");
            return;
        }
        benchmark::DoNotOptimize(doc.get());
        state.PauseTiming();
        CPart* part = doc->m_Score.GetNumOfParts() > 0 ? doc->m_Score.GetPart(0) : nullptr;
        bars = part && part->GetSystemManager() ? part->GetSystemManager()->GetNumOfSystems() : 0;
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["bars"] = bars;
}
BENCHMARK(BM_SmfToLaidOutScore)->Arg(100)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The band piece of so many tracks, written once.
struct CBandFile {
    static constexpr int kBars = 120;
    explicit CBandFile(int tracks) {
        const std::vector<unsigned char> bytes = nvtest::BandPieceSmf(tracks, kBars);
        path = dir.filePath(QStringLiteral("band.mid"));
        QFile out(path);
        written = out.open(QIODevice::WriteOnly) &&
                  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                      static_cast<qint64>(bytes.size());
    }
    QTemporaryDir dir;
    QString path;
    bool written = false;
};

// The dialog's option sets, by number: the defaults, "1/16 Triplet" and two voices, "1/32" with four voices and
// triplet detection, "1/8 Triplet" (a triplet grid for starts detects triplets, as in the dialog).
CMidi2ScoreOptions BandOptions(int set) {
    CMidi2ScoreOptions options;
    constexpr int kGrids[] = {6, 7, 8, 5};
    constexpr int kVoices[] = {1, 2, 4, 1};
    const int k = set >= 0 && set < 4 ? set : 0;
    options.m_nNoteOnRes = options.m_nNoteOffRes = kGrids[k];
    options.m_nVoiceLimit = kVoices[k] - 1;
    options.m_bInterpretTuplets = k != 0;
    return options;
}

void BM_BandPieceToLaidOutScore(benchmark::State& state) {
    static std::map<int, std::unique_ptr<CBandFile>> files;
    const int tracks = static_cast<int>(state.range(0));
    std::unique_ptr<CBandFile>& file = files[tracks];
    if (!file)
        file = std::make_unique<CBandFile>(tracks);
    if (!file->written) {
        state.SkipWithError("the file was not written");
        return;
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CNewScoreDocument>();
        state.ResumeTiming();
        if (!ConvertFile(file->path, doc->m_Score, BandOptions(static_cast<int>(state.range(1))))) {
            state.SkipWithError("the file did not convert");
            return;
        }
        benchmark::DoNotOptimize(doc.get());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tracks"] = tracks;
}
BENCHMARK(BM_BandPieceToLaidOutScore)
    ->ArgNames({"tracks", "options"})
    ->ArgsProduct({{15, 120}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A performance recorded against a click that follows the player: 1,700 sixteenths (106 bars), a tempo event every
// five ticks at 960 a quarter (80,000 of them, some 750 a bar), the tempo swaying between 60 and 100 a minute.
struct CRubatoFile {
    static constexpr unsigned kNotes = 1700;
    static constexpr unsigned kTempi = 80000;
    using Bytes = std::vector<unsigned char>;
    static void Big(Bytes& to, unsigned value, int n) {
        for (int i = n - 1; i >= 0; --i)
            to.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
    static void Vlq(Bytes& to, unsigned value) {
        Bytes out{static_cast<unsigned char>(value & 0x7F)};
        while (value >>= 7)
            out.insert(out.begin(), static_cast<unsigned char>(0x80 | (value & 0x7F)));
        to.insert(to.end(), out.begin(), out.end());
    }
    static void Chunk(Bytes& to, const Bytes& body) {
        to.insert(to.end(), {'M', 'T', 'r', 'k'});
        Big(to, static_cast<unsigned>(body.size()), 4);
        to.insert(to.end(), body.begin(), body.end());
    }
    CRubatoFile() {
        constexpr unsigned kDivision = 960;
        constexpr unsigned kNote = kDivision / 4;
        constexpr unsigned kSpan = kNotes * kNote;
        constexpr unsigned kStep = kSpan / kTempi;
        Bytes conductor;
        for (unsigned k = 0; k < kTempi; ++k) {
            const unsigned bpm = 60 + k % 41;
            Vlq(conductor, k == 0 ? 0 : kStep);
            conductor.insert(conductor.end(), {0xFF, 0x51, 0x03});
            Big(conductor, 60000000 / bpm, 3);
        }
        Vlq(conductor, kSpan - kStep * (kTempi - 1));
        conductor.insert(conductor.end(), {0xFF, 0x2F, 0x00});
        Bytes notes = {0x00, 0xC0, 0x00};
        for (unsigned n = 0; n < kNotes; ++n) {
            const auto key = static_cast<unsigned char>(48 + (n * 7) % 36);
            notes.insert(notes.end(), {0x00, 0x90, key, 80});
            Vlq(notes, kNote);
            notes.insert(notes.end(), {0x80, key, 0});
        }
        notes.insert(notes.end(), {0x00, 0xFF, 0x2F, 0x00});
        Bytes bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2};
        Big(bytes, kDivision, 2);
        Chunk(bytes, conductor);
        Chunk(bytes, notes);
        path = dir.filePath(QStringLiteral("rubato.mid"));
        QFile out(path);
        written = out.open(QIODevice::WriteOnly) &&
                  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
                      static_cast<qint64>(bytes.size());
    }
    QTemporaryDir dir;
    QString path;
    bool written = false;
};

void BM_SmfOfManyTempoEventsToLaidOutScore(benchmark::State& state) {
    static CRubatoFile file;
    if (!file.written) {
        state.SkipWithError("the file was not written");
        return;
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CNewScoreDocument>();
        state.ResumeTiming();
        if (!ConvertFile(file.path, doc->m_Score)) {
            state.SkipWithError("the file did not convert");
            return;
        }
        benchmark::DoNotOptimize(doc.get());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["tempo events"] = CRubatoFile::kTempi;
    state.counters["notes"] = CRubatoFile::kNotes;
}
BENCHMARK(BM_SmfOfManyTempoEventsToLaidOutScore)->Unit(benchmark::kMillisecond)->Iterations(1);

// The converter beside the benchmarks, from its start to its end: five runs, the median reported.
void BM_CommandLineConverter(benchmark::State& state) {
    CBenchFile& file = File(static_cast<int>(state.range(0)));
    if (!file.written) {
        state.SkipWithError("the file was not written");
        return;
    }
    const QString out = file.dir.filePath(QStringLiteral("music.enf"));
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(NV_MIDI_TO_ENF), {file.path, out});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            state.SkipWithError("the converter failed");
            return;
        }
    }
}
BENCHMARK(BM_CommandLineConverter)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
