// Window message dispatch: map lookup through the cache, the calls by signature kind, commands, notifications and
// their reflection, the initial-update walk and what sending and posting mean.
#include "Source/Mac/MacMFC/CWnd.h"

#include "Source/Mac/MacMFC/CWinApp.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/QtEventFilters.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <tuple>
#include <vector>

namespace nv {
namespace {

std::vector<std::string> g_calls;

unsigned g_registeredMessage = 0xC321;

class CBaseMsgWnd : public CWnd {
public:
    LRESULT OnBase400(WPARAM w, LPARAM) {
        g_calls.push_back("base400");
        return static_cast<LRESULT>(w) + 1;
    }
    LRESULT OnBase401(WPARAM, LPARAM) {
        g_calls.push_back("base401");
        return 401;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseMsgWnd, CWnd)
ON_MESSAGE(0x400, &CBaseMsgWnd::OnBase400)
ON_MESSAGE(0x401, &CBaseMsgWnd::OnBase401)
END_MESSAGE_MAP()

class CMidMsgWnd : public CBaseMsgWnd {
public:
    LRESULT OnMid401(WPARAM, LPARAM) {
        g_calls.push_back("mid401");
        return 4010;
    }
    void OnInitialUpdate() { g_calls.push_back("initial"); }
    LRESULT OnRegistered(WPARAM, LPARAM l) {
        g_calls.push_back("registered");
        return l * 2;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMidMsgWnd, CBaseMsgWnd)
ON_MESSAGE(0x401, &CMidMsgWnd::OnMid401)
ON_MESSAGE_VOID(WM_INITIALUPDATE, &CMidMsgWnd::OnInitialUpdate)
ON_REGISTERED_MESSAGE(g_registeredMessage, &CMidMsgWnd::OnRegistered)
END_MESSAGE_MAP()

class CLeafMsgWnd : public CMidMsgWnd {
public:
    bool m_bWheel = false;
    bool OnMouseWheel(unsigned nFlags, short zDelta, CPoint pt) override {
        g_calls.push_back("wheel " + std::to_string(nFlags) + " " + std::to_string(zDelta) + " " +
                          std::to_string(pt.x) + "," + std::to_string(pt.y));
        return m_bWheel;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLeafMsgWnd, CMidMsgWnd)
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

class CWndMessagesTest : public testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        g_calls.clear();
    }
};

// (handled, result, calls) of one message.
using Outcome = std::tuple<bool, LRESULT, std::vector<std::string>>;

Outcome Send(CWnd& wnd, unsigned message, WPARAM w, LPARAM l) {
    g_calls.clear();
    LRESULT result = -7;
    const bool handled = wnd.OnWndMsg(message, w, l, &result);
    return {handled, result, g_calls};
}

TEST_F(CWndMessagesTest, CachedLookupsGiveTheColdAnswers) {
    CBaseMsgWnd base;
    CMidMsgWnd mid;
    CLeafMsgWnd leaf;
    CWnd* windows[] = {&base, &mid, &leaf};
    const unsigned messages[] = {0x400, 0x401, 0x402, WM_INITIALUPDATE, g_registeredMessage, 0xC999, 0x020A};

    AfxResetMsgCache();
    std::vector<Outcome> cold;
    for (CWnd* pWnd : windows)
        for (unsigned message : messages)
            cold.push_back(Send(*pWnd, message, 0x10002, 21));

    // The derived map's entry wins; the base's answers for messages the derived class does not map.
    EXPECT_EQ(cold[0], (Outcome{true, 0x10003, {"base400"}}));
    EXPECT_EQ(cold[1], (Outcome{true, 401, {"base401"}}));
    EXPECT_EQ(cold[2], (Outcome{false, -7, {}}));
    EXPECT_EQ(cold[3], (Outcome{false, -7, {}}));
    EXPECT_EQ(cold[7 + 0], (Outcome{true, 0x10003, {"base400"}}));
    EXPECT_EQ(cold[7 + 1], (Outcome{true, 4010, {"mid401"}}));
    EXPECT_EQ(cold[7 + 3], (Outcome{true, 0, {"initial"}}));
    EXPECT_EQ(cold[7 + 4], (Outcome{true, 42, {"registered"}}));
    EXPECT_EQ(cold[7 + 5], (Outcome{false, -7, {}}));
    EXPECT_EQ(cold[14 + 4], (Outcome{true, 42, {"registered"}}));
    // A wheel handler that declines leaves the message unhandled and the result untouched.
    EXPECT_EQ(cold[14 + 6], (Outcome{false, -7, {"wheel 2 1 21,0"}}));

    // Twice more from the cache, once after the cache was emptied again: the same answers each time.
    for (int round = 0; round < 3; ++round) {
        if (round == 2)
            AfxResetMsgCache();
        std::size_t i = 0;
        for (CWnd* pWnd : windows)
            for (unsigned message : messages)
                EXPECT_EQ(Send(*pWnd, message, 0x10002, 21), cold[i++]) << "round " << round << " entry " << i;
    }

    // Two (message, map) pairs that share a slot take it from each other and both stay right.
    const auto mapBits = [](const CWnd& w) {
        return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(w.GetMessageMap()));
    };
    const unsigned other = 0x400 ^ ((mapBits(leaf) ^ mapBits(mid)) & 0x1FF);
    const Outcome leafAnswer = Send(leaf, 0x400, 1, 0);
    const Outcome midAnswer = Send(mid, other, 1, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Send(leaf, 0x400, 1, 0), leafAnswer);
        EXPECT_EQ(Send(mid, other, 1, 0), midAnswer);
    }
    leaf.m_bWheel = true;
    EXPECT_EQ(Send(leaf, 0x020A, 0xFFFE0001, 0x00050003), (Outcome{true, 1, {"wheel 1 -2 3,5"}}));
}

TEST_F(CWndMessagesTest, InitialUpdateReachesDescendantsEnteredInChildMaps) {
    QWidget frameWidget;
    CWnd frame(&frameWidget);
    CMidMsgWnd view, pane;
    frame.MacSetChild(1, &view);
    view.MacSetChild(2, &pane);
    // A widget under the frame that was never entered into a child map hears nothing.
    auto* stray = new QWidget(&frameWidget);
    CMidMsgWnd strayWnd;
    strayWnd.Attach(stray);

    frame.SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, true, true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"initial", "initial"}));
    g_calls.clear();
    frame.SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, false, true);
    EXPECT_EQ(g_calls, std::vector<std::string>{"initial"});

    // The widget walk reaches every child widget with a window object when only permanent ones are asked.
    g_calls.clear();
    CWnd::SendMessageToDescendants(&frameWidget, WM_INITIALUPDATE, 0, 0, true, true);
    EXPECT_EQ(g_calls, std::vector<std::string>{"initial"});
    g_calls.clear();
    CWnd::SendMessageToDescendants(&frameWidget, WM_INITIALUPDATE, 0, 0, true, false);
    EXPECT_TRUE(g_calls.empty());
}

