// The main window and its document windows as a user meets them: the window comes back where it was closed,
// wholly on the screen; a document window's title names its document once; closing a tab of the tabbed view
// leaves the other windows tabbed, each filling the area.
#include "Source/Mac/MacMFC/Controls/NVQtMdiArea.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/TiffPages.h"

#include <QMdiSubWindow>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace main_window_placement_test {

using namespace nv;

struct CStartedWithScores : nvtest::CStartedApp<> {
    CNotavia4Doc* OpenNew(const char* name) {
        const QString path = dir.filePath(name);
        nvtest::WriteAll(path, nvtest::MusicScoreFile(1, 8));
        return Open(path);
    }
    QTemporaryDir dir;
};

// A window that filled the screen comes back filling it, and a window at the top of the screen comes back there,
// with its status bar on the screen. Qt's restore keeps room for a title bar above the restored window, which
// pushed a window without a frame down by that much. Windows have no frame under Xvfb without a window manager;
// the offscreen platform draws frames of its own, whose sizes this test has no use for, so it runs there only:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb build/test/tests/nv_ui_tests
//         --gtest_filter='MainWindowPlacementDeathTest.TheRestored*'
TEST(MainWindowPlacementDeathTest, TheRestoredWindowStandsWhereItWasWhollyOnTheScreen) {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb")
        GTEST_SKIP() << "runs under Xvfb with QT_QPA_PLATFORM=xcb";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* main = s.Main();
        ASSERT_NE(main, nullptr);
        const QRect screen = main->screen()->availableGeometry();
        const auto elsewhere = [&] {
            main->showNormal();
            main->setGeometry(screen.adjusted(60, 80, -120, -160));
            QTest::qWait(100);
        };

        // Maximised, as at the first start.
        main->setGeometry(screen);
        main->showMaximized();
        QTest::qWait(100);
        const QRect maximised = main->geometry();
        main->SaveGeometry();
        elsewhere();
        main->RestoreGeometry();
        QTest::qWait(100);
        EXPECT_TRUE(main->isMaximized());
        EXPECT_EQ(main->geometry(), maximised);

        // At the top left of the screen, then in its middle.
        for (const QPoint corner : {screen.topLeft(), screen.center() - QPoint(200, 150)}) {
            main->showNormal();
            main->resize(640, 480);
            main->move(corner);
            QTest::qWait(100);
            const QRect placed = main->geometry();
            main->SaveGeometry();
            elsewhere();
            main->RestoreGeometry();
            QTest::qWait(100);
            EXPECT_EQ(main->geometry(), placed);
            EXPECT_EQ(main->frameGeometry().top(), corner.y());
        }
    });
}

// The main window's title never names the active document twice, whether its window is maximised or not; the
// document window's own title is the document's.
TEST(MainWindowPlacementDeathTest, TheTitlesNeverNameTheDocumentTwice) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        CMainFrame* main = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(main, 100));
        CNotavia4Doc* doc = s.OpenNew("Nocturne.enf");
        ASSERT_NE(doc, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(nvtest::ScoreFrameOf(doc)->GetSafeHwnd());
        ASSERT_NE(sub, nullptr);
        for (const bool maximised : {false, true}) {
            if (maximised)
                sub->showMaximized();
            else
                sub->showNormal();
            QTest::qWait(50);
            EXPECT_EQ(sub->windowTitle(), "Nocturne") << maximised;
            EXPECT_LE(main->windowTitle().count("Nocturne"), 1) << main->windowTitle().toStdString();
        }
    });
}

