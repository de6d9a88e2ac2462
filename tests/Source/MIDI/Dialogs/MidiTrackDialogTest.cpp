// The track properties dialog: renaming in one step or not at all, "New Track" appending to the part, the view
// buttons, and a model without a document that has no operator to record with.
#include "Source/MIDI/Dialogs/MidiTrackDialog.h"

#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"
#include "tests/support/MidiTestDoubles.h"

#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace midi_track_dialog_test {

using namespace nv;
using namespace nvtest;

// Opens CMidiTrackDialog on a track of a test model and checks the track, the part and the undo
// stack after it closes. The dialog learns its track from m_pTrack, which has to be set before
// RunDialog because the callback already sees that track's name and button states. A rename is
// applied when OK closes the dialog, whereas the New and view buttons close it themselves and
// still give IDOK. The view test swaps a static hook for a recorder, so the request can be read
// back from a global.
QLineEdit* Name(QWidget* shown) {
    return Child<QLineEdit>(shown, "lineEditName");
}

// QPushButton::click does nothing on a disabled button, so a test that clicks also relies on the
// dialog having enabled it.
void Click(QWidget* shown, const char* button) {
    Child<QPushButton>(shown, button)->click();
}

// Both cases share one model and expect to find "Piano" on opening. The unchanged name therefore
// has to come first.
TEST(MidiTrackDialogTest, ARenameIsOneStepAndAnUnchangedNameNone) {
    CDialogModel doc(2, 2);
    doc.Track(1)->SetName("Piano");
    struct Case {
        const char* typed;
        int steps;
        const char* name;
    } cases[] = {{"Piano", 0, "Piano"}, {"Organ", 1, "Organ"}}; // in this order: the second renames
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The undo stack lives on from case to case, so the steps are counted as a difference.
        const int before = doc.m_Undo.GetUndoStackLength();
        CMidiTrackDialog dialog(nullptr);
        dialog.m_pTrack = doc.Track(1);
        ASSERT_EQ(RunDialog(dialog,
                            [&](QWidget* shown) {
                                EXPECT_EQ(shown->windowTitle().toStdString(), "Track Properties");
                                EXPECT_EQ(TextOf(Name(shown)), "Piano");
                                EXPECT_FALSE(Child<QSpinBox>(shown, "spinBoxTranspose")->isEnabled());
                                EXPECT_FALSE(Child<QPushButton>(shown, "btnDelete")->isEnabled());
                                EXPECT_TRUE(Child<QPushButton>(shown, "btnNew")->isEnabled());
                                Name(shown)->setText(c.typed);
                            }),
                  IDOK);
        EXPECT_EQ(doc.m_Undo.GetUndoStackLength() - before, c.steps);
        EXPECT_EQ(doc.Track(1)->GetName().GetString(), std::string(c.name));
        // The unchanged name comes first on an empty stack, where there is no last operation to
        // ask for its id.
        if (c.steps) {
            EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiTrackDialog::kUndoRename);
        }
    }
}

// The model has track 0 besides the two asked for. The new track makes four and is found at index
// 3.
TEST(MidiTrackDialogTest, NewTrackAppendsANamedTrackToThePart) {
    CDialogModel doc(2, 2);
    doc.Track(1)->SetName("Piano");
    CMidiTrackDialog dialog(nullptr);
    dialog.m_pTrack = doc.Track(1);
    ASSERT_EQ(RunDialog(
                  dialog,
                  [](QWidget* shown) {
                      // The typed name goes to the new track. The track the dialog was opened on
                      // keeps "Piano", so pressing the button is not also a rename.
                      Name(shown)->setText("Bass");
                      Click(shown, "btnNew");
                  },
                  QDialogButtonBox::NoButton),
              IDOK);
    ASSERT_EQ(doc.m_pPart->GetNumTracks(false), 4);
    EXPECT_EQ(doc.Track(3)->GetName().GetString(), std::string("Bass"));
    // The dialog's m_pTrack has moved to the new track, so a caller reading it after OK gets the
    // added track and not the one it passed in.
    EXPECT_EQ(dialog.m_pTrack, doc.Track(3));
    EXPECT_EQ(doc.Track(1)->GetName().GetString(), std::string("Piano"));
    // Adding and naming make one step together, and it carries the id of CMidiTrack's add step,
    // not the dialog's rename id.
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiTrack::kStepAddTrack);
}

// The defaults stand for "no view asked for": with null pointers left in place, the comparisons
// with a real part and track fail if the hook is never called.
struct CViewRecord {
    int type = -1;
    CMidiPart* part = nullptr;
    CMidiTrack* track = nullptr;
};
// RecordView has no parameter through which a test could pass its own record, so the result goes
// through a global.
CViewRecord g_opened;

void RecordView(IMidiDocument*, int type, CMidiPart* part, CMidiTrack* track) {
    g_opened = {type, part, track};
}

TEST(MidiTrackDialogTest, TheViewButtonsOpenAViewOnTheTrack) {
    CDialogModel doc(1, 1);
    // The hook is static and shared by the dialogs of the whole program. The previous one is kept
    // here and put back after the loop.
    const auto old = CMidiTrackDialog::SetNewMidiViewHook(&RecordView);
    struct Case {
        // Track 0 has its piano roll button disabled but can still open the event list. Track 1
        // has the piano roll.
        int track;
        const char* button;
        bool pianoEnabled;
        int type;
    } cases[] = {{1, "btnPianoRoll", true, CMidiTrackDialog::kViewPianoRoll},
                 {0, "btnEventList", false, CMidiTrackDialog::kViewEventList}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared for each case, so the second cannot pass on what the first recorded.
        g_opened = {};
        CMidiTrackDialog dialog(nullptr);
        dialog.m_pTrack = doc.Track(c.track);
        ASSERT_EQ(RunDialog(
                      dialog,
                      [&](QWidget* shown) {
                          EXPECT_EQ(Child<QPushButton>(shown, "btnPianoRoll")->isEnabled(), c.pianoEnabled);
                          Click(shown, c.button);
                      },
                      QDialogButtonBox::NoButton),
                  IDOK);
        EXPECT_EQ(g_opened.type, c.type);
        EXPECT_EQ(g_opened.part, doc.m_pPart);
        EXPECT_EQ(g_opened.track, doc.Track(c.track));
    }
    CMidiTrackDialog::SetNewMidiViewHook(old);
}

// Without an operator nothing could be undone, so the button closes the dialog with IDOK but adds
// no track and renames none.
TEST(MidiTrackDialogTest, WithoutAnOperatorNothingChanges) {
    // The fake document answers no operator.
    CMidiTestModel model(1, 1);
    model.Track(1)->SetName("Piano");
    CMidiTrackDialog dialog(nullptr);
    dialog.m_pTrack = model.Track(1);
    ASSERT_EQ(RunDialog(
                  dialog,
                  [](QWidget* shown) {
                      Name(shown)->setText("Bass");
                      Click(shown, "btnNew");
                  },
                  QDialogButtonBox::NoButton),
              IDOK);
    // Two is the count the model began with: track 0 and the one track asked for.
    EXPECT_EQ(model.m_pPart->GetNumTracks(false), 2);
    EXPECT_EQ(model.Track(1)->GetName().GetString(), std::string("Piano"));
}

} // namespace midi_track_dialog_test
