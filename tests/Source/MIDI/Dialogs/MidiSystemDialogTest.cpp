// The measure properties dialog opened on a bar of a MIDI model: what it shows, the tempo field and bar worked as
// a user would, and what it hands back after OK - never a tempo the model cannot hold, never a signature made up
// from a list left without a choice.
#include "Source/MIDI/Dialogs/MidiSystemDialog.h"

#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"
#include "tests/support/BeepCounter.h"

#include <QComboBox>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace midi_system_dialog_test {

using namespace nv;
using namespace nvtest;

// Runs CMidiSystemDialog on one bar of a small in-memory model and compares both what the widgets
// show and what the members hold afterwards. RunDialog hands the shown widget to a callback, and
// the checks after it read the dialog object once it has closed with OK. Widgets are reached by
// their object names, so renaming one in the form means renaming it here. The dialog itself
// gathers choices in its members; the model changes through ApplyTo, which the last test calls
// separately. Each model is declared before its dialog, so it outlives the dialog that was given
// one of its bars.
QLineEdit* TempoField(QWidget* shown) {
    return Child<QLineEdit>(shown, "lineEdit");
}

QScrollBar* TempoBar(QWidget* shown) {
    return Child<QScrollBar>(shown, "scrollBar");
}

// Values are set on bar 1 of three, counted from 0, so a dialog reading the first bar instead
// would show other values.
TEST(MidiSystemDialogTest, ShowsTheBarsTempoSignatureAndKey) {
    CDialogModel doc(1, 3);
    doc.Tempo(1, 96);
    doc.Signature(1, 6, 8);
    // The sign of the key carries its direction: -3 reads "3 flats". The last argument, 1, is the
    // mode and checks the minor button.
    doc.Key(1, -3, 1);
    CMidiSystemDialog dialog(doc.System(1), nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(shown->windowTitle().toStdString(), "Measure Properties");
                            EXPECT_EQ(TextOf(TempoField(shown)), "96");
                            EXPECT_EQ(TempoBar(shown)->value(), 96);
                            // A tempo of 96 lies within the bar's usual range of 20 to 300. The
                            // next test shows the range growing for a tempo outside it.
                            EXPECT_EQ(TempoBar(shown)->minimum(), 20);
                            EXPECT_EQ(TempoBar(shown)->maximum(), 300);
                            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxTimeSignNum")->currentText().toStdString(), "6");
                            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxTimeSignDen")->currentText().toStdString(), "8");
                            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxKeySign")->currentText().toStdString(),
                                      "3 flats");
                            EXPECT_TRUE(Child<QRadioButton>(shown, "radioButtonMinor")->isChecked());
                        }),
              IDOK);
    // Nothing was edited, so OK has to hand back the values the bar came with, the key as a signed
    // number and not as a list position.
    EXPECT_EQ(dialog.m_nTempo, 96);
    EXPECT_EQ(dialog.GetTimeSignatureNum(), 6);
    EXPECT_EQ(dialog.GetTimeSignatureDen(), 8);
    EXPECT_EQ(dialog.GetKeySignature(), -3);
    EXPECT_EQ(dialog.m_nMode, 1);
}

TEST(MidiSystemDialogTest, TheTempoFieldRefusesZerosAndWidensTheBar) {
    BeepCounter beeps;
    CDialogModel doc(1, 2);
    doc.Tempo(0, 120);
    CMidiSystemDialog dialog(doc.System(0), nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            QLineEdit* field = TempoField(shown);
                            QScrollBar* bar = TempoBar(shown);
                            // Text made of zeros alone is refused whether typed or pasted. The two
                            // attempts give one beep each, and the field still reads 120.
                            Type(field, "0");
                            Paste(field, "00");
                            EXPECT_EQ(beeps.Count(), 2);
                            EXPECT_EQ(TextOf(field), "120");
                            // A leading zero is accepted as long as a number above zero follows.
                            // The text is tidied when the focus leaves the field, so "05" turns
                            // into "5" without a further beep.
                            Paste(field, "05");
                            FocusOut(field);
                            EXPECT_EQ(beeps.Count(), 2);
                            EXPECT_EQ(TextOf(field), "5");
                            // The bar reached down to the typed tempo and stays so.
                            EXPECT_EQ(bar->minimum(), 5);
                            // A single step is 1, from 5 to 6. This works below 20 because the
                            // bar's minimum moved down to 5 first.
                            Act(bar, QAbstractSlider::SliderSingleStepAdd);
                            EXPECT_EQ(TextOf(field), "6");
                            Enter(field, "400");
                            EXPECT_EQ(bar->maximum(), 400);
                            // A page is 10, so 400 becomes 390. The maximum stays at 400, which is
                            // why going to the end of the bar then brings 400 back.
                            Act(bar, QAbstractSlider::SliderPageStepSub);
                            EXPECT_EQ(TextOf(field), "390");
                            Act(bar, QAbstractSlider::SliderToMaximum);
                            EXPECT_EQ(TextOf(field), "400");
                            // Counting starts afresh, so the single beep expected next belongs to
                            // the empty entry alone.
                            beeps.Reset();
                            // An empty field has no number to take over: it beeps and the last
                            // accepted tempo, 400, returns.
                            Enter(field, "");
                            EXPECT_EQ(beeps.Count(), 1);
                            EXPECT_EQ(TextOf(field), "400");
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nTempo, 400);
}

