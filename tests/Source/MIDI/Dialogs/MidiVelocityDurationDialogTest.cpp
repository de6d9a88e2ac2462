// The velocity and duration dialog worked as a user would (typing, leaving a field, the bars), and the changes it
// stands for: the rounding of velocities and lengths, which notes of a measure change, and a part changed and
// undone as one step.
#include "Source/MIDI/Dialogs/MidiVelocityDurationDialog.h"

#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"
#include "tests/support/BeepCounter.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace midi_velocity_duration_dialog_test {

using namespace nv;
using namespace nvtest;

// Tests the dialog's percent fields and, separately, the static functions that scale notes by
// factors. The dialog tests work the widgets inside RunDialog's callback and read m_nVelocity and
// m_nDuration after OK. The ChangeVD tests open no dialog: they build notes in a model, begin an
// operation on its operator, call the function for a note, a measure or a part, and finish the
// operation. Percents are whole numbers with 100 for unchanged, while the functions take factors
// with 1 for unchanged.
QLineEdit* Velocity(QWidget* shown) {
    return Child<QLineEdit>(shown, "editVelocity");
}

QScrollBar* VelocityBar(QWidget* shown) {
    return Child<QScrollBar>(shown, "scrollVelocity");
}

TEST(MidiVelocityDurationDialogTest, OpensAtOneHundredPercentAndHandsBackWhatWasTyped) {
    CMidiVelocityDurationDialog dialog;
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(shown->windowTitle().toStdString(), "Velocity and Duration");
                            EXPECT_EQ(TextOf(Velocity(shown)), "100");
                            EXPECT_EQ(TextOf(Child<QLineEdit>(shown, "editDuration")), "100");
                            EXPECT_EQ(VelocityBar(shown)->value(), 100);
                            EXPECT_EQ(VelocityBar(shown)->maximum(), 200);
                            EXPECT_FALSE(Child<QWidget>(shown, "radioLeft")->isVisible());
                            EXPECT_FALSE(Child<QWidget>(shown, "static3")->isVisible());
                            // Pasting "050" is allowed because a number above zero remains.
                            // Leaving the field makes it 50, the value handed back below, while
                            // the untouched velocity stays at 100.
                            Paste(Child<QLineEdit>(shown, "editDuration"), "050");
                            FocusOut(Child<QLineEdit>(shown, "editDuration"));
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nVelocity, 100u);
    EXPECT_EQ(dialog.m_nDuration, 50u);
}

TEST(MidiVelocityDurationDialogTest, TypingAndTheBarsKeepThePercentAtOneOrMore) {
    BeepCounter beeps;
    CMidiVelocityDurationDialog dialog;
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            QLineEdit* edit = Velocity(shown);
                            QScrollBar* bar = VelocityBar(shown);
                            // A lone zero is refused with a beep and the field keeps 100, because
                            // the percent may not fall below one.
                            Type(edit, "0");
                            EXPECT_EQ(TextOf(edit), "100");
                            EXPECT_EQ(beeps.Count(), 1);
                            Type(edit, "");
                            FocusOut(edit); // leaving it empty beeps and keeps the percent
                            EXPECT_EQ(beeps.Count(), 2);
                            // A page down from 5 would pass below the lowest percent, so it stops
                            // at 1.
                            Enter(edit, "5");
                            Act(bar, QAbstractSlider::SliderPageStepSub);
                            EXPECT_EQ(TextOf(edit), "1");
                            // In the same way, a page up from 195 stops at 200, the end of the bar
                            // as long as no larger percent has been typed.
                            Enter(edit, "195");
                            Act(bar, QAbstractSlider::SliderPageStepAdd);
                            EXPECT_EQ(TextOf(edit), "200");
                            // Moving the bar to 0 directly is a separate way to ask for zero, and
                            // it also ends at 1.
                            bar->setSliderPosition(0);
                            EXPECT_EQ(TextOf(edit), "1");
                            // A typed percent may exceed the bar's 200. The maximum has to grow
                            // along with it, since a Qt scroll bar clamps its value to its range
                            // and would otherwise stand at 200.
                            Enter(edit, "300");
                            EXPECT_EQ(bar->maximum(), 300);
                            EXPECT_EQ(bar->value(), 300);
                        }),
              IDOK);
    EXPECT_EQ(dialog.m_nVelocity, 300u);
}

// One part of one track and two bars.
struct CVDModel : CDialogModel {
    CVDModel() : CDialogModel(1, 2) {}
};

