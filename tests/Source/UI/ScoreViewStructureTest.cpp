// The score view's structure commands: each runs its editing-context command, lays out and updates as its row of
// the command table says, and the view's Undo gives the saved bytes back; their update handlers follow the
// context's queries; deleting an entire part asks first; a new part goes in above or below the current one.
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NewScoreTemplates.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDialogsDouble.h"

#include <QTest>

#include <gtest/gtest.h>

namespace score_view_structure_test {

using namespace nv;
using namespace nvtest;

// A command state that records whether the update handler enabled it.
class CEnableRecorder : public CCmdUI {
public:
    explicit CEnableRecorder(unsigned id) { m_nID = id; }
    void Enable(bool on) override { m_bEnabled = on; }
    // Starts out false, so a handler that never calls Enable reads as disabled, and if it calls
    // Enable more than once the last call counts.
    bool m_bEnabled = false;
};

// Calls the update handler straight through a member pointer, with no command routing. Each call
// gets a fresh recorder, so no state carries over from one query to the next. The id is 0 for
// every handler, so the answer must not depend on it.
bool Enabled(CNotavia4View* view, void (CNotavia4View::*update)(CCmdUI*)) {
    CEnableRecorder ui(0);
    (view->*update)(&ui);
    return ui.m_bEnabled;
}

// Counts bars, which the system manager calls systems, while its staffs are the rows. Only the
// first part is looked at, so a part added at index 0 would change what this reports.
int Bars(ScoreViewWindow& w) {
    return w.doc.m_score.GetPart(0)->GetSystemManager()->GetNumOfSystems();
}
int Rows(ScoreViewWindow& w) {
    return w.doc.m_score.GetPart(0)->GetSystemManager()->GetNumOfStaffs();
}

// The client point over the middle of measure i of the current row, on its middle line.
QPoint ClientPointInMeasure(ScoreViewWindow& w, int i) {
    CScoreContext* context = w.Context();
    // The rectangle, offset and width read below come from the layout, so it has to be up to date
    // first.
    context->CheckLayout();
    CENFStaff* row = context->GetCurrentStaff();
    CMeasure* m = row->GetMeasure(i);
    CScoreDC& dc = context->GetDC();
    // The pitch-to-height conversion below works on the device context's current staff, so the row
    // must be set before it is asked.
    dc.SetCurrentStaff(row);
    // The zoom is a percentage, so 50 becomes a factor of 0.5.
    const double zoom = context->GetZoom() / 100;
    // Row start, measure offset and half the measure's width are summed in layout units and scaled
    // once. With a left edge of 1000, an offset of 2000, a width of 800 and zoom 50, x is (1000 +
    // 2000 + 400) * 0.5 = 1700.
    const int x = static_cast<int>((row->GetRect().left + row->GetMeasureOffset(m) + m->GetCurrentWidth() / 2) * zoom);
    const int y = dc.GetScaledPosForPitchEx(0x8800400);
    const CPoint scroll = w.Score()->GetScrollPosition();
    // The margins shift the page point into the scrolled area and the scroll position is taken
    // off, giving viewport coordinates. Unlike x, y is not multiplied by the zoom here.
    return QPoint(x + w.Score()->GetLeftMargin() - scroll.x, y + w.Score()->GetTopMargin() - scroll.y);
}

TEST(ScoreViewStructureTest, EachCommandChangesTheScoreAndTheViewsUndoGivesTheSavedBytesBack) {
    // Expected counts after each command, starting from 4 bars in 1 row: inserting a system makes
    // 5 bars, removing leaves a single one, and the staff and ossia commands add a row while the
    // bars stay at 4.
    const struct {
        const char* name;
        void (CNotavia4View::*command)();
        int bars;
        int rows;
    } cases[] = {
        {"add system", &CNotavia4View::OnSystemInsertBelow, 5, 1},
        {"insert system", &CNotavia4View::OnSystemInsertAbove, 5, 1},
        {"remove system", &CNotavia4View::OnSystemRemove, 1, 1},
        {"insert staff above", &CNotavia4View::OnStaffInsertAbove, 4, 2},
        {"insert staff below", &CNotavia4View::OnStaffInsertBelow, 4, 2},
        {"ossia above at the click", &CNotavia4View::OnOssiaInsertAbove, 4, 2},
        {"ossia below at the click", &CNotavia4View::OnOssiaInsertBelow, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the undo stack and the current position independent of
        // the case before.
        ScoreViewWindow w(1, 4);
        // A click of the insert tool with no palette command only makes the point the last click.
        CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
        // Measures count from 0, so the click lands in the second bar.
        QTest::mouseClick(w.Viewport(), Qt::LeftButton, Qt::NoModifier, ClientPointInMeasure(w, 1));
        // Saved after the click, so the bytes compared after Undo differ from these only by what
        // the command left behind.
        const Bytes saved = SaveScoreBytes(w.doc.m_score);
        const unsigned counter = static_cast<unsigned>(w.doc.m_score.GetLayoutCounter());
        (w.Score()->*c.command)();
        EXPECT_EQ(Bars(w), c.bars);
        EXPECT_EQ(Rows(w), c.rows);
        EXPECT_NE(static_cast<unsigned>(w.doc.m_score.GetLayoutCounter()), counter) << "laid out again";
        // Exactly one step also shows that the click left none, and it lets the single Undo below
        // bring everything back.
        ASSERT_EQ(w.doc.m_undo.GetUndoStackLength(), 1);

        w.Score()->OnEditUndo();
        EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
        EXPECT_EQ(Bars(w), 4);
    }
}

TEST(ScoreViewStructureTest, ANewPartGoesInAboveOrBelowTheCurrentOneAndBecomesCurrent) {
    // Stands outside the loop, so its count of questions adds up over both cases.
    CScoreDialogsDouble dialogs;
    CNewScoreTemplates catalogue;
    const int piano = catalogue.FindTemplateById("IDR_ST_SYSTEM_PIANO");
    // The paper kind must be set before the template is loaded, because LoadTemplate is given it.
    dialogs.m_page.SetValues(CPageInfo::pkLetter, CPageInfo::orPortrait);
    ASSERT_TRUE(dialogs.m_staffSetup.LoadTemplate(catalogue, piano, dialogs.m_page.m_nPaperKind));
    dialogs.m_setup.TakeStaffSetup(dialogs.m_staffSetup);
    dialogs.m_setup.m_nTemplateIndex = piano;
    const struct {
        void (CNotavia4View::*command)();
        // Index the new part should have: above pushes the old part from 0 to 1, below leaves it
        // at 0 and puts the new one at 1.
        int newIndex;
    } cases[] = {{&CNotavia4View::OnPartInsertAbove, 0}, {&CNotavia4View::OnPartInsertBelow, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newIndex);
        ScoreViewWindow w(1, 4);
        CPart* old = w.doc.m_score.GetPart(0);
        const Bytes saved = SaveScoreBytes(w.doc.m_score);
        (w.Score()->*c.command)();
        ASSERT_EQ(w.doc.m_score.GetNumOfParts(), 2);
        // With two parts, 1 - newIndex is the other one. Comparing pointers shows that the old
        // part is still the same object, not a rebuilt copy.
        EXPECT_EQ(w.doc.m_score.GetPart(1 - c.newIndex), old);
        EXPECT_EQ(w.Context()->GetCurrentPart(), w.doc.m_score.GetPart(c.newIndex));
        EXPECT_EQ(w.doc.m_score.GetPart(c.newIndex)->GetSystemManager()->GetNumOfStaffs(), 2) << "the piano's rows";
        ASSERT_EQ(w.doc.m_undo.GetUndoStackLength(), 1);
        w.Score()->OnEditUndo();
        EXPECT_EQ(w.doc.m_score.GetNumOfParts(), 1);
        EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
    }
    // One question for each of the two insertions, and none from Undo.
    EXPECT_EQ(dialogs.asked, 2);
}

TEST(ScoreViewStructureTest, TheUpdateHandlersFollowTheContextsQueries) {
    // One part with one row: there is nothing that could be removed and still leave a row or a
    // part, yet inserting staves stays possible.
    ScoreViewWindow single(1, 4);
    EXPECT_FALSE(Enabled(single.Score(), &CNotavia4View::OnUpdateStaffRemove));
    EXPECT_FALSE(Enabled(single.Score(), &CNotavia4View::OnUpdatePartDelete));
    EXPECT_FALSE(Enabled(single.Score(), &CNotavia4View::OnUpdateOssiaRemove));
    EXPECT_TRUE(Enabled(single.Score(), &CNotavia4View::OnUpdateStaffInsertAbove));
    EXPECT_TRUE(Enabled(single.Score(), &CNotavia4View::OnUpdateStaffInsertBelow));

    ScoreViewWindow two(2, 4);
    EXPECT_TRUE(Enabled(two.Score(), &CNotavia4View::OnUpdateStaffRemove));
    // Adds a second part to the same score, which is what turns part deletion on. After the
    // deletion below one part is left and the command is off again.
    BuildMusicScore(two.doc.m_score, 1, 4);
    two.doc.m_score.RearrangePages(nullptr);
    EXPECT_TRUE(Enabled(two.Score(), &CNotavia4View::OnUpdatePartDelete));
    two.Score()->OnPartDelete();
    EXPECT_EQ(two.doc.m_score.GetNumOfParts(), 1);
    EXPECT_FALSE(Enabled(two.Score(), &CNotavia4View::OnUpdatePartDelete));
}

TEST(ScoreViewStructureTest, DeletingTheEntirePartAsksAndOnYesEmptiesTheCurrentStaff) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ScoreViewWindow w(1, 4);
        const Bytes saved = SaveScoreBytes(w.doc.m_score);
        ModalAnswerer answerer;
        // The answer has to be in place before the command runs, since the question is modal and
        // the command waits for it.
        answerer.Answer(yes ? QMessageBox::Yes : QMessageBox::No);
        w.Score()->OnDeleteEntirePart();
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, "Are you sure you want to permanently remove this part from the score?");
        EXPECT_EQ(answerer.Seen()[0].caption, "Delete entire part");
        if (!yes) {
            EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
            // Answering No must leave no undo step, not even an empty one.
            EXPECT_FALSE(w.doc.m_undo.CanUndo());
            continue;
        }
        EXPECT_NE(SaveScoreBytes(w.doc.m_score), saved);
        ASSERT_EQ(w.doc.m_undo.GetUndoStackLength(), 1);
        w.Score()->OnEditUndo();
        EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
    }
}

