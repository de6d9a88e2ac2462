// The window object over its widget: creation, attaching, children, ids and kinds, showing, event filters and
// destruction.
#include "Source/Mac/MacMFC/CWnd.h"

#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/Qt2MfcEventFilter.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace nv {

// Reaches the window's private state for the tests.
class CWndTestAccess {
public:
    static std::size_t FilterCount(const CWnd& wnd) { return wnd.m_filterMap.size(); }
    // Looks up with find rather than operator[], so asking about an unknown widget adds no entry
    // and cannot change what FilterCount reports. A widget without a filter reads as null.
    static Qt2MfcEventFilter* FilterOf(const CWnd& wnd, QWidget* pWidget) {
        auto it = wnd.m_filterMap.find(pWidget);
        return it == wnd.m_filterMap.end() ? nullptr : it->second.pFilter;
    }
    // Makes a plain CWnd created with new count as owned by its parent's child map:
    // MacRemoveChildren deletes a child that has this flag and only unlinks one that lacks it.
    static void SetAutoDelete(CWnd& wnd) { wnd.m_bAutoDelete = true; }
};

namespace {

// A window whose CreateMacView makes a plain widget (a window) or, with a control kind, a line edit (a control),
// and which records its creation calls.
class CMadeWnd : public CWnd {
public:
    // Kind 0 selects the plain widget and any other kind the line edit. OnCreate returns
    // nCreateResult, so passing -1 makes the creation fail after the widget has already been
    // built.
    explicit CMadeWnd(unsigned nKind = 0, int nCreateResult = 0) : m_nCreateResult(nCreateResult) {
        m_nControlKind = nKind;
    }