// A control that handles its own notifications and commands when they are reflected to it.
class CReflectCtl : public CWnd {
public:
    void OnReflectedCommand() { g_calls.push_back("reflected command"); }
    void OnReflectedNotify(NMHDR* pHeader, LRESULT* pResult) {
        g_calls.push_back("reflected notify " + std::to_string(pHeader->code));
        *pResult = 77;
    }
    void OnUpdateReflect(CCmdUI* pCmdUI) { g_calls.push_back("reflected update " + std::to_string(pCmdUI->m_nID)); }
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT* lpDrawItemStruct) override {
        g_calls.push_back("draw " + std::to_string(nIDCtl) + " " + std::to_string(lpDrawItemStruct->itemID));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectCtl, CWnd)
ON_CONTROL_REFLECT(5, &CReflectCtl::OnReflectedCommand)
ON_NOTIFY_REFLECT(9, &CReflectCtl::OnReflectedNotify)
ON_UPDATE_COMMAND_UI_REFLECT(&CReflectCtl::OnUpdateReflect)
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

class CDialogWnd : public CWnd {
public:
    void OnOk() { g_calls.push_back("ok"); }
    void OnUpdateOk(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bEnabled); }
    void OnUpdateOther(CCmdUI* pCmdUI) { g_calls.push_back("dialog update " + std::to_string(pCmdUI->m_nID)); }
    void OnChange(NMHDR* pHeader, LRESULT* pResult) {
        g_calls.push_back("notify " + std::to_string(pHeader->idFrom));
        *pResult = 5;
    }
    bool m_bEnabled = true;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDialogWnd, CWnd)
