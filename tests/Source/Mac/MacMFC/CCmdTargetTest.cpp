/*
 * Tests how a command or update request goes from OnCmdMsg through chained message maps to a
 * handler, and what answer comes back. Handlers append a short tag to a calls vector; Calls()
 * takes that vector out and leaves it empty, so a comparison covers just the dispatches since the
 * previous one. A base and a derived map make the search order visible, and a routing target puts
 * another object in front of its own map. The later tests cover a window target with its cursor
 * refresh, the extended keys, the static mouse lock and a QAction driven through CCmdUI.
 */
#include "Source/Mac/MacMFC/CCmdTarget.h"

#include "Source/Mac/MacMFC/CWnd.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

#include <string>
#include <vector>

namespace nv {
namespace c_cmd_target_test {
namespace {

constexpr unsigned kIdBoth = 100;     // command handlers in the base and in the derived map
constexpr unsigned kIdBaseOnly = 101; // only the base map has it
// Inclusive range of 16 ids, 57616 to 57631 in the tags. The ids on either side, 0xE10F and
// 0xE120, must stay free of command entries, because a test expects them to go unanswered.
constexpr unsigned kIdRangeFirst = 0xE110;
constexpr unsigned kIdRangeLast = 0xE11F;
constexpr unsigned kIdEx = 200;
constexpr unsigned kIdUpdateOnly = 300;
constexpr unsigned kIdContinue = 301;
// First of three consecutive ids, 310 to 312, served by one update range entry.
constexpr unsigned kIdUpdateRange = 310;
constexpr unsigned kIdNotify = 400;
constexpr unsigned kIdControl = 500;
constexpr unsigned kIdPv = 600;
constexpr unsigned kIdPvBool = 601;
constexpr unsigned kIdUnknownSig = 700;
// Must stay out of the maps here; several tests rely on this id finding no entry.
constexpr unsigned kIdNotServed = 999;
constexpr unsigned kNotifyCode = 5;
constexpr unsigned kControlCode = 7;

class CBaseTarget : public CCmdTarget {
public:
    std::vector<std::string> calls;

protected:
    // Not virtual, although CDerivedTarget has a handler of the same name for the same id. The map
    // that is searched first decides which one runs, not C++ overriding.
    void OnBoth() { calls.push_back("base:both"); }
    void OnBaseOnly() { calls.push_back("base:only"); }
    // Enables the command, which the DoUpdate test relies on to see a disabled action switched on.
    void OnUpdateBoth(CCmdUI* pCmdUI) {
        calls.push_back("base:update");
        pCmdUI->Enable(true);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_COMMAND(kIdBoth, &CBaseTarget::OnBoth)
ON_COMMAND(kIdBaseOnly, &CBaseTarget::OnBaseOnly)
ON_UPDATE_COMMAND_UI(kIdBoth, &CBaseTarget::OnUpdateBoth)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
public:
    // Answer of OnEx. With false the handler still runs, but OnCmdMsg reports the command as not
    // handled.
    bool exAnswer = true;
    LRESULT notifyResult = 0;

protected:
    void OnBoth() { calls.push_back("derived:both"); }
    void OnRange(unsigned nID) { calls.push_back("range:" + std::to_string(nID)); }
    bool OnEx(unsigned nID) {
        calls.push_back("ex:" + std::to_string(nID));
        return exAnswer;
    }
    void OnUpdateOnly(CCmdUI*) { calls.push_back("update-only"); }
    // Asks for routing to go on, so OnCmdMsg returns false although this handler ran.
    void OnUpdateContinue(CCmdUI* pCmdUI) {
        calls.push_back("continue");
        pCmdUI->m_bContinueRouting = true;
    }
    void OnUpdateRange(CCmdUI*, unsigned nID) { calls.push_back("update-range:" + std::to_string(nID)); }
    // Writes 77 through pResult, so a test can tell that its own result slot was passed in.
    void OnNotify(NMHDR* pNMHDR, LRESULT* pResult) {
        calls.push_back("notify:" + std::to_string(pNMHDR->idFrom));
        *pResult = 77;
    }
    void OnControl() { calls.push_back("control"); }
    // The tag tells whether the extra pointer arrived or was lost on the way.
    void OnPv(void* p) { calls.push_back(p ? "pv" : "pv-null"); }
    bool OnPvBool(void*) {
        calls.push_back("pv-bool");
        return false;
    }
    // Entered in the map under signature 99, which the dispatcher does not call; the tag in a log
    // would mean that it did.
    void OnUnknown() { calls.push_back("unknown"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
ON_COMMAND(kIdBoth, &CDerivedTarget::OnBoth)
ON_COMMAND_RANGE(kIdRangeFirst, kIdRangeLast, &CDerivedTarget::OnRange)
ON_COMMAND_EX(kIdEx, &CDerivedTarget::OnEx)
ON_UPDATE_COMMAND_UI(kIdUpdateOnly, &CDerivedTarget::OnUpdateOnly)
ON_UPDATE_COMMAND_UI(kIdContinue, &CDerivedTarget::OnUpdateContinue)
ON_UPDATE_COMMAND_UI_RANGE_ID(kIdUpdateRange, kIdUpdateRange + 2, &CDerivedTarget::OnUpdateRange)
ON_NOTIFY(kNotifyCode, kIdNotify, &CDerivedTarget::OnNotify)
ON_CONTROL(kControlCode, kIdControl, &CDerivedTarget::OnControl){
    // These three entries are written out field by field (message, code, first id, last id,
    // signature, handler), which lets each name its signature directly. The signature tells the
    // dispatcher how to call the stored pointer, so it must agree with the handler's real
    // parameters and result.
    WM_COMMAND, 0, kIdPv, kIdPv, AfxSigCmd_v_pv, NV_MSG_HANDLER(void (CCmdTarget::*)(void*), &CDerivedTarget::OnPv)},
    {WM_COMMAND,     0,
     kIdPvBool,      kIdPvBool,
     AfxSigCmd_b_pv, NV_MSG_HANDLER(bool (CCmdTarget::*)(void*), &CDerivedTarget::OnPvBool)},
    {WM_COMMAND, 0, kIdUnknownSig, kIdUnknownSig, 99, NV_MSG_HANDLER(NV_PMF_v, &CDerivedTarget::OnUnknown)},
    END_MESSAGE_MAP()

        std::vector<std::string> Calls(CBaseTarget& t) {
    // Swapping with an empty vector hands out the log and clears the target in one step. A second
    // call right after it returns nothing.
    std::vector<std::string> out;
    out.swap(t.calls);
    return out;
}

using Strings = std::vector<std::string>;

TEST(CCmdTargetTest, RangeEntryPassesEachIdToItsHandler) {
    CDerivedTarget target;
    for (unsigned id = kIdRangeFirst; id <= kIdRangeLast; ++id) {
        EXPECT_TRUE(target.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id;
        // One tag per id, \"range:57616\" on the first pass. A second call of the handler, or a
        // tag left from the pass before, would make the vectors differ.
        EXPECT_EQ(Calls(target), Strings{"range:" + std::to_string(id)});
    }
    // Just outside the inclusive range nothing answers.
    EXPECT_FALSE(target.OnCmdMsg(kIdRangeFirst - 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(target.OnCmdMsg(kIdRangeLast + 1, CN_COMMAND, nullptr, nullptr));
    // The log was emptied in the last loop pass, so this covers both ids outside the range.
    EXPECT_TRUE(Calls(target).empty());
}

TEST(CCmdTargetTest, DerivedMapComesFirstAndBaseMapsAreSearched) {
    CDerivedTarget derived;
    EXPECT_TRUE(derived.OnCmdMsg(kIdBoth, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(derived.OnCmdMsg(kIdBaseOnly, CN_COMMAND, nullptr, nullptr));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(Calls(derived), (Strings{"derived:both", "base:only"}));

    // The base class alone does not see the derived entries.
    CBaseTarget base;
    EXPECT_TRUE(base.OnCmdMsg(kIdBoth, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(base.OnCmdMsg(kIdRangeFirst, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Calls(base), Strings{"base:both"});
}

TEST(CCmdTargetTest, CommandThatNoTargetServesIsNotHandled) {
    CDerivedTarget target;
    EXPECT_FALSE(target.OnCmdMsg(kIdNotServed, CN_COMMAND, nullptr, nullptr));
    CCmdUI ui;
    ui.m_nID = kIdNotServed;
    // The same id is tried as an update request too, since update entries are matched apart from
    // command entries.
    EXPECT_FALSE(target.OnCmdMsg(kIdNotServed, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    tagMSG msg{};
    msg.message = WM_COMMAND;
    msg.wParam = kIdNotServed;
    EXPECT_FALSE(target.ProcessCommand(&msg));
    EXPECT_FALSE(target.ProcessCommand(nullptr));

    // The root map holds only its terminator.
    CCmdTarget root;
    EXPECT_EQ(root.GetMessageMap(), &CCmdTarget::messageMap);
    // A null base map is what ends the walk up the chain.
    EXPECT_EQ(CCmdTarget::messageMap.pBaseMap, nullptr);
    EXPECT_FALSE(root.OnCmdMsg(kIdBoth, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(Calls(target).empty());
}

TEST(CCmdTargetTest, UpdateRequestsAndCommandsFindOnlyTheirOwnEntries) {
    CDerivedTarget target;
    CCmdUI ui;
    ui.m_nID = kIdBoth;
    // The derived map has kIdBoth as a command only. That entry must not stop the search, which
    // goes on to the update entry in the base map.
    EXPECT_TRUE(target.OnCmdMsg(kIdBoth, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(Calls(target), Strings{"base:update"});

    // An id with only an update handler is no command, and a command entry answers no update request.
    EXPECT_FALSE(target.OnCmdMsg(kIdUpdateOnly, CN_COMMAND, nullptr, nullptr));
    ui.m_nID = kIdEx;
    EXPECT_FALSE(target.OnCmdMsg(kIdEx, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_TRUE(Calls(target).empty());

    // Without the command-state object an update handler cannot run; the entry still answers.
    EXPECT_TRUE(target.OnCmdMsg(kIdUpdateOnly, CN_UPDATE_COMMAND_UI, nullptr, nullptr));
    // The tag is missing although the call above returned true: the answer here means that an
    // entry was found, not that its handler ran.
    EXPECT_TRUE(Calls(target).empty());
}

TEST(CCmdTargetTest, ContinueRoutingMakesTheUpdateUnhandledAndIsCleared) {
    CDerivedTarget target;
    CCmdUI ui;
    ui.m_nID = kIdContinue;
    EXPECT_FALSE(target.OnCmdMsg(kIdContinue, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    // The flag has to be cleared by the dispatch, or the next request made with the same ui would
    // look unhandled too. The loop below reuses ui for that reason.
    EXPECT_FALSE(ui.m_bContinueRouting);
    EXPECT_EQ(Calls(target), Strings{"continue"});

    // The range form is told the id it updates.
    for (unsigned id = kIdUpdateRange; id <= kIdUpdateRange + 2; ++id) {
        ui.m_nID = id;
        EXPECT_TRUE(target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(Calls(target), Strings{"update-range:" + std::to_string(id)});
    }
}

TEST(CCmdTargetTest, HandlerInformationReportsWithoutCalling) {
    CDerivedTarget target;
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    EXPECT_TRUE(target.OnCmdMsg(kIdBaseOnly, CN_COMMAND, nullptr, &info));
    // The entry stands in the base map, but the target reported is the object that was asked.
    EXPECT_EQ(info.pTarget, &target);
    EXPECT_NE(info.pmf, nullptr);
    CCmdUI ui;
    ui.m_nID = kIdContinue;
    // Returns true here, while the same request without info returns false: the handler is not
    // run, so it cannot set m_bContinueRouting.
    EXPECT_TRUE(target.OnCmdMsg(kIdContinue, CN_UPDATE_COMMAND_UI, &ui, &info));
    EXPECT_TRUE(Calls(target).empty());

    AFX_CMDHANDLERINFO none{nullptr, nullptr};
    EXPECT_FALSE(target.OnCmdMsg(kIdNotServed, CN_COMMAND, nullptr, &none));
    // A failed lookup leaves the caller's record as it was.
    EXPECT_EQ(none.pTarget, nullptr);
}

TEST(CCmdTargetTest, SignaturesAndTheirResults) {
    CDerivedTarget target;
    target.exAnswer = true;
    EXPECT_TRUE(target.OnCmdMsg(kIdEx, CN_COMMAND, nullptr, nullptr));
    target.exAnswer = false;
    EXPECT_FALSE(target.OnCmdMsg(kIdEx, CN_COMMAND, nullptr, nullptr));
    // Both calls reached the handler; just the second result differed, following exAnswer.
    EXPECT_EQ(Calls(target), (Strings{"ex:200", "ex:200"}));

    // A control notification: the code's high 16 bits 0 mean a command message, the low 16 bits the code.
    EXPECT_TRUE(target.OnCmdMsg(kIdControl, static_cast<int>(kControlCode), nullptr, nullptr));
    // The id matches but the code does not, and an entry needs both.
    EXPECT_FALSE(target.OnCmdMsg(kIdControl, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Calls(target), Strings{"control"});

    // A notification gets its header and result slot from the extra data.
    NMHDR header{nullptr, kIdNotify, kNotifyCode};
    LRESULT result = 0;
    AFX_NOTIFY notify{&result, &header};
    // The message number goes in the high 16 bits and the notification code in the low 16. With
    // WM_NOTIFY as 0x4E and code 5 this is 0x4E0005.
    const int notifyCode = static_cast<int>((WM_NOTIFY << 16) | kNotifyCode);
    EXPECT_TRUE(target.OnCmdMsg(kIdNotify, notifyCode, &notify, nullptr));
    EXPECT_EQ(result, 77);
    // Without the extra data there is no header to hand over, so the notification counts as not
    // handled. An update request without its CCmdUI differs: it still returns true.
    EXPECT_FALSE(target.OnCmdMsg(kIdNotify, notifyCode, nullptr, nullptr));
    EXPECT_EQ(Calls(target), Strings{"notify:400"});

    int extra = 0;
    EXPECT_TRUE(target.OnCmdMsg(kIdPv, CN_COMMAND, &extra, nullptr));
    // The false comes from the handler itself; the \"pv-bool\" tag below proves that it ran.
    EXPECT_FALSE(target.OnCmdMsg(kIdPvBool, CN_COMMAND, &extra, nullptr));
    // A signature the command dispatcher does not know is not called.
    EXPECT_FALSE(target.OnCmdMsg(kIdUnknownSig, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Calls(target), (Strings{"pv", "pv-bool"}));
}

TEST(CCmdTargetTest, ProcessCommandTakesIdAndCodeFromTheLowWordOfWParam) {
    CDerivedTarget target;
    tagMSG msg{};
    msg.message = WM_COMMAND;
    // Bits above the low 32 are no part of the command.
    msg.wParam = 0xABCD000000000000ull | (kIdRangeFirst + 3);
    // The low 16 bits, 0xE113, are the id and the next 16, here 0, the code. The log therefore
    // gets \"range:57619\", and the 0xABCD at the top has no effect.
    EXPECT_TRUE(target.ProcessCommand(&msg));
    msg.wParam = (static_cast<WPARAM>(kControlCode) << 16) | kIdControl;
    // wParam is 0x701F4 here: code 7 above id 500, which finds the ON_CONTROL entry.
    EXPECT_TRUE(target.ProcessCommand(&msg));
    // Update entries are not commands.
    msg.wParam = kIdUpdateOnly;
    EXPECT_FALSE(target.ProcessCommand(&msg));
    EXPECT_EQ(Calls(target), (Strings{"range:" + std::to_string(kIdRangeFirst + 3), "control"}));
}

// A target that offers every command to another target first, the way a frame offers them to its view.
class CRoutingTarget : public CBaseTarget {
public:
    // Keeps a plain pointer without owning it, so the first target must outlive this one. Null is
    // allowed and means that just the own maps are searched.
    explicit CRoutingTarget(CCmdTarget* pFirst) : m_pFirst(pFirst) {}
    bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (m_pFirst && m_pFirst->OnCmdMsg(nID, nCode, pExtra, pInfo))
            return true;
        // The qualified call avoids coming back into this override. The search still begins at
        // this object's own map, as the \"frame:update\" tag in the test shows.
        return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pInfo);
    }

protected:
    void OnUpdateFrame(CCmdUI*) { calls.push_back("frame:update"); }

private:
    CCmdTarget* m_pFirst;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingTarget, CBaseTarget)
ON_UPDATE_COMMAND_UI(kIdContinue, &CRoutingTarget::OnUpdateFrame)
END_MESSAGE_MAP()

TEST(CCmdTargetTest, RoutingGoesOnOnlyWhenTheFirstTargetDoesNotHandle) {
    CDerivedTarget view;
    CRoutingTarget frame(&view);

    // The first target handles it: the second never sees it.
    EXPECT_TRUE(frame.OnCmdMsg(kIdBoth, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Calls(view), Strings{"derived:both"});
    EXPECT_TRUE(Calls(frame).empty());

    // The view's update handler lets routing go on: the frame's own handler answers next.
    CCmdUI ui;
    ui.m_nID = kIdContinue;
    // The view's handler runs first and its dispatch returns false with the flag cleared, so the
    // frame's search starts with a clean ui and its answer stands.
    EXPECT_TRUE(frame.OnCmdMsg(kIdContinue, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(Calls(view), Strings{"continue"});
    EXPECT_EQ(Calls(frame), Strings{"frame:update"});

    // Asking who would handle a command names the target that would.
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    EXPECT_TRUE(frame.OnCmdMsg(kIdRangeFirst, CN_COMMAND, nullptr, &info));
    // The query takes the same route as a real command, so the record holds the view and not the
    // frame that was asked.
    EXPECT_EQ(info.pTarget, &view);
    CBaseTarget other;
    CRoutingTarget frame2(&other);
    EXPECT_TRUE(frame2.OnCmdMsg(kIdBaseOnly, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(Calls(other), Strings{"base:only"});
    // Neither the base target nor the frame has a range entry, so the request fails after both
    // were searched.
    EXPECT_FALSE(frame2.OnCmdMsg(kIdRangeFirst, CN_COMMAND, nullptr, nullptr));
}

// ---- Window targets

class CCursorWnd : public CWnd {
public:
    using CWnd::CWnd;
    // This class does not derive from CBaseTarget, so it has its own log, which the test clears by
    // hand.
    std::vector<std::string> calls;
    // Records whether the window passed itself, then the hit test and the message.
    // \"cursor:1:1:0\" means itself, hit test 1, message 0.
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override {
        calls.push_back("cursor:" + std::to_string(pWnd == this) + ":" + std::to_string(nHitTest) + ":" +
                        std::to_string(message));
        return true;
    }

protected:
    void OnCommandHandler(unsigned nID) { calls.push_back("command:" + std::to_string(nID)); }
    void OnUpdate(CCmdUI*) { calls.push_back("update"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCursorWnd, CWnd)
ON_COMMAND_RANGE(0xE100, 0xE1FF, &CCursorWnd::OnCommandHandler)
ON_COMMAND_RANGE(0x51FF, 0x51FF, &CCursorWnd::OnCommandHandler)
ON_UPDATE_COMMAND_UI(0xE101, &CCursorWnd::OnUpdate)
END_MESSAGE_MAP()

TEST(CCmdTargetTest, WindowCommandsBringTheCursorUpToDate) {
    CCursorWnd wnd;
    EXPECT_TRUE(wnd.OnCmdMsg(0xE101, CN_COMMAND, nullptr, nullptr));
    // 0xE101 is 57601. The order matters: the cursor is refreshed after the handler has run, so it
    // can reflect what the command changed.
    EXPECT_EQ(wnd.calls, (Strings{"command:57601", "cursor:1:1:0"}));
    wnd.calls.clear();

    // The two commands that leave no state behind, and update handlers, leave the cursor alone.
    EXPECT_TRUE(wnd.OnCmdMsg(0xE102, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(wnd.OnCmdMsg(0x51FF, CN_COMMAND, nullptr, nullptr));
    CCmdUI ui;
    ui.m_nID = 0xE101;
    EXPECT_TRUE(wnd.OnCmdMsg(0xE101, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(wnd.calls, (Strings{"command:57602", "command:20991", "update"}));
}

TEST(CCmdTargetTest, ProcessCommandOnAWindowGoesThroughItsWindowProcedure) {
    // A QWidget cannot be created without a QApplication.
    nvtest::EnsureApplication();
    QWidget widget;
    CCursorWnd wnd(&widget);
    tagMSG msg{};
    msg.hwnd = &widget;
    msg.message = WM_COMMAND;
    msg.wParam = 0xE105;
    EXPECT_TRUE(wnd.ProcessCommand(&msg));
    // A single command tag shows that the message, 0xE105 or 57605, was dispatched once on its way
    // through the window.
    EXPECT_EQ(wnd.calls, (Strings{"command:57605", "cursor:1:1:0"}));
}

TEST(CCmdTargetTest, ExtendedKeys) {
    // Holds the edges of the blocks; kPlain has their neighbours. For example 0x20 is plain and
    // 0x21 extended, 0x77 is extended and 0x78 plain.
    const unsigned kExtended[] = {0x21, 0x24, 0x28, 0x2D, 0x2E, 0x60, 0x69, 0x6A, 0x6D, 0x6F, 0x70, 0x77, 0x7C, 0x90};
    for (unsigned key : kExtended)
        EXPECT_TRUE(CCmdTarget::IsExtendedKey(key)) << key;
    // The number pad's decimal point, F9 and F12, letters and the keys next to the block are not extended.
    const unsigned kPlain[] = {0x20, 0x29, 0x2C, 0x2F, 0x41, 0x5F, 0x6E, 0x78, 0x7B, 0x7D, 0x8F, 0x91};
    for (unsigned key : kPlain)
        EXPECT_FALSE(CCmdTarget::IsExtendedKey(key)) << key;
}

TEST(CCmdTargetTest, MouseLockAllowsOnlyTheHolderAndItsDescendants) {
    CWnd top, child, grandchild, stranger;
    // Builds the chain top, child, grandchild; stranger stays outside it.
    top.MacSetChild(1, &child);
    child.MacSetChild(2, &grandchild);

    // With no lock held every window is allowed. This needs the static pointer to be null when the
    // test starts.
    EXPECT_TRUE(CMacMouseLocker::IsAllowed(&stranger));
    CCmdTarget::m_pMac_MouseLocker = &child;
    EXPECT_TRUE(CMacMouseLocker::IsAllowed(&child));
    EXPECT_TRUE(CMacMouseLocker::IsAllowed(&grandchild));
    EXPECT_FALSE(CMacMouseLocker::IsAllowed(&top));
    EXPECT_FALSE(CMacMouseLocker::IsAllowed(&stranger));
    EXPECT_FALSE(CMacMouseLocker::IsAllowed(nullptr));
    // The pointer is static and child is a local, so leaving it set would give later tests a
    // dangling pointer.
    CCmdTarget::m_pMac_MouseLocker = nullptr;
}

TEST(CCmdTargetTest, CmdUIDoUpdateSetsTheActionState) {
    nvtest::EnsureApplication();
    CDerivedTarget target;
    QAction action;

    // No update handler, but a command handler: enabled when asked to disable commands without handler.
    CCmdUI ui;
    ui.m_pAction = &action;
    ui.m_nID = kIdBaseOnly;
    // Starts from the opposite state, so the enabled action below can only be the work of
    // DoUpdate.
    action.setEnabled(false);
    // False means that no update handler answered, even though the action's state was set.
    EXPECT_FALSE(ui.DoUpdate(&target, true));
    EXPECT_TRUE(action.isEnabled());

    // Neither handler: disabled.
    ui.m_nID = kIdNotServed;
    EXPECT_FALSE(ui.DoUpdate(&target, true));
    EXPECT_FALSE(action.isEnabled());
    // Without the request the state stays as it is.
    action.setEnabled(true);
    EXPECT_FALSE(ui.DoUpdate(&target, false));
    EXPECT_TRUE(action.isEnabled());

    // An update handler that enables decides alone.
    ui.m_nID = kIdBoth;
    action.setEnabled(false);
    EXPECT_TRUE(ui.DoUpdate(&target, true));
    EXPECT_TRUE(action.isEnabled());
    EXPECT_EQ(Calls(target), Strings{"base:update"});

    // Ids 0 and xxxxFFFF are no commands.
    ui.m_nID = 0;
    EXPECT_TRUE(ui.DoUpdate(&target, true));
    ui.m_nID = 0x1FFFF;
    EXPECT_TRUE(ui.DoUpdate(&target, true));
    // True for these ids came without asking the target: no handler left a tag.
    EXPECT_TRUE(Calls(target).empty());

    // Qt ignores a check on an action that is not checkable, so SetCheck has to make it checkable
    // first.
    ui.SetCheck(1);
    EXPECT_TRUE(action.isCheckable());
    EXPECT_TRUE(action.isChecked());
    ui.SetRadio(false);
    EXPECT_FALSE(action.isChecked());
    // The two bytes are one character in UTF-8, so the text must be decoded as UTF-8 and not byte
    // by byte.
    ui.SetText("Zoom \xC3\xA4");
    EXPECT_EQ(action.text(), QString::fromUtf8("Zoom \xC3\xA4"));
}

} // namespace
} // namespace c_cmd_target_test
} // namespace nv
