// The MIDI-to-notation dialog, run modally and worked by a test handler as a user would: its opening values, the
// "None" box, the grids that keep each other in step, the rounding buttons of the duration mode, the split box of a
// multi-track model and the grids in ticks. A picture of it for checking by eye is taken under Xvfb on request.
#include "Source/MIDI/Midi2ScoreDialog.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiTrack.h"
#include "tests/support/MidiTestDoubles.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace midi2_score_dialog_test {

using namespace nv;
using namespace nvtest;

// Looks through all descendants of the window by object name and gives null when no combo box has
// it, so a renamed widget shows up as a crash in the caller, not as a failed expectation.
QComboBox* Combo(QWidget* shown, const char* name) {
    return shown->findChild<QComboBox*>(name);
}

// Reads the text of the current entry, so the tests check the label a user sees; the entry's index
// is checked separately where it matters.
std::string Shown(QWidget* shown, const char* name) {
    return Combo(shown, name)->currentText().toStdString();
}

// Runs the steps on the open dialog, then answers it with the button.
int RunDialog(CMidi2ScoreDialog& dialog, std::function<void(QWidget*)> steps,
              QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok) {
    // Must come first: the dialog's widgets and the timer below need a running application object.
    EnsureApplication();
    ModalAnswerer answerer;
    answerer.Handle([&](QWidget* shown) {
        // A zero timer puts the steps off until the event loop runs again, after the handler has
        // returned. With the window as its context, the call is dropped if the window goes away
        // first. Steps and answer are copied because the inner lambda outlives the handler's call.
        QTimer::singleShot(0, shown, [shown, steps, answer] {
            steps(shown);
            // This click is what ends DoModal. Steps should use EXPECT, though a fatal assertion
            // in them would leave only the steps themselves, so the button is still pressed and
            // the test can't hang on it.
            shown->findChild<QDialogButtonBox*>("buttonBox")->button(answer)->click();
        });
    });
    // Blocks until the click above, which keeps the locals that the handler captured by reference
    // alive for as long as it can run. The tests expect 1 for OK.
    return dialog.DoModal();
}

TEST(Midi2ScoreDialogTest, OpensWithSixteenthsJustifyOneVoiceAndThreeBarsALine) {
    CMidiTestModel model(1, 1);
    CMidi2ScoreDialog dialog(&model.m_Midi);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(Shown(shown, "comboBox1"), "1/16");
                            EXPECT_EQ(Shown(shown, "comboBox2"), "1/16");
                            EXPECT_EQ(Shown(shown, "comboBox5"), "1");
                            EXPECT_EQ(Shown(shown, "comboBox3"), "3");
                            EXPECT_EQ(shown->windowTitle().toStdString(), "MIDI To ENF");
                            // The note-off mode: no rounding, and the label says so.
                            EXPECT_FALSE(shown->findChild<QRadioButton*>("radioButton6")->isEnabled());
                            EXPECT_EQ(shown->findChild<QLabel*>("label1")->text().toStdString(), "NoteOff");
                            EXPECT_FALSE(shown->findChild<QCheckBox*>("checkBox2")->isVisible());
                        }),
              1);
    // Read after the window has closed, so these are the values the dialog hands on. Entry 6 of
    // both grid lists is 1/16.
    EXPECT_EQ(dialog.m_nNoteOnRes, 6);
    EXPECT_EQ(dialog.m_nNoteOffRes, 6);
    EXPECT_EQ(dialog.m_nNoteOffMode, 0);
    // The rounding keeps its opening value even though its buttons are disabled in the note-off
    // mode.
    EXPECT_EQ(dialog.m_nRounding, 2);
    // The limit counts from zero: the list shows "1" voice and the member holds 0. The density, by
    // contrast, is the shown number itself.
    EXPECT_EQ(dialog.m_nVoiceLimit, 0);
    EXPECT_EQ(dialog.m_nDensity, 3);
    EXPECT_EQ(dialog.m_bNoQuantize, 0);
    // A whole note is 480 ticks at 120 a quarter, so a sixteenth is 480 / 16 = 30.
    EXPECT_EQ(dialog.GetResNoteOn(), 30);
}

