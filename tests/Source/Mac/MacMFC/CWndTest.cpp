#include "Source/Mac/MacMFC/CWnd.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QWidget>

#include <string>
#include <vector>

namespace nv {
namespace {

// A window that records the messages its window procedure receives, in one log shared by a family of windows.
class CRecordingWnd : public CWnd {
public:
    CRecordingWnd(std::string name, std::vector<std::string>* log, QWidget* widget = nullptr)
        : CWnd(widget), m_name(std::move(name)), m_log(log) {}
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override {
        m_log->push_back(m_name + ":" + std::to_string(message) + ":" + std::to_string(wParam));
        (void)lParam;
        return 42;
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

class CWndTest : public testing::Test {
protected:
    void SetUp() override { nvtest::EnsureApplication(); }
};

TEST_F(CWndTest, WidgetFindsItsWindowAndADeletedWidgetReadsAsNone) {
    auto* widget = new QWidget;
    {
        CWnd wnd(widget);
        EXPECT_EQ(wnd.GetSafeHwnd(), widget);
        EXPECT_EQ(CWnd::FromHandle(widget), &wnd);
        EXPECT_EQ(CWnd::FromHandlePermanent(widget), &wnd);
        delete widget;
        EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
        EXPECT_FALSE(wnd.RememberPtrToProperty());
        EXPECT_FALSE(wnd.IsWindowEnabled());
        EXPECT_FALSE(wnd.SetForegroundWindow());
    }
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // A window object that goes away lets go of the widget, which then has no window object.
    QWidget kept;
    {
        CWnd wnd(&kept);
        EXPECT_EQ(CWnd::FromHandle(&kept), &wnd);
    }
    EXPECT_EQ(CWnd::FromHandle(&kept), nullptr);
    EXPECT_TRUE(kept.property(CWnd::kControlPropertyCWndPtr).isNull());

    CWnd empty;
    EXPECT_EQ(empty.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(empty.RememberPtrToProperty());
}

TEST_F(CWndTest, ChildMapParentsAndTopLevelParent) {
    CWnd top, a, b, grandchild;
    top.MacSetChild(20, &b);
    top.MacSetChild(10, &a);
    a.MacSetChild(1, &grandchild);
    EXPECT_EQ(b.GetParent(), &top);
    EXPECT_EQ(grandchild.GetTopLevelParent(), &top);
    EXPECT_EQ(top.GetTopLevelParent(), nullptr);
    EXPECT_EQ(top.MacGetChildId(&b), 20);
    EXPECT_EQ(top.MacGetChildId(&grandchild), 0);

    top.MacRemoveChild(&b);
    EXPECT_EQ(top.MacGetChildId(&b), 0);
    EXPECT_EQ(b.GetParent(), nullptr);
    top.MacSetChild(5, nullptr);
    EXPECT_EQ(top.MacGetChildId(nullptr), 0);
}

// Parent links that close a ring end the walk instead of running on: a window of the main window takes the main
// window as its parent, and the main window, asked the same way, would name itself.
TEST_F(CWndTest, TheTopLevelParentWalkEndsOnParentRings) {
    QWidget mainWidget, toolWidget;
    CWnd main, tool;
    CWnd* const previous = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = &main;
    ASSERT_TRUE(main.Attach(&mainWidget));
    ASSERT_TRUE(tool.Attach(&toolWidget));
    EXPECT_EQ(main.GetParent(), nullptr) << "the main window is its own parent";
    EXPECT_EQ(main.GetTopLevelParent(), nullptr);
    EXPECT_EQ(tool.GetTopLevelParent(), &main);
    AfxGetModuleState()->m_pMainWnd = previous;
    tool.Detach();
    main.Detach();

    // Rings made by hand: a window of its own, and two windows each the other's parent.
    CWnd self, child, a, b, below;
    self.MacSetChild(1, &self);
    self.MacSetChild(2, &child);
    a.MacSetChild(1, &b);
    b.MacSetChild(1, &a);
    a.MacSetChild(2, &below);
    const struct {
        const char* name;
        const CWnd* window;
        const CWnd* top;
    } cases[] = {
        {"self", &self, nullptr}, {"child of self", &child, &self}, {"a", &a, &b}, {"b", &b, &a},
        {"below a", &below, &b},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.window->GetTopLevelParent(), c.top) << c.name;
    self.MacRemoveChild(&self);
    b.MacRemoveChild(&a);
}

TEST_F(CWndTest, DescendantsGetMessagesInIdOrderDepthFirst) {
    std::vector<std::string> log;
    CRecordingWnd top("top", &log), c1("c1", &log), c2("c2", &log), c1a("c1a", &log);
    top.MacSetChild(2, &c2);
    top.MacSetChild(1, &c1);
    c1.MacSetChild(9, &c1a);

    top.SendMessageToDescendants(0x363, 1, 0, true, true);
    EXPECT_EQ(log, (std::vector<std::string>{"c1:867:1", "c1a:867:1", "c2:867:1"}));
    log.clear();
    top.SendMessageToDescendants(0x363, 1, 0, false, true);
    EXPECT_EQ(log, (std::vector<std::string>{"c1:867:1", "c2:867:1"}));
    log.clear();
    // SendMessage delivers nothing.
    EXPECT_EQ(top.SendMessage(0x363, 1, 0), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(CWndTest, WindowProcedures) {
    std::vector<std::string> log;
    QWidget widget, stranger;
    CRecordingWnd wnd("w", &log, &widget);

    EXPECT_EQ(AfxCallWndProc(&wnd, nullptr, 5, 6, 0), 42);
    EXPECT_EQ(AfxCallWndProc(nullptr, &widget, 5, 6, 0), 0);
    EXPECT_EQ(AfxWndProc(&widget, 7, 8, 0), 42);
    EXPECT_EQ(log, (std::vector<std::string>{"w:5:6", "w:7:8"}));
    log.clear();
    // The framework's own query, and widgets without a window object, answer 1 without a call.
    EXPECT_EQ(AfxWndProc(&widget, 0x360, 0, 0), 1);
    EXPECT_EQ(AfxWndProc(&stranger, 7, 8, 0), 1);
    EXPECT_EQ(AfxWndProc(nullptr, 7, 8, 0), 1);
    EXPECT_TRUE(log.empty());
}

class CCommandWnd : public CWnd {
public:
    std::vector<unsigned> ids;

protected:
    void OnRange(unsigned nID) { ids.push_back(nID); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCommandWnd, CWnd)
ON_COMMAND_RANGE(1, 0xFFFF, &CCommandWnd::OnRange)
END_MESSAGE_MAP()

TEST_F(CWndTest, BaseWindowProcedureRoutesMenuCommands) {
    CCommandWnd wnd;
    EXPECT_EQ(wnd.WindowProc(WM_COMMAND, 0x8123, 0), 1);
    // Id 0 is no command; the base window has no handler of the idle update.
    EXPECT_EQ(wnd.WindowProc(WM_COMMAND, 0, 0), 0);
    EXPECT_EQ(wnd.WindowProc(WM_IDLEUPDATECMDUI, 0x8123, 0), 0);
    // Without a control the command comes from a menu or a key: the code word does not matter.
    EXPECT_EQ(wnd.WindowProc(WM_COMMAND, (3u << 16) | 0x10, 0), 1);
    EXPECT_EQ(wnd.ids, (std::vector<unsigned>{0x8123, 0x10}));
}

TEST_F(CWndTest, SetCursorAsksTheParentChain) {
    struct CCursorParent : CWnd {
        int asked = 0;
        bool OnSetCursor(CWnd*, unsigned, unsigned) override {
            ++asked;
            return true;
        }
    } parent;
    CWnd child, orphan;
    parent.MacSetChild(1, &child);
    EXPECT_TRUE(child.OnSetCursor(&child, 1, 0));
    EXPECT_EQ(parent.asked, 1);
    EXPECT_FALSE(orphan.OnSetCursor(&orphan, 1, 0));
}

TEST_F(CWndTest, HandleSetCursorActsOnlyOnClicksOutsideAModalWindow) {
    QWidget topWidget;
    CWnd top(&topWidget), child;
    top.MacSetChild(1, &child);
    // Other hit tests and messages never act.
    EXPECT_FALSE(_AfxHandleSetCursor(&child, 1, 0x201));
    EXPECT_FALSE(_AfxHandleSetCursor(&child, static_cast<unsigned>(-2), 0x200));
    EXPECT_FALSE(_AfxHandleSetCursor(nullptr, static_cast<unsigned>(-2), 0x201));
    // The top-level window is not the active window: it has no active pop-up to bring forward.
    EXPECT_FALSE(_AfxHandleSetCursor(&child, static_cast<unsigned>(-2), 0x204));
}

TEST_F(CWndTest, MessageBoxShowsOverTheWindowsWidget) {
    QWidget widget;
    CWnd wnd(&widget);
    nvtest::ModalAnswerer answerer;
    QWidget* parent = nullptr;
    answerer.Handle([&](QWidget* w) {
        parent = w->parentWidget();
        static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(wnd.MessageBoxA("Done.", "Title", MB_ICONSTOP), IDOK);
    EXPECT_EQ(parent, &widget);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.Seen()[0].caption, "Title");
}

} // namespace
} // namespace nv
