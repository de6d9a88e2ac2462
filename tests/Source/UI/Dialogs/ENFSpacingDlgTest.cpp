// The spacing dialog: display units, live edits that stay one undo step per line, typed values beyond the spins,
// navigation and Cancel, and the view's command that runs it over the score pane.
#include "Source/UI/Dialogs/ENFSpacingDlg.h"

#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/Notavia4View.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"
#include "tests/support/Screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <utility>
#include <vector>

namespace enf_spacing_dlg_test {

using namespace nv;

// Setting 48 alone: the display unit.
class UnitSetting : public IPropertiesOwner {
public:
    // The initializer reads the global owner before the body replaces it, so m_pOld holds
    // whichever owner was in force. Had the body run first, the destructor would put back this
    // object itself.
    explicit UnitSetting(int metric) : m_pOld(CGProperties::getInstance()) {
        InitializeProperties(false);
        CreateItem_int(CENFSpacingDlg::kSettingUnits, false, metric);
        CGProperties::getInstance() = this;
    }
    // Scopes may nest, as in the units test, but must end in the reverse order of their making;
    // otherwise an older owner would be put back while a newer one still lives.
    ~UnitSetting() override { CGProperties::getInstance() = m_pOld; }
    // A copy would carry the same m_pOld and put it back a second time, so copying is ruled out.
    UnitSetting(const UnitSetting&) = delete;
    UnitSetting& operator=(const UnitSetting&) = delete;

private:
    // Borrowed, not owned: the previous owner has to outlive this scope.
    IPropertiesOwner* m_pOld;
};

TEST(ENFSpacingDlgUnitsTest, TenUnitsAreTenthsOfAnInchOrMillimetres) {
    // With metric 0, ten units are one inch or 9144 layout units, so 0.5 gives 457.2 and is stored
    // as 457. With metric 1 a unit is a millimetre or 360 layout units, so -2 gives -720 and the
    // sign survives. The value 1e30 does not fit an int and is held to the largest one.
    const struct {
        int metric;
        double display;
        int layout;
    } cases[] = {{0, 10.0, 9144}, {1, 10.0, 3600}, {0, 0.5, 457}, {1, -2.0, -720}, {0, 1e30, 2147483647}};
    for (const auto& c : cases) {
        // Made inside the loop, so the previous owner is back before the next case installs its
        // own.
        UnitSetting setting(c.metric);
        EXPECT_EQ(CENFSpacingDlg::ToLayout(c.display), c.layout) << c.metric << " " << c.display;
    }
    UnitSetting inches(0);
    EXPECT_DOUBLE_EQ(CENFSpacingDlg::ToDisplay(9144), 10.0);
    // Installed over the inch setting, which is still alive; the newer one decides until the end
    // of the test.
    UnitSetting millimetres(1);
    EXPECT_DOUBLE_EQ(CENFSpacingDlg::ToDisplay(3600), 10.0);
}

class SpacingDlgTest : public testing::Test {
protected:
    // The dialog was given the window's context, so it goes before the window that provides it.
    void TearDown() override {
        dialog.reset();
        window.reset();
    }
    // A window that a test has already made is kept, which lets a test open the dialog on a larger
    // score. The ASSERT leaves only this method, so a caller goes on after a failed Create.
    void Open() {
        if (!window)
            window = std::make_unique<nvtest::ScoreViewWindow>(3, 12);
        // Taken before the dialog exists, so NewSteps also counts a step that merely opening it
        // would add.
        steps = window->doc.m_undo.GetUndoStackLength();
        dialog = std::make_unique<CENFSpacingDlg>(nullptr);
        dialog->SetContext(window->Context());
        ASSERT_TRUE(dialog->Create(CENFSpacingDlg::kTemplateId));
        dialog->GetSafeHwnd()->show();
        QApplication::processEvents();
    }
    CScoreOperator* Operator() const { return window->Context()->GetOperator(); }
    QWidget* Form() const { return dialog->GetSafeHwnd(); }
    template <class W> W* Child(const char* name) const { return Form()->findChild<W*>(name); }
    QListWidget* List() const { return Child<QListWidget>("listWidget"); }
    CENFSystem* Line() const { return window->Context()->GetCurrentSystem(); }
    // A press in the middle of a cell of a row (0 number, 1 name, 2 abbreviation, 3 top, 4 bottom, 5 line).
    void Click(int row, int cell) {
        QWidget* viewport = List()->viewport();
        const QRect item = List()->visualItemRect(List()->item(row));
        // The stops are the right edges of the cells. The middle of cell 0 is half the first stop;
        // for later cells it is the mean of the two stops around it, so stops of 40 and 100 would
        // give x = 70.
        const int* stops = CENFSpacingDlg::m_anTabStops;
        const int x = cell == 0 ? stops[0] / 2 : (stops[cell - 1] + stops[cell]) / 2;
        // The row's rectangle is in viewport coordinates while the handler is called on the
        // dialog, so the point is mapped to the form first.
        const QPoint at = viewport->mapTo(Form(), QPoint(x, item.center().y()));
        dialog->OnLButtonDown(0, CPoint(at.x(), at.y()));
    }
    // Replaces the text in one go, so the dialog sees one change for the whole number and not one
    // per key. QLineEdit sends textChanged for this but not textEdited.
    void Type(const char* edit, const char* text) { Child<QLineEdit>(edit)->setText(text); }
    int NewSteps() const { return window->doc.m_undo.GetUndoStackLength() - steps; }

