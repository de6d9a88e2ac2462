// Editing a score's music in its MIDI views as a user does it in the running program: a score of two staves opened
// from its file, the piano roll and the event list opened from the View menu. A note's velocity changed in its
// event dialog, bars 2 and 3 selected with Edit > Select, their velocities scaled to 50 % with Velocity/Duration;
// each change is one undo step. Then the score's own program-change place: an existing change is edited, elsewhere
// one is made with the instrument playing there. With NV_SCREENSHOT_DIR naming a folder, pictures of each step
// go there:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='MidiEditingWalkThroughDeathTest.*'
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiEvent.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiEventList.h"
#include "Source/MIDI/Views/MidiFormView.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/UI/EMFFrame.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace midi_editing_walk_through_test {

using namespace nv;

void Shot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted() || !widget)
        return;
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath(name)));
}

// A field typed over key by key, then left, as a user does it.
void Enter(QLineEdit* edit, const std::string& text) {
    ASSERT_NE(edit, nullptr);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(edit, &in);
    edit->selectAll();
    for (char c : text)
        edit->insert(QString(QChar(c)));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(edit, &out);
}

void Trigger(unsigned id) {
    NVQtAction* action = NVQtActionManager::Get()->GetAction(id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
    QTest::qWait(150);
}

template <class V> V* ViewOf(CNotavia4Doc* doc) {
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        if (auto* view = dynamic_cast<V*>(doc->GetNextView(pos)))
            return view;
    return nullptr;
}

// The next modal dialog, once it shows: its title checked, the steps, a picture, then the button (none: the steps
// close it).
void AnswerNext(nvtest::ModalAnswerer& answerer, const char* title, const char* shot,
                std::function<void(QWidget*)> steps, QDialogButtonBox::StandardButton button) {
    answerer.Handle([title, shot, steps, button](QWidget* shown) {
        QTimer::singleShot(0, shown, [title, shot, shown, steps, button] {
            EXPECT_EQ(shown->windowTitle().toStdString(), title);
            steps(shown);
            Shot(shown, shot);
            if (button != QDialogButtonBox::NoButton)
                shown->findChild<QDialogButtonBox*>("buttonBox")->button(button)->click();
        });
    });
}

// Every note of a track that starts a tie chain, in time order.
std::vector<CMidiNote*> NotesOf(CMidiTrack* track) {
    std::vector<CMidiNote*> notes;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event); note && !note->GetPrevTiedNote())
                notes.push_back(note);
    std::stable_sort(notes.begin(), notes.end(),
                     [](CMidiNote* a, CMidiNote* b) { return a->GetAbsDisplayTime() < b->GetAbsDisplayTime(); });
    return notes;
}

// Each note's start and pitch with its velocity, and the velocity its score note plays.
struct Velocities {
    std::map<std::pair<long, int>, int> midi;
    std::map<std::pair<long, int>, int> score;
};

Velocities VelocitiesOf(CMidiTrack* track) {
    Velocities v;
    for (CMidiNote* note : NotesOf(track)) {
        const std::pair<long, int> key(note->GetAbsDisplayTime(), note->GetPitch());
        v.midi[key] = note->GetVelocity();
        if (CNoteBaseChunk* scoreNote = note->GetCorrespondingScoreNote())
            v.score[key] = scoreNote->GetVelocity();
    }
    return v;
}

// The first track that is not a tempo track, as the MIDI views dialog proposes it, and its row in "Select".
CMidiTrack* FirstStaffTrack(CMidi* midi, int* row) {
    int i = 0;
    for (CMidiTrack* track = midi->GetNextTrack(nullptr); track; track = midi->GetNextTrack(track), ++i)
        if (!track->IsTempoTrack()) {
            if (row)
                *row = i;
            return track;
        }
    return nullptr;
}

struct OpenedScore {
    OpenedScore() {
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        doc = s.Open(path);
        if (doc)
            nvtest::ShowMainWindow(s.Main(), 300);
    }
    nvtest::CStartedApp<> s;
    QTemporaryDir dir;
    QString path = dir.filePath("Duet.enf");
    CNotavia4Doc* doc = nullptr;
};

int ProgramChangesOf(CMidiTrack* track) {
    int n = 0;
    for (CMidiTrackEvent* event = track->GetNextEvent(nullptr); event; event = track->GetNextEvent(event))
        n += event->GetEventType() == CMidiTrackEvent::MidiProgramChange ? 1 : 0;
    return n;
}

