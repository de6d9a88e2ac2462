// The score window as a new user meets it in the running program, with pictures for checking by eye: skipped unless
// NV_SCREENSHOT_DIR names a folder, into which the pictures are written as PNG files. The rulers are dragged and the
// score pane is edited with mouse and key events; the View and Edit commands run as their menu entries run them.
// Every step checks what it changed as well as taking its picture. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='ScoreViewWalkThrough*'
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/NVRuler.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/UI/DrumPatternBanner.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/UiInput.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace score_view_walk_through_screenshots_test {

using namespace nv;

// The document settings of the bar numbers shown (0 none) and of the appearance kept while they are hidden.
constexpr unsigned kMeasureNumbersShown = 8243;
constexpr unsigned kMeasureNumbersKept = 8299;
// View > Show > Measure Numbers.
constexpr unsigned kShowMeasureNumbersCommand = 63591;
// The horizontal ruler's left-indent marker.
constexpr int kLeftIndentMarker = 256;

// The whole screen, so that pop-up windows over the main window are in the picture.
void ScreenShot(const char* name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->grabWindow(0).save(nvtest::ScreenshotPath(name)));
}

QImage PaneImage(CNotavia4View* pane) {
    QApplication::processEvents();
    return pane->GetScrollArea()->viewport()->grab().toImage();
}

const CNVRuler::CPosition* MarkerOf(const CNVRuler& ruler, int id) {
    for (const CNVRuler::CPosition& p : ruler.GetPositions())
        if (p.m_nId == id)
            return &p;
    return nullptr;
}

bool CommandChecked(unsigned id) {
    NVQtActionManager* actions = NVQtActionManager::Get();
    actions->UpdateCommandUI();
    NVQtAction* action = actions->GetAction(id);
    return action && action->isChecked();
}

// The viewport rectangle around the notes of the first bar of the current line, over all its rows.
QRect NotesOfFirstBar(CNotavia4View* pane) {
    CScoreContext* context = pane->GetContext();
    context->CheckLayout();
    CENFSystem* line = context->GetCurrentSystem();
    if (!line || line->GetNumOfStaffs() == 0)
        return QRect();
    const CSystem* bar = nullptr;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int r = 0; r < line->GetNumOfStaffs(); ++r) {
        CENFStaff* row = line->GetStaff(r);
        for (int index : row->GetSymbolRects()) {
            CStaffRect* rect = row->GetRectPool()->GetAt(index);
            auto* duration = rect ? dynamic_cast<CDurationChunk*>(rect->GetChunk()) : nullptr;
            CVerticalEventChunk* event = duration ? duration->GetVerticalEvent() : nullptr;
            CMeasure* measure = event ? event->GetParentMeasure() : nullptr;
            if (!measure)
                continue;
            if (!bar)
                bar = measure->GetSystem();
            if (measure->GetSystem() != bar)
                continue;
            left = std::min(left, row->GetRect().left + rect->GetRect().left);
            right = std::max(right, row->GetRect().left + rect->GetRect().right);
        }
    }
    if (left > right)
        return QRect();
    const double zoom = context->GetZoom() / 100.0;
    const CPoint scroll = pane->GetScrollPosition();
    auto place = [&](int x, int y) {
        return QPoint(static_cast<int>(x * zoom) + pane->GetLeftMargin() - scroll.x,
                      static_cast<int>(y * zoom) + pane->GetTopMargin() - scroll.y);
    };
    const CRect top = line->GetFirstStaff()->GetRect();
    const CRect bottom = line->GetLastStaff()->GetRect();
    return QRect(place(left - 30, top.top - 100), place(right + 30, bottom.bottom + 100));
}

int SelectedStems(CScore* score) {
    int count = 0;
    CSystemManager* bars = score->GetPart(0)->GetSystemManager();
    for (int b = 0; b < bars->GetNumOfSystems(); ++b) {
        const CSystem* bar = bars->GetSystemRef(static_cast<size_t>(b));
        for (int r = 0; r < bar->GetNumOfMeasures(); ++r)
            for (const CMeasureChunk* chunk : bar->GetMeasureRef(static_cast<unsigned>(r))->GetChunks()) {
                const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
                if (!event)
                    continue;
                for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                    if (const CDurationChunk* stem = event->GetStem(slot); stem && stem->IsChunkSelected())
                        ++count;
            }
    }
    return count;
}

QListWidget* UndoListOf(QWidget* window) {
    return window ? window->findChild<QListWidget*>("listWidget") : nullptr;
}

