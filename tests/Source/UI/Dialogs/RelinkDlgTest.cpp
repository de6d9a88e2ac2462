// The relink dialog: the staves a line shows, the count check with its message, moving a line's measures onto
// other staves as one undo step, merging lines of unequal bars, and the view's command over the score pane.
#include "Source/UI/Dialogs/RelinkDlg.h"

#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Notavia4View.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace relink_dlg_test {

using namespace nv;

class RelinkDlgTest : public testing::Test {
protected:
    // The dialog works on the context of the score window, so it has to go first.
    void TearDown() override {
        dialog.reset();
        window.reset();
    }
    // Five staves; the first line shows the first three.
    void Build() {
        window = std::make_unique<nvtest::ScoreViewWindow>(5, 12);
        CScoreContext* context = window->Context();
        context->CheckLayout();
        CScoreOperator* op = context->GetOperator();
        op->BeginOperation(44102);
        // Indexes count from zero, so these are the fourth and fifth staves. The last argument
        // false limits the hiding to this line; true would extend it to the other lines.
        for (int staff : {3, 4})
            context->GetCurrentSystem()->HideStaff(op, staff, false);
        op->FinishOperation();
        context->RearrangePages();
        // Taken after the setup operation, so that NewSteps counts just what the dialog adds to
        // the undo stack.
        steps = window->doc.m_undo.GetUndoStackLength();
    }
    void Open() {
        // The context is set before Create, so the dialog can fill its list from the current line
        // while it is being created.
        dialog = std::make_unique<CRelinkDlg>(nullptr);
        dialog->SetContext(window->Context());
        ASSERT_TRUE(dialog->Create(CRelinkDlg::kTemplateId));
        dialog->GetSafeHwnd()->show();
        QApplication::processEvents();
    }
    QListWidget* List() const { return dialog->GetSafeHwnd()->findChild<QListWidget*>("listWidget"); }
    // Setting the check state through the item notifies the dialog as a click would; setting a
    // state the row already has changes nothing.
    void Tick(int row, bool on) { List()->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked); }
    std::vector<bool> Ticks() const {
        std::vector<bool> ticks;
        for (int i = 0; i < List()->count(); ++i)
            ticks.push_back(List()->item(i)->checkState() == Qt::Checked);
        return ticks;
    }
    // The staves the current line shows, top to bottom, by master index.
    std::vector<int> Shown() const {
        // Each row of the line is turned into the position of its staff in the first part's full
        // list, so a line showing the first, third and fifth staves gives 0, 2, 4. Ossia staves
        // are left out.
        std::vector<int> shown;
        CENFSystem* line = window->Context()->GetCurrentSystem();
        CSystemManager* manager = window->doc.m_score.GetPart(0)->GetSystemManager();
        for (int r = 0; r < line->GetNumENFNoOssiaStaffs(); ++r)
            shown.push_back(manager->FindNoOssiaStaffPosition(line->GetNoOssiaStaffOfNum(r)->GetStaff()));
        return shown;
    }
    int NewSteps() const { return window->doc.m_undo.GetUndoStackLength() - steps; }

    // Declared before the window and the dialog, so the setting is in place when they are built
    // and is withdrawn after they are gone.
    nvtest::PaintSettingsScope settings{{}, {}, {{CEMFPrevNextDialog::kSettingMoveAction, 2}}};
    std::unique_ptr<nvtest::ScoreViewWindow> window;
    std::unique_ptr<CRelinkDlg> dialog;
    int steps = 0;
};

// The list offers every staff of the score, while the checks mark those the line shows: five rows,
// three of them checked.
TEST_F(RelinkDlgTest, ThreeRowsOfFiveStavesOpenWithThreeChecked) {
    Build();
    ASSERT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
    Open();
    EXPECT_EQ(dialog->GetSafeHwnd()->windowTitle(), "Re-link parts");
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(dialog->m_nRows, 3);
    EXPECT_EQ(dialog->m_nStaffs, 5);
}

// Both cases use the same dialog, and the ticks carry over. The line has three rows. Unchecking
// row 1 leaves two, so one is missing; checking it again together with rows 3 and 4 makes five,
// two too many.
TEST_F(RelinkDlgTest, AWrongCountSaysHowManyToCheckOrUncheck) {
    Build();
    Open();
    const struct {
        std::vector<std::pair<int, bool>> ticks;
        const char* text;
    } cases[] = {
        {{{1, false}}, "You cannot change number of parts in system.\nPlease check 1 part(s)."},
        {{{1, true}, {3, true}, {4, true}}, "You cannot change number of parts in system.\nPlease uncheck 2 part(s)."},
    };
    for (const auto& c : cases) {
        for (const auto& [row, on] : c.ticks)
            Tick(row, on);
        // Made anew for each case, so that exactly one message is expected every time.
        nvtest::ModalAnswerer answerer;
        answerer.Answer(QMessageBox::Ok);
        EXPECT_FALSE(dialog->Apply());
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, c.text);
    }
    // A refused count must leave both the undo stack and the line untouched.
    EXPECT_EQ(NewSteps(), 0);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
}