// Window > Tabbed View with three windows, then one tab closed: the two others stay tabs, maximised in the area.
// With NV_SCREENSHOT_DIR naming a folder, this test and the next leave pictures there (under Xvfb, with
// QT_QPA_PLATFORM=xcb).
TEST(MainWindowPlacementDeathTest, ClosingATabLeavesTheOthersTabbedEachFillingTheArea) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        CMainFrame* main = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(main, 100));
        for (const char* name : {"One.enf", "Two.enf", "Three.enf"})
            ASSERT_NE(s.OpenNew(name), nullptr);
        NVQtActionManager* actions = NVQtActionManager::Get();
        actions->UpdateCommandUI();
        actions->GetAction(CMainFrame::kCmdTabbedView)->trigger();
        QTest::qWait(100);
        NVQtMdiArea* area = main->GetMDIArea();
        ASSERT_TRUE(area->IsTabbedView());
        ASSERT_EQ(area->subWindowList().size(), 3);
        const auto checkTabs = [&](int count) {
            EXPECT_TRUE(area->IsTabbedView());
            ASSERT_EQ(area->subWindowList().size(), count);
            QMdiSubWindow* current = area->activeSubWindow();
            ASSERT_NE(current, nullptr);
            EXPECT_TRUE(current->isMaximized()) << current->windowTitle().toStdString();
            EXPECT_EQ(current->geometry(), area->viewport()->rect()) << current->windowTitle().toStdString();
        };
        checkTabs(3);

        // The karaoke view opens as a tab of its own, filling the area like the others, and is closed again.
        // The score whose tab was current stays a tab too, under the karaoke tab, not a window placed below it.
        // Both fill the area when they are current.
        QMdiSubWindow* score = area->activeSubWindow();
        actions->UpdateCommandUI();
        actions->GetAction(CNotavia4Doc::kCmdMidiKaraoke)->trigger();
        QTest::qWait(200);
        checkTabs(4);
        EXPECT_NE(area->activeSubWindow(), score);
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), area->activeSubWindow());
        QMdiSubWindow* karaoke = area->activeSubWindow();
        area->setActiveSubWindow(score);
        QTest::qWait(100);
        checkTabs(4);
        area->setActiveSubWindow(karaoke);
        QTest::qWait(100);
        area->activeSubWindow()->close();
        QTest::qWait(200);
        checkTabs(3);

        area->activeSubWindow()->close();
        QTest::qWait(200);
        checkTabs(2);
        if (nvtest::ScreenshotsWanted()) {
            EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("tabs_after_closing_one")));
        }
        area->activateNextSubWindow();
        QTest::qWait(100);
        checkTabs(2);

        // Window > Cascade ends the tabbed view, and the next refresh of the command states keeps it ended.
        constexpr unsigned kCmdCascade = 57650;
        actions->UpdateCommandUI();
        actions->GetAction(kCmdCascade)->trigger();
        actions->UpdateCommandUI();
        QTest::qWait(100);
        EXPECT_FALSE(area->IsTabbedView());
        EXPECT_FALSE(actions->GetAction(CMainFrame::kCmdTabbedView)->isChecked());
    });
}

// A score whose page has a scan, saved and opened again, shows the scan beside the score: the image pane opens at
// half the frame, as a new installation arranges the panes.
TEST(MainWindowPlacementDeathTest, AReopenedScoreShowsItsPageImage) {
    NV_EXPECT_CHILD_PASSES([] {
        CStartedWithScores s;
        ASSERT_TRUE(s.started);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 100));
        const std::string scan = (s.dir.path() + "/Nocturne scan.tif").toStdString();
        ASSERT_TRUE(nvtest::WriteTiff(scan, {nvtest::BitonalPage(850, 1100, 100, 100, 750, 200)}));
        CNotavia4Doc* doc = s.OpenNew("Nocturne.enf");
        ASSERT_NE(doc, nullptr);
        const CString path = doc->GetPathName();
        doc->GetScore()->AssociateImage(0, 0, scan.c_str(), 1);
        ASSERT_TRUE(doc->OnSaveDocument(path));
        doc->OnCloseDocument();
        QTest::qWait(100);

        doc = s.Open(QString::fromUtf8(path.GetString()));
        ASSERT_NE(doc, nullptr);
        QTest::qWait(200);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        ASSERT_NE(frame, nullptr);
        CEMFSplitter& splitter = frame->GetSplitter();
        EXPECT_EQ(splitter.GetSplitType(), CEMFSplitter::kViewBoth);
        auto* qt = dynamic_cast<QSplitter*>(splitter.GetSafeHwnd());
        ASSERT_NE(qt, nullptr);
        ASSERT_EQ(qt->sizes().size(), 2);
        const int extent = qt->sizes()[0] + qt->sizes()[1];
        EXPECT_GT(extent, 100);
        EXPECT_NEAR(qt->sizes()[0], extent / 2, extent / 20) << "the image pane takes half the frame";
        if (nvtest::ScreenshotsWanted()) {
            EXPECT_TRUE(s.Main()->grab().save(nvtest::ScreenshotPath("reopened_page_image")));
        }
    });
}

} // namespace main_window_placement_test
