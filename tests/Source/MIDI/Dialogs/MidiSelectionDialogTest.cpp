// The selection dialog over a model of two tracks: OK straight away, the rules that keep the range, the track rows
// and the check boxes in line, the voices list, and what OK selects and tells the views.
#include "Source/MIDI/Dialogs/MidiSelectionDialog.h"

#include "Source/MIDI/MidiInstrument.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/support/MidiTestDoubles.h"

#include <QCheckBox>
#include <QListWidget>

#include <gtest/gtest.h>

namespace midi_selection_dialog_test {

using namespace nv;
using namespace nvtest;

// Two tracks of four bars, a note of channel 0 and one of channel 1 in every bar of each.
struct CSelectionModel : CMidiTestModel {
    // The bars come first and the tracks second, the other way round from CDialogModel.
    CSelectionModel() : CMidiTestModel(4, 2) {
        CMidiInstrument* channels[2] = {Instrument(0), Instrument(1)};
        // Track 0 is the tempo track and gets no notes.
        for (int track = 1; track <= 2; ++track)
            for (int bar = 0; bar < 4; ++bar)
                for (int channel = 0; channel < 2; ++channel) {
                    // The two notes of a bar differ in channel, pitch and time: 60 at tick 0 for
                    // channel 0, 61 at tick 240 for channel 1.
                    auto* note = new CMidiNote(m_Midi.GenID(), 60 + channel, 100, channel * 240, 120);
                    note->SetInstrument(channels[channel]);
                    Measure(track, bar)->InsertEvent(note);
                    // Filled bar by bar with the channels taking turns, so even places hold
                    // channel 0 and odd ones channel 1, eight notes to a track. The track number
                    // counts from 1, the array from 0.
                    m_Notes[track - 1].push_back(note);
                }
    }
    int Selected(int track) const {
        int n = 0;
        for (const CMidiNote* note : m_Notes[track - 1])
            n += note->IsSelected() ? 1 : 0;
        return n;
    }
    // Counts the selection hints the fake document has received, which is how a test sees whether
    // the views were told, and how often.
    int SelectionHints() const {
        int n = 0;
        for (const CFakeMidiDocument::Hint& hint : m_Doc.m_Hints)
            n += hint.kind == CMidiSelectionDialog::kHintSelection ? 1 : 0;
        return n;
    }
    std::vector<CMidiNote*> m_Notes[2];
};

QListWidget* Tracks(QWidget* shown) {
    return Child<QListWidget>(shown, "listWidgetTracks");
}

QCheckBox* Full(QWidget* shown) {
    return Child<QCheckBox>(shown, "checkBoxFullTime");
}

int SelectedRows(QListWidget* list) {
    return static_cast<int>(list->selectedItems().size());
}

TEST(MidiSelectionDialogTest, OkAtOnceSelectsTheTracksSelectedAtOpening) {
    CSelectionModel doc;
    // Selected before the dialog is made, because the dialog takes its first rows from the tracks'
    // own selection.
    doc.Track(1)->Select();
    CMidiSelectionDialog dialog(&doc.m_Midi, nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(shown->windowTitle().toStdString(), "Select");
                            EXPECT_EQ(Tracks(shown)->count(), 3); // the tempo track too
                            EXPECT_EQ(SelectedRows(Tracks(shown)), 1);
                            EXPECT_TRUE(Child<QCheckBox>(shown, "checkBoxVoicesAll")->isChecked());
                            // While all voices are chosen the list is hidden, but it is already
                            // filled, with 16 rows.
                            EXPECT_FALSE(Child<QListWidget>(shown, "listWidgetVoices")->isVisible());
                            EXPECT_EQ(Child<QListWidget>(shown, "listWidgetVoices")->count(), 16);
                        }),
              IDOK);
    // All eight notes of the first track: four bars of two channels.
    EXPECT_EQ(doc.Selected(1), 8);
    EXPECT_EQ(doc.Selected(2), 0);
    // The views are told once for the whole change, not once per note.
    EXPECT_EQ(doc.SelectionHints(), 1);
}

TEST(MidiSelectionDialogTest, TheRangeTheRowsAndFullKeepInLine) {
    CSelectionModel doc;
    CMidiSelectionDialog dialog(&doc.m_Midi, nullptr);
    const long total = doc.m_Midi.GetTotalTicks();
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            QListWidget* tracks = Tracks(shown);
                            auto* from = Child<QLineEdit>(shown, "lineEditTimeFrom");
                            auto* to = Child<QLineEdit>(shown, "lineEditTimeTo");
                            // A row chosen while the range is empty takes the whole length.
                            tracks->item(1)->setSelected(true);
                            EXPECT_TRUE(Full(shown)->isChecked());
                            EXPECT_EQ(TextOf(to), doc.m_Midi.GetStringForTime(total).GetString());
                            // Unchecking Full collapses the range and lets go of every row.
                            Full(shown)->click();
                            EXPECT_EQ(TextOf(from), doc.m_Midi.GetStringForTime(0).GetString());
                            EXPECT_EQ(TextOf(to), doc.m_Midi.GetStringForTime(0).GetString());
                            EXPECT_EQ(SelectedRows(tracks), 0);
                            // A from time beyond the end stops at the end, and to follows it.
                            Paste(from, "99:1");
                            FocusOut(from);
                            EXPECT_EQ(dialog.GetTimeFrom(), total);
                            EXPECT_EQ(dialog.GetTimeTo(), total);
                            // The from arrow steps by quarters; to moves down with it.
                            Act(Child<QScrollBar>(shown, "scrollBarTimeTo"), QAbstractSlider::SliderSingleStepAdd);
                            EXPECT_EQ(dialog.GetTimeTo(), total - 120);
                            EXPECT_EQ(dialog.GetTimeFrom(), total - 120);
                            // The whole length again, then every row let go: the range collapses.
                            Full(shown)->click();
                            EXPECT_EQ(SelectedRows(tracks), 3);
                            tracks->clearSelection();
                            EXPECT_EQ(dialog.GetTimeTo(), dialog.GetTimeFrom());
                        }),
              IDOK);
}

