// The score view's rulers as the user meets them: the markers of the current line shown in the score pane, and a
// marker dragged with the mouse in the ruler band changing the line, in one step of the undo list.
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/PaintSettingsScope.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>

#include <cstdlib>

namespace score_view_rulers_test {

using namespace nv;
using namespace nvtest;

const CNVRuler::CPosition* FindMarker(const CNVRuler& ruler, int id) {
    for (const CNVRuler::CPosition& p : ruler.GetPositions())
        if (p.m_nId == id)
            return &p;
    return nullptr;
}

TEST(ScoreViewRulersTest, DraggingTheLeftIndentMarkerMovesTheLine) {
    ScoreViewWindow window(2, 24);
    CNotavia4View* view = window.Score();
    // A new view starts with the hand tool, whose rulers show no markers; the select tool edits.
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kHand | CEMFPalettes::kZoom, 0);
    view->UpdateRulers();
    EXPECT_TRUE(window.Images()->GetHorizontalRuler().GetPositions().empty()) << "the image pane has no markers";
    const CNVRuler::CPosition* marker = FindMarker(view->GetHorizontalRuler(), 256);
    ASSERT_NE(marker, nullptr);
    ASSERT_GT(view->GetZoom(), 0);
    const double zoom = view->GetZoom();
    const int left = window.Context()->GetCurrentSystem()->GetLeftIndent();
    const int x = static_cast<int>(CNotavia4View::kRulerBand + view->GetCurrentPageOrigin(true).x -
                                   view->GetScrollPosition().x + marker->m_nPosition * zoom / 100.0);
    const int steps = window.doc.m_undo.GetUndoStackLength();

    view->OnLButtonDown(MK_LBUTTON, CPoint(x, 5));
    ASSERT_TRUE(view->GetHorizontalRuler().IsDragging());
    view->OnMouseMove(MK_LBUTTON, CPoint(x + 36, 5));
    view->OnLButtonUp(0, CPoint(x + 36, 5));

    EXPECT_FALSE(view->GetHorizontalRuler().IsDragging());
    window.Context()->CheckLayout();
    const int moved = window.Context()->GetCurrentSystem()->GetLeftIndent() - left;
    EXPECT_LE(std::abs(moved - static_cast<int>(3600 / zoom)), static_cast<int>(100 / zoom) + 1) << moved;
    EXPECT_EQ(window.doc.m_undo.GetUndoStackLength(), steps + 1);
    // The markers were filled again from the changed line.
    const CNVRuler::CPosition* after = FindMarker(view->GetHorizontalRuler(), 256);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_nPosition, window.Context()->GetCurrentPage()->GetTemplate().m_nLeftMargin + left + moved);
    CEMFPalettes::GetInstance()->Reset();
}

// A staff's size marker dragged on the vertical ruler: the release lays the part out once, with the change, as
// the change alone does.
TEST(ScoreViewRulersTest, TheReleaseOfAStaffSizeMarkerLaysThePartOutOnce) {
    ScoreViewWindow window(2, 24);
    CNotavia4View* view = window.Score();
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kHand | CEMFPalettes::kZoom, 0);
    view->UpdateRulers();
    const CNVRuler::CPosition* marker = FindMarker(view->GetVerticalRuler(), 1536);
    ASSERT_NE(marker, nullptr);
    const double zoom = view->GetZoom();
    const int y = static_cast<int>(CNotavia4View::kRulerBand + view->GetCurrentPageOrigin(true).y -
                                   view->GetScrollPosition().y + marker->m_nPosition * zoom / 100.0);
    const int distance = window.Context()->GetCurrentSystem()->GetStaff(0)->GetLineDistance();
    const int steps = window.doc.m_undo.GetUndoStackLength();

    // The size markers stand in the band's right half.
    view->OnLButtonDown(MK_LBUTTON, CPoint(15, y));
    ASSERT_TRUE(view->GetVerticalRuler().IsDragging());
    view->OnMouseMove(MK_LBUTTON, CPoint(15, y + 40));
    const int layouts = window.doc.m_score.GetLayoutCounter();
    view->OnLButtonUp(0, CPoint(15, y + 40));
    const int releaseLayouts = window.doc.m_score.GetLayoutCounter() - layouts;

    window.Context()->CheckLayout();
    const int changed = window.Context()->GetCurrentSystem()->GetStaff(0)->GetLineDistance();
    EXPECT_GT(changed, distance);
    EXPECT_EQ(window.doc.m_undo.GetUndoStackLength(), steps + 1);

    // The same change made directly on a second window moves the layout counter as far.
    ScoreViewWindow other(2, 24);
    other.Context()->CheckLayout();
    CENFSystem* line = other.Context()->GetCurrentSystem();
    const int top = line->GetTopPosOnPageForStaff(line->GetStaff(0));
    const int before = other.doc.m_score.GetLayoutCounter();
    other.Context()->OnRulerChange(1536, top + 4 * changed);
    EXPECT_EQ(releaseLayouts, other.doc.m_score.GetLayoutCounter() - before);
    EXPECT_GE(releaseLayouts, 1);
    CEMFPalettes::GetInstance()->Reset();
}

// Pictures of the score window with both rulers, before and after the left-indent marker is dragged, for checking
// by eye: skipped unless NV_SCREENSHOT_DIR names a folder. Taken under Xvfb with the xcb platform:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='ScoreViewRulersTest.Screenshots*'
TEST(ScoreViewRulersTest, ScreenshotsOfTheRulersAndAnIndentDrag) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    const QDir dir(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
    // The colours and the music font the program paints with: without them the pages paint black.
    PaintSettingsScope paint;
    EnsureApplication();
    QFontDatabase::addApplicationFont(CBrevinFont::kFontResource);
    ScoreViewWindow window(2, 24, nullptr, QSize(1200, 900));
    CNotavia4View* view = window.Score();
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kHand | CEMFPalettes::kZoom, 0);
    view->UpdateRulers();
    view->Invalidate(true);
    QApplication::processEvents();
    EXPECT_TRUE(window.frame.m_pSubWindow->grab().save(dir.filePath("rulers_before.png")));
    const CNVRuler::CPosition* marker = FindMarker(view->GetHorizontalRuler(), 256);
    ASSERT_NE(marker, nullptr);
    const int x = static_cast<int>(CNotavia4View::kRulerBand + view->GetCurrentPageOrigin(true).x -
                                   view->GetScrollPosition().x + marker->m_nPosition * view->GetZoom() / 100.0);
    view->OnLButtonDown(MK_LBUTTON, CPoint(x, 5));
    view->OnMouseMove(MK_LBUTTON, CPoint(x + 72, 5));
    view->OnLButtonUp(0, CPoint(x + 72, 5));
    QApplication::processEvents();
    EXPECT_TRUE(window.frame.m_pSubWindow->grab().save(dir.filePath("rulers_after_indent_drag.png")));
    CEMFPalettes::GetInstance()->Reset();
}

} // namespace score_view_rulers_test
