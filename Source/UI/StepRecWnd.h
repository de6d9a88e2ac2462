// The step-recording window: a picture of the computer's numeric keypad whose keys are buttons, over the main
// window while a step-recording run lasts. Its keys and clicks become the recording state's step commands: step
// lengths, step back, and moves by beats and measures.
#pragma once

#include "Source/MIDI/Playback/MidiRecState.h"
#include "Source/UI/Dialogs/CheckedMessageBox.h"

namespace nv {

struct tagMSG;

class CStepRecWnd : public CCheckedWindow {
    Q_OBJECT
public:
    static constexpr unsigned kTextTitle = 146;
    static constexpr unsigned kTextCheck = 145;
    static constexpr unsigned kBitmapKeypad = 259;
    static constexpr unsigned kFirstCommand = 310;
    static constexpr unsigned kLastCommand = 327;

    explicit CStepRecWnd(CWnd* parent);

    // The step command of a key (a Win32 virtual-key code); 0 for any other key. Ctrl is read from the keyboard.
    static unsigned KeyToCmd(unsigned key, unsigned flags);
    // The same with Ctrl given.
    static unsigned KeyToCmd(unsigned key, bool ctrl);
    // Step keys and step commands for the window of the current recording state; false for everything else.
    static bool PreTranslateStepRecMessage(tagMSG* msg);
    // The window the current play state's recording state shows, or null.
    static CStepRecWnd* CurrentWindow();
    // The recording state makes and closes its window through the user interface from now on.
    static void InstallFactory();

    void StepRecCmd(unsigned command);
    void StepRecKey(unsigned key, int ctrl, int down);
    bool PreTranslateMessage(tagMSG* msg) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CBtnBmpStatic& GetStrip() { return m_wndBitmap; }
};

} // namespace nv
