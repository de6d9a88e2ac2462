// The MIDI views opening their dialogs and handing on what the dialogs give back: the event dialog ending the
// caller's operation, file settings as one undo step with the time base, Paste Special from a part or a track, the
// selection dialog, and the dialogs' snapping through the view that opened them.
#include "Source/MIDI/Dialogs/MidiPasteDialog.h"
#include "Source/MIDI/Dialogs/MidiSnapSource.h"
#include "Source/MIDI/MidiClipboard.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMetaEvent.h"
#include "Source/MIDI/Views/MidiPerPartView.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Operations/Operation.h"
#include "tests/Source/MIDI/Views/MidiViewFixture.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/QtApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace midi_view_dialogs_test {

using namespace nv;

// A view of the document that keeps the hints it gets.
class CHintView : public CView {
public:
    // Keeps just the hint and drops the sender and the object, since the tests only ask whether
    // and with what hint the document told its views.
    void OnUpdate(CView*, long long hint, CObject*) override { hints.push_back(hint); }
    std::vector<long long> hints;
};

// Queues the answer to the next modal dialog: the steps run once it shows, then its button (none: the steps close
// it themselves).
void AnswerNext(nvtest::ModalAnswerer& answerer, std::function<void(QWidget*)> steps,
                QDialogButtonBox::StandardButton button) {
    // The lambda copies the steps and the button because the handler runs long after AnswerNext
    // has returned. The zero timer puts the steps off until the dialog's own event loop runs, and
    // having the dialog as its context drops them if the dialog is gone by then.
    answerer.Handle([steps, button](QWidget* shown) {
        QTimer::singleShot(0, shown, [shown, steps, button] {
            steps(shown);
            // With NoButton the steps have already closed the dialog, as a click on "deleteBtn"
            // does, and the button box would have no such button to hand back.
            if (button != QDialogButtonBox::NoButton)
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        });
    });
}

// Finds a widget by type and object name at any depth. It gives null when nothing matches and the
// tests use the result at once, so each name must be the dialog's own object name.
template <class T> T* Child(QWidget* shown, const char* name) {
    return shown->findChild<T*>(name);
}

// Two bars of one track, watched by a hint view for the whole life of a test. The view is taken
// off in the destructor body, which runs before the members go, so the document does not keep a
// pointer to a destroyed view.
struct Fixture : ::testing::Test {
    Fixture() {
        // The dialogs are Qt widgets and need the application object before the first of them is
        // made.
        nvtest::EnsureApplication();
        doc.AddView(&hintView);
    }
    ~Fixture() override { doc.RemoveView(&hintView); }

