// The percussion map editor: one paint of the map control while a link is dragged, loading a template file of
// 500 maps and looking a map up in it (run after every link), and Percussion Map... applied to the four
// percussion staves of the benchmark score of 1,000 bars x 8 staff rows (four undo steps, undone untimed).
#include <benchmark/benchmark.h>

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/OperationDocument.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/DrumSetDlg.h"
#include "Source/UI/Dialogs/DrumSetTemplates.h"
#include "base/logging.h"
#include "tests/support/QuietScoreView.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

using namespace nv;

// Times the percussion map editor at three levels: the control painted into an image, a template
// collection loaded and searched, and the whole command run on a score. TemplateFile and Score
// prepare their state in their constructors, outside the timed loops, and MapAnswer supplies the
// dialog's reply. Score is also the document its own operator works on, so the command's steps
// land on its undo stack. The command benchmark compares that stack with the depth noted at
// set-up, then takes the steps back before the next round.
constexpr int kRows = 8;
constexpr int kBars = 1000;
constexpr int kPercussionRows = 4;
constexpr int kTemplates = 500;
constexpr unsigned kStaffPropertiesName = 44151;

void BM_PaintDuringDrag(benchmark::State& state) {
    CDrumSet set;
    CDrumStatic control;
    control.Init(&set, 5);
    // A name pressed and a position under the pointer: the pending link is drawn.
    control.StartChanging(CPoint(408, 334));
    control.ContinueChanging(CPoint(250, 200));
    // Both flags are needed for the link to be drawn. Without this check, a changed control layout
    // would quietly time a simpler picture.
    if (!control.m_bPressed || !control.m_bTarget) {
        state.SkipWithError("no drag under way");
        return;
    }
    QImage image(CDrumStatic::kWidth, CDrumStatic::kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // An image takes one active painter at a time, so context and painter are made and ended
        // within each round. That cost is part of the measured time.
        CDC dc(nullptr, new QPainter(&image), nullptr); // the context owns its painter
        control.OnDraw(&dc);
    }
}
BENCHMARK(BM_PaintDuringDrag)->Unit(benchmark::kMillisecond);

// A template file of 500 maps, each different.
class TemplateFile {
public:
    TemplateFile() {
        CDrumSetTemplates templates;
        for (int t = 0; t < kTemplates; ++t) {
            CDrumSet set;
            for (int kind = 1; kind <= CDrumSet::kTables; ++kind) {
                unsigned char table[CDrumSet::kEntries];
                for (int j = 0; j < CDrumSet::kEntries; ++j)
                    table[j] = static_cast<unsigned char>(35 + (t * 7 + j * 3 + kind) % 47);
                set.SetTable(kind, table);
            }
            templates.SetTemplate("Kit " + std::to_string(t), set);
            if (t == kTemplates - 1)
                last = set;
        }
        path = dir.filePath("drumset_templates.dat").toStdString();
        templates.SaveToFile(path.c_str());
    }
    // The folder and the file in it are removed with this member, so a TemplateFile must stay
    // alive while its path is being read.
    QTemporaryDir dir;
    std::string path;
    CDrumSet last;
};

void BM_LoadTemplateFile(benchmark::State& state) {
    TemplateFile file;
    for (auto _ : state) {
        // A new collection each round makes every load start from empty. Its destruction is timed
        // as well.
        CDrumSetTemplates templates;
        templates.LoadFromFile(file.path.c_str());
        benchmark::DoNotOptimize(templates.GetMap().size());
    }
}
BENCHMARK(BM_LoadTemplateFile)->Unit(benchmark::kMillisecond);

void BM_FindByDrumSet(benchmark::State& state) {
    TemplateFile file;
    CDrumSetTemplates templates;
    templates.LoadFromFile(file.path.c_str());
    // A map that matches nothing walks the whole list.
    const CDrumSet none;
    for (auto _ : state)
        benchmark::DoNotOptimize(templates.FindByDrumSet(none));
}
BENCHMARK(BM_FindByDrumSet)->Unit(benchmark::kMicrosecond);

// The dialog answers OK with another map.
class MapAnswer : public nvtest::CScoreDialogsDouble {
public:
    MapAnswer() {
        drumSetResult = IDOK;
        // The reset comes first because the table set below has to survive it. That table replaces
        // number 5 as a whole: entry 12 holds 38 and the others hold 0.
        answerDrums.ResetToDefault();
        unsigned char table[CDrumSet::kEntries] = {};
        table[12] = 38;
        answerDrums.SetTable(5, table);
    }
};

class Score : public IOperationDocument {
public:
    Score() {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
        CProgressInterface::sWorkSyncAndDontShowProgress = true;
        score.CreateScoreEmpty(&doc);
        nvtest::BuildMusicScore(score, nvtest::BenchmarkMusic(kRows, kBars));
        CSystemManager* bars = score.GetPart(0)->GetSystemManager();
        op.BeginOperation(kStaffPropertiesName);
        // The last four of the eight rows, 4 to 7, become percussion staves. The enclosing
        // operation makes this one undo step.
        for (int i = kRows - kPercussionRows; i < kRows; ++i)
            bars->GetStaffRef(i)->MakePercussionStaff(&op, nullptr);
        op.FinishOperation();
        score.RearrangePages(nullptr);
        context = std::make_unique<CScoreContext>(&score, &op, &view);
        context->SetZoom(100);
        context->CheckLayout();
        // Taken after the set-up, so the step that converted the staves counts as part of the
        // starting depth and is never undone by the benchmark.
        steps = undo.GetUndoStackLength();
    }
    CScore* GetScore() override { return &score; }
    CMidi* GetMidi() override { return nullptr; }
    void SetModifiedState(bool) override {}

    nvtest::CTestScoreDocument doc;
    CScore score;
    CUndoManager undo;
    // The operator is given the addresses of the undo manager and the document's id generator, so
    // both are declared before it and destroyed after it.
    CScoreOperator op{this, &undo, &doc.m_IDGen};
    nvtest::CQuietScoreView view;
    // Declared after the score, operator and view it points to, so it is destroyed before them.
    std::unique_ptr<CScoreContext> context;
    int steps = 0;
};

void BM_MasterPercussionMap(benchmark::State& state) {
    Score s;
    MapAnswer dialogs;
    for (auto _ : state) {
        s.context->MasterPercussionMap();
        state.PauseTiming();
        // One step is expected for each percussion staff: from a starting depth of 1, the stack
        // must stand at 5. Another depth would also make the four undos below restore the wrong
        // state.
        if (s.undo.GetUndoStackLength() != s.steps + kPercussionRows) {
            state.SkipWithError("not one step per percussion staff");
            break;
        }
        for (int i = 0; i < kPercussionRows; ++i)
            s.undo.Undo();
        // Undoing leaves the steps on the redo side. They are dropped here, and pages and layout
        // are brought up to date, so that the next timed command starts from the same state
        // without paying for this work.
        s.undo.RemoveRedoOperations();
        s.score.RearrangePages(nullptr);
        s.context->CheckLayout();
        state.ResumeTiming();
    }
}
// The count is fixed because the untimed restoring does not count towards the library's target
// time, which could otherwise ask for many more rounds.
BENCHMARK(BM_MasterPercussionMap)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// Written out in place of the stock main because the control and the text painting need an
// application that lives through all the runs.
int main(int argc, char** argv) {
    // The offscreen platform is only a fallback: a value already in the environment is kept. It
    // has to be set before the application is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the arguments it knows out of argc and argv first, and the benchmark library then
    // parses what is left.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