    // Adds its style bits to the creation structure only, so a test can tell them apart from the
    // style the caller passed. Returning false stops the creation before CreateMacView and
    // OnCreate run.
    bool PreCreateWindow(CREATESTRUCT& cs) override {
        cs.style |= m_nAddStyle;
        return m_bPreCreate;
    }
    // The new widget becomes a Qt child of hOwner, so it goes with the parent widget if nothing
    // deletes it earlier. The geometry is set here, before OnCreate runs.
    bool CreateMacView(QWidget* hOwner, CRect& rect, unsigned, const char*, void*) override {
        m_owner = hOwner;
        QWidget* pWidget = m_nControlKind ? static_cast<QWidget*>(new QLineEdit(hOwner)) : new QWidget(hOwner);
        pWidget->setGeometry(QRect(rect));
        m_made = pWidget;
        // Exactly one of the two handles is set. GetSafeHwnd returns the widget in both cases, as
        // the tests with and without a kind rely on.
        if (m_nControlKind)
            m_hWndControl = pWidget;
        else
            m_hWndOwner = pWidget;
        return true;
    }
    // Runs the base handler but drops its result, so the value given to the constructor alone
    // decides whether the creation goes on.
    int OnCreate(LPCREATESTRUCT cs) override {
        log.push_back("create");
        CWnd::OnCreate(cs);
        return m_nCreateResult;
    }
    // Logs the client size and not the corners: a rectangle of 1, 2, 31, 42 is logged as "size
    // 30x40".
    void OnSize(unsigned, int cx, int cy) override {
        log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void PostNcDestroy() override { log.push_back("postncdestroy"); }
    void OnDestroy() override {
        log.push_back("destroy");
        CWnd::OnDestroy();
    }

    std::vector<std::string> log;
    // Turns null when Qt deletes the widget. A test can therefore tell a deleted widget from one
    // the window has merely let go of.
    QPointer<QWidget> m_made;
    QWidget* m_owner = nullptr;
    unsigned m_nAddStyle = 0;
    bool m_bPreCreate = true;

private:
    int m_nCreateResult;
};

class CWndObjectTest : public testing::Test {
protected:
    // Qt needs an application object before the first QWidget is constructed, and the test bodies
    // build theirs right after this.
    void SetUp() override { nvtest::EnsureApplication(); }
    // Runs the deferred deletions.
    static void Flush() {
        // Deferred deletions have to be asked for by type, because processEvents on its own does
        // not run those posted outside a running event loop. The null receiver means the objects
        // of the whole thread.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

TEST_F(CWndObjectTest, CreateShowsByTheCallersStyleAndEntersTheParentsChildMap) {
    QWidget parentWidget;
    CWnd parent(&parentWidget);

    // Declared after the parent and its widget, so these are destroyed first, while the parent
    // they are entered in still exists.
    CMadeWnd visible, hidden, widened;
    widened.m_nAddStyle = WS_VISIBLE;
    ASSERT_TRUE(visible.CreateEx(0, nullptr, "v", WS_VISIBLE, CRect(1, 2, 31, 42), &parent, 7));
    ASSERT_TRUE(hidden.CreateEx(0, nullptr, "h", 0, CRect(0, 0, 10, 10), &parent, 8));
    // PreCreateWindow may add the visible style; visibility still follows the caller's style.
    ASSERT_TRUE(widened.CreateEx(0, nullptr, "w", 0, CRect(0, 0, 10, 10), &parent, 9));

    EXPECT_FALSE(visible.GetSafeHwnd()->isHidden());
    EXPECT_TRUE(hidden.GetSafeHwnd()->isHidden());
    EXPECT_TRUE(widened.GetSafeHwnd()->isHidden());
    EXPECT_EQ(visible.m_owner, &parentWidget);
    EXPECT_EQ(CWnd::FromHandle(visible.GetSafeHwnd()), &visible);
    EXPECT_EQ(visible.GetParent(), &parent);
    // The map is asked in reverse here, from window to id. The answer 0 means the window is not
    // entered.
    EXPECT_EQ(parent.MacGetChildId(&hidden), 8);
    // Comparing the whole log fixes the order, OnCreate before the first OnSize, and also shows
    // that neither ran twice.
    EXPECT_EQ(visible.log, (std::vector<std::string>{"create", "size 30x40"}));

    // A second window under the same id replaces the first in the map.
    CMadeWnd second;
    // Reuses id 7, which visible holds. The older window keeps its widget but can no longer be
    // found in the map, so its id reads 0.
    ASSERT_TRUE(second.CreateEx(0, nullptr, "s", 0, CRect(0, 0, 5, 5), &parent, 7));
    EXPECT_EQ(parent.MacGetChildId(&second), 7);
    EXPECT_EQ(parent.MacGetChildId(&visible), 0);
}

TEST_F(CWndObjectTest, FailedCreationLeavesNoWidgetParentOrEntry) {
    QWidget parentWidget;
    CWnd parent(&parentWidget);

    // With -1 from OnCreate the widget exists by the time creation is refused, so CreateEx has to
    // undo the handle, the parent link and the map entry as well as return false.
    CMadeWnd refused(0, -1);
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "r", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 3));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
    EXPECT_EQ(refused.GetParent(), nullptr);
    EXPECT_EQ(parent.MacGetChildId(&refused), 0);
    // The widget's deletion may be deferred, so m_made is checked only after the queue has run.
    // The parent widget is still alive at this point, so a null m_made is not owed to it.
    Flush();
    EXPECT_TRUE(refused.m_made.isNull());

    CMadeWnd vetoed;
    vetoed.m_bPreCreate = false;
    EXPECT_FALSE(vetoed.CreateEx(0, nullptr, "p", 0, CRect(0, 0, 10, 10), &parent, 4));
    // The missing "create" shows that the veto came before OnCreate. PostNcDestroy still runs, so
    // cleanup placed there must cope with a window that never had a widget.
    EXPECT_EQ(vetoed.log, std::vector<std::string>{"postncdestroy"});

    // The base window builds no widget.
    CWnd plain;
    EXPECT_FALSE(plain.CreateEx(0, nullptr, "x", 0, CRect(0, 0, 10, 10), &parent, 5));
}

TEST_F(CWndObjectTest, ControlsCarryTheirIdAndKindAndDestroyingACreatedWindowDeletesItsWidget) {
    QWidget form;
    CWnd dialog(&form);
    auto control = std::make_unique<CMadeWnd>(kKindEdit);
    ASSERT_TRUE(control->Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 50, 20), &dialog, 1001));
    // Follows the widget on its own, since the window forgets its handle in DestroyWindow before
    // the widget is really gone.
    QPointer<QWidget> edit = control->GetSafeHwnd();
    ControlID id;
    ASSERT_EQ(GetControlID(edit, &id), 0);
    // The id comes from the Create call and the kind from m_nControlKind. Creation stores both on
    // the widget, where GetControlID finds them without the window object; its 0 means success.
    EXPECT_EQ(id, (ControlID{1001, kKindEdit}));
    EXPECT_EQ(control->GetDlgCtrlID(), 1001);
    // Create adds the child style.
    EXPECT_TRUE(control->GetStyle() & WS_CHILD);

