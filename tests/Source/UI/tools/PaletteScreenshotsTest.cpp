// Pictures of the palettes for checking them by eye, and the tools tried as a user tries them: skipped unless
// NV_SCREENSHOT_DIR names a folder, into which the pictures are written as PNG files. Taken under Xvfb with the
// xcb platform, in the appearance NV_APPEARANCE asks for:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         NV_APPEARANCE=light build/test/tests/nv_ui_tests --gtest_filter='PaletteScreenshots*'
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacOthers/System/MacCursor.h"
#include "Source/Score/Pagging/EMFPalettes.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/Selection.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "Source/UI/StatusBarMac.h"
#include "Source/UI/tools/NVToolBtn.h"
#include "Source/UI/tools/PaletteBar.h"
#include "Source/UI/tools/PaletteSelectorDlg.h"
#include "Source/UI/tools/ToolBox.h"
#include "Source/UI/tools/ToolSearch.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/Screenshots.h"
#include "tests/support/StartedApp.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCompleter>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace palette_screenshots_test {

using namespace nv;

// A cursor that is a plain shape has a null pixmap, so its save returns false and the expectation
// names the picture. Going by the argument, the viewport has to carry a loaded pixmap cursor by
// the time this is called.
void SaveCursor(QWidget* widget, const char* name) {
    // A grab holds no pointer: the cursor's own picture, scaled up, stands beside the window's.
    const QCursor cursor = widget->cursor();
    // The two-argument scaled ignores the aspect ratio and does not smooth, so a 32 x 32 cursor
    // becomes four times as large with hard pixel edges.
    EXPECT_TRUE(cursor.pixmap().scaled(128, 128).save(nvtest::AppearanceScreenshotPath(name))) << name;
}

// A pointer event delivered to the viewport as the window system would deliver it.
void Send(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // The event's own button and the held buttons differ by type: a move during a drag passes
    // NoButton with LeftButton held, a release passes LeftButton with nothing held. The global
    // position is derived from the local one, so the two agree.
    QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent handles the event before it returns and takes no ownership, so an event on the
    // stack is enough. The short wait after it lets timers and repaints run before the next event.
    QApplication::sendEvent(viewport, &event);
    QTest::qWait(20);
}

// Walks the document's views in order and returns the first that is a score pane with a context,
// because the test below reads the selection through that context. Views of another class drop out
// at the cast. Null means no such pane, which the caller asserts against.
CNotavia4View* ScorePane(CNotavia4Doc* pDoc) {
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos) {
        auto* pView = dynamic_cast<CNotavia4View*>(pDoc->GetNextView(pos));
        if (pView && pView->IsScorePane() && pView->GetContext())
            return pView;
    }
    return nullptr;
}

