// The score view with both panes in a test window, driven by real Qt events: status texts, rubber-band
// selection, the zoom tool, page and line navigation, the wheel over both panes, and an edit with its undo.
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Measure.h"
#include "Source/Score/Pagging/BrevinFont.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ENFSystem.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/ScoreBuilder.h"

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>

using namespace nv;
using namespace nvtest;

namespace {

// The settings that the zoom reads: display unit and calibration.
class CZoomSettings : public IPropertiesOwner {
public:
    CZoomSettings(int unit, double calibration) {
        InitializeProperties(false);
        CreateItem_int(48, false, unit);
        CreateItem_double(49, false, calibration);
        CGProperties::getInstance() = this;
    }
    ~CZoomSettings() override { CGProperties::getInstance() = nullptr; }
};

// The settings a painted score reads, with the values a new installation of the program starts with: the display
// unit and calibration, no margins, voice colours, and the colour table (black symbols on white paper).
class CPaintSettings : public IPropertiesOwner {
public:
    CPaintSettings() {
        InitializeProperties(false);
        CreateItem_int(48, false, 0);
        CreateItem_double(49, false, 4.3);
        CreateItem_bool(66, false, false);
        CreateItem_bool(1539, false, false);
        const std::pair<unsigned, unsigned> colours[] = {
            {1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
            {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
            {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x0BADBF}, {1568, 0xF9EDD7},
            {1565, 0x6DA4F4}, {1567, 0xFF008E}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF},
        };
        for (const auto& [id, colour] : colours)
            CreateItem_dword(id, false, colour);
        // The voice colouring is a hidden setting.
        InitializeHiddenProperties(false);
        CreateItem_dword(160, false, 1);
        CGProperties::getInstance() = this;
    }
    ~CPaintSettings() override { CGProperties::getInstance() = nullptr; }
};

// A command state that records what the update handler set.
class CRecordingCmdUI : public CCmdUI {
public:
    explicit CRecordingCmdUI(unsigned id) { m_nID = id; }
    void Enable(bool on) override { m_bEnabled = on; }
    void SetRadio(bool on) override { m_nRadio = on ? 1 : 0; }
    bool m_bEnabled = false;
    int m_nRadio = -1;
};

std::vector<bool> EnabledStates(CScrollZoomView& view) {
    std::vector<bool> states;
    for (unsigned id = CScrollZoomView::kFirstPercentCommand; id <= CScrollZoomView::kLargestZoomCommand; ++id) {
        CRecordingCmdUI ui(id);
        view.OnUpdateRangeZoom(&ui);
        states.push_back(ui.m_bEnabled);
    }
    return states;
}

// The client point of a document pixel of the score pane (the context's coordinates plus the ruler bands).
QPoint ClientPoint(CNotavia4View* view, CPoint doc) {
    const CPoint scroll = view->GetScrollPosition();
    return QPoint(doc.x + view->GetLeftMargin() - scroll.x, doc.y + view->GetTopMargin() - scroll.y);
}

// Inside the top staff row of the current line: a point on its middle line, x into its first bar.
CPoint PointOnFirstRow(ScoreViewWindow& w, int dx) {
    CScoreContext* context = w.Context();
    context->CheckLayout();
    CENFStaff* row = context->GetCurrentSystem()->GetStaff(0);
    CScoreDC& dc = context->GetDC();
    dc.SetCurrentStaff(row);
    const int y = dc.GetScaledPosForPitch(0x88004);
    const int x = static_cast<int>(row->GetRect().left * context->GetZoom() / 100) + dx;
    return CPoint(x, y);
}

TEST(ScrollZoomViewTest, DefaultSettingsGiveTheFactorAndTheEnabledPercentages) {
    EnsureApplication();
    EXPECT_NEAR(CScrollZoomView::GetZoomFactor(), 90.0936, 1e-9);
    CScrollZoomView view;
    view.Zoom(1.11, nullptr, nullptr);
    // 8 % to 16 % and 1600 % lie outside the zoom range; the fit commands are always on.
    const std::vector<bool> expected = {false, false, false, false, false, true, true, true, true,
                                        true,  true,  true,  true,  false, true, true, true};
    EXPECT_EQ(EnabledStates(view), expected);
}

TEST(ScrollZoomViewTest, CentimetresAndAnUnknownUnit) {
    EnsureApplication();
    {
        // A calibration that makes the factor 100 with centimetres.
        CZoomSettings settings(1, 100 / (0.291 * 3600.0 / 127.0));
        EXPECT_NEAR(CScrollZoomView::GetZoomFactor(), 100, 1e-9);
        CScrollZoomView view;
        view.Zoom(1, nullptr, nullptr);
        const std::vector<bool> expected = {false, false, false, false, false, false, true, true, true,
                                            true,  true,  true,  true,  false, true,  true, true};
        EXPECT_EQ(EnabledStates(view), expected);
        // 100 % is the chosen one of the group.
        CRecordingCmdUI hundred(40279), fifty(40278);
        view.OnUpdateRangeZoom(&hundred);
        view.OnUpdateRangeZoom(&fifty);
        EXPECT_EQ(hundred.m_nRadio, 1);
        EXPECT_EQ(fifty.m_nRadio, 0);
    }
    {
        // Any other unit is inches: the factor never becomes 0.
        CZoomSettings settings(7, 4.3);
        EXPECT_NEAR(CScrollZoomView::GetZoomFactor(), 90.0936, 1e-9);
    }
}

TEST(ScrollZoomViewTest, TheZoomIsClamped) {
    EnsureApplication();
    CScrollZoomView view;
    view.Zoom(1000, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 127.0 / 9.0);
    view.Zoom(0, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 6223.0 / 28800.0);
    view.Zoom(HUGE_VAL, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(view.GetZoom(), 127.0 / 9.0);
}

TEST(Notavia4ViewTest, BothPanesOpenAtOneHundredPercentWithTheStatusTexts) {
    ScoreViewWindow w(2, 40);
    ASSERT_NE(w.Context(), nullptr);
    ASSERT_NE(w.Images()->GetContext(), nullptr);
    EXPECT_NEAR(w.Score()->GetEffectiveZoom(), 100, 1e-6);
    EXPECT_DOUBLE_EQ(w.Images()->GetZoom(), w.Score()->GetZoom());
    EXPECT_EQ(w.Score()->GetStatusText(1), CString(" Part 1 / 1"));
    EXPECT_EQ(w.Score()->GetStatusText(2),
              CString(" Page 1 / " + std::to_string(w.Context()->GetNumberOfPagesInPart())));
    EXPECT_EQ(w.Score()->GetStatusText(10), CString("100%"));
    // The workspace plus a quarter of the client area scrolls.
    int width = 0, height = 0;
    w.Context()->GetWorkspaceDimension(width, height);
    EXPECT_GT(height, 0);
    EXPECT_GE(w.Score()->GetTotalSize().cy, height);
}

TEST(Notavia4ViewTest, ARubberBandDragSelectsAndTheReleaseClosesOneUndoStep) {
    ScoreViewWindow w(2, 40);
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kSelect);
    const CPoint begin = PointOnFirstRow(w, 5);
    QTest::mousePress(w.Viewport(), Qt::LeftButton, Qt::NoModifier, ClientPoint(w.Score(), begin));
    ASSERT_NE(w.Context()->GetCurrentStaff(), nullptr);
    EXPECT_EQ(w.Context()->GetDragState(), CScoreContext::kSelectSymbols);

    // A dialog opened on the way leaves its steps open; the change inside them must not be lost.
    const int steps = w.doc.m_undo.GetUndoStackLength();
    w.doc.m_operator.BeginOperation(1);
    w.doc.m_operator.BeginOperation(2);
    w.Context()->GetCurrentSystem()->GetStaff(0)->GetMeasure(1)->Show(&w.doc.m_operator, false);

    const CPoint end(begin.x + 300, begin.y + 60);
    QTest::mouseMove(w.Viewport(), ClientPoint(w.Score(), end));
    QMouseEvent move(QEvent::MouseMove, QPointF(ClientPoint(w.Score(), end)), QPointF(), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.Viewport(), &move);
    QTest::mouseRelease(w.Viewport(), Qt::LeftButton, Qt::NoModifier, ClientPoint(w.Score(), end));

    EXPECT_EQ(w.Context()->GetDragState(), CScoreContext::kIdle);
    EXPECT_EQ(w.doc.m_operator.GetDepth(), 0);
    EXPECT_EQ(w.doc.m_undo.GetUndoStackLength(), steps + 1);
    ASSERT_NE(w.Context()->GetSelection(), nullptr);
    EXPECT_FALSE(w.Context()->GetSelection()->GetStaffRects().empty());
    EXPECT_EQ(w.Context()->GetSelection()->GetOrigin(), CSelection::soLeftDrag);
    EXPECT_EQ(w.Context()->GetSelectionRect(), nullptr);
}

TEST(Notavia4ViewTest, TheZoomToolZoomsInAboutTheClickAndOutWithTheRightButton) {
    ScoreViewWindow w(2, 40);
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kZoom);
    const double before = w.Score()->GetZoom();
    const QPoint click = ClientPoint(w.Score(), PointOnFirstRow(w, 40));
    QTest::mouseClick(w.Viewport(), Qt::LeftButton, Qt::NoModifier, click);
    EXPECT_NEAR(w.Score()->GetZoom(), before * std::sqrt(2.0), 1e-9);
    EXPECT_DOUBLE_EQ(w.Images()->GetZoom(), w.Score()->GetZoom());
    QTest::mouseClick(w.Viewport(), Qt::RightButton, Qt::NoModifier, ClientPoint(w.Score(), PointOnFirstRow(w, 40)));
    EXPECT_NEAR(w.Score()->GetZoom(), before, 1e-9);
}

TEST(Notavia4ViewTest, PageDownGoesToTheNextPageInBothPanes) {
    ScoreViewWindow w(2, 80);
    ASSERT_GT(w.Context()->GetNumberOfPagesInPart(), 1);
    QTest::keyClick(static_cast<QWidget*>(w.Score()->GetScrollArea()), Qt::Key_PageDown);
    EXPECT_EQ(w.Context()->GetCurrentPageIndex(), 1);
    const CPoint pos = w.Context()->GetCurrentPagePos();
    EXPECT_GT(pos.y + pos.x, 0);
    const CPoint scroll = w.Score()->GetScrollPosition();
    EXPECT_NEAR(scroll.y, std::min(static_cast<int>(pos.y), w.Score()->GetScrollLimit2(1)), w.Score()->GetDivisor(1));
    EXPECT_EQ(w.Images()->GetScrollPosition().y, scroll.y);
    QTest::keyClick(static_cast<QWidget*>(w.Score()->GetScrollArea()), Qt::Key_PageUp);
    EXPECT_EQ(w.Context()->GetCurrentPageIndex(), 0);
}

// Home, End, the scroll bar and the wheel move the current page with the view: the status bar, Next and Previous
// Page and the paging keys go on from the page shown. End showed the last page's foot while the status bar still
// said the page left before, and Page Down went on from there.
TEST(Notavia4ViewTest, HomeEndTheScrollBarAndTheWheelMakeThePageShownCurrent) {
    const auto key = [](ScoreViewWindow& w, Qt::Key k) {
        QTest::keyClick(static_cast<QWidget*>(w.Score()->GetScrollArea()), k);
    };
    const auto pageShown = [](ScoreViewWindow& w) {
        CString expected;
        expected.Format(" Page %d / %d", w.Context()->GetCurrentPageIndex() + 1, w.Context()->GetNumberOfPagesInPart());
        EXPECT_EQ(std::string(static_cast<const char*>(w.Score()->GetStatusText(2))),
                  std::string(static_cast<const char*>(expected)));
        CRecordingCmdUI next(32808);
        w.Score()->OnUpdateNextPage(&next);
        EXPECT_EQ(next.m_bEnabled, !w.Context()->IsCurrentPageLast());
        return w.Context()->GetCurrentPageIndex();
    };
    {
        // Pages one below the other.
        ScoreViewWindow w(2, 160);
        w.Score()->OnVerticalView();
        const int last = w.Context()->GetNumberOfPagesInPart() - 1;
        ASSERT_GT(last, 3);
        key(w, Qt::Key_PageDown);
        key(w, Qt::Key_End);
        EXPECT_EQ(pageShown(w), last) << "after Page Down and End";
        key(w, Qt::Key_PageUp);
        EXPECT_EQ(pageShown(w), last - 1) << "Page Up after End";
        key(w, Qt::Key_Home);
        EXPECT_EQ(pageShown(w), 0) << "after Home";
        key(w, Qt::Key_End);
        key(w, Qt::Key_PageDown);
        EXPECT_EQ(pageShown(w), last) << "Page Down on the last page";

        // The scroll bar dragged to the third page's top, then the wheel up into the second page.
        const CPoint third = w.Context()->GetDC().GetPagePos(2);
        w.Score()->OnVScroll(SB_THUMBTRACK, static_cast<unsigned>(third.y / w.Score()->GetDivisor(1)),
                             w.Score()->GetScrollBarCtrl(1));
        EXPECT_EQ(pageShown(w), 2) << "after the scroll bar";
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        for (int i = 0; i < 60 && w.Context()->GetCurrentPageIndex() == 2; ++i)
            QApplication::sendEvent(w.Viewport(), &wheel);
        EXPECT_EQ(pageShown(w), 1) << "the wheel up into the second page";
    }
    {
        ScoreViewWindow w(2, 160);
        w.Score()->OnVerticalView();
        key(w, Qt::Key_End);
        key(w, Qt::Key_PageUp);
        EXPECT_EQ(pageShown(w), w.Context()->GetNumberOfPagesInPart() - 2) << "End, then Page Up";
    }
    {
        // Pages side by side: the horizontal bar moves from page to page.
        ScoreViewWindow w(2, 160);
        w.Score()->OnHorizontalView();
        const CPoint fourth = w.Context()->GetDC().GetPagePos(3);
        w.Score()->OnHScroll(SB_THUMBTRACK, static_cast<unsigned>(fourth.x / w.Score()->GetDivisor(0)),
                             w.Score()->GetScrollBarCtrl(0));
        EXPECT_EQ(pageShown(w), 3) << "after the horizontal scroll bar";
        key(w, Qt::Key_PageDown);
        EXPECT_EQ(pageShown(w), 4) << "Page Down goes on from the page shown";
        // Home and End go to the first and the last page, not to the top and foot of the page shown.
        key(w, Qt::Key_End);
        EXPECT_EQ(pageShown(w), w.Context()->GetNumberOfPagesInPart() - 1) << "End side by side";
        key(w, Qt::Key_Home);
        EXPECT_EQ(pageShown(w), 0) << "Home side by side";
    }
}

// At a zoom wider than the view, Home showed the first page's top with the horizontal scroll left where it was,
// at the page's right edge, so that bar 1 was out of view; End kept it the same way.
TEST(Notavia4ViewTest, HomeShowsTheFirstPagesTopLeftAndEndTheLastPagesFootAtAHighZoom) {
    const auto key = [](ScoreViewWindow& w, Qt::Key k) {
        QTest::keyClick(static_cast<QWidget*>(w.Score()->GetScrollArea()), k);
    };
    constexpr unsigned kZoom400 = CScrollZoomView::kFirstPercentCommand + 11;
    for (const bool facing : {false, true}) {
        SCOPED_TRACE(facing ? "facing pages" : "pages one below the other");
        ScoreViewWindow w(2, 80);
        if (facing)
            w.Score()->OnFacingView();
        else
            w.Score()->OnVerticalView();
        w.Score()->OnRangeZoom(kZoom400);
        ASSERT_GT(w.Score()->GetScrollLimit2(0), 0) << "the page is wider than the view";
        const CScoreDC& dc = w.Context()->GetDC();
        const int pages = dc.GetPageCount();
        ASSERT_GT(pages, 1);
        CRect client;
        w.Score()->GetClientRect(&client);
        const int width = client.Width() - w.Score()->GetLeftMargin();
        const int step = w.Score()->GetDivisor(0);

        // Scrolled to the right edge and a little down, as reading the first line's end leaves it.
        w.Score()->OnHScroll(SB_BOTTOM, 0, w.Score()->GetScrollBarCtrl(0));
        w.Score()->OnVScroll(SB_LINEDOWN, 0, w.Score()->GetScrollBarCtrl(1));
        key(w, Qt::Key_Home);
        const CRect first = dc.GetPageWithoutShadowRect(0);
        CPoint scroll = w.Score()->GetScrollPosition();
        EXPECT_EQ(scroll.y, 0) << "Home: the top";
        EXPECT_NEAR(scroll.x, std::clamp(static_cast<int>(first.left), 0, w.Score()->GetScrollLimit2(0)), step)
            << "Home: the first page's left edge, where its lines begin";
        EXPECT_EQ(w.Context()->GetCurrentPageIndex(), 0);

        key(w, Qt::Key_End);
        const CRect last = dc.GetPageWithoutShadowRect(pages - 1);
        scroll = w.Score()->GetScrollPosition();
        EXPECT_NEAR(scroll.y, w.Score()->GetScrollLimit2(1), w.Score()->GetDivisor(1)) << "End: the foot";
        const int right = std::min(static_cast<int>(last.right), w.Score()->GetScrollLimit2(0) + width);
        EXPECT_NEAR(scroll.x, std::max(static_cast<int>(last.left), right - width), step)
            << "End: the last page's right edge is in view, its left edge as near as the view allows";
        EXPECT_EQ(w.Context()->GetCurrentPageIndex(), pages - 1);
    }
}

TEST(Notavia4ViewTest, GoToABarNumberScrollsToItsLine) {
    ScoreViewWindow w(2, 80);
    CENFSystem* target = w.doc.m_score.GetPart(0)->FindMeasureByNumber(70);
    ASSERT_NE(target, nullptr);
    w.Context()->GoTo(CScoreContext::kGoToMeasure, 70);
    EXPECT_EQ(w.Context()->GetCurrentSystem(), target);
    const CPoint top = w.Context()->GetDC().GetStaffPos(target->GetFirstStaff());
    const int expected = std::min(static_cast<int>(top.y), w.Score()->GetScrollLimit2(1));
    EXPECT_NEAR(w.Score()->GetScrollPosition().y, expected, w.Score()->GetDivisor(1));
    EXPECT_EQ(w.Images()->GetScrollPosition().y, w.Score()->GetScrollPosition().y);
    EXPECT_GT(w.Score()->GetScrollPosition().y, 0);
}

// A page chosen in Go To shows from its top, where Page Down shows it: scrolled to its first line, the texts
// above that line were cut off.
TEST(Notavia4ViewTest, GoToAPageShowsItFromItsTop) {
    ScoreViewWindow w(2, 80);
    QTest::keyClick(static_cast<QWidget*>(w.Score()->GetScrollArea()), Qt::Key_PageDown);
    const CPoint paged = w.Score()->GetScrollPosition();
    w.Score()->SetScrollPosition(CPoint(0, 0));
    w.Context()->GoTo(CScoreContext::kGoToPage, 1);
    w.Context()->GoTo(CScoreContext::kGoToPage, 2);
    EXPECT_EQ(w.Context()->GetCurrentPageIndex(), 1);
    const CPoint top = w.Context()->GetCurrentPagePos();
    const CPoint scroll = w.Score()->GetScrollPosition();
    EXPECT_EQ(scroll, paged);
    EXPECT_NEAR(scroll.y, std::min(static_cast<int>(top.y), w.Score()->GetScrollLimit2(1)), w.Score()->GetDivisor(1));
    EXPECT_NEAR(scroll.x, std::min(static_cast<int>(top.x), w.Score()->GetScrollLimit2(0)), w.Score()->GetDivisor(0));
}

TEST(Notavia4ViewTest, TheWheelScrollsBothPanesOnce) {
    ScoreViewWindow w(2, 80);
    const int line = w.Score()->GetLineSize().cy;
    ASSERT_GT(line, 0);
    const CPoint before = w.Score()->GetScrollPosition();
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Viewport(), &wheel);
    const CPoint after = w.Score()->GetScrollPosition();
    EXPECT_NEAR(after.y - before.y, line, w.Score()->GetDivisor(1));
    EXPECT_EQ(w.Images()->GetScrollPosition().y, after.y);
}