    // Returns the previous id and also moves the entry in the parent's map, so the map and the
    // widget keep agreeing on 1002.
    EXPECT_EQ(control->SetDlgCtrlID(1002), 1001);
    EXPECT_EQ(dialog.MacGetChildId(control.get()), 1002);

    // True because this window made its widget. The second call further down finds no widget left
    // and returns false, so destroying twice does no harm.
    EXPECT_TRUE(control->DestroyWindow());
    EXPECT_EQ(control->GetSafeHwnd(), nullptr);
    EXPECT_EQ(control->log.back(), "destroy");
    Flush();
    EXPECT_TRUE(edit.isNull());
    EXPECT_FALSE(control->DestroyWindow());
}

TEST_F(CWndObjectTest, AttachedWidgetsSurviveTheirWindowObject) {
    QWidget form;
    auto* label = new QLabel(&form);
    // Kind 0 lets SetControlID work out the kind from the Qt class. The id 12 stays on the label
    // and is what SubclassDlgItem searches for at the end of the test.
    CWnd::SetControlID(label, 12, 0);
    {
        CWnd wrapper;
        ASSERT_TRUE(wrapper.Attach(label));
        EXPECT_EQ(CWnd::FromHandle(label), &wrapper);
        // Destroying a window that did not make its widget lets go of it and reports false.
        EXPECT_FALSE(wrapper.DestroyWindow());
        EXPECT_EQ(wrapper.GetSafeHwnd(), nullptr);
        EXPECT_EQ(CWnd::FromHandle(label), nullptr);
        // Attaches once more so that the wrapper still holds the label when the scope ends. Its
        // destructor, and not only DestroyWindow, must leave the label alone.
        ASSERT_TRUE(wrapper.SubclassWindow(label));
    }
    Flush();
    // Searches the form for the label instead of using the pointer, which would dangle if the
    // wrapper had deleted the widget.
    EXPECT_EQ(form.findChild<QLabel*>(), label);
    EXPECT_EQ(CWnd::FromHandle(label), nullptr);

    CWnd detached;
    // A null widget is refused and leaves the object usable, as the next Attach shows.
    EXPECT_FALSE(detached.Attach(nullptr));
    ASSERT_TRUE(detached.Attach(label));
    EXPECT_EQ(detached.Detach(), label);
    EXPECT_EQ(CWnd::FromHandle(label), nullptr);

    // SubclassDlgItem finds the control by id under the parent and enters it in the parent's map.
    CWnd dialog(&form);
    CWnd bound;
    ASSERT_TRUE(bound.SubclassDlgItem(12, &dialog));
    EXPECT_EQ(bound.GetSafeHwnd(), label);
    EXPECT_EQ(dialog.GetDlgItem(12), &bound);
    EXPECT_EQ(bound.GetParent(), &dialog);
}

TEST_F(CWndObjectTest, RemovingChildrenDeletesWrappersAndUnlinksTheRest) {
    QWidget form;
    auto* a = new QLabel(&form);
    auto* b = new QLabel(&form);
    CWnd parent(&form);
    // The two children differ in ownership: this one lives on the heap and is flagged for
    // deletion, while member lives on the stack and must never be deleted by its parent.
    auto* wrapper = new CWnd;
    wrapper->Attach(a);
    CWndTestAccess::SetAutoDelete(*wrapper);
    CWnd member;
    member.Attach(b);
    parent.MacSetChild(1, wrapper);
    parent.MacSetChild(2, &member);

    // After this call wrapper points to a deleted object, so the checks go through the label's
    // address and do not touch the pointer.
    parent.MacRemoveChildren();
    EXPECT_EQ(CWnd::FromHandle(a), nullptr);
    EXPECT_EQ(member.GetParent(), nullptr);
    // Unlinking a child drops its widget too, not only the parent link and the map entry.
    EXPECT_EQ(member.GetSafeHwnd(), nullptr);
    EXPECT_EQ(parent.MacGetChildId(&member), 0);
    // Under ASan a wrapper that was not deleted would show as a leak.
}

