// The score view's lane commands as the user gives them: choosing the velocity or the tempo lane shows it in line
// view, choosing it again hides the lanes, the other pane passes the command on, and the mode commands are a
// radio group. With pictures of both lanes and of a printed page for checking by eye.
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TempoChunks.h"
#include "Source/Score/VerticalEvent.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/PaintSettingsScope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>

#include <cstdlib>
#include <vector>

namespace score_view_lanes_test {

using namespace nv;
using namespace nvtest;

// The test window's frame stands in for the main window: commands go to its active view.
class CLanesMainWindow {
public:
    explicit CLanesMainWindow(CWnd* window) : m_pPrevious(AfxGetModuleState()->m_pMainWnd) {
        AfxGetModuleState()->m_pMainWnd = window;
    }
    ~CLanesMainWindow() { AfxGetModuleState()->m_pMainWnd = m_pPrevious; }
    CLanesMainWindow(const CLanesMainWindow&) = delete;
    CLanesMainWindow& operator=(const CLanesMainWindow&) = delete;

private:
    CWnd* m_pPrevious;
};

bool HiddenSymbolsOn() {
    return (CEMFPalettes::GetInstance()->GetMode() & CEMFPalettes::kHiddenSymbols) != 0;
}

TEST(ScoreViewLanesTest, ChoosingALaneShowsItInLineViewAndChoosingItAgainHidesTheLanes) {
    ScoreViewWindow window(2, 8);
    CNotavia4View* view = window.Score();
    CScoreContext* context = window.Context();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->GrCtIsInvisible());
    ASSERT_FALSE(HiddenSymbolsOn());

    const struct {
        const char* what;
        CNotavia4View* pane;
        unsigned command;
        int mode;
        bool velocityShown, tempoShown;
    } steps[] = {
        {"velocity chosen", view, CNotavia4View::kGrCtVelocityCommand, CScoreContext::kGrCtForegroundTransparent, true,
         false},
        // From the page-image pane the score pane runs it.
        {"tempo chosen from the image pane", window.Images(), CNotavia4View::kGrCtTempoCommand,
         CScoreContext::kGrCtForegroundTransparent, false, true},
        {"tempo chosen again", view, CNotavia4View::kGrCtTempoCommand, CScoreContext::kGrCtInvisible, false, false},
        {"velocity chosen once more", view, CNotavia4View::kGrCtVelocityCommand,
         CScoreContext::kGrCtForegroundTransparent, true, false},
    };
    for (const auto& s : steps) {
        s.pane->OnGrCtDataView(s.command);
        EXPECT_EQ(context->GrCtGetMode(), s.mode) << s.what;
        EXPECT_EQ(context->m_bVelocityLaneVisible, s.velocityShown) << s.what;
        EXPECT_EQ(context->m_bTempoLaneVisible, s.tempoShown) << s.what;
        // The hidden-symbols mode goes with the velocity lane.
        EXPECT_EQ(HiddenSymbolsOn(), s.velocityShown) << s.what;
        EXPECT_TRUE(context->IsGrCtVisible() == (s.velocityShown || s.tempoShown)) << s.what;
    }
    window.Images()->OnGrCtDataView(CNotavia4View::kGrCtVelocityCommand);
    EXPECT_FALSE(context->IsGrCtVisible());
    CEMFPalettes::GetInstance()->Reset();
}

TEST(ScoreViewLanesTest, TheModeCommandsAreARadioGroupAndTheLaneCommandsShowTheChosenLane) {
    ScoreViewWindow window(1, 4);
    CLanesMainWindow main(&window.frame);
    NVQtActionManager* manager = NVQtActionManager::Get();
    CScoreContext* context = window.Context();
    context->GrCtSetVelocity();
    for (unsigned chosen = CNotavia4View::kGrCtInvisibleCommand; chosen <= CNotavia4View::kGrCtLineViewCommand;
         ++chosen) {
        manager->UpdateCommandUI();
        manager->GetAction(chosen)->trigger();
        manager->UpdateCommandUI();
        EXPECT_EQ(context->GrCtGetMode(), static_cast<int>(chosen - CNotavia4View::kGrCtInvisibleCommand));
        for (unsigned id = CNotavia4View::kGrCtInvisibleCommand; id <= CNotavia4View::kGrCtLineViewCommand; ++id)
            EXPECT_EQ(manager->GetAction(id)->isChecked(), id == chosen) << chosen << " " << id;
        // The velocity lane's command is checked while the lanes show, and tells the context so.
        const bool shown = chosen != CNotavia4View::kGrCtInvisibleCommand;
        EXPECT_EQ(manager->GetAction(CNotavia4View::kGrCtVelocityCommand)->isChecked(), shown) << chosen;
        EXPECT_FALSE(manager->GetAction(CNotavia4View::kGrCtTempoCommand)->isChecked()) << chosen;
        EXPECT_EQ(context->m_bVelocityLaneVisible, shown) << chosen;
    }
    context->GrCtSetMode(CScoreContext::kGrCtInvisible);
    CEMFPalettes::GetInstance()->Reset();
}

