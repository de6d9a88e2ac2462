// Measure semantics over a whole score of 1,000 bars by 8 staff rows in 4/4, every measure holding nine stems
// of one voice (two eighths, four sixteenths, a quarter, two eighths: three beams when beamed): the time
// positions of every measure; automatic beaming of every measure as regeneration after an edit runs it (over
// beams of a previous pass), directly and through the document's recording operator as a user's edit does;
// beaming a score without beams (24,000 beams made), directly and recorded; and time positions and regeneration
// in a row as an edit of the whole score would run them. The last two run over the score of the score-file
// benchmarks as well (the same bars and rows of music from the shared score builder).
#include <benchmark/benchmark.h>

#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/BeamChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/ScoreIdGenerator.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Strings/StringIds.h"
#include "base/logging.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

namespace {

using namespace nv;

constexpr int kBars = 1000;
constexpr int kRows = 8;
const ENF_DURATION kValues[] = {ENF_DURATION_EIGHTH,  ENF_DURATION_EIGHTH, ENF_DURATION_16TH,
                                ENF_DURATION_16TH,    ENF_DURATION_16TH,   ENF_DURATION_16TH,
                                ENF_DURATION_QUARTER, ENF_DURATION_EIGHTH, ENF_DURATION_EIGHTH};
constexpr int kBeamsPerMeasure = 3;

CSystemManager* BuildScore(CScore& score) {
    CScoreIdGenerator& ids = *score.GetIDGen();
    CSystemManager* manager =
        nvtest::AddLaidOutPart(score, {.rows = kRows, .bars = kBars, .lastBarline = btFinal})->GetSystemManager();
    for (CSystem* bar : manager->GetSystems())
        for (int r = 0; r < kRows; ++r) {
            CMeasure* measure = bar->GetMeasureRef(static_cast<unsigned>(r));
            int position = 0;
            for (ENF_DURATION value : kValues) {
                auto* event = new CVerticalEventChunk(ids.GetNewID());
                event->SetLogicalPos(position);
                position += 32768 / 10;
                measure->InsertChunk(event);
                auto* stem = new CStemChunk(ids.GetNewID(), value, 0);
                stem->SetVoice(0);
                stem->InsertSelfToVE(event);
                stem->CreateNote(ids.GetNewID());
            }
        }
    return manager;
}

void AutoBeamEveryMeasure(CSystemManager* manager, CScoreOperator* op = nullptr) {
    for (CSystem* bar : manager->GetSystems())
        for (int r = 0; r < kRows; ++r)
            bar->GetMeasureRef(static_cast<unsigned>(r))->RegenerateAutoBeams(op);
}

// The first `bars` bars (all by default).
void BeamEveryMeasure(CSystemManager* manager, CScoreOperator* op = nullptr, int bars = kBars) {
    for (CSystem* bar : manager->GetSystems()) {
        if (bar->GetIndex() >= bars)
            break;
        for (int r = 0; r < kRows; ++r)
            bar->GetMeasureRef(static_cast<unsigned>(r))->AutoBeamStems(op);
    }
}

void RemoveEveryBeam(CSystemManager* manager) {
    for (CSystem* bar : manager->GetSystems())
        for (int r = 0; r < kRows; ++r)
            bar->GetMeasureRef(static_cast<unsigned>(r))->RemoveBeams(nullptr);
}

size_t CountBeams(CSystemManager* manager) {
    size_t beams = 0;
    for (int r = 0; r < kRows; ++r)
        beams += manager->GetStaffRef(r)->GetLongChunks().size();
    return beams;
}

// The document as the application has one for edits: its undo list and recording operator.
class Score : public IOperationDocument {
public:
    Score() : Score(false) {}
    explicit Score(bool music) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        score.CreateScoreEmpty(&doc);
        manager = music ? nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, kBars)) : BuildScore(score);
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    nvtest::CTestScoreDocument doc;
    CScore score;
    CSystemManager* manager = nullptr;
    CUndoManager undo;
    CScoreOperator op{this, &undo, &doc.m_IDGen};
};

void BM_TimePositions(benchmark::State& state) {
    Score s;
    for (auto _ : state)
        s.manager->SetupTimePositions();
    state.counters["measures"] = kBars * kRows;
}
BENCHMARK(BM_TimePositions)->Unit(benchmark::kMillisecond);

void BM_AutoBeaming(benchmark::State& state) {
    Score s;
    s.manager->SetupTimePositions();
    for (auto _ : state)
        AutoBeamEveryMeasure(s.manager);
    if (CountBeams(s.manager) != static_cast<size_t>(kBars * kRows * kBeamsPerMeasure))
        state.SkipWithError("unexpected beam count");
    state.counters["beams"] = static_cast<double>(CountBeams(s.manager));
}
BENCHMARK(BM_AutoBeaming)->Unit(benchmark::kMillisecond);

