// The main window's commands with scores open in the running application: the tool search's shortcut, the mini
// console following the active score window, and Go To from the View menu and the status bar. The application
// object is the process's one Qt application, so each test runs in a child process of its own.
#include "Source/UI/MainFrm.h"

#include "Source/MIDI/Midi.h"
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/System.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/tools/GotoDlg.h"
#include "Source/UI/tools/MiniConsole.h"
#include "Source/UI/tools/ToolSearch.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace main_frame_commands_test {

using namespace nv;

// Drives a started application through its command actions, key presses, MDI area and status bar,
// then reads the outcome back from focus, the console's followed model, the score's current line
// and the dialogs that opened. A test writes a generated score into a temporary folder, opens it,
// and reaches the view by way of the document's frame. Go To runs a modal dialog inside the
// triggering call, so its answer has to be queued before the command is run. The folder is a
// member of the derived struct and is therefore destroyed before the application base.
struct CStartedWithScores : nvtest::CStartedApp<> {
    // Each score of rows x bars of music, written into a folder of its own and opened in turn.
    CNotavia4Doc* OpenNew(const char* name, int rows, int bars) {
        // The name is the file's path in the folder, so two scores of one test need different
        // names or the second write replaces the first file.
        const QString path = dir.filePath(name);
        nvtest::WriteAll(path, nvtest::MusicScoreFile(rows, bars));
        return Open(path);
    }
    QTemporaryDir dir;
};

// The ASSERT leaves only this helper: an id without an action is recorded as a failure, but the
// calling test carries on with its next line.
void Trigger(unsigned id) {
    NVQtActionManager* pManager = NVQtActionManager::Get();
    // The command states are refreshed first, so the action is triggered as it stands for the
    // window active now; Qt does not trigger a disabled action.
    pManager->UpdateCommandUI();
    NVQtAction* pAction = pManager->GetAction(id);
    ASSERT_NE(pAction, nullptr) << id;
    pAction->trigger();
}

// Null when the document has no score frame or when the frame's active view is not a
// CNotavia4View, so callers assert the result before using it.
CScoreContext* ScoreContextOf(CNotavia4Doc* doc) {
    CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
    auto* view = frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
    return view ? view->GetContext() : nullptr;
}

// Gives -1 when there is no current line or the line holds no system. A freshly opened score gives
// 1, so -1 cannot be taken for a position.
int FirstBarOfCurrentLine(CScoreContext* context) {
    CENFSystem* line = context->GetCurrentSystem();
    const CSystem* first = line ? line->GetFirstSystem() : nullptr;
    return first ? first->GetBeginingBarlineNumber() : -1;
}