TEST(MidiEditingWalkThroughDeathTest, AVelocityARangeSelectionAndHalvedVelocitiesEachUndoInOneStep) {
    NV_EXPECT_CHILD_PASSES([] {
        OpenedScore opened;
        ASSERT_TRUE(opened.s.started);
        CNotavia4Doc* doc = opened.doc;
        ASSERT_NE(doc, nullptr);
        QWidget* main = opened.s.Main()->GetSafeHwnd();
        CMidi* midi = doc->GetMidi();
        ASSERT_NE(midi, nullptr);
        int trackRow = -1;
        CMidiTrack* track = FirstStaffTrack(midi, &trackRow);
        ASSERT_NE(track, nullptr);
        nvtest::ModalAnswerer answerer;
        // View > Piano Roll and View > Event List on the first staff's track.
        nvtest::AnswerMidiViewsOk(answerer, -1);
        Trigger(CNotavia4Doc::kCmdMidiPianoroll);
        auto* roll = ViewOf<CMidiPianoRoll>(doc);
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->GetDisplayedTrack(), track);
        nvtest::AnswerMidiViewsOk(answerer, trackRow); // the event list lists the tempo track too
        Trigger(CNotavia4Doc::kCmdMidiEventlist);
        auto* list = ViewOf<CMidiEventList>(doc);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetDisplayedTrack(), track);
        QTest::qWait(200);
        Shot(main, "edit_1_views");
        CUndoManager& undo = doc->GetUndoManager();
        const int steps = undo.GetUndoStackLength();
        const Velocities start = VelocitiesOf(track);
        const int programChanges = ProgramChangesOf(track);
        ASSERT_GE(start.midi.size(), 8u);
        ASSERT_EQ(start.score.size(), start.midi.size()) << "every note of the track stands in the score";
        // Edit > Undo once: every velocity, in the MIDI notes and the score's, as it was at the start.
        const auto undoAll = [&](const char* shot) {
            Trigger(CMidiEventList::kCmdUndo);
            const Velocities undone = VelocitiesOf(track);
            EXPECT_EQ(undone.midi, start.midi) << shot;
            EXPECT_EQ(undone.score, start.score) << shot;
            EXPECT_EQ(undo.GetUndoStackLength(), steps) << shot;
            EXPECT_EQ(ProgramChangesOf(track), programChanges) << shot;
            Shot(main, shot);
        };

        // (a) The first note's event dialog: "Velocity" set to 64, OK.
        CMidiNote* note = NotesOf(track).front();
        const std::pair<long, int> first(note->GetAbsDisplayTime(), note->GetPitch());
        ASSERT_NE(start.midi.at(first), 64);
        AnswerNext(
            answerer, "Note On", "edit_2_event_dialog",
            [](QWidget* shown) {
                auto* label = shown->findChild<QLabel*>("labelP2");
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text().toStdString(), "Velocity");
                auto* velocity = shown->findChild<QWidget*>("frameP2")->findChild<QLineEdit*>();
                ASSERT_NE(velocity, nullptr);
                Enter(velocity, "64");
            },
            QDialogButtonBox::Ok);
        list->OnEventDoubleClicked(note);
        QTest::qWait(200);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        Velocities now = VelocitiesOf(track);
        EXPECT_EQ(now.midi.at(first), 64);
        EXPECT_EQ(now.score.at(first), 64) << "the score's note plays the new velocity";
        EXPECT_EQ(undo.GetUndoStackLength(), steps + 1) << "one step";
        Shot(main, "edit_3_velocity_64");
        undoAll("edit_4_velocity_undone");

        // (b) Edit > Select: the track, bars 2 and 3.
        CMidiSystem* bar2 = track->GetPart()->GetSystem(1);
        CMidiSystem* bar4 = track->GetPart()->GetSystem(3);
        ASSERT_TRUE(bar2 && bar4);
        const long from = bar2->GetStartTime();
        const long to = bar4->GetStartTime();
        AnswerNext(
            answerer, "Select", "edit_5_select_dialog",
            [&](QWidget* shown) {
                auto* tracks = shown->findChild<QListWidget*>("listWidgetTracks");
                tracks->clearSelection();
                tracks->item(trackRow)->setSelected(true);
                Enter(shown->findChild<QLineEdit*>("lineEditTimeFrom"), midi->GetStringForTime(from).GetString());
                Enter(shown->findChild<QLineEdit*>("lineEditTimeTo"), midi->GetStringForTime(to).GetString());
                EXPECT_FALSE(shown->findChild<QCheckBox*>("checkBoxFullTime")->isChecked());
            },
            QDialogButtonBox::Ok);
        Trigger(CMidiFormView::kCmdSelect);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        std::vector<std::pair<long, int>> selected, inRange;
        for (CMidiNote* n : NotesOf(track)) {
            const std::pair<long, int> key(n->GetAbsDisplayTime(), n->GetPitch());
            if (n->IsSelected())
                selected.push_back(key);
            if (key.first >= from && key.first < to)
                inRange.push_back(key);
        }
        EXPECT_FALSE(inRange.empty());
        EXPECT_EQ(selected, inRange) << "exactly the notes of bars 2 and 3";
        CMidiTrack* other = midi->GetNextTrack(track);
        ASSERT_NE(other, nullptr);
        for (CMidiNote* n : NotesOf(other))
            EXPECT_FALSE(n->IsSelected()) << "nothing of the other staff";
        int rows = 0;
        for (int row = 0; row < list->GetList().GetCount(); ++row)
            rows += list->GetList().GetSel(row) > 0 ? 1 : 0;
        EXPECT_GE(rows, static_cast<int>(inRange.size())) << "the list shows the selection";
        EXPECT_EQ(undo.GetUndoStackLength(), steps) << "selecting is no step";
        QTest::qWait(100);
        Shot(main, "edit_6_selected_bars_2_3");
        QWidget* score = nvtest::ScoreFrameOf(doc)->GetSafeHwnd();
        Shot(score, "edit_6_score");

        // (c) Velocity/Duration at 50 %: the selected notes' velocities halve, the others keep theirs.
        AnswerNext(
            answerer, "Velocity and Duration", "edit_7_velocity_duration_dialog",
            [](QWidget* shown) {
                Enter(shown->findChild<QLineEdit*>("editVelocity"), "50");
                EXPECT_EQ(shown->findChild<QLineEdit*>("editDuration")->text().toStdString(), "100");
            },
            QDialogButtonBox::Ok);
        Trigger(CMidiEventList::kCmdVelocityDuration);
        QTest::qWait(200);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        now = VelocitiesOf(track);
        for (const auto& [key, velocity] : start.midi) {
            const bool halved = key.first >= from && key.first < to;
            ASSERT_TRUE(now.midi.count(key)) << key.first << " " << key.second;
            if (halved) {
                EXPECT_NEAR(now.midi.at(key), velocity / 2.0, 0.5) << key.first;
                EXPECT_EQ(now.score.at(key), now.midi.at(key)) << "the score's note follows";
            } else {
                EXPECT_EQ(now.midi.at(key), velocity) << key.first;
            }
        }
        EXPECT_EQ(undo.GetUndoStackLength(), steps + 1) << "one step for every note";
        Shot(main, "edit_8_velocities_halved");
        Shot(score, "edit_8_score");
        undoAll("edit_9_halving_undone");
        Shot(score, "edit_9_score");
    });
}

