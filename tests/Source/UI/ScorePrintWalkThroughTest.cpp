// Printing to PDF in the running program as a user does it: a score opened from its file, Ctrl+P pressed in its
// window, the save dialog offering the score's own name with ".pdf", and the file holding one page per score page.
// With NV_SCREENSHOT_DIR naming a folder, pictures of the window, the dialog and the first printed page go there:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='ScorePrintWalkThroughDeathTest.*'
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Score/Score.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace score_print_walk_through_test {

using namespace nv;

// A picture for the folder of NV_SCREENSHOT_DIR, when it names one.
void PrintShot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted() || !widget)
        return;
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath(name)));
}

TEST(ScorePrintWalkThroughDeathTest, CtrlPInTheScoreWindowPrintsTheScoreToThePdfTheUserNames) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Etude.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 40));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMainFrame* main = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(main, 300));
        CNotavia4View* pane = nvtest::ScorePaneOf(doc);
        ASSERT_NE(pane, nullptr);
        PrintShot(main, "print_1_score_window");

        nvtest::ModalAnswerer answerer;
        nvtest::FileDialogSeen seen;
        const QString pdf = dir.filePath("Etude printed.pdf");
        answerer.Handle([&](QWidget* dialog) {
            PrintShot(dialog, "print_2_save_dialog");
            nvtest::AcceptFileDialog(pdf, &seen)(dialog);
        });
        QTest::keyClick(pane->GetScrollArea()->viewport(), Qt::Key_P, Qt::ControlModifier);
        QTest::qWait(100);

        ASSERT_TRUE(seen.wasFileDialog) << "Ctrl+P opens the save dialog";
        EXPECT_EQ(seen.proposedName, "Etude.pdf");
        EXPECT_EQ(seen.selectedNameFilter, "Portable Document Format (*.pdf)");
        QProcess info;
        info.start("pdfinfo", {pdf});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QRegularExpressionMatch pages =
            QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
        ASSERT_TRUE(pages.hasMatch());
        EXPECT_EQ(pages.captured(1).toInt(), static_cast<int>(doc->GetScore()->GetPages().size()));
        EXPECT_EQ(answerer.UnexpectedCount(), 0);

        if (std::getenv("NV_SCREENSHOT_DIR")) {
            QProcess render;
            render.start("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf,
                                      QDir(qEnvironmentVariable("NV_SCREENSHOT_DIR")).filePath("print_3_page1")});
            EXPECT_TRUE(render.waitForFinished(30000));
        }
        PrintShot(main, "print_4_after");
    });
}

} // namespace score_print_walk_through_test