// Answers the next Go To dialog: `act` works on it, then OK or Cancel closes it.
void AnswerGoTo(nvtest::ModalAnswerer& answerer, std::function<void(QWidget*)> act, bool ok) {
    // The handler owns `act` but not what `act` captured by reference; those locals must live
    // until the dialog has been answered, which happens inside the later Trigger or click.
    answerer.Handle([act = std::move(act), ok](QWidget* pDialog) {
        act(pDialog);
        auto* pBox = pDialog->findChild<QDialogButtonBox*>("buttonBox");
        // Clicking the real button closes the dialog by the user's route, and lets the modal call
        // that opened it return.
        pBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

// The number is read and typed as text in the spin box's line edit. The object name must match the
// one the dialog gives its spin box.
QLineEdit* GoToNumberBox(QWidget* pDialog) {
    return pDialog->findChild<NVQtSpinBox*>("scrollBar1")->GetRelatedLineEdit();
}

TEST(MainFrameCommandsDeathTest, CtrlFFocusesTheActiveWindowsSearchBoxAndAChoiceRunsTheCommand) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        ASSERT_NE(pMain, nullptr);
        // Keyboard focus belongs to the active window, so the focus checks below mean nothing
        // until the main window is shown and activated.
        pMain->show();
        pMain->activateWindow();
        NVQtAction* pSearch = NVQtActionManager::Get()->GetAction(CMainFrame::kCmdToolSearch);
        ASSERT_NE(pSearch, nullptr);
        // Were the same key on the action too, Qt would find the shortcut ambiguous and trigger
        // neither holder.
        EXPECT_EQ(pSearch->shortcut(), QKeySequence()) << "the shortcut stands on the main window, not the action";

        // No document window: nothing takes the focus.
        QWidget* before = QApplication::focusWidget();
        Trigger(CMainFrame::kCmdToolSearch);
        // Compared with the widget focused before, not with null, because something else in the
        // main window may already hold the focus.
        EXPECT_EQ(QApplication::focusWidget(), before);

        CNotavia4Doc* doc = s.OpenNew("Sonata.enf", 2, 8);
        ASSERT_NE(doc, nullptr);
        CStatusBarMac* pBar = pMain->GetShownStatusBar();
        ASSERT_NE(pBar, nullptr);
        CToolSearchWidget* pBox = pBar->GetSearchBox();
        ASSERT_NE(pBox, nullptr);
        // The window active with its tool (the hand, which the box names with no text), words typed and the list
        // closed: then Ctrl+F.
        pMain->activateWindow();
        // Lets the queued activation events run now, so that they do not move the focus after the
        // command has set it.
        QCoreApplication::processEvents();
        pBar->SetToolSearchText("coda");
        ASSERT_NE(pBox->GetCompleter(), nullptr);
        pBox->GetCompleter()->popup()->hide();
        pMain->activateWindow();
        QCoreApplication::processEvents();
        Trigger(CMainFrame::kCmdToolSearch);
        QLineEdit* pEdit = pBox->GetLineEdit();
        EXPECT_TRUE(pEdit->hasFocus());
        EXPECT_EQ(pEdit->selectedText(), "coda");
        QAbstractItemModel* pOffered = pBox->GetCompleter()->completionModel();
        // An ASSERT, because row 2 of this model is used further down and must exist.
        ASSERT_EQ(pOffered->rowCount(), 4);

        // The keys themselves, from the score: the box takes the focus with its text selected, and what is
        // typed replaces the text.
        pBox->GetCompleter()->popup()->hide();
        if (CView* pView = nvtest::ScoreFrameOf(doc)->GetActiveView())
            pView->GetSafeHwnd()->setFocus();
        QCoreApplication::processEvents();
        // Without this the focus check after the key press could pass on focus left over from the
        // previous step.
        ASSERT_FALSE(pEdit->hasFocus());
        // The key goes where a user's would, to the focused widget; the main window stands in when
        // no widget has the focus, since QTest needs a target.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : pMain, Qt::Key_F,
                        Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_TRUE(pEdit->hasFocus());
        EXPECT_EQ(pEdit->selectedText(), "coda");
        // With "coda" selected the two keys leave "co"; without the selection they would be added
        // to the old text.
        QTest::keyClicks(pEdit, "co");
        EXPECT_EQ(pBox->GetText(), "co");
        // Typing "co" changed the text the offers are matched against; "coda" is put back so that
        // the row numbers counted above apply again.
        pBar->SetToolSearchText("coda");

        // Choosing "Coda" runs the palette command in the score view and gives the focus back.
        QSignalSpy activated(pBox, &CToolSearchWidget::Activated);
        const QModelIndex coda = pOffered->index(2, 0);
        // Confirms that row 2 is the intended command before it is run, so a changed order of
        // offers fails here and not as a wrong active command later.
        ASSERT_EQ(coda.data(CToolSearchModel::kCommandRole).toUInt(), 16471u);
        pBox->Activate(coda);
        EXPECT_EQ(activated.count(), 1);
        EXPECT_FALSE(pEdit->hasFocus());
        EXPECT_EQ(pBox->GetText(), "coda");
        EXPECT_EQ(CEMFPalettes::GetInstance()->GetActiveCommand(), 16471u);
    });
}

