// The System Manager over the benchmark score of 1,000 bars and 8 staff rows, in a window with both panes:
// - opening: the dialog made over the score pane's editing context with the current line highlighted, as the
//   view's command does, up to the list filled with the part's 8 staves and shown;
// - "All" with the second staff unticked and "Visibility" ticked: the apply, one undo step that removes the staff
//   from the part, through the relayout of the pages and the list loaded again;
// - the undo of that step, through the relayout.
// The dialog is made, and the score brought back, outside the measured time. Each runs a fixed 10 times: a round
// of the apply lays out all 1,000 bars again and the untimed half costs as much.
#include <benchmark/benchmark.h>

#include "bench/ScoreViewWindow.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Dialogs/EMFSystemDlg.h"
#include "base/logging.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>

#include <memory>

namespace {

using namespace nv;

constexpr int kRows = 8;
constexpr int kBars = 1000;

// The program's settings that the dialog reads (moves without asking, no question, no notice), installed before
// the window is made and taken away after it.
struct CManagerSettings : IPropertiesOwner {
    CManagerSettings() {
        InitializeProperties(false);
        CreateItem_int(CEMFPrevNextDialog::kSettingMoveAction, false, 0);
        CreateItem_bool(CEMFSystemDlg::kSettingDataLossQuestion, false, false);
        CreateItem_bool(CEMFSystemDlg::kSettingAddPartNotice, false, false);
        CGProperties::getInstance() = this;
    }
    ~CManagerSettings() override { CGProperties::getInstance() = nullptr; }
};

struct CManagerWindow : CManagerSettings, nvbench::CViewBenchWindow {
    CManagerWindow() : CViewBenchWindow("system_manager_bench", kRows, kBars) {
        logging::SetMinLogLevel(logging::LOGGING_ERROR);
    }
    CSystemManager* Manager() { return doc.m_score.GetPart(0)->GetSystemManager(); }

    // The dialog as the command opens it: the line highlighted, the list filled and shown.
    std::unique_ptr<CEMFSystemDlg> Open() {
        CScoreContext* context = Context();
        context->SetSystemHighlight(true);
        context->InvalidateView();
        auto dialog = std::make_unique<CEMFSystemDlg>(nullptr);
        dialog->SetContext(context);
        if (!dialog->Create(CEMFSystemDlg::kTemplateId))
            return nullptr;
        dialog->GetSafeHwnd()->show();
        QApplication::processEvents();
        return dialog;
    }
    void Close(std::unique_ptr<CEMFSystemDlg>& dialog) {
        dialog.reset();
        Context()->SetSystemHighlight(false);
    }
};

int ListedRows(CEMFSystemDlg& dialog) {
    auto* list = dialog.GetSafeHwnd()->findChild<QListWidget*>("listWidget");
    return list ? list->count() : -1;
}

// The second staff unticked with "Visibility" ticked; "All" is where the dialog opens.
bool UntickSecondStaff(CEMFSystemDlg& dialog) {
    QWidget* form = dialog.GetSafeHwnd();
    auto* list = form->findChild<QListWidget*>("listWidget");
    auto* visibility = form->findChild<QCheckBox*>("checkBoxVisibility");
    if (!list || list->count() != kRows || !visibility)
        return false;
    list->item(1)->setCheckState(Qt::Unchecked);
    if (!visibility->isChecked())
        visibility->click();
    return true;
}

void BM_SystemManagerOpenToFilledList(benchmark::State& state) {
    CManagerWindow window;
    for (auto _ : state) {
        std::unique_ptr<CEMFSystemDlg> dialog = window.Open();
        state.PauseTiming();
        const bool filled = dialog && ListedRows(*dialog) == kRows;
        window.Close(dialog);
        if (!filled) {
            state.SkipWithError("the list does not show the part's staves");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SystemManagerOpenToFilledList)->Iterations(10)->Unit(benchmark::kMillisecond);

// Applies the removal in the timed part of the round when `timeApply`, else its undo.
void RunRemoveStaff(benchmark::State& state, bool timeApply) {
    CManagerWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CEMFSystemDlg> dialog = window.Open();
        if (!dialog || !UntickSecondStaff(*dialog)) {
            state.SkipWithError("the dialog did not open on the part's staves");
            break;
        }
        if (timeApply)
            state.ResumeTiming();
        const bool applied = dialog->Apply(false, nullptr);
        window.Context()->CheckLayout();
        if (timeApply)
            state.PauseTiming();
        const bool removed =
            applied && window.Manager()->GetNumOfStaffs() == kRows - 1 && ListedRows(*dialog) == kRows - 1;
        window.Close(dialog);
        if (!removed) {
            state.SkipWithError("the staff was not removed");
            break;
        }
        if (!timeApply)
            state.ResumeTiming();
        window.doc.m_undo.Undo();
        window.doc.m_score.RearrangePages(nullptr);
        window.Context()->CheckLayout();
        if (!timeApply)
            state.PauseTiming();
        window.doc.m_undo.RemoveRedoOperations();
        if (window.Manager()->GetNumOfStaffs() != kRows) {
            state.SkipWithError("undo did not bring the staff back");
            break;
        }
        state.ResumeTiming();
    }
}

void BM_SystemManagerAllRemoveStaff(benchmark::State& state) {
    RunRemoveStaff(state, true);
}
BENCHMARK(BM_SystemManagerAllRemoveStaff)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SystemManagerAllRemoveStaffUndo(benchmark::State& state) {
    RunRemoveStaff(state, false);
}
BENCHMARK(BM_SystemManagerAllRemoveStaffUndo)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