TEST(Notavia4ViewTest, AChangeOfVoiceRelaysOutAndUndoGivesTheSavedBytesBack) {
    ScoreViewWindow w(2, 40);
    const Bytes saved = SaveScoreBytes(w.doc.m_score);
    CEMFPalettes::GetInstance()->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kChangeVoice);
    CScoreContext* context = w.Context();
    context->CheckLayout();
    // The first stem of the top row of the first line.
    CENFStaff* row = context->GetCurrentSystem()->GetStaff(0);
    CStaffRect* stem = nullptr;
    for (int index : row->GetSymbolRects()) {
        CStaffRect* rect = row->GetRectPool()->GetAt(index);
        if (rect && rect->GetChunk() && rect->GetChunk()->GetTag() == MakeTag("stem")) {
            stem = rect;
            break;
        }
    }
    ASSERT_NE(stem, nullptr);
    CScoreDC& dc = context->GetDC();
    dc.SetCurrentStaff(row);
    const CRect& r = stem->GetRect();
    const int x = static_cast<int>((row->GetRect().left + (r.left + r.right) / 2) * context->GetZoom() / 100);
    const int y = dc.GetScaledPosForPitchEx((r.top + r.bottom) / 2);
    const unsigned counter = static_cast<unsigned>(w.doc.m_score.GetLayoutCounter());
    QTest::mouseClick(w.Viewport(), Qt::LeftButton, Qt::NoModifier, ClientPoint(w.Score(), CPoint(x, y)));
    ASSERT_TRUE(w.doc.m_undo.CanUndo());
    EXPECT_NE(static_cast<unsigned>(w.doc.m_score.GetLayoutCounter()), counter);
    EXPECT_EQ(context->GetSeenLayoutCounter(), static_cast<unsigned>(w.doc.m_score.GetLayoutCounter()));
    EXPECT_NE(SaveScoreBytes(w.doc.m_score), saved);

    w.doc.m_undo.Undo();
    EXPECT_EQ(SaveScoreBytes(w.doc.m_score), saved);
}

