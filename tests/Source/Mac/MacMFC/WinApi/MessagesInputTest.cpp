// Win32 message records, key states, system colours and the drawing shims.
#include "Source/Mac/MacMFC/WinApi/Messages.h"

#include "Source/Mac/MacMFC/AfxState.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/MacMain.h"
#include "Source/Mac/MacMFC/Threads/WinThread.h"
#include "Source/Mac/MacMFC/WinApi/DrawingShims.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacOthers/System/MacCurrentMessage.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace nv {
namespace messages_input_test {
namespace {

// The command handlers below append to this, so it records both who handled a command and in which
// order. SetUp empties it for each test.
std::vector<std::string> g_log;

class MessagesInputTest : public testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        g_log.clear();
    }
};

TEST_F(MessagesInputTest, KeyStatesAnswerForShiftControlAndCapsLockOnly) {
    // The query stands in for the real Caps Lock key. It stays set after the test unless it is
    // cleared, hence the empty one at the end.
    SetCapslockQuery([] { return true; });
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
    SetCapslockQuery([] { return false; });
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
    // Nothing tells the state: off.
    SetCapslockQuery({});
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);

    // Somebody may be holding a key while the tests run, so the expected values come from the real
    // keyboard. A held key gives -32768, the top bit of a 16-bit value, whereas Caps Lock gives 1.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    EXPECT_EQ(GetKeyState(VK_SHIFT), (held & Qt::ShiftModifier) ? -32768 : 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), (held & Qt::ControlModifier) ? -32768 : 0);
    // With Caps Lock reported as on, a key wrongly treated as Caps Lock would show up as 1. The
    // list includes values outside the byte range.
    SetCapslockQuery([] { return true; });
    for (int key : {65, 13, 223, 300, -1})
        EXPECT_EQ(GetKeyState(key), 0) << key;
    SetCapslockQuery({});
}

TEST_F(MessagesInputTest, VirtualKeysOfCharacters) {
    // Both cases of a letter give the code of the capital, with no mark for Shift. A character
    // without a mapping, such as "!", gives 0, and the wide version gives 0 even for a letter.
    EXPECT_EQ(VkKeyScanA('q'), 81);
    EXPECT_EQ(VkKeyScanA('Q'), 81);
    EXPECT_EQ(VkKeyScanA('7'), '7');
    EXPECT_EQ(VkKeyScanA(','), 44);
    EXPECT_EQ(VkKeyScanA('!'), 0);
    EXPECT_EQ(VkKeyScanW(L'q'), 0);
}

TEST_F(MessagesInputTest, SystemColours) {
    EXPECT_EQ(GetSysColor(13), 0x96C6FBu);
    EXPECT_EQ(GetSysColor(5), 0xFFFFFFu);
    EXPECT_EQ(GetSysColor(18), 0x00FF7Fu);
    EXPECT_EQ(GetSysColor(22), 0xE1E1E1u);
    // An index without a colour gives 0, including a negative one and the one just after 22.
    EXPECT_EQ(GetSysColor(4), 0u);
    EXPECT_EQ(GetSysColor(23), 0u);
    EXPECT_EQ(GetSysColor(-5), 0u);
}

TEST_F(MessagesInputTest, CaptureIsTheWindowObjectsOwnRecord) {
    CWnd a, b;
    EXPECT_EQ(a.SetCapture(), nullptr);
    EXPECT_EQ(b.SetCapture(), &a);
    EXPECT_EQ(CWnd::GetCapture(), &b);
    // The free function answers null even while b holds the capture; only the CWnd version reads
    // the record. ReleaseCapture still clears that record, so it does not keep pointing at a local
    // window.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ReleaseCapture(), 1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    POINT pt{-1, -1};
    EXPECT_EQ(GetCursorPos(&pt), 1);
}

TEST_F(MessagesInputTest, DeleteDCLetsTheContextOfThePainterGoFirst) {
    QPixmap pixmap(2, 2);
    auto* owned = new QPainter(&pixmap);
    {
        // The context must forget its painter when DeleteDC takes it, or it would be left with a
        // dead pointer at the end of this block. A pixmap also accepts only one active painter at
        // a time, so the next one is made afterwards.
        CDC dc(nullptr, owned, nullptr);
        EXPECT_EQ(DeleteDC(owned), 1);
        EXPECT_EQ(dc.GetPainter(), nullptr);
    }
    auto* loose = new QPainter(&pixmap);
    EXPECT_EQ(DeleteDC(loose), 1);
    EXPECT_EQ(DeleteDC(nullptr), 1);
    RECT to{}, from{1, 2, 3, 4};
    EXPECT_EQ(CopyRect(&to, &from), 1);
    EXPECT_EQ(to.bottom, 4);
    EXPECT_EQ(GetNearestColor(nullptr, 0x123456), 0x123456u);
}

