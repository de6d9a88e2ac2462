// A score edited as a new user edits it, with pictures for checking by eye: skipped unless NV_SCREENSHOT_DIR names a
// folder, into which the pictures are written as PNG files. The tool is chosen with the tool search, bars are
// selected by dragging the mouse over them in the score pane, notes are moved with Control and the Up arrow, and the
// Edit commands are run as their menu entries run them. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='ScoreEditingWalkThrough*'
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/Clipboard.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/tools/ToolSearch.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/RecordWalk.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/UiInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace score_editing_walk_through_screenshots_test {

using namespace nv;

// File > Close.
constexpr unsigned kCloseCommand = 57602;

CSystem* BarOf(CNotavia4Doc* doc, int bar) {
    return doc->GetScore()->GetPart(0)->GetSystemManager()->GetSystemRef(static_cast<size_t>(bar));
}

// The editing rectangle around the notes of the bar on the current line, over all its rows; empty when the bar's
// notes are not on that line.
CRect NotesOfBar(CNotavia4View* pane, const CSystem* bar) {
    CScoreContext* context = pane->GetContext();
    context->CheckLayout();
    CENFSystem* line = context->GetCurrentSystem();
    if (!line || line->GetNumOfStaffs() == 0)
        return CRect();
    const double zoom = context->GetZoom() / 100.0;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int r = 0; r < line->GetNumOfStaffs(); ++r) {
        CENFStaff* row = line->GetStaff(r);
        for (int index : row->GetSymbolRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            auto* duration = rect ? dynamic_cast<CDurationChunk*>(rect->GetChunk()) : nullptr;
            CVerticalEventChunk* event = duration ? duration->GetVerticalEvent() : nullptr;
            CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
            if (!measure || measure->GetSystem() != bar)
                continue;
            left = std::min(left, row->GetRect().left + rect->GetRect().left);
            right = std::max(right, row->GetRect().left + rect->GetRect().right);
        }
    }
    if (left > right)
        return CRect();
    const CRect top = line->GetFirstStaff()->GetRect();
    const CRect bottom = line->GetLastStaff()->GetRect();
    return CRect(static_cast<int>((left - 30) * zoom), static_cast<int>((top.top - 100) * zoom),
                 static_cast<int>((right + 30) * zoom), static_cast<int>((bottom.bottom + 100) * zoom));
}

// A left drag with the selection tool from one corner of the rectangle to the other.
void DragOver(CNotavia4View* pane, const CRect& editing) {
    nvtest::DragOn(pane->GetScrollArea()->viewport(), nvtest::ViewportPoint(pane, CPoint(editing.left, editing.top)),
                   nvtest::ViewportPoint(pane, CPoint(editing.right, editing.bottom)));
}

// The positions of the vertical events of the bar's rows, row after row.
std::vector<int> EventPositions(const CSystem* bar) {
    std::vector<int> positions;
    for (int r = 0; r < bar->GetNumOfMeasures(); ++r)
        for (const CMeasureChunk* chunk : bar->GetMeasureRef(static_cast<unsigned>(r))->GetChunks())
            if (chunk && chunk->GetTag() == CVerticalEventChunk::kTag)
                positions.push_back(chunk->GetLogicalPos());
    return positions;
}

int SelectedStemCount(const CSystem* bar) {
    int count = 0;
    for (int r = 0; r < bar->GetNumOfMeasures(); ++r)
        for (const CMeasureChunk* chunk : bar->GetMeasureRef(static_cast<unsigned>(r))->GetChunks()) {
            const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
            if (!event)
                continue;
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                if (const CDurationChunk* stem = event->GetStem(slot); stem && stem->IsChunkSelected())
                    ++count;
        }
    return count;
}