// Delete with nothing selected, in a score whose bars but the first are hidden: the hidden bars stay, and the
// bytes after Delete, and after an Undo when Delete left one, are the bytes from before. Deleting the entire part
// takes the hidden bars too, and Undo gives the bytes back.
TEST(ScoreViewStructureTest, DeleteWithNothingSelectedKeepsHiddenBarsAndUndoGivesTheBytesBack) {
    ScoreViewWindow w(1, 4);
    CSystemManager* manager = w.doc.m_score.GetPart(0)->GetSystemManager();
    for (int bar = 1; bar < 4; ++bar)
        manager->GetStaffRef(0)->GetMeasureRef(bar)->SetVisibleDirect(false);
    w.doc.m_score.RearrangePages(nullptr);
    w.Context()->CheckLayout();
    // Taken with three bars already hidden, so this is the baseline for both the deletion and each
    // Undo below.
    const Bytes saved = SaveScoreBytes(w.doc.m_score);
    w.Score()->OnEditClear();
    EXPECT_EQ(Bars(w), 4);
    const Bytes deleted = SaveScoreBytes(w.doc.m_score);
    EXPECT_EQ(deleted, saved) << DescribeDifference(saved, deleted);
    // Runs zero or more times, so the test holds whether or not Delete recorded a step.
    while (w.doc.m_undo.CanUndo())
        w.Score()->OnEditUndo();
    const Bytes undone = SaveScoreBytes(w.doc.m_score);
    EXPECT_EQ(undone, saved) << DescribeDifference(saved, undone);
    EXPECT_EQ(Bars(w), 4);

    ModalAnswerer answerer;
    answerer.Answer(QMessageBox::Yes);
    w.Score()->OnDeleteEntirePart();
    // All four bars were selected, yet one remains: an emptied part keeps a single bar.
    EXPECT_EQ(Bars(w), 1) << "the hidden bars selected whole go with the rest of the part";
    while (w.doc.m_undo.CanUndo())
        w.Score()->OnEditUndo();
    const Bytes back = SaveScoreBytes(w.doc.m_score);
    EXPECT_EQ(back, saved) << DescribeDifference(saved, back);
}

} // namespace score_view_structure_test