// Each case makes its choices in turn and checks where both lists settle. Entries run from 0
// (1/128) through 1 (1/1) to the finer values. A note-off finer than the note-on pulls it along:
// entry 8, 15 ticks against 30, gives 1/32 for both. Entry 0 is the exception, as the note-on
// stays at 1/16 beside it.
TEST(Midi2ScoreDialogTest, TheGridsKeepEachOtherInStep) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> choices; // list, entry, in the order chosen
        const char* noteOn;
        const char* noteOff;
        bool none;
    } cases[] = {
        {"1/128 for note-on means no quantisation", {{"comboBox1", 0}}, "1/128", "1/128", true},
        {"1/128 for note-off alone", {{"comboBox2", 0}}, "1/16", "1/128", false},
        {"a triplet note-on takes the note-off along", {{"comboBox1", 7}}, "1/16 Triplet", "1/16 Triplet", false},
        {"1/8 triplet with 1/1", {{"comboBox2", 1}, {"comboBox1", 5}}, "1/8", "1/2", false},
        {"a finer note-off pulls the note-on along", {{"comboBox2", 8}}, "1/32", "1/32", false},
        {"a coarser note-off stays", {{"comboBox2", 3}}, "1/16", "1/4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model and dialog for each case, so every one starts from 1/16 and 1/16.
        CMidiTestModel model(1, 1);
        CMidi2ScoreDialog dialog(&model.m_Midi);
        int shownOn = -1;
        int shownOff = -1;
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                // The order counts, since the dialog may move the other list after
                                // each choice. Choosing 1/1 for note-off and then the 1/8 triplet
                                // for note-on ends at 1/8 and 1/2, neither of them the entry
                                // chosen.
                                for (const auto& [list, entry] : c.choices)
                                    Combo(shown, list)->setCurrentIndex(entry);
                                EXPECT_EQ(Shown(shown, "comboBox1"), c.noteOn);
                                EXPECT_EQ(Shown(shown, "comboBox2"), c.noteOff);
                                EXPECT_EQ(shown->findChild<QCheckBox*>("checkBox1")->isChecked(), c.none);
                                // The note-on list is locked exactly while "None" is ticked;
                                // note-off at 1/128 alone leaves it open.
                                EXPECT_EQ(Combo(shown, "comboBox1")->isEnabled(), !c.none);
                                // Indexes are taken while the window is still open, to be compared
                                // with the members once it has closed.
                                shownOn = Combo(shown, "comboBox1")->currentIndex();
                                shownOff = Combo(shown, "comboBox2")->currentIndex();
                            }),
                  1);
        EXPECT_EQ(dialog.m_bNoQuantize, c.none ? 1 : 0);
        // What the dialog hands on follows what it shows.
        EXPECT_EQ(dialog.m_nNoteOnRes, shownOn);
        EXPECT_EQ(dialog.m_nNoteOffRes, shownOff);
    }
}

TEST(Midi2ScoreDialogTest, ClearingNoneGivesSixteenthsAndTheDurationModeItsRounding) {
    CMidiTestModel model(1, 1);
    CMidi2ScoreDialog dialog(&model.m_Midi);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            auto* none = shown->findChild<QCheckBox*>("checkBox1");
                            none->setChecked(true);
                            EXPECT_EQ(Shown(shown, "comboBox1"), "1/128");
                            EXPECT_EQ(Shown(shown, "comboBox2"), "1/128");
                            none->setChecked(false);
                            EXPECT_EQ(Shown(shown, "comboBox1"), "1/16");
                            EXPECT_EQ(Shown(shown, "comboBox2"), "1/16");
                            // Switches to the duration mode, which enables the rounding buttons.
                            // This has to precede the click on radioButton7, because Qt ignores
                            // click() on a disabled button.
                            shown->findChild<QRadioButton*>("radioButton5")->click();
                            EXPECT_TRUE(shown->findChild<QRadioButton*>("radioButton6")->isEnabled());
                            EXPECT_EQ(shown->findChild<QLabel*>("label1")->text().toStdString(), "NoteDuration");
                            shown->findChild<QRadioButton*>("radioButton7")->click();
                        }),
              1);
    EXPECT_EQ(dialog.m_nNoteOffMode, 1);
    // Moved from the opening value 2 by the click on radioButton7.
    EXPECT_EQ(dialog.m_nRounding, 1);
    EXPECT_EQ(dialog.m_bNoQuantize, 0);
}