TEST_F(CWndObjectTest, ShowCommandsOnWindowsAndControls) {
    QWidget top;
    top.setGeometry(100, 120, 300, 200);
    CWnd window(&top);
    EXPECT_TRUE(window.ShowWindow(SW_SHOW));
    EXPECT_TRUE(top.isVisible());
    // Taken while the window is shown at its normal size; this is the rectangle that SW_RESTORE
    // has to bring back.
    CRect before(0, 0, 0, 0);
    window.GetWindowRect(&before);
    EXPECT_TRUE(window.ShowWindow(SW_SHOWMAXIMIZED));
    // Forces a geometry that differs from the first one, so the restore has something to undo
    // whatever size the platform gave the maximised window. The old rectangle must come from what
    // ShowWindow remembered.
    top.setGeometry(0, 0, 800, 600);
    EXPECT_TRUE(window.ShowWindow(SW_RESTORE));
    CRect after(0, 0, 0, 0);
    window.GetWindowRect(&after);
    EXPECT_EQ(after.Width(), before.Width());
    EXPECT_EQ(after.Height(), before.Height());
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    // A command that ShowWindow does not take returns false and leaves the window as it was, here
    // visible.
    EXPECT_FALSE(window.ShowWindow(10));
    EXPECT_TRUE(top.isVisible());
    EXPECT_TRUE(window.ShowWindow(SW_HIDE));
    EXPECT_FALSE(top.isVisible());

    QWidget form;
    auto* edit = new QLineEdit(&form);
    CWnd::SetControlID(edit, 5, 0);
    CWnd control;
    control.Attach(edit);
    // A child widget counts as visible in Qt only when its parents are shown, so the form has to
    // be up before the edit's visibility means anything.
    form.show();
    // Minimising and maximising are refused for a control and do not hide it, whereas hiding and
    // showing work as they do for a window.
    EXPECT_FALSE(control.ShowWindow(SW_SHOWMINIMIZED));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(control.ShowWindow(SW_SHOWMAXIMIZED));
    EXPECT_TRUE(control.ShowWindow(SW_HIDE));
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(control.ShowWindow(SW_SHOWNA));
    EXPECT_TRUE(edit->isVisible());
}

TEST_F(CWndObjectTest, OneFilterPerWidgetAndTheHandledFlagReachesEveryFilter) {
    QWidget top;
    auto* child = new QWidget(&top);
    CWnd window(&top);
    window.RegisterForQtEvents({QEvent::MouseButtonPress});
    // Adds to the filter the first call made for the same widget. The repeated MouseButtonPress is
    // harmless, and the count of 2 below stands for top and child.
    window.RegisterForQtEvents({QEvent::KeyPress, QEvent::MouseButtonPress});
    window.RegisterForQtEvents({QEvent::Resize}, child);
    EXPECT_EQ(CWndTestAccess::FilterCount(window), 2u);
    Qt2MfcEventFilter* pFilter = CWndTestAccess::FilterOf(window, &top);
    ASSERT_NE(pFilter, nullptr);
    EXPECT_TRUE(pFilter->IsRegistered(QEvent::MouseButtonPress));
    EXPECT_TRUE(pFilter->IsRegistered(QEvent::KeyPress));
    // Event types are kept per filter: Resize was registered for the child alone, so the filter on
    // top does not have it.
    EXPECT_FALSE(pFilter->IsRegistered(QEvent::Resize));

    // One call reaches the filters of both widgets, since a handler does not know which of them
    // delivered its event.
    window.SetHandlerResult(false);
    EXPECT_FALSE(CWndTestAccess::FilterOf(window, &top)->IsHandled());
    EXPECT_FALSE(CWndTestAccess::FilterOf(window, child)->IsHandled());
    // A base handler marks the event unhandled; an override may take it back.
    window.SetHandlerResult(true);
    // Called directly, without a Qt event, so the only thing that can clear the flag set just
    // above is the base handler itself.
    window.OnMouseMove(0, CPoint(1, 1));
    EXPECT_FALSE(pFilter->IsHandled());
    window.SetHandlerResult(true);
    EXPECT_TRUE(CWndTestAccess::FilterOf(window, child)->IsHandled());
    // The getter does not mirror the flag: it reads false although the filters were marked handled
    // just before.
    EXPECT_FALSE(window.GetHandlerResult());

    // The cursor and hit-test queries answer without touching the flag.
    window.SetHandlerResult(true);
    window.OnSetCursor(&window, 1, 0);
    EXPECT_EQ(window.OnNcHitTest(CPoint(0, 0)), 0u);
    EXPECT_TRUE(pFilter->IsHandled());

    // Only the child's filter goes. The null that follows takes nothing away, not even the filter
    // on the window's own widget, which leaves 1.
    window.UnregisterFromQtEvents(child);
    window.UnregisterFromQtEvents(nullptr);
    EXPECT_EQ(CWndTestAccess::FilterCount(window), 1u);
}