ON_COMMAND(100, &CDialogWnd::OnOk)
ON_UPDATE_COMMAND_UI(100, &CDialogWnd::OnUpdateOk)
ON_UPDATE_COMMAND_UI(31, &CDialogWnd::OnUpdateOther)
ON_NOTIFY(3, 30, &CDialogWnd::OnChange)
END_MESSAGE_MAP()

TEST_F(CWndMessagesTest, CommandsNotificationsAndTheirReflection) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    auto* bare = new QLineEdit(&form);
    CWnd::SetControlID(edit, 30, 0);
    CWnd::SetControlID(bare, 31, 0);
    CDialogWnd dialog;
    dialog.Attach(&form);
    CReflectCtl control;
    control.SubclassDlgItem(30, &dialog);

    // A control's command goes to the control first when it reflects it.
    EXPECT_EQ(dialog.WindowProc(WM_COMMAND, (5u << 16) | 30, reinterpret_cast<LPARAM>(edit)), 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"reflected command"});
    // A control without a window object: nobody to ask.
    g_calls.clear();
    EXPECT_EQ(dialog.WindowProc(WM_COMMAND, (5u << 16) | 100, reinterpret_cast<LPARAM>(bare)), 0);
    EXPECT_TRUE(g_calls.empty());

    // A menu command runs only while its update handler leaves it enabled; a disabled one counts as handled.
    EXPECT_EQ(dialog.WindowProc(WM_COMMAND, 100, 0), 1);
    dialog.m_bEnabled = false;
    EXPECT_EQ(dialog.WindowProc(WM_COMMAND, 100, 0), 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"ok"});

    // A notification goes to the receiving window's map by the sender's id and the code.
    g_calls.clear();
    NMHDR header{edit, 30, 3};
    EXPECT_EQ(dialog.WindowProc(WM_NOTIFY, 30, reinterpret_cast<LPARAM>(&header)), 5);
    EXPECT_EQ(g_calls, std::vector<std::string>{"notify 30"});
    // The control's own map answers the reflected form of a notification it receives.
    g_calls.clear();
    header.code = 9;
    EXPECT_EQ(control.WindowProc(WM_NOTIFY, 30, reinterpret_cast<LPARAM>(&header)), 77);
    EXPECT_EQ(g_calls, std::vector<std::string>{"reflected notify 9"});
    // Without a sender there is nothing to route.
    NMHDR anonymous{nullptr, 30, 3};
    EXPECT_EQ(dialog.WindowProc(WM_NOTIFY, 30, reinterpret_cast<LPARAM>(&anonymous)), 0);

    // Owner-draw messages are reflected as the control's own reflected messages.
    g_calls.clear();
    DRAWITEMSTRUCT item{};
    item.itemID = 4;
    LRESULT result = 0;
    EXPECT_TRUE(control.OnChildNotify(WM_DRAWITEM, 30, reinterpret_cast<LPARAM>(&item), &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_calls, std::vector<std::string>{"draw 30 4"});
    EXPECT_FALSE(control.OnChildNotify(WM_SETFOCUS, 0, 0, &result));

    // The dialog's controls get their command states from their own reflected handler or the dialog's.
    g_calls.clear();
    CWnd other;
    other.SubclassDlgItem(31, &dialog);
    dialog.UpdateDialogControls(&dialog, true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"reflected update 30", "dialog update 31"}));
}