// The file of a one-row score whose staff has a percussion clef.
QByteArray PercussionScoreFile() {
    nvtest::CAtomTestDocument doc;
    CSystemManager* bars = nvtest::BuildMusicScore(doc.m_score, 1, 8);
    if (CClefChunk* clef = bars->GetStaffRef(0)->GetMeasureRef(0)->GetBeginingClef())
        clef->SetClefTypeDirect(ctPercussion);
    return nvtest::SavedScoreBytes(doc.m_score);
}

TEST(ScoreViewWalkThroughScreenshotsDeathTest, RulersIndentDragMeasureNumbersAndTheUndoList) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Etude.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 24));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMainFrame* main = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(main, 400));
        CNotavia4View* pane = nvtest::ScorePaneOf(doc);
        ASSERT_NE(pane, nullptr);
        QWidget* viewport = pane->GetScrollArea()->viewport();
        CUndoManager& undo = doc->GetUndoManager();

        // Both rulers take their band of the pane; the editing tool puts the line's markers on them.
        EXPECT_EQ(pane->GetLeftMargin(), CNotavia4View::kRulerBand);
        EXPECT_EQ(pane->GetTopMargin(), CNotavia4View::kRulerBand);
        nvtest::TriggerCommand(CNotavia4View::kSelectModeCommand);
        const CNVRuler::CPosition* indent = MarkerOf(pane->GetHorizontalRuler(), kLeftIndentMarker);
        ASSERT_NE(indent, nullptr);
        EXPECT_FALSE(pane->GetVerticalRuler().GetPositions().empty());
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_1_rulers")));

        // The left-indent marker dragged 72 pixels to the right: the line starts further right by as much.
        CScoreContext* context = pane->GetContext();
        context->CheckLayout();
        const int leftBefore = context->GetCurrentSystem()->GetLeftIndent();
        const double zoom = pane->GetZoom();
        ASSERT_GT(zoom, 0);
        const int x = static_cast<int>(CNotavia4View::kRulerBand + pane->GetCurrentPageOrigin(true).x -
                                       pane->GetScrollPosition().x + indent->m_nPosition * zoom / 100.0);
        const int stepsBefore = undo.GetUndoStackLength();
        nvtest::DragOn(viewport, QPoint(x, 5), QPoint(x + 72, 5));
        EXPECT_FALSE(pane->GetHorizontalRuler().IsDragging());
        context->CheckLayout();
        const int moved = context->GetCurrentSystem()->GetLeftIndent() - leftBefore;
        EXPECT_LE(std::abs(moved - static_cast<int>(7200 / zoom)), static_cast<int>(100 / zoom) + 1) << moved;
        EXPECT_EQ(undo.GetUndoStackLength(), stepsBefore + 1);
        const CNVRuler::CPosition* indentAfter = MarkerOf(pane->GetHorizontalRuler(), kLeftIndentMarker);
        ASSERT_NE(indentAfter, nullptr);
        EXPECT_EQ(indentAfter->m_nPosition,
                  context->GetCurrentPage()->GetTemplate().m_nLeftMargin + leftBefore + moved);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_2_left_indent_dragged")));

        // View > Show > Measure Numbers hides the bar numbers, and again brings back the look they had.
        IPropertiesOwner* settings = doc->GetScore()->GetDocProperties();
        ASSERT_NE(settings, nullptr);
        const int look = settings->GetPropertyValue_int(kMeasureNumbersShown);
        ASSERT_NE(look, 0) << "a new score shows its bar numbers";
        EXPECT_TRUE(CommandChecked(kShowMeasureNumbersCommand));
        const QImage numbered = PaneImage(pane);
        nvtest::TriggerCommand(kShowMeasureNumbersCommand);
        EXPECT_EQ(settings->GetPropertyValue_int(kMeasureNumbersShown), 0);
        EXPECT_EQ(settings->GetHiddenPropertyValue_int(kMeasureNumbersKept), look);
        EXPECT_FALSE(CommandChecked(kShowMeasureNumbersCommand));
        EXPECT_NE(PaneImage(pane), numbered) << "the numbers leave the page";
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_3_measure_numbers_hidden")));
        nvtest::TriggerCommand(kShowMeasureNumbersCommand);
        EXPECT_EQ(settings->GetPropertyValue_int(kMeasureNumbersShown), look);
        EXPECT_TRUE(CommandChecked(kShowMeasureNumbersCommand));
        EXPECT_EQ(PaneImage(pane), numbered) << "the page as it was";
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_4_measure_numbers_shown")));

        // Five edits: the first bar of the line selected by a drag, then Control and Up five times. (The key-state
        // query reads the modifier as the view reads it; under Xvfb no key is held at the X server.)
        const QRect notes = NotesOfFirstBar(pane);
        ASSERT_FALSE(notes.isEmpty());
        nvtest::DragOn(viewport, notes.topLeft(), notes.bottomRight());
        ASSERT_GT(SelectedStems(doc->GetScore()), 0);
        const int stepsEdited = undo.GetUndoStackLength();
        std::vector<QByteArray> states{nvtest::SavedScoreBytes(*doc->GetScore())};
        QWidget* keys = static_cast<QWidget*>(pane->GetScrollArea());
        SetKeyboardModifiersQuery([] { return Qt::KeyboardModifiers(Qt::ControlModifier); });
        for (int edit = 0; edit < 5; ++edit) {
            QTest::keyClick(keys, Qt::Key_Up, Qt::ControlModifier);
            states.push_back(nvtest::SavedScoreBytes(*doc->GetScore()));
        }
        SetKeyboardModifiersQuery(nullptr);
        QTest::qWait(100);
        ASSERT_EQ(undo.GetUndoStackLength(), stepsEdited + 5);
        for (size_t i = 1; i < states.size(); ++i)
            EXPECT_NE(states[i], states[i - 1]) << "edit " << i << " changed the score";
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_5_five_edits")));

        // The Undo List button: the list drops from the pane; the pointer over the third row offers three steps,
        // the release there undoes them at once.
        QString offered;
        int rows = -1;
        {
            nvtest::ModalAnswerer answerer;
            answerer.Handle([&](QWidget* window) {
                QListWidget* list = UndoListOf(window);
                if (!list) {
                    window->close();
                    return;
                }
                rows = list->count();
                const QPoint third = list->visualItemRect(list->item(2)).center();
                nvtest::SendLeftMouse(list->viewport(), QEvent::MouseMove, third, Qt::NoButton);
                QApplication::processEvents();
                if (auto* label = window->findChild<QLabel*>("label"))
                    offered = label->text();
                ScreenShot("view_6_undo_list_three_rows");
                nvtest::SendLeftMouse(list->viewport(), QEvent::MouseButtonPress, third, Qt::LeftButton);
                nvtest::SendLeftMouse(list->viewport(), QEvent::MouseButtonRelease, third, Qt::NoButton);
            });
            nvtest::TriggerCommand(CNotavia4View::kUndoListCommand);
            QTest::qWait(200);
            EXPECT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.UnexpectedCount(), 0);
        }
        EXPECT_EQ(rows, stepsEdited + 5);
        EXPECT_EQ(offered, "Undo 3 actions");
        EXPECT_EQ(undo.GetUndoStackLength(), stepsEdited + 2);
        EXPECT_EQ(undo.GetRedoStackLength(), 3);
        EXPECT_EQ(nvtest::SavedScoreBytes(*doc->GetScore()), states[2]);
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_7_three_undone")));
        CEMFPalettes::GetInstance()->Reset();
    });
}

