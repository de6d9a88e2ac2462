// Whole score files: a score of 1,000 bars by 8 staff rows with 4 vertical events (each holding a rest) per
// measure, written to disk and read back as a document opens it. Peak memory of the process is reported as the
// counter peak_rss_mb.
#include <benchmark/benchmark.h>

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/RestChunk.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "base/logging.h"
#include "bench/BenchScore.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace nv;

constexpr int kBars = 1000;
constexpr int kRows = 8;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BuildScore(CScore& score) {
    score.SetTitle(CString("Benchmark"));
    nvbench::BuildScore(score, kBars, kRows, nvbench::FillWithQuarterRests);
}

// The score written once, in a private folder, for the load benchmark.
class ScoreFile {
public:
    ScoreFile() : m_path(m_dir.filePath(QStringLiteral("bench.enf"))) {
        nvtest::CTestScoreDocument doc;
        CScore score;
        score.CreateScoreEmpty(&doc);
        BuildScore(score);
        CENFSaver saver(m_path);
        if (!score.Save(saver, false) || !saver.SaveToDisk())
            std::abort();
    }
    const CString& Path() const { return m_path; }

private:
    QTemporaryDir m_dir;
    CString m_path;
};

void BM_LoadScore(benchmark::State& state) {
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    static const ScoreFile file;
    for (auto _ : state) {
        nvtest::CTestScoreDocument doc;
        auto score = std::make_unique<CScore>();
        CENFLoader loader(file.Path(), &doc);
        if (!loader.LoadFromDisk() || !score->CreateScore(&doc, loader))
            state.SkipWithError("the score did not load");
        benchmark::DoNotOptimize(score.get());
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_LoadScore)->Unit(benchmark::kMillisecond);

void BM_SaveScore(benchmark::State& state) {
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    nvtest::CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildScore(score);
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("saved.enf")));
    for (auto _ : state) {
        CENFSaver saver(path);
        if (!score.Save(saver, false) || !saver.SaveToDisk())
            state.SkipWithError("the score was not saved");
    }
    CENFSaver saver(path);
    score.Save(saver, false);
    char* raw = nullptr;
    const int64_t bytes = saver.CopyBuffer(raw);
    delete[] raw;
    state.counters["file_kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_SaveScore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
