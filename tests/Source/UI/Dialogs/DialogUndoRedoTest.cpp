// The undo and redo lists as the user meets them: the pointer moving down the list selects from the top and the
// label counts the steps; the release performs them at once; a release off the list or an empty list closes the
// window with nothing done.
#include "Source/UI/Dialogs/DialogUndoRedo.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Operations/UndoManager.h"
#include "Source/UI/MainFrm.h"
#include "tests/Source/UI/ScoreViewHarness.h"
#include "tests/support/CounterStepDouble.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

namespace dialog_undo_redo_test {

using namespace nv;
using namespace nvtest;

constexpr unsigned kStepName = 44134; // "Change position"

// The Qt window has to exist, so this is called from within a running dialog.
QListWidget* ListOf(CDialogUndoRedo& dialog) {
    return dialog.GetQtDialog()->findChild<QListWidget*>("listWidget");
}

QString LabelOf(CDialogUndoRedo& dialog) {
    return dialog.GetQtDialog()->findChild<QLabel*>("label")->text();
}

// Sends one mouse event straight to the widget and returns once it is handled, so its effect can
// be read on the next line.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
    // Qt reports no causing button for a move. The buttons held are given separately: the left one
    // during a press or move, none once it is released.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The middle of row on the list's viewport.
QPoint RowPoint(QListWidget* list, int row) {
    // The point is in viewport coordinates, which is why the tests send their events to
    // list->viewport() and not to the list. The row must exist.
    return list->visualItemRect(list->item(row)).center();
}

// Rows come in ascending order, so a selection from the top down to row 3 compares equal to 0, 1,
// 2, 3.
std::vector<int> SelectedRows(QListWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

// A score window whose undo list holds steps that count a counter up, and a main window whose active score view
// is the window's score pane.
struct UndoListWindow {
    explicit UndoListWindow(int steps) {
        // The counter equals the number of steps afterwards. Each undo lowers it by one and each
        // redo raises it, so it tells how many steps were performed.
        AddCounterSteps(window.doc.m_undo, &counter, steps, kStepName);
        // The release needs an active score view to act; one test takes it away again.
        main.SetActiveScoreView(window.Score());
    }
    // Runs the list of command over the anchor; act runs while the window shows.
    int Run(unsigned command, const std::function<void(CDialogUndoRedo&)>& act, CRect anchor = CRect(10, 20, 60, 44)) {
        CDialogUndoRedo dialog(nullptr);
        dialog.m_nCommand = command;
        dialog.SetMainFrame(&main);
        dialog.SetContents(&window.doc.m_undo, anchor);
        // The timer fires inside DoModal's event loop, when the window is up. Capturing by
        // reference holds because dialog and act live until DoModal returns.
        QTimer::singleShot(0, [&] {
            act(dialog);
            // Anything the act left open is closed as a click elsewhere would.
            if (dialog.GetQtDialog() && dialog.GetQtDialog()->isVisible())
                dialog.OnActivate(0, nullptr, false);
        });
        // The result is 1 when the release performed steps and 2 when the window closed with
        // nothing done.
        return dialog.DoModal();
    }

    ScoreViewWindow window{2, 8};
    CMainFrame main;
    int counter = 0;
};

// All 45 steps are in the list, but the window's height stops at 31 rows, so the rest are reached
// by scrolling.
TEST(DialogUndoRedoTest, FortyFiveStepsGetThirtyOneRowsUnderTheAnchor) {
    UndoListWindow w(45);
    int rowHeight = 0;
    QRect geometry;
    int rows = 0;
    EXPECT_EQ(w.Run(CDialogUndoRedo::kUndoCommand,
                    [&](CDialogUndoRedo& dialog) {
                        // Read from the running window, since the row height depends on the font
                        // and style in use.
                        rowHeight = dialog.m_wndList.GetItemHeight(0);
                        rows = dialog.m_wndList.GetCount();
                        geometry = dialog.GetQtDialog()->frameGeometry();
                    }),
              2);
    EXPECT_EQ(rows, 45);
    ASSERT_GT(rowHeight, 0);
    EXPECT_EQ(geometry.width(), 200);
    EXPECT_EQ(geometry.height(), 31 * rowHeight + 19);
    // The default anchor runs from (10, 20) to (60, 44), so its bottom-left corner is (10, 44).
    EXPECT_EQ(geometry.topLeft(), QPoint(10, 44)) << "under the anchor's bottom-left corner";
    EXPECT_EQ(w.counter, 45) << "closing unchanged undoes nothing";
}

TEST(DialogUndoRedoTest, ThePointerSelectsFromTheTopAndTheLabelCountsTheSteps) {
    const struct {
        unsigned command;
        int row; // -1: below the last row
        int lastSelected;
        const char* label;
    } cases[] = {
        {CDialogUndoRedo::kUndoCommand, 3, 3, "Undo 4 actions"},
        {CDialogUndoRedo::kUndoCommand, 0, 0, "Undo 1 action"},
        {CDialogUndoRedo::kRedoCommand, 3, 3, "Redo 4 actions"},
        {CDialogUndoRedo::kRedoCommand, 0, 0, "Redo 1 action"},
        {CDialogUndoRedo::kUndoCommand, -1, 4, "Undo 5 actions"},
    };
    for (const auto& c : cases) {
        UndoListWindow w(5);
        // The redo cases first undo everything: the loop ends when Undo reports nothing left, and
        // all five steps are then on the redo list.
        if (c.command == CDialogUndoRedo::kRedoCommand)
            while (w.window.doc.m_undo.Undo()) {
            }
        std::vector<int> selected;
        QString label;
        w.Run(c.command, [&](CDialogUndoRedo& dialog) {
            QListWidget* list = ListOf(dialog);
            // Two pixels above the bottom edge is still inside the viewport but under the last
            // row, and there the whole list is selected: rows 0 to 4, "Undo 5 actions".
            QPoint at = c.row >= 0 ? RowPoint(list, c.row) : QPoint(5, list->viewport()->height() - 2);
            SendMouse(list->viewport(), QEvent::MouseMove, at);
            selected = SelectedRows(list);
            label = LabelOf(dialog);
        });
        // Row 3 selects rows 0 to 3, which the label counts as 4 actions.
        std::vector<int> expected;
        for (int i = 0; i <= c.lastSelected; ++i)
            expected.push_back(i);
        EXPECT_EQ(selected, expected) << c.label;
        EXPECT_EQ(label, c.label);
    }
}

TEST(DialogUndoRedoTest, AReleaseOverTheThirdRowUndoesThreeStepsAndLaysTheScoreOutAgain) {
    UndoListWindow w(45);
    // Starts at -1 so that a handler that never ran is not taken for an empty selection.
    int pressed = -1;
    const int result = w.Run(CDialogUndoRedo::kUndoCommand, [&](CDialogUndoRedo& dialog) {
        QListWidget* list = ListOf(dialog);
        SendMouse(list->viewport(), QEvent::MouseButtonPress, RowPoint(list, 2));
        pressed = static_cast<int>(SelectedRows(list).size());
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, RowPoint(list, 2));
    });
    EXPECT_EQ(pressed, 0) << "a press alone selects nothing";
    EXPECT_EQ(result, 1);
    // Row 2 is the third from the top, so three steps are undone: 45 - 3 = 42 remain and 3 move to
    // the redo list.
    EXPECT_EQ(w.counter, 42);
    EXPECT_EQ(w.window.doc.m_undo.GetUndoStackLength(), 42);
    EXPECT_EQ(w.window.doc.m_undo.GetRedoStackLength(), 3);

    // The redo list of the same window gives them back, the next one first.
    EXPECT_EQ(w.Run(CDialogUndoRedo::kRedoCommand,
                    [&](CDialogUndoRedo& dialog) {
                        QListWidget* list = ListOf(dialog);
                        EXPECT_EQ(list->count(), 3);
                        // A release alone is enough, with no press or move before it. Over row 1
                        // it redoes two steps, taking the counter from 42 to 44.
                        SendMouse(list->viewport(), QEvent::MouseButtonRelease, RowPoint(list, 1));
                    }),
              1);
    EXPECT_EQ(w.counter, 44);
}

TEST(DialogUndoRedoTest, AnEmptyListOrAReleaseOffTheListClosesWithNothingDone) {
    const struct {
        const char* what;
        int steps;
        bool moveFirst; // select rows on the way before leaving the list
        // A function, because the point to the right depends on the viewport's width, known only
        // while the window shows.
        QPoint (*release)(QListWidget*);
    } cases[] = {
        {"above the list", 5, true, [](QListWidget*) { return QPoint(5, -3); }},
        {"right of the list", 5, true, [](QListWidget* l) { return QPoint(l->viewport()->width() + 4, 5); }},
        {"on an empty list", 0, false, [](QListWidget*) { return QPoint(5, 5); }},
    };
    for (const auto& c : cases) {
        UndoListWindow w(c.steps);
        const int result = w.Run(CDialogUndoRedo::kUndoCommand, [&](CDialogUndoRedo& dialog) {
            QListWidget* list = ListOf(dialog);
            if (c.moveFirst)
                SendMouse(list->viewport(), QEvent::MouseMove, RowPoint(list, 2));
            // The event goes to the viewport even when its point lies outside, as Qt delivers a
            // release to the widget where the button went down.
            SendMouse(list->viewport(), QEvent::MouseButtonRelease, c.release(list));
        });
        EXPECT_EQ(result, 2) << c.what;
        // Rows selected on the way do not count: the place of the release decides, so the counter
        // keeps its value.
        EXPECT_EQ(w.counter, c.steps) << c.what;
    }
}

TEST(DialogUndoRedoTest, WithoutAnActiveScoreViewTheReleaseDoesNothingAndTheWindowStays) {
    UndoListWindow w(5);
    // The release below falls on a valid row, so the missing view is the only reason for nothing
    // to happen.
    w.main.SetActiveScoreView(nullptr);
    bool stillOpen = false;
    EXPECT_EQ(w.Run(CDialogUndoRedo::kUndoCommand,
                    [&](CDialogUndoRedo& dialog) {
                        QListWidget* list = ListOf(dialog);
                        SendMouse(list->viewport(), QEvent::MouseButtonRelease, RowPoint(list, 1));
                        // Read before Run closes the window that act left open. That closing gives
                        // the result 2.
                        stillOpen = dialog.GetQtDialog()->isVisible();
                    }),
              2);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(w.counter, 5);
}

TEST(DialogUndoRedoTest, TheViewForgetsItselfAsTheActiveScoreViewWhenDestroyed) {
    // The frame makes widgets: the application must come first, not from whichever test ran before.
    nvtest::EnsureApplication();
    CMainFrame main;
    {
        // The inner scope ends the score window before the frame, so the last check sees what the
        // frame holds once the views are gone.
        ScoreViewWindow window(1, 2);
        main.SetActiveScoreView(window.Score());
        main.ForgetScoreView(window.Images());
        EXPECT_EQ(main.GetActiveScoreView(), window.Score()) << "another view changes nothing";
        // Forgetting the view that is active clears the frame's pointer, which would otherwise
        // outlive the window.
        main.ForgetScoreView(window.Score());
    }
    EXPECT_EQ(main.GetActiveScoreView(), nullptr);
}

} // namespace dialog_undo_redo_test
