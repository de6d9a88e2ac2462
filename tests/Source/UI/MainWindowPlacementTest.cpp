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
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QMdiSubWindow>
#include <QScreen>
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

// A window that filled the screen comes back filling it, and a window at the top of the screen comes back there:
// with its status bar on the screen.
TEST(MainWindowPlacementDeathTest, TheRestoredWindowStandsWhereItWasWhollyOnTheScreen) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CMainFrame* main = s.Main();
        ASSERT_NE(main, nullptr);
        const QRect screen = main->screen()->availableGeometry();
        const auto elsewhere = [&] {
            main->showNormal();
            main->setGeometry(screen.adjusted(60, 80, -120, -160));
            QTest::qWait(50);
        };

        // Maximised, as at the first start.
        main->setGeometry(screen);
        main->showMaximized();
        QTest::qWait(50);
        const QRect maximised = main->frameGeometry();
        main->SaveGeometry();
        elsewhere();
        main->RestoreGeometry();
        QTest::qWait(50);
        EXPECT_TRUE(main->isMaximized());
        EXPECT_EQ(main->frameGeometry(), maximised);

        // At the top left, then in the middle of the screen.
        for (const QPoint corner : {screen.topLeft(), screen.center() - QPoint(200, 150)}) {
            main->showNormal();
            main->resize(640, 480);
            main->move(corner);
            QTest::qWait(50);
            const QRect placed = main->frameGeometry();
            ASSERT_TRUE(screen.contains(placed));
            main->SaveGeometry();
            elsewhere();
            main->RestoreGeometry();
            QTest::qWait(50);
            EXPECT_EQ(main->frameGeometry(), placed);
            EXPECT_TRUE(screen.contains(main->frameGeometry()));
        }
    });
}

// The main window's title names the active document once, whether its window is maximised (as in the tabbed
// view) or not; the document window's own title is the document's.
TEST(MainWindowPlacementDeathTest, TheTitlesNameTheDocumentOnce) {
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
            EXPECT_EQ(main->windowTitle().count("Nocturne"), 1) << main->windowTitle().toStdString();
        }
    });
}

// Window > Tabbed View with three windows, then one tab closed: the two others stay tabs, maximised in the area.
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

        area->activeSubWindow()->close();
        QTest::qWait(200);
        checkTabs(2);
        area->activateNextSubWindow();
        QTest::qWait(100);
        checkTabs(2);
    });
}

} // namespace main_window_placement_test