TEST(Notavia4ViewTest, StatusTextsAreFormattedWithoutAFixedBuffer) {
    ScoreViewWindow w(1, 4);
    const CString longText(std::string(100, 'x').c_str());
    w.Score()->StatusBarSize(longText);
    EXPECT_EQ(w.Score()->GetStatusText(4), CString(" ") + longText);
    w.Score()->StatusBarPart(123456789, 987654321);
    EXPECT_EQ(w.Score()->GetStatusText(1), CString(" Part 123456789 / 987654321"));
    w.Score()->StatusBarZoom(7);
    EXPECT_EQ(w.Score()->GetStatusText(10), CString("  7%"));
}

bool ItemsEnabled(const CStatusBarMac* bar, bool enabled) {
    for (int i = 0; i < 5; ++i) {
        if (!bar->GetPane(i) || bar->GetPane(i)->isEnabled() != enabled)
            return false;
    }
    return true;
}

TEST(Notavia4ViewTest, TheFrameGetsOneElevenPaneBarThatShowsTheScorePanesTexts) {
    EnsureApplication();
    CMainFrame mainFrame;
    ScoreViewWindow w(2, 40);
    CStatusBarMac* bar = w.frame.GetStatusBarMac();
    ASSERT_NE(bar, nullptr);
    // Both panes write to the one bar of their frame.
    EXPECT_EQ(w.Images()->GetStatusBar(), bar);
    EXPECT_EQ(w.Score()->GetStatusBar(), bar);
    EXPECT_EQ(bar->GetPaneCount(), 11);
    // The message pane keeps the bar's own width.
    const int widths[11] = {50, 70, 70, 100, 200, 30, 30, 30, 30, 30, 35};
    for (int pane = 0; pane < 11; ++pane) {
        EXPECT_EQ(bar->GetPaneButton(pane)->minimumWidth(), widths[pane]) << pane;
        EXPECT_FALSE(bar->GetPaneButton(pane)->isHidden()) << pane;
    }
    for (int pane : {1, 2, 4, 10})
        EXPECT_EQ(CString(bar->GetPaneButton(pane)->text()), w.Score()->GetStatusText(pane)) << pane;
    EXPECT_EQ(bar->GetPaneButton(10)->text(), "100%");
    EXPECT_EQ(bar->GetPaneButton(1)->text(), " Part 1 / 1");
    w.Score()->StatusBarPosition(CPointEx());
    EXPECT_FALSE(bar->GetPaneButton(3)->text().isEmpty());
    w.Score()->ClearStatusBarPosition();
    EXPECT_TRUE(bar->GetPaneButton(3)->text().isEmpty());
    // The active score pane enables the page-arrangement buttons; losing activation disables them.
    EXPECT_TRUE(ItemsEnabled(bar, true));
    w.frame.SetActiveView(w.Images());
    w.frame.SetActiveView(nullptr);
    EXPECT_TRUE(ItemsEnabled(bar, false));
    w.frame.SetActiveView(w.Score());
    EXPECT_TRUE(ItemsEnabled(bar, true));
}

