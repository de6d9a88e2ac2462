// Percussion Map... tried as a new user would, in the running application: a score with two percussion staves,
// the command from the Playback menu, the snare dragged onto the middle line, OK; both staves take the map, one
// undo step each, the saved score reopens with it, and two Undos give the old map back. With NV_SCREENSHOT_DIR naming
// a folder it writes the pictures, taken under Xvfb:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='PercussionMapWalkThrough*'
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DrumSet.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"
#include "tests/support/UiInput.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace percussion_map_walk_through_test {

using namespace nv;
using Table = std::array<unsigned char, CDrumSet::kEntries>;

void Shot(QWidget* widget, const char* name) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        return;
    QTest::qWait(200);
    const QString path = QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath(QString("%1.png").arg(name));
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

Table FiveLineTable(CStaff* staff) {
    Table table{};
    staff->GetDrumSet().GetTable(5, table.data());
    return table;
}

// The two percussion rows of the first part: the first and the last of three.
struct PercussionRows {
    CStaff* first;
    CStaff* last;
};
PercussionRows RowsOf(CNotavia4Doc* doc) {
    CSystemManager* bars = doc->GetScore()->GetPart(0)->GetSystemManager();
    return {bars->GetStaffRef(0), bars->GetStaffRef(2)};
}

TEST(PercussionMapWalkThroughDeathTest, BothPercussionStavesTakeTheMapAndTheFileKeepsIt) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* main = s.Main();
        main->resize(1500, 900);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        QTemporaryDir dir;
        const QString path = dir.filePath("Groove.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(3, 8));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        // The score's first and last rows become percussion staves, as the staff properties make them.
        PercussionRows rows = RowsOf(doc);
        CScoreOperator* op = doc->GetScoreOperator();
        op->BeginOperation(44151);
        rows.first->MakePercussionStaff(op, nullptr);
        rows.last->MakePercussionStaff(op, nullptr);
        op->FinishOperation();
        const Table before = FiveLineTable(rows.first);
        ASSERT_EQ(FiveLineTable(rows.last), before);
        const int steps = doc->GetUndoManager().GetUndoStackLength();
        Shot(main, "percussion_map_1_score");

        nvtest::ModalAnswerer answerer;
        answerer.Handle([](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Percussion map");
            EXPECT_EQ(dialog->findChild<QTabWidget*>("tab1")->currentIndex(), 4) << "the page of a 5-line staff";
            auto* control = dialog->findChild<NVQtPaintFrame*>("drumStatic");
            // The snare's name (pitch 38, right column) onto the middle line (position 12).
            Send(control, QEvent::MouseButtonPress, QPoint(408, 334), Qt::LeftButton, Qt::LeftButton);
            Send(control, QEvent::MouseMove, QPoint(250, 200), Qt::NoButton, Qt::LeftButton);
            Send(control, QEvent::MouseButtonRelease, QPoint(250, 200), Qt::LeftButton, Qt::NoButton);
            Shot(dialog, "percussion_map_2_dialog");
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        nvtest::TriggerCommand(CNotavia4View::kMasterPercussionMapCommand);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_TRUE(answerer.AllAnswered());
        for (CStaff* row : {rows.first, rows.last}) {
            const Table table = FiveLineTable(row);
            EXPECT_EQ(table[12], 38);
            EXPECT_EQ(std::count(table.begin(), table.end(), 38), 1);
        }
        CUndoManager& undo = doc->GetUndoManager();
        ASSERT_EQ(undo.GetUndoStackLength(), steps + 2) << "one step per percussion staff";
        EXPECT_EQ(undo.GetLastOperation()->GetStringID(), 44151u);
        Shot(main, "percussion_map_3_applied");

        // The saved bytes keep the map; two Undos give both staves their old map back.
        const QString copy = dir.filePath("Groove copy.enf");
        nvtest::WriteAll(copy, nvtest::SavedScoreBytes(*doc->GetScore()));
        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        EXPECT_EQ(FiveLineTable(rows.first), before);
        EXPECT_EQ(FiveLineTable(rows.last), before);

        CNotavia4Doc* reopened = s.Open(copy);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened, doc);
        const PercussionRows again = RowsOf(reopened);
        EXPECT_EQ(FiveLineTable(again.first)[12], 38);
        EXPECT_EQ(FiveLineTable(again.last)[12], 38);
    });
}

} // namespace percussion_map_walk_through_test