    // Declared before the window and the dialog, so it is built first and destroyed after both.
    nvtest::PaintSettingsScope settings{{}, {}, {{CEMFPrevNextDialog::kSettingMoveAction, 0}}};
    std::unique_ptr<nvtest::ScoreViewWindow> window;
    std::unique_ptr<CENFSpacingDlg> dialog;
    int steps = 0;
};

TEST_F(SpacingDlgTest, OnlyTheDistanceColumnsOpenAnEditor) {
    Open();
    ASSERT_EQ(List()->count(), Line()->GetNumOfStaffs());
    // Cells 0 to 2 must leave the editor closed and 3 to 5 must open it; the row is selected in
    // both cases.
    for (int cell = 0; cell <= 5; ++cell) {
        Click(0, cell);
        EXPECT_EQ(dialog->IsEditorVisible(), cell >= 3) << cell;
        EXPECT_EQ(List()->currentRow(), 0);
        if (dialog->IsEditorVisible())
            dialog->OnOK(); // closes the editor and keeps the dialog
    }
    EXPECT_TRUE(Form()->isVisible());
    dialog->OnCancel();
}

TEST_F(SpacingDlgTest, ThreeEditsOnOneLineAreOneStep) {
    Open();
    Click(0, 3);
    ASSERT_TRUE(dialog->IsEditorVisible());
    Type("lineEditTopDistance", "5");
    Type("lineEditTopDistance", "6.5");
    Click(0, 4);
    Type("lineEditBottomDistance", "7");
    // The second text, 6.5, replaces the first. Comparing through ToLayout keeps the check
    // independent of the display unit in force.
    EXPECT_EQ(Line()->GetStaff(0)->GetTopDistance(), CENFSpacingDlg::ToLayout(6.5));
    EXPECT_EQ(Line()->GetStaff(0)->GetBottomDistance(), CENFSpacingDlg::ToLayout(7.0));
    // Two calls are needed: the first closes the editor still open over the bottom distance, the
    // second ends the dialog.
    dialog->OnOK();
    dialog->OnOK();
    ASSERT_EQ(NewSteps(), 1);
    EXPECT_EQ(window->doc.m_undo.GetLastOperation()->GetStringID(), CENFSpacingDlg::kChangeSpacingName);
}

TEST_F(SpacingDlgTest, ATypedSystemSpacingGoesPastTheSpin) {
    Open();
    Type("lineEditSpacing", "25");
    CSystem* first = Line()->GetFirstSystem();
    // The score takes the typed 25 in full, although the spin beside the field stops at its own
    // limit.
    EXPECT_EQ(first->GetFavouriteSystemParam(CSystem::spSystemDistance), CENFSpacingDlg::ToLayout(25.0));
    EXPECT_EQ(Child<QSpinBox>("spinBoxSpacing")->value(), 100) << "the spin shows its limit";
    // One OK is enough here, as the spacing field is not an editor opened over the list.
    dialog->OnOK();
    EXPECT_EQ(NewSteps(), 1);
}

TEST_F(SpacingDlgTest, TypedNumbersOutsideTheRangesAreClamped) {
    Open();
    // The line distance is edited in its cell, so the cell is pressed before its text is set.
    Click(0, 5);
    Type("lineEditLineDistance", "0");
    // Zero is raised to 0.01, the huge number below is lowered to 10 and the system spacing of -4
    // is raised to 0.1. The clamped value goes to the score at once.
    EXPECT_EQ(Line()->GetStaff(0)->GetLineDistance(), CENFSpacingDlg::ToLayout(0.01));
    Type("lineEditLineDistance", "99999999999999999999999999999999");
    EXPECT_EQ(Line()->GetStaff(0)->GetLineDistance(), CENFSpacingDlg::ToLayout(10.0));
    Type("lineEditSpacing", "-4");
    EXPECT_EQ(Line()->GetFirstSystem()->GetFavouriteSystemParam(CSystem::spSystemDistance),
              CENFSpacingDlg::ToLayout(0.1));
    // The changes above were already live in the score, yet leaving by Cancel adds no undo step.
    dialog->OnCancel();
    EXPECT_EQ(NewSteps(), 0);
}

TEST_F(SpacingDlgTest, ADistanceTypedWithoutAnEditorChangesNothing) {
    Open();
    // The field exists while no editor is open and still accepts a text, so the text change alone
    // must not reach the staff.
    const int before = Line()->GetStaff(0)->GetTopDistance();
    Type("lineEditTopDistance", "33");
    EXPECT_EQ(Line()->GetStaff(0)->GetTopDistance(), before);
    dialog->OnOK();
    EXPECT_EQ(NewSteps(), 0);
}

TEST_F(SpacingDlgTest, CancelAfterThreeLinesKeepsTheTwoCommittedSteps) {
    Open();
    for (int line = 0; line < 3; ++line) {
        Type("lineEditTopOffset", line == 1 ? "12" : "7");
        if (line < 2)
            dialog->OnNextSystem();
    }
    dialog->OnCancel();
    EXPECT_EQ(NewSteps(), 2);
}

TEST_F(SpacingDlgTest, TheViewRunsItOverTheScorePaneWithTheLineHighlighted) {
    // Only the window is made here; the view's command creates its own dialog, so the fixture's
    // dialog stays null.
    window = std::make_unique<nvtest::ScoreViewWindow>(2, 8);
    CScoreContext* context = window->Context();
    bool highlighted = false;
    bool guides = false;
    nvtest::ModalAnswerer answerer;
    // The handler has to be in place before OnSpacing, which does not return until the dialog
    // closes. Both flags are copied out because they hold only while it is open.
    answerer.Handle([&](QWidget* shown) {
        highlighted = context->IsSystemHighlightOn();
        guides = context->IsSpacingShown();
        if (nvtest::ScreenshotsWanted()) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
            shown->grab().save(nvtest::ScreenshotPath("spacing_dialog"));
            window->frame.m_pSubWindow->grab().save(nvtest::ScreenshotPath("spacing_score"));
        }
        // Ends the modal loop; without it OnSpacing would not come back.
        shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Cancel)->click();
    });
    window->Images()->OnSpacing();
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_TRUE(highlighted);
    EXPECT_TRUE(guides);
    EXPECT_FALSE(context->IsSystemHighlightOn());
    EXPECT_FALSE(context->IsSpacingShown());
}