TEST(ScoreEditingWalkThroughScreenshotsDeathTest, PitchesDeletedUndoneThenABarCopiedPastedSavedAndReopened) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Etude.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMainFrame* main = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(main, 400));
        CNotavia4View* pane = nvtest::ScorePaneOf(doc);
        ASSERT_NE(pane, nullptr);
        const QByteArray opened = nvtest::SavedScoreBytes(*doc->GetScore());
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_1_opened")));

        // Ctrl+F, "select": the tool search offers palette commands only, so the Select tool is taken from its
        // tool command when the search has no row for it.
        QTest::keyClick(main, Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(200);
        CToolSearchWidget* search = main->GetShownStatusBar()->GetSearchBox();
        QTest::keyClicks(search->GetLineEdit(), "select");
        QTest::qWait(300);
        QCompleter* completer = search->GetCompleter();
        int row = -1;
        for (int i = 0; i < completer->completionModel()->rowCount(); ++i) {
            if (completer->completionModel()->index(i, 0).data(CToolSearchModel::kCommandRole).toUInt() ==
                CNotavia4View::kSelectModeCommand)
                row = i;
        }
        std::cout << "rows offered for \"select\": " << completer->completionCount() << ", the Select tool "
                  << (row >= 0 ? "among them" : "not among them") << std::endl;
        QAbstractItemView* popup = completer->popup();
        if (popup && popup->isVisible()) {
            EXPECT_TRUE(popup->grab().save(nvtest::ScreenshotPath("walk_2_tool_search_select")));
        }
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_2_main_tool_search_select")));
        if (row >= 0 && popup) {
            popup->setCurrentIndex(completer->completionModel()->index(row, 0));
            QTest::keyClick(popup, Qt::Key_Return);
        } else {
            if (popup && popup->isVisible())
                QTest::keyClick(popup, Qt::Key_Escape);
            search->GetLineEdit()->clear();
            nvtest::TriggerCommand(CNotavia4View::kSelectModeCommand);
        }
        QTest::qWait(200);
        EXPECT_NE(CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kSelect, 0u);

        // A drag over bar 2 selects its notes and nothing else.
        const CRect bar2 = NotesOfBar(pane, BarOf(doc, 1));
        ASSERT_FALSE(bar2.IsRectEmpty());
        DragOver(pane, bar2);
        EXPECT_GT(SelectedStemCount(BarOf(doc, 1)), 0);
        EXPECT_EQ(SelectedStemCount(BarOf(doc, 0)), 0);
        EXPECT_EQ(SelectedStemCount(BarOf(doc, 2)), 0);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_3_bar_2_selected")));

        // Control and Up twice: two pitch changes. (The key-state query reads the modifier as the view reads it;
        // under Xvfb no key is held at the X server.)
        CUndoManager& undo = doc->GetUndoManager();
        QWidget* keys = static_cast<QWidget*>(pane->GetScrollArea());
        SetKeyboardModifiersQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
        QTest::keyClick(keys, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(keys, Qt::Key_Up, Qt::ControlModifier);
        SetKeyboardModifiersQuery(nullptr);
        QTest::qWait(100);
        EXPECT_EQ(undo.GetUndoStackLength(), 2);
        const QByteArray raised = nvtest::SavedScoreBytes(*doc->GetScore());
        EXPECT_NE(raised, opened);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_4_raised_twice")));

        // Edit > Delete.
        nvtest::TriggerCommand(CNotavia4View::kEditClearCommand);
        EXPECT_EQ(undo.GetUndoStackLength(), 3);
        EXPECT_EQ(SelectedStemCount(BarOf(doc, 1)), 0);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_5_deleted")));

        // Edit > Undo three times, one step at a time.
        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        EXPECT_EQ(nvtest::SavedScoreBytes(*doc->GetScore()), raised);
        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        EXPECT_EQ(undo.GetUndoStackLength(), 0);
        EXPECT_EQ(nvtest::SavedScoreBytes(*doc->GetScore()), opened);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_6_undone")));

        // Bar 2 again, Edit > Copy; bar 5, Edit > Paste. The paste dialog is not shown (the program never turns on
        // the setting that asks for it), so the paste takes the clipboard's own choice: the copy writes over bar 5.
        const int bars = doc->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfSystems();
        DragOver(pane, NotesOfBar(pane, BarOf(doc, 1)));
        EXPECT_GT(SelectedStemCount(BarOf(doc, 1)), 0);
        nvtest::TriggerCommand(CNotavia4View::kEditCopyCommand);
        ASSERT_FALSE(s.app.GetClipboard()->IsEmpty());
        const CRect bar5 = NotesOfBar(pane, BarOf(doc, 4));
        ASSERT_FALSE(bar5.IsRectEmpty()) << "bar 5 stands on the first line";
        DragOver(pane, bar5);
        EXPECT_GT(SelectedStemCount(BarOf(doc, 4)), 0);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_7_bar_5_selected")));
        const std::vector<int> copied = EventPositions(BarOf(doc, 1));
        {
            nvtest::ModalAnswerer noDialog;
            nvtest::TriggerCommand(CNotavia4View::kEditPasteCommand);
            EXPECT_EQ(noDialog.UnexpectedCount(), 0);
        }
        ASSERT_EQ(undo.GetUndoStackLength(), 1);
        EXPECT_EQ(undo.GetLastOperation()->GetStringID(), CClipboard::kPasteName);
        EXPECT_EQ(doc->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfSystems(), bars);
        // The copy goes into bar 5 at the symbol under the pointer, alongside what the bar held.
        const std::vector<int> merged = EventPositions(BarOf(doc, 4));
        EXPECT_GT(merged.size(), copied.size());
        const QByteArray pasted = nvtest::SavedScoreBytes(*doc->GetScore());
        EXPECT_NE(pasted, opened);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_8_pasted")));
        EXPECT_TRUE(doc->IsModified());

        // File > Close asks to save; Yes writes the score as it stands.
        {
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Yes);
            nvtest::TriggerCommand(kCloseCommand);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(300);
            EXPECT_EQ(answerer.Seen().size(), 1u);
            if (!answerer.Seen().empty()) {
                EXPECT_EQ(answerer.Seen()[0].pressed, QMessageBox::Yes);
            }
        }
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
        const QByteArray closed = nvtest::ReadAll(path);
        EXPECT_EQ(closed, pasted);

        // Reopened: the bars as they were left, and saving again writes the same bytes.
        CNotavia4Doc* reopened = s.Open(path);
        ASSERT_NE(reopened, nullptr);
        QTest::qWait(300);
        EXPECT_EQ(reopened->GetScore()->GetPart(0)->GetSystemManager()->GetNumOfSystems(), bars);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("walk_9_reopened")));
        // The file written by the close is read back with its objects numbered in record order, which differs
        // from the ids the edits gave (reported below); from the first reopened save on, every save of the file
        // read back writes the same bytes.
        const QString again = dir.filePath("Again.enf");
        ASSERT_TRUE(reopened->DoSave(again.toUtf8().constData(), false));
        const QByteArray savedAgain = nvtest::ReadAll(again);
        int differs = 0;
        while (differs < std::min(savedAgain.size(), closed.size()) && savedAgain[differs] == closed[differs])
            ++differs;
        std::string where = "none";
        for (const nvtest::CRecordAt& record :
             nvtest::WalkRecords(std::vector<uint8_t>(closed.begin(), closed.end()), nvtest::kFileHeaderSize)) {
            if (record.offset <= static_cast<size_t>(differs) && static_cast<size_t>(differs) < record.End())
                where = record.tag + " id " + std::to_string(record.id) + " at +" +
                        std::to_string(static_cast<size_t>(differs) - record.offset);
        }
        std::cout << "closing save " << closed.size() << " bytes, reopened save " << savedAgain.size()
                  << " bytes, first difference at byte " << differs << " (record " << where << ")" << std::endl;
        reopened->OnCloseDocument();
        CNotavia4Doc* third = s.Open(again);
        ASSERT_NE(third, nullptr);
        const QString last = dir.filePath("Last.enf");
        ASSERT_TRUE(third->DoSave(last.toUtf8().constData(), false));
        EXPECT_EQ(nvtest::ReadAll(last), savedAgain);
    });
}

} // namespace score_editing_walk_through_screenshots_test
