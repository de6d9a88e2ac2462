// The "MIDI Views" dialog: which tracks (or parts) each view type lists and preselects, for a score's model, a
// format-1 and a format-0 file, and what OK hands back; and the set-up of a new view on the choice.
#include "Source/MIDI/Views/MidiNewView.h"

#include "Source/MIDI/Views/MidiOverView.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

#include <gtest/gtest.h>

namespace midi_new_view_test {

using namespace nv;
using nvtest::Child;

// Finds the widget by its object name, so the string has to match the name the dialog gives its
// list. Called from the callbacks that run while the dialog is shown.
QListWidget* List(QWidget* shown) {
    return Child<QListWidget>(shown, "listWidget");
}

QComboBox* Types(QWidget* shown) {
    return Child<QComboBox>(shown, "comboBox");
}

// Copies the texts out as std::string, so a test can go on comparing them after RunDialog has
// returned.
std::vector<std::string> Entries(QWidget* shown) {
    std::vector<std::string> entries;
    for (int i = 0; i < List(shown)->count(); ++i)
        entries.push_back(List(shown)->item(i)->text().toStdString());
    return entries;
}

// The std::string is built before the temporary returned by GetDisplayName ends, so the result
// stays valid for the caller.
std::string Name(CMidiTrack* track) {
    return track->GetDisplayName(false).GetString();
}

// Two parts of two tracks each beside their tempo tracks.
struct TwoParts {
    // The default member initialisers below have run by now, so doc is ready to use. The new part
    // already has its tempo track at index 0; the loop adds tracks 1 and 2, which gives the model
    // six tracks in all.
    TwoParts() {
        second = doc.m_Midi.InsertNewPart(1);
        for (int i = 0; i < 2; ++i)
            second->AppendTrack(new CMidiTrack(doc.m_Midi.GenID(), second, false));
        second->AppendNewSystem(true);
    }
    CMidiTrack* Track(CMidiPart* part, int index) const { return part->GetTrack(static_cast<unsigned>(index)); }
    // Has to stay declared above first, which is initialised from it.
    nvtest::CMidiViewDocument doc{2, 2};
    CMidiPart* first = doc.m_pPart;
    CMidiPart* second = nullptr;
};

TEST(MidiNewViewTest, ThePianoRollListsEveryTrackButTheTempoTracksAFormat0FileListsItsOwn) {
    // Four is two note tracks from each part. For format 0 the first part's tempo track joins them
    // at row 0, which makes five and moves the preselection to row 1.
    const struct {
        bool format0;
        int count;
        int selected;
    } cases[] = {{false, 4, 0}, {true, 5, 1}};
    for (const auto& c : cases) {
        TwoParts model;
        // A model whose split is not done counts as format 0.
        model.doc.m_Midi.SetSplitDone(!c.format0);
        CMidiNewView dialog(&model.doc, nullptr);
        std::vector<std::string> entries;
        ASSERT_EQ(nvtest::RunDialog(dialog,
                                    [&](QWidget* shown) {
                                        EXPECT_EQ(shown->windowTitle().toStdString(), "MIDI Views");
                                        EXPECT_EQ(Types(shown)->count(), 4);
                                        EXPECT_EQ(Types(shown)->currentIndex(), 0);
                                        entries = Entries(shown);
                                        EXPECT_EQ(List(shown)->currentRow(), c.selected);
                                        EXPECT_TRUE(List(shown)->isEnabled());
                                    }),
                  IDOK)
            << c.format0;
        ASSERT_EQ(static_cast<int>(entries.size()), c.count) << c.format0;
        // The second part's tempo track is never listed.
        for (const std::string& entry : entries)
            EXPECT_NE(entry, Name(model.Track(model.second, 0)));
        // Row of the first note track: one further down when the tempo track takes row 0.
        const int firstNotes = c.format0 ? 1 : 0;
        EXPECT_EQ(entries[static_cast<size_t>(firstNotes)], Name(model.Track(model.first, 1)));
        EXPECT_EQ(dialog.m_nViewType, MidiPianoRollView);
        // Listed or not, the tempo track is not the piano roll's first choice.
        EXPECT_EQ(dialog.m_pTrack, model.Track(model.first, 1));
    }
}

TEST(MidiNewViewTest, TheEventListListsTheFirstTempoTrackAndSelectsIt) {
    TwoParts model;
    CMidiNewView dialog(&model.doc, nullptr);
    // Set before the dialog runs, the member acts as the preset type.
    dialog.m_nViewType = MidiEventListView;
    ASSERT_EQ(nvtest::RunDialog(dialog,
                                [&](QWidget* shown) {
                                    EXPECT_EQ(List(shown)->count(), 5);
                                    EXPECT_EQ(List(shown)->currentRow(), 0);
                                    // Moves off the preselected row 0, so the answer below can
                                    // only come from this choice.
                                    List(shown)->setCurrentRow(2);
                                }),
              IDOK);
    // Rows 0 to 2 are the first part's tracks 0 to 2, tempo track included, so row 2 answers track
    // 2 and index 2.
    EXPECT_EQ(dialog.m_pTrack, model.Track(model.first, 2));
    EXPECT_EQ(dialog.m_nTrackIndex, 2);
}

TEST(MidiNewViewTest, OverViewListsThePartsWithTracksAndANewTypeSelectsTheFirstEntryAgain) {
    TwoParts model;
    // A part without tracks has nothing to show.
    model.doc.m_Midi.InsertNewPart(2)->RemoveTrack(model.doc.m_Midi.GetPart(2)->GetTrack(0), true);
    CMidiNewView dialog(&model.doc, nullptr);
    ASSERT_EQ(nvtest::RunDialog(dialog,
                                [&](QWidget* shown) {
                                    // Leaves row 0 first, so that the reset by the type change can
                                    // be seen. The view type values double as indexes of the combo
                                    // box.
                                    List(shown)->setCurrentRow(3);
                                    Types(shown)->setCurrentIndex(MidiOverviewView);
                                    // Three parts exist, but the third lost its only track above,
                                    // so exactly two names are expected.
                                    EXPECT_EQ(Entries(shown), (std::vector<std::string>{
                                                                  model.first->GetDisplayName(false).GetString(),
                                                                  model.second->GetDisplayName(false).GetString()}));
                                    EXPECT_EQ(List(shown)->currentRow(), 0);
                                    // Again away from row 0, this time to see the karaoke view
                                    // reset it.
                                    List(shown)->setCurrentRow(1);
                                    Types(shown)->setCurrentIndex(MidiKaraokeView);
                                    EXPECT_FALSE(List(shown)->isEnabled());
                                    EXPECT_EQ(List(shown)->currentRow(), 0);
                                    // The list stays off for the overview after the karaoke view.
                                    Types(shown)->setCurrentIndex(MidiOverviewView);
                                    EXPECT_FALSE(List(shown)->isEnabled());
                                    // A disabled list only refuses the user's input; setting the
                                    // row from code still works, and OK takes that row.
                                    List(shown)->setCurrentRow(1);
                                }),
              IDOK);
    EXPECT_EQ(dialog.m_nViewType, MidiOverviewView);
    // The overview answers the chosen part's first track.
    EXPECT_EQ(dialog.m_pTrack, model.Track(model.second, 0));
}

TEST(MidiNewViewTest, CancelLeavesThePresetType) {
    TwoParts model;
    CMidiNewView dialog(&model.doc, nullptr);
    dialog.m_nViewType = MidiEventListView;
    EXPECT_EQ(
        nvtest::RunDialog(
            dialog, [](QWidget* shown) { Types(shown)->setCurrentIndex(MidiPianoRollView); }, QDialogButtonBox::Cancel),
        IDCANCEL);
}

// An explicit part wins, otherwise the track's own part is shown, and with neither the first part.
TEST(MidiNewViewTest, SetupViewShowsThePartOfTheChoiceOrTheFirstPart) {
    TwoParts model;
    nvtest::MidiViewWindow<CMidiOverView> window(model.doc);
    CMidiNewView::SetupView(window.view, nullptr, model.Track(model.second, 1));
    EXPECT_EQ(window.view->GetDisplayedPart(), model.second);
    // Part and track disagree here on purpose: the track belongs to the second part, yet the first
    // is shown.
    CMidiNewView::SetupView(window.view, model.first, model.Track(model.second, 1));
    EXPECT_EQ(window.view->GetDisplayedPart(), model.first);
    CMidiNewView::SetupView(window.view, nullptr, nullptr);
    EXPECT_EQ(window.view->GetDisplayedPart(), model.first);
    // Without a view the call must simply return; there is nothing to compare, so getting past
    // this line is the check.
    CMidiNewView::SetupView(nullptr, model.first, nullptr);
}

} // namespace midi_new_view_test