// Where the layout put every line and row of the part: per page its origin and lines, per line its bars, place
// on the page and height, per row its place in the workspace.
struct LaidOut {
    struct Line {
        int firstBar, lastBar, top, height;
        std::vector<std::pair<int, int>> rows;
        // Needed by the comparison in LaidOut, which compares the nested vectors line by line. A
        // difference in one bar number, height or row point makes two layouts unequal.
        bool operator==(const Line&) const = default;
    };
    std::vector<std::pair<int, int>> pageOrigins;
    std::vector<std::vector<Line>> pages;
    bool operator==(const LaidOut&) const = default;

    // Leaves out the positions, so two layouts whose lines merely shifted give equal counts: pages
    // with 3 and 2 lines give {3, 2} in both.
    std::vector<int> LinesPerPage() const {
        std::vector<int> counts;
        for (const auto& page : pages)
            counts.push_back(static_cast<int>(page.size()));
        return counts;
    }
};

// Copies numbers and keeps no pointers, so a result can still be compared after the part has been
// laid out again and its pages replaced. CheckLayout comes before the first position is read.
LaidOut LayoutOf(CScoreContext* context) {
    context->CheckLayout();
    LaidOut result;
    CScoreDC& dc = context->GetDC();
    CPart* part = context->GetCurrentPart();
    for (int p = 0; p < part->GetNumberOfPages(); ++p) {
        CENFPage* page = part->GetPage(p);
        // The drawing context wants the page's number in the score, which need not equal the index
        // p within the part.
        const CPoint origin = dc.GetPageOrigin(context->GetScore()->GetPageNum(page));
        result.pageOrigins.emplace_back(origin.x, origin.y);
        std::vector<LaidOut::Line> lines;
        for (int l = 0; l < page->GetNumOfSystems(); ++l) {
            CENFSystem* line = page->GetSystem(l);
            // Filled by position, so the order must follow the fields of Line: first bar, last
            // bar, top, height, rows.
            LaidOut::Line entry{line->GetFirstSystem()->GetPosition(),
                                line->GetLastSystem()->GetPosition(),
                                page->GetSystemPosOnPage(line),
                                line->GetHeight(),
                                {}};
            for (int r = 0; r < line->GetNumOfStaffs(); ++r) {
                const CPoint at = dc.GetStaffPos(line->GetStaff(r));
                entry.rows.emplace_back(at.x, at.y);
            }
            lines.push_back(std::move(entry));
        }
        result.pages.push_back(std::move(lines));
    }
    return result;
}

