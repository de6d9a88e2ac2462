// Whole score files of music as users write it (the shared score builder's benchmark music: clefs, keys, metres
// and their changes along the rows, chords with accidentals, beamed eighths, quarter notes and rests, ties and
// dynamics in every row), written to disk and read back as a document opens it. Arguments are bars and rows.
//   BM_LoadScore, BM_SaveScore: one open or save of the score; peak_rss_mb is the peak memory of the process, so
//                                run one size alone (--benchmark_filter) to read it for that size. The files are
//                                built and written by a child process: the peak of a load run is that of opening
//                                the file, not of building the score first. A save holds its built score.
//   BM_LoadGrowth: the fastest open (in processor time) of 125 x 8, 1000 x 1, 1000 x 8 and 2000 x 8, opened in
//                  turn round after round, and how it grows: a score of one row of 1000 bars holds as many measures
//                  as 125 bars of 8 rows and must open within 1.3 times its time; twice the bars must take within
//                  2.3 times as long. Beyond either bound the benchmark reports an error.
//   BM_LoadScoreWaiting: one open of 1000 x 1 and 125 x 8 without a progress window: the load runs on its worker
//                        while the application's thread waits in its event loop. Each repetition times one open,
//                        so min and median show whether the wait ends with the work or some time after it.
// The process runs with the heap that scripts/run gives the application (StartAsLaunched).
#include <benchmark/benchmark.h>

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Score.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace nv;

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BuildScore(CScore& score, int bars, int rows) {
    score.SetTitle(CString("Benchmark"));
    nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(rows, bars));
}

// A score of the size written once, in a private folder, for the load benchmarks.
class ScoreFile {
public:
    ScoreFile(int bars, int rows) : m_path(m_dir.filePath(QStringLiteral("bench-%1x%2.enf").arg(bars).arg(rows))) {
        const pid_t child = fork();
        if (child < 0)
            std::abort();
        if (child == 0)
            _exit(Write(bars, rows) ? 0 : 1);
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
    }
    const CString& Path() const { return m_path; }

    static const ScoreFile& Of(int bars, int rows) {
        static std::map<std::pair<int, int>, std::unique_ptr<ScoreFile>> files;
        auto& file = files[{bars, rows}];
        if (!file)
            file = std::make_unique<ScoreFile>(bars, rows);
        return *file;
    }

private:
    bool Write(int bars, int rows) const {
        nvtest::CTestScoreDocument doc;
        CScore score;
        score.CreateScoreEmpty(&doc);
        BuildScore(score, bars, rows);
        CENFSaver saver(m_path);
        return score.Save(saver, false) && saver.SaveToDisk();
    }

    QTemporaryDir m_dir;
    CString m_path;
};

void Quiet() {
    // Memory freed when a score closes stays with the process for the next open, as in an application that has
    // run a while. Left to itself the allocator hands a closed score back to the system at once (the child that
    // writes the files leaves the process no large free to raise its threshold), and every timed open would pay
    // for faulting all of it in again.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    logging::SetMinLogLevel(logging::LOGGING_ERROR);
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
}

bool Load(const ScoreFile& file, std::unique_ptr<CScore>& score, nvtest::CTestScoreDocument& doc) {
    score = std::make_unique<CScore>();
    CENFLoader loader(file.Path(), &doc);
    return loader.LoadFromDisk() && score->CreateScore(&doc, loader);
}