// Google Test runs suites whose name ends in DeathTest before the others. The environment is
// checked ahead of the child process, so a run without a picture folder skips without starting the
// application.
TEST(PaletteScreenshotsDeathTest, TheToolsTriedAsANewUserTriesThem) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sonata.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        CNotavia4Doc* pDoc = s.Open(path);
        ASSERT_NE(pDoc, nullptr);
        CMainFrame* pMain = s.Main();
        // The pointer positions further down are fixed viewport pixels, such as (300, 160) over a
        // staff. They depend on this window size and on the layout it gives; another size can put
        // them over something else.
        pMain->resize(1500, 900);
        pMain->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pMain));
        QTest::qWait(400);
        CNotavia4View* pView = ScorePane(pDoc);
        ASSERT_NE(pView, nullptr);
        // A scroll area takes its mouse events through the viewport, and the tool's cursor is read
        // from the same widget, so events and cursor checks both use it.
        QWidget* viewport = pView->GetScrollArea()->viewport();

        // Ctrl+F, then the words of the command.
        QTest::keyClick(pMain, Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(200);
        CToolSearchWidget* pSearch = pMain->GetShownStatusBar()->GetSearchBox();
        ASSERT_NE(pSearch, nullptr);
        QTest::keyClicks(pSearch->GetLineEdit(), "quarter");
        QTest::qWait(300);
        QCompleter* pCompleter = pSearch->GetCompleter();
        // The count for this word is printed for the reader and not checked; the count for the
        // second text must be above zero.
        std::cout << "rows offered for \"quarter\": " << pCompleter->completionCount() << std::endl;
        // Without the clear the second text would be appended to the first, giving "quarternote
        // 1/4".
        pSearch->GetLineEdit()->clear();
        QTest::keyClicks(pSearch->GetLineEdit(), "note 1/4");
        QTest::qWait(300);
        std::cout << "rows offered for \"note 1/4\": " << pCompleter->completionCount() << std::endl;
        // Row 0 is activated below, so an empty list has to stop the test here.
        ASSERT_GT(pCompleter->completionCount(), 0);
        // Whether the list is on screen is not asserted: when it is hidden its picture is left out
        // and the test goes on with the completion model.
        if (QAbstractItemView* pPopup = pCompleter->popup(); pPopup && pPopup->isVisible()) {
            EXPECT_TRUE(pPopup->grab().save(nvtest::AppearanceScreenshotPath("palette_search_note"))) << "search list";
        }
        // The completion model is a proxy that holds the offered rows, while Activate is given an
        // index of the model beneath it. Offered row 0 can be a much later row there, hence
        // mapToSource.
        auto* pProxy = qobject_cast<QAbstractProxyModel*>(pCompleter->completionModel());
        pSearch->Activate(pProxy->mapToSource(pProxy->index(0, 0)));
        QTest::qWait(200);
        CEMFPalettes* palettes = CEMFPalettes::GetInstance();
        // 16403 is the quarter note's command. The cursor ids checked below are built on it.
        EXPECT_EQ(palettes->GetActiveCommand(), 16403u);

        // Over a staff: the quarter note, its stem as the pointer's place asks.
        Send(viewport, QEvent::MouseMove, QPoint(300, 160), Qt::NoButton, Qt::NoButton);
        QTest::qWait(300);
        std::cout << "cursor id over the staff: " << palettes->GetCursorId()
                  << ", hot spot: " << viewport->cursor().hotSpot().x() << "," << viewport->cursor().hotSpot().y()
                  << ", shape " << viewport->cursor().shape() << ", palette's hot spot "
                  << palettes->GetCurrentCursor()->GetQCursor().hotSpot().x() << ","
                  << palettes->GetCurrentCursor()->GetQCursor().hotSpot().y() << std::endl;
        // Either stem direction is right here: 18451 is 16403 + 2048, the same note with the stem
        // turned.
        EXPECT_TRUE(palettes->GetCursorId() == 16403u || palettes->GetCursorId() == 18451u);
        SaveCursor(viewport, "cursor_quarter");
        EXPECT_TRUE(pMain->grab().save(nvtest::AppearanceScreenshotPath("score_with_quarter_tool")));

        // Delete: the deletion cursor of the tool.
        NVQtActionManager::Get()->GetAction(CNotavia4View::kDeleteModeCommand)->trigger();
        Send(viewport, QEvent::MouseMove, QPoint(310, 165), Qt::NoButton, Qt::NoButton);
        QTest::qWait(300);
        // The deletion variant of a tool lies 512 above its insertion cursor: 16403 + 512 = 16915.
        // The note therefore stays the chosen command while the mode changes.
        EXPECT_EQ(palettes->GetCursorId(), 16915u);
        SaveCursor(viewport, "cursor_quarter_delete");

        // Select, and a drag over the first two bars of the top line.
        NVQtActionManager::Get()->GetAction(CNotavia4View::kSelectModeCommand)->trigger();
        QTest::qWait(100);
        EXPECT_NE(palettes->GetMode() & CEMFPalettes::kSelect, 0u);
        SaveCursor(viewport, "cursor_select");
        // The drag is one press, thirteen moves from x = 80 to x = 560 in steps of 40, and one
        // release where the last move ended. The moves keep LeftButton in the held set; without it
        // they would be plain hovering.
        Send(viewport, QEvent::MouseButtonPress, QPoint(60, 90), Qt::LeftButton, Qt::LeftButton);
        for (int x = 80; x <= 560; x += 40)
            Send(viewport, QEvent::MouseMove, QPoint(x, 240), Qt::NoButton, Qt::LeftButton);
        Send(viewport, QEvent::MouseButtonRelease, QPoint(560, 240), Qt::LeftButton, Qt::NoButton);
        QTest::qWait(300);
        CSelection* selection = pView->GetContext()->GetSelection();
        // A missing selection object is printed as an empty selection, so this line needs no
        // assertion before it.
        std::cout << "selection empty after the drag: " << (selection ? selection->IsEmpty() : true) << std::endl;
        EXPECT_TRUE(pMain->grab().save(nvtest::AppearanceScreenshotPath("score_after_select_drag")));
        // The tool state kept for the next start.
        std::cout << "front of the history: " << palettes->GetLastState().active << std::endl;
    });
}

