// The MusicXML export of the benchmark score (the shared score builder's music of 1000 bars x 8 rows: clefs, keys,
// metres and their changes along the rows, chords with accidentals, beamed eighths, quarter notes and rests, ties
// and dynamics in every row), written to a file in a private folder. Arguments are bars and rows.
//   BM_ExportMemory:   one export in a child process that held no score before: score_mb is what building the open
//                      score took, export_peak_mb the most the process held above that while the export ran, and
//                      peak_ratio the process's peak during the export (score included) over the score's own
//                      memory, which must stay under 2 (beyond it the benchmark reports an error). Run it before
//                      anything else in the process (it is registered first) for figures that mean this.
//   BM_ExportMusicXML: one export of the part; file_mb is the file's size, bytes_per_second the rate it is written
//                      at. Must stay under 1 s in a Release build.
#include <benchmark/benchmark.h>

#include "Source/IO/MusicXML_Import/ENFtoMusicXML.h"
#include "Source/Score/Score.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace nv;

void BuildScore(CScore& score, int bars, int rows) {
    score.SetTitle(CString("Benchmark"));
    nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(rows, bars));
}

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::strtod(line.c_str() + key.size(), nullptr) / 1024.0;
    return 0.0;
}

// From here on VmHWM counts the peak from the present resident size.
void ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// First, so that its child starts from a process that has built no score yet.
struct CMemory {
    double scoreMb;
    double exportPeakMb;
    double ratio;
    bool exported;
};

// In a child process, so that nothing the benchmark process held before counts.
CMemory MeasureInChild(int bars, int rows) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::abort();
    const pid_t child = fork();
    if (child < 0)
        std::abort();
    if (child == 0) {
        close(pipeEnds[0]);
        CMemory memory{};
        {
            const double before = StatusMb("VmRSS");
            nvtest::CTestScoreDocument doc;
            CScore score;
            score.CreateScoreEmpty(&doc);
            BuildScore(score, bars, rows);
            QTemporaryDir dir;
            const double withScore = StatusMb("VmRSS");
            ResetPeak();
            CENFtoMusicXML exporter(&score, CString(dir.filePath(QStringLiteral("bench.musicxml"))));
            memory.exported = exporter.Export(nullptr, 0);
            const double peak = StatusMb("VmHWM");
            memory.scoreMb = withScore - before;
            memory.exportPeakMb = peak - withScore;
            memory.ratio = memory.scoreMb > 0 ? (peak - before) / memory.scoreMb : 0.0;
        }
        const ssize_t written = write(pipeEnds[1], &memory, sizeof memory);
        _exit(written == static_cast<ssize_t>(sizeof memory) ? 0 : 1);
    }
    close(pipeEnds[1]);
    CMemory memory{};
    const ssize_t got = read(pipeEnds[0], &memory, sizeof memory);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (got != static_cast<ssize_t>(sizeof memory) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        memory.exported = false;
    return memory;
}

void BM_ExportMemory(benchmark::State& state) {
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    CMemory memory{};
    for (auto _ : state)
        memory = MeasureInChild(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!memory.exported)
        state.SkipWithError("the part was not exported");
    state.counters["score_mb"] = memory.scoreMb;
    state.counters["export_peak_mb"] = memory.exportPeakMb;
    state.counters["peak_ratio"] = memory.ratio;
    if (memory.ratio >= 2.0)
        state.SkipWithError("the export's peak memory reached twice the open score's");
}
BENCHMARK(BM_ExportMemory)->ArgNames({"bars", "rows"})->Args({1000, 8})->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExportMusicXML(benchmark::State& state) {
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    nvtest::CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildScore(score, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.musicxml"));
    for (auto _ : state) {
        CENFtoMusicXML exporter(&score, CString(path));
        if (!exporter.Export(nullptr, 0))
            state.SkipWithError("the part was not exported");
    }
    const double bytes = static_cast<double>(QFileInfo(path).size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["file_mb"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExportMusicXML)->ArgNames({"bars", "rows"})->Args({1000, 8})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
