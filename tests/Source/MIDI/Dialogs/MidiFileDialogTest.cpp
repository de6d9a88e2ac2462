// The file settings dialog opened on a part: what it shows of the model's start, the tempo field, the values it
// hands back after OK, and the time bases and tempos it refuses to hand on.
#include "Source/MIDI/Dialogs/MidiFileDialog.h"

#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"
#include "tests/support/BeepCounter.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace midi_file_dialog_test {

using namespace nv;
using namespace nvtest;

// Gives the text the box displays, not its row, so the checks hold whatever order the entries are
// in.
std::string ComboText(QWidget* shown, const char* name) {
    return Child<QComboBox>(shown, name)->currentText().toStdString();
}

// A part in 6/8, D major, at 96 beats per minute.
struct CSixEightModel : CDialogModel {
    // Two tracks beside the tempo track, and two bars. The signature and the key below both go on
    // bar 0, the part's start.
    CSixEightModel() : CDialogModel(2, 2) {
        Signature(0, 6, 8);
        // The 2 comes back from the dialog as two sharps and the 0 as the tonality for major;
        // minor is 1.
        Key(0, 2, 0);
        m_Midi.GetDefaultTempoEvent()->SetBPM(96);
    }
};

TEST(MidiFileDialogTest, ShowsThePartsStart) {
    struct Case {
        // With two different time bases, a dialog that showed a fixed default instead of the
        // model's division would fail one of the cases.
        long division;
        const char* shown;
    } cases[] = {{120, "120"}, {960, "960"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.division);
        CSixEightModel doc;
        doc.m_Midi.SetDivision(c.division);
        CMidiFileDialog dialog(doc.m_pPart, nullptr);
        // The lambda runs while the dialog is up, the only time its widgets can be looked at. The
        // dialog's members are read after RunDialog has returned, when OK has handed the values
        // over.
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                EXPECT_EQ(shown->windowTitle().toStdString(), "File Settings");
                                EXPECT_EQ(TextOf(Child<QLineEdit>(shown, "lineEdit")), "96");
                                EXPECT_EQ(Child<QScrollBar>(shown, "scrollBar")->value(), 96);
                                EXPECT_EQ(ComboText(shown, "comboBoxTimeBase"), c.shown);
                                EXPECT_EQ(ComboText(shown, "comboBoxTimeSignNum"), "6");
                                EXPECT_EQ(ComboText(shown, "comboBoxTimeSignDen"), "8");
                                EXPECT_EQ(ComboText(shown, "comboBoxKeySign"), "2 sharps");
                                EXPECT_TRUE(Child<QRadioButton>(shown, "radioButtonMajor")->isChecked());
                                EXPECT_EQ(Child<QComboBox>(shown, "comboBoxIdSystem")->count(), 7);
                            }),
                  IDOK);
        // Nothing was touched before OK, so the members must give back what the model held, with
        // no change from passing through the widgets.
        EXPECT_EQ(dialog.m_nTempo, 96);
        EXPECT_EQ(dialog.GetDivision(), c.division);
        EXPECT_EQ(dialog.GetTimeSignatureNum(), 6);
        EXPECT_EQ(dialog.GetTimeSignatureDen(), 8);
        EXPECT_EQ(dialog.GetKeySignature(), 2);
        EXPECT_EQ(dialog.m_nTonality, 0);
    }
}