void BM_LoadScore(benchmark::State& state) {
    Quiet();
    const ScoreFile& file = ScoreFile::Of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // One open ahead of the timed ones, so that they all find the process's memory as the open before left it,
    // not the first alone the fresh memory of a process that has held nothing of the size yet.
    {
        nvtest::CTestScoreDocument doc;
        std::unique_ptr<CScore> score;
        Load(file, score, doc);
    }
    for (auto _ : state) {
        nvtest::CTestScoreDocument doc;
        std::unique_ptr<CScore> score;
        if (!Load(file, score, doc))
            state.SkipWithError("the score did not load");
        benchmark::DoNotOptimize(score.get());
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["measures"] = static_cast<double>(state.range(0) * state.range(1));
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_LoadScore)
    ->ArgNames({"bars", "rows"})
    ->Args({1000, 8})
    ->Args({125, 8})
    ->Args({1000, 1})
    ->Args({2000, 8})
    ->Unit(benchmark::kMillisecond);

void BM_SaveScore(benchmark::State& state) {
    Quiet();
    nvtest::CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildScore(score, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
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
BENCHMARK(BM_SaveScore)->ArgNames({"bars", "rows"})->Args({1000, 8})->Unit(benchmark::kMillisecond);

// The first save of a process, as a user's first save after building a score in a program just started: a child
// process builds the score and saves it three times, and tells the times of the first save and of the last in
// milliseconds of processor time and on the wall. What a first save pays alone (memory the process never held,
// first use of what the writers use) shows as the difference.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct SaveTimes {
    double firstCpu = -1, firstWall = -1, lastCpu = -1, lastWall = -1;
};

SaveTimes SaveInFreshProcess(int bars, int rows) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        close(fds[0]);
        nvtest::CTestScoreDocument doc;
        CScore score;
        score.CreateScoreEmpty(&doc);
        BuildScore(score, bars, rows);
        QTemporaryDir dir;
        const CString path(dir.filePath(QStringLiteral("saved.enf")));
        SaveTimes times;
        for (int i = 0; i < 3; ++i) {
            const double cpu = ThreadCpuMs();
            const double wall = WallMs();
            CENFSaver saver(path);
            if (!score.Save(saver, false) || !saver.SaveToDisk())
                _exit(1);
            (i == 0 ? times.firstCpu : times.lastCpu) = ThreadCpuMs() - cpu;
            (i == 0 ? times.firstWall : times.lastWall) = WallMs() - wall;
        }
        const bool written = write(fds[1], &times, sizeof times) == static_cast<ssize_t>(sizeof times);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    SaveTimes times;
    const bool read = ::read(fds[0], &times, sizeof times) == static_cast<ssize_t>(sizeof times);
    close(fds[0]);
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !read)
        return {};
    return times;
}

void BM_FirstSave(benchmark::State& state) {
    Quiet();
    SaveTimes times;
    for (auto _ : state)
        times = SaveInFreshProcess(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (times.firstCpu < 0) {
        state.SkipWithError("the score was not saved");
        return;
    }
    state.counters["first_cpu_ms"] = times.firstCpu;
    state.counters["first_wall_ms"] = times.firstWall;
    state.counters["third_cpu_ms"] = times.lastCpu;
    state.counters["third_wall_ms"] = times.lastWall;
}
BENCHMARK(BM_FirstSave)->ArgNames({"bars", "rows"})->Args({1000, 8})->Iterations(1)->Unit(benchmark::kMillisecond);

// The processor time of the process in milliseconds: unlike the clock on the wall, it does not count the time
// that other work on a busy machine takes the processor away.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The fastest of a few opens of each score, in milliseconds of processor time; empty when one failed. The fastest,
// because a busy machine only ever makes an open slower. The scores are opened in turn, round after round, so
// that a busy spell of the machine slows every size alike and not only the one it happens to fall on: the sizes
// are compared with each other.
std::vector<double> FastestLoadsMs(const std::vector<const ScoreFile*>& files) {
    constexpr int kRounds = 9;
    std::vector<double> fastest(files.size(), -1);
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < files.size(); ++i) {
            nvtest::CTestScoreDocument doc;
            std::unique_ptr<CScore> score;
            const double start = ProcessCpuMs();
            const bool loaded = Load(*files[i], score, doc);
            const double took = ProcessCpuMs() - start;
            if (!loaded)
                return {};
            if (fastest[i] < 0 || took < fastest[i])
                fastest[i] = took;
        }
    }
    return fastest;
}