TEST_F(SpacingDlgTest, AnEditOnOneLineLaysThePartOutAsAWholeNewLayoutWould) {
    // The first line of a part of several pages: a new top offset that moves only the lines below it on its
    // page, and a spacing that no longer lets the page hold them all, so that lines go on to the next pages.
    const struct {
        const char* edit;
        const char* text;
        bool linesMove;
    } cases[] = {{"lineEditTopOffset", "3", false}, {"lineEditSpacing", "60", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new score for each case, so the second edit does not start from the first one's
        // result. The dialog of the previous round was reset at the end of the loop, before its
        // window goes here.
        window = std::make_unique<nvtest::ScoreViewWindow>(4, 80);
        Open();
        CScoreContext* context = window->Context();
        const LaidOut before = LayoutOf(context);
        // Ensures that the last page lies well away from the edited first line.
        ASSERT_GE(before.pages.size(), 4u);
        // Used for its address only, to see whether the same page object is still there after the
        // edit.
        const CENFPage* lastPage = context->GetCurrentPart()->GetLastPage();

        Type(c.edit, c.text);
        const LaidOut edited = LayoutOf(context);
        EXPECT_NE(edited, before);
        EXPECT_EQ(edited.LinesPerPage() != before.LinesPerPage(), c.linesMove);
        if (!c.linesMove) {
            EXPECT_EQ(context->GetCurrentPart()->GetLastPage(), lastPage) << "the pages far from the edit are kept";
        }

        // Lays the part out afresh as the yardstick: a position left stale by the edit's own
        // layout would differ from this result.
        window->doc.m_score.RearrangePages(nullptr);
        EXPECT_EQ(LayoutOf(context), edited);
        dialog->OnCancel();
        dialog.reset();
    }
}

} // namespace enf_spacing_dlg_test
