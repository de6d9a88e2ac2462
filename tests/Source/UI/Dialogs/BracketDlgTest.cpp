// The bracketing dialog and its group rules: setting and clearing groups over selected staves, the repair of
// broken brace and grand-staff groups, barline groups split by a clear, and OK on a fault.
#include "Source/UI/Dialogs/BracketDlg.h"

#include "Source/Score/BracketingInfo.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <initializer_list>
#include <memory>
#include <vector>

namespace bracket_dlg_test {

using namespace nv;

// A part of n staves whose working flags start from the given values (0 when none are given).
struct Staves {
    // Flags beyond the given ones are set to 0, so a short list leaves the later staves without
    // any group.
    explicit Staves(int n, std::vector<unsigned> flags = {}) {
        nvtest::EnsureApplication();
        nvtest::BuildMusicScore(doc.m_score, n, 2);
        info = std::make_unique<CBracketingInfo>(doc.m_score.GetPart(0));
        for (size_t i = 0; i < info->GetStaffs().size(); ++i)
            info->GetStaffs()[i].m_nFlags = i < flags.size() ? flags[i] : 0;
    }
    // The codes of one field (shift 0 barline, 4 brace, 8 grand staff), staff by staff.
    std::vector<unsigned> Codes(int shift) const {
        std::vector<unsigned> codes;
        for (const CBracketingInfoStaff& entry : info->GetStaffs())
            codes.push_back((entry.m_nFlags >> shift) & 7u);
        return codes;
    }
    nvtest::CAtomTestDocument doc;
    // Built over the first part of doc's score, so it is declared after doc and destroyed before
    // it.
    std::unique_ptr<CBracketingInfo> info;
};

// The dialog made and shown over the staves, not modal, so that a test can select and press.
struct OpenDialog {
    // The dialog keeps working on the bracketing info of staves, which the tests read after each
    // press, so staves has to outlive it. A constructor cannot use ASSERT_TRUE, which returns from
    // the function, hence EXPECT_TRUE.
    explicit OpenDialog(Staves& staves) : dialog(staves.info.get(), nullptr) {
        EXPECT_TRUE(dialog.Create(CBracketDlg::kTemplateId));
        dialog.GetSafeHwnd()->show();
        QApplication::processEvents();
    }
    QListWidget* List() { return dialog.GetSafeHwnd()->findChild<QListWidget*>("listWidget"); }
    // Rows count from 0 and replace the former selection.
    void Select(std::initializer_list<int> rows) {
        List()->clearSelection();
        for (int row : rows)
            List()->item(row)->setSelected(true);
    }
    void Press(const char* name) { dialog.GetSafeHwnd()->findChild<QPushButton*>(name)->click(); }
    // A click toggles the box, so it is made only when the state differs. It also emits clicked,
    // which setChecked would not.
    void SetCorrection(bool on) {
        auto* box = dialog.GetSafeHwnd()->findChild<QCheckBox*>("checkBoxGroupsCorrection");
        if (box->isChecked() != on)
            box->click();
    }
    CBracketDlg dialog;
};

TEST(BracketDlgTest, ABraceOverSelectedStavesTakesTheirEnds) {
    // Without correction the first selected row gets the start and the last one the end, whatever
    // lies between: rows 1 and 4 give 3 and 5 with the unselected staves still 0. With correction
    // the same rows become two groups of one staff, 7 and 7. A single row is 7 either way.
    const struct {
        std::vector<int> rows;
        bool correction;
        std::vector<unsigned> braces;
    } cases[] = {
        {{1}, false, {0, 7, 0, 0, 0}},
        {{1, 2, 3}, false, {0, 3, 1, 5, 0}},
        {{1, 4}, false, {0, 3, 0, 0, 5}},
        {{1, 4}, true, {0, 7, 0, 0, 7}},
    };
    for (const auto& c : cases) {
        Staves staves(5);
        OpenDialog open(staves);
        open.SetCorrection(c.correction);
        // The rows are a vector here, which Select does not take, so its steps are repeated.
        open.List()->clearSelection();
        for (int row : c.rows)
            open.List()->item(row)->setSelected(true);
        open.Press("btnBraceSet");
        EXPECT_EQ(staves.Codes(4), c.braces) << c.rows.size() << " " << c.correction;
        EXPECT_EQ(staves.Codes(8), std::vector<unsigned>(5, 0u)) << "the grand staves are left alone";
    }
}

TEST(BracketDlgTest, ClearingBarlinesInsideAGroupSplitsItInThree) {
    // One barline group over staves 1 to 7.
    const std::vector<unsigned> group = {3, 1, 1, 1, 1, 1, 5};
    // Rows count from 0. Clearing rows 2 to 4 leaves the groups 0 to 2, 3 alone and 4 to 6: the
    // outer selected staves stay as the end and the start of their neighbours' groups. Clearing
    // row 3 alone makes only two groups, 0 to 2 and 3 to 6.
    const struct {
        std::initializer_list<int> rows;
        std::vector<unsigned> barlines;
    } cases[] = {
        {{2, 3, 4}, {3, 1, 5, 7, 3, 1, 5}},
        {{3}, {3, 1, 5, 3, 1, 1, 5}},
    };
    for (const auto& c : cases) {
        Staves staves(7, group);
        OpenDialog open(staves);
        open.Select(c.rows);
        open.Press("btnBarlineClear");
        EXPECT_EQ(staves.Codes(0), c.barlines);
    }
}

TEST(BracketDlgTest, VerifyFindsAndRepairsBrokenGroups) {
    // The hex digits are, from the right, barline, brace and grand staff. In the third case a
    // brace starts at staff 2 in the middle of a grand staff over 0 to 3. The repair ends the
    // grand staff at staff 1 (0x100 becomes 0x500) and starts a new one together with the brace
    // (0x130 becomes 0x330).
    const struct {
        const char* what;
        std::vector<unsigned> flags;
        // Index of the faulty staff, counted from 0, or -1 when the groups are accepted.
        int fault;
        std::vector<unsigned> repaired; // the flags after the repair
    } cases[] = {
        {"a middle brace staff without a group", {0x00, 0x10, 0x00}, 1, {0x00, 0x70, 0x00}},
        {"a brace left open at the end is accepted", {0x30, 0x10, 0x10}, -1, {0x30, 0x10, 0x10}},
        {"a brace starting inside a grand staff", {0x300, 0x100, 0x130, 0x550}, 2, {0x300, 0x500, 0x330, 0x550}},
        {"consistent groups", {0x770, 0x000, 0x330, 0x550}, -1, {0x770, 0x000, 0x330, 0x550}},
    };
    for (const auto& c : cases) {
        Staves staves(static_cast<int>(c.flags.size()), c.flags);
        EXPECT_EQ(Bracket_VerifyBrackets(staves.info.get(), 0), c.fault) << c.what;
        // The second argument 1 asks for the repair. Flags that were accepted must come through it
        // unchanged.
        Bracket_VerifyBrackets(staves.info.get(), 1);
        std::vector<unsigned> after;
        for (const CBracketingInfoStaff& entry : staves.info->GetStaffs())
            after.push_back(entry.m_nFlags);
        EXPECT_EQ(after, c.repaired) << c.what;
        EXPECT_EQ(Bracket_VerifyBrackets(staves.info.get(), 0), -1) << c.what << ": repaired";
    }
}

TEST(BracketDlgTest, BarlinesFollowTheBracketsOrBreakAtEveryStaff) {
    // A brace over staves 1 and 2, a grand staff over 3 and 4.
    Staves staves(5, {0x30, 0x50, 0x300, 0x500, 0});
    OpenDialog open(staves);
    open.dialog.GetSafeHwnd()->findChild<QCheckBox*>("checkBoxByBrackets")->click();
    // The two brackets are copied as barline groups, 3 and 5 each, and the last staff, which has
    // no bracket, gets a group of its own, 7.
    EXPECT_EQ(staves.Codes(0), (std::vector<unsigned>{3, 5, 3, 5, 7}));
    // While the barlines follow the brackets they cannot be set or cleared by hand.
    EXPECT_FALSE(open.dialog.GetSafeHwnd()->findChild<QPushButton*>("btnBarlineSet")->isEnabled());
    EXPECT_FALSE(open.dialog.GetSafeHwnd()->findChild<QPushButton*>("btnBarlineClear")->isEnabled());
    // This button must stay enabled with the check box ticked, since a click on a disabled button
    // does nothing and the codes would stay 3, 5, 3, 5, 7.
    open.Press("btnBreakBarlinesByStaff");
    EXPECT_EQ(staves.Codes(0), std::vector<unsigned>(5, 7u));
}

TEST(BracketDlgTest, OkOnAFaultSelectsItsRowAndNamesIt) {
    for (const bool retry : {true, false}) {
        // 0x10 on the middle staff is a brace that goes on without having started, which the check
        // reports as index 1. The message counts from 1 and says part 2, while the selected row is
        // 1.
        Staves staves(3, {0, 0x10, 0});
        staves.info->GetStaffs()[1].m_pStaff->SetNameDirect("Viola");
        OpenDialog open(staves);
        nvtest::ModalAnswerer answerer;
        // The answer is prepared first, because OnOK does not return until the message box has
        // been answered.
        answerer.Answer(retry ? QMessageBox::Retry : QMessageBox::Cancel);
        open.dialog.OnOK();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, "Error at part 2 (Viola)");
        EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Critical);
        const QList<QListWidgetItem*> selected = open.List()->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(open.List()->row(selected[0]), 1);
        // Retry leaves the dialog open for the user to mend the group, and Cancel closes it in
        // spite of the fault.
        EXPECT_EQ(open.dialog.GetSafeHwnd()->isVisible(), retry);
    }
}

TEST(BracketDlgTest, Screenshot) {
    if (!nvtest::ScreenshotsWanted())
        GTEST_SKIP() << "screenshots are taken under Xvfb";
    Staves staves(4, {0x332, 0x151, 0x301, 0x505});
    OpenDialog open(staves);
    open.Select({1});
    // The picture is taken only once the window is really on the screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(open.dialog.GetSafeHwnd()));
    open.dialog.GetSafeHwnd()->grab().save(nvtest::ScreenshotPath("bracketing_dialog"));
}

} // namespace bracket_dlg_test