class CColorWnd : public CWnd {
public:
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, unsigned nCtlColor) override {
        seenPainter = pDC ? pDC->GetPainter() : nullptr;
        seenWidget = pWnd ? pWnd->GetSafeHwnd() : nullptr;
        seenType = nCtlColor;
        return &seenType;
    }
    QPainter* seenPainter = nullptr;
    QWidget* seenWidget = nullptr;
    unsigned seenType = 0;
};

TEST_F(CWndMessagesTest, ColourQueriesBorrowTheirPainterAndControl) {
    QWidget form;
    auto* edit = new QLineEdit(&form);
    CColorWnd window;
    window.Attach(&form);
    QPixmap pixmap(4, 4);
    QPainter painter(&pixmap);
    AFX_CTLCOLOR record{edit, &painter, 3};
    const LRESULT result = window.WindowProc(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(result, reinterpret_cast<LRESULT>(&window.seenType));
    EXPECT_EQ(window.seenPainter, &painter);
    EXPECT_EQ(window.seenWidget, edit);
    EXPECT_EQ(window.seenType, 3u);
    // The painter and the control are left as they were.
    EXPECT_TRUE(painter.isActive());
    EXPECT_EQ(CDC::FromHandle(&painter), nullptr);
    EXPECT_EQ(CWnd::FromHandle(edit), nullptr);
}

TEST_F(CWndMessagesTest, SendingDeliversNothingAndPostingPostsTheCommandId) {
    CMidMsgWnd wnd;
    EXPECT_EQ(wnd.SendMessage(WM_INITIALUPDATE, 1, 2), 0);
    EXPECT_EQ(SendMessage(nullptr, 0x400, 1, 2), 0);
    EXPECT_TRUE(g_calls.empty());

    // Posted work runs through the application's task filter.
    GlobalEventFilter tasks;
    QCoreApplication::instance()->installEventFilter(&tasks);
    constexpr unsigned kCommand = 32899;
    NVQtAction* pAction = NVQtActionManager::Get()->RegisterAction<CWinApp>(
        kCommand, [](CObject*) {}, nullptr);
    ASSERT_NE(pAction, nullptr);
    pAction->setEnabled(true);
    int triggered = 0;
    QObject::connect(pAction, &QAction::triggered, [&triggered]() { ++triggered; });
    EXPECT_EQ(PostMessageA(nullptr, 16, kCommand, 0), 1);
    // Posted: nothing has run yet.
    EXPECT_EQ(triggered, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered, 1);
    // The command's state may have been refreshed meanwhile; the window's form posts the same way.
    pAction->setEnabled(true);
    EXPECT_TRUE(wnd.PostMessageA(WM_COMMAND, kCommand, 0));
    EXPECT_EQ(triggered, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered, 2);
    QCoreApplication::instance()->removeEventFilter(&tasks);
}

TEST_F(CWndMessagesTest, DescendantWindowsAreFoundByIdThroughNestedForms) {
    QWidget form;
    auto* group = new QWidget(&form);
    auto* edit = new QLineEdit(group);
    CWnd::SetControlID(edit, 44, 0);
    CWnd control;
    control.Attach(edit);
    EXPECT_EQ(CWnd::GetDescendantWindow(&form, 44, false), &control);
    qputenv("NV_NOT_IMPLEMENTED", "ignore");
    EXPECT_EQ(CWnd::GetDescendantWindow(&form, 45, false), nullptr);
    qunsetenv("NV_NOT_IMPLEMENTED");
}

} // namespace
} // namespace nv