TEST(Notavia4ViewTest, SwitchingScoreWindowsHandsEachFramesBarToTheMainWindow) {
    EnsureApplication();
    CMainFrame mainFrame;
    ScoreViewWindow first(1, 4);
    ScoreViewWindow second(1, 4);
    CStatusBarMac* firstBar = first.frame.GetStatusBarMac();
    CStatusBarMac* secondBar = second.frame.GetStatusBarMac();
    ASSERT_NE(firstBar, nullptr);
    ASSERT_NE(secondBar, nullptr);
    EXPECT_NE(firstBar, secondBar);

    first.frame.OnActivate(1, nullptr, false);
    EXPECT_EQ(mainFrame.GetShownStatusBar(), firstBar);
    EXPECT_TRUE(ItemsEnabled(firstBar, true));
    first.frame.OnActivate(0, nullptr, false);
    second.frame.OnActivate(1, nullptr, false);
    EXPECT_EQ(mainFrame.GetShownStatusBar(), secondBar);
    EXPECT_TRUE(firstBar->isHidden());
    EXPECT_TRUE(ItemsEnabled(firstBar, false));
    EXPECT_TRUE(ItemsEnabled(secondBar, true));

    // A zoom shows in its own window's bar only.
    second.Score()->Zoom(200, nullptr, nullptr);
    EXPECT_EQ(CString(secondBar->GetPaneButton(10)->text()), second.Score()->GetStatusText(10));
    EXPECT_NE(secondBar->GetPaneButton(10)->text(), "100%");
    EXPECT_EQ(firstBar->GetPaneButton(10)->text(), "100%");

    first.frame.OnActivate(1, nullptr, false);
    EXPECT_EQ(mainFrame.GetShownStatusBar(), firstBar);
    EXPECT_TRUE(secondBar->isHidden());
}