// GetMidi is static: there is one followed model for the whole process, and whichever score window
// becomes active replaces it.
TEST(MainFrameCommandsDeathTest, TheMiniConsoleFollowsTheActiveScoreAndLetsGoOfAClosedOne) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        ASSERT_NE(pMain, nullptr);
        CNotavia4Doc* first = s.OpenNew("First.enf", 1, 6);
        ASSERT_NE(first, nullptr);
        // Checked first, so that the comparison below cannot pass by finding null on both sides.
        ASSERT_NE(first->GetMidi(), nullptr);
        EXPECT_EQ(CNVMiniConsole::GetMidi(), first->GetMidi());
        CNotavia4Doc* second = s.OpenNew("Second.enf", 1, 9);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(CNVMiniConsole::GetMidi(), second->GetMidi());

        // Switching windows binds the console to the score shown, with that score's range.
        CEMFFrame* firstFrame = nvtest::ScoreFrameOf(first);
        CEMFFrame* secondFrame = nvtest::ScoreFrameOf(second);
        ASSERT_NE(firstFrame, nullptr);
        ASSERT_NE(secondFrame, nullptr);
        // The frame's Qt widget is itself the MDI subwindow, the type setActiveSubWindow takes; a
        // failed cast would give null.
        auto* firstWindow = qobject_cast<QMdiSubWindow*>(firstFrame->GetSafeHwnd());
        auto* secondWindow = qobject_cast<QMdiSubWindow*>(secondFrame->GetSafeHwnd());
        ASSERT_NE(firstWindow, nullptr);
        ASSERT_NE(secondWindow, nullptr);
        pMain->GetMDIArea()->setActiveSubWindow(firstWindow);
        EXPECT_EQ(CNVMiniConsole::GetMidi(), first->GetMidi());
        pMain->GetMDIArea()->setActiveSubWindow(secondWindow);
        EXPECT_EQ(CNVMiniConsole::GetMidi(), second->GetMidi());
        // Opening left the second score active, so the switches run first, second, first. The last
        // one matters to the next step, which needs the first score followed while the second
        // plays.
        pMain->GetMDIArea()->setActiveSubWindow(firstWindow);
        ASSERT_EQ(CNVMiniConsole::GetMidi(), first->GetMidi());

        // Play/Pause shows whether the followed model plays; another score's playing shows nothing.
        nvtest::CRecordingMidiPlayback playback;
        NVQtAction* pPlay = NVQtActionManager::Get()->GetOrCreateAction(CNVMiniConsole::kCmdPlay);
        CNVMiniConsole* pConsole = pMain->GetMiniConsole();
        // The playing state is made from the second score's model while the console still follows
        // the first.
        CMidiState* playing = second->GetMidi()->CreateState(false);
        playback.SetPlaybackState(playing);
        playback.StartPlayback();
        // The second score plays but is not followed, so Play stays unchecked.
        pConsole->UpdatePlayRecState(second);
        EXPECT_FALSE(pPlay->isChecked());
        pConsole->UpdatePlayRecState(first);
        EXPECT_TRUE(pPlay->isCheckable());
        EXPECT_FALSE(pPlay->isChecked()) << "the first score is not the one playing";
        pMain->GetMDIArea()->setActiveSubWindow(secondWindow);
        // Now the second score is both followed and playing, the one combination that checks Play.
        // The update after StopPlayback must clear it again.
        pConsole->UpdatePlayRecState(second);
        EXPECT_TRUE(pPlay->isChecked());
        playback.StopPlayback();
        pConsole->UpdatePlayRecState(second);
        EXPECT_FALSE(pPlay->isChecked());
        // Back to the first score, so that the close below hits the model the console is
        // following.
        pMain->GetMDIArea()->setActiveSubWindow(firstWindow);
        ASSERT_EQ(CNVMiniConsole::GetMidi(), first->GetMidi());

        // Closing the score the console follows leaves it no pointer to that model (the sanitizer would see a
        // later use); the window left active takes it over.
        const CMidi* closed = first->GetMidi();
        // After this call `first` is not used again; the address saved in `closed` is only
        // compared, never followed.
        first->OnCloseDocument();
        QCoreApplication::processEvents();
        EXPECT_NE(CNVMiniConsole::GetMidi(), closed);
        // Which window the MDI area activates after a close is left open here, so either null or
        // the second model will do; the explicit activation that follows settles it.
        EXPECT_TRUE(CNVMiniConsole::GetMidi() == nullptr || CNVMiniConsole::GetMidi() == second->GetMidi());
        pMain->GetMDIArea()->setActiveSubWindow(secondWindow);
        EXPECT_EQ(CNVMiniConsole::GetMidi(), second->GetMidi());
        second->OnCloseDocument();
        QCoreApplication::processEvents();
        // With no score left there is nothing to follow, and the static pointer has to be null.
        EXPECT_EQ(CNVMiniConsole::GetMidi(), nullptr);
    });
}