TEST_F(RelinkDlgTest, TheLineMovesOntoTheCheckedStavesInOneStepThatUndoes) {
    Build();
    Open();
    // One staff out and one in keeps the count at three, which the dialog demands before it moves
    // anything.
    Tick(1, false);
    Tick(4, true);
    // Two rows have changed, yet the value is 1: it marks that something is pending and does not
    // count the ticks.
    EXPECT_EQ(dialog->m_nChangesPending, 1);
    dialog->OnApply();
    window->Context()->CheckLayout();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 2, 4}));
    ASSERT_EQ(NewSteps(), 1);
    EXPECT_EQ(window->doc.m_undo.GetLastOperation()->GetStringID(), CRelinkDlg::kRelinkName);
    EXPECT_EQ(dialog->m_nChangesPending, 0);
    // Undo restores the score data; the pages are rearranged afterwards so that the current line
    // is read from a fresh layout.
    ASSERT_TRUE(window->doc.m_undo.Undo());
    window->Context()->RearrangePages();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
}

TEST_F(RelinkDlgTest, SystemPlusGoesOnUntilABarShowsAnotherNumberOfStaves) {
    window = std::make_unique<nvtest::ScoreViewWindow>(5, 24);
    CScoreContext* context = window->Context();
    context->CheckLayout();
    CScoreOperator* op = context->GetOperator();
    // Every line shows the first three staves, but the third line shows the fourth as well.
    op->BeginOperation(44102);
    for (int staff : {3, 4})
        context->GetCurrentSystem()->HideStaff(op, staff, true);
    op->FinishOperation();
    context->RearrangePages();
    CENFSystem* third = context->GetCurrentSystem()->GetNextENFSystem();
    // The second line may be absent too, so each step is guarded and the assertion below reports a
    // score that is too short.
    third = third ? third->GetNextENFSystem() : nullptr;
    ASSERT_NE(third, nullptr);
    op->BeginOperation(44102);
    // False again limits the change to this line, giving it four staves where the others have
    // three.
    third->ShowStaff(op, 3, false);
    op->FinishOperation();
    context->RearrangePages();
    steps = window->doc.m_undo.GetUndoStackLength();
    Open();
    // The second entry carries the relinking on to the following lines instead of ending it with
    // the current one.
    dialog->GetSafeHwnd()->findChild<QComboBox*>("comboBoxApply")->setCurrentIndex(1);
    Tick(1, false);
    Tick(4, true);
    dialog->OnApply();
    context->CheckLayout();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 2, 4}));
    // Moves the dialog on to the next line, which becomes the current one that Shown reads.
    dialog->OnNextSystem();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 2, 4})) << "the second line shows as many staves and follows";
    dialog->OnNextSystem();
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3})) << "the third line shows four and stops the run";
    // Two lines were relinked, but they share one undo step, so a single undo is meant to cover
    // the whole run.
    EXPECT_EQ(NewSteps(), 1);
}

TEST_F(RelinkDlgTest, MergingLinesOfUnequalBarsShowsWhyAndStays) {
    Build();
    CScoreContext* context = window->Context();
    // The second line gets one bar fewer than the first.
    CENFSystem* first = context->GetCurrentSystem();
    CENFSystem* second = first->GetNextENFSystem();
    ASSERT_NE(second, nullptr);
    const int bars = first->GetNumOfSystems();
    // With at least two bars in the first line, the second can be given one fewer and still hold a
    // bar.
    ASSERT_GT(bars, 1);
    CPart* part = window->doc.m_score.GetPart(0);
    CScoreOperator* op = context->GetOperator();
    op->BeginOperation(44102);
    // The range runs from the first to the last measure of the second line.
    part->SetNumMeasuresPerSystem(op, second->GetFirstSystem()->GetIndex(), second->GetLastSystem()->GetIndex(),
                                  bars - 1);
    op->FinishOperation();
    context->RearrangePages();
    steps = window->doc.m_undo.GetUndoStackLength();
    // Confirms the setup after the new layout; with equal bar counts the refusal below would not
    // be tested.
    ASSERT_NE(context->GetCurrentSystem()->GetNextENFSystem()->GetNumOfSystems(),
              context->GetCurrentSystem()->GetNumOfSystems());
    Open();
    dialog->GetSafeHwnd()->findChild<QCheckBox*>("checkBoxMerge")->setChecked(true);
    // Kept for comparison, as a refused merge must leave the same line current.
    CENFSystem* before = context->GetCurrentSystem();
    nvtest::ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Ok);
    dialog->OnNextSystem();
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_TRUE(answerer.Seen()[0].text.startsWith("Numbers of barlines in systems aren't equal"));
    EXPECT_EQ(context->GetCurrentSystem(), before) << "the dialog stays on the line";
    EXPECT_EQ(NewSteps(), 0);
}

TEST_F(RelinkDlgTest, TheViewRunsItOverTheScorePaneWithTheLineHighlighted) {
    Build();
    CScoreContext* context = window->Context();
    bool highlighted = false;
    nvtest::ModalAnswerer answerer;
    // Runs while the dialog is open, the one time the highlight can be observed. Cancel then
    // closes the dialog and lets OnRelink return.
    answerer.Handle([&](QWidget* shown) {
        highlighted = context->IsSystemHighlightOn();
        EXPECT_EQ(shown->findChild<QListWidget*>("listWidget")->count(), 5);
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    window->Images()->OnRelink();
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_TRUE(highlighted);
    // The highlight belongs to the open dialog and has to be off again even when it was cancelled.
    EXPECT_FALSE(context->IsSystemHighlightOn());
}

} // namespace relink_dlg_test
