// The piano roll in the running program as a user meets it: a score of two staves named on the command line, the
// piano roll opened on its first staff's track as the MIDI views dialog's OK opens it, a note dragged a beat later
// and a tone up with the mouse, then Undo. The score's note follows the MIDI note in the same step. With
// NV_SCREENSHOT_DIR naming a folder, pictures before, after and undone go there:
//
//     xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb NV_SCREENSHOT_DIR=/tmp/shots
//         build/test/tests/nv_ui_tests --gtest_filter='PianoRollWalkThroughDeathTest.*'
#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiFileReader.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiNote.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Views/MidiFrame.h"
#include "Source/MIDI/Views/MidiPianoRoll.h"
#include "Source/Mac/MacMFC/Document/CDocTemplate.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/UndoManager.h"
#include "Source/Score/NoteChunk.h"
#include "Source/UI/MainFrm.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "base/command_line.h"
#include "tests/Source/UI/PianoRollDragPoints.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/MidiDocumentDouble.h"
#include "tests/support/ModalAnswerer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ShownWindow.h"
#include "tests/support/StartedApp.h"
#include "tests/support/TestResources.h"

#include <QAbstractScrollArea>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

namespace piano_roll_walk_through_test {

using namespace nv;

void RollShot(QWidget* widget, const char* name) {
    if (!nvtest::ScreenshotsWanted() || !widget)
        return;
    EXPECT_TRUE(widget->grab().save(nvtest::ScreenshotPath(name)));
}

// The earliest note of the track's first measure.
CMidiNote* FirstNote(CMidiTrack* track) {
    CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr;
    CMidiNote* first = nullptr;
    for (CMidiTrackEvent* event : measure ? measure->GetEvents() : std::vector<CMidiTrackEvent*>{})
        if (auto* note = dynamic_cast<CMidiNote*>(event); note && (!first || note->GetTime() < first->GetTime()))
            first = note;
    return first;
}

// Every note of the track's first measure as start, pitch and velocity, in order.
std::vector<std::tuple<long, int, int>> FirstMeasureNotes(CMidiTrack* track) {
    std::vector<std::tuple<long, int, int>> notes;
    CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr;
    for (CMidiTrackEvent* event : measure ? measure->GetEvents() : std::vector<CMidiTrackEvent*>{})
        if (auto* note = dynamic_cast<CMidiNote*>(event))
            notes.emplace_back(note->GetAbsTime(), note->GetPitch(), note->GetVelocity());
    std::sort(notes.begin(), notes.end());
    return notes;
}

// The note of the track at that display time and pitch, or null.
CMidiNote* NoteAt(CMidiTrack* track, long time, int pitch) {
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNextMeasure())
        for (CMidiTrackEvent* event : measure->GetEvents())
            if (auto* note = dynamic_cast<CMidiNote*>(event);
                note && note->GetAbsDisplayTime() == time && note->GetPitch() == pitch)
                return note;
    return nullptr;
}

TEST(PianoRollWalkThroughDeathTest, ANoteDraggedLaterAndUpMovesTheScoresNoteInOneStepThatUndoPutsBack) {
    NV_EXPECT_CHILD_PASSES([] {
        QTemporaryDir dir;
        const QString path = dir.filePath("Duet.enf");
        nvtest::WriteAll(path, nvtest::MusicScoreFile(2, 8));
        const std::string file = path.toStdString();
        const char* const args[] = {"notavia", file.c_str()};
        base::CommandLine::Init(2, args);
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        for (int i = 0; i < 50 && s.app.GetOpenDocumentCount() < 1; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        CDocTemplate* scores = s.app.GetTemplate(1);
        POSITION pos = scores ? scores->GetFirstDocPosition() : nullptr;
        auto* doc = pos ? dynamic_cast<CNotavia4Doc*>(scores->GetNextDoc(pos)) : nullptr;
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        CMidi* midi = doc->GetMidi();
        ASSERT_NE(midi, nullptr);

        // What OK in the MIDI views dialog opens for the piano roll: the first track that is not a tempo track.
        CMidiTrack* track = midi->GetNextTrack(nullptr);
        while (track && track->IsTempoTrack())
            track = midi->GetNextTrack(track);
        ASSERT_NE(track, nullptr);
        auto* roll = dynamic_cast<CMidiPianoRoll*>(doc->NewMidiView(MidiPianoRollView, nullptr, track));
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->GetDisplayedTrack(), track);
        QTest::qWait(300);
        RollShot(s.Main(), "roll_1_before");

        const auto before = FirstMeasureNotes(track);
        CMidiNote* note = FirstNote(track);
        ASSERT_NE(note, nullptr);
        CNoteBaseChunk* scoreNote = note->GetCorrespondingScoreNote();
        ASSERT_NE(scoreNote, nullptr) << "the track mirrors a staff";
        const long start = note->GetAbsDisplayTime();
        const int pitch = note->GetPitch();
        const long beat = midi->GetDivision();
        const int scorePitch = scoreNote->GetMidiPitch(false);
        EXPECT_EQ(scorePitch, pitch);

        // The middle of the note's bar, and the place a beat later and a tone up.
        roll->OnNoteSnap(22406); // quarter notes
        const auto [middle, target] = nvtest::RollDragPoints(roll, note, beat, 2);
        // The view's mouse arrives on its scroll area's viewport, in client coordinates.
        auto* area = qobject_cast<QAbstractScrollArea*>(roll->GetSafeHwnd());
        ASSERT_NE(area, nullptr);
        QWidget* widget = area->viewport();
        ASSERT_EQ(roll->NoteDragModeAt(middle), CMidiViewBase::kStepMoveNote);
        const int steps = doc->GetUndoManager().GetUndoStackLength();
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(middle.x, middle.y));
        EXPECT_TRUE(roll->IsNoteDragging());
        QTest::mouseMove(widget, QPoint((middle.x + target.x) / 2, (middle.y + target.y) / 2));
        QTest::mouseMove(widget, QPoint(target.x, target.y));
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(target.x, target.y));
        QTest::qWait(200);

        EXPECT_EQ(NoteAt(track, start, pitch), nullptr) << "the note left its place";
        note = NoteAt(track, start + beat, pitch + 2);
        ASSERT_NE(note, nullptr) << "a beat later and a tone up";
        ASSERT_NE(note->GetCorrespondingScoreNote(), nullptr);
        EXPECT_EQ(note->GetCorrespondingScoreNote()->GetMidiPitch(false), pitch + 2) << "the score's note follows";
        EXPECT_EQ(doc->GetUndoManager().GetUndoStackLength(), steps + 1) << "one step";
        RollShot(s.Main(), "roll_2_after");
        const auto afterDrag = FirstMeasureNotes(track);

        roll->OnEditUndo();
        QTest::qWait(200);
        EXPECT_EQ(NoteAt(track, start + beat, pitch + 2), nullptr);
        note = NoteAt(track, start, pitch);
        ASSERT_NE(note, nullptr) << "back in its place";
        ASSERT_NE(note->GetCorrespondingScoreNote(), nullptr);
        EXPECT_EQ(note->GetCorrespondingScoreNote()->GetMidiPitch(false), scorePitch);
        EXPECT_EQ(doc->GetUndoManager().GetUndoStackLength(), steps);
        EXPECT_EQ(FirstMeasureNotes(track), before) << "the bar's other notes keep their times and velocities";
        RollShot(s.Main(), "roll_3_undone");

        // Redo gives the drag back: the bar's notes at the times, pitches and velocities they had after the drag.
        roll->OnEditRedo();
        QTest::qWait(200);
        EXPECT_NE(NoteAt(track, start + beat, pitch + 2), nullptr);
        EXPECT_EQ(FirstMeasureNotes(track), afterDrag);
    });
}