// Under Xvfb with NV_SCREENSHOT naming a file, the window with both panes is shown over a score file and saved.
// The file is a score of music written by the saver, so that the picture shows laid-out pages; a modal box on the
// way (a refused file) is answered instead of waiting for a click that never comes.
TEST(Notavia4ViewTest, Screenshot) {
    const char* path = std::getenv("NV_SCREENSHOT");
    if (!path)
        GTEST_SKIP() << "NV_SCREENSHOT not set";
    EnsureApplication();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("music.enf"));
    {
        CAtomTestDocument source;
        BuildMusicScore(source.m_score, 3, 24);
        const Bytes bytes = SaveScoreBytes(source.m_score);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())),
                  static_cast<qint64>(bytes.size()));
    }
    // The music font, as the program installs it at start-up.
    ASSERT_GE(QFontDatabase::addApplicationFont(CBrevinFont::kFontResource), 0);
    ModalAnswerer answerer;
    CPaintSettings settings;
    ScoreViewWindow w(1, 1, file.toUtf8().constData(), QSize(1200, 900));
    EXPECT_TRUE(answerer.Seen().empty());
    // The file's three rows, not the one-row stand-in of a refused load.
    ASSERT_NE(w.Context(), nullptr);
    ASSERT_NE(w.Context()->GetCurrentSystem(), nullptr);
    EXPECT_EQ(w.Context()->GetCurrentSystem()->GetNumOfStaffs(), 3);
    w.frame.m_pSubWindow->setWindowTitle(QStringLiteral("Score view"));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.frame.m_pSubWindow.get()));
    QTest::qWait(200);
    EXPECT_TRUE(w.frame.m_pSubWindow->grab().save(QString::fromUtf8(path)));
}

} // namespace

