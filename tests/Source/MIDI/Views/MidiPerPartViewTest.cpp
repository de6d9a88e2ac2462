/*
 * Checks clipboard, delete and velocity/duration commands on two kinds of view, one over a whole
 * part and one over a single track. Small subclasses hand the views their part or track, and the
 * tests call the commands without creating a window. Each test starts with one selected note in
 * track 1 and one in track 2, while track 3 is empty and serves as a target. The host supplies the
 * clipboard that copy fills and paste reads. Results are read back from the tracks and from the
 * document's undo stack, where one command must be one step.
 */
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Dialogs/DialogDriver.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace nv {
namespace {

// The application's side for the views: a clipboard of its own.
class CTestViewHost : public IMidiViewHost {
public:
    CTestViewHost() { IMidiViewHost::Install(this); }
    ~CTestViewHost() override { IMidiViewHost::Install(nullptr); }
    CMidiClipboard* GetMidiClipboard() override { return &m_Clipboard; }
    void SetViewTitle(CView*, const CString&) override {}
    CUndoManager* GetUndoManager(CDocument*) override { return nullptr; }
    CMidiClipboard m_Clipboard;
};

// Holds the part without owning it. A null part is allowed and stands for a view with nothing to
// edit, which the commands must refuse.
class CPartView : public CMidiPerPartView {
public:
    explicit CPartView(CMidiPart* part) : m_pPart(part) {}
    CMidiPart* GetPart() override { return m_pPart; }
    void SetDisplayedPart(CMidiPart* part) override { m_pPart = part; }
    CMidiPart* m_pPart;
};

class CTrackView : public CMidiPerTrackView {
public:
    explicit CTrackView(CMidiTrack* track) : m_pTrack(track) {}
    CMidiTrack* GetTrack() override { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override { m_pTrack = track; }
    CMidiTrack* m_pTrack;
};

// The note-ons of a track, as (absolute time, pitch).
std::vector<std::pair<long, int>> Notes(CMidiTrack* track) {
    std::vector<std::pair<long, int>> notes;
    // Goes through the systems in order, so a note in a later system comes later in the list; the
    // paste tests rely on this when they look at back().
    for (CMidiSystem* system = track->GetPart()->GetFirstSystem(); system; system = system->GetNextSystem())
        for (CMidiTrackEvent* event : system->GetMeasureByTrack(track)->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && event->GetEventType() == 0x90)
                notes.emplace_back(event->GetAbsTime(), note->GetPitch());
    return notes;
}

struct PerPartFixture : ::testing::Test {
    PerPartFixture() {
        nvtest::EnsureApplication();
        doc.Note(1, 0, 0, 120, 60)->Select();
        doc.Note(2, 0, 120, 120, 64)->Select();
    }
    CMidiTrack* Track(int i) { return doc.m_pPart->GetTrack(static_cast<unsigned>(i)); }
    CTestViewHost host;
    nvtest::CMidiViewDocument doc{8, 3};
};

TEST_F(PerPartFixture, PastingIntoATrackPutsEveryClipboardTrackThere) {
    CPartView part(doc.m_pPart);
    ASSERT_TRUE(part.CopyPartToClipboard());
    CTrackView track(Track(3));
    ASSERT_TRUE(track.OnPaste(480));
    // The copied notes start at ticks 0 and 120, and the paste keeps that distance: 480 + 0 and
    // 480 + 120. Both land in track 3 although they came from two tracks.
    const std::vector<std::pair<long, int>> expected{{480, 60}, {600, 64}};
    EXPECT_EQ(Notes(Track(3)), expected);
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 1);

    // Into the part: from the track the copy began with.
    ASSERT_TRUE(part.OnPaste(960));
    // The fixture's own note is still at the front of each track. The second note again lies 120
    // ticks later: 960 + 120 = 1080.
    EXPECT_EQ(Notes(Track(1)).back(), (std::pair<long, int>{960, 60}));
    EXPECT_EQ(Notes(Track(2)).back(), (std::pair<long, int>{1080, 64}));
}

TEST_F(PerPartFixture, PasteSpecialWithThreeRepetitionsIsOneUndoStep) {
    CPartView part(doc.m_pPart);
    ASSERT_TRUE(part.CopyPartToClipboard());
    CMidiPasteSpecialValues values;
    values.repetitions = 3;
    values.startTime = 960;
    values.trackIndex = 3;
    values.allToOneTrack = true;
    ASSERT_TRUE(part.PasteSpecial(values));
    // Two copied notes times three repetitions; the single undo below has to remove all six.
    EXPECT_EQ(Notes(Track(3)).size(), 6u);
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    doc.m_Undo.Undo();
    EXPECT_TRUE(Notes(Track(3)).empty());
}

TEST_F(PerPartFixture, PasteSpecialProposesTheLastTrackPastTheEndAndNeedsATarget) {
    // The last track index is 3, so 5 is brought down to it; an index that exists is kept, and
    // without a part the answer is -1.
    EXPECT_EQ(CMidiPerPartView::ProposedPasteTrack(doc.m_pPart, 5), 3);
    EXPECT_EQ(CMidiPerPartView::ProposedPasteTrack(doc.m_pPart, 2), 2);
    EXPECT_EQ(CMidiPerPartView::ProposedPasteTrack(nullptr, 0), -1);
    CPartView part(doc.m_pPart);
    ASSERT_TRUE(part.CopyPartToClipboard());
    CMidiPasteSpecialValues values; // no track chosen
    EXPECT_FALSE(part.PasteSpecial(values));
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
    const struct {
        int choice;
        MidiPasteMode mode;
    } modes[] = {{0, MidiPasteAdd}, {1, MidiPasteAdd}, {2, MidiPasteReplace}, {3, MidiPasteMove}};
    for (const auto& m : modes)
        EXPECT_EQ(CMidiPerPartView::PasteModeForChoice(m.choice), m.mode) << m.choice;
}

TEST_F(PerPartFixture, DeleteIsUndoneAsCutAndAFailedStepLeavesNoTrace) {
    CPartView part(doc.m_pPart);
    ASSERT_TRUE(part.OnDelete());
    EXPECT_TRUE(Notes(Track(1)).empty());
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    // A delete carries the cut step's string, so this ID does not tell the two apart.
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPerPartView::kStepCut);
    doc.m_Undo.Undo();
    EXPECT_EQ(Notes(Track(1)).size(), 1u);

    // An empty clipboard: nothing pasted, no step.
    host.m_Clipboard.Clear();
    EXPECT_FALSE(part.OnPaste(0));
    // The undo above has already emptied the stack, so a step left by the refused paste would show
    // here.
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
    CPartView none(nullptr);
    EXPECT_FALSE(none.OnCut());
}

TEST_F(PerPartFixture, VelocityAndDurationScaleTheSelectedNotesOfTheTrackAsOneStep) {
    CMidiNote* loud = doc.Note(3, 1, 0, 240, 60);
    CMidiNote* soft = doc.Note(3, 1, 240, 40, 62);
    CMidiNote* left = doc.Note(3, 2, 0, 120, 64); // not selected
    loud->SetVelocity(100, true);
    soft->SetVelocity(1, true);
    loud->Select();
    soft->Select();
    CTrackView track(Track(3));
    // Velocities are rounded and capped: 100 * 1.5 = 150 becomes 127, and 1 * 1.5 = 1.5 becomes 2.
    // The long duration is 240 * 0.01 = 2.4, which gives 2.
    ASSERT_TRUE(track.ChangeVD(1.5, 0.01));
    EXPECT_EQ(loud->GetVelocity(), 127);
    EXPECT_EQ(soft->GetVelocity(), 2);
    EXPECT_EQ(loud->GetTotalDuration(MidiTimeReal), 2);
    EXPECT_EQ(soft->GetTotalDuration(MidiTimeReal), 1); // 0.4 + 0.5 truncates to 0, raised to 1
    EXPECT_EQ(left->GetVelocity(), 90);
    EXPECT_EQ(left->GetTotalDuration(MidiTimeReal), 120);
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPerPartView::kStepChangeVD);
    doc.m_Undo.Undo();
    EXPECT_EQ(loud->GetVelocity(), 100);
    EXPECT_EQ(loud->GetTotalDuration(MidiTimeReal), 240);

    // The part variant reaches every track; a velocity of 1 at 0.3 rounds to 0.
    CPartView part(doc.m_pPart);
    // Starts from the values the undo restored, so 100 * 0.3 = 30. Velocity may reach 0, whereas a
    // duration is held at 1 or more.
    ASSERT_TRUE(part.ChangeVD(0.3, 1));
    EXPECT_EQ(soft->GetVelocity(), 0);
    EXPECT_EQ(loud->GetVelocity(), 30);
    CTrackView none(nullptr);
    EXPECT_FALSE(none.ChangeVD(2, 2));
}