TEST(MidiFileDialogTest, HandsBackWhatTheUserChose) {
    BeepCounter beeps;
    CSixEightModel doc;
    CMidiFileDialog dialog(doc.m_pPart, nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            QLineEdit* field = Child<QLineEdit>(shown, "lineEdit");
                            QScrollBar* bar = Child<QScrollBar>(shown, "scrollBar");
                            // A tempo of 0 is turned away while it is typed: one beep, and the
                            // field goes back to 96.
                            Type(field, "0");
                            EXPECT_EQ(beeps.Count(), 1);
                            EXPECT_EQ(TextOf(field), "96");
                            Enter(field, "25");
                            // One page step down takes 25 to 20.
                            Act(bar, QAbstractSlider::SliderPageStepSub);
                            EXPECT_EQ(TextOf(field), "20");
                            // Leading zeros are let in while the field is being edited and go away
                            // once it loses the focus: "007" becomes "7".
                            Paste(field, "007");
                            FocusOut(field);
                            EXPECT_EQ(TextOf(field), "7");
                            Enter(field, "400");
                            // Both 7 and 400 have been in the field by now, and the bar's bounds
                            // take in both. With a narrower range, moving the bar to its maximum
                            // below would give a tempo other than the 400 typed.
                            EXPECT_EQ(bar->minimum(), 7);
                            EXPECT_EQ(bar->maximum(), 400);
                            Act(bar, QAbstractSlider::SliderToMaximum);
                            EXPECT_EQ(TextOf(field), "400");
                            // The boxes are set by row, but the dialog hands back values: row 0 of
                            // the keys is -7, row 2 of the numerators is 3 and row 1 of the
                            // denominators is 2.
                            Child<QComboBox>(shown, "comboBoxKeySign")->setCurrentIndex(0);
                            Child<QRadioButton>(shown, "radioButtonMinor")->click();
                            Child<QComboBox>(shown, "comboBoxTimeSignNum")->setCurrentIndex(2);
                            Child<QComboBox>(shown, "comboBoxTimeSignDen")->setCurrentIndex(1);
                            Child<QComboBox>(shown, "comboBoxTimeBase")->setCurrentText("480");
                            Child<QComboBox>(shown, "comboBoxIdSystem")->setCurrentIndex(2);
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetKeySignature(), -7);
    EXPECT_EQ(dialog.m_nTonality, 1);
    EXPECT_EQ(dialog.m_nTempo, 400);
    EXPECT_EQ(dialog.GetTimeSignatureNum(), 3);
    EXPECT_EQ(dialog.GetTimeSignatureDen(), 2);
    EXPECT_EQ(dialog.GetDivision(), 480);
    // Here the row itself is the value handed back.
    EXPECT_EQ(dialog.m_nInstrumentSet, 2);
}

TEST(MidiFileDialogTest, OkRefusesAWrongTimeBaseOrTempo) {
    // Each case has one wrong value beside a good one, 96 or "120", so the refusal can only come
    // from the wrong one. "12a" begins with valid digits and must not pass as 12; the eleven nines
    // do not fit a 32-bit number.
    struct Case {
        const char* timeBase;
        const char* tempo;
    } cases[] = {{"0", "96"},  {"-120", "96"}, {"32768", "96"},        {"ticks", "96"},
                 {"120", "0"}, {"120", ""},    {"120", "99999999999"}, {"120", "12a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timeBase) + " / " + c.tempo);
        CSixEightModel doc;
        CMidiFileDialog dialog(doc.m_pPart, nullptr);
        std::vector<ModalAnswerer::Box> prompts;
        EXPECT_TRUE(OkStaysOpen(
            dialog,
            [&](QWidget* shown) {
                // The box has to be editable for this: Qt ignores setCurrentText on a fixed list
                // when no entry matches, and "ticks" would never arrive.
                Child<QComboBox>(shown, "comboBoxTimeBase")->setCurrentText(c.timeBase);
                // Uses setText rather than Type, because the field turns a typed "0" away by
                // itself and OK's own check would not be reached.
                Child<QLineEdit>(shown, "lineEdit")->setText(c.tempo);
            },
            prompts));
        // One message per refusal.
        EXPECT_EQ(prompts.size(), 1u);
    }
}

TEST(MidiFileDialogTest, APartWithoutBarsHandsOnNoSignature) {
    // No bars means there is no first bar to read a signature or a key from.
    CDialogModel doc(1, 0);
    CMidiFileDialog dialog(doc.m_pPart, nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            // Qt's index for no row chosen, so the box stays blank instead of
                            // showing a signature the part does not have.
                            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxKeySign")->currentIndex(), -1);
                            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxTimeSignNum")->currentIndex(), -1);
                            EXPECT_FALSE(Child<QRadioButton>(shown, "radioButtonMajor")->isChecked());
                            EXPECT_FALSE(Child<QRadioButton>(shown, "radioButtonMinor")->isChecked());
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetTimeSignatureNum(), -1);
    EXPECT_EQ(dialog.GetTimeSignatureDen(), -1);
    // Major is 0 and minor 1, which leaves -1 for neither.
    EXPECT_EQ(dialog.m_nTonality, -1);
}

} // namespace midi_file_dialog_test
