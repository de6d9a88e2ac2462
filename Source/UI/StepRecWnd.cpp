/*
 * Turns numeric-keypad keys and clicks on a keypad picture into step commands 310 to 327 and hands
 * them to the current recording state. Keys enter through the message filter, which looks up the
 * command, updates the picture's buttons and sends the command on; commands from the picture enter
 * as notifications or as WM_COMMAND messages. These routes meet in one method that forwards a
 * command only while the recording state still shows this very window. The recording state gets
 * and gives up its window through a factory, which has to be installed first. Nothing here caches
 * the recording state: it is looked up from the playback instance on each use.
 */
#include "Source/UI/StepRecWnd.h"

#include "Source/MIDI/Playback/MidiPlayback.h"
#include "Source/MIDI/Playback/MidiState.h"
#include "Source/Mac/MacMFC/WinApi/Input.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"

namespace nv {

namespace {

constexpr unsigned kVkControl = 0x11;
// The three message values are consecutive, so the filter can test them as one range from key-down
// to char.
constexpr unsigned kMsgKeyDown = 0x100;
constexpr unsigned kMsgKeyUp = 0x101;
constexpr unsigned kMsgChar = 0x102;

// One button: its rectangle in the picture, the command it sends, and the virtual-key code with
// the Ctrl state that stands for it. The Ctrl field tells apart buttons that share a key: 0x25
// with 0 sends 324, with 1 it sends 326. Keep the table in step with KeyToCmd, which holds the
// same pairs for the keyboard.
struct StepButton {
    int left, top, right, bottom;
    unsigned command, key;
    int ctrl;
};

// The keypad picture's keys, in the order the strip numbers them (the first thirteen are the step lengths).
constexpr StepButton kButtons[] = {
    {150, 14, 199, 49, 310, 0x6F, 0},   {200, 14, 249, 49, 311, 0x6A, 0},   {250, 14, 298, 49, 312, 0x6D, 0},
    {101, 50, 149, 99, 313, 0x67, 0},   {150, 50, 199, 99, 314, 0x68, 0},   {200, 50, 249, 99, 315, 0x69, 0},
    {101, 101, 149, 149, 320, 0x64, 0}, {150, 101, 199, 149, 321, 0x65, 0}, {200, 101, 249, 149, 322, 0x66, 0},
    {101, 150, 149, 199, 317, 0x61, 0}, {150, 150, 199, 199, 318, 0x62, 0}, {200, 150, 249, 199, 319, 0x63, 0},
    {101, 200, 199, 234, 316, 0x60, 0}, {200, 200, 249, 234, 323, 0x6E, 0}, {8, 53, 37, 80, 324, 0x25, 0},
    {58, 53, 87, 80, 325, 0x27, 0},     {250, 126, 298, 234, 325, 0x0D, 0}, {8, 152, 37, 179, 326, 0x25, 1},
    {58, 152, 87, 179, 327, 0x27, 1},   {250, 50, 298, 124, 327, 0x6B, 0},
};

// GetKeyState reports "held down" in the high bit; the mask drops the low bit, which only tells
// the toggle state.
bool CtrlDown() {
    return (GetKeyState(static_cast<int>(kVkControl)) & 0x8000) != 0;
}

// Walks from the playback instance through its play state to the recording state. A null at any
// step gives null, so callers must test the result.
CMidiRecState* CurrentRecState() {
    CMidiPlayback* playback = CMidiPlayback::m_pInstance;
    CMidiState* state = playback ? playback->GetState() : nullptr;
    return state ? state->GetRecState() : nullptr;
}

// Lets the recording state make and close its window through an interface. A window handed out
// here comes back to DestroyStepRecWnd, which deletes it.
class CStepRecWndFactory : public IStepRecWindowFactory {
public:
    CStepRecWnd* CreateStepRecWnd() override {
        auto* window = new CStepRecWnd(nullptr);
        window->ShowWindow(SW_SHOW);
        return window;
    }
    // Null is ignored. An object whose window does not exist skips the window calls but is still
    // deleted.
    void DestroyStepRecWnd(CStepRecWnd* window) override {
        if (!window)
            return;
        if (window->GetSafeHwnd()) {
            // Copies the control values into the members, so it has to run before DestroyWindow
            // takes the controls away.
            window->UpdateData(true);
            window->DestroyWindow();
        }
        delete window;
    }
};

} // namespace

// The parent argument is not used. The picture and check box come from DoCheckedWindow; the keypad
// buttons are then added from the table in its own order.
CStepRecWnd::CStepRecWnd(CWnd*) {
    // Without its picture the window is not made; its buttons are there all the same.
    DoCheckedWindow(kTextTitle, kTextCheck, kBitmapKeypad, 0);
    // Makes this window the target of the strip's notifications; OnNotify turns the ones whose
    // code is a step command into that command.
    m_wndBitmap.m_pNotifyTarget = this;
    m_wndBitmap.m_nStripId = kIdBitmap;
    for (const StepButton& b : kButtons)
        m_wndBitmap.AddButton(b.left, b.top, b.right, b.bottom, b.command, b.key, b.ctrl);
}

// The factory is a function-local static, so the pointer kept by the recording state stays valid
// for the rest of the run, and a second call passes the same object again.
void CStepRecWnd::InstallFactory() {
    static CStepRecWndFactory factory;
    CMidiRecState::SetStepRecWindowFactory(&factory);
}

unsigned CStepRecWnd::KeyToCmd(unsigned key, unsigned) {
    // The bool result of CtrlDown selects the overload that takes Ctrl; an unsigned argument here
    // would make the method call itself without end.
    return KeyToCmd(key, CtrlDown());
}

// A pure lookup without keyboard access. Zero can mean "no step key" because the commands start at
// 310.
unsigned CStepRecWnd::KeyToCmd(unsigned key, bool ctrl) {
    switch (key) {
    case 0x6F:
        return 310;
    case 0x6A:
        return 311;
    case 0x6D:
        return 312;
    case 0x67:
        return 313;
    case 0x68:
        return 314;
    case 0x69:
    case 0x39:
        return 315;
    case 0x60:
        return 316;
    case 0x61:
        return 317;
    case 0x62:
        return 318;
    case 0x63:
        return 319;
    case 0x64:
        return 320;
    case 0x65:
        return 321;
    case 0x66:
        return 322;
    // The keypad's decimal key arrives as 0x6E with Num Lock on and as Delete, 0x2E, with it off;
    // both give the same command.
    case 0x2E:
    case 0x6E:
        return 323;
    // Only the two arrow keys depend on Ctrl: Left gives 324 alone and 326 with Ctrl, Right gives
    // 325 and 327.
    case 0x25:
        return ctrl ? 326 : 324;
    case 0x27:
        return ctrl ? 327 : 325;
    // Enter repeats the plain Right arrow's command, and keypad plus below repeats that of
    // Ctrl+Right, whatever the Ctrl state.
    case 0x0D:
        return 325;
    case 0x6B:
        return 327;
    default:
        return 0;
    }
}

CStepRecWnd* CStepRecWnd::CurrentWindow() {
    CMidiRecState* rec = CurrentRecState();
    return rec ? rec->GetStepRecWnd() : nullptr;
}

// Drops the command unless the current recording state shows this window, so a window that no
// longer belongs to the current run cannot drive it. The range is not checked here; the callers in
// this class pass only 310 to 327.
void CStepRecWnd::StepRecCmd(unsigned command) {
    CMidiRecState* rec = CurrentRecState();
    if (rec && rec->GetStepRecWnd() == this)
        rec->OnStepRecordingCmd(command);
}

// The strip hears of both press and release, but only a press sends a command. Key 0x25 with ctrl
// 1 and down 1 goes to the strip and then sends 326; its release goes to the strip alone.
void CStepRecWnd::StepRecKey(unsigned key, int ctrl, int down) {
    m_wndBitmap.StepRecKey(key, ctrl, down);
    if (down) {
        if (const unsigned command = KeyToCmd(key, ctrl != 0))
            StepRecCmd(command);
    }
}

// Does not look at the message's target window, so step keys reach the step window even when
// another window has the focus. True means the message is used up and must not be dispatched
// further.
bool CStepRecWnd::PreTranslateStepRecMessage(tagMSG* msg) {
    CStepRecWnd* window = CurrentWindow();
    if (!msg || !window)
        return false;
    if (msg->message >= kMsgKeyDown && msg->message <= kMsgChar) {
        const unsigned key = static_cast<unsigned>(msg->wParam);
        // Ctrl changes which command a key has, never whether it has one, so this test holds for
        // either state. Releases of step keys pass it too and are used up like the presses.
        if (KeyToCmd(key, 0u) == 0)
            return false;
        window->StepRecKey(key, CtrlDown() ? 1 : 0, msg->message != kMsgKeyUp ? 1 : 0);
        return true;
    }
    if (msg->message == WM_COMMAND) {
        // The low word of a WM_COMMAND's wParam is the command id; the high word holds other data
        // and must be masked off before the range test.
        const unsigned id = static_cast<unsigned>(msg->wParam & 0xFFFF);
        if (id >= kFirstCommand && id <= kLastCommand) {
            window->StepRecCmd(id);
            return true;
        }
    }
    return false;
}

// Step messages go first; the base class sees only what the filter left alone.
bool CStepRecWnd::PreTranslateMessage(tagMSG* msg) {
    return PreTranslateStepRecMessage(msg) || CCheckedWindow::PreTranslateMessage(msg);
}

// A notification code from 310 to 327 is itself the step command; other codes send nothing. The
// base class is called in every case and decides the result, and a null header is tolerated here.
bool CStepRecWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (const auto* header = reinterpret_cast<const tagNMHDR*>(lParam))
        if (header->code >= kFirstCommand && header->code <= kLastCommand)
            StepRecCmd(header->code);
    return CCheckedWindow::OnNotify(wParam, lParam, pResult);
}

} // namespace nv