// Handles 500 and nothing else of its own, while the frame handles 501, so the log shows which of
// the two a command reached.
class CRecordingView : public CView {
public:
    void OnCommand500() { g_log.push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecordingView, CView)
ON_COMMAND(500, &CRecordingView::OnCommand500)
END_MESSAGE_MAP()

class CRecordingFrame : public CFrameWnd {
public:
    void OnCommand501() { g_log.push_back("frame"); }
    // Stays alive: the test owns it.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecordingFrame, CFrameWnd)
ON_COMMAND(501, &CRecordingFrame::OnCommand501)
END_MESSAGE_MAP()

TEST_F(MessagesInputTest, DispatchRoutesCommandsThroughTheActiveViewAndTheMainWindow) {
    QWidget frameWidget;
    CRecordingFrame frame;
    frame.Attach(&frameWidget);
    CRecordingView view;
    frame.MacSetChild(1, &view);
    frame.SetActiveView(&view);
    // The main window is shared by the whole module and the frame is a local object, so the old
    // value is put back at the end.
    CWnd* const pSavedMain = AfxGetModuleState()->m_pMainWnd;
    AfxGetModuleState()->m_pMainWnd = &frame;

    // The record names no window, so it goes through the main window: 500 reaches the active view,
    // 501 the frame itself, and 502 finds no handler and gives 0.
    tagMSG msg{nullptr, WM_COMMAND, 500, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessage(&msg), 1);
    msg.wParam = 501;
    EXPECT_EQ(DispatchMessage(&msg), 1);
    msg.wParam = 502;
    EXPECT_EQ(DispatchMessage(&msg), 0);
    // Only commands travel past the record's own window.
    msg.message = 0x400;
    // The view would handle 500 if this were a command, so the result 0 and the unchanged log show
    // that the message kind is checked.
    msg.wParam = 500;
    EXPECT_EQ(DispatchMessage(&msg), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"view", "frame"}));
    EXPECT_EQ(DispatchMessage(nullptr), 0);

    // A record that names a window goes to that window first.
    QWidget viewWidget;
    view.Attach(&viewWidget);
    g_log.clear();
    tagMSG direct{&viewWidget, WM_COMMAND, 500, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessage(&direct), 1);
    // A single entry shows that the command is not handled a second time through the main window.
    EXPECT_EQ(g_log, std::vector<std::string>{"view"});

    // The thread's message processing makes the record current while it runs.
    g_log.clear();
    EXPECT_EQ(CMacCurrentMessage::Get(), nullptr);
    CWinThread thread;
    EXPECT_EQ(thread.MacProcessMessage(direct), 1);
    EXPECT_EQ(CMacCurrentMessage::Get(), nullptr);

    AfxGetModuleState()->m_pMainWnd = pSavedMain;
    // The view is declared after the frame and so is destroyed first; it is taken out of the
    // frame's children while both still exist.
    frame.MacRemoveChild(&view);
}

// Counts how often it is asked and takes only message 0x500, which shows how far a walk got.
class CTakingWnd : public CWnd {
public:
    bool PreTranslateMessage(tagMSG* pMsg) override {
        ++asked;
        return pMsg->message == 0x500;
    }
    int asked = 0;
};

TEST_F(MessagesInputTest, PreTranslationWalksUpFromTheMessagesWindow) {
    QWidget top;
    auto* edit = new QLineEdit(&top);
    CWnd::SetControlID(edit, 1, 0);
    CTakingWnd parent;
    parent.Attach(&top);
    CTakingWnd child;
    child.Attach(edit);

    tagMSG taken{edit, 0x500, 0, 0, 0, {0, 0}};
    tagMSG passed{edit, 0x501, 0, 0, 0, {0, 0}};
    // The child takes the message, so the parent is not asked. The next message is refused by the
    // child and moves up, which brings the parent's count to 1.
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &taken));
    EXPECT_EQ(child.asked, 1);
    EXPECT_EQ(parent.asked, 0);
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(nullptr, &passed));
    EXPECT_EQ(parent.asked, 1);
    // The walk ends after the stop widget.
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(edit, &passed));
    EXPECT_EQ(parent.asked, 1);

    // A message the chain takes is not dispatched.
    CWinThread thread;
    EXPECT_EQ(thread.MacProcessMessage(taken), 0);
    EXPECT_TRUE(thread.PreTranslateMessage(&taken));
    EXPECT_FALSE(thread.PreTranslateMessage(&passed));
}

// There is no message queue behind these calls: a loop on PeekMessage ends at once, and a posted
// message is reported as not sent.
TEST_F(MessagesInputTest, NothingWaitsAndNothingIsTranslated) {
    tagMSG msg{};
    EXPECT_EQ(PeekMessage(&msg, nullptr, 0, 0, 1), 0);
    EXPECT_EQ(TranslateMessage(&msg), 0);
    EXPECT_EQ(IsDialogMessageA(nullptr, &msg), 0);
    EXPECT_EQ(TranslateAcceleratorA(nullptr, nullptr, &msg), 0);
    EXPECT_EQ(PostMessageW(nullptr, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(PostThreadMessageA(0, WM_COMMAND, 1, 0), 0);
}

} // namespace
} // namespace messages_input_test
} // namespace nv