// Where the current page stands in the score pane's client area, in pixels.
CRect PageOnScreen(CNotavia4View* view) {
    const CPoint origin = view->GetCurrentPageOrigin(true);
    const CSize size = view->GetCurrentPageDimension();
    const QPoint topLeft = ClientPoint(view, origin);
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + static_cast<int>(size.cx * view->GetZoom() / 100),
                 topLeft.y() + static_cast<int>(size.cy * view->GetZoom() / 100));
}

// The current page fitted to the view's width: its left edge at the ruler, its right edge at the view's.
void ExpectPageFitsTheWidth(CNotavia4View* view) {
    CRect client;
    view->GetClientRect(&client);
    const CRect page = PageOnScreen(view);
    EXPECT_NEAR(page.left, view->GetLeftMargin(), 1) << "the page's left edge at the ruler";
    EXPECT_NEAR(page.right, client.right, 2) << "the page's right edge at the view's";
}

// A fitted page fills what scrolls, below and right of the ruler bands, and all of it shows: the page height from
// the ruler to the window's bottom edge, the page width from the ruler to its right edge. Centred on the whole
// client area instead, the page stood half a band low and to the right, its bottom or right edge cut off. Both
// panes (the page images above) and the score pane alone, on the first and on a later page.
TEST(Notavia4ViewTest, FitPageHeightAndWidthShowTheWholePageOrItsWholeWidth) {
    const struct {
        unsigned command;
        bool imagesShown;
        int page;
    } cases[] = {
        {CScrollZoomView::kFitHeightCommand, true, 0},  {CScrollZoomView::kFitHeightCommand, false, 0},
        {CScrollZoomView::kFitHeightCommand, false, 1}, {CScrollZoomView::kFitWidthCommand, true, 0},
        {CScrollZoomView::kFitWidthCommand, false, 0},  {CScrollZoomView::kFitWidthCommand, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << ", images " << c.imagesShown << ", page "
                                        << c.page);
        ScoreViewWindow w(2, 80);
        if (!c.imagesShown) {
            w.splitter.CloseTopView();
            QApplication::processEvents();
        }
        for (int i = 0; i < c.page; ++i)
            QTest::keyClick(static_cast<QWidget*>(w.Score()->GetScrollArea()), Qt::Key_PageDown);
        ASSERT_EQ(w.Context()->GetCurrentPageIndex(), c.page);
        w.Score()->OnRangeZoom(c.command);
        QApplication::processEvents();
        CNotavia4View* view = w.Score();
        CRect client;
        view->GetClientRect(&client);
        const CRect visible(view->GetLeftMargin(), view->GetTopMargin(), client.right, client.bottom);
        const CRect page = PageOnScreen(view);
        if (c.command == CScrollZoomView::kFitHeightCommand) {
            EXPECT_NEAR(page.Height(), visible.Height(), 1);
            EXPECT_GE(page.top, visible.top);
            EXPECT_LE(page.bottom, visible.bottom) << "the page's foot is cut off";
            EXPECT_GE(page.left, visible.left);
            EXPECT_LE(page.right, visible.right);
        } else {
            EXPECT_NEAR(page.Width(), visible.Width(), 1);
            EXPECT_GE(page.left, visible.left);
            EXPECT_LE(page.right, visible.right) << "the page's right edge is cut off";
            EXPECT_EQ(page.top, visible.top) << "the page's head stands at the ruler";
        }
    }
}

