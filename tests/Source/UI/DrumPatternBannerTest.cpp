// The drum-pattern banner: shown at the initial update of a score pane whose part is exactly one percussion
// staff, not for two staves nor for other clefs; Cancel hides it for the rest of the view's life; its action
// buttons follow their command actions.
#include "Source/UI/DrumPatternBanner.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Part.h"
#include "Source/Score/Staff.h"
#include "Source/Score/SystemManager.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/PaintSettingsScope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QPushButton>

#include <cstdlib>

namespace drum_pattern_banner_test {

using namespace nv;
using namespace nvtest;

// Gives every staff of the first part a percussion clef at its start.
void MakePercussion(CScore& score) {
    CSystemManager* bars = score.GetPart(0)->GetSystemManager();
    for (int s = 0; s < bars->GetNumOfStaffs(); ++s)
        if (CClefChunk* clef = bars->GetStaffRef(s)->GetMeasureRef(0)->GetBeginingClef())
            clef->SetClefTypeDirect(ctPercussion);
}

TEST(DrumPatternBannerTest, ShownForExactlyOnePercussionStaffUntilCancel) {
    struct Case {
        int rows;
        bool percussion;
        bool shown;
    };
    const Case cases[] = {{1, true, true}, {2, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, percussion " << c.percussion);
        ScoreViewWindow window(c.rows, 8);
        EXPECT_EQ(window.Score()->GetDrumBanner(), nullptr) << "the built score starts with treble clefs";
        if (c.percussion)
            MakePercussion(window.doc.m_score);
        window.Score()->OnInitialUpdate();
        window.Images()->OnInitialUpdate();
        EXPECT_EQ(window.Images()->GetDrumBanner(), nullptr) << "the page-image pane never shows it";
        CDrumPatternBanner* banner = window.Score()->GetDrumBanner();
        ASSERT_EQ(banner != nullptr, c.shown);
        if (!banner)
            continue;
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->parentWidget(), window.Viewport());
        EXPECT_EQ(banner->OpenMapButton()->text(), "Open Map");
        EXPECT_EQ(banner->SavePatternButton()->text(), "Save Pattern");
        banner->CancelButton()->click();
        EXPECT_FALSE(banner->isVisible());
        // The view goes on: an update and a repaint do not bring it back.
        window.Score()->OnUpdate(nullptr, CNotavia4View::kHintFull, nullptr);
        window.Viewport()->repaint();
        EXPECT_FALSE(banner->isVisible());
    }
}

TEST(DrumPatternBannerTest, ActionButtonsFollowTheirCommands) {
    EnsureApplication();
    NVQtActionManager* manager = NVQtActionManager::Get();
    NVQtAction* save = manager->GetAction(CDrumPatternBanner::kSavePatternCommand);
    NVQtAction* map = manager->GetAction(CDrumPatternBanner::kOpenMapCommand);
    CDrumPatternBanner banner;
    // Without their commands (they come with later work) both buttons stay disabled.
    EXPECT_EQ(banner.SavePatternButton()->isEnabled(), save && save->isEnabled());
    EXPECT_EQ(banner.OpenMapButton()->isEnabled(), map && map->isEnabled());
    if (save) {
        const bool was = save->isEnabled();
        save->setEnabled(!was);
        EXPECT_EQ(banner.SavePatternButton()->isEnabled(), !was);
        save->setEnabled(was);
    }
}

// Pictures of a one-percussion-staff score with the banner and after Cancel, for checking by eye: skipped unless
// NV_SCREENSHOT_DIR names a folder. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='DrumPatternBannerTest.Screenshots*'
TEST(DrumPatternBannerTest, ScreenshotsOfTheBannerAndAfterCancel) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    const QDir dir(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
    // The colours and the music font the program paints with: without them the pages paint black.
    PaintSettingsScope paint;
    EnsureApplication();
    QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    ScoreViewWindow window(1, 8, nullptr, QSize(1000, 700));
    MakePercussion(window.doc.m_score);
    window.Score()->OnInitialUpdate();
    QApplication::processEvents();
    ASSERT_NE(window.Score()->GetDrumBanner(), nullptr);
    EXPECT_TRUE(window.frame.m_pSubWindow->grab().save(dir.filePath("drum_banner.png")));
    window.Score()->GetDrumBanner()->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(window.frame.m_pSubWindow->grab().save(dir.filePath("drum_banner_cancelled.png")));
}

} // namespace drum_pattern_banner_test