void BM_LoadGrowth(benchmark::State& state) {
    Quiet();
    constexpr double kRowBound = 1.3;
    constexpr double kLengthBound = 2.3;
    const std::vector<const ScoreFile*> files = {&ScoreFile::Of(125, 8), &ScoreFile::Of(1000, 1),
                                                 &ScoreFile::Of(1000, 8), &ScoreFile::Of(2000, 8)};
    std::vector<double> fastest;
    for (auto _ : state)
        fastest = FastestLoadsMs(files);
    if (fastest.size() != files.size()) {
        state.SkipWithError("a score did not load");
        return;
    }
    const double shortWide = fastest[0], longNarrow = fastest[1], base = fastest[2], twice = fastest[3];
    const double rowRatio = longNarrow / shortWide;
    const double lengthRatio = twice / base;
    state.counters["ms_125x8"] = shortWide;
    state.counters["ms_1000x1"] = longNarrow;
    state.counters["ms_1000x8"] = base;
    state.counters["ms_2000x8"] = twice;
    state.counters["1000x1_vs_125x8"] = rowRatio;
    state.counters["2000x8_vs_1000x8"] = lengthRatio;
    if (rowRatio > kRowBound || lengthRatio > kLengthBound)
        state.SkipWithError(("open time grows faster than the score: 1000x1 / 125x8 = " + std::to_string(rowRatio) +
                             ", 2000x8 / 1000x8 = " + std::to_string(lengthRatio))
                                .c_str());
}
BENCHMARK(BM_LoadGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadScoreWaiting(benchmark::State& state) {
    Quiet();
    const ScoreFile& file = ScoreFile::Of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The application object after the file: the child that writes it is forked from a process without one.
    static int argc = 1;
    static char name[] = "score_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    CProgressInterface::sWorkSyncAndDontShowProgress = false;
    // One open ahead of the timed ones, as for BM_LoadScore.
    {
        nvtest::CTestScoreDocument doc;
        std::unique_ptr<CScore> score;
        Load(file, score, doc);
    }
    for (auto _ : state) {
        nvtest::CTestScoreDocument doc;
        std::unique_ptr<CScore> score;
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = Load(file, score, doc);
        const auto end = std::chrono::steady_clock::now();
        if (!loaded)
            state.SkipWithError("the score did not load");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        score.reset();
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
}
BENCHMARK(BM_LoadScoreWaiting)
    ->ArgNames({"bars", "rows"})
    ->Args({1000, 1})
    ->Args({125, 8})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(30)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The heap as scripts/run gives it to the application: glibc asks for transparent huge pages for it, and every
// thread allocates from the one heap. The settings are read as a process starts, so a run without them starts
// again with them (once: the settings are then there). A run given a value of its own for one keeps it:
// GLIBC_TUNABLES=glibc.malloc.hugetlb=0 times the heap of small pages, and a tool that runs the program itself
// (valgrind) is given the settings, since the new start would leave the tool.
void StartAsLaunched(char** argv) {
    constexpr const char* kSettings[] = {"glibc.malloc.hugetlb=1", "glibc.malloc.arena_max=1"};
    const char* given = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = given ? given : "";
    std::string asked = tunables;
    for (const char* setting : kSettings) {
        const std::string text = setting;
        const std::string name = text.substr(0, text.find('=') + 1);
        if ((":" + tunables).find(":" + name) == std::string::npos)
            asked += (asked.empty() ? "" : ":") + text;
    }
    if (asked == tunables)
        return;
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return;
    program[length] = '\0';
    setenv("GLIBC_TUNABLES", asked.c_str(), 1);
    execv(program, argv);
    // Where the program can't start again the run goes on as it started.
    unsetenv("GLIBC_TUNABLES");
    if (given)
        setenv("GLIBC_TUNABLES", given, 1);
}

} // namespace

int main(int argc, char** argv) {
    StartAsLaunched(argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