TEST(MidiSelectionDialogTest, OkSelectsARangeInTheChosenVoices) {
    CSelectionModel doc;
    CMidiSelectionDialog dialog(&doc.m_Midi, nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [&](QWidget* shown) {
                            // The tempo track has row 0, so row 2 is the second track.
                            Tracks(shown)->item(2)->setSelected(true);
                            auto* to = Child<QLineEdit>(shown, "lineEditTimeTo");
                            // Bars 1 and 2 only, typed key by key.
                            Enter(to, "3");
                            auto* all = Child<QCheckBox>(shown, "checkBoxVoicesAll");
                            // Unchecks the box, which brings up the list with its first voice
                            // already chosen.
                            all->click();
                            auto* voices = Child<QListWidget>(shown, "listWidgetVoices");
                            EXPECT_TRUE(voices->isVisibleTo(shown));
                            EXPECT_TRUE(voices->item(0)->isSelected());
                            // Channel 2 (row 1) instead of channel 1.
                            voices->item(1)->setSelected(true);
                            voices->item(0)->setSelected(false);
                        }),
              IDOK);
    EXPECT_EQ(doc.Selected(1), 0);
    // Two bars, the channel-1 note of each.
    EXPECT_EQ(doc.Selected(2), 2);
    // Places 1 and 0 are the two notes of the first bar, channel 1 and channel 0; only the voice
    // separates them.
    EXPECT_TRUE(doc.m_Notes[1][1]->IsSelected());
    EXPECT_FALSE(doc.m_Notes[1][0]->IsSelected());
}

TEST(MidiSelectionDialogTest, LettingGoOfTheLastVoiceMeansEveryVoice) {
    CSelectionModel doc;
    CMidiSelectionDialog dialog(&doc.m_Midi, nullptr);
    ASSERT_EQ(RunDialog(
                  dialog,
                  [](QWidget* shown) {
                      auto* all = Child<QCheckBox>(shown, "checkBoxVoicesAll");
                      auto* voices = Child<QListWidget>(shown, "listWidgetVoices");
                      all->click();
                      EXPECT_FALSE(all->isChecked());
                      // With no voice left the dialog goes back to all of them and hides the list,
                      // so OK can never be asked to select in no voice.
                      voices->clearSelection();
                      EXPECT_TRUE(all->isChecked());
                      EXPECT_FALSE(voices->isVisibleTo(shown));
                  },
                  QDialogButtonBox::Cancel),
              IDCANCEL);
    // Cancel leaves the model alone: no note is selected and no view is told.
    EXPECT_EQ(doc.Selected(1) + doc.Selected(2), 0);
    EXPECT_EQ(doc.SelectionHints(), 0);
}

TEST(MidiSelectionDialogTest, TheAllButtonSelectsEverything) {
    CSelectionModel doc;
    CMidiSelectionDialog dialog(&doc.m_Midi, nullptr);
    // NoButton has the driver press nothing further, so the IDOK must come from btnAll, which
    // closes the dialog by itself.
    ASSERT_EQ(
        RunDialog(
            dialog, [](QWidget* shown) { Child<QPushButton>(shown, "btnAll")->click(); }, QDialogButtonBox::NoButton),
        IDOK);
    // Every note of both tracks, though no row was chosen beforehand.
    EXPECT_EQ(doc.Selected(1), 8);
    EXPECT_EQ(doc.Selected(2), 8);
}

TEST(MidiSelectionDialogTest, AModelWithoutPartsOpensAndClosesQuietly) {
    CFakeMidiDocument doc;
    // A model without a part has no tempo track either, so the list stays empty.
    CMidi midi;
    midi.CreateMidi(&doc);
    CMidiSelectionDialog dialog(&midi, nullptr);
    ASSERT_EQ(RunDialog(dialog,
                        [](QWidget* shown) {
                            EXPECT_EQ(Tracks(shown)->count(), 0);
                            auto* from = Child<QLineEdit>(shown, "lineEditTimeFrom");
                            // Without a part there are no bars to turn a text into a time, so the
                            // field stays empty and the from time stays 0.
                            Enter(from, "2:1");
                            EXPECT_EQ(TextOf(from), "");
                            // Full has neither rows nor a length to work with here. The click must
                            // pass without harm, and OK must still close the dialog.
                            Full(shown)->click();
                        }),
              IDOK);
    EXPECT_EQ(dialog.GetTimeFrom(), 0);
}

} // namespace midi_selection_dialog_test
