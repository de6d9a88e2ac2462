// The Win32 window functions over widgets: control ids and kinds, styles, hierarchy, focus and geometry.
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <string>

namespace nv {
namespace window_controls_test {
namespace {

// Makes a handle from a plain number, for values such as 0, 1 and -1 that have no widget behind
// them. The result must not be dereferenced.
QWidget* Handle(std::intptr_t value) {
    return reinterpret_cast<QWidget*>(value);
}

class WindowControlsTest : public testing::Test {
protected:
    // Qt requires the application object to exist before the first QWidget is constructed, and the
    // test bodies create widgets at once.
    void SetUp() override { nvtest::EnsureApplication(); }
};

TEST_F(WindowControlsTest, ControlsAreFoundByIdAndKindInTheFixedKindOrder) {
    QWidget dialog;
    // Children made with new belong to their Qt parent, which deletes them when it goes out of
    // scope at the end of the test.
    auto* button = new QPushButton(&dialog);
    auto* group = new QWidget(&dialog);
    auto* edit = new QLineEdit(group);
    // Both controls carry the number 1001 and differ only in kind. A lookup by number has to
    // choose between them, while a lookup by number and kind is exact.
    const ControlID buttonId{1001, kKindButton};
    const ControlID editId{1001, kKindEdit};
    EXPECT_EQ(SetControlID(button, &buttonId), 0);
    EXPECT_EQ(SetControlID(edit, &editId), 0);

    // The edit is tried first, wherever it sits under the dialog.
    EXPECT_EQ(GetDlgItem(&dialog, 1001), edit);
    QWidget* found = &dialog;
    EXPECT_EQ(GetControlByID(&dialog, &buttonId, &found), 0);
    EXPECT_EQ(found, button);
    const ControlID missing{1001, kKindSlider};
    // found still holds the button from the lookup before, so the null below shows that a failed
    // lookup clears its output.
    EXPECT_EQ(GetControlByID(&dialog, &missing, &found), 1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(GetDlgCtrlID(edit), 1001);
    // A widget without a control id answers 0, so 0 does not tell a missing id from a control
    // numbered 0.
    EXPECT_EQ(GetDlgCtrlID(group), 0);

    // Nothing found: null, and the warning unless silenced.
    qunsetenv("NV_NOT_IMPLEMENTED");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetDlgItem(&dialog, 77), nullptr);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("NOT_IMPLEMENTED_WARN: HiView API at "), std::string::npos) << warning;
    qputenv("NV_NOT_IMPLEMENTED", "ignore");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetDlgItem(&dialog, 77), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // A control is no parent to search.
    EXPECT_EQ(GetDlgItem(button, 1001), nullptr);
    qunsetenv("NV_NOT_IMPLEMENTED");
}

TEST_F(WindowControlsTest, HandleClasses) {
    QWidget plain, view, control;
    const ControlID viewId{1, kKindView};
    const ControlID controlId{2, kKindEdit};
    SetControlID(&view, &viewId);
    SetControlID(&control, &controlId);
    // A window's own id is a plain number: no control id.
    plain.setProperty(CWnd::kWindowPropertyIdTag, 9);

    struct Case {
        QWidget* widget;
        bool isWindow, validWindow, controlHandle;
    };
    // The three answers are independent. A view counts as a window and also has a control id, so
    // it passes all three, while an edit is a widget with a control id but no valid window
    // pointer. The numbers 0, 1, -1 and -2 have to be refused by value, since reading through them
    // would crash.
    const Case cases[] = {
        {Handle(0), false, false, false},  {Handle(1), false, false, false}, {Handle(-1), false, false, false},
        {Handle(-2), false, false, false}, {&plain, true, true, false},      {&view, true, true, true},
        {&control, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<std::intptr_t>(c.widget));
        EXPECT_EQ(IsWindow(c.widget), c.isWindow);
        EXPECT_EQ(IsValidWindowPtr(c.widget), c.validWindow);
        EXPECT_EQ(IsValidControlHandle(c.widget), c.controlHandle);
    }
    // Unlike GetControlByID, a failing GetControlID leaves its output as it was.
    ControlID out{5, 5};
    EXPECT_EQ(GetControlID(&plain, &out), 1);
    EXPECT_EQ(out, (ControlID{5, 5}));
}

TEST_F(WindowControlsTest, WindowLongsAndControlProperties) {
    QWidget top;
    top.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    top.show();
    const auto style = static_cast<unsigned>(GetWindowLong(&top, GWL_STYLE));
    // Comparing with the whole mask demands that all of these bits are set; testing the masked
    // value for non-zero would accept a single one.
    EXPECT_EQ(style & (WS_VISIBLE | 0x00C40000u), WS_VISIBLE | 0x00C40000u);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_DISABLED);
    top.setEnabled(false);
    EXPECT_TRUE(static_cast<unsigned>(GetWindowLong(&top, GWL_STYLE)) & WS_DISABLED);