    // Inserts a program change on the piano at tick 240 of track 1's first bar and marks it as not
    // automatic. With a null operator the insertion goes straight into the model.
    CMidiProgramChange* ProgramChange(CScoreOperator* op) {
        // The document makes its piano with the first note, so one is inserted if the test has
        // none yet; the program change needs that instrument.
        if (!doc.m_pPiano)
            doc.Note(1, 0, 0, 120, 60);
        CMidiProgramChange* change = CMidiProgramChange::OpInsert(op, doc.Measure(1, 0), doc.m_pPiano, 240, false, 0);
        change->SetDefault(false);
        return change;
    }
    bool InMeasure(CMidiTrackEvent* event) const {
        const auto& events = doc.Measure(1, 0)->GetEvents();
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    nvtest::CMidiViewDocument doc{2, 1};
    CHintView hintView;
};

TEST_F(Fixture, TheDeleteButtonIsOfferedOnlyForAProgramChangeTheUserMade) {
    CMidiNote* note = doc.Note(1, 0, 0, 120, 60);
    CMidiProgramChange* change = ProgramChange(nullptr);
    auto* automatic = ProgramChange(nullptr);
    automatic->SetDefault(true);
    // The second row meets every condition and is the one offered. The others break one each: a
    // note is no program change, the caller does not allow deleting, the change is automatic, or
    // there is no event.
    const struct {
        CMidiTrackEvent* event;
        bool allowed, offered;
    } cases[] = {{note, true, false},
                 {change, true, true},
                 {change, false, false},
                 {automatic, true, false},
                 {nullptr, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CMidiView::OffersDelete(c.event, c.allowed), c.offered);
}

// Each row opens operation 44181, runs the dialog and looks at what is left. For a change made
// inside the operation, OK keeps it as one step, while Cancel and Delete take it out again and
// leave no step. For a change made before, OK and Cancel leave the operation empty and so without
// a step, and Delete leaves one step under its own id, kStepDeleteEvent.
TEST_F(Fixture, TheEventDialogEndsTheCallersOperationAsItEnds) {
    enum Answer { kOk, kCancel, kDelete };
    const struct {
        Answer answer;
        bool madeInside; // the program change was made inside the caller's operation
        // Whether the program change is still in the bar once the dialog has closed.
        bool present;
        int steps;
        // Compared only where steps is not 0; the zeros stand for no operation at all.
        unsigned lastStep;
    } cases[] = {
        {kOk, true, true, 1, 44181},  {kCancel, true, false, 0, 0},
        {kDelete, true, false, 0, 0}, {kOk, false, true, 0, 0},
        {kCancel, false, true, 0, 0}, {kDelete, false, false, 1, CMidiView::kStepDeleteEvent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.madeInside ? " made inside" : " made before"));
        // A new document for each row, so that undo steps and hints of one row do not count in the
        // next.
        nvtest::CMidiViewDocument model(2, 1);
        CHintView seen;
        model.AddView(&seen);
        CScoreOperator* op = &model.m_Operator;
        // Inserted for the piano it creates, which both OpInsert calls below need.
        model.Note(1, 0, 0, 120, 60);
        CMidiProgramChange* change = nullptr;
        // Made without an operator, so it adds no undo step and the count below comes from the
        // dialog alone.
        if (!c.madeInside)
            change = CMidiProgramChange::OpInsert(nullptr, model.Measure(1, 0), model.m_pPiano, 240, false, 0);
        op->BeginOperation(44181);
        if (c.madeInside)
            change = CMidiProgramChange::OpInsert(op, model.Measure(1, 0), model.m_pPiano, 240, false, 0);
        ASSERT_TRUE(change);
        // An automatic change would not be offered for deletion, and the steps below expect the
        // delete button to be visible.
        change->SetDefault(false);
        // Taken before the dialog, because Cancel or Delete may remove the event. Afterwards it is
        // looked up by this id and the pointer is not used again.
        const unsigned id = change->GetID();
        nvtest::ModalAnswerer answerer;
        AnswerNext(
            answerer,
            [&c](QWidget* shown) {
                EXPECT_TRUE(Child<QPushButton>(shown, "deleteBtn")->isVisible());
                // This click ends the dialog by itself, which is why the delete rows pass NoButton
                // below.
                if (c.answer == kDelete)
                    Child<QPushButton>(shown, "deleteBtn")->click();
            },
            c.answer == kOk ? QDialogButtonBox::Ok
                            : (c.answer == kCancel ? QDialogButtonBox::Cancel : QDialogButtonBox::NoButton));
        // Returns only after the dialog has closed, so the answer has to be queued first. The
        // result tells the three endings apart: 1 for OK, 2 for Cancel, 2016 for Delete.
        const int result = CMidiView::EditEvent(&model.m_Midi, change, nullptr, op, true);
        EXPECT_EQ(result, c.answer == kOk ? 1 : (c.answer == kCancel ? 2 : 2016));
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(op->GetDepth(), 0) << "the caller's operation is closed in every case";
        EXPECT_EQ(model.Measure(1, 0)->GetEventByID(id) != nullptr, c.present);
        // An assertion rather than an expectation, since the last operation is dereferenced next.
        ASSERT_EQ(model.m_Undo.GetUndoStackLength(), c.steps);
        if (c.steps) {
            EXPECT_EQ(model.m_Undo.GetLastOperation()->GetStringID(), c.lastStep);
        }
        // A hint in either list is enough: one seen by the added view or one the model sent
        // through the document. Cancel is left out, so the test demands nothing about hints there.
        if (c.answer != kCancel) {
            EXPECT_FALSE(seen.hints.empty() && model.m_Hints.empty()) << "the views hear of it";
        }
        // The view is destroyed before the document at the end of the loop body and must be off
        // its list by then.
        model.RemoveView(&seen);
    }
}

// The dialog changes time signature, key and time base together. The test checks that all three
// arrive, that one undo takes the time base and the signature back, and which calls open no
// dialog.
TEST_F(Fixture, FileSettingsAreOneUndoStepThatChangesTheTimeBase) {
    CMidiScrView view;
    doc.AddView(&view);
    CMidiTrack* track = doc.m_pPart->GetTrack(1);
    {
        nvtest::ModalAnswerer answerer;
        AnswerNext(
            answerer,
            [](QWidget* shown) {
                Child<QComboBox>(shown, "comboBoxTimeSignNum")->setCurrentIndex(2); // 3
                Child<QComboBox>(shown, "comboBoxTimeSignDen")->setCurrentIndex(3); // 8
                Child<QComboBox>(shown, "comboBoxKeySign")->setCurrentIndex(9);     // 2 sharps
                Child<QRadioButton>(shown, "radioButtonMinor")->click();
                // Chosen by its text, so the test does not depend on where 240 stands in the list.
                Child<QComboBox>(shown, "comboBoxTimeBase")->setCurrentText("240");
            },
            QDialogButtonBox::Ok);
        view.FileSettings(doc.m_pPart, track);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
    }
    CMidiSystem* first = doc.m_pPart->GetFirstSystem();
    EXPECT_EQ(doc.m_Midi.GetDivision(), 240);
    EXPECT_EQ(first->GetSignature().m_nNumerator, 3);
    EXPECT_EQ(first->GetSignature().m_nDenominator, 8);
    // The key is read from the measure of the same track that was handed to FileSettings.
    CMidiMetaKeySignature* key = first->GetMeasureByTrack(track)->GetKeySignature(false);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->GetKey(), 2);
    EXPECT_EQ(key->GetTonality(), 1);
    // One step for the signature, the key and the time base together; three separate operations
    // would give 3 here.
    ASSERT_EQ(doc.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(doc.m_Undo.GetLastOperation()->GetStringID(), 44201u);
    EXPECT_FALSE(hintView.hints.empty());

    // The first bar must return to 4/4 along with the division of 120. The undo also empties the
    // undo stack, which the last check of the test relies on.
    doc.m_Undo.Undo();
    EXPECT_EQ(doc.m_Midi.GetDivision(), 120);
    EXPECT_EQ(first->GetSignature().m_nNumerator, 4);

    // Cancel changes nothing; without a part or a model no dialog opens.
    nvtest::ModalAnswerer answerer;
    // Only one answer is queued for the three calls below. A dialog opened by the second or third
    // would raise the count of dialogs seen above 1.
    AnswerNext(
        answerer, [](QWidget* shown) { Child<QComboBox>(shown, "comboBoxTimeBase")->setCurrentText("480"); },
        QDialogButtonBox::Cancel);
    // A null track is accepted: this is the call whose dialog is seen and cancelled.
    view.FileSettings(doc.m_pPart, nullptr);
    EXPECT_EQ(doc.m_Midi.GetDivision(), 120);
    view.FileSettings(nullptr, nullptr);
    CMidiScrView().FileSettings(doc.m_pPart, nullptr); // a view of no document has no model
    EXPECT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    EXPECT_EQ(doc.m_Undo.GetUndoStackLength(), 0);
}

TEST_F(Fixture, ADivisionChangeIsOneStepAndAModelWithoutScoreGetsBarsForItsTicks) {
    // Two 4/4 bars at 120 are 960 ticks; at 60 a bar holds 240, so two more bars keep the ticks inside the part.
    // A note keeps its tick from the track's start: 600 lies in bar 2 at 60 and in bar 0 at 240.
    const struct {
        // The division asked for, then the bars the part has and the undo steps there are
        // afterwards, then the bar and the tick within it where the note ends up.
        long division;
        int systems;
        int steps;
        int bar;
        long time;
    } cases[] = {{60, 4, 1, 2, 120}, {240, 2, 1, 0, 600}, {120, 2, 0, 1, 120}, {0, 2, 0, 1, 120}, {-5, 2, 0, 1, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.division);
        nvtest::CMidiViewDocument model(2, 1);
        // The second bar starts at 480, so tick 120 in it is 600 from the track's start. At
        // division 60 that is 2 * 240 + 120, bar 2 tick 120; at 240 a bar holds 960 and the note
        // falls into bar 0 at 600.
        CMidiNote* note = model.Note(1, 1, 120, 60, 60);
        model.m_Midi.OpChangeDivision(&model.m_Operator, c.division);
        // A row without a step is also one whose division is not taken: 120 is already set, and 0
        // and -5 are refused.
        EXPECT_EQ(model.m_Midi.GetDivision(), c.steps ? c.division : 120);
        EXPECT_EQ(model.m_pPart->GetNumSystems(), c.systems);
        EXPECT_EQ(note->GetMeasure(), model.Measure(1, c.bar));
        EXPECT_EQ(note->GetTime(), c.time);
        // Ticks are not scaled to the new division, so the note keeps its length of 60 as it keeps
        // its place.
        EXPECT_EQ(note->GetTotalDuration(MidiTimeReal), 60);
        ASSERT_EQ(model.m_Undo.GetUndoStackLength(), c.steps);
        if (!c.steps)
            continue;
        // Undo has to take away the bars added at 60 and also move the note back into its old bar.
        model.m_Undo.Undo();
        EXPECT_EQ(model.m_Midi.GetDivision(), 120);
        EXPECT_EQ(model.m_pPart->GetNumSystems(), 2);
        EXPECT_EQ(note->GetMeasure(), model.Measure(1, 1));
        EXPECT_EQ(note->GetTime(), 120);
        model.m_Undo.Redo();
        EXPECT_EQ(model.m_Midi.GetDivision(), c.division);
    }
    // Without an operator the change is made directly.
    nvtest::CMidiViewDocument model(2, 1);
    model.m_Midi.OpChangeDivision(nullptr, 480);
    EXPECT_EQ(model.m_Midi.GetDivision(), 480);
}

// A per-part and a per-track view over the fixture's part, with the application's clipboard.
struct CPasteHost : IMidiViewHost {
    // Copying and pasting views both come here for the clipboard, which is how a note copied by
    // one view reaches another.
    CMidiClipboard* GetMidiClipboard() override { return &clipboard; }
    void SetViewTitle(CView*, const CString&) override {}
    CUndoManager* GetUndoManager(CDocument*) override { return nullptr; }
    CMidiClipboard clipboard;
};

// Four bars of two tracks; the clipboard holds a note of track 1's first bar.
struct PasteFixture : Fixture {
    // The installed host is global, so the one found is remembered before this fixture's own takes
    // its place.
    PasteFixture() {
        m_pOld = IMidiViewHost::Get();
        IMidiViewHost::Install(&host);
    }
    // Runs while host still exists. Without it the global pointer would outlive the fixture and
    // the next test would use a dead host.
    ~PasteFixture() override { IMidiViewHost::Install(m_pOld); }
    void CopyANote();
    IMidiViewHost* m_pOld = nullptr;
    CPasteHost host;
    // The paste tests work on this document and not on the inherited doc, which has too few bars
    // and tracks for them.
    nvtest::CMidiViewDocument model{4, 2};
};

// Supplies the part that the per-part view asks its subclass for. The part is not owned and may be
// null, which a test uses to see the command refused.
struct CPartView : CMidiPerPartView {
    explicit CPartView(CMidiPart* part) : m_pPart(part) {}
    CMidiPart* GetPart() override { return m_pPart; }
    void SetDisplayedPart(CMidiPart* part) override { m_pPart = part; }
    CMidiPart* m_pPart;
};

// The same for a single track: not owned, and null where the refusal is tested.
struct CTrackView : CMidiPerTrackView {
    explicit CTrackView(CMidiTrack* track) : m_pTrack(track) {}
    CMidiTrack* GetTrack() override { return m_pTrack; }
    void SetDisplayedTrack(CMidiTrack* track) override { m_pTrack = track; }
    CMidiTrack* m_pTrack;
};

// Fills the clipboard through a temporary part view, which finds it by way of the installed host.
// The note is selected only for the copy. It returns void because ASSERT_TRUE can be used only in
// such functions.
void PasteFixture::CopyANote() {
    CMidiNote* note = model.Note(1, 0, 0, 120, 60);
    note->Select();
    ASSERT_TRUE(CPartView(model.m_pPart).CopyPartToClipboard());
    note->Unselect();
}

TEST_F(PasteFixture, PasteSpecialFromAPartProposesTheTrackAndPastesWhatTheDialogAsks) {
    CopyANote();
    CPartView part(model.m_pPart);

    // Asked for track 5 of a part whose last track is 2 (the list starts with the tempo track): that one is
    // proposed, "Start from track:" preset.
    nvtest::ModalAnswerer answerer;
    AnswerNext(
        answerer,
        [](QWidget* shown) {
            // The tempo track takes index 0, so index 2 is track 2. The steps then choose index 1,
            // track 1, to show that the dialog's choice counts and not the proposal.
            EXPECT_TRUE(Child<QComboBox>(shown, "comboBoxTrack")->isEnabled());
            EXPECT_EQ(Child<QComboBox>(shown, "comboBoxTrack")->currentIndex(), 2);
            EXPECT_TRUE(Child<QRadioButton>(shown, "radioButtonStartFrom")->isChecked());
            Child<QComboBox>(shown, "comboBoxTrack")->setCurrentIndex(1);
        },
        QDialogButtonBox::Ok);
    // Tick 960 is 2 * 480, the start of the third bar, which is index 2 in the checks below.
    EXPECT_TRUE(part.OnPasteSpecial(960, 5, nullptr));
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    ASSERT_EQ(model.m_Undo.GetUndoStackLength(), 1);
    EXPECT_EQ(model.m_Undo.GetLastOperation()->GetStringID(), CMidiPerPartView::kStepPaste);
    EXPECT_GE(model.Measure(1, 2)->GetNumEvents(), model.Measure(1, 0)->GetNumEvents()) << "pasted at bar 3";
    // The clipboard holds one track, so pasting from track 1 on leaves track 2 empty. Had the
    // proposed track been used, the events would be here.
    EXPECT_EQ(model.Measure(2, 2)->GetNumEvents(), 0) << "from the chosen track on";

    // Cancelled: true and nothing changes.
    AnswerNext(
        answerer, [](QWidget*) {}, QDialogButtonBox::Cancel);
    // True although nothing is pasted. False is kept for a view without a part, tested below,
    // which opens no dialog and so leaves the count of dialogs seen at 2.
    EXPECT_TRUE(part.OnPasteSpecial(0, 1, nullptr));
    EXPECT_EQ(model.m_Undo.GetUndoStackLength(), 1);
    EXPECT_FALSE(CPartView(nullptr).OnPasteSpecial(0, 1, nullptr));
    EXPECT_EQ(answerer.Seen().size(), 2u);
}

TEST_F(PasteFixture, PasteSpecialFromATrackFixesTheTrackAndPastesEverythingIntoIt) {
    CopyANote();

    // The note was copied from track 1 and the view shows track 2, so the paste has to redirect
    // it.
    CTrackView track(model.m_pPart->GetTrack(2));
    nvtest::ModalAnswerer answerer;
    AnswerNext(
        answerer,
        [](QWidget* shown) {
            EXPECT_FALSE(Child<QComboBox>(shown, "comboBoxTrack")->isEnabled());
            EXPECT_FALSE(Child<QRadioButton>(shown, "radioButtonStartFrom")->isEnabled());
            EXPECT_TRUE(Child<QRadioButton>(shown, "radioButtonAllToTrack")->isChecked());
        },
        QDialogButtonBox::Ok);
    // Counted before the paste. Tick 480 is the start of the second bar, hence index 1.
    const int before = model.Measure(2, 1)->GetNumEvents();
    EXPECT_TRUE(track.OnPasteSpecial(480, nullptr));
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    EXPECT_GT(model.Measure(2, 1)->GetNumEvents(), before) << "into the view's own track";
    ASSERT_EQ(model.m_Undo.GetUndoStackLength(), 1);
    EXPECT_FALSE(CTrackView(nullptr).OnPasteSpecial(0, nullptr));
}

TEST_F(Fixture, SelectOpensTheSelectionDialogOverTheView) {
    CMidiScrView view;
    doc.AddView(&view);
    nvtest::ModalAnswerer answerer;
    std::string shown;
    AnswerNext(
        answerer, [&shown](QWidget* dialog) { shown = dialog->objectName().toStdString(); }, QDialogButtonBox::Cancel);
    view.OnEditSelect();
    EXPECT_EQ(shown, "CMidiSelectionDialog");
    EXPECT_EQ(answerer.UnexpectedCount(), 0);
    doc.RemoveView(&view);
}

TEST(MidiViewDialogsTest, AViewIsTheSnapSourceItsDialogsAskThroughTheirParent) {
    nvtest::CMidiViewDocument doc(1, 1);
    doc.m_Midi.SetNoteSnap(CMidiView::kCmdSnapEighth);
    CMidiScrView view;
    // The view reaches the model and its snap setting through the document, so it is added before
    // the grid is asked for.
    doc.AddView(&view);
    CWnd* parent = &view;
    // A dialog knows its parent only as a CWnd. The cast goes across from there to the snap
    // interface and gives null for a window that does not implement it.
    auto* snap = dynamic_cast<IMidiSnapSource*>(parent);
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->GetSnapGrid(), 60);
    // The grid is 60, half of division 120. Tick 91 is just past 90, the middle between 60 and
    // 120, so it goes up; the alternative 0 is farther off and loses.
    EXPECT_EQ(snap->SnapNote(91, 0), 120);
    doc.RemoveView(&view);
}

} // namespace midi_view_dialogs_test