TEST_F(CWndObjectTest, ControlsAreHitInTheirClientAreaOnTheScreen) {
    QWidget form;
    form.setGeometry(50, 60, 200, 200);
    auto* edit = new QLineEdit(&form);
    edit->setGeometry(10, 20, 40, 30);
    CWnd::SetControlID(edit, 1, 0);
    form.show();
    CWnd control;
    control.Attach(edit);
    // OnNcHitTest takes screen coordinates, so the corner is mapped from the widget and the test
    // does not depend on where the platform placed the form.
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(control.OnNcHitTest(CPoint(origin.x(), origin.y())), 1u);
    // The edit is 40 by 30, so offset 39, 29 is its last pixel inside. Right and bottom are
    // exclusive: offset 40 already misses, as does -1 on the left.
    EXPECT_EQ(control.OnNcHitTest(CPoint(origin.x() + 39, origin.y() + 29)), 1u);
    EXPECT_EQ(control.OnNcHitTest(CPoint(origin.x() + 40, origin.y())), 0u);
    EXPECT_EQ(control.OnNcHitTest(CPoint(origin.x() - 1, origin.y())), 0u);
}

TEST_F(CWndObjectTest, ControlKindsFollowTheQtClass) {
    QWidget form;
    struct Case {
        QWidget* widget;
        unsigned kind;
    };
    // Several of these classes derive from others in the table, so the more specific class has to
    // win. QListWidget, for example, is also a QFrame but must give "LBox" and not "STTC". The
    // form owns the widgets and deletes them.
    const Case cases[] = {
        {new QLineEdit(&form), MakeControlKind("Edit")},      {new QLabel(&form), MakeControlKind("STTC")},
        {new QComboBox(&form), MakeControlKind("Comb")},      {new QCheckBox(&form), MakeControlKind("CBox")},
        {new QPushButton(&form), MakeControlKind("Bton")},    {new QSpinBox(&form), MakeControlKind("Spin")},
        {new QDoubleSpinBox(&form), MakeControlKind("SpiD")}, {new QProgressBar(&form), MakeControlKind("PrBr")},
        {new QToolButton(&form), MakeControlKind("Bton")},    {new QTabWidget(&form), MakeControlKind("Tabs")},
        {new QListWidget(&form), MakeControlKind("LBox")},    {new QTreeWidget(&form), MakeControlKind("TCtr")},
        {new QTableWidget(&form), MakeControlKind("LCtr")},   {new QScrollBar(&form), MakeControlKind("Scrl")},
        {new QSlider(&form), MakeControlKind("Slid")},        {new QFrame(&form), MakeControlKind("STTC")},
        {new QRadioButton(&form), MakeControlKind("RBut")},   {new QGroupBox(&form), MakeControlKind("GBox")},
        {new QWidget(&form), MakeControlKind("Wdgt")},
    };
    int nID = 1;
    for (const Case& c : cases) {
        // The cases share the same assertions, so the class name is what tells a failing one
        // apart.
        SCOPED_TRACE(c.widget->metaObject()->className());
        const int result = CWnd::SetControlID(c.widget, nID, 0);
        ControlID id;
        ASSERT_EQ(GetControlID(c.widget, &id), 0);
        EXPECT_EQ(id, (ControlID{nID, c.kind}));
        const auto style = static_cast<unsigned>(GetWindowLong(c.widget, GWL_STYLE));
        // A list box is the one case whose SetControlID result is expected to be nonzero, namely
        // WS_CHILD, so callers cannot read a nonzero result as an error. For a combo box only the
        // style is checked.
        if (id.kind == kKindListBox) {
            EXPECT_EQ(style, LBS_HASSTRINGS);
            EXPECT_EQ(result, static_cast<int>(WS_CHILD));
        } else if (id.kind == kKindComboBox) {
            EXPECT_EQ(style, CBS_HASSTRINGS);
        } else {
            EXPECT_EQ(result, 0);
        }
        ++nID;
    }
}

