// A note's properties opened as a new user opens them: a score is opened, the arrow tool chosen from its command,
// and a quarter note double-clicked in the score pane; the dialog that opens makes it an eighth, and Undo gives the
// score back. Pictures for checking by eye are written when NV_SCREENSHOT_DIR names a folder, taken under Xvfb
// with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots75
//         build/test/tests/nv_ui_tests --gtest_filter='SymbolPropertiesWalkThrough*'
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Operations/Operation.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/StemChunk.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/StartedApp.h"
#include "tests/support/UiInput.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace symbol_properties_walk_through_test {

using namespace nv;

void PropertiesShot(QWidget* widget, const char* name) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        return;
    const QString path = QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath(QString("%1.png").arg(name));
    EXPECT_TRUE(widget->grab().save(path)) << path.toStdString();
}

// The viewport point over the head of the first quarter note on the current line of the score pane, and the note.
bool QuarterNoteOnScreen(CNotavia4View* pane, QPoint& at, CNoteChunk*& found) {
    CScoreContext* context = pane->GetContext();
    context->CheckLayout();
    CENFSystem* line = context->GetCurrentSystem();
    const double zoom = context->GetZoom() / 100.0;
    for (int r = 0; line && r < line->GetNumOfStaffs(); ++r) {
        CENFStaff* row = line->GetStaff(r);
        for (int index : row->GetSymbolRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            auto* note = rect ? dynamic_cast<CNoteChunk*>(rect->GetChunk()) : nullptr;
            if (!note || !note->GetStem() || note->GetStem()->GetDuration() != ENF_DURATION_QUARTER)
                continue;
            CScoreDC& dc = context->GetDC();
            dc.SetCurrentStaff(row);
            const CRect& r100 = rect->GetRect();
            const CPoint editing(static_cast<int>((row->GetRect().left + (r100.left + r100.right) / 2) * zoom),
                                 dc.GetScaledPosForPitchEx((r100.top + r100.bottom) / 2));
            const CPoint scroll = pane->GetScrollPosition();
            at = QPoint(editing.x + pane->GetLeftMargin() - scroll.x, editing.y + pane->GetTopMargin() - scroll.y);
            found = note;
            return true;
        }
    }
    return false;
}

TEST(SymbolPropertiesWalkThroughDeathTest, AQuarterNoteDoubleClickedWithTheArrowToolBecomesAnEighthAndUndoesToTheFile) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonatina.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMainFrame* main = s.Main();
        main->resize(1500, 900);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        QTest::qWait(300);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        auto* pane = frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
        ASSERT_NE(pane, nullptr);
        const QByteArray opened = nvtest::SavedScoreBytes(*doc->GetScore());

        nvtest::TriggerCommand(CNotavia4View::kArrowModeCommand);
        EXPECT_NE(CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kArrow, 0u);
        QPoint at;
        CNoteChunk* note = nullptr;
        ASSERT_TRUE(QuarterNoteOnScreen(pane, at, note));
        CStemChunk* stem = note->GetStem();
        QWidget* viewport = pane->GetScrollArea()->viewport();

        int dialogs = 0;
        QStringList tabs;
        nvtest::ModalAnswerer answerer;
        answerer.Handle([&](QWidget* shown) {
            ++dialogs;
            QTest::qWait(100);
            PropertiesShot(shown, "properties_1_dialog");
            PropertiesShot(main, "properties_1_main");
            auto* tabWidget = shown->findChild<QTabWidget*>("tabWidget");
            for (int i = 0; tabWidget && i < tabWidget->count(); ++i)
                tabs << tabWidget->tabText(i);
            auto* duration = shown->findChild<QComboBox*>("comboDuration");
            ASSERT_NE(duration, nullptr);
            EXPECT_EQ(duration->currentText(), "1/4");
            duration->setCurrentText("1/8");
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        // The pointer comes to the note, then the double click as the window system delivers it.
        nvtest::SendLeftMouse(viewport, QEvent::MouseMove, at, Qt::NoButton);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::qWait(200);
        EXPECT_EQ(dialogs, 1) << "one dialog for one double click";
        EXPECT_EQ(tabs, (QStringList{"Staccato", "Tenuto", "Accents", "Fermata"}));
        EXPECT_EQ(stem->GetDuration(), ENF_DURATION_EIGHTH);
        CUndoManager& undo = doc->GetUndoManager();
        ASSERT_EQ(undo.GetUndoStackLength(), 1);
        EXPECT_EQ(undo.GetLastOperation()->GetStringID(), 44164u);
        EXPECT_EQ(CString::LoadString_(undo.GetLastOperation()->GetStringID()), "Properties");
        PropertiesShot(main, "properties_2_eighth");

        nvtest::TriggerCommand(CNotavia4View::kUndoCommand);
        EXPECT_EQ(undo.GetUndoStackLength(), 0);
        EXPECT_EQ(nvtest::SavedScoreBytes(*doc->GetScore()), opened);
        PropertiesShot(main, "properties_3_undone");
    });
}

} // namespace symbol_properties_walk_through_test