    // No control id: nothing to change.
    EXPECT_EQ(SetWindowLongA(&top, GWL_ID, 7), 0);
    EXPECT_EQ(GetWindowLong(&top, GWL_ID), 0);

    QLineEdit edit;
    const ControlID id{3, kKindEdit};
    SetControlID(&edit, &id);
    EXPECT_EQ(GetWindowLong(&edit, GWL_STYLE), static_cast<int>(WS_CHILD));
    // The answer is the previous value: WS_CHILD is the style a control has before one is set, and
    // further down changing the id from 3 to 8 answers 3.
    EXPECT_EQ(SetWindowLongA(&edit, GWL_STYLE, 0x1234), static_cast<int>(WS_CHILD));
    EXPECT_EQ(GetWindowLong(&edit, GWL_STYLE), 0x1234);
    EXPECT_EQ(SetWindowLongA(&edit, GWL_EXSTYLE, 0x20), 0);
    EXPECT_EQ(SetWindowLongA(&edit, GWL_ID, 8), 3);
    ControlID changed;
    ASSERT_EQ(GetControlID(&edit, &changed), 0);
    // GWL_ID replaces the number only; the kind stays, so the control can still be found as an
    // edit.
    EXPECT_EQ(changed, (ControlID{8, kKindEdit}));
    EXPECT_EQ(GetWindowLong(nullptr, GWL_STYLE), 0);

    // The data functions name the property by the tag's bytes in memory order.
    const unsigned tag = MakeControlKind("CPWS");
    unsigned value = 0;
    // For the control data functions 0 means success and 1 failure, the reverse of SetWindowPos.
    // This read fails because the property does not exist until SetControlData creates it.
    EXPECT_EQ(GetControlData(&edit, 0, tag, sizeof(value), &value, nullptr), 1);
    const unsigned stored = 0xABCD;
    EXPECT_EQ(SetControlData(&edit, 0, tag, sizeof(stored), &stored), 0);
    // The fifth byte stays zero from the initialiser and ends the name; the tag itself has four
    // bytes and no terminator.
    char name[5] = {};
    std::memcpy(name, &tag, 4);
    EXPECT_TRUE(edit.property(name).isValid());
    EXPECT_EQ(GetControlData(&edit, 0, tag, sizeof(value), &value, nullptr), 0);
    EXPECT_EQ(value, stored);
}

TEST_F(WindowControlsTest, EnablingShowingAndFocus) {
    QWidget top;
    auto* edit = new QLineEdit(&top);
    const ControlID id{1, kKindEdit};
    SetControlID(edit, &id);
    // The answer tells whether the window was disabled before, not whether the call worked. The
    // first call finds it enabled and gives 0, the second finds it disabled and gives 1, and
    // enabling it gives 1 again.
    EXPECT_EQ(EnableWindow(&top, 0), 0);
    EXPECT_EQ(EnableWindow(&top, 0), 1);
    EXPECT_FALSE(IsWindowEnabled(&top));
    EXPECT_EQ(EnableWindow(&top, 1), 1);
    EXPECT_EQ(EnableWindow(Handle(1), 1), 0);

    ShowWindow(&top);
    EXPECT_TRUE(top.isVisible());
    HideControl(edit);
    // isHidden() reports the state of the control itself, while isVisible() would also depend on
    // its parents being shown.
    EXPECT_TRUE(edit->isHidden());
    ShowControl(edit);
    EXPECT_FALSE(edit->isHidden());

    // Qt reports a focus widget only within the active window, so top has to be shown and active
    // before the focus calls are checked.
    top.activateWindow();
    QApplication::setActiveWindow(&top);
    EXPECT_EQ(SetFocus(Handle(-1)), nullptr);
    SetFocus(edit);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetActiveWindow(), &top);
    EXPECT_EQ(GetLastActivePopup(&top), &top);
    EXPECT_EQ(GetLastActivePopup(edit), nullptr);

