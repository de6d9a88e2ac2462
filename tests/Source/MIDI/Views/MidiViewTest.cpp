/*
 * Checks what the MIDI view mixin does without a window: snapping times, marking the snap command
 * in the menu and deleting an event. The snap setting lives in the model, so the tests set it
 * there and read its effect through a small view that only holds a model pointer. That pointer may
 * be null, in which case times stay as they are. Deletion is checked through the document, whose
 * undo list and recorded hints show what happened.
 */
#include "Source/MIDI/Views/MidiView.h"
#include "Source/MIDI/Midi.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

// A MIDI view over a model without window: the mixin's own behaviour.
class CModelView : public CMidiView {
public:
    // The model is not owned and may be null.
    explicit CModelView(CMidi* midi) : m_pMidi(midi) {}
    CMidi* GetMidi() const override { return m_pMidi; }
    void Update(CView*, long long, CObject*) override {}
    CMidi* m_pMidi;
};

TEST(MidiViewTest, SnapsToTheModelGridRoundingHalfDownAndPrefersANearerAlternative) {
    nvtest::CMidiViewDocument doc(2, 1);
    CModelView view(&doc.m_Midi);
    doc.m_Midi.SetNoteSnap(CMidiView::kCmdSnapEighth); // division 120: grid 60
    ASSERT_EQ(view.GetSnapGrid(), 60);
    // With a grid of 60, 90 and 150 lie exactly halfway and go down. For 91 the grid offers 120,
    // 29 away, but the alternative 100 is only 9 away and wins.
    const struct {
        long time, alternative, snapped;
    } cases[] = {{89, 0, 60}, {90, 0, 60}, {91, 0, 120}, {91, 100, 100}, {150, 120, 120}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(view.SnapNote(c.time, c.alternative), c.snapped) << c.time << " " << c.alternative;

    doc.m_Midi.SetNoteSnap(CMidiView::kCmdSnapNothing);
    EXPECT_EQ(view.GetSnapGrid(), 1);
    EXPECT_EQ(view.SnapNote(89, 0), 89);
}

TEST(MidiViewTest, AGridBelowOneTickAtASmallDivisionCountsAsOne) {
    nvtest::CMidiViewDocument doc(1, 1);
    doc.m_Midi.SetDivision(16);
    doc.m_Midi.SetNoteSnap(22499); // outside the table: a 128th, 16 / 32 = 0 ticks
    CModelView view(&doc.m_Midi);
    EXPECT_EQ(view.GetSnapGrid(), 1);
    EXPECT_EQ(view.SnapNote(37, 0), 37);
    // A grid of 0 has no multiples to round to, so the time must come back unchanged.
    EXPECT_EQ(CMidiView::SnapToGrid(37, 0, 0), 37);
}

TEST(MidiViewTest, WithoutAModelNothingSnapsAndTheEighthCarriesTheRadioMark) {
    CModelView view(nullptr);
    EXPECT_EQ(view.GetSnapGrid(), 1);
    EXPECT_EQ(view.SnapNote(89, 0), 89);
    view.SetNoteSnap(22406); // no model: nothing to tell
    struct CRadioCmdUI : CCmdUI {
        void SetRadio(bool on) override { radio = on; }
        bool radio = false;
    } a, b;
    a.m_nID = CMidiView::kCmdSnapEighth;
    b.m_nID = 22406;
    // With no view to ask, the mark falls on the eighth.
    UpdateNoteSnapCommand(nullptr, &a);
    UpdateNoteSnapCommand(nullptr, &b);
    EXPECT_TRUE(a.radio);
    EXPECT_FALSE(b.radio);
}

TEST(MidiViewTest, DeletingAnEventIsOneUndoStepThatTellsTheViews) {
    nvtest::EnsureApplication();
    nvtest::CMidiViewDocument doc(1, 1);
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    const int before = doc.Measure(1, 0)->GetNumEvents(); // the note and its end
    CMidiView::DeleteEvent(&doc.m_Midi, note, nullptr);
    EXPECT_EQ(doc.Measure(1, 0)->GetNumEvents(), before - 1);
    ASSERT_FALSE(doc.m_Hints.empty());
    // Only the last hint is compared, as building the document may have sent others.
    EXPECT_EQ(doc.m_Hints.back(), kMidiHintRebuild);
    ASSERT_TRUE(doc.m_Undo.CanUndo());
    doc.m_Undo.Undo();
    EXPECT_EQ(doc.Measure(1, 0)->GetNumEvents(), before);
}

} // namespace
} // namespace nv
