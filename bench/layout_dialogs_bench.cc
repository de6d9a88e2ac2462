// The layout dialogs over the benchmark score of rows x bars (8 rows; 1,000 bars, and 100 to see that the cost
// stays flat in the score's length), in a window with both panes:
// - a spacing edit on the current line as the user types it: the line's open step cancelled and made again, the
//   pages it moves laid out again and the window repainted;
// - "6-string Guitar TAB" over the whole first staff from the staff properties, one undo step, with its undo
//   outside the measured time.
#include <benchmark/benchmark.h>

#include "bench/ScoreViewWindow.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffPropDialogValues.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/ENFSpacingDlg.h"
#include "base/logging.h"
#include "tests/support/ScoreDialogsDouble.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>

#include <memory>

namespace {

using namespace nv;

constexpr int kRows = 8;

struct CLayoutSettings : IPropertiesOwner {
    CLayoutSettings() {
        InitializeProperties(false);
        CreateItem_int(CEMFPrevNextDialog::kSettingMoveAction, false, 0);
        CreateItem_int(CENFSpacingDlg::kSettingUnits, false, 0);
        CGProperties::getInstance() = this;
    }
    ~CLayoutSettings() override { CGProperties::getInstance() = nullptr; }
};

struct CLayoutWindow : CLayoutSettings, nvbench::CViewBenchWindow {
    explicit CLayoutWindow(int bars) : CViewBenchWindow("layout_dialogs_bench", kRows, bars) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
    }
};

void BM_SpacingEditOnLine(benchmark::State& state) {
    CLayoutWindow window(static_cast<int>(state.range(0)));
    CScoreContext* context = window.Context();
    context->SetSystemHighlight(true);
    context->SetSpacingShown(true);
    CENFSpacingDlg dialog(nullptr);
    dialog.SetContext(context);
    if (!dialog.Create(CENFSpacingDlg::kTemplateId)) {
        state.SkipWithError("the dialog did not open");
        return;
    }
    dialog.GetSafeHwnd()->show();
    QApplication::processEvents();
    auto* spacing = dialog.GetSafeHwnd()->findChild<QLineEdit*>("lineEditSpacing");
    int round = 0;
    for (auto _ : state) {
        // Each edit is a new value, so that every round changes the line.
        spacing->setText(QString::number(1.0 + (round++ % 20) * 0.5));
        window.Repaint();
    }
    dialog.OnCancel();
    context->SetSystemHighlight(false);
    context->SetSpacingShown(false);
}
BENCHMARK(BM_SpacingEditOnLine)->Arg(100)->Arg(1000)->Iterations(20)->Unit(benchmark::kMillisecond);

// Answers the staff properties with the six-string tablature over the entire part.
class CTabDialogs : public nvtest::CScoreDialogsDouble {
public:
    int RunStaffPropertiesDialog(CStaffPropDialogValues& values) override {
        values.m_bApplyType = 1;
        values.m_nKind = CStaffPropDialogValues::kTablature;
        values.m_nLines = 6;
        values.m_nFirstLinePos = 32767;
        values.m_nApplyTo = 1;
        return 1;
    }
};

void BM_SixStringTablatureOnWholeStaff(benchmark::State& state) {
    CLayoutWindow window(1000);
    CTabDialogs dialogs;
    const bool wasSync = CProgressInterface::sWorkSyncAndDontShowProgress;
    CProgressInterface::sWorkSyncAndDontShowProgress = true;
    CScoreContext* context = window.Context();
    for (auto _ : state) {
        context->CheckLayout();
        CENFSystem* line = context->GetCurrentSystem();
        CStaff* staff = window.doc.m_score.GetPart(0)->GetSystemManager()->GetStaffs().front();
        CStaffPropRect* handle = line ? line->FindPropStaffRect(staff) : nullptr;
        if (!handle) {
            state.SkipWithError("no staff handle on the current line");
            break;
        }
        context->StaffProperties(handle, true);
        state.PauseTiming();
        const bool made = staff->IsTabulature() && window.doc.m_undo.GetUndoStackLength() == 1;
        window.doc.m_undo.Undo();
        window.doc.m_undo.RemoveRedoOperations();
        window.doc.m_score.RearrangePages(nullptr);
        context->CheckLayout();
        if (!made) {
            state.SkipWithError("the staff did not become one tablature step");
            break;
        }
        state.ResumeTiming();
    }
    CProgressInterface::sWorkSyncAndDontShowProgress = wasSync;
}
BENCHMARK(BM_SixStringTablatureOnWholeStaff)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