    EXPECT_EQ(DestroyWindow(Handle(0)), 0);
}

TEST_F(WindowControlsTest, HierarchyWalks) {
    QWidget top;
    auto* first = new QWidget(&top);
    // A plain QObject between the two widgets in the list of children: the step from first to
    // second must pass over it.
    auto* object = new QObject(&top);
    auto* second = new QWidget(&top);
    auto* edit = new QLineEdit(second);
    (void)object;
    const ControlID id{2, kKindEdit};
    SetControlID(edit, &id);

    EXPECT_EQ(GetTopWindow(&top), first);
    EXPECT_EQ(GetWindow(&top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetNextWindow(second, GW_HWNDPREV), first);
    // The walk stops at the last sibling and does not wrap round to the first.
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(&top, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(&top, GW_OWNER), nullptr);
    // Controls have no window relations; their parent is their Qt parent.
    EXPECT_EQ(GetWindow(edit, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(edit), second);
    // A window without control id has the main window as parent, and there is none here.
    EXPECT_EQ(GetParent(first), nullptr);
    EXPECT_TRUE(IsChild(&top, first));
    // edit sits one level deeper, under second, and has a control id; it does not count as a child
    // of top.
    EXPECT_FALSE(IsChild(&top, edit));

    QMdiArea area;
    // The area owns the subwindow and the subwindow owns its widget, so nothing here needs
    // deleting.
    QMdiSubWindow* sub = area.addSubWindow(new QWidget);
    auto* inner = new QPushButton(sub->widget());
    // The owner is the enclosing MDI subwindow and not the direct parent, which is the widget
    // inside it. Outside such a subwindow there is no owner.
    EXPECT_EQ(GetControlOwner(inner), sub);
    EXPECT_EQ(GetControlOwner(&top), nullptr);
}

TEST_F(WindowControlsTest, SetWindowPosOnControlsAndWindows) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 20, 30, 40);
    CWnd::SetControlID(edit, 4, 0);
    // SetWindowPos works through the CWnd that belongs to a widget, so one has to be attached
    // before the first call.
    CWnd control;
    control.Attach(edit);

    // SWP_NOMOVE makes the call ignore the 1 and 2 and take only the size. With SWP_NOSIZE added
    // nothing changes, but the answer is still 1.
    EXPECT_EQ(SetWindowPos(edit, nullptr, 1, 2, 50, 60, SWP_NOMOVE), 1);
    EXPECT_EQ(edit->geometry(), QRect(10, 20, 50, 60));
    EXPECT_EQ(SetWindowPos(edit, nullptr, 1, 2, 5, 6, SWP_NOMOVE | SWP_NOSIZE), 1);
    EXPECT_EQ(edit->geometry(), QRect(10, 20, 50, 60));
    // Here the 5 and 6 are ignored, so the size stays at the 50 by 60 of the first call.
    EXPECT_EQ(SetWindowPos(edit, nullptr, 1, 2, 5, 6, SWP_NOSIZE | SWP_HIDEWINDOW), 1);
    EXPECT_EQ(edit->geometry(), QRect(1, 2, 50, 60));
    // Show and hide flags do not act on controls.
    EXPECT_FALSE(edit->isHidden());

    QWidget top;
    top.setGeometry(100, 100, 200, 100);
    CWnd window(&top);
    EXPECT_EQ(SetWindowPos(&top, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW), 1);
    EXPECT_TRUE(top.isVisible());
    CRect rect(0, 0, 0, 0);
    GetWindowRect(&top, &rect);
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(SetWindowPos(&top, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW), 1);
    EXPECT_FALSE(top.isVisible());
    EXPECT_TRUE(window.SetWindowPos(&CWnd::wndTop, 0, 0, 120, 80, SWP_NOMOVE));
    // The size given for a top-level window includes its frame, so it is compared with
    // frameGeometry() and not with geometry().
    EXPECT_EQ(top.frameGeometry().size(), QSize(120, 80));

    // No window object, or an insert-after widget without one: nothing happens.
    QWidget stranger;
    EXPECT_EQ(SetWindowPos(&stranger, nullptr, 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(SetWindowPos(&top, &stranger, 0, 0, 1, 1, 0), 0);
}

TEST_F(WindowControlsTest, ModifyStyleChangesControlStylesOnlyWhenSomethingChanges) {
    QLineEdit edit;
    CWnd::SetControlID(&edit, 1, 0);
    CWnd control;
    control.Attach(&edit);
    EXPECT_TRUE(control.ModifyStyle(0, 0x10));
    EXPECT_EQ(control.GetStyle(), WS_CHILD | 0x10u);
    // The bit is set already. False means that the style did not change, not that the call failed.
    EXPECT_FALSE(control.ModifyStyle(0, 0x10));
    // The bits of the first mask are cleared and those of the second set: WS_CHILD | 0x10 loses
    // WS_CHILD and leaves 0x10.
    EXPECT_TRUE(CWnd::ModifyStyle(&edit, WS_CHILD, 0, SWP_NOACTIVATE));
    EXPECT_EQ(control.GetStyle(), 0x10u);
    EXPECT_TRUE(control.ModifyStyleEx(0, 0x200));
    EXPECT_FALSE(_AfxModifyStyle(nullptr, GWL_STYLE, 0, 1, 0));
}

TEST_F(WindowControlsTest, ScrollBarAndSystemQueries) {
    QScrollBar bar;
    bar.setRange(0, 100);
    // The 1 reports success and not the previous position, which was 0. A widget that is no scroll
    // bar gives 0 below.
    EXPECT_EQ(SetScrollPos(&bar, SB_CTL, 40, 1), 1);
    EXPECT_EQ(GetScrollPos(&bar, SB_CTL), 40);
    QWidget plain;
    EXPECT_EQ(SetScrollPos(&plain, SB_CTL, 40, 1), 0);
    EXPECT_EQ(GetScrollPos(&plain, SB_CTL), 0);
    int lo = 5, hi = 6;
    EXPECT_EQ(GetScrollRange(&bar, SB_CTL, &lo, &hi), 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    EXPECT_EQ(ShowScrollBar(&bar, SB_CTL, 0), 1);
    EXPECT_EQ(ShowScrollBar(&bar, SB_CTL, 1), 0);

    CRect work(0, 0, 0, 0);
    // Of these three calls only the first is served: the same action with a non-zero last argument
    // fails, and so does the other action.
    EXPECT_EQ(SystemParametersInfoA(48, 0, &work, 0), 1);
    EXPECT_EQ(SystemParametersInfoA(48, 0, &work, 1), 0);
    EXPECT_EQ(SystemParametersInfoA(47, 0, &work, 0), 0);
    EXPECT_EQ(GetSystemMetrics(0), 0);
    RECT unchanged{1, 2, 3, 4};
    // Reports success although the coordinates come back as they went in, so no scaling is applied
    // to a dialog rectangle.
    EXPECT_EQ(MapDialogRect(&plain, &unchanged), 1);
    EXPECT_EQ(unchanged.right, 3);
}

} // namespace
} // namespace window_controls_test
} // namespace nv