TEST_F(PerPartFixture, TheVelocityAndDurationDialogScalesOnlyWhenAPercentageIsNotOneHundred) {
    CMidiNote* note = doc.Note(3, 1, 0, 240, 60);
    note->SetVelocity(100, true);
    note->Select();
    CTrackView track(Track(3));
    // Builds a handler that enters the velocity percentage, leaves the field and presses OK or
    // Cancel. It is queued before the command runs, because a modal dialog holds up the caller
    // until it is answered.
    const auto answer = [](const char* velocity, bool ok) {
        return [velocity, ok](QWidget* shown) {
            nvtest::Paste(nvtest::Child<QLineEdit>(shown, "editVelocity"), velocity);
            nvtest::FocusOut(nvtest::Child<QLineEdit>(shown, "editVelocity"));
            nvtest::Child<QDialogButtonBox>(shown, "buttonBox")
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        };
    };
    {
        nvtest::ModalAnswerer answerer;
        answerer.Handle(answer("100", true));
        EXPECT_TRUE(track.OnVelocityDuration(nullptr));
        answerer.Handle(answer("50", false));
        // True does not mean that a note changed: Cancel returns it as well.
        EXPECT_TRUE(track.OnVelocityDuration(nullptr));
        EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0) << "100 % and Cancel change nothing";
        answerer.Handle(answer("50", true));
        EXPECT_TRUE(track.OnVelocityDuration(nullptr));
        // Catches a command that returned without showing its dialog.
        EXPECT_TRUE(answerer.AllAnswered());
    }
    EXPECT_EQ(note->GetVelocity(), 50);
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), CMidiPerPartView::kStepChangeVD);

    CPartView part(doc.m_pPart);
    {
        nvtest::ModalAnswerer answerer;
        answerer.Handle(answer("200", true));
        EXPECT_TRUE(part.OnVelocityDuration(nullptr));
    }
    // The part command works on the 50 left by the track command: 200 % of it is 100.
    EXPECT_EQ(note->GetVelocity(), 100);
    CPartView none(nullptr);
    EXPECT_FALSE(none.OnVelocityDuration(nullptr));
}

} // namespace
} // namespace nv
