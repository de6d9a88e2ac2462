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
constexpr int kEventsPerMeasure = 4;
constexpr int kQuarter = 8192; // logical positions of the four beats of a 4/4 bar

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BuildScore(CScore& score) {
    CScoreIdGenerator& ids = *score.GetIDGen();
    score.SetTitle(CString("Benchmark"));
    auto* part = new CPart(ids.GetNewID());
    part->AssignScoreCreateManager(&score);
    score.AddPart(part);
    CSystemManager* manager = part->GetSystemManager();
    std::vector<CStaff*> staves;
    for (int r = 0; r < kRows; ++r) {
        auto* staff = new CStaff(ids.GetNewID());
        staff->CreateStaff(manager, static_cast<unsigned>(r), 0);
        manager->SetStaff(r, staff);
        staves.push_back(staff);
    }
    auto* barline = new CBarlineChunk(ids.GetNewID(), part, btSingle);
    auto* signature = new CTimeSignatureChunk(ids.GetNewID());
    signature->Set(4, 4, true);
    for (int b = 0; b < kBars; ++b) {
        auto* bar = new CSystem(ids.GetNewID(), 0, manager, b);
        manager->SetSystem(b, bar);
        bar->CreateSystem(manager, staves, static_cast<unsigned long>(b), CSystem::kDefaultWidth);
        barline->InsertSelfToSystem(bar, true);
        barline = new CBarlineChunk(ids.GetNewID(), part, b + 1 == kBars ? btFinal : btSingle);
        barline->InsertSelfToSystem(bar, false);
        signature->AssociateToSystem(bar, false);
        for (int r = 0; r < kRows; ++r) {
            CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
            for (int e = 0; e < kEventsPerMeasure; ++e) {
                auto* event = new CVerticalEventChunk(ids.GetNewID());
                event->SetLogicalPos(e * kQuarter);
                int slot = 0;
                event->InsertStem(new CRestChunk(ids.GetNewID(), ENF_DURATION_QUARTER, 0), slot);
                measure->InsertChunk(event);
            }
        }
    }
    manager->RenumberBarlines();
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