// Fit page width on a later page of a large score, pages side by side and one below the other: the page's whole
// width shows, its left edge at the ruler, and stays so when the window is resized. With many pages the scroll
// bars count in steps of several pixels, and the fitted page stood a good way left of the view, its left margin
// cut off and the grey desk on the right.
TEST(Notavia4ViewTest, FitPageWidthShowsALaterPageOfALargeScoreWholeAndKeepsItWhenResized) {
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "pages one below the other" : "pages side by side");
        ScoreViewWindow w(2, 600, nullptr, QSize(1100, 800));
        w.splitter.CloseTopView();
        QApplication::processEvents();
        CNotavia4View* view = w.Score();
        if (vertical)
            view->OnVerticalView();
        else
            view->OnHorizontalView();
        ASSERT_GT(w.Context()->GetNumberOfPagesInPart(), 6);
        QTest::keyClick(static_cast<QWidget*>(view->GetScrollArea()), Qt::Key_PageDown);
        ASSERT_EQ(w.Context()->GetCurrentPageIndex(), 1);
        view->OnRangeZoom(CScrollZoomView::kFitWidthCommand);
        QApplication::processEvents();
        for (const int grow : {0, 200, -300, 0}) {
            SCOPED_TRACE(testing::Message()
                         << "window grown by " << grow << " on page " << w.Context()->GetCurrentPageIndex() + 1);
            if (grow != 0) {
                w.frame.m_pSubWindow->resize(w.frame.m_pSubWindow->size() + QSize(grow, 0));
                QApplication::processEvents();
            } else if (w.Context()->GetCurrentPageIndex() == 1 && view->GetFitCommand() != 0 &&
                       w.frame.m_pSubWindow->width() != 1100) {
                // Last, paging on keeps the fit.
                QTest::keyClick(static_cast<QWidget*>(view->GetScrollArea()), Qt::Key_PageDown);
                EXPECT_EQ(w.Context()->GetCurrentPageIndex(), 2);
            }
            EXPECT_EQ(view->GetFitCommand(), CScrollZoomView::kFitWidthCommand);
            ExpectPageFitsTheWidth(view);
        }
    }
}

// Fit page width from a zoom at which the whole score is no taller than the window: the fitted page is taller,
// its vertical scroll bar comes only after the fit, and the fit computed against the width the bar then takes
// left the page wider than the view, both its edges cut off. Both view modes, on a later page.
TEST(Notavia4ViewTest, FitPageWidthFromASmallZoomAllowsForTheScrollBarItBrings) {
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "pages one below the other" : "pages side by side");
        ScoreViewWindow w(2, 160, nullptr, QSize(1100, 800));
        w.splitter.CloseTopView();
        QApplication::processEvents();
        CNotavia4View* view = w.Score();
        if (vertical)
            view->OnVerticalView();
        else
            view->OnHorizontalView();
        QTest::keyClick(static_cast<QWidget*>(view->GetScrollArea()), Qt::Key_PageDown);
        ASSERT_EQ(w.Context()->GetCurrentPageIndex(), 1);
        // 8 %: every page of the score within the window, no vertical bar.
        view->OnRangeZoom(CScrollZoomView::kFirstPercentCommand);
        QApplication::processEvents();
        view->OnRangeZoom(CScrollZoomView::kFitWidthCommand);
        QApplication::processEvents();
        ExpectPageFitsTheWidth(view);
    }
}

// Switching the view mode brings the current page into view, its top left at the rulers, in every direction of
// the switch and with the page images shown or not: the page shown stays the one the status bar names and the
// rulers count from. The scroll position used to stay as it was, which showed another page, or only desk, and the
// horizontal ruler counted backwards from a current page off to the right.
TEST(Notavia4ViewTest, SwitchingTheViewModeShowsTheCurrentPage) {
    const struct {
        bool imagesShown;
        int from;
        int to;
    } cases[] = {
        {false, CScore::vmVertical, CScore::vmHorizontal},
        {false, CScore::vmHorizontal, CScore::vmVertical},
        {false, CScore::vmVertical, CScore::vmFacingPages},
        {true, CScore::vmHorizontal, CScore::vmVertical},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to << ", images " << c.imagesShown);
        ScoreViewWindow w(2, 130);
        if (!c.imagesShown) {
            w.splitter.CloseTopView();
            QApplication::processEvents();
        }
        CNotavia4View* view = w.Score();
        const auto switchTo = [view](int mode) {
            if (mode == CScore::vmHorizontal)
                view->OnHorizontalView();
            else if (mode == CScore::vmVertical)
                view->OnVerticalView();
            else
                view->OnFacingView();
        };
        switchTo(c.from);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(static_cast<QWidget*>(view->GetScrollArea()), Qt::Key_PageDown);
        ASSERT_EQ(w.Context()->GetCurrentPageIndex(), 3);
        switchTo(c.to);
        QApplication::processEvents();
        EXPECT_EQ(w.Context()->GetCurrentPageIndex(), 3) << "the current page is kept";
        const CRect page = PageOnScreen(view);
        EXPECT_EQ(page.left, view->GetLeftMargin()) << "the page's left edge at the ruler";
        EXPECT_EQ(page.top, view->GetTopMargin()) << "the page's head at the ruler";
        // What shows is the current page: a scroll by nothing, which follows the page shown, keeps it.
        view->OnVScroll(SB_THUMBTRACK, static_cast<unsigned>(view->GetScrollPos2(1) / view->GetDivisor(1)),
                        view->GetScrollBarCtrl(1));
        EXPECT_EQ(w.Context()->GetCurrentPageIndex(), 3);
    }
}