void BM_AutoBeamingRecorded(benchmark::State& state) {
    Score s;
    s.manager->SetupTimePositions();
    AutoBeamEveryMeasure(s.manager);
    for (auto _ : state) {
        s.op.BeginOperation(IDS_PASTE);
        AutoBeamEveryMeasure(s.manager, &s.op);
        s.op.FinishOperation();
    }
    if (CountBeams(s.manager) != static_cast<size_t>(kBars * kRows * kBeamsPerMeasure))
        state.SkipWithError("unexpected beam count");
    state.counters["undo steps"] = s.undo.GetUndoStackLength();
}
BENCHMARK(BM_AutoBeamingRecorded)->Unit(benchmark::kMillisecond);

void BM_BeamingFromScratch(benchmark::State& state) {
    Score s;
    s.manager->SetupTimePositions();
    for (auto _ : state) {
        state.PauseTiming();
        RemoveEveryBeam(s.manager);
        state.ResumeTiming();
        BeamEveryMeasure(s.manager);
    }
    if (CountBeams(s.manager) != static_cast<size_t>(kBars * kRows * kBeamsPerMeasure))
        state.SkipWithError("unexpected beam count");
}
BENCHMARK(BM_BeamingFromScratch)->Unit(benchmark::kMillisecond);

// Recorded as one step: the first bars (the argument), then the whole score. Each beam end's atom is offered only
// to the step's earlier atoms on the same beam for joining, so the cost grows with the beams made.
void BM_BeamingFromScratchRecorded(benchmark::State& state) {
    Score s;
    s.manager->SetupTimePositions();
    const int bars = static_cast<int>(state.range(0));
    for (auto _ : state) {
        s.op.BeginOperation(IDS_PASTE);
        BeamEveryMeasure(s.manager, &s.op, bars);
        s.op.FinishOperation();
        // Undoing the step takes every beam away again; the step is then dropped.
        state.PauseTiming();
        if (CountBeams(s.manager) != static_cast<size_t>(bars * kRows * kBeamsPerMeasure))
            state.SkipWithError("unexpected beam count");
        s.undo.Undo();
        s.undo.RemoveRedoOperations();
        if (CountBeams(s.manager) != 0)
            state.SkipWithError("undo left beams behind");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BeamingFromScratchRecorded)->Arg(100)->Arg(kBars)->Unit(benchmark::kMillisecond);

void BM_TimePositionsAndBeaming(benchmark::State& state) {
    Score s;
    for (auto _ : state) {
        s.manager->SetupTimePositions();
        AutoBeamEveryMeasure(s.manager);
    }
    state.counters["beams"] = static_cast<double>(CountBeams(s.manager));
}
BENCHMARK(BM_TimePositionsAndBeaming)->Unit(benchmark::kMillisecond);

void BM_TimePositionsAndBeamingMusic(benchmark::State& state) {
    Score s(true);
    for (auto _ : state) {
        s.manager->SetupTimePositions();
        AutoBeamEveryMeasure(s.manager);
    }
    state.counters["beams"] = static_cast<double>(CountBeams(s.manager));
}
BENCHMARK(BM_TimePositionsAndBeamingMusic)->Unit(benchmark::kMillisecond);

// The dense score as a user has it after opening its file: written to disk and read back.
void BM_TimePositionsAndBeamingOpened(benchmark::State& state) {
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    QTemporaryDir dir;
    const CString path(dir.filePath(QStringLiteral("dense.enf")));
    {
        Score built;
        built.manager->SetupTimePositions();
        AutoBeamEveryMeasure(built.manager);
        CENFSaver saver(path);
        if (!built.score.Save(saver, false) || !saver.SaveToDisk())
            std::abort();
    }
    nvtest::CTestScoreDocument doc;
    CScore score;
    CENFLoader loader(path, &doc);
    if (!loader.LoadFromDisk() || !score.CreateScore(&doc, loader))
        std::abort();
    CSystemManager* manager = score.GetPart(0)->GetSystemManager();
    for (auto _ : state) {
        manager->SetupTimePositions();
        AutoBeamEveryMeasure(manager);
    }
    if (CountBeams(manager) != static_cast<size_t>(kBars * kRows * kBeamsPerMeasure))
        state.SkipWithError("unexpected beam count");
    state.counters["beams"] = static_cast<double>(CountBeams(manager));
}
BENCHMARK(BM_TimePositionsAndBeamingOpened)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