// The time at the middle of bar (counted from 0) of the row, and the score x of that place.
struct Place {
    long time = -1;
    int x = 0;
};

Place MiddleOfBar(CENFStaff* row, int bar) {
    Place place;
    CMeasure* measure = row ? row->GetMeasure(bar) : nullptr;
    CMidiMeasure* midiMeasure = measure ? measure->GetCorrespondingMidiMeasure() : nullptr;
    CMidiSystem* system = midiMeasure ? midiMeasure->GetSystem() : nullptr;
    if (!system || measure->GetCurrentWidth() <= 0)
        return place;
    const int local = measure->GetCurrentWidth() / 2;
    place.x = row->GetRect().left + row->GetMeasureOffset(measure) + local;
    place.time = system->GetStartTime() + static_cast<long>(static_cast<double>(system->GetMeasureBaseDuration()) *
                                                            local / measure->GetCurrentWidth());
    return place;
}

TEST(MidiEditingWalkThroughDeathTest, TheScoresProgramChangePlaceEditsTheChangeThereOrMakesOneWithTheInstrumentInUse) {
    NV_EXPECT_CHILD_PASSES([] {
        OpenedScore opened;
        ASSERT_TRUE(opened.s.started);
        CNotavia4Doc* doc = opened.doc;
        ASSERT_NE(doc, nullptr);
        CEMFFrame* frame = nvtest::ScoreFrameOf(doc);
        auto* view = frame ? dynamic_cast<CNotavia4View*>(frame->GetActiveView()) : nullptr;
        ASSERT_NE(view, nullptr);
        CScoreContext* context = view->GetContext();
        // The first staff's row as the view lays it out now: each change lays the pages out again.
        const auto middleOfBar = [context](int bar) {
            return context->Validate_Correct() ? MiddleOfBar(context->GetCurrentStaff(), bar) : Place{};
        };
        CMidi* midi = doc->GetMidi();
        CMidiTrack* track = FirstStaffTrack(midi, nullptr);
        ASSERT_NE(track, nullptr);
        CUndoManager& undo = doc->GetUndoManager();
        nvtest::ModalAnswerer answerer;
        const int steps = undo.GetUndoStackLength();
        const int changes = ProgramChangesOf(track);
        const Place bar2 = middleOfBar(1);
        ASSERT_GT(bar2.time, 0);
        ASSERT_EQ(track->GetEventForTime(bar2.time, CMidiTrackEvent::MidiProgramChange, 0), nullptr);

        // Nothing stands there: Cancel makes nothing; OK makes one change, one step, with the instrument in use.
        AnswerNext(
            answerer, "Program Change", "pc_1_new_cancelled", [](QWidget*) {}, QDialogButtonBox::Cancel);
        context->ProgramChange(bar2.x);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(ProgramChangesOf(track), changes);
        EXPECT_EQ(undo.GetUndoStackLength(), steps);
        AnswerNext(
            answerer, "Program Change", "pc_2_new",
            [](QWidget* shown) {
                // The instrument list names the programs; the staff plays a piano.
                auto* instrument = shown->findChild<QWidget*>("frameP2")->findChild<QComboBox*>();
                ASSERT_NE(instrument, nullptr);
                EXPECT_EQ(instrument->count(), 128);
                EXPECT_EQ(instrument->currentText().toStdString(), "Grand Piano");
            },
            QDialogButtonBox::Ok);
        context->ProgramChange(middleOfBar(1).x);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        auto* made =
            dynamic_cast<CMidiProgramChange*>(track->GetEventForTime(bar2.time, CMidiTrackEvent::MidiProgramChange, 0));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ProgramChangesOf(track), changes + 1);
        EXPECT_EQ(undo.GetUndoStackLength(), steps + 1);
        ASSERT_NE(made->GetInstrument(), nullptr);
        CMidiNote* played = NotesOf(track).front();
        EXPECT_EQ(made->GetInstrument(), played->GetInstrument()) << "the instrument the staff plays there";

        // Where one stands, its dialog opens on it: a new time moves it in one step, Cancel changes nothing.
        const Place bar3 = middleOfBar(2);
        ASSERT_GT(bar3.time, bar2.time);
        AnswerNext(
            answerer, "Program Change", "pc_3_edit_cancelled",
            [](QWidget* shown) { EXPECT_FALSE(shown->findChild<QPushButton*>("deleteBtn")->isHidden()); },
            QDialogButtonBox::Cancel);
        context->ProgramChange(middleOfBar(1).x);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(track->GetEventForTime(bar2.time, CMidiTrackEvent::MidiProgramChange, 0), made);
        EXPECT_EQ(undo.GetUndoStackLength(), steps + 1);
        AnswerNext(
            answerer, "Program Change", "pc_4_edit_moved",
            [&](QWidget* shown) {
                auto* time = shown->findChild<QWidget*>("frameTime")->findChild<QLineEdit*>();
                ASSERT_NE(time, nullptr);
                Enter(time, midi->GetStringForTime(bar3.time).GetString());
            },
            QDialogButtonBox::Ok);
        context->ProgramChange(middleOfBar(1).x);
        EXPECT_EQ(answerer.UnexpectedCount(), 0);
        EXPECT_EQ(track->GetEventForTime(bar2.time, CMidiTrackEvent::MidiProgramChange, 0), nullptr);
        EXPECT_NE(track->GetEventForTime(bar3.time, CMidiTrackEvent::MidiProgramChange, 0), nullptr);
        EXPECT_EQ(ProgramChangesOf(track), changes + 1) << "the same change, moved";
        EXPECT_EQ(undo.GetUndoStackLength(), steps + 2);
    });
}

} // namespace midi_editing_walk_through_test