TEST_F(CWndObjectTest, AWidgetDeletedByQtReadsAsNoWidget) {
    QWidget form;
    auto* widget = new QWidget(&form);
    // Lies inside widget and not directly in the form, so deleting widget takes the edit with it
    // and empties two window objects at once.
    auto* edit = new QLineEdit(widget);
    CWnd::SetControlID(edit, 3, 0);
    CWnd window(widget);
    window.RegisterForQtEvents({QEvent::MouseButtonPress});
    CWnd* pEdit = window.GetDlgItem(3);
    ASSERT_NE(pEdit, nullptr);
    // Deletes the widget without telling the window objects. Both CWnd objects stay valid C++
    // objects, and every call below must cope with the missing widget.
    delete widget;

    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(pEdit->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(window.ShowWindow(SW_SHOW));
    EXPECT_FALSE(window.DestroyWindow());
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetDlgCtrlID(), 0);
    EXPECT_EQ(window.GetStyle(), 0u);
    EXPECT_EQ(window.GetDlgItem(4), nullptr);
    // Starts with content to show that a failed text query leaves the caller's string alone. The
    // client rectangle below is treated differently: it is overwritten with zeros.
    CString text("kept");
    window.GetWindowTextA(text);
    EXPECT_EQ(text, "kept");
    CRect rect(1, 2, 3, 4);
    window.GetClientRect(&rect);
    EXPECT_TRUE(rect.IsRectNull());
    EXPECT_TRUE(window.GetGeometry().empty());
    EXPECT_FALSE(window.SetGeometry({}));
    EXPECT_FALSE(window.RedrawWindow());
    window.Invalidate();
    window.SetWindowText("x");
    window.MoveWindow(0, 0, 10, 10);
    // Reports success even with no widget to move, unlike ShowWindow or RedrawWindow above, which
    // return false.
    EXPECT_TRUE(window.SetWindowPos(nullptr, 0, 0, 1, 1, 0));
    // A new widget at the same address gets a fresh filter.
    window.RegisterForQtEvents({QEvent::KeyPress}, &form);
    window.UnregisterFromQtEvents(&form);
}

TEST_F(CWndObjectTest, RelationsFollowParentsAndFrames) {
    // None of the three widgets has a Qt parent, so the relations checked here can come only from
    // the MacSetChild links: outer holds inner, and inner holds view.
    QWidget wOuter, wInner, wView;
    CFrameWnd outer, inner;
    outer.Attach(&wOuter);
    inner.Attach(&wInner);
    CWnd view(&wView);
    outer.MacSetChild(1, &inner);
    inner.MacSetChild(2, &view);

    // GetParentFrame stops at the nearest frame, inner, while GetTopLevelFrame climbs on to outer.
    // The casts bring both sides to the same pointer type for the comparison.
    EXPECT_EQ(static_cast<CWnd*>(view.GetParentFrame()), static_cast<CWnd*>(&inner));
    EXPECT_EQ(static_cast<CWnd*>(view.GetTopLevelFrame()), static_cast<CWnd*>(&outer));
    EXPECT_EQ(static_cast<CWnd*>(inner.GetTopLevelFrame()), static_cast<CWnd*>(&outer));
    EXPECT_EQ(view.GetTopLevelParent(), &outer);
    // Without an owner of its own a window reports its parent. Setting an owner overrides that,
    // and setting null brings the parent back.
    EXPECT_EQ(view.GetOwner(), &inner);
    view.SetOwner(&outer);
    EXPECT_EQ(view.GetOwner(), &outer);
    view.SetOwner(nullptr);
    EXPECT_EQ(view.GetOwner(), &inner);
    // No widget: no frames.
    CWnd empty;
    // The window does have a frame as its parent here, so the null answer comes from the missing
    // widget and not from a missing link.
    inner.MacSetChild(3, &empty);
    EXPECT_EQ(empty.GetParentFrame(), nullptr);
}

} // namespace
} // namespace nv