// Neither 40 nor 3 has an entry in its list, so both lists open at index -1. OK must then leave
// the numbers read from the bar alone, because an index of -1 converted to a number would invent a
// signature.
TEST(MidiSystemDialogTest, AListWithoutAChoiceKeepsTheBarsSignature) {
    CDialogModel doc(1, 1);
    doc.Signature(0, 40, 3);
    CMidiSystemDialog dialog(doc.System(0), nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxTimeSignNum")->currentIndex(), -1);
                            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxTimeSignDen")->currentIndex(), -1);
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetTimeSignatureNum(), 40);
    EXPECT_EQ(dialog.GetTimeSignatureDen(), 3);
}

// OK itself has to check the tempo, apart from what the field refuses during typing. A refused
// tempo keeps the dialog open and shows one message.
TEST(MidiSystemDialogTest, OkRefusesATempoTheModelCannotHold) {
    struct Case {
        const char* name;
        std::string typed;
    } cases[] = {{"an empty field", ""},
                 {"no time at all", "0"},
                 {"beyond the model's range", "60000001"},
                 {"no whole number", "12a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiSystemDialog dialog(nullptr);
        std::vector<ModalAnswerer::Box> prompts;
        // The text goes in through setText, without key presses or a paste, so entries such as "0"
        // do reach the check made on OK.
        EXPECT_TRUE(OkStaysOpen(
            dialog, [&](QWidget* shown) { TempoField(shown)->setText(QString::fromStdString(c.typed)); }, prompts));
        // This is an assertion that ends the test, because the next line reads the first prompt
        // and must not do so on an empty list.
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_TRUE(prompts[0].expected);
    }
}

TEST(MidiSystemDialogTest, OkThenAppliesTheBarsChoicesAsOneStep) {
    CDialogModel doc(1, 4);
    doc.Tempo(2, 90);
    CMidiSystemDialog dialog(doc.System(2), nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            Enter(TempoField(shown), "132");
                            // The lists are worked by position, and the checks below expect
                            // values: numerator index 2 stands for 3, denominator index 3 for 8,
                            // and key index 10 for key 3.
                            Child<QComboBox>(shown, "comboBoxTimeSignNum")->setCurrentIndex(2);
                            Child<QComboBox>(shown, "comboBoxTimeSignDen")->setCurrentIndex(3);
                            Child<QComboBox>(shown, "comboBoxKeySign")->setCurrentIndex(10);
                            Child<QRadioButton>(shown, "radioButtonMinor")->click();
                        }),
              IDOK);
    // The test opens no operation of its own. ApplyTo records the step itself, through the
    // operator it is given.
    dialog.ApplyTo(&doc.m_Operator, doc.System(2), nullptr);
    EXPECT_EQ(doc.System(2)->GetNumerator(), 3);
    EXPECT_EQ(doc.System(2)->GetDenominator(), 8);
    ASSERT_NE(doc.System(2)->GetKeySignature(), nullptr);
    EXPECT_EQ(doc.System(2)->GetKeySignature()->GetKey(), 3);
    EXPECT_EQ(doc.System(2)->GetKeySignature()->GetTonality(), 1);
    // The tempo is looked up by the bar's start time, so the new tempo has to be in force from the
    // first tick of the bar.
    EXPECT_EQ(doc.m_Midi.GetLastTempoForTime(doc.System(2)->GetStartTime())->GetBPM(), 132);
    // Signature, key and tempo have all changed, yet the stack holds one step, so a single undo
    // takes them back together.
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiSystemDialog::kUndoChange);
    doc.m_Undo.Undo();
    // The test set no signature on this bar, so 4 is the model's own numerator coming back, while
    // 90 is the tempo given at the start.
    EXPECT_EQ(doc.System(2)->GetNumerator(), 4);
    EXPECT_EQ(doc.m_Midi.GetLastTempoForTime(doc.System(2)->GetStartTime())->GetBPM(), 90);
}

} // namespace midi_system_dialog_test