// ... unless one of its tracks plays on several channels: that track is offered the split.
TEST(Midi2ScoreDialogTest, AMultiTrackModelIsNotSplitByChannel) {
    // Kind 0 is the plain multi-track model, kind 1 has its split still to do, and kind 2 has it
    // done but holds a track on two channels. Only kind 0 is refused the split.
    for (int kind = 0; kind < 3; ++kind) {
        const bool formatZero = kind == 1;
        const bool severalChannels = kind == 2;
        SCOPED_TRACE(formatZero        ? "one-track model"
                     : severalChannels ? "multi-track model with a track on two channels"
                                       : "multi-track model");
        CMidiTestModel model(1, 1);
        model.m_Midi.SetSplitDone(!formatZero);
        // The loop condition includes the kind, so the body runs for kind 2 only. It puts pitches
        // 60 and 61 at the same tick of track 0, with different instruments to give the track its
        // two channels.
        for (int channel = 0; severalChannels && channel < 2; ++channel) {
            auto* note = new CMidiNote(model.m_Midi.GenID(), 60 + channel, 90, 0, 120);
            note->SetInstrument(model.Instrument(channel == 0 ? 0 : 9));
            model.Measure(0, 0)->InsertEvent(note);
            model.Track(0)->SetNoteLength(note, 120);
        }
        const bool offered = formatZero || severalChannels;
        CMidi2ScoreDialog dialog(&model.m_Midi);
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                auto* byChannel = shown->findChild<QCheckBox*>("checkBox3");
                                EXPECT_EQ(byChannel->isChecked(), offered);
                                // When the split isn't offered the box is both cleared and
                                // disabled, so the user can't ask for it.
                                EXPECT_EQ(byChannel->isEnabled(), offered);
                            }),
                  1);
        EXPECT_EQ(dialog.m_bByChannel, offered ? 1 : 0);
    }
}

TEST(Midi2ScoreDialogTest, GridsInTicksOfTheModelsDivision) {
    CMidi midi; // 120 ticks a quarter
    // Ticks for entries 0 to 9. A quarter of 120 gives 40 for the 1/8 triplet, three to a quarter;
    // 1/128 would be 480 / 128 = 3.75 and is cut to 3.
    const long expected[] = {3, 480, 240, 120, 60, 40, 30, 20, 15, 10};
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(CMidi2ScoreDialog::GetResolutionGrid(&midi, index), expected[index]) << index;
    // An index outside the list gets the grid of entry 0.
    EXPECT_EQ(CMidi2ScoreDialog::GetResolutionGrid(&midi, 42), 3);
    midi.SetDivision(24);
    // At 24 ticks a quarter, 96 / 128 is less than one tick and is cut to 0, so callers must not
    // divide by the result unguarded.
    EXPECT_EQ(CMidi2ScoreDialog::GetResolutionGrid(&midi, 0), 0); // too coarse: the snapper counts it as 1
}

// A picture of the dialog for checking it by eye: skipped unless NV_SCREENSHOT_DIR names a folder. Taken under
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_score_tests --gtest_filter=Midi2ScoreDialogTest.Screenshot
TEST(Midi2ScoreDialogTest, Screenshot) {
    // Skipping returns from the test here, before a window is opened.
    if (!std::getenv("NV_SCREENSHOT_DIR"))
        GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    const QDir shots(qEnvironmentVariable("NV_SCREENSHOT_DIR"));
    CMidiTestModel model(1, 1);
    // With the split still to do, the channel box is enabled and ticked in the picture.
    model.m_Midi.SetSplitDone(false);
    CMidi2ScoreDialog dialog(&model.m_Midi);
    RunDialog(dialog, [&](QWidget* shown) {
        QElapsedTimer clock;
        clock.start();
        // The native window may not exist yet, hence the null check before isExposed. Events are
        // handled in slices of up to 50 ms; after five seconds the wait gives up and the picture
        // is taken anyway.
        while (!(shown->windowHandle() && shown->windowHandle()->isExposed()) && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // One more pass handles events still queued once the window is exposed.
        QCoreApplication::processEvents();
        // save returns false when the file can't be written, for instance if the folder doesn't
        // exist, and that fails the test.
        EXPECT_TRUE(shown->grab().save(shots.filePath("midi_to_enf_dialog.png")));
    });
}

} // namespace midi2_score_dialog_test