TEST(MainFrameCommandsDeathTest, GoToMovesTheScoreViewToTheChosenMeasureAndCancelLeavesIt) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        CNotavia4Doc* doc = s.OpenNew("Long.enf", 2, 40);
        ASSERT_NE(doc, nullptr);
        CScoreContext* context = ScoreContextOf(doc);
        ASSERT_NE(context, nullptr);
        // The start at bar 1 is what gives the later "greater than 1" its meaning: the view has
        // moved.
        ASSERT_EQ(FirstBarOfCurrentLine(context), 1);
        // The Go To kind is static and shared by every opening of the dialog, so it is set here;
        // the range "1 ... 40" counts measures.
        CGotoDlg::m_enGoTo = CScoreContext::kGoToMeasure;

        nvtest::ModalAnswerer answerer;
        QString range;
        QString shown;
        AnswerGoTo(
            answerer,
            [&](QWidget* pDialog) {
                range = pDialog->findChild<QWidget*>("label2")->property("text").toString();
                shown = GoToNumberBox(pDialog)->text();
                GoToNumberBox(pDialog)->setText("12");
            },
            true);
        Trigger(CNotavia4View::kGotoCommand);
        EXPECT_TRUE(answerer.AllAnswered());
        EXPECT_EQ(range, "1 ... 40");
        EXPECT_EQ(shown, "1");
        // The jump goes to the line that contains measure 12, which need not begin with it. A line
        // of bars 9 to 13 passes all three checks; one of bars 13 to 17 fails the upper bound, and
        // one of bars 6 to 11 fails the check on its last system.
        const int landed = FirstBarOfCurrentLine(context);
        EXPECT_GT(landed, 1);
        EXPECT_LE(landed, 12);
        CENFSystem* line = context->GetCurrentSystem();
        ASSERT_NE(line, nullptr);
        EXPECT_GE(line->GetLastSystem()->GetBeginingBarlineNumber(), 12);
        EXPECT_EQ(nvtest::ScoreFrameOf(doc), s.Main()->GetActiveFrame()) << "no second window";
        // The page pane tells where the jump landed without waiting for the mouse.
        const auto pagePane = [&] { return s.Main()->GetShownStatusBar()->GetPaneButton(2)->text(); };
        // The page index counts from 0 and the pane from 1: index 0 of 3 pages reads " Page 1 /
        // 3", leading space included. Both lambdas read the live state at each call, so they serve
        // again after the next jump.
        const auto pageOf = [&] {
            return QString(" Page %1 / %2")
                .arg(context->GetCurrentPageIndexInPart() + 1)
                .arg(context->GetNumberOfPagesInPart());
        };
        EXPECT_EQ(pagePane(), pageOf());

        // Cancel leaves the position; a number past the end is held at the last measure.
        AnswerGoTo(
            answerer, [](QWidget* pDialog) { GoToNumberBox(pDialog)->setText("1"); }, false);
        // The cancelled dialog had "1" typed in it. Since `landed` is greater than 1, an unchanged
        // position shows that the number was dropped.
        Trigger(CNotavia4View::kGotoCommand);
        EXPECT_EQ(FirstBarOfCurrentLine(context), landed);
        // 57 is 17 past the last of the 40 measures, so the jump has to end on the line whose last
        // system begins at bar 40.
        AnswerGoTo(
            answerer, [](QWidget* pDialog) { GoToNumberBox(pDialog)->setText("57"); }, true);
        Trigger(CNotavia4View::kGotoCommand);
        ASSERT_NE(context->GetCurrentSystem(), nullptr);
        EXPECT_EQ(context->GetCurrentSystem()->GetLastSystem()->GetBeginingBarlineNumber(), 40);
        EXPECT_GT(context->GetCurrentPageIndexInPart(), 0) << "the last measure is on a later page";
        EXPECT_EQ(pagePane(), pageOf());
        // Covers all three openings: no further dialog, such as a message about the number out of
        // range, may have come up.
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    });
}

