// Pictures of the main window around a score for checking them by eye: skipped unless NV_SCREENSHOT_DIR names a
// folder, into which the pictures are written as PNG files. Taken under Xvfb with the xcb platform, in the
// appearance NV_APPEARANCE asks for:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         NV_APPEARANCE=dark build/test/tests/nv_ui_tests --gtest_filter='MainWindowScreenshots*'
#include "Source/Mac/MacMFC/Controls/NVQtAdapterWidgets.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/System.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/tools/MiniConsole.h"
#include "Source/UI/tools/ToolSearch.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace main_window_screenshots_test {

using namespace nv;

// Walks one score through playback, the floating console, Go To and the tool search, saving a
// picture at each stage. The steps share a single main window, so each picture shows the state the
// earlier steps left. The assertions guard only what the next step needs and that each picture was
// saved; bar numbers and offered rows are printed for the reader to judge.
TEST(MainWindowScreenshotsDeathTest, AScoreWithTheMiniConsoleGoToAndTheToolSearch) {
    // Tested before the child process is started, so a skipped run opens no application and the
    // skip is reported by the test itself.
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 40));
        CNotavia4Doc* pDoc = s.Open(path);
        ASSERT_NE(pDoc, nullptr);
        CMainFrame* pMain = s.Main();
        // A fixed size, so that pictures from different runs can be laid side by side.
        pMain->resize(1500, 900);
        pMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pMain));
        // Exposure only means that the window has reached the screen; the extra wait lets pending
        // layout and painting finish before the grab.
        QTest::qWait(400);
        EXPECT_TRUE(pMain->grab().save(nvtest::AppearanceScreenshotPath("main_score_playback_tab")));

        // Playback > Floating Mini-Console.
        NVQtActionManager::Get()->UpdateCommandUI();
        NVQtActionManager::Get()->GetAction(CMainFrame::kCmdMiniConsole)->trigger();
        CNVMiniConsole* pConsole = pMain->GetMiniConsole();
        ASSERT_TRUE(pConsole->IsFloating());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pConsole->GetQtDialog()));
        QTest::qWait(300);
        EXPECT_TRUE(pMain->grab().save(nvtest::AppearanceScreenshotPath("main_console_floating")));
        // grab() renders a widget with its children, not other top-level windows, so the floating
        // console needs a picture of its own.
        EXPECT_TRUE(pConsole->GetQtDialog()->grab().save(nvtest::AppearanceScreenshotPath("mini_console_floating")));
        // The first trigger changed the command's state, so the states are refreshed before the
        // same command is triggered again.
        NVQtActionManager::Get()->UpdateCommandUI();
        NVQtActionManager::Get()->GetAction(CMainFrame::kCmdMiniConsole)->trigger();

        // View > Go To..., measure 12.
        nvtest::ModalAnswerer answerer;
        // Queued before the command runs, because triggering Go To does not return until the
        // dialog is closed. The picture is taken before "12" is typed and shows the dialog as it
        // opened.
        answerer.Handle([](QWidget* pDialog) {
            EXPECT_TRUE(pDialog->grab().save(nvtest::AppearanceScreenshotPath("goto_dialog")));
            pDialog->findChild<NVQtSpinBox*>("scrollBar1")->GetRelatedLineEdit()->setText("12");
            pDialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        NVQtActionManager::Get()->UpdateCommandUI();
        NVQtActionManager::Get()->GetAction(CNotavia4View::kGotoCommand)->trigger();
        QTest::qWait(300);
        auto* pView = dynamic_cast<CNotavia4View*>(nvtest::ScoreFrameOf(pDoc)->GetActiveView());
        ASSERT_NE(pView, nullptr);
        CENFSystem* line = pView->GetContext()->GetCurrentSystem();
        ASSERT_NE(line, nullptr);
        // Printed, not checked: the line should contain bar 12, so a range such as 9 to 13 is what
        // to look for.
        std::cout << "line after Go To 12: bars " << line->GetFirstSystem()->GetBeginingBarlineNumber() << " to "
                  << line->GetLastSystem()->GetBeginingBarlineNumber() << std::endl;
        EXPECT_TRUE(pMain->grab().save(nvtest::AppearanceScreenshotPath("main_after_goto_12")));

        // Ctrl+F, "coda".
        QTest::keyClick(pMain, Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(200);
        CToolSearchWidget* pSearch = pMain->GetShownStatusBar()->GetSearchBox();
        // The keys are sent one by one to the line edit, so the completer reacts as it does to
        // real typing.
        QTest::keyClicks(pSearch->GetLineEdit(), "coda");
        QTest::qWait(300);
        std::cout << "rows offered for \"coda\": " << pSearch->GetCompleter()->completionCount() << std::endl;
        // The popup is a top-level window and is missing from the main window's picture. It is
        // saved separately, and only if it is visible, since grabbing a hidden list would show
        // nothing of use.
        if (QAbstractItemView* pPopup = pSearch->GetCompleter()->popup(); pPopup && pPopup->isVisible()) {
            EXPECT_TRUE(pPopup->grab().save(nvtest::AppearanceScreenshotPath("tool_search_coda")));
        }
        EXPECT_TRUE(pMain->grab().save(nvtest::AppearanceScreenshotPath("main_tool_search_coda")));
    });
}

} // namespace main_window_screenshots_test