// The zoom menus mark exactly the zoom in force: the fit while it holds, else the percentage shown, else nothing.
// Marks were only ever set for a matching percentage, so 100 %, Fit page width and Fit page height ended up
// checked together.
TEST(Notavia4ViewTest, TheZoomMenusMarkOnlyTheZoomInForce) {
    const CZoomSettings settings(0, 4.3);
    ScoreViewWindow w(2, 80);
    CNotavia4View* view = w.Score();
    const unsigned hundred = CScrollZoomView::kFirstPercentCommand + 9;
    const auto marked = [view] {
        std::vector<unsigned> ids;
        for (unsigned id = CScrollZoomView::kFirstPercentCommand; id <= CScrollZoomView::kFitHeightCommand; ++id) {
            CRecordingCmdUI ui(id);
            view->OnUpdateRangeZoom(&ui);
            EXPECT_NE(ui.m_nRadio, -1) << "the mark of " << id << " is left as it was";
            if (ui.m_nRadio == 1)
                ids.push_back(id);
        }
        return ids;
    };
    const struct {
        unsigned command; // 0: zoom in
        std::vector<unsigned> marked;
    } steps[] = {
        {hundred, {hundred}},
        {CScrollZoomView::kFitWidthCommand, {CScrollZoomView::kFitWidthCommand}},
        {CScrollZoomView::kFitHeightCommand, {CScrollZoomView::kFitHeightCommand}},
        {hundred - 1, {hundred - 1}},
        {CScrollZoomView::kFitWidthCommand, {CScrollZoomView::kFitWidthCommand}},
        {0, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "after " << step.command);
        if (step.command != 0)
            view->OnRangeZoom(step.command);
        else
            view->ZoomIn();
        EXPECT_EQ(marked(), step.marked);
        EXPECT_EQ(view->GetFitCommand(), step.command == CScrollZoomView::kFitWidthCommand ||
                                                 step.command == CScrollZoomView::kFitHeightCommand
                                             ? step.command
                                             : 0u);
    }
}

// The pointer moved to a client point of the score pane, without a button.
void PointerTo(ScoreViewWindow& w, QPoint client) {
    QMouseEvent move(QEvent::MouseMove, QPointF(client), w.Viewport()->mapToGlobal(QPointF(client)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.Viewport(), &move);
}

// The two numbers of the position pane, in its unit; false when it shows none.
bool ShownPosition(ScoreViewWindow& w, double& x, double& y) {
    const CString text = w.Score()->GetStatusText(3);
    return !text.IsEmpty() && std::sscanf(static_cast<const char*>(text), " %lf,%lf", &x, &y) == 2;
}

// The position pane tells where the pointer stands on the page shown. Paging moves another page under a pointer
// that stays put, so the pane empties until the pointer moves again (it kept the old page's numbers, and with
// them a place far below the page shown); a pointer on the desk off the current page shows nothing rather than a
// distance from a page it is not on.
TEST(Notavia4ViewTest, ThePositionPaneShowsAPlaceOnThePageShownOrNothing) {
    ScoreViewWindow w(2, 80);
    ASSERT_GT(w.Context()->GetNumberOfPagesInPart(), 2);
    const CSize page = w.Context()->GetCurrentPageDimension();
    const double pageWidth = page.cx / 9144.0;
    const double pageHeight = page.cy / 9144.0;
    const auto onPage = [&](double x, double y) { return x >= 0 && x <= pageWidth && y >= 0 && y <= pageHeight; };
    const CPoint origin = w.Context()->GetCurrentPageOrigin(true);
    const QPoint inPage = ClientPoint(w.Score(), CPoint(origin.x + 60, origin.y + 90));
    PointerTo(w, inPage);
    double x = -1, y = -1;
    ASSERT_TRUE(ShownPosition(w, x, y));
    EXPECT_TRUE(onPage(x, y)) << x << ", " << y;

    for (int key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}) {
        QTest::keyClick(static_cast<QWidget*>(w.Score()->GetScrollArea()), static_cast<Qt::Key>(key));
        EXPECT_FALSE(ShownPosition(w, x, y))
            << "after paging: " << static_cast<const char*>(w.Score()->GetStatusText(3));
        PointerTo(w, inPage + QPoint(1, 1));
        if (ShownPosition(w, x, y)) {
            EXPECT_TRUE(onPage(x, y)) << x << ", " << y;
        }
    }
    const QWidget* area = w.Score()->GetScrollArea();
    QWheelEvent wheel(QPointF(inPage), QPointF(area->mapToGlobal(inPage)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.Viewport(), &wheel);
    EXPECT_FALSE(ShownPosition(w, x, y)) << "after the wheel";

    // The desk above and left of the first page.
    w.Score()->SetScrollPosition(CPoint(0, 0));
    PointerTo(w, ClientPoint(w.Score(), CPoint(2, 2)));
    EXPECT_FALSE(ShownPosition(w, x, y)) << static_cast<const char*>(w.Score()->GetStatusText(3));
}
