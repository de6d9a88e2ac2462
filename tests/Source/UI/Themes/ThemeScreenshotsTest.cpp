// The light and dark themes as a user first sees them: a score opened in the main window, and a tool tip over its
// score pane. Pictures for checking by eye, skipped unless NV_SCREENSHOT_DIR names a folder; the colours the
// window and the tool tip are painted with are checked as well. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         NV_APPEARANCE=dark build/test/tests/nv_ui_tests --gtest_filter='ThemeScreenshots*'
#include "Source/Mac/MacMFC/GDI/ColorRef.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/Themes/Theme.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace theme_screenshots_test {

using namespace nv;

struct CThemeColours {
    const char* window;
    const char* text;
};

CThemeColours Expected() {
    if (qEnvironmentVariable("NV_APPEARANCE") == "dark")
        return {"#3a3a3a", "#dddddd"};
    return {"#ececec", "#3a393a"};
}

TEST(ThemeScreenshotsDeathTest, AScoreWindowAndAToolTip) {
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
        CMainFrame* pMain = s.Main();
        ASSERT_NE(pMain, nullptr);
        pMain->resize(1500, 900);
        pMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pMain));
        QTest::qWait(500);
        EXPECT_TRUE(pMain->grab().save(nvtest::AppearanceScreenshotPath("score_window")));

        // The score window's frame and panes take the theme's window and text colours.
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = pos ? doc->GetNextView(pos) : nullptr;
        ASSERT_NE(view, nullptr);
        QWidget* pane = view->GetSafeHwnd();
        ASSERT_NE(pane, nullptr);
        QWidget* window = pane->window();
        const CThemeColours expected = Expected();
        EXPECT_EQ(window->palette().color(QPalette::Window).name(), expected.window);
        EXPECT_EQ(window->palette().color(QPalette::WindowText).name(), expected.text);
        EXPECT_EQ(pane->palette().color(QPalette::Window).name(), expected.window);
        EXPECT_EQ(pane->palette().color(QPalette::Text).name(), expected.text);
        // The window's background, painted: a pixel of the grabbed main window in the status bar, between its
        // message and its page fields.
        const QImage shot = pMain->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() * 2 / 5, shot.height() - 12).name(), expected.window);

        // A tool tip over the score pane: dark text on pale yellow in either theme.
        QToolTip::showText(pane->mapToGlobal(QPoint(60, 60)), "Quarter note", pane);
        QTest::qWait(500);
        QWidget* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipBase).name(), "#ffffc0");
        EXPECT_EQ(tip->palette().color(QPalette::ToolTipText).name(), "#3a3a3a");
        const QImage tipShot = tip->grab().toImage();
        EXPECT_TRUE(tipShot.save(nvtest::AppearanceScreenshotPath("tool_tip")));
        EXPECT_EQ(tipShot.pixelColor(tipShot.width() / 2, 2).name(), "#ffffc0");
        QToolTip::hideText();
    });
}

// The parts of a score window that draw themselves: the rulers in the theme's window colour and the desk around
// the page in its dark grey. Both were fixed light colours, so a dark theme showed a light ruler and desk.
TEST(ThemeColoursDeathTest, TheRulersAndTheDeskAroundThePageTakeTheThemesColours) {
    for (const char* appearance : {"dark", "light"}) {
        NV_EXPECT_CHILD_PASSES([appearance] {
            qputenv("NV_APPEARANCE", appearance);
            nvtest::CStartedApp<> s;
            ASSERT_TRUE(s.started);
            QTemporaryDir dir;
            const QString path = dir.filePath("Etude.enf");
            nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
            CNotavia4Doc* doc = s.Open(path);
            ASSERT_NE(doc, nullptr);
            CMainFrame* pMain = s.Main();
            ASSERT_NE(pMain, nullptr);
            pMain->resize(1500, 900);
            pMain->show();
            QTest::qWait(200);
            POSITION pos = doc->GetFirstViewPosition();
            CView* view = nullptr;
            // The score pane, the one that has rulers (the other shows the page images).
            while (pos) {
                CView* candidate = doc->GetNextView(pos);
                if (candidate && candidate->GetSafeHwnd() && candidate->GetSafeHwnd()->isVisible() &&
                    candidate->GetSafeHwnd()->height() > 100)
                    view = candidate;
            }
            ASSERT_NE(view, nullptr);
            const QImage pane = view->GetSafeHwnd()->grab().toImage();
            const bool dark = std::string(appearance) == "dark";
            // Between the vertical ruler and the page's left edge: the horizontal ruler's face at the top, the desk
            // below it; on the page, the horizontal ruler's band in the window colour.
            EXPECT_EQ(pane.pixelColor(30, 5).name(), dark ? "#3a3a3a" : "#ececec");
            EXPECT_EQ(pane.pixelColor(30, pane.height() / 2).name(), dark ? "#757575" : "#cccccc");
            EXPECT_EQ(pane.pixelColor(pane.width() / 2, 5).name(), dark ? "#1e1e1e" : "#ffffff");
            EXPECT_EQ(GetSysColor(15), FromQColor(CTheme::GetColor(CTheme::Window)));
        });
    }
}

} // namespace theme_screenshots_test
