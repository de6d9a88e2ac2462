// The dialog that chooses the tracks to record into: one track, or two hands split at a pitch, and a track added at
// once right after the chosen one.
#include "Source/MIDI/Dialogs/MidiNewTrackDialog.h"

#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Dialogs/DialogModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace midi_new_track_dialog_test {

using namespace nv;
using namespace nvtest;

QListWidget* List(QWidget* shown, const char* name) {
    return Child<QListWidget>(shown, name);
}

TEST(MidiNewTrackDialogTest, OneHandShowsOnlyTheLeftListAndTheNewTrackLine) {
    // Two tracks beside the tempo track. m_bTwoHands is left alone here, so this is how the dialog
    // looks by default.
    CDialogModel doc(2, 1);
    CMidiNewTrackDialog dialog(&doc, nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(shown->windowTitle().toStdString(), "Choose track to record");
                            // isVisible is true only while the window and all the parents of the
                            // widget are shown, so these checks have to run inside the lambda.
                            EXPECT_TRUE(List(shown, "listTrack1")->isVisible());
                            EXPECT_FALSE(List(shown, "listTrack2")->isVisible());
                            EXPECT_FALSE(Child<QCheckBox>(shown, "checkBox")->isVisible());
                            EXPECT_FALSE(Child<QComboBox>(shown, "comboBox")->isVisible());
                            EXPECT_TRUE(Child<QWidget>(shown, "labelNewTrack")->isVisible());
                            EXPECT_EQ(TextOf(Child<QLineEdit>(shown, "editNewTrack")), "new track");
                            // The tempo track is not one to record into.
                            EXPECT_EQ(List(shown, "listTrack1")->count(), 2);
                            // Row 0 stands for the track at index 1: with the tempo track left
                            // out, a row is one less than the track's index in the part.
                            EXPECT_EQ(List(shown, "listTrack1")->currentRow(), 0);
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetLeftTrack(), doc.Track(1));
    // With one hand the right track is the left one, so a caller can ask for both without looking
    // at the mode first.
    EXPECT_EQ(dialog.GetRightTrack(), doc.Track(1));
}

TEST(MidiNewTrackDialogTest, TwoHandsSplitAtAPitchOnceTheBoxIsChecked) {
    CDialogModel doc(2, 1);
    CMidiNewTrackDialog dialog(&doc, nullptr);
    // Set before the dialog opens, so that the second list, the check box and the pitch box are
    // there to be used.
    dialog.m_bTwoHands = 1;
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            auto* pitch = Child<QComboBox>(shown, "comboBox");
                            QListWidget* right = List(shown, "listTrack2");
                            EXPECT_EQ(pitch->count(), 128);
                            // The pitches run from high to low, so a row is 127 minus the pitch:
                            // row 67 is pitch 60.
                            EXPECT_EQ(pitch->currentIndex(), 67);
                            EXPECT_EQ(dialog.GetSplitPitch(), 60);
                            // Two hands are on offer but not yet chosen: the right list and the
                            // pitch stay disabled until the box is checked.
                            EXPECT_FALSE(right->isEnabled());
                            EXPECT_FALSE(pitch->isEnabled());
                            Child<QCheckBox>(shown, "checkBox")->click();
                            EXPECT_TRUE(right->isEnabled());
                            right->setCurrentRow(1);
                            // Row 72, which must come back as pitch 55.
                            pitch->setCurrentIndex(127 - 55);
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetLeftTrack(), doc.Track(1));
    EXPECT_EQ(dialog.GetRightTrack(), doc.Track(2));
    EXPECT_EQ(dialog.GetSplitPitch(), 55);
}

TEST(MidiNewTrackDialogTest, UncheckingTwoHandsTakesTheLeftTrackForBoth) {
    CDialogModel doc(2, 1);
    CMidiNewTrackDialog dialog(&doc, nullptr);
    dialog.m_bTwoHands = 1;
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            auto* box = Child<QCheckBox>(shown, "checkBox");
                            // The first click checks the box and enables the right list; the
                            // second one, below, takes that back.
                            box->click();
                            List(shown, "listTrack2")->setCurrentRow(1);
                            List(shown, "listTrack1")->setCurrentRow(1);
                            box->click();
                            EXPECT_FALSE(List(shown, "listTrack2")->isEnabled());
                            // Unchecking only disables the list. Its row stays where it was.
                            EXPECT_EQ(List(shown, "listTrack2")->currentRow(), 1);
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetLeftTrack(), doc.Track(2));
    EXPECT_EQ(dialog.GetRightTrack(), doc.Track(2));
}

TEST(MidiNewTrackDialogTest, AddTrackInsertsAfterTheLeftTrackInOneStep) {
    // Three tracks beside the tempo track, so the list starts with rows 0 to 2 and there is a
    // track after the chosen one that has to move up.
    CDialogModel doc(3, 1);
    CMidiNewTrackDialog dialog(&doc, nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            List(shown, "listTrack1")->setCurrentRow(1); // the track at index 2
                            Child<QLineEdit>(shown, "editNewTrack")->setText("Bass");
                            // The track is added at the click, not at OK: the list has its fourth
                            // row while the dialog is still open.
                            Child<QPushButton>(shown, "btnAddTrack")->click();
                            EXPECT_EQ(List(shown, "listTrack1")->count(), 4);
                            // The new track becomes the chosen one, so OK hands it back as the
                            // left track without another click.
                            EXPECT_EQ(List(shown, "listTrack1")->currentRow(), 2);
                        }),
              IDOK);
    // The tempo track, the three from the start and the new one; the track that was at index 3 is
    // now at 4.
    ASSERT_EQ(doc.m_pPart->GetNumTracks(false), 5);
    // Wrapping one side in std::string compares the characters; two plain C strings would be
    // compared by address.
    EXPECT_EQ(doc.Track(3)->GetName().GetString(), std::string("Bass"));
    EXPECT_EQ(dialog.GetLeftTrack(), doc.Track(3));
    // Adding the track and naming it make one undo step. The length is asserted because the next
    // line needs an operation on the stack.
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiTrack::kStepAddTrack);
}

} // namespace midi_new_track_dialog_test