TEST(ScoreViewWalkThroughScreenshotsDeathTest, AOnePercussionStaffScoreShowsTheDrumBannerUntilCancel) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Drums.enf");
        nvtest::WriteAll(path, PercussionScoreFile());
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        CMainFrame* main = s.Main();
        ASSERT_TRUE(nvtest::ShowMainWindow(main, 400));
        CNotavia4View* pane = nvtest::ScorePaneOf(doc);
        ASSERT_NE(pane, nullptr);
        CDrumPatternBanner* banner = pane->GetDrumBanner();
        ASSERT_NE(banner, nullptr) << "one percussion staff";
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->CancelButton()->text(), "Cancel");
        EXPECT_TRUE(banner->CancelButton()->isEnabled());
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_8_drum_banner")));

        QTest::mouseClick(banner->CancelButton(), Qt::LeftButton);
        QTest::qWait(100);
        EXPECT_FALSE(banner->isVisible());
        // Editing goes on without it: a repaint and an update of the views do not bring it back.
        doc->UpdateAllViews(nullptr);
        pane->GetScrollArea()->viewport()->repaint();
        QTest::qWait(100);
        EXPECT_FALSE(banner->isVisible());
        EXPECT_TRUE(main->grab().save(nvtest::ScreenshotPath("view_9_drum_banner_cancelled")));
    });
}

} // namespace score_view_walk_through_screenshots_test