TEST(MidiVelocityDurationDialogTest, NotesRoundToTheNearestValueInRange) {
    struct Case {
        int velocity;
        long duration;
        double velocityFactor;
        double durationFactor;
        int newVelocity;
        long newDuration;
    } cases[] = {
        {100, 120, 1.5, 1, 127, 120}, {100, 120, 0.5, 1, 50, 120}, {1, 120, 0.3, 1, 0, 120},
        {64, 40, 1, 0.01, 64, 1},     {64, 120, 1, 1.5, 64, 180},  {64, 99, 1, 0.5, 64, 50},
    };
    for (const Case& c : cases) {
        // Velocity and length are packed into one number to label a failure: velocity 64 with
        // length 40 shows as 64040.
        SCOPED_TRACE(c.velocity * 1000 + c.duration);
        CVDModel doc;
        CMidiNote* note = doc.Note(0, c.velocity, 0, c.duration);
        // The change is recorded in the operation open at that moment, so the call stands between
        // BeginOperation and FinishOperation.
        doc.m_Operator.BeginOperation(CMidiVelocityDurationDialog::kUndoChange);
        EXPECT_TRUE(
            CMidiVelocityDurationDialog::ChangeVDEvent(&doc.m_Operator, note, c.velocityFactor, c.durationFactor));
        doc.m_Operator.FinishOperation();
        EXPECT_EQ(note->GetVelocity(), c.newVelocity);
        EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), c.newDuration);
    }
}

// Four notes separate the two conditions: one selected, one not, and a tied pair across the bar
// line whose halves are both selected.
TEST(MidiVelocityDurationDialogTest, AMeasureChangesOnlyItsSelectedChainStarts) {
    CVDModel doc;
    CMidiNote* selected = doc.Note(0, 100, 0, 120);
    CMidiNote* unselected = doc.Note(0, 100, 120, 120, false);
    CMidiNote* first = doc.Note(0, 100, 240, 240);
    CMidiNote* continued = doc.Note(1, 100, 480, 120);
    // The tie is linked by hand in both directions. The first note ends at tick 480, where the
    // second starts in the next bar.
    first->SetNextTiedNote(continued);
    continued->SetPrevTiedNote(first);
    // Selected explicitly, so that if this note stays unchanged the tie is the reason and not a
    // missing selection.
    continued->Select();
    doc.m_Operator.BeginOperation(CMidiVelocityDurationDialog::kUndoChange);
    // The second bar holds only a note that continues a tie: nothing there changes.
    CMidiVelocityDurationDialog::ChangeVDMeasure(&doc.m_Operator, doc.Measure(1), 0.5, 1);
    // The second bar is tried before the first. In the other order the chain's start would already
    // be at 50, and nothing would show that the second bar had left it alone.
    EXPECT_EQ(continued->GetVelocity(), 100);
    EXPECT_EQ(first->GetVelocity(), 100);
    CMidiVelocityDurationDialog::ChangeVDMeasure(&doc.m_Operator, doc.Measure(0), 0.5, 1);
    EXPECT_EQ(selected->GetVelocity(), 50);
    EXPECT_EQ(unselected->GetVelocity(), 100);
    // The start of the chain changes with its own bar, although its sound runs on into the next
    // one.
    EXPECT_EQ(first->GetVelocity(), 50);
    doc.m_Operator.FinishOperation();
}

// The notes lie in different bars, so the part has to be walked beyond its first measure. The
// factors give 100 to 50, 80 to 40, and a length of 120 to 240.
TEST(MidiVelocityDurationDialogTest, APartChangesEveryTrackInOneStepAndComesBack) {
    CVDModel doc;
    CMidiNote* a = doc.Note(0, 100, 0, 120);
    CMidiNote* b = doc.Note(1, 80, 480, 120);
    doc.m_Operator.BeginOperation(CMidiVelocityDurationDialog::kUndoChange);
    EXPECT_TRUE(CMidiVelocityDurationDialog::ChangeVDPart(&doc.m_Operator, doc.m_pPart, 0.5, 2));
    doc.m_Operator.FinishOperation();
    EXPECT_EQ(a->GetVelocity(), 50);
    EXPECT_EQ(b->GetVelocity(), 40);
    EXPECT_EQ(a->GetTotalDuration(MidiTimeReal), 240);
    ASSERT_TRUE(doc.m_Undo.CanUndo());
    // One undo has to restore both velocities and the length. CanUndo answering false afterwards
    // shows that no second step was left behind.
    doc.m_Undo.Undo();
    EXPECT_EQ(a->GetVelocity(), 100);
    EXPECT_EQ(b->GetVelocity(), 80);
    EXPECT_EQ(a->GetTotalDuration(MidiTimeReal), 120);
    EXPECT_FALSE(doc.m_Undo.CanUndo());
}

} // namespace midi_velocity_duration_dialog_test
