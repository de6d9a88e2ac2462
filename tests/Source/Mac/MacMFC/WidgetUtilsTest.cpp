/*
 * Tests the helpers that add behaviour to Qt widgets: signal blocking, single stepping of spin
 * boxes, children that fill their parent, moving and removing list rows, and shortcuts. Events are
 * sent or signals emitted directly, so no real input or keyboard focus is needed. The results are
 * read back from the widgets or from counters that the lambdas raise.
 */
#include "Source/Mac/MacMFC/WidgetUtils.h"

#include "Source/Mac/MacMFC/NVQtAction.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QShortcut>
#include <QSpinBox>
#include <QWheelEvent>
#include <QWidget>

#include <string>
#include <vector>

namespace nv {
namespace {

class WidgetUtilsTest : public ::testing::Test {
protected:
    // Qt requires a QApplication before the first QWidget is constructed.
    void SetUp() override { nvtest::EnsureApplication(); }
};

TEST_F(WidgetUtilsTest, SignalBlocksUnblockWhenTheyEndEvenInsideAnotherBlock) {
    QSpinBox box;
    int changes = 0;
    QObject::connect(&box, &QSpinBox::valueChanged, [&] { ++changes; });
    {
        // A null entry in the list is accepted and skipped.
        NVQtSignalBlock outer({&box, nullptr});
        box.setValue(1);
        {
            NVQtSignalBlock inner({&box});
            box.setValue(2);
        }
        // The inner guard unblocks: it does not restore the outer one's state.
        box.setValue(3);
        // Values 1 and 2 were set while blocked, so only the change to 3 was counted.
        EXPECT_EQ(changes, 1);
        outer.Block();
        box.setValue(4);
        outer.Unblock();
        box.setValue(5);
        // 4 fell under Block and 5 came after Unblock, which raises the count from 1 to 2.
        EXPECT_EQ(changes, 2);
        // Leaves the box blocked on purpose, so that the change to 6 is counted only if the
        // destructor unblocks.
        outer.BlockSignals(true);
    }
    box.setValue(6);
    EXPECT_EQ(changes, 3);
}

TEST_F(WidgetUtilsTest, TheStepFilterStepsOncePerNotchOrArrowAndLeavesOtherKeysToQt) {
    QSpinBox box;
    box.setRange(0, 100);
    box.setValue(50);
    auto* filter = new NVQtStepSpinFilter(&box, &box);
    box.installEventFilter(filter);

    // Control would make Qt step ten at a time.
    QWheelEvent up(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    // An angle delta of 120 is one wheel notch in Qt, so the value goes from 50 to 51, not to 60.
    QCoreApplication::sendEvent(&box, &up);
    EXPECT_EQ(box.value(), 51);
    // A purely horizontal wheel steps down.
    QWheelEvent sideways(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&box, &sideways);
    EXPECT_EQ(box.value(), 50);

    QKeyEvent arrowUp(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &arrowUp);
    QKeyEvent arrowDown(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &arrowDown);
    QCoreApplication::sendEvent(&box, &arrowDown);
    // One step up and two down: 50 to 51, then to 50 and 49.
    EXPECT_EQ(box.value(), 49);

    // Page Up goes on to the box, which steps by ten.
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(&box, &pageUp);
    EXPECT_EQ(box.value(), 59);
}

TEST_F(WidgetUtilsTest, AChildFollowsItsParentsSize) {
    QWidget parent;
    auto* child = new QWidget(&parent);
    child->setGeometry(5, 5, 10, 10);
    InstallResizingWithParent(&parent, child);
    parent.resize(120, 80);
    parent.show();
    // Qt holds back the resize event of a hidden widget until it is shown, so the child is checked
    // only after show and event processing. The child's own offset of 5,5 is given up for 0,0.
    QCoreApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(0, 0, 120, 80));
    parent.resize(90, 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(0, 0, 90, 40));
}

std::vector<std::string> Rows(const QListWidget& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i)
        rows.push_back(list.item(i)->text().toStdString());
    return rows;
}

TEST_F(WidgetUtilsTest, ListRowsMoveAndGoAndStayWhereTheyCannot) {
    QListWidget list;
    list.addItems({"a", "b", "c"});
    // The returned callables look up the current row when they are called, so one of each serves
    // the whole test.
    const auto up = GetMoveListItemUp(&list);
    const auto down = GetMoveListItemDown(&list);
    const auto remove = GetRemoveListItem(&list);

    list.setCurrentRow(0);
    up();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"a", "b", "c"}));
    down();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "a", "c"}));
    // The selection moves along with the row, which is why the next down carries the same item "a"
    // on to row 2.
    EXPECT_EQ(list.currentRow(), 1);
    down();
    EXPECT_EQ(list.currentRow(), 2);
    down(); // the last row
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "c", "a"}));
    up();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(list.currentRow(), 1);

    // The current row is 1, which holds "a", so "b" and "c" remain.
    remove();
    EXPECT_EQ(Rows(list), (std::vector<std::string>{"b", "c"}));
    list.clear();
    // An empty list has no current row, and all three callables must then do nothing.
    remove();
    up();
    down();
    EXPECT_EQ(list.count(), 0);
}

class CShortcutView : public CView {
public:
    void OnRun() { ++runs; }
    int runs = 0;
};

TEST_F(WidgetUtilsTest, ShortcutsCallTheirFunctionOrTriggerTheirCommand) {
    QWidget window;
    int calls = 0;
    InstallShortcut(
        QKeySequence("Ctrl+K"), &window, [&] { ++calls; }, Qt::WindowShortcut);
    ASSERT_EQ(window.findChildren<QShortcut*>().size(), 1);
    QShortcut* shortcut = window.findChildren<QShortcut*>().front();
    EXPECT_EQ(shortcut->key(), QKeySequence("Ctrl+K"));
    EXPECT_EQ(shortcut->context(), Qt::WindowShortcut);
    // Emitting the signal stands in for the key press, which would need an active window.
    emit shortcut->activated();
    EXPECT_EQ(calls, 1);

    // A command without an action installs nothing.
    QWidget other;
    InstallShortcut(QKeySequence("Ctrl+J"), &other, 0xFEDCu, Qt::ApplicationShortcut);
    EXPECT_TRUE(other.findChildren<QShortcut*>().empty());

    NVQtActionManager* manager = NVQtActionManager::Get();
    NVQtAction* action = manager->RegisterAction<CShortcutView>(
        0xFEDBu, NVQtActionManager::CreateCallback(0xFEDBu, &CShortcutView::OnRun), nullptr);
    int triggers = 0;
    // Counts triggers of the action itself, not runs of the view's handler: the shortcut has to go
    // through the action.
    QObject::connect(action, &QAction::triggered, [&] { ++triggers; });
    InstallShortcut(QKeySequence("Ctrl+J"), &other, 0xFEDBu, Qt::ApplicationShortcut);
    // Exactly one also confirms that the earlier call for the unknown command left nothing behind
    // on this widget.
    ASSERT_EQ(other.findChildren<QShortcut*>().size(), 1);
    emit other.findChildren<QShortcut*>().front()->activated();
    EXPECT_EQ(triggers, 1);
}

} // namespace
} // namespace nv
