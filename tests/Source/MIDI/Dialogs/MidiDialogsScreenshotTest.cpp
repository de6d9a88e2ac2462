// Pictures of the MIDI editor dialogs for checking them by eye, each in the state a user leaves it in before OK:
// skipped unless NV_SCREENSHOT_DIR names a folder. Taken under
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_midi_tests --gtest_filter=MidiDialogsScreenshotTest.*
#include "Source/MIDI/Dialogs/MidiEventDialog.h"
#include "Source/MIDI/Dialogs/MidiFileDialog.h"
#include "Source/MIDI/Dialogs/MidiNewTrackDialog.h"
#include "Source/MIDI/Dialogs/MidiPasteDialog.h"
#include "Source/MIDI/Dialogs/MidiSelectionDialog.h"
#include "Source/MIDI/Dialogs/MidiSystemDialog.h"
#include "Source/MIDI/Dialogs/MidiTrackDialog.h"
#include "Source/MIDI/Dialogs/MidiVelocityDurationDialog.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"
#include "tests/support/Screenshots.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QListWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace midi_dialogs_screenshot_test {

using namespace nv;
using namespace nvtest;

// Waits until the window is on the screen, then saves it.
void Save(QWidget* shown, const char* name) {
    QElapsedTimer clock;
    clock.start();
    // The native window handle can still be null at first, so it is tested before its exposure.
    // Events are processed in slices of up to 50 ms, and after five seconds the wait ends and the
    // picture is taken anyway.
    while (!(shown->windowHandle() && shown->windowHandle()->isExposed()) && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass lets events that came with the exposure, such as pending paints, run before
    // the grab.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown->grab().save(ScreenshotPath(name)));
}

// A note whose five rows make edit boxes, as the event list's editors will.
class CEditableNote : public CMidiNote {
public:
    using CMidiNote::CMidiNote;
    // Each call for the rows 1 to 5 makes a new parameter, and other indexes give null, which
    // leaves them without an edit box.
    CMidiParam* GetParam(int kind) override { return kind >= 1 && kind <= 5 ? new CEditBoxParam(this, kind) : nullptr; }
};

class MidiDialogsScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so without the folder no dialog is
        // opened.
        if (!ScreenshotsWanted())
            GTEST_SKIP() << "NV_SCREENSHOT_DIR names no folder";
    }
};

TEST_F(MidiDialogsScreenshotTest, EventDialogOnANote) {
    CDialogModel doc(1, 2);
    // The values are key 64, velocity 100, time 120 and duration 240, in the order CMidiNote takes
    // them.
    auto* note = new CEditableNote(doc.m_Midi.GenID(), 64, 100, 120, 240);
    doc.Measure(0)->InsertEvent(note);
    // The last argument shows the Delete button, so the picture includes it.
    CMidiEventDialog dialog(note, nullptr, true);
    // The edit box is made when the dialog opens, so it is found as a line edit inside its frame
    // rather than by a name of its own. Paste sends no focus-out, so the picture shows the field
    // while it is still being edited.
    RunDialog(dialog, [](QWidget* shown) {
        // The velocity typed over, as a user changing it would.
        if (auto* velocity = Child<QFrame>(shown, "frameP2")->findChild<QLineEdit*>())
            Paste(velocity, "80");
        Save(shown, "midi_event_dialog");
    });
}

TEST_F(MidiDialogsScreenshotTest, VelocityAndDurationAtFiftyPercent) {
    CMidiVelocityDurationDialog dialog;
    RunDialog(dialog, [](QWidget* shown) {
        // Enter also leaves the field, so whatever the dialog does on focus-out has happened
        // before the picture. RunDialog presses OK after it.
        Enter(Child<QLineEdit>(shown, "editVelocity"), "50");
        Save(shown, "midi_velocity_duration_dialog");
    });
}

TEST_F(MidiDialogsScreenshotTest, SelectionOfATimeRange) {
    CDialogModel doc(3, 8);
    doc.Track(1)->SetName("Piano");
    doc.Track(2)->SetName("Bass");
    CMidiSelectionDialog dialog(&doc.m_Midi, nullptr);
    RunDialog(dialog, [](QWidget* shown) {
        Child<QListWidget>(shown, "listWidgetTracks")->item(1)->setSelected(true);
        // Both ends are typed and left in turn, the start first, and both lie within the eight
        // bars of the model.
        Enter(Child<QLineEdit>(shown, "lineEditTimeFrom"), "3:1");
        Enter(Child<QLineEdit>(shown, "lineEditTimeTo"), "5:1");
        // A click toggles the box and raises its signals as a user's click would, where setting
        // the state directly would not raise clicked.
        Child<QCheckBox>(shown, "checkBoxVoicesAll")->click();
        Save(shown, "midi_selection_dialog");
    });
}

TEST_F(MidiDialogsScreenshotTest, TheOtherDialogs) {
    // The dialogs below share this one model and open one after another, each destroyed at the end
    // of its block before the next is made. Most are answered with OK, so what an earlier one
    // writes is there for the later ones.
    CDialogModel doc(2, 4);
    doc.Signature(0, 6, 8);
    doc.Key(0, 2, 0);
    doc.Tempo(1, 96);
    {
        // Bar indexes start at 0, so this is the second bar, the one that carries the tempo of 96.
        CMidiSystemDialog dialog(doc.System(1), nullptr);
        RunDialog(dialog, [](QWidget* shown) { Save(shown, "midi_measure_properties_dialog"); });
    }
    {
        CMidiFileDialog dialog(doc.m_pPart, nullptr);
        RunDialog(dialog, [](QWidget* shown) { Save(shown, "midi_file_settings_dialog"); });
    }
    {
        CMidiPasteDialog dialog(doc.m_pPart, nullptr);
        // The target and the time are set before RunDialog, because the steps run when the dialog
        // is already on the screen.
        dialog.m_pTargetTrack = doc.Track(1);
        dialog.m_nInitialTime = 480;
        RunDialog(dialog, [](QWidget* shown) { Save(shown, "midi_paste_special_dialog"); });
    }
    {
        CMidiTrackDialog dialog(nullptr);
        dialog.m_pTrack = doc.Track(1);
        // This dialog is left with Cancel, so its OK handling does not run.
        RunDialog(
            dialog, [](QWidget* shown) { Save(shown, "midi_track_properties_dialog"); }, QDialogButtonBox::Cancel);
    }
    {
        CMidiNewTrackDialog dialog(&doc, nullptr);
        // This too is set before the dialog opens, while the check box below is clicked once it is
        // shown.
        dialog.m_bTwoHands = 1;
        RunDialog(dialog, [](QWidget* shown) {
            Child<QCheckBox>(shown, "checkBox")->click();
            Save(shown, "midi_new_track_dialog");
        });
    }
}

} // namespace midi_dialogs_screenshot_test
