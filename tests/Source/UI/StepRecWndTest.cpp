// The step-recording window's keys and buttons: which key gives which step command, the twenty buttons of the
// keypad picture (there even without the picture), and clicks that act only when released over the button they
// pressed.
#include "Source/UI/StepRecWnd.h"

#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace step_rec_wnd_test {

using namespace nv;

TEST(StepRecWndTest, KeysGiveTheirStepCommands) {
    struct Case {
        unsigned key;
        bool ctrl;
        unsigned command;
    };
    for (const Case& c :
         {Case{0x6F, false, 310}, Case{0x6A, false, 311}, Case{0x6D, false, 312}, Case{0x67, false, 313},
          Case{0x69, false, 315}, Case{0x39, false, 315}, Case{0x60, false, 316}, Case{0x62, false, 318},
          Case{0x66, false, 322}, Case{0x2E, false, 323}, Case{0x6E, false, 323}, Case{0x25, false, 324},
          Case{0x25, true, 326}, Case{0x27, false, 325}, Case{0x27, true, 327}, Case{0x0D, false, 325},
          Case{0x6B, false, 327}, Case{0x41, false, 0}, Case{0x38, false, 0}})
        EXPECT_EQ(CStepRecWnd::KeyToCmd(c.key, c.ctrl), c.command) << std::hex << c.key << " ctrl " << c.ctrl;
}

// Hears the strip's clicks as the window would.
class CNotifyRecorder : public CWnd {
public:
    bool OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        m_codes.push_back(reinterpret_cast<const tagNMHDR*>(lParam)->code);
        return true;
    }
    std::vector<unsigned> m_codes;
};

TEST(StepRecWndTest, TheStripHasTheKeypadsButtonsAndClicksActOnReleaseOverThePressedButton) {
    nvtest::EnsureApplication();
    CStepRecWnd window(nullptr);
    CBtnBmpStatic& strip = window.GetStrip();
    ASSERT_EQ(strip.GetButtons().size(), 20u) << "no picture is drawn, the buttons stay";
    EXPECT_EQ(strip.Key2Button(0x25, 0), 14);
    EXPECT_EQ(strip.Key2Button(0x25, 1), 17) << "Ctrl+Left is a button of its own";
    EXPECT_EQ(strip.Point2Button(CPoint(160, 20)), 0);
    EXPECT_EQ(strip.Point2Button(CPoint(5, 5)), -1);
    EXPECT_EQ(strip.GetSelectedDuration(), CBtnBmpStatic::kDefaultDuration);

    CNotifyRecorder parent;
    strip.m_pNotifyTarget = &parent;
    // Pressed on the triplet quarter, released on the dotted half: nothing.
    strip.OnLButtonDown(0, CPoint(160, 20));
    EXPECT_EQ(strip.GetPressed(), 0);
    EXPECT_EQ(strip.GetSelectedDuration(), 0);
    strip.OnMouseMove(0, CPoint(110, 60));
    EXPECT_FALSE(strip.IsPressedLook());
    strip.OnLButtonUp(0, CPoint(110, 60));
    EXPECT_TRUE(parent.m_codes.empty());
    EXPECT_EQ(strip.GetPressed(), -1);
    // Pressed and released on next measure: its command.
    strip.OnLButtonDown(0, CPoint(270, 60));
    strip.OnLButtonUp(0, CPoint(270, 60));
    EXPECT_EQ(parent.m_codes, (std::vector<unsigned>{327}));
    EXPECT_EQ(strip.GetSelectedDuration(), 0) << "only the step lengths are selected";

    // A key shows its button pressed until it goes up.
    strip.StepRecKey(0x62, 0, 1);
    EXPECT_EQ(strip.GetKeyPressed(), 10);
    EXPECT_EQ(strip.GetSelectedDuration(), 10);
    strip.StepRecKey(0x62, 0, 0);
    EXPECT_EQ(strip.GetKeyPressed(), -1);
}

} // namespace step_rec_wnd_test