TEST(MainFrameCommandsDeathTest, ThePagePaneOpensGoToOnPageOnce) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        CNotavia4Doc* doc = s.OpenNew("Long.enf", 2, 40);
        ASSERT_NE(doc, nullptr);
        CStatusBarMac* pBar = s.Main()->GetShownStatusBar();
        ASSERT_NE(pBar, nullptr);
        // Set to measures on purpose, so that a checked page button can only come from the click
        // on the pane.
        CGotoDlg::m_enGoTo = CScoreContext::kGoToMeasure;
        NVQtActionManager::Get()->UpdateCommandUI();

        nvtest::ModalAnswerer answerer;
        // Starts false, so the test fails if the handler never runs.
        bool pageChecked = false;
        AnswerGoTo(
            answerer,
            [&](QWidget* pDialog) { pageChecked = pDialog->findChild<QRadioButton*>("radioButton2")->isChecked(); },
            false);
        // The dialog runs and is cancelled inside click(), so the checks below see the state after
        // it has closed.
        pBar->GetPaneButton(2)->click();
        EXPECT_TRUE(answerer.AllAnswered()) << "one dialog";
        EXPECT_TRUE(pageChecked);
        // The request bits in the application's flags must be cleared again, even though the
        // dialog was cancelled.
        EXPECT_EQ(s.app.m_nFlags & CGotoDlg::kRequestMask, 0u);
        // Counts the dialogs that appeared, so a second one opened by the same click is caught as
        // well.
        EXPECT_EQ(answerer.Seen().size(), 1u);
    });
}

} // namespace main_frame_commands_test

namespace main_frame_commands_test {

TEST(MainFrameCommandsDeathTest, TheConsoleFloatsBesideTheScorePaneOrNearTheDocumentAreasCorner) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        CMainFrame* pMain = s.Main();
        CNVMiniConsole* pConsole = pMain->GetMiniConsole();
        const CRect central = pMain->GetCentralRect();
        // A top-level dialog's position is in screen coordinates, so the central area's corner is
        // mapped to them before comparing.
        const QPoint corner = pMain->mapToGlobal(QPoint(central.left, central.top));

        pConsole->MoveToDefaultFloatingPosition();
        EXPECT_TRUE(pConsole->IsFloating());
        EXPECT_TRUE(pConsole->GetQtDialog()->isVisible());
        // While the console floats, its docked widgets must be hidden, or the same controls would
        // show twice.
        for (CNVMiniConsoleWidget* pWidget : pConsole->GetDockedWidgets())
            EXPECT_TRUE(pWidget->isHidden());
        // Without a score the place is a fixed offset from the corner: a corner at (200, 150) puts
        // the dialog at (230, 210).
        EXPECT_EQ(pConsole->GetQtDialog()->pos(), corner + QPoint(30, 60));
        // Docked again, so that the second move also starts from the docked state.
        pConsole->SetFloating(false);

        CNotavia4Doc* doc = s.OpenNew("Sonata.enf", 2, 8);
        ASSERT_NE(doc, nullptr);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        auto* pane = dynamic_cast<CNotavia4View*>(frame->GetActiveView());
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(pane->m_nPaneIndex, 1);
        // Taken from the score pane before the other pane is made active; only the height comes
        // from the pane, the horizontal place from the central area.
        const int paneTop = pane->GetSafeHwnd()->mapToGlobal(QPoint(0, 0)).y();
        // From the image pane too: the place goes by the score pane.
        frame->SetActiveView(pane->GetOtherPane());
        pConsole->MoveToDefaultFloatingPosition();
        // With the corner at x 200 and the pane's top at y 180 the dialog stands at (1150, 228).
        EXPECT_EQ(pConsole->GetQtDialog()->pos(), QPoint(corner.x() + 950, paneTop + 48));
    });
}

} // namespace main_frame_commands_test