// Three independent pictures share one child process: a palette bar in a bare window, four pages
// of the symbol window, and a tool box with a nested box. Every one waits for its window to be
// exposed before the grab.
TEST(PaletteScreenshotsDeathTest, ThePaletteBarTheSymbolSelectionAndAToolBox) {
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QWidget window;
        // Giving the window to the constructor installs the layout on it. The window, on the
        // stack, owns the layout and the bar and frees both; it is declared after the application
        // object and so goes first.
        auto* layout = new QHBoxLayout(&window);
        auto* bar = new CPaletteBar(&window);
        bar->setOrientation(Qt::Vertical);
        bar->AddLabel(64350, CSize(30, 30));
        bar->AddButtons({16400, 16401, 16402, 16403, 16404, 16405, 16406}, CSize(31, 31));
        bar->AddButtons({16447, 16448}, CSize(31, 46));
        bar->AddButtons({16456, 16457}, CSize(31, 46));
        bar->AddButtons({16510, 16513}, CSize(69, 31));
        // The menu goes to a button already in the bar, so this has to follow AddButtons; for a
        // command without a button SetMenu does nothing.
        bar->SetMenu(16403, {16404, 16405});
        layout->addWidget(bar);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200);
        EXPECT_TRUE(window.grab().save(nvtest::AppearanceScreenshotPath("palette_bar")));

        CPaletteSelectorDlg dialog(nullptr);
        dialog.Create(0u, nullptr);
        for (auto page : {CPaletteSelectorDlg::Notes, CPaletteSelectorDlg::BarlinesAndRepeats,
                          CPaletteSelectorDlg::KeySignatures, CPaletteSelectorDlg::Dynamics}) {
            // The page's number goes into the file name below, so the four pages do not overwrite
            // one another, and reordering the enumeration renames the pictures.
            dialog.SetCurrentPage(page);
            dialog.GetQtDialog()->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.GetQtDialog()));
            QTest::qWait(200);
            const QString name = QString("symbol_selection_%1").arg(static_cast<int>(page));
            EXPECT_TRUE(dialog.GetQtDialog()->grab().save(nvtest::AppearanceScreenshotPath(name.toUtf8().constData())));
        }
        dialog.GetQtDialog()->hide();

        // Declared ahead of the box, which is created with a pointer to it, so that the frame is
        // destroyed after the box.
        nvtest::CTestScoreFrame frame;
        CNVToolBox box;
        box.Create(&frame, 0x2812, 200);
        box.SetButtonSize(CSize(40, 40));
        box.AddButton(16403, 41012, 41012, 41013, 41014);
        box.AddButton(16404, 41016, 41016, 41017, 41018);
        CNVToolBoxBtn* rests = box.AddButton(16425, 41205, 41205, 41206, 41207);
        // The rests button gets a box of its own under another id, 201 beside 200. AddToolBox
        // returns the new box, which lets its first button be added in the same statement.
        rests->AddToolBox(&frame, 201)->AddButton(16426, 41209, 41209, 41210, 41211);
        CPoint at(200, 200);
        box.ShowSelf(at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.GetBoxWidget()));
        QTest::qWait(200);
        std::cout << "tool box size: " << box.GetLayoutSize().cx << " x " << box.GetLayoutSize().cy << std::endl;
        EXPECT_TRUE(box.GetBoxWidget()->grab().save(nvtest::AppearanceScreenshotPath("tool_box")));
    });
}

} // namespace palette_screenshots_test