// A MIDI file, not a score: a note dragged a beat later and a tone up, then the window closed and "Save changes?"
// answered Yes. The file is written again as a Standard MIDI File with the note moved, and nothing else is told.
TEST(PianoRollWalkThroughDeathTest, AMidiFileWithANoteDraggedIsSavedFromTheCloseQuestion) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        CGProperties::getInstance()->SetHiddenPropertyValue_bool(CMidiBaseFrame::kSettingMidiNotice, false);
        QTemporaryDir dir;
        const QString path = dir.filePath("Reunion.mid");
        ASSERT_TRUE(QFile::copy(nvtest::FixturePath("midi/format1.mid"), path));
        CNotavia4Doc* doc = s.Open(path);
        ASSERT_NE(doc, nullptr);
        ASSERT_FALSE(doc->HasScore());
        ASSERT_TRUE(nvtest::ShowMainWindow(s.Main(), 300));
        CMidi* midi = doc->GetMidi();
        CMidiTrack* track = midi->GetPart(0)->GetTrack(1);
        auto* roll = dynamic_cast<CMidiPianoRoll*>(doc->NewMidiView(MidiPianoRollView, nullptr, track));
        ASSERT_NE(roll, nullptr);
        QTest::qWait(300);

        CMidiNote* note = NoteAt(track, 0, 60);
        ASSERT_NE(note, nullptr);
        const long beat = midi->GetDivision();
        roll->OnNoteSnap(22406); // quarter notes
        const auto [middle, target] = nvtest::RollDragPoints(roll, note, beat, 2);
        auto* area = qobject_cast<QAbstractScrollArea*>(roll->GetSafeHwnd());
        ASSERT_NE(area, nullptr);
        QWidget* widget = area->viewport();
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(middle.x, middle.y));
        QTest::mouseMove(widget, QPoint(target.x, target.y));
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(target.x, target.y));
        QTest::qWait(200);
        ASSERT_NE(NoteAt(track, beat, 62), nullptr) << "the note was dragged";
        ASSERT_TRUE(doc->IsModified());

        {
            nvtest::ModalAnswerer answerer;
            answerer.Answer(QMessageBox::Yes);
            EXPECT_TRUE(doc->SaveModified());
            ASSERT_EQ(answerer.Seen().size(), 1U) << "the question, and no failure after it";
            EXPECT_TRUE(answerer.Seen()[0].text.contains("Reunion"));
        }
        EXPECT_FALSE(doc->IsModified());

        nvtest::CPlainMidiDocument readDoc;
        CMidi back;
        back.CreateMidi(&readDoc);
        CMidiFileReader reader{CString(path.toUtf8().constData())};
        ASSERT_TRUE(reader.ReadFromDisk(&back));
        CMidiTrack* saved = back.GetPart(0)->GetTrack(1);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(NoteAt(saved, 0, 60), nullptr);
        EXPECT_NE(NoteAt(saved, beat, 62), nullptr) << "the moved note is in the file";
        EXPECT_NE(NoteAt(saved, beat / 2, 62), nullptr) << "the note that stayed is in the file";
    });
}

} // namespace piano_roll_walk_through_test