TEST(ScoreViewLanesTest, TheNormaliseCommandsPullVelocitiesAndTemposByTwentyToEightyPercent) {
    ScoreViewWindow window(2, 4);
    CLanesMainWindow main(&window.frame);
    NVQtActionManager* manager = NVQtActionManager::Get();
    // The second row's first bar has no dynamic mark: its chords play the velocities they are given.
    CSystem* bar = window.doc.m_score.GetPart(0)->GetSystemManager()->GetSystemRef(0);
    CMeasure* measure = bar->GetMeasureRef(1);
    std::vector<CVerticalEventChunk*> chords;
    for (CMeasureChunk* chunk : measure->GetChunks())
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk); event && event->GetNumberNotes() > 0)
            chords.push_back(event);
    ASSERT_GE(chords.size(), 2u);
    ASSERT_EQ(chords[0]->GetDyna(), nullptr);
    for (CVerticalEventChunk* chord : chords)
        chord->SetVelocity(nullptr, chord == chords[0] ? 40 : 100);
    // Two metronome marks of 60 and 140 in the first bar.
    CMeasure* first = bar->GetMeasureRef(0);
    CTempoMarkChunk* slow = CTempoMarkChunk::Create(nullptr, first, 1000, window.doc.m_IDGen.GetNewID());
    CTempoMarkChunk* fast = CTempoMarkChunk::Create(nullptr, first, 20000, window.doc.m_IDGen.GetNewID());
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(fast, nullptr);
    slow->OpSetBPM(nullptr, 60);
    fast->OpSetBPM(nullptr, 140);

    // Each value moves toward the middle of its measure's range (70, 100) by the command's share, rounded.
    for (unsigned step = 0; step < 4; ++step) {
        const int share = 20 * static_cast<int>(step + 1);
        manager->UpdateCommandUI();
        manager->GetAction(CNotavia4View::kGrCtNormalizeVelocityCommand + step)->trigger();
        EXPECT_EQ(chords[0]->GetVelocity(), 40 + (30 * share + 50) / 100) << share << " %";
        ASSERT_TRUE(window.doc.m_undo.Undo());
        manager->UpdateCommandUI();
        manager->GetAction(CNotavia4View::kGrCtNormalizeTempoCommand + step)->trigger();
        EXPECT_EQ(slow->GetBPM(), 60 + (40 * share + 50) / 100) << share << " %";
        ASSERT_TRUE(window.doc.m_undo.Undo());
        EXPECT_EQ(chords[0]->GetVelocity(), 40);
        EXPECT_EQ(slow->GetBPM(), 60);
    }
}

// Pictures of the score window with the velocity lane and with the tempo lane, and the first page of the score
// printed with Ctrl+P to a PDF file and rendered by pdftoppm: skipped unless NV_SCREENSHOT_DIR names a folder.
// Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='ScoreViewLanesTest.Screenshots*'
TEST(ScoreViewLanesTest, ScreenshotsOfBothLanesAndOfAPrintedPage) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    const QDir dir(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
    PaintSettingsScope paint;
    EnsureApplication();
    QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    ScoreViewWindow window(2, 24, nullptr, QSize(1200, 900));
    CLanesMainWindow main(&window.frame);
    CNotavia4View* view = window.Score();
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kHand | CEMFPalettes::kZoom, 0);

    view->OnGrCtDataView(CNotavia4View::kGrCtVelocityCommand);
    view->Invalidate(true);
    QApplication::processEvents();
    EXPECT_TRUE(window.frame.m_pSubWindow->grab().save(dir.filePath("lanes_velocity.png")));
    view->OnGrCtDataView(CNotavia4View::kGrCtTempoCommand);
    view->Invalidate(true);
    QApplication::processEvents();
    EXPECT_TRUE(window.frame.m_pSubWindow->grab().save(dir.filePath("lanes_tempo.png")));
    view->OnGrCtDataView(CNotavia4View::kGrCtTempoCommand);

    ModalAnswerer answerer;
    FileDialogSeen seen;
    const QString pdf = dir.filePath("printed.pdf");
    answerer.Handle(AcceptFileDialog(pdf, &seen));
    NVQtActionManager::Get()->UpdateCommandUI();
    NVQtActionManager::Get()->GetAction(CNotavia4View::kPrintCommand)->trigger();
    EXPECT_TRUE(seen.wasFileDialog);
    QProcess render;
    render.start("pdftoppm",
                 {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", pdf, dir.filePath("printed_page1")});
    EXPECT_TRUE(render.waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("printed_page1.png")));
    CEMFPalettes::GetInstance()->Reset();
}

} // namespace score_view_lanes_test
